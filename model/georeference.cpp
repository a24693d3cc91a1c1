#include "model/georeference.h"

#include <cmath>
#include <numbers>

namespace ondaviva {

namespace {

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

} // namespace

QPointF mapPoint(const Georeference &georeference, float metresPerPixel, QPointF canvas)
{
    const double s = double(metresPerPixel);
    const double c = std::cos(radians(georeference.rotation));
    const double n = std::sin(radians(georeference.rotation));
    return QPointF(georeference.east0 + s * (canvas.x() * c - canvas.y() * n),
                   georeference.north0 - s * (canvas.x() * n + canvas.y() * c));
}

QPointF canvasPoint(const Georeference &georeference, float metresPerPixel, QPointF map)
{
    // The rotation undone: (dE, −dN) / s turned back by θ.
    const double s = double(metresPerPixel);
    const double c = std::cos(radians(georeference.rotation));
    const double n = std::sin(radians(georeference.rotation));
    const double u = (map.x() - georeference.east0) / s;
    const double v = (georeference.north0 - map.y()) / s;
    return QPointF(u * c + v * n, -u * n + v * c);
}

std::optional<ControlFit> fitControlPoints(QPointF canvas1, QPointF map1, QPointF canvas2,
                                           QPointF map2, const QString &crs)
{
    const QPointF d = canvas2 - canvas1;
    const QPointF m = map2 - map1;
    const double pixels = std::hypot(d.x(), d.y());
    const double metres = std::hypot(m.x(), m.y());
    if (!(pixels > 0.0) || !(metres > 0.0))
        return std::nullopt;
    // (dE, −dN) is the canvas step (dx, dy) turned clockwise by θ on the screen and scaled.
    double theta =
        (std::atan2(-m.y(), m.x()) - std::atan2(d.y(), d.x())) * 180.0 / std::numbers::pi;
    theta = std::fmod(theta + 540.0, 360.0) - 180.0; // within [-180, 180)
    ControlFit fit;
    fit.metresPerPixel = metres / pixels;
    fit.georeference.crs = crs;
    fit.georeference.rotation = theta;
    const double c = std::cos(radians(theta));
    const double n = std::sin(radians(theta));
    const double s = fit.metresPerPixel;
    fit.georeference.east0 = map1.x() - s * (canvas1.x() * c - canvas1.y() * n);
    fit.georeference.north0 = map1.y() + s * (canvas1.x() * n + canvas1.y() * c);
    return fit;
}

double canvasDirection(double azimuth, double northBearing, double rotation)
{
    const double direction = std::fmod(azimuth + northBearing - rotation, 360.0);
    return direction < 0.0 ? direction + 360.0 : direction;
}

} // namespace ondaviva
