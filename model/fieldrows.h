#pragma once

// The loops the field maps spend their time in, one row of pixels at a time, written so that
// the compiler runs them over several pixels at once (four on processors with AVX2, chosen when
// the program starts). Each pixel gets the same operations in the same order whatever the
// width, so a map is the same on every processor.

#include <cstddef>

namespace ondaviva::rows {

// ReachTable::indexOf(atan2(dy, dx)) at the pixels x = 0 ... n - 1 of a row, dx = x - cx.
void directionIndices(double cx, double dy, std::size_t n, int *index);

// r^2 at the pixels of a row, dx = x - cx.
void squaredDistances(double cx, double dy, std::size_t n, double *r2);

// r^2, r and tilt * cos(phi) at the pixels of a row, (bx, by) being the boresight times the
// tilt: what a source standing off the plane with a vertical cut needs.
void distances(double cx, double dy, double bx, double by, std::size_t n, double *r2, double *r,
               double *tilted);

// ReachTable::indexOf(atan2(h, r) - tilted) for a vertical table; 0 where r is 0, straight
// below or above the antenna, where the table is not read.
void elevationIndices(double h, const double *r, const double *tilted, std::size_t n, int *index);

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
