#pragma once

// Reading an antenna file ("*.ant") and storing it into the Worksheet.
//
// The file is list-format text read field by field:
// - fields are separated by a comma or a line end (\n, \r\n or \r); blanks (spaces and tabs)
//   around a field are skipped; lines holding only blanks are skipped, and so is a line end
//   that directly follows a comma (a comma at the end of a line does not make an empty field);
// - a text field in double quotes is taken without them and may hold commas; it must close
//   on its own line, and anything after the closing quote up to the next separator is ignored;
// - an unquoted field runs to the next comma or line end and loses its blanks at both ends;
// - a number field is a decimal number with "." as the decimal mark, whatever the locale,
//   with an optional sign and exponent ("12", "-3.5", "1e3").
// Field order: name, gain (single), lobe kind (text), ten whole numbers (int32), one single,
// then x, y pairs of the pattern to the end of the file; the first pair is the origin.
//
// Rules this reader holds to:
// - A number field that is empty or not a number fails the load, and so does one too large for
//   its type. The ten whole numbers (unused) accept a fraction and round it to the even integer.
// - Blank lines and blanks after the last pair are the end of the file, not a half pair.
// - A pair cut in half, a point beyond the 10001st (origin included), and an origin whose y is
//   not a 16-bit integer once rounded all fail the load.
// - A UTF-8 byte order mark at the start is skipped. The text is decoded as UTF-8 when it is
//   valid UTF-8, else as Windows-1252 (older files carry accented names in that code page).
// The error text is Italian, for a critical "Attenzione" box: it names the file, the 1-based
// line and the field (points are counted from 1, the origin being point 1).

#include "model/read.h"
#include "model/worksheet.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ondaviva {

struct AntennaFile
{
    QString name;
    float gainDbi = 0.0f;
    QString lobeKind;
    std::vector<float> x; // pattern points in file order, x[0], y[0] the origin
    std::vector<float> y;
    // The carrier frequency in MHz when a manufacturer's file named it, else 0. An antenna
    // file has no place for it: the import keeps it beside (antennaFrequency()).
    double frequencyMHz = 0.0;
    // The electrical downtilt in degrees when a manufacturer's file named it; an antenna file
    // has no place for it either.
    std::optional<double> electricalTilt = std::nullopt;
    // What a manufacturer's file says beside the cut; an antenna file has no place for it.
    StatedAntenna stated = {};
};

// Parses the bytes of an antenna file. `path` only names the file in the error text.
Read<AntennaFile> parseAntennaText(const QByteArray &bytes, const QString &path = QString());

// Reads and parses a file; fails with an error text also when it cannot be opened.
Read<AntennaFile> readAntennaFile(const QString &path);

// The file of the vertical cut kept beside a horizontal one: "<name> orizzontale.ant" pairs with
// "<name> verticale.ant" in the same folder (the case of the words does not matter). Empty for a
// file not named as one of a pair.
QString verticalCompanionPath(const QString &horizontalPath);

// The vertical cut paired with a horizontal antenna file, when that file is there and holds a
// vertical pattern ("1"); empty otherwise.
std::optional<AntennaFile> readVerticalCompanion(const QString &horizontalPath);

// Stores a successfully read antenna into the Worksheet and computes its polar form.
// Pattern entries beyond the new point count keep what an older file left there. With no
// pair at all, the origin is taken from index 0 as an earlier file left it.
// Returns false and leaves the Worksheet untouched when the antenna cannot be stored (more
// than 10001 points, x and y of different lengths, an origin y that is no 16-bit integer);
// an antenna from parseAntennaText() always can be.
bool storeAntenna(Worksheet &ws, const AntennaFile &antenna, const QString &path);

// The polar form of pattern points about their origin (originX, originY), as the load computes
// it: writes radius[i] and angle[i] for i = 1 ... x.size() - 1 and returns the largest radius,
// 0 with fewer than two points. The radius is negative left of the origin and the angle stays
// within -pi/2 ... pi/2. x and y have one size; radius and angle hold at least as many entries.
float polarPattern(std::span<const float> x, std::span<const float> y, float originX,
                   std::int16_t originY, float piValue, std::span<float> radius,
                   std::span<float> angle);

} // namespace ondaviva
