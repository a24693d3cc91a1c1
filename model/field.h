#pragma once

// The electric field of the sources of a site. A source's field at a canvas point q is read
// from its lobe outline for 1 V/m, joined into a closed polygon around the clicked point c:
// E(q) = rho(theta) / |q - c| V/m, rho(theta) being the distance from c to the farthest point
// where the ray from c at the angle theta of q crosses the polygon (0 where no edge crosses).
// This is E = sqrt(30 P G) / r with the pattern read from the outline, so for one source the
// points at L V/m lie on the lobe drawn for L (on its outer envelope). Fields of different
// antennas add in power: E_tot = sqrt(sum of E_i^2). At a source's own point the field is
// unbounded (+infinity).

#include "site.h"

#include <QPoint>
#include <QPointF>
#include <QSize>

#include <numbers>
#include <span>
#include <vector>

namespace ondaviva {

// The lobe dots of a source for 1 V/m: the polygon's corners, the last joined to the first.
struct SourceOutline
{
    QPointF centre; // the clicked point
    std::vector<QPointF> corners;
};

SourceOutline unitOutline(const Source &source);
std::vector<SourceOutline> unitOutlines(const Site &site);

// rho(theta) in pixels: how far from the centre the ray at angle theta (radians, canvas axes,
// y down) last crosses the outline; 0 when it crosses no edge.
double reachAt(const SourceOutline &outline, double theta);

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

    // rho(theta)^2 at the nearest tabulated angle; theta within -pi ... pi.
    float squaredReach(double theta) const { return squaredReachAt(indexOf(theta)); }
    float squaredReachAt(int index) const { return m_squared[static_cast<std::size_t>(index)]; }
    static int indexOf(double theta)
    {
        return static_cast<int>((theta + pi) * (size / (2.0 * pi)) + 0.5) & (size - 1);
    }
    bool hasExtent() const { return m_hasExtent; }
    QPointF centre() const { return m_centre; }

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
// look-up and one division per source: it lies within a pixel of the exact rule.
FieldMap totalFieldMap(std::span<const SourceOutline> outlines, QSize size = QSize(640, 480));

// The pixels of the outline of a level: E_tot >= level there and below it at one of the four
// neighbours, a neighbour outside the canvas counting as below. Row by row, left to right.
std::vector<QPoint> isoFieldOutline(const FieldMap &map, float level);

} // namespace ondaviva
