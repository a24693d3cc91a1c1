#pragma once

// Site files (*.ondaviva): the work of a session kept as JSON, UTF-8, so that it can be
// opened again, changed and reported. Top-level keys:
//   "format": "ondaviva-site", "version": 1,
//   "metresPerPixel": number,
//   "calibration" (optional): {"calib1X", "calib1Y", "calib2X", "calib2Y", "refX", "refY"},
//   "drawingScale" (optional): {"scale", "dpi"}, when the plan was calibrated from its
//                  drawing's scale 1:scale at dpi pixels per inch of paper,
//   "levels": four numbers in V/m, highest first,
//   "planeHeight" (optional): the plan's plane in metres, 0 when absent,
//   "norm" (optional): "it-2024" (when absent), "it-2003" or "icnirp-2020",
//   "evaluationHeights" (optional): more heights in metres at which the field is evaluated,
//   "sources": [{"name", "gainDbi", "lobeKind" (1 vertical, 2 horizontal), "powerW",
//                "direction", "x", "y", "outline": [[x, y], ...],
//                "height", "mechanicalTilt" (optional: metres, degrees; 0 when absent),
//                "verticalOutline" (optional: [[x, y], ...], the origin first),
//                "frequencyMHz", "alpha24h" (optional: not set, 1 when absent),
//                "antennaFile" (optional: the antenna's file name, at most maxSiteTextLength
//                characters), "electricalTilt" (optional: degrees, not known when absent),
//                "stated" (optional: what the manufacturer's file said, {"make",
//                "horizontalWidth", "verticalWidth" (degrees), "verticalLiftDb" (0 to
//                maxVerticalLiftDb), each optional})}],
//   "points" (optional): [{"x", "y", "height" (optional: the plan's plane when absent),
//                          "environment" (optional: "outdoor" when absent),
//                          "name" (optional)}],
//   "sections" (optional): [{"ax", "ay", "bx", "by" (the ends A and B, canvas pixels),
//                            "zmin", "zmax" (the heights spanned, metres)}],
//   "info" (optional): {"name", "address", "operator", "author", "notes"}, each optional,
//            at most maxSiteNotesLength characters of notes and maxSiteTextLength of the others,
//   "canvas" (optional): the canvas as a PNG, in base64,
//   "plan" (optional): the plan as opened, before anything was drawn on it, likewise, at the
//            size it was read (1 x 1 up to maxPlanSide x maxPlanSide pixels),
//   "georeference" (optional): {"crs" (an EPSG code), "east0", "north0" (the map coordinates of
//            canvas point (0, 0)), "rotation" (degrees), "from" (optional: "controlPoints" when
//            absent, or "geoTiff")}, where the canvas lies on the map,
//   "planScale" (optional): canvas pixels per plan pixel, 0 < planScale <= maxPlanScale; 1
//            when absent, and written only when it is not 1.
//   "buildings" (optional): [{"name" (optional), "outline": [[x, y], ...] (canvas pixels, at
//            least 3 corners), "height" (eaves above its ground, m), "floors", "base"
//            (optional: its ground above the plan's plane, 0 when absent), "environment"
//            (optional: "indoorWithWindows" when absent), "roof" (optional: walkable, false when
//            absent), "holes" (optional: its courtyards, each a list of at least 3 corners as
//            the outline's), "use" (optional: at most maxBuildingUseLength characters)}],
//            written only when there is one.
// Unknown keys are ignored, so later versions may add keys of their own.

#include "model/compliance.h"
#include "model/georeference.h"
#include "model/levels.h"
#include "model/read.h"
#include "model/site.h"
#include "model/worksheet.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace ondaviva {

inline constexpr int siteFileVersion = 1;

// Far more than any real site; a file beyond them was not made by the program, and its field
// map alone would take gigabytes.
inline constexpr int maxSiteSources = 1000;
inline constexpr int maxSitePoints = 10000;
inline constexpr int maxSiteSections = 100;

// The site's data, who and where, in characters (as a QString counts them): the notes of a
// report, and one line each for the others. The report prints them whole; the dialog that
// edits them takes no more.
inline constexpr qsizetype maxSiteNotesLength = 20000;
inline constexpr qsizetype maxSiteTextLength = 500;

