#pragma once

// Changes of reference system, through PROJ: the one file that includes it. Map coordinates
// are (east, north) in metres in a projected system named by its EPSG code ("EPSG:32632");
// geographic ones are (longitude, latitude) in degrees on WGS84 (EPSG:4326), whatever axis
// order the EPSG database gives either.

#include "model/read.h"

#include <QPointF>
#include <QString>

#include <optional>
#include <vector>

namespace ondaviva {

// Why PROJ cannot use `crs` as a projected system of map coordinates; nothing when it can.
std::optional<QString> crsProblem(const QString &crs);

// A point of `crs` as WGS84 longitude and latitude, and back.
Read<QPointF> toLongitudeLatitude(const QString &crs, QPointF eastNorth);
Read<QPointF> fromLongitudeLatitude(const QString &crs, QPointF longitudeLatitude);
// Many points of `crs` at once, in their order: one change of system for them all, as an
// outline of thousands of points needs.
Read<std::vector<QPointF>> toLongitudeLatitude(const QString &crs,
                                               const std::vector<QPointF> &eastNorth);

// Many points of `from` (a projected system, or a geographic one whose points are longitude
// and latitude in degrees) in `to`, a projected system, in their order: a map layer's outlines
// in the site's system. Every change of system into map coordinates is this one.
Read<std::vector<QPointF>> changeSystem(const QString &from, const QString &to,
                                        const std::vector<QPointF> &points);

// The grid bearing of geographic north at a point of `crs`, in degrees clockwise from grid
// north: the point and the one 0.00001 degrees of latitude north of it, projected, and the
// bearing of the second from the first. East of a zone's central meridian it is negative.
Read<double> northGridBearing(const QString &crs, QPointF eastNorth);

} // namespace ondaviva
