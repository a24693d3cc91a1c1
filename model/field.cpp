#include "field.h"

#include "exposure.h"

#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <numeric>
#include <optional>

namespace ondaviva {

namespace {

double cross(double ax, double ay, double bx, double by)
{
    return ax * by - ay * bx;
}

// Points exactly on a corner belong to both of its edges: a little slack on the edge
// parameter keeps rounding from dropping such a crossing from both.
constexpr double edgeSlack = 1e-9;

// The farthest crossing of the ray from the centre along v with the outline, in units of |v|.
double farthestCrossing(const SourceOutline &outline, double vx, double vy)
{
    const std::vector<QPointF> &corners = outline.corners;
    const std::size_t n = corners.size();
    const double cx = outline.centre.x();
    const double cy = outline.centre.y();
    double best = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const QPointF &a = corners[i];
        const QPointF &b = corners[i + 1 < n ? i + 1 : 0];
        const double px = a.x() - cx;
        const double py = a.y() - cy;
        const double dx = b.x() - a.x();
        const double dy = b.y() - a.y();
        const double den = cross(vx, vy, dx, dy);
        if (den != 0.0) {
            const double s = cross(px, py, vx, vy) / den;
            const double t = cross(px, py, dx, dy) / den;
            if (s >= -edgeSlack && s <= 1.0 + edgeSlack && t > best) {
                best = t;
            }
        } else if (cross(vx, vy, px, py) == 0.0) {
            // The edge lies on the ray's line: its far end counts, when ahead.
            const double vv = vx * vx + vy * vy;
            best =
                std::max({best, (px * vx + py * vy) / vv, ((px + dx) * vx + (py + dy) * vy) / vv});
        }
    }
    return best;
}

// Whether any corner lies off the centre (compared exactly: QPointF's == is fuzzy).
bool spreadsOut(const SourceOutline &outline)
{
    const QPointF c = outline.centre;
    return std::any_of(outline.corners.begin(), outline.corners.end(),
                       [c](const QPointF &p) { return p.x() != c.x() || p.y() != c.y(); });
}

// Directions of the table's angles, shared by every table.
struct SampleDirections
{
    std::vector<double> cosines;
    std::vector<double> sines;

    SampleDirections()
    {
        const std::size_t n = static_cast<std::size_t>(ReachTable::size);
        cosines.resize(n);
        sines.resize(n);
        constexpr double pi = std::numbers::pi;
        for (std::size_t j = 0; j < n; ++j) {
            const double theta = -pi + 2.0 * pi * double(j) / double(n);
            cosines[j] = std::cos(theta);
            sines[j] = std::sin(theta);
        }
    }
};

const SampleDirections &sampleDirections()
{
    static const SampleDirections directions;
    return directions;
}

} // namespace

SourceOutline unitOutline(const Source &source)
{
    SourceOutline outline;
    outline.centre = QPointF(source.originX, source.originY);
    outline.corners = lobeDotsOf(source, 1.0f);
    return outline;
}

std::vector<SourceOutline> unitOutlines(const Site &site)
{
    std::vector<SourceOutline> outlines;
    outlines.reserve(site.sources.size());
    for (const Source &source : site.sources) {
        outlines.push_back(unitOutline(source));
    }
    return outlines;
}

double reachAt(const SourceOutline &outline, double theta)
{
    return farthestCrossing(outline, std::cos(theta), std::sin(theta));
}

double fieldAt(const SourceOutline &outline, QPointF q)
{
    const double vx = q.x() - outline.centre.x();
    const double vy = q.y() - outline.centre.y();
    if (vx == 0.0 && vy == 0.0) {
        return spreadsOut(outline) ? std::numeric_limits<double>::infinity() : 0.0;
    }
    // The crossing along q - c in units of |q - c| is rho / |q - c| itself.
    return farthestCrossing(outline, vx, vy);
}

double totalFieldAt(std::span<const SourceOutline> outlines, QPointF q)
{
    double sum = 0.0;
    for (const SourceOutline &outline : outlines) {
        const double e = fieldAt(outline, q);
        sum += e * e;
    }
    return std::sqrt(sum);
}

