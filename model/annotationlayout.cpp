/*
 * Computes where the plan's annotations go and hands back plain numbers for drawing code to use.
 * The scale bar and the circle share one check of the plan's scale and return either a layout or
 * an Italian error text. The compass rose is worked out in two steps: compassRose turns the angle
 * into points, and roseStrokes joins those points into lines. Points pass through one rounding to
 * float on the way out. The two angle functions keep typed and stepped values within the rose's
 * range.
 */
#include "model/annotationlayout.h"

#include "model/calibration.h"
#include "model/numbers.h"

#include <cmath>

namespace ondaviva {

namespace {

const QString notCalibrated = QStringLiteral("Bisogna eseguire prima la calibrazione");

// GCC 12 at -O2 vectorises a pair of double -> float -> double conversions and drops the
// rounding; converting one value per call keeps it.
[[gnu::noinline]] float toSingle(double value)
{
    return static_cast<float>(value);
}

// Canvas coordinates are singles: a point is rounded to float before it is drawn.
QPointF single(double x, double y)
{
    return QPointF(toSingle(x), toSingle(y));
}

// A NaN fails the comparison, so it is refused along with zero, negative and infinite scales.
bool usableScale(float metresPerPixel)
{
    return metresPerPixel > 0.0f && std::isfinite(metresPerPixel);
}

} // namespace

ScaleBarResult scaleBarLayout(float metresPerPixel)
{
    // A scale of exactly 1 is what start-up and a cancelled calibration leave.
    if (!usableScale(metresPerPixel) || metresPerPixel == 1.0f)
        return {std::nullopt, notCalibrated};

    ScaleBarLayout bar;
    // Ends by n = 39 at the latest, since a positive finite single is below 10^39.
    for (;;) {
        // At 2 metres a pixel, 5 m is 2.5 pixels, too short, and 50 m is 25 pixels, so n = 1 and
        // the whole bar is 50 pixels for 100 m.
        bar.halfValue = 5.0 * std::pow(10.0, bar.exponent);
        bar.halfLength = metresToPixels(bar.halfValue, metresPerPixel);
        if (bar.halfLength >= 15.0)
            break;
        ++bar.exponent;
    }
    bar.fullValue = 10.0 * std::pow(10.0, bar.exponent);

    const double length = bar.halfLength;
    bar.zeroLabel = single(16, 464);
    bar.halfLabel = single(length + 14, 464);
    bar.fullLabel = single(1.9 * length + 16, 464);
    bar.barStart = single(20, 460);
    bar.halfBarEnd = single(length + 20, 464);
    bar.fullBarEnd = single(2 * length + 20, 464);
    return {bar, {}};
}

// The radius is checked before the scale, so a bad radius is reported even on an uncalibrated
// plan. Unlike the scale bar, a scale of exactly 1 is accepted here.
CircleResult circleLayout(const Worksheet &ws, QStringView answer)
{
    const double typed = typedMeasure(answer);
    const ValueRange &radius = rangeOf(Quantity::Radius);
    if (!radius.contains(typed))
        return {std::nullopt,
                QStringLiteral("Il raggio deve essere un numero di metri maggiore o uguale a %1")
                    .arg(radius.minimumText())};
    if (!usableScale(ws.metresPerPixel))
        return {std::nullopt, notCalibrated};

    CircleLayout circle;
    circle.radiusMetres = static_cast<float>(typed);
    circle.centre = single(ws.originX, ws.originY);
    circle.radiusPixels = metresToPixels(circle.radiusMetres, ws.metresPerPixel);
    circle.labelAt = single(ws.originX + circle.radiusPixels, ws.originY);
    return {circle, {}};
}

// Canvas y grows downwards, so north subtracts the cosine. At 0 degrees s = 0 and c = 40: the
// north tip lies 20 pixels above the centre, its waist 3.3 and the letter 26.7.
CompassRose compassRose(QPointF centre, double thetaDegrees, float pi)
{
    const double s = 40.0 * std::sin(thetaDegrees * pi / 180.0);
    const double c = 40.0 * std::cos(thetaDegrees * pi / 180.0);
    const double p = 40.0 * std::sin((thetaDegrees + 90.0) * pi / 180.0);
    const std::int16_t q = toInt16(40.0 * std::cos((thetaDegrees + 90.0) * pi / 180.0)).value_or(0);

    const double cx = centre.x();
    const double cy = centre.y();
    CompassRose rose;
    rose.centre = single(cx, cy);
    rose.q = q;
    rose.northTip = single(cx + s / 2, cy - c / 2);
    rose.southTip = single(cx - s / 2, cy + c / 2);
    // q is an integer, so the divisor must be a double: for q = -7 the offset is -3.5, where whole
    // division would give -3.
    rose.eastTip = single(cx + p / 2, cy - q / 2.0);
    rose.westTip = single(cx - p / 2, cy + q / 2.0);
    rose.northWaist = single(cx + s / 12, cy - c / 12);
    rose.southWaist = single(cx - s / 12, cy + c / 12);
    rose.eastWaist = single(cx + p / 12, cy - q / 12.0);
    rose.westWaist = single(cx - p / 12, cy + q / 12.0);
    rose.letterCentre = single(cx + s / 1.5, cy - c / 1.5);
    return rose;
}

std::vector<RoseStroke> roseStrokes(const CompassRose &r)
{
    const QPointF o = r.centre;
    // Each arm: its axis, then two thin triangles from the waist points across it to the tip.
    auto arm = [&o](QPointF tip, QPointF waist1, QPointF waist2) {
        // The empty starts continue from the waist point just reached, so the order of these five
        // strokes matters.
        return std::array<RoseStroke, 5>{
            {{o, tip}, {o, waist1}, {{}, tip}, {o, waist2}, {{}, tip}}};
    };
    std::vector<RoseStroke> strokes;
    strokes.reserve(24);
    for (const auto &a :
         {arm(r.northTip, r.eastWaist, r.westWaist), arm(r.southTip, r.westWaist, r.eastWaist),
          arm(r.westTip, r.southWaist, r.northWaist), arm(r.eastTip, r.northWaist, r.southWaist)}) {
        strokes.insert(strokes.end(), a.begin(), a.end());
    }
    // The letter stays upright: only its centre turns.
    const QPointF n = r.letterCentre;
    // The N is two half diagonals from its centre, each followed by an upright, so the second and
    // fourth strokes depend on the one before.
    const auto off = [&n](double dx, double dy) { return single(n.x() + dx, n.y() + dy); };
    strokes.push_back({n, off(3, 5)});
    strokes.push_back({{}, off(3, -6)});
    strokes.push_back({n, off(-3, -5)});
    strokes.push_back({{}, off(-3, 6)});
    return strokes;
}

// The ends -1 and 360 are accepted for wrapCompassAngle to turn round: "359.5" rounds to 360,
// which then becomes 0.
std::optional<std::int16_t> compassAngleFromText(QStringView text)
{
    const std::optional<double> typed = userNumber(text);
    const std::optional<std::int16_t> value = typed ? toInt16(*typed) : std::nullopt;
    if (!value || *value < lowestSpinAngle || *value > highestSpinAngle)
        return std::nullopt;
    return value;
}

// Just the two end values wrap; 361 would come back unchanged, so callers pass values already
// within the spin range.
std::int16_t wrapCompassAngle(std::int16_t value)
{
    const ValueRange &box = rangeOf(Quantity::DirectionBox);
    if (value == highestSpinAngle)
        return std::int16_t(box.minimum);
    if (value == lowestSpinAngle)
        return std::int16_t(box.maximum);
    return value;
}

} // namespace ondaviva
