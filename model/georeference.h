#pragma once

// Where the canvas lies on the map. Canvas point (0, 0) is the centre of the top-left pixel;
// with s metres per pixel and θ the grid bearing of the canvas's up direction (clockwise from
// grid north), canvas point (x, y) is at
//   E = east0 + s (x cos θ − y sin θ),  N = north0 − s (x sin θ + y cos θ),
// and a canvas direction D (clockwise from the canvas's top) has grid bearing D + θ.

#include <QPointF>
#include <QString>

#include <optional>

namespace ondaviva {

struct Georeference
{
    // How the plan was placed: the report's method says so.
    enum class From { ControlPoints, GeoTiff };

    QString crs; // an EPSG code, "EPSG:32632"
    double east0 = 0.0;
    double north0 = 0.0;
    double rotation = 0.0; // θ, degrees
    From from = From::ControlPoints;

    friend bool operator==(const Georeference &, const Georeference &) = default;
};

// The map point (E, N) of a canvas point, and the canvas point of a map point.
QPointF mapPoint(const Georeference &georeference, float metresPerPixel, QPointF canvas);
QPointF canvasPoint(const Georeference &georeference, float metresPerPixel, QPointF map);

// A georeference and its scale from two canvas points and their map coordinates.
struct ControlFit
{
    Georeference georeference;
    double metresPerPixel = 0.0;
};

// Nothing when the two canvas points or the two map points coincide.
std::optional<ControlFit> fitControlPoints(QPointF canvas1, QPointF map1, QPointF canvas2,
                                           QPointF map2, const QString &crs);

// The canvas direction, in [0, 360), of an azimuth from geographic north, where geographic
// north has grid bearing `northBearing` (β) and the canvas's up direction `rotation` (θ):
// A + β − θ.
double canvasDirection(double azimuth, double northBearing, double rotation);

} // namespace ondaviva
