/*
 * Converts between canvas pixels and map metres with a scale, a rotation and the map position of
 * the canvas origin, and works those values out from two control points or from a picture's six
 * affine coefficients. mapPoint() and canvasPoint() undo each other; both flip the vertical axis,
 * because canvas y grows downwards and northing upwards. Typed input goes through
 * readControlPoints(), which checks the numbers, then the reference system, then each point's area
 * of use, and only then calls fitControlPoints(); the first failure ends it with an Italian
 * message.
 */
#include "model/georeference.h"

#include "model/mapprojection.h"
#include "model/numbers.h"

#include <QRegularExpression>

#include <cmath>
#include <numbers>

namespace ondaviva {

namespace {

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

} // namespace

// With rotation 90 and 0.5 m a pixel, canvas (10, 0) gives E = east0 and N = north0 - 5: a step
// right on the canvas runs south on the map. canvasPoint() and the corner in fitControlPoints()
// rest on these same signs, so the three must change together.
QPointF mapPoint(const Georeference &georeference, float metresPerPixel, QPointF canvas)
{
    const double s = double(metresPerPixel);
    const double c = std::cos(radians(georeference.rotation));
    const double n = std::sin(radians(georeference.rotation));
    return QPointF(georeference.east0 + s * (canvas.x() * c - canvas.y() * n),
                   georeference.north0 - s * (canvas.x() * n + canvas.y() * c));
}

// metresPerPixel must not be 0, since both offsets are divided by it.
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

// Two points settle everything: the ratio of their distances is the scale, the difference of their
// directions the rotation. Canvas (0, 0) and (100, 0) at map (1000, 2000) and (1000, 1950) give
// 0.5 m a pixel and 90 degrees.
std::optional<ControlFit> fitControlPoints(QPointF canvas1, QPointF map1, QPointF canvas2,
                                           QPointF map2, const QString &crs)
{
    const QPointF d = canvas2 - canvas1;
    const QPointF m = map2 - map1;
    const double pixels = std::hypot(d.x(), d.y());
    const double metres = std::hypot(m.x(), m.y());
    // Written as negated comparisons so that a NaN distance is refused as well as coinciding
    // points.
    if (!(pixels > 0.0) || !(metres > 0.0))
        return std::nullopt;
    // (dE, −dN) is the canvas step (dx, dy) turned clockwise by θ on the screen and scaled.
    double theta =
        (std::atan2(-m.y(), m.x()) - std::atan2(d.y(), d.x())) * 180.0 / std::numbers::pi;
    // The difference lies within ±360, so adding 540 keeps fmod's argument positive: 200 becomes
    // 740, then 20, then -160. Exactly 180 comes out as -180.
    theta = std::fmod(theta + 540.0, 360.0) - 180.0; // within [-180, 180)
    ControlFit fit;
    fit.metresPerPixel = metres / pixels;
    fit.georeference.crs = crs;
    fit.georeference.rotation = theta;
    const double c = std::cos(radians(theta));
    const double n = std::sin(radians(theta));
    const double s = fit.metresPerPixel;
    // mapPoint() solved for the corner, so that point 1 lands on map1; point 2 then follows from
    // the scale and rotation.
    fit.georeference.east0 = map1.x() - s * (canvas1.x() * c - canvas1.y() * n);
    fit.georeference.north0 = map1.y() + s * (canvas1.x() * n + canvas1.y() * c);
    return fit;
}

// t is read as E = t0 + t1·column + t2·row and N = t3 + t4·column + t5·row. Scale and rotation
// come from the column step alone, so the fit matches the whole picture only when its pixels are
// square and its axes perpendicular.
ControlFit pictureFit(const std::array<double, 6> &t, const QString &crs, double canvasPerPicture)
{
    // Half a canvas pixel, in picture pixels: canvas (0, 0) is the centre of its pixel, not the
    // picture's outer corner. At 2 canvas pixels per picture pixel this is 0.25.
    const double half = 0.5 / canvasPerPicture;
    ControlFit fit;
    fit.metresPerPixel = std::hypot(t[1], t[4]) / canvasPerPicture;
    fit.georeference.crs = crs;
    fit.georeference.east0 = t[0] + (t[1] + t[2]) * half;
    fit.georeference.north0 = t[3] + (t[4] + t[5]) * half;
    // A step right on the canvas is (t1, t4) on the map: (s cos θ, −s sin θ).
    fit.georeference.rotation = std::atan2(-t[4], t[1]) * 180.0 / std::numbers::pi;
    fit.georeference.from = Georeference::From::GeoTiff;
    return fit;
}

std::optional<QString> placeProblem(const Georeference &georeference)
{
    if (const std::optional<QString> problem = crsProblem(georeference.crs))
        return problem;
    // Only the canvas origin is tested, not the rest of the plan.
    const QPointF corner(georeference.east0, georeference.north0);
    if (const std::optional<QString> outside = areaOfUseProblem(georeference.crs, corner))
        return QStringLiteral("L'angolo della planimetria, E %1 N %2, %3.")
            .arg(plainNumber(corner.x()), plainNumber(corner.y()), *outside);
    return std::nullopt;
}

QString mapPointText(QPointF map)
{
    return QStringLiteral("E %1  N %2").arg(fixedNumber(map.x(), 2), fixedNumber(map.y(), 2));
}

// Takes "32632", "epsg : 32632" or "EPSG:32632 - name"; the dash needs a blank before it. Whether
// the code exists is left to crsProblem().
std::optional<QString> typedCrs(QStringView text)
{
    static const QRegularExpression code(
        QStringLiteral(R"(^\s*(?:EPSG\s*:\s*)?([0-9]{1,9})(?:\s+-.*)?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = code.match(text.toString());
    if (!match.hasMatch())
        return std::nullopt;
    // Going through a number drops leading zeros, so "03003" and "3003" give the same text; nine
    // digits cannot overflow.
    return QStringLiteral("EPSG:%1").arg(match.captured(1).toLongLong());
}

QString controlBoxCaption(ControlBox box)
{
    switch (box) {
    case ControlBox::East1:
        return QStringLiteral("E del punto 1 (m)");
    case ControlBox::North1:
        return QStringLiteral("N del punto 1 (m)");
    case ControlBox::East2:
        return QStringLiteral("E del punto 2 (m)");
    case ControlBox::North2:
        return QStringLiteral("N del punto 2 (m)");
    case ControlBox::Crs:
        break;
    }
    return QStringLiteral("Sistema di riferimento");
}

// The coordinates come as E1, N1, E2, N2, and ControlBox must number its first four boxes 0 to 3
// in that order, because indices are cast to it.
ControlPointsRead readControlPoints(QPointF canvas1, QPointF canvas2,
                                    const std::array<QString, 4> &coordinates,
                                    const QString &crsText)
{
    ControlPointsRead read;
    std::array<double, 4> values{};
    for (std::size_t i = 0; i < coordinates.size(); ++i) {
        const std::optional<double> value = userNumber(coordinates[i]);
        if (!value) {
            read.badBox = static_cast<ControlBox>(i);
            read.error = QStringLiteral("Il valore della casella '%1' deve essere un numero.")
                             .arg(controlBoxCaption(*read.badBox));
            return read;
        }
        values[i] = *value;
    }
    const std::optional<QString> crs = typedCrs(crsText);
    if (!crs) {
        read.badBox = ControlBox::Crs;
        // PROJ's own refusal says what to type; a system it knows by another name is not
        // one the site can keep.
        read.error = crsProblem(crsText.trimmed())
                         .value_or(QStringLiteral("Il sistema di riferimento \"%1\" non è un "
                                                  "codice EPSG (per esempio EPSG:32632).")
                                       .arg(crsText.trimmed()));
        return read;
    }
    if (const std::optional<QString> problem = crsProblem(*crs)) {
        read.badBox = ControlBox::Crs;
        read.error = *problem;
        return read;
    }
    // Each point where its system is used: a digit too many or too few puts it a continent away.
    const MapProjection projection(*crs);
    for (int point = 0; point < 2; ++point) {
        const QPointF map(values[std::size_t(2 * point)], values[std::size_t(2 * point + 1)]);
        if (const std::optional<QString> outside = projection.areaOfUseProblem(map)) {
            // The message names both boxes of the point, but badBox can hold one: its easting.
            read.badBox = point == 0 ? ControlBox::East1 : ControlBox::East2;
            read.error =
                QStringLiteral("Il punto %1, E %2 N %3 (caselle '%4' e '%5'), %6.")
                    .arg(point + 1)
                    .arg(plainNumber(map.x()), plainNumber(map.y()),
                         controlBoxCaption(static_cast<ControlBox>(2 * point)),
                         controlBoxCaption(static_cast<ControlBox>(2 * point + 1)), *outside);
            return read;
        }
    }
    read.fit = fitControlPoints(canvas1, QPointF(values[0], values[1]), canvas2,
                                QPointF(values[2], values[3]), *crs);
    // No badBox is set here, since the fault belongs to the two points together.
    if (!read.fit)
        read.error = QStringLiteral("I due punti coincidono, sulla planimetria o nelle "
                                    "coordinate: servono due punti distinti.");
    return read;
}

namespace {

// An angle in [0, 360): fmod keeps the sign, and a tiny negative value would come back as 360
// itself.
double reducedDegrees(double degrees)
{
    const double reduced = std::fmod(degrees, 360.0);
    const double positive = reduced < 0.0 ? reduced + 360.0 : reduced;
    return positive >= 360.0 ? 0.0 : positive;
}

} // namespace

// The rotation is subtracted because going from canvas to map adds it. Azimuth 350 with
// northBearing 30 and rotation 10 gives 370, reduced to 10; geographicAzimuth() takes that 10 to
// -10 and back to 350.
double canvasDirection(double azimuth, double northBearing, double rotation)
{
    return reducedDegrees(azimuth + northBearing - rotation);
}

double geographicAzimuth(double direction, double northBearing, double rotation)
{
    return reducedDegrees(direction + rotation - northBearing);
}

} // namespace ondaviva
