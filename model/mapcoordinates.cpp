#include "model/mapcoordinates.h"

#include "model/mapprojection.h"
#include "model/numbers.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace ondaviva {

namespace {

// Counted in tenths of a second, so that 59,95″ carries into the next minute.
QString sexagesimal(double degrees, QChar positive, QChar negative)
{
    // There are 36000 tenths of a second in a degree and 600 in a minute. 9.00065° is 324023
    // tenths: 9 degrees, 23 tenths left over, so 0 minutes and 2.3 seconds.
    const std::int64_t tenths = std::llround(std::fabs(degrees) * 36000.0);
    const std::int64_t whole = tenths / 36000;
    const std::int64_t minutes = (tenths % 36000) / 600;
    const double seconds = double(tenths % 600) / 10.0;
    // A value that rounds to zero has no side.
    const QChar side = degrees < 0.0 && tenths > 0 ? negative : positive;
    return QStringLiteral("%1° %2′ %3″ %4")
        .arg(whole)
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(fixedNumber(seconds, 1).rightJustified(4, QLatin1Char('0')))
        .arg(side);
}

Read<MapPlace> placeOf(const Georeference &georeference, float metresPerPixel, QPointF canvas,
                       const MapProjection &projection)
{
    const QPointF eastNorth = mapPoint(georeference, metresPerPixel, canvas);
    const Read<QPointF> longitudeLatitude = projection.toLongitudeLatitude(eastNorth);
    if (!longitudeLatitude)
        return Read<MapPlace>::failed(longitudeLatitude.error());
    return MapPlace{eastNorth, *longitudeLatitude};
}

Read<double> azimuthAt(const Georeference &georeference, QPointF eastNorth, double direction,
                       const MapProjection &projection)
{
    const Read<double> northBearing = projection.northGridBearing(eastNorth);
    if (!northBearing)
        return northBearing;
    return geographicAzimuth(direction, *northBearing, georeference.rotation);
}

} // namespace

Read<MapPlace> mapPlace(const Georeference &georeference, float metresPerPixel, QPointF canvas)
{
    return placeOf(georeference, metresPerPixel, canvas, MapProjection(georeference.crs));
}

Read<double> geographicAzimuth(const Georeference &georeference, QPointF eastNorth,
                               double direction)
{
    return azimuthAt(georeference, eastNorth, direction, MapProjection(georeference.crs));
}

Read<std::optional<double>> sourceAzimuth(const Source &source, const Georeference &georeference,
                                          float metresPerPixel, const MapProjection &projection)
{
    if (source.lobeKind == QLatin1String("1"))
        return std::optional<double>();
    const QPointF eastNorth =
        mapPoint(georeference, metresPerPixel, QPointF(source.originX, source.originY));
    const Read<double> azimuth = azimuthAt(georeference, eastNorth, source.direction, projection);
    if (!azimuth)
        return Read<std::optional<double>>::failed(azimuth.error());
    return std::optional<double>(*azimuth);
}

Read<SiteCoordinates> siteCoordinates(const Site &site, const Georeference &georeference,
                                      float metresPerPixel)
{
    const MapProjection projection(georeference.crs);
    SiteCoordinates coordinates;
    coordinates.crs = georeference.crs;
    for (const Source &source : site.sources) {
        const Read<MapPlace> place = placeOf(georeference, metresPerPixel,
                                             QPointF(source.originX, source.originY), projection);
        if (!place)
            return Read<SiteCoordinates>::failed(place.error());
        coordinates.sources.push_back(*place);
        const Read<std::optional<double>> azimuth =
            sourceAzimuth(source, georeference, metresPerPixel, projection);
        if (!azimuth)
            return Read<SiteCoordinates>::failed(azimuth.error());
        coordinates.azimuths.push_back(*azimuth);
    }
    for (const VerificationPoint &point : site.verificationPoints) {
        const Read<MapPlace> place = placeOf(georeference, metresPerPixel, point.at, projection);
        if (!place)
            return Read<SiteCoordinates>::failed(place.error());
        coordinates.points.push_back(*place);
    }
    return coordinates;
}

double mapDegrees(double degrees)
{
    // Scaled up, rounded to a whole number and scaled back: 9.123456789 becomes 9.1234568.
    return std::round(degrees * 1e7) / 1e7;
}

QString latitudeText(double latitude)
{
    return sexagesimal(latitude, QLatin1Char('N'), QLatin1Char('S'));
}

QString longitudeText(double longitude)
{
    return sexagesimal(longitude, QLatin1Char('E'), QLatin1Char('O'));
}

QString azimuthText(double azimuth)
{
    // 359,96° reads as 0,0°, not as 360,0°.
    const double shown = std::round(azimuth * 10.0) / 10.0;
    return fixedNumber(shown >= 360.0 ? 0.0 : shown, 1);
}

} // namespace ondaviva
