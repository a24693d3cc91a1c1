#pragma once

// The electric field of the sources of a site. A source's field at a canvas point q is read
// from its lobe outline for 1 V/m, joined into a closed polygon around the clicked point c:
// E(q) = rho(theta) / |q - c| V/m, rho(theta) being the distance from c to the farthest point
// where the ray from c at the angle theta of q crosses the polygon (0 where no edge crosses).
// This is E = sqrt(30 P G) / r with the pattern read from the outline, so for one source the
// points at L V/m lie on the lobe drawn for L (on its outer envelope). Fields of different
// antennas add in power: E_tot = sqrt(sum of E_i^2). At a source's own point the field is
// unbounded (+infinity).
//
// A horizontal pattern standing above or below the plan's plane, tilted or with a vertical cut
// is read off its horizontal plane. At a horizontal distance r from c, with the antenna dh
// above the plane (both in pixels here), the slant distance is R = sqrt(r^2 + dh^2), the point
// lies eps = atan2(dh, r) below the horizon and phi from the boresight. A mechanical downtilt t
// turns the antenna about the axis across its boresight, and its cuts are read at its own
// angles: phi' = atan2(cos eps sin phi, cos eps cos phi cos t + sin eps sin t) and
// eps' = asin(sin eps cos t - cos eps cos phi sin t), E = rho(phi') * f_V(eps') / R, rho giving
// the horizontal cut (d * f_H) and f_V the vertical cut's reach at that angle over its largest
// (times 10^(lift / 20) for a source whose file's cuts cross below their peaks, see
// StatedAntenna::verticalLiftDb).
// Straight above or below the antenna, where no direction is defined, E is the largest of the
// rule's limits over the directions of approach.

#include "model/exposure.h"
#include "model/site.h"

#include <QLineF>
#include <QPoint>
#include <QPointF>
#include <QSize>

#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <numbers>
#include <optional>
#include <span>
#include <vector>

class QThreadPool;

