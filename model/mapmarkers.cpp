/*
 * Groups points that lie close together under one marker and names each group. Every pair is
 * compared and near pairs are joined in a union-find forest; a second pass in index order then
 * makes one marker per root. That order puts the markers in the order of their first source and
 * keeps each marker's indices ascending, which the label needs to find its runs.
 */
#include "model/mapmarkers.h"

#include "model/calibration.h"
#include "model/report.h"

#include <QStringList>

#include <cmath>
#include <numeric>

namespace ondaviva {

namespace {

// Union-find over the points' indices, each group named by its smallest member.
std::size_t rootOf(std::vector<std::size_t> &parent, std::size_t i)
{
    while (parent[i] != i) {
        // Hooks i to its grandparent on the way up, which shortens later walks and leaves the root
        // as it was.
        parent[i] = parent[parent[i]];
        i = parent[i];
    }
    return i;
}

} // namespace

std::vector<SourceMarker> sourceMarkers(const std::vector<QPointF> &points, float metresPerPixel)
{
    const bool calibrated = isCalibrated(metresPerPixel) && metresPerPixel > 0.0f;
    std::vector<std::size_t> parent(points.size());
    std::iota(parent.begin(), parent.end(), std::size_t(0));
    for (std::size_t i = 0; i < points.size(); ++i)
        for (std::size_t j = i + 1; j < points.size(); ++j) {
            const double pixels =
                std::hypot(points[j].x() - points[i].x(), points[j].y() - points[i].y());
            // A hair over 1 m still shares: 10 pixels at 0.1 m held as a single are 1.0000000149 m.
            const bool near =
                calibrated ? pixelsToMetres(pixels, metresPerPixel) <= sharedMarkerMetres + 1e-6
                           : pixels == 0.0;
            if (!near)
                continue;
            // Roots are joined, not the two points, so whole groups merge. If only the pairs 0-2
            // and 1-2 are near, 2 goes under 0 first; then 1 is joined to the root of 2, which is
            // 0, and all three share a marker.
            const std::size_t a = rootOf(parent, i);
            const std::size_t b = rootOf(parent, j);
            // The smaller index stays the root: it is the group's first source.
            parent[std::max(a, b)] = std::min(a, b);
        }

    std::vector<SourceMarker> markers;
    // points.size() is no marker's index, so it stands for a root that has no marker yet.
    std::vector<std::size_t> markerOfRoot(points.size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const std::size_t root = rootOf(parent, i);
        if (markerOfRoot[root] == points.size()) {
            markerOfRoot[root] = markers.size();
            markers.push_back({points[i], {}, {}});
        }
        markers[markerOfRoot[root]].sources.push_back(i);
    }
    for (SourceMarker &marker : markers)
        marker.label = sourceGroupLabel(marker.sources);
    return markers;
}

std::vector<SourceMarker> sourceMarkers(const Site &site, float metresPerPixel)
{
    std::vector<QPointF> points;
    points.reserve(site.sources.size());
    for (const Source &source : site.sources)
        points.emplace_back(source.originX, source.originY);
    return sourceMarkers(points, metresPerPixel);
}

QString sourceGroupLabel(const std::vector<std::size_t> &sources)
{
    QStringList parts;
    for (std::size_t i = 0; i < sources.size();) {
        std::size_t last = i;
        // A run goes on while the next index is exactly one more. For 0, 1, 2, 4 it stops at 2,
        // because 4 is not 3, and 4 starts a part of its own.
        while (last + 1 < sources.size() && sources[last + 1] == sources[last] + 1)
            ++last;
        parts.append(last == i ? mapSourceLabel(sources[i])
                               : mapSourceLabel(sources[i]) + QChar(0x2013) +
                                     mapSourceLabel(sources[last]));
        i = last + 1;
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace ondaviva
