#include "model/fieldrows.h"

#include "model/field.h"

#include <cmath>
#include <limits>
#include <numbers>

// GCC makes a copy of each loop for processors with AVX2 and picks one when the program starts.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define ONDAVIVA_ROW_LOOP __attribute__((target_clones("arch=x86-64-v3", "default")))
#else
#define ONDAVIVA_ROW_LOOP
#endif

namespace ondaviva::rows {

namespace {

constexpr double pi = std::numbers::pi;
constexpr int doubtful = -1;

// ReachTable::indexOf() of an angle known to within 1e-12 radians: `doubtful` when it lies
// within a millionth of a step of the border between two indices (or is no number), where the
// exact angle must decide. Elsewhere both give the same index.
inline int nearIndex(double nearAngle)
{
    const double u = (nearAngle + pi) * (ReachTable::size / (2.0 * pi)) + 0.5;
    const bool inRange = (u >= 1.0) & (u < 2.0 * ReachTable::size); // no branch: & not &&
    const double v = inRange ? u : 1.0; // a conversion out of range is undefined
    const int k = static_cast<int>(v);  // the floor, v being positive
    const double fraction = v - k;
    const bool sure = inRange & (fraction >= 1e-6) & (fraction <= 1.0 - 1e-6);
    return (k & (ReachTable::size - 1)) | -int(!sure); // -1: doubtful
}

ONDAVIVA_ROW_LOOP void nearDirections(double cx, double dy, std::size_t n, int *index)
{
    for (int x = 0; x < int(n); ++x) {
        index[x] = nearIndex(quickAtan2(dy, double(x) - cx));
    }
}

ONDAVIVA_ROW_LOOP void nearElevations(double h, const double *r, std::size_t n, int *index)
{
    for (int x = 0; x < int(n); ++x) {
        index[x] = nearIndex(quickAtan2(h, r[x]));
    }
}

// The point's offset in a tilted antenna's own axes: along its boresight, across it (as on the
// canvas) and down from its own horizon. A turn about the axis across the boresight.
struct Turned
{
    double along, across, down;
};

inline Turned turned(double dx, double dy, double bx, double by, double cosT, double sinT, double h)
{
    const double c = dx * bx + dy * by;
    const double s = bx * dy - by * dx;
    return {c * cosT + h * sinT, s, h * cosT - c * sinT};
}

ONDAVIVA_ROW_LOOP void nearTurned(const double *dx, const double *dy, double bx, double by,
                                  double cosT, double sinT, double h, std::size_t n, double *r2,
                                  int *index, int *factorIndex)
{
    for (int x = 0; x < int(n); ++x) {
        const double px = dx[x];
        const double py = dy[x];
        r2[x] = px * px + py * py;
        const double c = px * bx + py * by;
        const double across = bx * py - by * px;
        const double along = c * cosT + h * sinT;
        const double down = h * cosT - c * sinT;
        index[x] = nearIndex(quickAtan2(along * by + across * bx, along * bx - across * by));
        factorIndex[x] = nearIndex(quickAtan2(down, std::sqrt(along * along + across * across)));
    }
}

} // namespace

void turnedIndices(const double *dx, const double *dy, double bx, double by, double cosT,
                   double sinT, double h, std::size_t n, double *r2, int *index, int *factorIndex)
{
    nearTurned(dx, dy, bx, by, cosT, sinT, h, n, r2, index, factorIndex);
    for (int x = 0; x < int(n); ++x) {
        if (index[x] != doubtful && factorIndex[x] != doubtful) {
            continue;
        }
        const Turned t = turned(dx[x], dy[x], bx, by, cosT, sinT, h);
        if (index[x] == doubtful) {
            const double wx = t.along * bx - t.across * by;
            const double wy = t.along * by + t.across * bx;
            // Along the antenna's own vertical its azimuth is 0: the boresight.
            index[x] = wx == 0.0 && wy == 0.0 ? ReachTable::indexOf(std::atan2(by, bx))
                                              : ReachTable::indexOf(std::atan2(wy, wx));
        }
        if (factorIndex[x] == doubtful) {
            factorIndex[x] = ReachTable::indexOf(std::atan2(t.down, std::hypot(t.along, t.across)));
        }
    }
}

void directionIndices(double cx, double dy, std::size_t n, int *index)
{
    nearDirections(cx, dy, n, index);
    for (int x = 0; x < int(n); ++x) {
        if (index[x] == doubtful) {
            index[x] = ReachTable::indexOf(std::atan2(dy, double(x) - cx));
        }
    }
}

ONDAVIVA_ROW_LOOP void squaredDistances(double cx, double dy, std::size_t n, double *r2)
{
    for (int x = 0; x < int(n); ++x) {
        const double dx = double(x) - cx;
        r2[x] = dx * dx + dy * dy;
    }
}

ONDAVIVA_ROW_LOOP void distances(double cx, double dy, std::size_t n, double *r2, double *r)
{
    for (int x = 0; x < int(n); ++x) {
        const double dx = double(x) - cx;
        r2[x] = dx * dx + dy * dy;
        r[x] = std::sqrt(r2[x]);
    }
}

void elevationIndices(double h, const double *r, std::size_t n, int *index)
{
    nearElevations(h, r, n, index);
    for (int x = 0; x < int(n); ++x) {
        if (r[x] == 0.0) {
            index[x] = 0;
        } else if (index[x] == doubtful) {
            index[x] = ReachTable::indexOf(std::atan2(h, r[x]));
        }
    }
}

ONDAVIVA_ROW_LOOP void addInPlane(const float *squaredReach, const int *index, double cx, double dy,
                                  std::size_t n, double *sum)
{
    constexpr double infinity = std::numeric_limits<double>::infinity();
    for (int x = 0; x < int(n); ++x) {
        const double dx = double(x) - cx;
        const double r2 = dx * dx + dy * dy;
        const double e2 = double(squaredReach[index[x]]) / r2;
        sum[x] = r2 == 0.0 ? infinity : sum[x] + e2;
    }
}

ONDAVIVA_ROW_LOOP void addStanding(const float *squaredReach, const int *index, const double *r2,
                                   double h2, double foot, std::size_t n, double *sum)
{
    for (int x = 0; x < int(n); ++x) {
        const double e2 = double(squaredReach[index[x]]) / (r2[x] + h2);
        sum[x] += r2[x] == 0.0 ? foot : e2;
    }
}

ONDAVIVA_ROW_LOOP void addStandingWithCut(const float *squaredReach, const int *index,
                                          const float *squaredFactor, const int *factorIndex,
                                          const double *r2, double h2, double foot, std::size_t n,
                                          double *sum)
{
    for (int x = 0; x < int(n); ++x) {
        const double e2 =
            double(squaredReach[index[x]]) * double(squaredFactor[factorIndex[x]]) / (r2[x] + h2);
        sum[x] += r2[x] == 0.0 ? foot : e2;
    }
}

} // namespace ondaviva::rows
