#pragma once

// Where a georeferenced site's sources and points lie on the map, as permit forms ask for
// them: east and north in the site's reference system, latitude and longitude on WGS84, and
// each source's azimuth from geographic north. The report, --verifica and the GeoJSON all
// take them from here.

#include "model/georeference.h"
#include "model/mapprojection.h"
#include "model/read.h"
#include "model/site.h"

#include <QPointF>
#include <QString>

#include <optional>
#include <vector>

namespace ondaviva {

struct MapPlace
{
    QPointF eastNorth;         // metres, in the site's reference system
    QPointF longitudeLatitude; // degrees, WGS84
};

struct SiteCoordinates
{
    QString crs;
    std::vector<MapPlace> sources;
    // Each source's azimuth from geographic north, in [0, 360); none for a vertical pattern,
    // whose direction is its tilt.
    std::vector<std::optional<double>> azimuths;
    std::vector<MapPlace> points;
};

// The map place of a canvas point.
Read<MapPlace> mapPlace(const Georeference &georeference, float metresPerPixel, QPointF canvas);

// The azimuth from geographic north, in [0, 360), of canvas direction D at map point (E, N):
// D + θ − β, β the grid bearing of geographic north there.
Read<double> geographicAzimuth(const Georeference &georeference, QPointF eastNorth,
                               double direction);

// A source's azimuth from geographic north, in [0, 360), at its own point; none for a vertical
// pattern, whose direction is its tilt. `projection` is of the georeference's system, one for
// all the sources of a site.
Read<std::optional<double>> sourceAzimuth(const Source &source, const Georeference &georeference,
                                          float metresPerPixel, const MapProjection &projection);

// Every source and verification point of the site, in the site's order.
Read<SiteCoordinates> siteCoordinates(const Site &site, const Georeference &georeference,
                                      float metresPerPixel);

// Degrees to 7 decimals, as files and JSON write them (about 1 cm on the ground).
double mapDegrees(double degrees);

// Degrees, minutes and seconds to a tenth of a second, in the user's number format:
// "45° 09′ 11,9″ N", "9° 00′ 02,3″ E" (O for west, S for south).
QString latitudeText(double latitude);
QString longitudeText(double longitude);

// An azimuth as the report shows it: one decimal, in the user's number format.
QString azimuthText(double azimuth);

} // namespace ondaviva
