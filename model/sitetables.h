#pragma once

// Sources and verification points as a table (CSV, a header row, one source or point a row),
// placed on a georeferenced plan: a row's map point, from its east and north or from
// its WGS84 latitude and longitude, lands on the canvas where a click would put it, and an
// azimuth from geographic north becomes the direction box's value. The sources table is
// written back in the same columns.

#include "model/georeference.h"
#include "model/read.h"
#include "model/site.h"

#include <QByteArray>
#include <QPointF>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace ondaviva {

// A table holds at most this many rows besides its header, at most this many columns, lines of
// at most this many characters, and cells the reader uses of at most a site text's length.
inline constexpr int maxTableRows = 10000;
inline constexpr int maxTableColumns = 1000;
inline constexpr qsizetype maxTableLineChars = 1000 * 1000;
inline constexpr qsizetype maxTableCellChars = 500;

// How a table's bytes were read: UTF-8 (with or without its mark), UTF-16 with its byte-order
// mark, or, when the bytes are not UTF-8, Windows-1252, which Italian spreadsheets write as CSV.
enum class TableEncoding { Utf8, Utf16, Windows1252 };

// What the user is told of a table read other than as UTF-8 or UTF-16: one line; nothing when
// there is nothing to tell.
std::optional<QString> tableEncodingNote(TableEncoding encoding);

// One row of a sources table, checked, with what a click would have given.
struct SourceRow
{
    int row = 0; // as a spreadsheet numbers it, the header being row 1
    QString name;
    QPointF map;          // east, north in the site's system
    float originX = 0.0f; // the click: x as a single, y a whole row
    std::int16_t originY = 0;
    double direction = 0.0; // the direction box's value, clockwise from the canvas's top
    double height = 0.0;
    double tilt = 0.0;
    double powerW = 0.0;
    QString antenna;                    // as written: a file name or a path
    std::optional<double> frequencyMHz; // empty: the antenna's own
    double alpha24h = 1.0;
};

// Rows at most this far apart, in metres, stand at the same place.
inline constexpr double samePlaceMetres = 0.01;

// The first row of `rows` that repeats an earlier one (the same name at the same place), as
// one line naming both rows; nothing when no row repeats another.
std::optional<QString> repeatedRowProblem(const std::vector<SourceRow> &rows, float metresPerPixel);

// How many of `rows` the site already holds: a source of the same label (or, without one, of
// the name the table of the site gives it, S1, S2, ...) at the same place.
std::size_t rowsInSite(const Site &site, const std::vector<SourceRow> &rows, float metresPerPixel);

// One row of a points table, checked.
struct PointRow
{
    int row = 0;
    VerificationPoint point;
};

// The rows of a sources table, or one line naming the row and the column of the first
// mistake: a missing column or one named twice, a value that is no number or out of its range,
// a place off the canvas or outside the system's area of use, a quote left open, a nul
// character, an encoding that is none of those above, more rows, columns or characters than
// the bounds above. The antennas are only named here. A cell that starts with "'" before what
// a spreadsheet would run (see sourcesTableText()) loses that "'". Work run with a
// WorkProgress hears of the rows read, and when stopped gives up with an empty message.
// `encoding`, when given, tells how the bytes were read.
Read<std::vector<SourceRow>> readSourcesTable(const QByteArray &bytes,
                                              const Georeference &georeference,
                                              float metresPerPixel,
                                              TableEncoding *encoding = nullptr);

// The rows of a points table, as above.
Read<std::vector<PointRow>> readPointsTable(const QByteArray &bytes,
                                            const Georeference &georeference, float metresPerPixel,
                                            TableEncoding *encoding = nullptr);

// "Riga 4, colonna "antenna": <problem>", for what is found wrong with a row after reading.
QString tableCellProblem(int row, const QString &column, const QString &problem);

// A cell as a CSV the program writes holds it: a text a spreadsheet would run as a formula
// (starting with "=", "+", "@", a tab, a carriage return, or "-" not before a digit) gets a
// leading "'", as does such a text that already has one, so that reading takes exactly one off.
QString spreadsheetSafeText(const QString &text);

// The table of the site's sources, which readSourcesTable() reads back to the same sources:
// ";" between the columns, a decimal point, the azimuth from geographic north, every cell
// spreadsheetSafeText(). A source of a vertical section is refused, as is a place PROJ cannot
// turn.
Read<QByteArray> sourcesTableText(const Site &site, const Georeference &georeference,
                                  float metresPerPixel);

} // namespace ondaviva