ReachTable::ReachTable(const SourceOutline &outline)
    : m_centre(outline.centre), m_hasExtent(spreadsOut(outline)),
      m_squared(static_cast<std::size_t>(size), 0.0f)
{
    const std::vector<QPointF> &corners = outline.corners;
    const std::size_t n = corners.size();
    if (!m_hasExtent) {
        return;
    }
    const SampleDirections &directions = sampleDirections();
    const double step = 2.0 * pi / size;
    // Widening an edge's span by a millionth of a step keeps a tabulated angle through a
    // corner on both of its edges; the crossing is held to the edge's far end.
    constexpr double widen = 1e-6;
    std::vector<double> reach(static_cast<std::size_t>(size), 0.0);
    const double cx = m_centre.x();
    const double cy = m_centre.y();
    for (std::size_t i = 0; i < n; ++i) {
        const QPointF &a = corners[i];
        const QPointF &b = corners[i + 1 < n ? i + 1 : 0];
        const double px = a.x() - cx;
        const double py = a.y() - cy;
        const double qx = b.x() - cx;
        const double qy = b.y() - cy;
        const double rp = std::hypot(px, py);
        const double rq = std::hypot(qx, qy);
        if (rp == 0.0 || rq == 0.0) {
            continue; // an edge from the centre is crossed at the centre only, off its own ray
        }
        const double ap = std::atan2(py, px);
        double delta = std::atan2(qy, qx) - ap;
        if (delta > pi) {
            delta -= 2.0 * pi;
        } else if (delta < -pi) {
            delta += 2.0 * pi;
        }
        const double lo = std::min(ap, ap + delta);
        const double hi = std::max(ap, ap + delta);
        const int first = static_cast<int>(std::ceil((lo + pi) / step - widen));
        const int last = static_cast<int>(std::floor((hi + pi) / step + widen));
        const double dx = qx - px;
        const double dy = qy - py;
        const double along = cross(px, py, dx, dy);
        const double farEnd = std::max(rp, rq);
        for (int j = first; j <= last; ++j) {
            const std::size_t k = static_cast<std::size_t>(j & (size - 1));
            const double den = cross(directions.cosines[k], directions.sines[k], dx, dy);
            if (den == 0.0) {
                continue;
            }
            const double t = std::min(along / den, farEnd);
            if (t > reach[k]) {
                reach[k] = t;
            }
        }
    }
    for (std::size_t k = 0; k < reach.size(); ++k) {
        m_squared[k] = static_cast<float>(reach[k] * reach[k]);
    }
}

FieldMap totalFieldMap(std::span<const SourceOutline> outlines, QSize size)
{
    FieldMap map;
    map.size = size.isValid() ? size : QSize(0, 0);
    const int width = map.size.width();
    const int height = map.size.height();
    map.values.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0.0f);

    // One table per source, built on the cores too: with many sources they cost a tenth of
    // the map.
    std::vector<std::optional<ReachTable>> built(outlines.size());
    std::vector<std::size_t> which(outlines.size());
    std::iota(which.begin(), which.end(), std::size_t(0));
    QtConcurrent::blockingMap(which, [&](std::size_t i) { built[i].emplace(outlines[i]); });
    std::vector<ReachTable> tables;
    tables.reserve(outlines.size());
    for (std::optional<ReachTable> &table : built) {
        if (table->hasExtent()) {
            tables.push_back(std::move(*table));
        }
    }
    if (tables.empty() || width == 0) {
        return map;
    }

    std::vector<int> rows(static_cast<std::size_t>(height));
    std::iota(rows.begin(), rows.end(), 0);
    constexpr double infinity = std::numeric_limits<double>::infinity();
    QtConcurrent::blockingMap(rows, [&](int y) {
        const std::size_t n = static_cast<std::size_t>(width);
        std::vector<double> sum(n, 0.0);
        std::vector<int> index(n);
        for (const ReachTable &table : tables) {
            const double cx = table.centre().x();
            const double dy = double(y) - table.centre().y();
            // The angles first, then the sums: the second loop has no call in it and runs
            // a fifth faster than one loop doing both.
            for (std::size_t x = 0; x < n; ++x) {
                index[x] = ReachTable::indexOf(std::atan2(dy, double(x) - cx));
            }
            for (std::size_t x = 0; x < n; ++x) {
                const double dx = double(x) - cx;
                const double r2 = dx * dx + dy * dy;
                sum[x] =
                    r2 == 0.0 ? infinity : sum[x] + double(table.squaredReachAt(index[x])) / r2;
            }
        }
        float *row = map.values.data() + static_cast<std::size_t>(y) * std::size_t(width);
        for (int x = 0; x < width; ++x) {
            row[x] = static_cast<float>(std::sqrt(sum[static_cast<std::size_t>(x)]));
        }
    });
    return map;
}

std::vector<QPoint> isoFieldOutline(const FieldMap &map, float level)
{
    std::vector<QPoint> pixels;
    const int width = map.size.width();
    const int height = map.size.height();
    const auto below = [&](int x, int y) {
        return x < 0 || y < 0 || x >= width || y >= height || map.at(x, y) < level;
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (map.at(x, y) >= level &&
                (below(x - 1, y) || below(x + 1, y) || below(x, y - 1) || below(x, y + 1))) {
                pixels.emplace_back(x, y);
            }
        }
    }
    return pixels;
}

} // namespace ondaviva