namespace ondaviva {

// The threads the field's maps (and the buildings' floors) run on, apart from the global pool:
// Qt paints large fills on the global pool's threads and waits for them, so maps kept there
// would hold the window's painting, and the progress dialog's, until they ended.
QThreadPool &mapThreads();

// The edges of an outline sorted by the directions from its centre that cross them, so that a
// ray is cast against the few edges it can meet rather than against all: the same crossings,
// found faster. Built once with the outline.
class EdgeIndex
{
public:
    EdgeIndex(QPointF centre, std::span<const QPointF> corners);
    // The edges (index i joins corner i to the next) a ray along v may cross.
    std::span<const std::uint32_t> candidates(double vx, double vy) const;

private:
    static constexpr int buckets = 1024;
    std::vector<std::uint32_t> m_start; // buckets + 1 offsets into m_edges
    std::vector<std::uint32_t> m_edges;
};

// An outline's EdgeIndex, made the first time a point's field asks for it (the maps read
// tables instead, and a click need not wait for it), once for all the copies of the outline:
// an outline scaled about its centre has the same directions.
class LazyEdgeIndex
{
public:
    const EdgeIndex &of(QPointF centre, std::span<const QPointF> corners) const;

private:
    mutable std::once_flag m_made;
    mutable std::optional<EdgeIndex> m_index;
};

// How a source stands off the plan's plane; see usesHeights().
struct SourceElevation
{
    double height = 0.0; // antenna above the plane, canvas pixels (below: negative)
    double tilt = 0.0;   // mechanical downtilt, radians
    QPointF boresight;   // unit vector on the canvas along which the beam points
    // Straight below or above the antenna: the largest rho * f_V over the directions, in
    // pixels; the field there is footReach / |height|.
    double footReach = 0.0;
    // The vertical cut about its origin in file axes (beam along +x, y down) over its farthest
    // point, the last joined to the first; empty when f_V = 1.
    std::vector<QPointF> verticalCorners;
    std::shared_ptr<const EdgeIndex> verticalEdges; // of verticalCorners, when there are any
};

// The lobe dots of a source for 1 V/m: the polygon's corners, the last joined to the first.
struct SourceOutline
{
    QPointF centre; // the clicked point
    std::vector<QPointF> corners;
    std::optional<SourceElevation> elevation;   // empty: the field in the antenna's plane
    std::shared_ptr<const LazyEdgeIndex> edges; // of corners, when there are any
};

// planeHeight in metres: the plan's plane, against which the source's height is taken.
// `placed`, when given, is the source's click's pattern as it was turned and placed (its
// plot's dots): the same corners, without turning the pattern again.
SourceOutline unitOutline(const Source &source, double planeHeight = 0.0,
                          const LobeDots *placed = nullptr);
std::vector<SourceOutline> unitOutlines(const Site &site);
// The site's outlines for the field at `height` metres instead of its plan's plane.
std::vector<SourceOutline> unitOutlinesAt(const Site &site, double height);

// The outline of a source whose field is k times as strong everywhere: its reach (and its reach
// straight below or above) scaled by k about its centre.
SourceOutline scaledOutline(SourceOutline outline, double k);

// rho(theta) in pixels: how far from the centre the ray at angle theta (radians, canvas axes,
// y down) last crosses the outline; 0 when it crosses no edge.
double reachAt(const SourceOutline &outline, double theta);

// f_V(e): the vertical cut's reach along the ray at e radians below the horizon over its
// largest, lifted as the source says; 1 without a vertical cut.
double verticalFactorAt(const SourceElevation &elevation, double e);

// Fields of several sources add in power: sqrt(sum of w_i E_i^2), summed in the order the
// fields are added (w_i = 1 for the total field; the 24-hour average weighs each source).
class PowerSum
{
public:
    void add(double field) { m_sum += field * field; }
    void add(double field, double weight) { m_sum += weight * (field * field); }
    double total() const { return std::sqrt(m_sum); }

private:
    double m_sum = 0.0;
};

// The total field of one point's fields, sqrt(sum of E_i^2): the one value every table,
// label and map shows for a point.
double totalField(std::span<const double> fields);

// The field at a point, cast exactly against the outline's edges, in V/m. +infinity at the
// centre, unless the outline has no extent (no power, no pattern): such a source adds nothing.
double fieldAt(const SourceOutline &outline, QPointF q);
double totalFieldAt(std::span<const SourceOutline> outlines, QPointF q);

// rho(theta) tabulated at `size` angles evenly spread from -pi, each filled from the edges
// the ray at that angle crosses, keeping the farthest. A look-up takes the nearest angle: at a
// distance r from the centre, its point lies within r * pi / size pixels of the exact outline
// (0.04 pixels at 800 pixels, the canvas's diagonal).
class ReachTable
{
public:
    static constexpr int size = 65536;

    explicit ReachTable(const SourceOutline &outline);
    ReachTable(QPointF centre, std::span<const QPointF> corners);

    // rho(theta)^2 at the nearest tabulated angle; theta within -pi ... pi.
    float squaredReach(double theta) const { return squaredReachAt(indexOf(theta)); }
    float squaredReachAt(int index) const { return m_squared[static_cast<std::size_t>(index)]; }
    static int indexOf(double theta)
    {
        return static_cast<int>((theta + pi) * (size / (2.0 * pi)) + 0.5) & (size - 1);
    }
    bool hasExtent() const { return m_hasExtent; }
    QPointF centre() const { return m_centre; }
    const float *data() const { return m_squared.data(); } // rho^2 at every index

private:
    static constexpr double pi = std::numbers::pi;

    QPointF m_centre;
    bool m_hasExtent = false;
    std::vector<float> m_squared;
};

// E_tot at every pixel of a canvas, row by row, each pixel (x, y) taken at its centre, the
// point (x, y). Stored as singles; +infinity at a source's own pixel.
struct FieldMap
{
    QSize size;
    std::vector<float> values;

