/*
 * Lays the vertical cut between two points of the plan onto a picture and fills it with field
 * values. sectionGeometry() settles the scale, the plot area and the origin pixel; sectionMap()
 * inverts that mapping, turning columns into plan points and rows into heights, and has
 * OutlinesByHeight compute the grid. The geometry is built without any check, so the ends and
 * heights need sectionProblem() first.
 */
#include "model/section.h"

#include "model/calibration.h"
#include "model/ranges.h"
#include "model/workprogress.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ondaviva {

namespace {

// Room for the axes: the height's labels on the left, the distance's below.
constexpr double leftMargin = 56.0;
constexpr double rightMargin = 16.0;
constexpr double topMargin = 16.0;
constexpr double bottomMargin = 40.0;

} // namespace

SectionGeometry sectionGeometry(QPointF a, QPointF b, float siteMetresPerPixel, double zMin,
                                double zMax, QSize size)
{
    SectionGeometry geometry;
    geometry.a = a;
    geometry.b = b;
    geometry.length = pixelsToMetres(std::hypot(b.x() - a.x(), b.y() - a.y()), siteMetresPerPixel);
    geometry.zMin = zMin;
    geometry.zMax = zMax;
    geometry.size = size;
    geometry.plot = QRectF(leftMargin, topMargin, size.width() - leftMargin - rightMargin,
                           size.height() - topMargin - bottomMargin);
    // The coarser of the two scales serves both axes, so neither overflows the plot. A 640 by 480
    // picture leaves a plot of 568 by 424: 100 m by 30 m needs 0.176 m per pixel across and 0.071
    // up, so 0.176 is taken and the height fills about 170 pixels.
    geometry.metresPerPixel =
        std::max(geometry.length / geometry.plot.width(), (zMax - zMin) / geometry.plot.height());
    geometry.originX = geometry.plot.left();
    geometry.originY = geometry.plot.bottom();
    return geometry;
}

SectionGeometry sectionGeometry(const SiteSection &section, float siteMetresPerPixel, QSize size)
{
    return sectionGeometry(section.a, section.b, siteMetresPerPixel, section.zMin, section.zMax,
                           size);
}

std::optional<QString> sectionProblem(QPointF a, QPointF b, double zMin, double zMax)
{
    if (a == b)
        return QStringLiteral("I punti A e B della sezione coincidono: bisogna sceglierne due "
                              "diversi");
    // The negated comparison refuses equal heights, and a NaN as well.
    if (!usableHeight(zMin) || !usableHeight(zMax) || !(zMax > zMin))
        return QStringLiteral("Le quote della sezione devono andare da un minimo a un massimo "
                              "maggiore, da 0 a %1 metri")
            .arg(rangeOf(Quantity::Height).maximum);
    return std::nullopt;
}

FieldMap sectionMap(const Site &site, const SectionGeometry &geometry)
{
    FieldMap map;
    map.size = geometry.size;
    const int width = geometry.size.width();
    const int height = geometry.size.height();
    map.values.assign(std::size_t(width) * std::size_t(height), 0.0f);
    const double m = geometry.metresPerPixel;
    const QPointF along = geometry.b - geometry.a;

    // The plot's columns as points of the plan, its rows as heights.
    std::vector<int> columns;
    std::vector<QPointF> points;
    for (int x = 0; x < width; ++x) {
        const double s = pixelsToMetres(x - geometry.originX, m);
        if (s < 0.0 || s > geometry.length)
            continue;
        columns.push_back(x);
        // With a zero length only s = 0 gets this far, and the guard yields A instead of dividing
        // by zero.
        points.push_back(geometry.a + along * (geometry.length > 0 ? s / geometry.length : 0));
    }
    std::vector<int> rows;
    std::vector<double> heights;
    for (int y = 0; y < height; ++y) {
        const double z = geometry.zMin + pixelsToMetres(geometry.originY - y, m);
        if (z < geometry.zMin || z > geometry.zMax)
            continue;
        rows.push_back(y);
        heights.push_back(z);
    }
    // A stopped thread gets a map of full size whose values are all 0.
    if (WorkProgress::thisThreadStopped())
        return map;
    const FieldMap plane = OutlinesByHeight(site).overVerticalPlane(points, heights);
    for (std::size_t j = 0; j < rows.size(); ++j) {
        float *row = map.values.data() + std::size_t(rows[j]) * std::size_t(width);
        for (std::size_t i = 0; i < columns.size(); ++i) {
            // The plane's values run height by height, one per kept column, so j and i count kept
            // rows and columns, not pixels.
            row[columns[i]] = plane.values[j * columns.size() + i];
        }
    }
    return map;
}

} // namespace ondaviva
