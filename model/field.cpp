#include "model/field.h"

#include "model/calibration.h"
#include "model/exposure.h"
#include "model/fieldrows.h"
#include "model/workprogress.h"

#include <QtConcurrent/QtConcurrentMap>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <numeric>
#include <optional>

namespace ondaviva {

QThreadPool &mapThreads()
{
    static QThreadPool pool;
    return pool;
}

namespace {

double cross(double ax, double ay, double bx, double by)
{
    return ax * by - ay * bx;
}

// Points exactly on a corner belong to both of its edges: a little slack on the edge
// parameter keeps rounding from dropping such a crossing from both.
constexpr double edgeSlack = 1e-9;

// The directions from the centre, lo ... hi in radians (hi - lo below pi, lo from -pi), that
// cross the edge from a to b, both given about the centre and off it.
std::pair<double, double> angularSpan(double ax, double ay, double bx, double by)
{
    constexpr double pi = std::numbers::pi;
    const double from = std::atan2(ay, ax);
    double delta = std::atan2(by, bx) - from;
    if (delta > pi) {
        delta -= 2.0 * pi;
    } else if (delta < -pi) {
        delta += 2.0 * pi;
    }
    return {std::min(from, from + delta), std::max(from, from + delta)};
}

// The farthest crossing of the ray from the centre along v with the outline, in units of |v|:
// over every edge, or over the candidates an index gives for the ray.
double farthestCrossing(QPointF centre, std::span<const QPointF> corners, double vx, double vy,
                        const EdgeIndex *index = nullptr)
{
    const std::size_t n = corners.size();
    const double cx = centre.x();
    const double cy = centre.y();
    double best = 0.0;
    const std::span<const std::uint32_t> candidates =
        index ? index->candidates(vx, vy) : std::span<const std::uint32_t>();
    const std::size_t count = index ? candidates.size() : n;
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t i = index ? candidates[k] : k;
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

double farthestCrossing(const SourceOutline &outline, double vx, double vy)
{
    return farthestCrossing(outline.centre, outline.corners, vx, vy,
                            outline.edges ? &outline.edges->of(outline.centre, outline.corners)
                                          : nullptr);
}

// Whether any corner lies off the centre (compared exactly: QPointF's == is fuzzy).
bool spreadsOut(QPointF c, std::span<const QPointF> corners)
{
    return std::any_of(corners.begin(), corners.end(),
                       [c](const QPointF &p) { return p.x() != c.x() || p.y() != c.y(); });
}

bool spreadsOut(const SourceOutline &outline)
{
    return spreadsOut(outline.centre, outline.corners);
}

double farthestFrom(QPointF c, std::span<const QPointF> corners)
{
    double farthest = 0.0;
    for (const QPointF &p : corners) {
        farthest = std::max(farthest, std::hypot(p.x() - c.x(), p.y() - c.y()));
    }
    return farthest;
}

// How a tilted antenna sees a point at v (canvas pixels from its foot) standing h below it:
// the canvas direction w whose horizontal cut its own azimuth phi' reads (phi' turned back onto
// the canvas) and the angle below its own horizon, eps'.
struct AntennaView
{
    double wx, wy, below;
};

AntennaView antennaView(const SourceElevation &elevation, double vx, double vy, double h)
{
    const double bx = elevation.boresight.x();
    const double by = elevation.boresight.y();
    const double cosT = std::cos(elevation.tilt);
    const double sinT = std::sin(elevation.tilt);
    const double c = vx * bx + vy * by; // along the boresight
    const double s = bx * vy - by * vx; // across it
    const double along = c * cosT + h * sinT;
    const double down = h * cosT - c * sinT;
    double wx = along * bx - s * by;
    double wy = along * by + s * bx;
    if (wx == 0.0 && wy == 0.0) {
        // On the antenna's own vertical its azimuth is atan2(0, 0) = 0: the boresight.
        wx = bx;
        wy = by;
    }
    return {wx, wy, std::atan2(down, std::hypot(along, s))};
}

// The field of an elevated source at v = q - c (pixels), as the header sets it out, the
// antenna h pixels above the point with `footReach` straight under (or over) it.
double elevatedField(const SourceOutline &outline, const SourceElevation &elevation, double h,
                     double footReach, double vx, double vy)
{
    const double r2 = vx * vx + vy * vy;
    if (r2 == 0.0) {
        if (!spreadsOut(outline)) {
            return 0.0;
        }
        return h == 0.0 ? std::numeric_limits<double>::infinity() : footReach / std::abs(h);
    }
    const double r = std::sqrt(r2);
    if (elevation.tilt != 0.0) {
        const AntennaView view = antennaView(elevation, vx, vy, h);
        const double reach =
            farthestCrossing(outline, view.wx, view.wy) * std::hypot(view.wx, view.wy);
        return reach * verticalFactorAt(elevation, view.below) / std::sqrt(r2 + h * h);
    }
    const double reach = farthestCrossing(outline, vx, vy) * r;
    double fv = 1.0;
    if (!elevation.verticalCorners.empty()) {
        fv = verticalFactorAt(elevation, std::atan2(h, r));
    }
    return reach * fv / std::sqrt(r2 + h * h);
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

// Straight above or below an antenna dh off the plane: the peak's field squared, unbounded in
// its own plane.
double squaredFootField(double footReach, double dh)
{
    return dh == 0.0 ? std::numeric_limits<double>::infinity() : footReach * footReach / (dh * dh);
}

// What a row of pixels (or the columns of a section) is to a source standing off the plane:
// r^2, and with a vertical cut r; for a tilted source the offsets from its foot, which its own
// axes turn differently at each height.
struct RowDistances
{
    std::vector<double> r2, r, dx, dy;

    explicit RowDistances(std::size_t n) : r2(n), r(n), dx(n), dy(n) {}
};

// What a tilted source reads at one height: r^2 and its two tables' indices.
struct TurnedRow
{
    std::vector<double> r2;
    std::vector<int> index, factorIndex;

    explicit TurnedRow(std::size_t n) : r2(n), index(n), factorIndex(n) {}
};

// E^2 of a source standing dh off the plane added to `sum`, the angles of its pixels in
// `index`: rho^2 * f_V^2 / (r^2 + dh^2), f_V^2 read from the vertical table when there is one.
void addStandingRow(const ReachTable &table, const ReachTable *vertical, double dh,
                    double footReach, const std::vector<int> &index, const RowDistances &row,
                    std::vector<int> &factorIndex, std::vector<double> &sum)
{
    const std::size_t n = sum.size();
    const double foot = squaredFootField(footReach, dh);
    if (!vertical) {
        rows::addStanding(table.data(), index.data(), row.r2.data(), dh * dh, foot, n, sum.data());
        return;
    }
    factorIndex.resize(n);
    rows::elevationIndices(dh, row.r.data(), n, factorIndex.data());
    rows::addStandingWithCut(table.data(), index.data(), vertical->data(), factorIndex.data(),
                             row.r2.data(), dh * dh, foot, n, sum.data());
}

// The same for a tilted source: both cuts read at its own angles, worked out for this dh.
void addTurnedRow(const ReachTable &table, const ReachTable *vertical,
                  const SourceElevation &elevation, double dh, double footReach,
                  const RowDistances &row, TurnedRow &turned, std::vector<double> &sum)
{
    const std::size_t n = sum.size();
    const double foot = squaredFootField(footReach, dh);
    rows::turnedIndices(row.dx.data(), row.dy.data(), elevation.boresight.x(),
                        elevation.boresight.y(), std::cos(elevation.tilt), std::sin(elevation.tilt),
                        dh, n, turned.r2.data(), turned.index.data(), turned.factorIndex.data());
    if (!vertical) {
        rows::addStanding(table.data(), turned.index.data(), turned.r2.data(), dh * dh, foot, n,
                          sum.data());
        return;
    }
    rows::addStandingWithCut(table.data(), turned.index.data(), vertical->data(),
                             turned.factorIndex.data(), turned.r2.data(), dh * dh, foot, n,
                             sum.data());
}

// Straight below (or above) the antenna, the largest of the rule's limits over the directions
// of approach. Untilted, the antenna sees the foot 90 degrees off its horizon from every
// direction, and the largest is the horizontal cut's farthest corner. Tilted, every direction
// has the same limit: its own azimuth tends to 0 (or 180 degrees, behind) and the foot lies
// 90 - |t| degrees off its own horizon.
double footReachOf(const SourceOutline &outline, const SourceElevation &elevation)
{
    const double below = elevation.height > 0.0 ? 1.0 : -1.0;
    if (elevation.tilt == 0.0) {
        return farthestFrom(outline.centre, outline.corners) *
               verticalFactorAt(elevation, below * 0.5 * std::numbers::pi);
    }
    const AntennaView view = antennaView(elevation, 0.0, 0.0, below);
    return farthestCrossing(outline, view.wx, view.wy) * std::hypot(view.wx, view.wy) *
           verticalFactorAt(elevation, view.below);
}

// The outline as unitOutline() makes it, its reach straight below or above left at 0.
SourceOutline outlineWithoutFoot(const Source &source, double planeHeight,
                                 const LobeDots *placed = nullptr)
{
    SourceOutline outline;
    outline.centre = QPointF(source.originX, source.originY);
    outline.corners =
        placed && source.metresPerPixel > 0.0f
            ? placed->at(levelRadiusFor(referenceDistanceOf(source), 1.0f, source.metresPerPixel))
            : lobeDotsOf(source, 1.0f);
    if (!outline.corners.empty()) {
        outline.edges = std::make_shared<const LazyEdgeIndex>();
    }
    // Without a scale no lobe is drawn, and the source adds nothing wherever it stands.
    if (!usesHeights(source, planeHeight) || !(source.metresPerPixel > 0.0f)) {
        return outline;
    }
    SourceElevation elevation;
    elevation.height = metresToPixels(source.height - planeHeight, source.metresPerPixel);
    elevation.tilt = source.mechanicalTilt / 180.0 * std::numbers::pi;
    // Where the file's +x lands once the plot is turned and mirrored, as the dots are.
    elevation.boresight = boresightOf(source);
    if (source.verticalOutline.size() > 1) {
        const QPointF origin = source.verticalOutline.front();
        std::vector<QPointF> corners;
        corners.reserve(source.verticalOutline.size() - 1);
        for (std::size_t i = 1; i < source.verticalOutline.size(); ++i) {
            corners.push_back(source.verticalOutline[i] - origin);
        }
        const double peak = farthestFrom(QPointF(0.0, 0.0), corners);
        // A cut with every point on its origin has no shape to read: f_V = 1. The others are
        // scaled to a peak of 1 (lifted, see StatedAntenna), so that f_V is the reach itself,
        // squared as a single too.
        if (peak > 0.0 && std::isfinite(peak)) {
            if (source.stated.verticalLiftDb == 0.0) {
                for (QPointF &corner : corners) {
                    corner /= peak;
                }
            } else {
                // Cuts that cross below both peaks: the vertical one is read from its value at
                // the horizon, which the horizontal cut shares.
                const double scale = std::pow(10.0, source.stated.verticalLiftDb / 20.0) / peak;
                for (QPointF &corner : corners) {
                    corner *= scale;
                }
            }
            elevation.verticalCorners = std::move(corners);
            elevation.verticalEdges =
                std::make_shared<const EdgeIndex>(QPointF(0.0, 0.0), elevation.verticalCorners);
        }
    }
    outline.elevation = std::move(elevation);
    return outline;
}

} // namespace

SourceOutline unitOutline(const Source &source, double planeHeight, const LobeDots *placed)
{
    SourceOutline outline = outlineWithoutFoot(source, planeHeight, placed);
    if (outline.elevation) {
        outline.elevation->footReach = footReachOf(outline, *outline.elevation);
    }
    return outline;
}

std::vector<SourceOutline> unitOutlinesAt(const Site &site, double height)
{
    std::vector<SourceOutline> outlines;
    outlines.reserve(site.sources.size());
    for (const Source &source : site.sources) {
        outlines.push_back(unitOutline(source, height));
    }
    return outlines;
}

std::vector<SourceOutline> unitOutlines(const Site &site)
{
    std::vector<SourceOutline> outlines;
    outlines.reserve(site.sources.size());
    for (const Source &source : site.sources) {
        outlines.push_back(unitOutline(source, site.planeHeight));
    }
    return outlines;
}

EdgeIndex::EdgeIndex(QPointF centre, std::span<const QPointF> corners)
{
    constexpr double pi = std::numbers::pi;
    constexpr double width = 2.0 * pi / buckets;
    const std::size_t n = corners.size();
    // Each corner's direction once, each edge's buckets from its ends' directions. A quick
    // arctangent is close enough: an edge takes a bucket more on each side anyway.
    std::vector<double> angle(n);
    for (std::size_t i = 0; i < n; ++i) {
        angle[i] = rows::quickAtan2(corners[i].y() - centre.y(), corners[i].x() - centre.x());
    }
    // The floor by a conversion (floor() is a call on plain x86-64): shifted by whole turns to
    // stay positive, as lo may lie below -pi.
    const auto bucketOf = [](double theta) {
        return int((theta + pi) / width + 2.0 * buckets) - 2 * buckets;
    };
    // Calls add(first, last) for each run of buckets of edge i (last may pass the end: the
    // buckets wrap).
    const auto spansOf = [&](std::size_t i, const auto &add) {
        const std::size_t k = i + 1 < n ? i + 1 : 0;
        const QPointF a = corners[i] - centre;
        const QPointF b = corners[k] - centre;
        const bool aAtCentre = a.x() == 0.0 && a.y() == 0.0;
        const bool bAtCentre = b.x() == 0.0 && b.y() == 0.0;
        // An edge from the centre, or in line with it, is met beyond the centre only by a ray
        // along it: the directions of its ends.
        if (aAtCentre || bAtCentre || cross(a.x(), a.y(), b.x(), b.y()) == 0.0) {
            if (!aAtCentre) {
                add(bucketOf(angle[i]) - 1, bucketOf(angle[i]) + 1);
            }
            if (!bAtCentre) {
                add(bucketOf(angle[k]) - 1, bucketOf(angle[k]) + 1);
            }
            return;
        }
        double delta = angle[k] - angle[i];
        if (delta > pi) {
            delta -= 2.0 * pi;
        } else if (delta < -pi) {
            delta += 2.0 * pi;
        }
        const double lo = std::min(angle[i], angle[i] + delta);
        const double hi = std::max(angle[i], angle[i] + delta);
        // A bucket more on each side: the crossing test takes a little slack at the corners.
        add(bucketOf(lo) - 1, bucketOf(hi) + 1);
    };
    // Each edge's runs of buckets, kept for the two passes: counted first, then filled, into
    // one array, each bucket's edges in increasing order.
    struct Run
    {
        int first, last;
        std::uint32_t edge;
    };
    std::vector<Run> runs;
    runs.reserve(n + 8);
    for (std::size_t i = 0; i < n; ++i) {
        spansOf(i, [&](int first, int last) { runs.push_back({first, last, std::uint32_t(i)}); });
    }
    constexpr int mask = buckets - 1; // the buckets wrap: -1 is the last
    m_start.assign(buckets + 1, 0);
    for (const Run &run : runs) {
        for (int j = run.first; j <= run.last; ++j) {
            ++m_start[std::size_t(j & mask) + 1];
        }
    }
    for (std::size_t j = 0; j < std::size_t(buckets); ++j) {
        m_start[j + 1] += m_start[j];
    }
    m_edges.resize(m_start.back());
    std::vector<std::uint32_t> next(m_start.begin(), m_start.end() - 1);
    for (const Run &run : runs) {
        for (int j = run.first; j <= run.last; ++j) {
            m_edges[next[std::size_t(j & mask)]++] = run.edge;
        }
    }
}

const EdgeIndex &LazyEdgeIndex::of(QPointF centre, std::span<const QPointF> corners) const
{
    std::call_once(m_made, [&] { m_index.emplace(centre, corners); });
    return *m_index;
}

std::span<const std::uint32_t> EdgeIndex::candidates(double vx, double vy) const
{
    constexpr double pi = std::numbers::pi;
    const int j = std::clamp(int(std::floor((std::atan2(vy, vx) + pi) / (2.0 * pi / buckets))), 0,
                             buckets - 1);
    return std::span<const std::uint32_t>(m_edges).subspan(
        m_start[std::size_t(j)], m_start[std::size_t(j) + 1] - m_start[std::size_t(j)]);
}

SourceOutline scaledOutline(SourceOutline outline, double k)
{
    for (QPointF &corner : outline.corners) {
        corner = outline.centre + (corner - outline.centre) * k;
    }
    if (outline.elevation) {
        outline.elevation->footReach *= k;
    }
    return outline;
}

double verticalFactorAt(const SourceElevation &elevation, double e)
{
    if (elevation.verticalCorners.empty()) {
        return 1.0;
    }
    return farthestCrossing(QPointF(0.0, 0.0), elevation.verticalCorners, std::cos(e), std::sin(e),
                            elevation.verticalEdges.get());
}

double reachAt(const SourceOutline &outline, double theta)
{
    return farthestCrossing(outline, std::cos(theta), std::sin(theta));
}

double fieldAt(const SourceOutline &outline, QPointF q)
{
    const double vx = q.x() - outline.centre.x();
    const double vy = q.y() - outline.centre.y();
    if (outline.elevation) {
        const SourceElevation &elevation = *outline.elevation;
        return elevatedField(outline, elevation, elevation.height, elevation.footReach, vx, vy);
    }
    if (vx == 0.0 && vy == 0.0) {
        return spreadsOut(outline) ? std::numeric_limits<double>::infinity() : 0.0;
    }
    // The crossing along q - c in units of |q - c| is rho / |q - c| itself.
    return farthestCrossing(outline, vx, vy);
}

double totalField(std::span<const double> fields)
{
    PowerSum sum;
    for (const double e : fields) {
        sum.add(e);
    }
    return sum.total();
}

double totalFieldAt(std::span<const SourceOutline> outlines, QPointF q)
{
    PowerSum sum;
    for (const SourceOutline &outline : outlines) {
        sum.add(fieldAt(outline, q));
    }
    return sum.total();
}

ReachTable::ReachTable(const SourceOutline &outline) : ReachTable(outline.centre, outline.corners)
{
}

ReachTable::ReachTable(QPointF centre, std::span<const QPointF> corners)
    : m_centre(centre), m_hasExtent(spreadsOut(centre, corners)),
      m_squared(static_cast<std::size_t>(size), 0.0f)
{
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
        const auto [lo, hi] = angularSpan(px, py, qx, qy);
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

// Each pixel's angle and reach are looked up once and serve every height.
FieldMap largestFieldMap(std::span<const std::span<const SourceOutline>> perHeight, QSize size)
{
    FieldMap map;
    map.size = size.isValid() ? size : QSize(0, 0);
    const int width = map.size.width();
    const int height = map.size.height();
    map.values.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0.0f);
    if (perHeight.empty() || WorkProgress::thisThreadStopped()) {
        return map;
    }
    const std::span<const SourceOutline> outlines = perHeight.front();

    // One table per source, built on the cores too: with many sources they cost a tenth of
    // the map. An elevated source with a vertical cut has a second one, of f_V^2 (unscaled).
    std::vector<std::optional<ReachTable>> built(outlines.size());
    std::vector<std::optional<ReachTable>> builtVertical(outlines.size());
    std::vector<std::size_t> which(outlines.size());
    std::iota(which.begin(), which.end(), std::size_t(0));
    QtConcurrent::blockingMap(&mapThreads(), which, [&](std::size_t i) {
        built[i].emplace(outlines[i]);
        const std::optional<SourceElevation> &elevation = outlines[i].elevation;
        if (elevation && !elevation->verticalCorners.empty()) {
            builtVertical[i].emplace(QPointF(0.0, 0.0), elevation->verticalCorners);
        }
    });
    std::vector<ReachTable> tables;
    // elevations[h][k]: how the k-th kept source stands at the h-th height.
    std::vector<std::vector<const SourceElevation *>> elevations(perHeight.size());
    std::vector<std::optional<ReachTable>> verticals;
    tables.reserve(outlines.size());
    for (std::size_t i = 0; i < outlines.size(); ++i) {
        if (built[i]->hasExtent()) {
            tables.push_back(std::move(*built[i]));
            for (std::size_t h = 0; h < perHeight.size(); ++h) {
                const std::optional<SourceElevation> &elevation = perHeight[h][i].elevation;
                elevations[h].push_back(elevation ? &*elevation : nullptr);
            }
            verticals.push_back(std::move(builtVertical[i]));
        }
    }
    if (tables.empty() || width == 0) {
        return map;
    }

    // A row costs about as much at each height: counted so, a report's maps weigh their due.
    WorkProgress *const progress = WorkProgress::ofThisThread();
    const auto rowWork = static_cast<qint64>(perHeight.size());
    if (progress) {
        progress->expect(rowWork * height);
    }
    std::vector<int> ys(static_cast<std::size_t>(height));
    std::iota(ys.begin(), ys.end(), 0);
    QtConcurrent::blockingMap(&mapThreads(), ys, [&](int y) {
        if (progress && progress->stopped()) {
            return;
        }
        const std::size_t n = static_cast<std::size_t>(width);
        std::vector<std::vector<double>> sums(perHeight.size(), std::vector<double>(n, 0.0));
        std::vector<int> index(n);
        std::vector<int> factorIndex(n);
        RowDistances distances(n);
        TurnedRow turned(n);
        for (std::size_t k = 0; k < tables.size(); ++k) {
            const ReachTable &table = tables[k];
            const double cx = table.centre().x();
            const double dy = double(y) - table.centre().y();
            const ReachTable *vertical = verticals[k] ? &*verticals[k] : nullptr;
            // What serves every height is worked out once, when a height first needs it.
            bool directed = false;
            bool measured = false;
            bool offset = false;
            for (std::size_t h = 0; h < perHeight.size(); ++h) {
                const SourceElevation *elevation = elevations[h][k];
                if (elevation && elevation->tilt != 0.0) {
                    if (!offset) {
                        for (std::size_t x = 0; x < n; ++x) {
                            distances.dx[x] = double(x) - cx;
                            distances.dy[x] = dy;
                        }
                        offset = true;
                    }
                    addTurnedRow(table, vertical, *elevation, elevation->height,
                                 elevation->footReach, distances, turned, sums[h]);
                    continue;
                }
                if (!directed) {
                    rows::directionIndices(cx, dy, n, index.data());
                    directed = true;
                }
                if (!elevation) {
                    rows::addInPlane(table.data(), index.data(), cx, dy, n, sums[h].data());
                    continue;
                }
                if (!measured) {
                    if (vertical) {
                        rows::distances(cx, dy, n, distances.r2.data(), distances.r.data());
                    } else {
                        rows::squaredDistances(cx, dy, n, distances.r2.data());
                    }
                    measured = true;
                }
                addStandingRow(table, vertical, elevation->height, elevation->footReach, index,
                               distances, factorIndex, sums[h]);
            }
        }
        float *row = map.values.data() + static_cast<std::size_t>(y) * std::size_t(width);
        for (int x = 0; x < width; ++x) {
            float largest = 0.0f;
            // The vector loops gathered each pixel's sum of squares, as PowerSum would; only
            // the root is left, taken in place to keep the row loop tight.
            for (const std::vector<double> &sum : sums) {
                largest = std::max(largest,
                                   static_cast<float>(std::sqrt(sum[static_cast<std::size_t>(x)])));
            }
            row[x] = largest;
        }
        if (progress) {
            progress->advance(rowWork);
        }
    });
    if (progress) {
        progress->finishMap();
    }
    return map;
}

FieldMap totalFieldMap(std::span<const SourceOutline> outlines, QSize size)
{
    return largestFieldMap(std::span(&outlines, 1), size);
}

OutlinesByHeight::OutlinesByHeight(const Site &site) : m_kept(site.sources.size())
{
    std::vector<std::size_t> which(site.sources.size());
    std::iota(which.begin(), which.end(), std::size_t(0));
    // Each source on a core of its own: its tables cost more than a section's rows.
    QtConcurrent::blockingMap(&mapThreads(), which, [&](std::size_t i) {
        const Source &source = site.sources[i];
        Kept &kept = m_kept[i];
        kept.heightMetres = source.height;
        const bool standing = source.lobeKind == QLatin1String("2") && source.metresPerPixel > 0.0f;
        // A plane a metre under the antenna: every elevation is there; the reach straight
        // under and over it is worked out from one table.
        kept.outline = outlineWithoutFoot(source, standing ? source.height - 1.0 : source.height);
        kept.table = std::make_shared<const ReachTable>(kept.outline);
        if (std::optional<SourceElevation> &elevation = kept.outline.elevation) {
            kept.footBelow = footReachOf(kept.outline, *elevation);
            SourceElevation over = *elevation;
            over.height = -elevation->height;
            kept.footAbove = footReachOf(kept.outline, over);
            elevation->footReach = kept.footBelow;
            if (!elevation->verticalCorners.empty()) {
                kept.vertical = std::make_shared<const ReachTable>(QPointF(0.0, 0.0),
                                                                   elevation->verticalCorners);
            }
        }
    });
    for (const Source &source : site.sources) {
        if (source.lobeKind == QLatin1String("2") && source.metresPerPixel > 0.0f) {
            m_metresPerPixel = source.metresPerPixel;
        }
    }
}

std::vector<SourceOutline> OutlinesByHeight::at(double height) const
{
    std::vector<SourceOutline> outlines;
    outlines.reserve(m_kept.size());
    for (const Kept &kept : m_kept) {
        outlines.push_back(kept.outline);
        if (std::optional<SourceElevation> &elevation = outlines.back().elevation) {
            elevation->height = metresToPixels(kept.heightMetres - height, m_metresPerPixel);
            elevation->footReach = elevation->height >= 0.0 ? kept.footBelow : kept.footAbove;
        }
    }
    return outlines;
}

std::vector<double> OutlinesByHeight::fieldsAt(double height, QPointF q) const
{
    std::vector<double> fields;
    fields.reserve(m_kept.size());
    for (const Kept &kept : m_kept) {
        const SourceOutline &outline = kept.outline;
        if (!outline.elevation) {
            fields.push_back(fieldAt(outline, q));
            continue;
        }
        const double dh = metresToPixels(kept.heightMetres - height, m_metresPerPixel);
        fields.push_back(elevatedField(outline, *outline.elevation, dh,
                                       dh >= 0.0 ? kept.footBelow : kept.footAbove,
                                       q.x() - outline.centre.x(), q.y() - outline.centre.y()));
    }
    return fields;
}

FieldMap OutlinesByHeight::overVerticalPlane(std::span<const QPointF> points,
                                             std::span<const double> heights) const
{
    const std::vector<double> ones(m_kept.size(), 1.0);
    const std::span<const double> weights[] = {ones};
    const std::vector<std::vector<double>> sums = powerSums(points, heights, weights);
    FieldMap map;
    map.size = QSize(int(points.size()), int(heights.size()));
    map.values.resize(sums.front().size());
    // Each pixel's sum of squares, gathered by the vector loops: the root in place, as
    // PowerSum::total() takes it, to keep the loop tight.
    const double *sum = sums.front().data();
    for (std::size_t i = 0; i < map.values.size(); ++i) {
        map.values[i] = static_cast<float>(std::sqrt(sum[i]));
    }
    return map;
}

template <typename RowDone>
void OutlinesByHeight::forEachRow(std::span<const QPointF> points, std::span<const double> heights,
                                  std::span<const std::span<const double>> weights, Rows rows,
                                  bool counted, const RowDone &rowDone) const
{
    const std::size_t n = points.size();
    if (n == 0 || heights.empty() || weights.empty()) {
        return;
    }
    // One set of weights all 1 (the total field) adds each source's row straight into its sum;
    // otherwise a row is worked out once and added with each set's weight.
    const bool plain = weights.size() == 1 && std::all_of(weights[0].begin(), weights[0].end(),
                                                          [](double w) { return w == 1.0; });

    // What stays the same up a column. A source in its own plane gives the same field at every
    // height: those add into `flat` once. The others keep the directions and distances of the
    // columns.
    struct Standing
    {
        std::size_t source = 0;
        const Kept *kept = nullptr;
        const ReachTable *table = nullptr;
        const ReachTable *vertical = nullptr;
        std::vector<int> index;
        RowDistances distances;
    };
    constexpr double infinity = std::numeric_limits<double>::infinity();
    std::vector<std::vector<double>> flat(weights.size(), std::vector<double>(n, 0.0));
    std::vector<Standing> standing;
    standing.reserve(m_kept.size());
    for (std::size_t i = 0; i < m_kept.size(); ++i) {
        const ReachTable &table = *m_kept[i].table;
        if (!table.hasExtent()) {
            continue;
        }
        const std::optional<SourceElevation> &elevation = m_kept[i].outline.elevation;
        if (!elevation) {
            for (std::size_t x = 0; x < n; ++x) {
                const double dx = points[x].x() - table.centre().x();
                const double dy = points[x].y() - table.centre().y();
                const double r2 = dx * dx + dy * dy;
                const int k = ReachTable::indexOf(std::atan2(dy, dx));
                const double e2 = r2 == 0.0 ? infinity : double(table.squaredReachAt(k)) / r2;
                for (std::size_t w = 0; w < weights.size(); ++w) {
                    flat[w][x] = r2 == 0.0 ? infinity : flat[w][x] + weights[w][i] * e2;
                }
            }
            continue;
        }
        Standing &s = standing.emplace_back(Standing{
            i, &m_kept[i], &table, m_kept[i].vertical.get(), std::vector<int>(n), RowDistances(n)});
        for (std::size_t x = 0; x < n; ++x) {
            const double dx = points[x].x() - table.centre().x();
            const double dy = points[x].y() - table.centre().y();
            const double r2 = dx * dx + dy * dy;
            s.index[x] = ReachTable::indexOf(std::atan2(dy, dx));
            s.distances.r2[x] = r2;
            s.distances.r[x] = std::sqrt(r2);
            s.distances.dx[x] = dx;
            s.distances.dy[x] = dy;
        }
    }

    WorkProgress *const progress = WorkProgress::ofThisThread();
    if (progress && counted) {
        progress->expect(static_cast<qint64>(heights.size()));
    }
    std::vector<std::size_t> rowsOfMap(heights.size());
    std::iota(rowsOfMap.begin(), rowsOfMap.end(), std::size_t(0));
    const auto sumRow = [&](std::size_t row) {
        if (progress && progress->stopped()) {
            return;
        }
        // The total field's row gathers in place; weighted, each source's row is worked out
        // on its own and added with each set's weight.
        std::vector<double> rowSum = plain ? flat.front() : std::vector<double>(n);
        std::vector<int> factorIndex(n);
        TurnedRow turned(n);
        std::vector<std::vector<double>> out;
        if (!plain) {
            out = flat;
        }
        for (const Standing &s : standing) {
            const double dh = metresToPixels(s.kept->heightMetres - heights[row], m_metresPerPixel);
            const double foot = dh >= 0.0 ? s.kept->footBelow : s.kept->footAbove;
            const SourceElevation &elevation = *s.kept->outline.elevation;
            if (!plain) {
                std::fill(rowSum.begin(), rowSum.end(), 0.0);
            }
            if (elevation.tilt != 0.0) {
                addTurnedRow(*s.table, s.vertical, elevation, dh, foot, s.distances, turned,
                             rowSum);
            } else {
                addStandingRow(*s.table, s.vertical, dh, foot, s.index, s.distances, factorIndex,
                               rowSum);
            }
            if (plain) {
                continue;
            }
            for (std::size_t w = 0; w < weights.size(); ++w) {
                const double k = weights[w][s.source];
                double *const sum = out[w].data();
                for (std::size_t x = 0; x < n; ++x) {
                    sum[x] += k * rowSum[x];
                }
            }
        }
        if (plain) {
            rowDone(row, std::span<const std::vector<double>>(&rowSum, 1));
        } else {
            rowDone(row, std::span<const std::vector<double>>(out));
        }
        if (progress && counted) {
            progress->advance();
        }
    };
    if (rows == Rows::OnThisThread) {
        std::for_each(rowsOfMap.begin(), rowsOfMap.end(), sumRow);
    } else {
        QtConcurrent::blockingMap(&mapThreads(), rowsOfMap, sumRow);
    }
    if (progress && counted) {
        progress->finishMap();
    }
}

std::vector<std::vector<double>>
OutlinesByHeight::powerSums(std::span<const QPointF> points, std::span<const double> heights,
                            std::span<const std::span<const double>> weights, Rows rows) const
{
    const std::size_t n = points.size();
    std::vector<std::vector<double>> sums(weights.size(),
                                          std::vector<double>(n * heights.size(), 0.0));
    forEachRow(points, heights, weights, rows, true,
               [&](std::size_t row, std::span<const std::vector<double>> values) {
                   for (std::size_t w = 0; w < values.size(); ++w) {
                       std::copy(values[w].begin(), values[w].end(),
                                 sums[w].begin() + std::ptrdiff_t(row * n));
                   }
               });
    return sums;
}

std::vector<std::vector<std::size_t>>
OutlinesByHeight::largestSums(std::span<const QPointF> points, std::span<const double> heights,
                              std::span<const std::span<const double>> weights) const
{
    std::vector<std::vector<std::size_t>> largest(weights.size(),
                                                  std::vector<std::size_t>(heights.size(), 0));
    std::vector<std::vector<double>> best(
        weights.size(),
        std::vector<double>(heights.size(), -std::numeric_limits<double>::infinity()));
    // A block of points at a time, every height over it: a few megabytes however many
    // points and heights there are. Each point's sums are the same whatever its block.
    constexpr std::size_t block = 4096;
    for (std::size_t first = 0; first < points.size(); first += block) {
        const std::span<const QPointF> some =
            points.subspan(first, std::min(block, points.size() - first));
        forEachRow(some, heights, weights, Rows::OnThisThread, false,
                   [&](std::size_t row, std::span<const std::vector<double>> values) {
                       for (std::size_t w = 0; w < values.size(); ++w) {
                           const auto most = std::max_element(values[w].begin(), values[w].end());
                           // The first of equal values, as in one block.
                           if (first == 0 || *most > best[w][row]) {
                               best[w][row] = *most;
                               largest[w][row] = first + std::size_t(most - values[w].begin());
                           }
                       }
                   });
    }
    return largest;
}

std::vector<QLineF> isoFieldLines(const FieldMap &map, float level)
{
    std::vector<QLineF> lines;
    const int width = map.size.width();
    const int height = map.size.height();
    // Outside the canvas counts as below, as for the outline's pixels; an antenna's own
    // pixel is held to a finite value so that the crossing next to it can be placed.
    const double cap = 1e6 * std::max(1.0, double(level));
    const auto value = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= width || y >= height) {
            return 0.0;
        }
        return std::min(double(map.at(x, y)), cap);
    };
    const double l = level;
    // Where the level crosses between two neighbouring pixel centres.
    const auto cross = [l](QPointF a, double va, QPointF b, double vb) {
        const double t = (l - va) / (vb - va);
        return a + (b - a) * t;
    };
    for (int y = -1; y < height; ++y) {
        for (int x = -1; x < width; ++x) {
            const QPointF p0(x, y), p1(x + 1, y), p2(x + 1, y + 1), p3(x, y + 1);
            const double v0 = value(x, y), v1 = value(x + 1, y);
            const double v2 = value(x + 1, y + 1), v3 = value(x, y + 1);
            const int corners =
                (v0 >= l ? 1 : 0) | (v1 >= l ? 2 : 0) | (v2 >= l ? 4 : 0) | (v3 >= l ? 8 : 0);
            if (corners == 0 || corners == 15) {
                continue;
            }
            // The crossings on the cell's four sides: top, right, bottom, left.
            const QPointF top = ((v0 >= l) != (v1 >= l)) ? cross(p0, v0, p1, v1) : QPointF();
            const QPointF right = ((v1 >= l) != (v2 >= l)) ? cross(p1, v1, p2, v2) : QPointF();
            const QPointF bottom = ((v3 >= l) != (v2 >= l)) ? cross(p3, v3, p2, v2) : QPointF();
            const QPointF left = ((v0 >= l) != (v3 >= l)) ? cross(p0, v0, p3, v3) : QPointF();
            switch (corners) {
            case 1:
            case 14:
                lines.emplace_back(left, top);
                break;
            case 2:
            case 13:
                lines.emplace_back(top, right);
                break;
            case 3:
            case 12:
                lines.emplace_back(left, right);
                break;
            case 4:
            case 11:
                lines.emplace_back(right, bottom);
                break;
            case 6:
            case 9:
                lines.emplace_back(top, bottom);
                break;
            case 7:
            case 8:
                lines.emplace_back(left, bottom);
                break;
            case 5:
            case 10: {
                // Two opposite corners above: the cell's middle decides how they join.
                const bool middleAbove = (v0 + v1 + v2 + v3) / 4.0 >= l;
                if ((corners == 5) == middleAbove) {
                    lines.emplace_back(left, bottom);
                    lines.emplace_back(top, right);
                } else {
                    lines.emplace_back(left, top);
                    lines.emplace_back(right, bottom);
                }
                break;
            }
            default:
                break;
            }
        }
    }
    return lines;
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
