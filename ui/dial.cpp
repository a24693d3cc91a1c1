/*
 * Draws the direction dial and turns a press on it into degrees. Both functions go through
 * ws.piValue, so the arrow and the reading rest on the same value.
 */
#include "ui/dial.h"

#include "model/calibration.h"
#include "model/worksheet.h"
#include "surface/canvas.h"
#include "surface/palette.h"

namespace ondaviva {

void drawDial(Canvas &dial, const Worksheet &ws, int direction)
{
    dial.setDrawStyle(Canvas::DrawStyle::Solid);
    dial.refresh();
    const QPointF centre(22, 22);
    if (ws.lobeKind == QLatin1String("2")) {
        dial.circle(centre, 14, paletteColor(PaletteIndex::Black));
        dial.circle(centre, 12, paletteColor(PaletteIndex::Black));
        dial.circle(centre, 3, paletteColor(PaletteIndex::Blue));
    } else if (ws.lobeKind == QLatin1String("1")) {
        // A line given only its end goes on from the pen: this one and the next two close a
        // triangle.
        dial.line(centre, QPointF(18, 44));
        dial.line(QPointF(26, 44));
        dial.line(centre);
    }
    const DialArrow arrow = dialArrow(direction, ws.piValue);
    const QColor blue = paletteColor(PaletteIndex::Blue);
    dial.line(centre, arrow.shaftEnd, blue);
    dial.line(arrow.p1, arrow.p2, blue);
    dial.line(arrow.tip, blue);
    dial.line(arrow.p1, blue);
}

std::optional<int> dialMouse(Canvas &dial, const Worksheet &ws, int button, QPointF at)
{
    dial.setDrawStyle(Canvas::DrawStyle::Invisible);
    // The pen moves whichever button is down, and the direction is then read from the pen.
    dial.setPoint(at);
    if (button != 1)
        return std::nullopt;
    return dialDirection(dial.currentPosition(), ws.piValue);
}

} // namespace ondaviva
