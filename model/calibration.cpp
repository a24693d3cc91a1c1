/*
 * Reduces a known distance, a drawing's scale or a map fit to one number, the metres per pixel
 * held as a single, and turns that number back into the pointer's texts. The three routes to a
 * scale end in the same test: finite, not above largestScale while still a double, then inside the
 * range as a single. The dialog's reader checks each box by itself before it tries the two
 * together. The dial functions at the end stand apart from the scale: they turn a press into a
 * whole direction, and a direction into an arrow and a tilt.
 */
#include "model/calibration.h"

#include "model/numbers.h"

#include <cmath>
#include <limits>

namespace ondaviva {

std::array<QLineF, 2> markLines(QPointF p)
{
    return {QLineF(p.x() - 4, p.y(), p.x() + 5, p.y()), QLineF(p.x(), p.y() - 4, p.x(), p.y() + 5)};
}

bool usableCalibrationScale(float metresPerPixel)
{
    return rangeOf(Quantity::MetresPerPixel).contains(metresPerPixel);
}

std::optional<float> calibrationScale(double distanceMetres, QPointF first, QPointF second)
{
    // Each coordinate is narrowed to a single before the subtraction, so two points that differ
    // only beyond single precision count as one pixel and give no scale.
    const double dx = double(float(second.x())) - double(float(first.x()));
    const double dy = double(float(second.y())) - double(float(first.y()));
    const double pixels = std::sqrt(dx * dx + dy * dy);
    // Written as a negation so that a NaN distance is refused too. The test for 0 pixels keeps the
    // division below defined.
    if (!(distanceMetres > 0.0) || pixels == 0.0)
        return std::nullopt;
    // With points 30 pixels apart across and 40 down, pixels is 50, and 10 metres give 0.2. The
    // upper bound is tested on the double because a value just above largestScale could round down
    // to it as a single, and a double too large for a single must not be cast at all.
    const double scale = distanceMetres / pixels;
    // A scale of 0 would draw every lobe as a point and still say "metri".
    if (!std::isfinite(scale) || scale > double(largestScale) ||
        !usableCalibrationScale(static_cast<float>(scale)))
        return std::nullopt;
    return static_cast<float>(scale);
}

bool usableDrawingScale(double scale)
{
    return rangeOf(Quantity::DrawingScale).contains(scale);
}

bool usableDrawingDpi(double dpi)
{
    return rangeOf(Quantity::DrawingDpi).contains(dpi);
}

QString drawingScaleRangeText()
{
    const ValueRange &range = rangeOf(Quantity::DrawingScale);
    return QStringLiteral("da %1 a %2").arg(range.minimumText(), range.maximumText());
}

QString drawingDpiRangeText()
{
    const ValueRange &range = rangeOf(Quantity::DrawingDpi);
    return QStringLiteral("da %1 a %2").arg(range.minimumText(), range.maximumText());
}

std::optional<float> drawingScaleMetresPerPixel(const DrawingScale &drawing)
{
    if (!usableDrawingScale(drawing.scale) || !usableDrawingDpi(drawing.dpi))
        return std::nullopt;
    // An inch is 0.0254 metres: a 1:100 drawing at 254 dpi gives 100 * 0.0254 / 254 = 0.01 metres
    // per pixel.
    const double scale = drawing.scale * 0.0254 / drawing.dpi;
    if (!std::isfinite(scale) || scale > double(largestScale) ||
        !usableCalibrationScale(static_cast<float>(scale)))
        return std::nullopt;
    return static_cast<float>(scale);
}

bool takeGeoreference(Worksheet &ws, const ControlFit &fit)
{
    const double scale = fit.metresPerPixel;
    // The test comes before the first write, so a refused fit leaves the worksheet whole.
    if (!std::isfinite(scale) || scale > double(largestScale) ||
        !usableCalibrationScale(static_cast<float>(scale)))
        return false;
    // The old points and drawing scale go together with the old metresPerPixel; left in place they
    // would describe a scale no longer in use.
    ws.calib1X = ws.calib1Y = ws.calib2X = ws.calib2Y = 0.0f;
    ws.drawingScale.reset();
    ws.metresPerPixel = static_cast<float>(scale);
    ws.georeference = fit.georeference;
    return true;
}

QString resolutionText(double dpi)
{
    return plainNumber(std::round(dpi * 100.0) / 100.0);
}

QString scaleBoxCaption()
{
    return rangeOf(Quantity::DrawingScale).captionText();
}

QString resolutionBoxCaption()
{
    return rangeOf(Quantity::DrawingDpi).captionText();
}

DrawingScaleRead readDrawingScale(QStringView scaleText, QStringView dpiText)
{
    // Text that is no number, zero, negative numbers and NaN all come out empty here, so they
    // share one message; a positive number outside its range gets the other.
    auto positive = [](QStringView text) -> std::optional<double> {
        const std::optional<double> value = userNumber(text);
        if (!value || !(*value > 0.0))
            return std::nullopt;
        return value;
    };
    auto refused = [](const QString &caption, int box) {
        return DrawingScaleRead{
            std::nullopt,
            QStringLiteral("Il valore della casella '%1' deve essere un numero maggiore di 0.")
                .arg(caption),
            box};
    };
    auto outOfRange = [](const QString &caption, const QString &range, int box) {
        return DrawingScaleRead{
            std::nullopt,
            QStringLiteral("Il valore della casella '%1' deve essere un numero %2.")
                .arg(caption, range),
            box};
    };
    // The scale is settled before the resolution is read: with both boxes wrong, only the first is
    // reported.
    const std::optional<double> scale = positive(scaleText);
    if (!scale)
        return refused(scaleBoxCaption(), 0);
    if (!usableDrawingScale(*scale))
        return outOfRange(scaleBoxCaption(), drawingScaleRangeText(), 0);
    const std::optional<double> dpi = positive(dpiText);
    if (!dpi)
        return refused(resolutionBoxCaption(), 1);
    if (!usableDrawingDpi(*dpi))
        return outOfRange(resolutionBoxCaption(), drawingDpiRangeText(), 1);
    const DrawingScale drawing{*scale, *dpi};
    // Both values have passed their own ranges by now, so only the pixel size they give together
    // can be refused, hence box 2. The message shows that size: 1:1 at 10000 dpi would read as
    // 0.00000254 metres.
    if (!drawingScaleMetresPerPixel(drawing))
        return {std::nullopt,
                QStringLiteral("Con la scala 1:%1 e %2 dpi un pixel misura %3 metri: deve "
                               "misurare da %4 a %5 metri ('%6', '%7').")
                    .arg(plainNumber(*scale), plainNumber(*dpi),
                         plainNumber(*scale * 0.0254 / *dpi),
                         rangeOf(Quantity::MetresPerPixel).minimumText(),
                         rangeOf(Quantity::MetresPerPixel).maximumText(), scaleBoxCaption(),
                         resolutionBoxCaption()),
                2};
    return {drawing, {}, -1};
}

QString positionText(double coordinate, float metresPerPixel)
{
    // Narrowing to a single before the floor absorbs the tiny shortfalls of double arithmetic:
    // 0.29 at scale 1 gives 28.999999999999996, which as a single is 29 and shows 0.29, not 0.28.
    // The floor goes downwards for negatives as well: -0.125 becomes -0.13.
    const float product = static_cast<float>(pixelsToMetres(coordinate, metresPerPixel) * 100.0);
    return plainNumber(static_cast<float>(std::floor(product) / 100.0));
}

PointerReadout pointerReadout(const Worksheet &ws, QPointF p)
{
    // Unlike the two coordinates, the distance is floored as a double, so its last digit can
    // differ from theirs for the same length.
    const double dx = p.x() - double(ws.refX);
    const double dy = p.y() - double(ws.refY);
    const double distance =
        std::floor(pixelsToMetres(std::sqrt(dx * dx + dy * dy), ws.metresPerPixel) * 100.0) / 100.0;
    return {positionText(p.x(), ws.metresPerPixel), positionText(p.y(), ws.metresPerPixel),
            plainNumber(distance)};
}

QString unitCaption(bool calibrated)
{
    return calibrated ? QStringLiteral("metri") : QStringLiteral("pixel");
}

QString distanceCaption(bool calibrated)
{
    return calibrated ? QStringLiteral("dist. dal rifer. (metri)")
                      : QStringLiteral("dist. dal rifer. (pixel)");
}

int dialDirection(QPointF p, float piValue)
{
    // A press on the centre column is moved slightly right, which avoids dividing by zero and puts
    // it in the right half: (22, 0) gives an arctangent just above -90 degrees, floored to -90, so
    // direction 0.
    double dx = p.x() - 22.0;
    if (dx == 0.0)
        dx = 0.001;
    const double dy = p.y() - 22.0;
    // The arctangent covers only half a turn, so the left half adds 180: a press at (0, 22) gives
    // 180 + 90 + 0 = 270.
    const double half = p.x() < 22.0 ? 180.0 : 0.0;
    return static_cast<int>(half + 90.0 + std::floor(180.0 / double(piValue) * std::atan(dy / dx)));
}

DialArrow dialArrow(int direction, float piValue)
{
    const double pi = piValue;
    // Offsets from the centre at radius 22. The cosine is subtracted from 22 below because y runs
    // down: direction 0 puts the tip at (22, 0) and the shaft's end at about (22, 3.67).
    auto s = [pi](double deg) { return 22.0 * std::sin(deg * pi / 180.0); };
    auto c = [pi](double deg) { return 22.0 * std::cos(deg * pi / 180.0); };
    const double a = direction;
    // Only the y of p2 goes through a whole number, as the dial has always drawn it.
    const double k = toInt16(c(a - 10)).value_or(0);
    return {QPointF(22 + s(a) / 1.2, 22 - c(a) / 1.2),
            QPointF(22 + s(a + 10) / 1.2, 22 - c(a + 10) / 1.2),
            QPointF(22 + s(a - 10) / 1.2, 22 - k / 1.2), QPointF(22 + s(a), 22 - c(a))};
}

int tiltFor(int direction)
{
    // The two halves mirror each other and meet at 180, where both formulas give 90, straight
    // down. Directions 90 and 270 give 0, and 0 gives -90.
    return direction < 180 ? direction - 90 : 270 - direction;
}

} // namespace ondaviva
