#pragma once

// Sources and verification points as a table (CSV, UTF-8, a header row, one source or point a
// row), placed on a georeferenced plan: a row's map point, from its east and north or from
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

// A table holds at most this many rows besides its header.
inline constexpr int maxTableRows = 10000;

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

// One row of a points table, checked.
struct PointRow
{
    int row = 0;
    VerificationPoint point;
};

// The rows of a sources table, or one line naming the row and the column of the first
// mistake: a missing column, a value that is no number or out of its range, a place off the
// canvas, more than maxTableRows rows. The antennas are only named here.
Read<std::vector<SourceRow>>
readSourcesTable(const QByteArray &bytes, const Georeference &georeference, float metresPerPixel);

// The rows of a points table, as above.
Read<std::vector<PointRow>> readPointsTable(const QByteArray &bytes,
                                            const Georeference &georeference, float metresPerPixel);

// "Riga 4, colonna "antenna": <problem>", for what is found wrong with a row after reading.
QString tableCellProblem(int row, const QString &column, const QString &problem);

// The table of the site's sources, which readSourcesTable() reads back to the same sources:
// ";" between the columns, a decimal point, the azimuth from geographic north. A source of a
// vertical section is refused, as is a place PROJ cannot turn.
Read<QByteArray> sourcesTableText(const Site &site, const Georeference &georeference,
                                  float metresPerPixel);

} // namespace ondaviva