    float at(int x, int y) const
    {
        return values[static_cast<std::size_t>(y) * static_cast<std::size_t>(size.width()) +
                      static_cast<std::size_t>(x)];
    }
};

// The map over a canvas, rows spread over the cores. Each pixel costs one atan2, one table
// look-up and one division per source: it lies within a pixel of the exact rule. An elevated
// source with a vertical cut costs a second atan2, a square root and a look-up in a table of its
// f_V over 65536 elevation angles (a 180 / 65536 degree step): each pixel holds the exact rule
// at the nearest angles of both tables. For the shipped panels, at 1 V/m and more, that is
// within 0.1% of the point values at 96% of the pixels and within 1% everywhere, the rest in
// side lobes and nulls, where a step moves the pattern most.
FieldMap totalFieldMap(std::span<const SourceOutline> outlines, QSize size = QSize(640, 480));

// The largest total field over several sets of the same sources' outlines, one set a height:
// their corners are the same, only how each stands off the plane differs.
FieldMap largestFieldMap(std::span<const std::span<const SourceOutline>> perHeight,
                         QSize size = QSize(640, 480));

// The site's outlines at any height, each worked out once: what changes with the height (how
// far above or below the antenna stands, and its reach straight under or over it) is set per
// height. The same fields as unitOutlinesAt().
class OutlinesByHeight
{
public:
    explicit OutlinesByHeight(const Site &site);
    std::vector<SourceOutline> at(double height) const;

    // The total field over a vertical plane: at each of `points` (canvas pixels, across) and
    // each of `heights` (metres, down), as the maps take it: the rule at the tables' nearest
    // angles. Each point's direction and reach are looked up once per source and serve every
    // height.
    FieldMap overVerticalPlane(std::span<const QPointF> points,
                               std::span<const double> heights) const;

    // Weighted sums of the sources' squared fields at the same points and heights, one sum for
    // each set of weights (one factor a source): sum_i w_i E_i^2, row by row (a height a row),
    // as overVerticalPlane() takes E_i. A floor's total field, quotient and 24-hour field come
    // from one pass over its pixels.
    // The rows spread over the cores, or all on the calling thread, for a caller that spreads
    // its own work (many small buildings).
    enum class Rows { OverCores, OnThisThread };
    std::vector<std::vector<double>> powerSums(std::span<const QPointF> points,
                                               std::span<const double> heights,
                                               std::span<const std::span<const double>> weights,
                                               Rows rows = Rows::OverCores) const;

    // For each set of weights and each height, the index of the point of the largest sum (the
    // first of equal ones), as powerSums() would find it, on the calling thread and without
    // keeping the sums: its memory is a few megabytes however many points and heights.
    std::vector<std::vector<std::size_t>>
    largestSums(std::span<const QPointF> points, std::span<const double> heights,
                std::span<const std::span<const double>> weights) const;

    // Each source's field at q (canvas pixels) at `height` metres, exactly, in the site's order:
    // what fieldAt() gives for each of at(height), without copying the outlines.
    std::vector<double> fieldsAt(double height, QPointF q) const;

private:
    struct Kept
    {
        SourceOutline outline; // with an elevation for a horizontal pattern
        double heightMetres = 0.0;
        double footBelow = 0.0;                     // footReach for points below the antenna
        double footAbove = 0.0;                     // and above it
        std::shared_ptr<const ReachTable> table;    // of outline
        std::shared_ptr<const ReachTable> vertical; // of its vertical cut, when it has one
    };
    // Walks the heights over the points, giving rowDone(row, sums) each row's sum of each set
    // of weights; `counted` reports the rows to this thread's progress.
    template <typename RowDone>
    void forEachRow(std::span<const QPointF> points, std::span<const double> heights,
                    std::span<const std::span<const double>> weights, Rows rows, bool counted,
                    const RowDone &rowDone) const;

    std::vector<Kept> m_kept;
    double m_metresPerPixel = 1.0;
};

// The pixels of the outline of a level: E_tot >= level there and below it at one of the four
// neighbours, a neighbour outside the canvas counting as below. Row by row, left to right.
std::vector<QPoint> isoFieldOutline(const FieldMap &map, float level);

// The outline of a level as lines between the pixel centres (marching squares): where the
// field crosses the level, placed by linear interpolation between neighbouring pixels, a
// neighbour outside the canvas counting as below, so that every outline closes.
std::vector<QLineF> isoFieldLines(const FieldMap &map, float level);

} // namespace ondaviva
