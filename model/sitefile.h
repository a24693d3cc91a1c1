#pragma once

// Site files (*.ondaviva): the work of a session kept as JSON, UTF-8, so that it can be
// opened again, changed and reported. Top-level keys:
//   "format": "ondaviva-site", "version": 1,
//   "metresPerPixel": number,
//   "calibration" (optional): {"calib1X", "calib1Y", "calib2X", "calib2Y", "refX", "refY"},
//   "levels": four numbers in V/m, highest first,
//   "planeHeight" (optional): the plan's plane in metres, 0 when absent,
//   "sources": [{"name", "gainDbi", "lobeKind" (1 vertical, 2 horizontal), "powerW",
//                "direction", "x", "y", "outline": [[x, y], ...],
//                "height", "mechanicalTilt" (optional: metres, degrees; 0 when absent),
//                "verticalOutline" (optional: [[x, y], ...], the origin first)}],
//   "points" (optional): [{"x", "y"}],
//   "canvas" (optional): the canvas as a PNG, in base64.
// Unknown keys are ignored, so later versions may add keys of their own.

#include "levels.h"
#include "site.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace ondaviva {

inline constexpr int siteFileVersion = 1;

// The calibration as the Worksheet holds it: the two calibration points and the reference
// point, 0 for a point not set.
struct SiteCalibration
{
    float calib1X = 0.0f;
    float calib1Y = 0.0f;
    float calib2X = 0.0f;
    float calib2Y = 0.0f;
    float refX = 0.0f;
    std::int16_t refY = 0;

    friend bool operator==(const SiteCalibration &, const SiteCalibration &) = default;
};

struct SiteFile
{
    float metresPerPixel = 1.0f; // exactly 1: not calibrated
    std::optional<SiteCalibration> calibration;
    FieldLevelSet levels = dpcm2003Levels;
    Site site; // each source's metresPerPixel is the file's
    QByteArray canvasPng; // the PNG's bytes; empty when the file keeps no canvas

    friend bool operator==(const SiteFile &, const SiteFile &) = default;
};

// The file's text: indented JSON, UTF-8. Numbers are written so that each single reads back
// as the same single.
QByteArray siteFileText(const SiteFile &file);

struct SiteFileReadResult
{
    std::optional<SiteFile> file;
    QString error; // otherwise, Italian, naming the file and the problem
};

// Reads a site file's bytes. Refused, with a message that names the problem: not JSON, not a
// site ("format"), a newer version, a missing key, a key of the wrong type, a value that is not
// usable (levels not four decreasing numbers above 0, a lobe kind other than 1 or 2, a
// position or a coordinate that is not a finite single, an origin y that is no 16-bit integer,
// an outline beyond maxPatternPoints points, a power below 0, a height outside 0 ... 10000 m,
// a tilt beyond 90 degrees either way, a vertical outline without a point off its origin), a
// canvas that is not base64 of a PNG (checked by its signature; the window checks that it
// decodes).
SiteFileReadResult parseSiteFile(const QByteArray &bytes, const QString &path);

// Reads a site file from disk; a file over maxSiteFileBytes is refused before it is read.
SiteFileReadResult readSiteFile(const QString &path);

} // namespace ondaviva
