/*
 * Draws a compass figure on a canvas from ready-made circles and strokes, relying on the position
 * each canvas call leaves behind.
 */
#include "surface/compassrose.h"

#include "surface/canvas.h"
#include "surface/palette.h"

namespace ondaviva {

void drawCompassRose(Canvas &canvas, const CompassRose &rose)
{
    for (const RoseCircle &c : roseCircles)
        canvas.circle(rose.centre, c.radius, paletteColor(c.colour));
    for (const RoseStroke &stroke : roseStrokes(rose)) {
        // A stroke without a start continues from the canvas's current position, where the
        // previous line ended.
        if (stroke.from)
            canvas.line(*stroke.from, stroke.to);
        else
            canvas.line(stroke.to);
    }
}

void drawCompassAt(Canvas &canvas, QPointF centre, double thetaDegrees, float pi)
{
    canvas.setDrawStyle(Canvas::DrawStyle::Solid);
    canvas.refresh();
    drawCompassRose(canvas, compassRose(centre, thetaDegrees, pi));
}

} // namespace ondaviva
