#pragma once

// Where the annotations of the plan go: the scale bar, the legend, the circle around the
// antenna and the compass rose, as plain numbers in canvas pixels. Nothing here draws.
//
// Points that the drawing routines hold as singles are stored already rounded to float, so
// what is compared in a test is what reaches the canvas.

#include "model/ranges.h"
#include "model/worksheet.h"

#include <QPointF>
#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace ondaviva {

// The scale bar in the bottom-left corner: a bar of 2 L pixels standing for 10 x 10^n
// metres, its first half filled, with "0", 5 x 10^n and 10 x 10^n "m" printed below it.
struct ScaleBarLayout
{
    std::int16_t exponent = 0; // n: the smallest n >= 0 whose half bar is 15 pixels or more
    double halfLength = 0.0;   // L: 5 x 10^n metres in pixels
    double halfValue = 0.0;    // 5 x 10^n
    double fullValue = 0.0;    // 10 x 10^n, printed followed by "m"
    QPointF zeroLabel;         // top-left corners of the three labels
    QPointF halfLabel;
    QPointF fullLabel;
    QPointF barStart;   // top-left corner of the filled half and of the frame
    QPointF halfBarEnd; // bottom-right corner of the filled half
    QPointF fullBarEnd; // bottom-right corner of the frame
};

struct ScaleBarResult
{
    std::optional<ScaleBarLayout> bar; // set when the bar can be drawn
    QString error;                     // otherwise, Italian, for a critical "Attenzione" box
};

// Refused when the plan is not calibrated: a scale of exactly 1, and also one that is not a
// positive finite number, for which no exponent would ever be found.
ScaleBarResult scaleBarLayout(float metresPerPixel);

// One row of the legend: a field level's text and its colour swatch.
struct LegendRow
{
    const char *text;
    QPointF textAt;
    QPointF swatchCorner1;
    QPointF swatchCorner2;
    int colour; // palette index, the colour its lobe is plotted in
};

// In drawing order: two columns, 20 and 4 V/m on the left, 6 and 3 V/m on the right.
inline constexpr std::array<LegendRow, 4> legendRows{{
    {"20V/m", {532, 424}, {520, 430}, {528, 434}, 12},
    {" 4V/m", {532, 446}, {520, 452}, {528, 456}, 0},
    {"6V/m", {592, 424}, {580, 430}, {588, 434}, 9},
    {"3V/m", {592, 446}, {580, 452}, {588, 456}, 10},
}};
inline constexpr QPointF legendFrameCorner1{512, 416};
inline constexpr QPointF legendFrameCorner2{630, 470};

// The dash-dot circle of a typed radius around the antenna, labelled at its rightmost point.
struct CircleLayout
{
    float radiusMetres = 0.0f; // printed followed by "m"
    QPointF centre;            // the antenna origin
    double radiusPixels = 0.0;
    QPointF labelAt; // top-left corner of the label: the rightmost point of the circle
};

struct CircleResult
{
    std::optional<CircleLayout> circle; // set when the circle can be drawn
    QString error;                      // otherwise, Italian, for a critical "Attenzione" box
};

// The circle for the answer typed in the radius box. The answer's leading number, with a
// comma or a point as the decimal mark, is the radius in metres ("12,5" gives 12.5; a text
// that starts with no number gives 0). A negative radius is refused, and so is a scale that
// is not positive, which could not turn metres into pixels.
CircleResult circleLayout(const Worksheet &ws, QStringView answer);

// A compass rose turned clockwise by an angle: two black circles and a small blue one, a
// four-pointed star and an upright letter N beyond the north tip.
struct CompassRose
{
    QPointF centre;
    std::int16_t q = 0; // the east arm's y offset, 40 cos(theta + 90), as a whole number
    QPointF northTip, southTip, eastTip, westTip;
    QPointF northWaist, southWaist, eastWaist, westWaist;
    QPointF letterCentre;
};

struct RoseCircle
{
    double radius;
    int colour; // palette index
};
inline constexpr std::array<RoseCircle, 3> roseCircles{{{14, 0}, {12, 0}, {3, 1}}};

// One stroke of the figure in the foreground colour. Without a start it goes on from where
// the previous stroke ended.
struct RoseStroke
{
    std::optional<QPointF> from;
    QPointF to;
};

// theta in degrees, clockwise from the top; pi as the dialog holds it.
CompassRose compassRose(QPointF centre, double thetaDegrees, float pi);

// The star's twenty strokes, arm by arm (north, south, west, east), then the letter's four.
std::vector<RoseStroke> roseStrokes(const CompassRose &rose);

// The spin arrows of the compass dialog and of the panel's direction box go one step beyond
// either end of the direction box's range, -1 ... 360, so that they can wrap.
inline constexpr int lowestSpinAngle = int(rangeOf(Quantity::DirectionBox).minimum) - 1;
inline constexpr int highestSpinAngle = int(rangeOf(Quantity::DirectionBox).maximum) + 1;

// The angle box of the compass dialog: the text as a whole number of degrees (a fraction to
// the nearest, a half to the even one), in the user's number format. Empty for a text that
// is no number or lies outside the range of the spin arrows.
std::optional<std::int16_t> compassAngleFromText(QStringView text);

// The spin arrows wrap: 360 becomes 0 and -1 becomes 359.
std::int16_t wrapCompassAngle(std::int16_t value);

} // namespace ondaviva
