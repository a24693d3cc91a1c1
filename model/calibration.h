#pragma once

// Calibration, reference point and pointer read-out, as plain values: the window draws the
// lines and writes the texts.

#include "model/georeference.h"
#include "model/ranges.h"
#include "model/worksheet.h"

#include <QLineF>
#include <QPointF>
#include <QString>

#include <array>
#include <optional>

namespace ondaviva {

// The two lines of the cross that marks a point: (x - 4, y) to (x + 5, y), then
// (x, y - 4) to (x, y + 5).
std::array<QLineF, 2> markLines(QPointF p);

// The calibration's range of metres per pixel, as singles.
inline constexpr float smallestScale =
    static_cast<float>(rangeOf(Quantity::MetresPerPixel).minimum);
inline constexpr float largestScale = static_cast<float>(rangeOf(Quantity::MetresPerPixel).maximum);
bool usableCalibrationScale(float metresPerPixel);

// Metres per pixel for a known distance between two clicked points, stored as a single.
// Empty when no usable scale comes out: a distance that is not above 0, both points on one
// pixel, or a scale that as a single lies outside smallestScale ... largestScale.
std::optional<float> calibrationScale(double distanceMetres, QPointF first, QPointF second);

// The scale dialog's ranges, which a site file's drawing scale keeps to as well.
inline constexpr double smallestDrawingScale = rangeOf(Quantity::DrawingScale).minimum;
inline constexpr double largestDrawingScale = rangeOf(Quantity::DrawingScale).maximum;
inline constexpr double smallestDrawingDpi = rangeOf(Quantity::DrawingDpi).minimum;
inline constexpr double largestDrawingDpi = rangeOf(Quantity::DrawingDpi).maximum;
bool usableDrawingScale(double scale);
bool usableDrawingDpi(double dpi);
// "da 1 a 1000000", "da 1 a 10000": the ranges as the messages give them.
QString drawingScaleRangeText();
QString drawingDpiRangeText();

// Metres per pixel of a drawing at 1:N shown at R pixels per inch of paper, N * 0.0254 / R,
// stored as a single. Empty when either lies outside its range above or the scale lies
// outside smallestScale ... largestScale.
std::optional<float> drawingScaleMetresPerPixel(const DrawingScale &drawing);

// The two boxes of the scale dialog read in the user's number format. Without a usable
// scale, the message names the box at fault and, for a number outside its range, the range.
struct DrawingScaleRead
{
    std::optional<DrawingScale> drawing;
    QString error;
    int badBox = -1; // 0 the scale, 1 the resolution, 2 both together
};
DrawingScaleRead readDrawingScale(QStringView scaleText, QStringView dpiText);

// The plan placed on the map calibrates it as well: the fit's scale as a single and its
// georeference, in place of the two calibration points and the drawing's scale; the reference
// point stays. False, nothing changed, for a scale outside smallestScale ... largestScale.
bool takeGeoreference(Worksheet &ws, const ControlFit &fit);

// A resolution as the dialog and the report show it: at most two decimals.
QString resolutionText(double dpi);

// The captions of the scale dialog's boxes.
QString scaleBoxCaption();      // "Scala 1:"
QString resolutionBoxCaption(); // "Risoluzione (dpi)"

// The texts of the pointer read-out for the pointer at p: x and y in metres (or pixels before
// calibration) and the distance from the reference point, each rounded down to hundredths.
// A canvas coordinate as every place shows it: in metres (in pixels before calibration),
// rounded down to hundredths, held as a single.
QString positionText(double coordinate, float metresPerPixel);

struct PointerReadout
{
    QString x;        // Label12, single precision
    QString y;        // Label13, single precision
    QString distance; // Label14, double precision
};
PointerReadout pointerReadout(const Worksheet &ws, QPointF p);

// Lengths on the plan in pixels and in metres, converted at a scale of metres per pixel: the
// plan's calibration, or a picture's own scale.
inline double pixelsToMetres(double pixels, double metresPerPixel)
{
    return pixels * metresPerPixel;
}
inline double metresToPixels(double metres, double metresPerPixel)
{
    return metres / metresPerPixel;
}
inline QPointF metresToPixels(QPointF metres, double metresPerPixel)
{
    return metres / metresPerPixel;
}

// A scale of exactly 1 metre per pixel stands for a plan not calibrated.
inline bool isCalibrated(float metresPerPixel)
{
    return metresPerPixel != 1.0f;
}

// Unit captions of the read-out, before and after calibration.
QString unitCaption(bool calibrated);     // "pixel" / "metri"
QString distanceCaption(bool calibrated); // "dist. dal rifer. (pixel)" / "(metri)"

// The direction set by a press at p on the 45 x 45 dial: 0 straight up, clockwise, from the
// centre (22, 22). Points right of the centre column give 0 to 179, left of it 180 to 359.
int dialDirection(QPointF p, float piValue);

// The arrow of the direction dial, around the centre (22, 22): the shaft from the centre to
// shaftEnd, then the head as the lines p1 to p2, p2 to tip and tip back to p1. The head's
// base lies 10 degrees either side of the shaft at radius 22 / 1.2, its tip at radius 22.
struct DialArrow
{
    QPointF shaftEnd;
    QPointF p1;
    QPointF p2;
    QPointF tip;
};
DialArrow dialArrow(int direction, float piValue);

// The tilt that the tilt box shows for a direction: A - 90 below 180, 270 - A from 180 on.
int tiltFor(int direction);

} // namespace ondaviva