// The plan as opened: at most this many pixels a side (a sheet of A0 at 200 dpi), at most
// maxPlanScale canvas pixels per plan pixel. A plan kept by the window is halved until its PNG
// takes at most maxPlanPngBytes, so that its base64 and the canvas stay well within
// maxSiteFileBytes.
inline constexpr int maxPlanSide = 8000;
inline constexpr double maxPlanScale = 64.0;
inline constexpr qsizetype maxPlanPngBytes = 32 * 1000 * 1000;

// A position a site keeps lies on the canvas: 0 <= x < 640 and 0 <= y < 480, in canvas pixels
// (a pixel's centre at its whole coordinates). Sources, verification points, the calibration,
// the reference point and the ends of the sections; anything else is no place on the plan.
bool onCanvas(double x, double y);

// A press of the pointer at (x, y) places what the site keeps on the canvas: the point itself
// (a verification point, a calibration point) and its y rounded to a whole row (a source, the
// reference point). Not so on the frame around the canvas.
bool placesOnCanvas(double x, double y);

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
    std::optional<DrawingScale> drawingScale; // empty: calibrated on a distance, or not at all
    std::optional<Georeference> georeference; // empty: the site is not placed on the map
    FieldLevelSet levels = dpcm2003Levels;
    Norm norm = defaultNorm;
    Site site;            // each source's metresPerPixel is the file's
    QByteArray canvasPng; // the PNG's bytes; empty when the file keeps no canvas

    friend bool operator==(const SiteFile &, const SiteFile &) = default;
};

// The work as a site file: the Worksheet's scale and calibration, the levels and the site,
// without a canvas (the caller adds its PNG).
SiteFile siteFileOf(const Worksheet &ws, const Site &site, const FieldLevelSet &levels);

// Puts the file's scale and calibration into the Worksheet (no calibration: none).
void takeCalibration(Worksheet &ws, const SiteFile &file);

// The file's text: indented JSON, UTF-8. Numbers are written so that each single reads back
// as the same single.
QByteArray siteFileText(const SiteFile &file);

// siteFileText() in pieces, for a writer that keeps the text of what rarely changes (the
// sources, the plan: nearly all of a large site's bytes) from one writing to the next: the
// pieces, joined, are siteFileText()'s bytes. `sourceTexts` holds each source's object as
// sourceObjectText() gives it, in the site's order, and `planBase64` the plan's PNG in base64;
// `file`'s own sources and plan are not written again. Nothing when the text cannot be cut so.
std::optional<std::vector<QByteArray>>
siteFileTextPieces(SiteFile file, const std::vector<QByteArray> &sourceTexts,
                   const QByteArray &planBase64);

// One source's object as siteFileText() writes it in the array of sources; empty when it
// cannot be cut out.
QByteArray sourceObjectText(const Source &source);

// Reads a site file's bytes. Refused, with a message that names the problem: not JSON, not a
// site ("format"), a newer version, a missing key, a key of the wrong type, a value that is not
// usable (levels not four decreasing numbers above 0, a lobe kind other than 1 or 2, a
// position off the canvas (onCanvas(), taken as the program keeps it: a source's x as a
// single), a drawing scale outside the scale dialog's ranges, a coordinate that is not a finite
// single, an origin y that is no 16-bit integer, an outline beyond maxPatternPoints points, a
// power below 0, a height outside 0 ... 10000 m, a tilt beyond 90 degrees either way, a
// vertical outline without a point off its origin, a section whose ends coincide or whose
// zmin is not below its zmax), more than maxSiteSources sources, maxSitePoints points or
// maxSiteSections sections, a text of the site's data beyond its bound, a canvas that is not base64
// of a PNG of planCanvasSize, a plan that is not base64 of a PNG of 1 x 1 up to maxPlanSide x
// maxPlanSide pixels (both checked by their signature and their header, before any decoding;
// siteCanvas() decodes them), a planScale that is not a number above 0 up to maxPlanScale.
Read<SiteFile> parseSiteFile(const QByteArray &bytes, const QString &path);

// Reads a site file from disk; a file over maxSiteFileBytes is refused before it is read.
Read<SiteFile> readSiteFile(const QString &path);

// The reader's message, should it refuse the file's own text: a site that cannot be opened
// again must not be written.
std::optional<QString> unreadableSiteProblem(const SiteFile &file, const QString &path);

} // namespace ondaviva
