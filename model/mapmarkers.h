#pragma once

// Which sources share a marker on the report's map: antennas on one mast are a few tenths of a
// metre apart, and a marker each would be a heap of rings no one can read. Pure geometry in
// canvas pixels; nothing here draws.

#include "model/site.h"

#include <QPointF>
#include <QString>

#include <cstddef>
#include <vector>

namespace ondaviva {

// Sources this close to each other (in metres) share one marker.
inline constexpr double sharedMarkerMetres = 1.0;

// One marker of the map and the sources it stands for.
struct SourceMarker
{
    QPointF at;                       // canvas pixels: the clicked point of its first source
    std::vector<std::size_t> sources; // indices into the site's sources, ascending
    QString label;                    // "S1–S3, S5"
};

// The sources' clicked points grouped by single linkage: two points within 1 m of each other
// (at `metresPerPixel`) are in one group, and so is a chain of them. A plan not calibrated
// (exactly 1 metre per pixel) has no metres: only points on the same pixel share. Groups come
// in the order of their first source.
std::vector<SourceMarker> sourceMarkers(const std::vector<QPointF> &points, float metresPerPixel);
std::vector<SourceMarker> sourceMarkers(const Site &site, float metresPerPixel);

// The name of a group of sources: consecutive numbers as a run with an en dash, the rest
// separated by ", " ("S1–S3, S5", "S4"). `sources` is ascending.
QString sourceGroupLabel(const std::vector<std::size_t> &sources);

} // namespace ondaviva
