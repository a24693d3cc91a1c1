#pragma once

// Where the canvas lies on the map. Canvas point (0, 0) is the centre of the top-left pixel;
// with s metres per pixel and θ the grid bearing of the canvas's up direction (clockwise from
// grid north), canvas point (x, y) is at
//   E = east0 + s (x cos θ − y sin θ),  N = north0 − s (x sin θ + y cos θ),
// and a canvas direction D (clockwise from the canvas's top) has grid bearing D + θ.

#include <QPointF>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace ondaviva {

// The system a plan is placed in when nobody names one: UTM 32N, where most sites lie.
inline const QString defaultCrs = QStringLiteral("EPSG:32632");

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

// The georeference and scale of a picture placed by GDAL's affine transform t (the corner of
// pixel column px, row py at X = t0 + px t1 + py t2, Y = t3 + px t4 + py t5) and shown at
// `canvasPerPicture` canvas pixels per picture pixel (1 when not scaled). Canvas point (x, y),
// a pixel's centre, is picture point ((x + 0.5) / k, (y + 0.5) / k).
ControlFit pictureFit(const std::array<double, 6> &transform, const QString &crs,
                      double canvasPerPicture);

// Why a site cannot be kept at this place, as a sentence: its system is no projected one PROJ
// knows, or canvas point (0, 0) lies outside the system's area of use (the site file's reader
// refuses both). Nothing when it can.
std::optional<QString> placeProblem(const Georeference &georeference);

// The map point as the pointer read-out shows it, in the user's number format:
// "E 514000.25  N 5034000.50".
QString mapPointText(QPointF map);

// The EPSG code the user typed: "EPSG:N", a bare N, or a list's "EPSG:N - name", as
// "EPSG:N"; nothing for anything else.
std::optional<QString> typedCrs(QStringView text);

// The boxes of two control points' map coordinates, in this order: E and N of the first
// point, E and N of the second.
enum class ControlBox { East1, North1, East2, North2, Crs };
QString controlBoxCaption(ControlBox box);

// Two canvas points, the map coordinates typed for them and the reference system typed, read
// into a fit; else the message, and the box it names when there is one.
struct ControlPointsRead
{
    std::optional<ControlFit> fit;
    QString error;
    std::optional<ControlBox> badBox;
};
ControlPointsRead readControlPoints(QPointF canvas1, QPointF canvas2,
                                    const std::array<QString, 4> &coordinates,
                                    const QString &crsText);

// The canvas direction, in [0, 360), of an azimuth from geographic north, where geographic
// north has grid bearing `northBearing` (β) and the canvas's up direction `rotation` (θ):
// A + β − θ.
double canvasDirection(double azimuth, double northBearing, double rotation);
// And back: the azimuth from geographic north, in [0, 360), of canvas direction D: D + θ − β.
double geographicAzimuth(double direction, double northBearing, double rotation);

} // namespace ondaviva
