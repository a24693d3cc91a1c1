#pragma once

// Manufacturer antenna patterns in the MSI / Planet text format (".msi", ".pln", ".txt"), and
// their conversion into one of the program's own antenna files.
//
// The format has no formal standard; the reader follows the files met in practice:
// - Plain text, decoded as UTF-8 when it is valid UTF-8 (a byte order mark is skipped), else as
//   Windows-1252. Line ends \r\n, \n or \r. Lines holding only blanks are skipped anywhere.
//   Lines are counted from 1, blank ones included, for the error text.
// - A keyword line is a word, at least one blank or tab, and a value (the rest of the line,
//   without blanks at either end). Keywords are compared without regard to case. NAME, MAKE and
//   GAIN fill their fields; every other keyword line (FREQUENCY, TILT, COMMENT, or one this
//   reader does not know) is kept in `keywords`, in file order. A later NAME, MAKE or GAIN
//   replaces an earlier one.
// - The first non-blank line, when its first word is no known keyword, is the name; a NAME line
//   replaces it. With no name at all, the file's base name is taken.
// - GAIN is a number optionally followed by "dBi" or "dBd" (any case, with or without a blank
//   before it); a bare number is in dBd. dBi = dBd + 2.15. Any other unit is an error, and so is
//   a file without GAIN: a guessed gain would give wrong distances without a word.
// - "HORIZONTAL n" and "VERTICAL n" open a block of n data lines; without n the block has 360.
//   n may be 0 to 10000 (the pattern, its origin added, must fit an antenna file). Each block may
//   appear once, in either order; keyword lines may stand before, between or after the blocks.
// - A data line is "angle attenuation", the two numbers separated by blanks or tabs and nothing
//   else on the line. The decimal mark is "."; a number without "." may use "," instead
//   ("0,5"), as some tools write it. Angles run from -360 to 360 degrees. Attenuations are dB
//   below the peak; a negative one (some tools write "-3.0") counts as its absolute value.
//   Data lines are kept in file order.
// - A block with fewer data lines than announced (a keyword line or the end of the file comes
//   first) is an error, and so is a data line outside a block (more lines than announced).
// - A file with one block only is read; the other cut is then missing (hasCut()). A file with
//   no data line at all is an error.
// The error text is Italian, for a critical "Attenzione" box: it names the file and, where the
// fault lies on one line, the 1-based line.

#include "model/antennafile.h"
#include "model/read.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace ondaviva {

struct MsiPattern
{
    QString name;
    QString make;
    double gainDbi = 0.0;   // the file's GAIN converted to dBi
    bool gainGiven = false; // always true in a pattern the reader returns
    // (angle in degrees, attenuation in dB below the peak, not negative), in file order.
    std::vector<std::pair<double, double>> horizontal;
    std::vector<std::pair<double, double>> vertical;
    // Every other keyword line: the keyword in upper case and its value as written.
    QList<std::pair<QString, QString>> keywords;
};

// True for text that holds a "HORIZONTAL" or "VERTICAL" block header line, whatever the file's
// extension: the keyword with a whole count, or the keyword alone followed by an
// "angle attenuation" line. The program's own antenna files never hold such a line: their lines
// are comma-separated fields, the first one usually a quoted name, and a one-field line
// "VERTICAL" is followed by a single number.
bool looksLikeMsi(const QByteArray &bytes);

// Parses the bytes of an MSI file. `path` names the file in the error text and gives the name
// when the file has none.
Read<MsiPattern> parseMsiText(const QByteArray &bytes, const QString &path = QString());

// Reads and parses a file; fails with an error text also when it cannot be opened.
Read<MsiPattern> readMsiFile(const QString &path);

enum class MsiCut { Horizontal, Vertical };

// True when the pattern has at least one data line for the cut.
bool hasCut(const MsiPattern &pattern, MsiCut cut);

// Scale of the outline: a point at the peak lies this far from the origin.
inline constexpr double msiOutlineScale = 1000.0;

// Within this the two cuts give the boresight at the horizon the same attenuation.
inline constexpr double cutsCrossToleranceDb = 0.05;

// How far above its own peak, in dB, the field reads the vertical cut: when the two cuts give
// the boresight at the horizon (0 degrees on both) the same attenuation a_c within
// cutsCrossToleranceDb and neither cut reaches 0 dB (the file's maximum lies off both), the
// field G - a_H - a_V + a_c reproduces both cuts, and the lift is a_V(0) minus the vertical cut's
// smallest attenuation (at most maxVerticalLiftDb). 0 for any other pattern: each cut is then
// read below its own peak.
double verticalLiftDb(const MsiPattern &pattern);

// One cut as an antenna of the program's own: lobe kind "2" for the horizontal cut (floor plan),
// "1" for the vertical cut (section). The first point is the origin (0, 0); then one point per
// data line, in file order, at x = S * r * cos(angle), y = S * r * sin(angle) with
// r = 10^(-attenuation / 20) and S = msiOutlineScale. x points to the boresight and y downwards,
// so positive angles turn clockwise on the plan and downwards on the section; angles that are
// multiples of 90 degrees land exactly on the axes.
// The lobe plot puts the farthest point at the distance of the antenna's gain, so the gain is the
// file's gain in dBi minus the cut's smallest attenuation: the peak of this cut then lies at its
// true distance.
// MAKE, H_WIDTH and V_WIDTH (a number above 0 up to 360) fill `stated`, and so does the lift of
// the vertical cut (verticalLiftDb()) on the horizontal cut.
// FREQUENCY and ELECTRICAL_TILT give the frequency and the electrical tilt when their first
// number is a usable one ("TILT ELECTRICAL", which names no angle, gives none).
// The name is the pattern's, made safe for an antenna file (see antennaFileText()), "antenna"
// when empty. Empty for a cut the pattern lacks, for a pattern without a gain, and when the cut's
// gain lies beyond the range of a single (the file's type for it).
std::optional<AntennaFile> antennaFromMsi(const MsiPattern &pattern, MsiCut cut);

// The antenna as an antenna file: "name",gain,"kind" on the first line, then eleven zeros (the
// unused fields), then one "x,y" line per point; \r\n line ends, UTF-8. Numbers use "." and the
// fewest digits that read back as the same float. A list-format text field cannot hold a double
// quote or a line end: a double quote is written as an apostrophe and a control character as a
// blank. Any other antenna reads back field for field with parseAntennaText().
QByteArray antennaFileText(const AntennaFile &antenna);

// A file name for the antenna in the antenna folder: the name without blanks at either end,
// each character that is a control character, a path separator or one Windows forbids
// (<>:"/\|?*) turned into "_", runs of dots made one dot, dots at either end dropped, names
// Windows reserves (CON, NUL, COM1 ...) given a leading "_", at most 80 characters, followed by
// ".ant". "antenna.ant" when nothing is left.
QString antennaFileNameFor(const QString &antennaName);

} // namespace ondaviva
