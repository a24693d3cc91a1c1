#pragma once

// Changes of reference system, through PROJ: the one file that includes it. Map coordinates
// are (east, north) in metres in a projected system named by its EPSG code ("EPSG:32632");
// geographic ones are (longitude, latitude) in degrees on WGS84 (EPSG:4326), whatever axis
// order the EPSG database gives either.

#include "model/read.h"

#include <QPointF>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace ondaviva {

// The change between `crs` and WGS84, set up once for all the points of a table or a site:
// PROJ's setting up reads its database and costs far more than the points. Set up at its
// first use, and then kept, as is the message when it cannot be. Copies share it; it is not
// to be used on two threads at once, as PROJ's objects may not be.
class MapProjection
{
public:
    explicit MapProjection(QString crs);
    ~MapProjection();
    MapProjection(const MapProjection &);
    MapProjection &operator=(const MapProjection &);

    const QString &crs() const { return m_crs; }
    Read<QPointF> toLongitudeLatitude(QPointF eastNorth) const;
    Read<QPointF> fromLongitudeLatitude(QPointF longitudeLatitude) const;
    Read<double> northGridBearing(QPointF eastNorth) const;
    // Why the point lies outside the system's area of use; nothing when it lies within.
    std::optional<QString> areaOfUseProblem(QPointF eastNorth) const;

private:
    struct SetUp;
    // The change set up, or none and the message why.
    const SetUp *setUp(QString *error) const;
    // A point changed into WGS84 longitude and latitude, or back.
    Read<QPointF> changed(QPointF point, bool toLongitudeLatitude) const;

    QString m_crs;
    mutable std::shared_ptr<SetUp> m_setUp; // none until first used
};

// Why PROJ cannot use `crs` as a projected system of map coordinates; nothing when it can.
std::optional<QString> crsProblem(const QString &crs);

// True when `crs` is an EPSG code of a geographic system (longitude and latitude in degrees).
bool isGeographicCrs(const QString &crs);

// Why a point of `crs` lies outside the area where the system is used, as a phrase to follow
// the value it judges ("è fuori dall'area d'uso del sistema ..."); nothing when it lies within
// or when the system gives no area. The area is PROJ's bounds of the system in map coordinates,
// widened by its own width and height each way: national data often run a zone beyond its strip
// (all of Italy in UTM 32N), but a point a continent away is a mistake.
std::optional<QString> areaOfUseProblem(const QString &crs, QPointF eastNorth);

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
// Each of these sets up a change of its own: a MapProjection serves many points.
Read<double> northGridBearing(const QString &crs, QPointF eastNorth);

} // namespace ondaviva
