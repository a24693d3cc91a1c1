#pragma once

// The loops the field maps spend their time in, one row of pixels at a time, written so that
// the compiler runs them over several pixels at once (four on processors with AVX2, chosen when
// the program starts). Each pixel gets the same operations in the same order whatever the
// width, so a map is the same on every processor.

#include <cmath>
#include <cstddef>
#include <numbers>

namespace ondaviva::rows {

// atan2(y, x) to within 5e-16 radians (measured over a million random pairs and every pixel
// offset of the canvas), without a call or a branch: Cephes' rational for the arctangent over
// |t| <= 0.66, the rest folded onto it.
inline double quickAtan2(double y, double x)
{
    const double ax = std::abs(x);
    const double ay = std::abs(y);
    const bool steep = ay > ax;
    const double lo = steep ? ax : ay;
    const double hi = steep ? ay : ax;
    const bool upper = lo > 0.66 * hi; // atan(r) = pi/4 + atan((r - 1) / (r + 1))
    const double t = (upper ? lo - hi : lo) / (upper ? lo + hi : hi);
    const double z = t * t;
    const double p = (((-8.750608600031904122785e-1 * z - 1.615753718733365076637e1) * z -
                       7.500855792314704667340e1) *
                          z -
                      1.228866684490136173410e2) *
                         z -
                     6.485021904942025371773e1;
    const double q = ((((z + 2.485846490142306297962e1) * z + 1.650270098316988542046e2) * z +
                       4.328810604912902668951e2) *
                          z +
                      4.853903996359136964868e2) *
                         z +
                     1.945506571482613964425e2;
    double a = t + t * z * p / q + (upper ? std::numbers::pi / 4 : 0.0);
    a = steep ? std::numbers::pi / 2 - a : a;
    a = x < 0 ? std::numbers::pi - a : a;
    return y < 0 ? -a : a;
}

// ReachTable::indexOf(atan2(dy, dx)) at the pixels x = 0 ... n - 1 of a row, dx = x - cx.
void directionIndices(double cx, double dy, std::size_t n, int *index);

// r^2 at the pixels of a row, dx = x - cx.
void squaredDistances(double cx, double dy, std::size_t n, double *r2);

// r^2 and r at the pixels of a row: what a source standing off the plane with a vertical cut
// needs.
void distances(double cx, double dy, std::size_t n, double *r2, double *r);

// ReachTable::indexOf(atan2(h, r)) for a vertical table; 0 where r is 0, straight below or
// above the antenna, where the table is not read.
void elevationIndices(double h, const double *r, std::size_t n, int *index);

// A source tilted by t (cosT, sinT), standing h above the points (b: its boresight on the
// canvas), at the points (dx[i], dy[i]) from its foot: r^2, the index in its horizontal table of
// the direction its own azimuth reads (its azimuth turned back onto the canvas), and the index
// in its vertical table of the angle below its own horizon.
void turnedIndices(const double *dx, const double *dy, double bx, double by, double cosT,
                   double sinT, double h, std::size_t n, double *r2, int *index, int *factorIndex);

// A source in its own plane: sum += rho^2 / r^2, +infinity on its own pixel.
void addInPlane(const float *squaredReach, const int *index, double cx, double dy, std::size_t n,
                double *sum);

// A source standing dh off the plane (h2 = dh^2): sum += rho^2 / (r^2 + dh^2), `foot` where r
// is 0; with a vertical cut, rho^2 * f_V^2 / (r^2 + dh^2).
void addStanding(const float *squaredReach, const int *index, const double *r2, double h2,
                 double foot, std::size_t n, double *sum);
void addStandingWithCut(const float *squaredReach, const int *index, const float *squaredFactor,
                        const int *factorIndex, const double *r2, double h2, double foot,
                        std::size_t n, double *sum);

} // namespace ondaviva::rows
