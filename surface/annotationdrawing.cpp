/*
 * Draws the scale bar, legend and radius circle through the canvas's current position, which
 * printText() reads and then moves down a line. Boxes and circles move it too, so each text sets
 * its position just before it is printed.
 */
#include "surface/annotationdrawing.h"

#include "surface/canvas.h"
#include "surface/palette.h"

namespace ondaviva {

void drawScaleBar(Canvas &canvas, const ScaleBarLayout &bar)
{
    canvas.setDrawStyle(Canvas::DrawStyle::Solid);
    canvas.setFontSize(8);
    canvas.setCurrentPosition(bar.zeroLabel);
    canvas.printText({"0"});
    canvas.setCurrentPosition(bar.halfLabel);
    canvas.printText({bar.halfValue});
    canvas.setCurrentPosition(bar.fullLabel);
    canvas.printText({bar.fullValue, "m"});
    const QColor black = paletteColor(PaletteIndex::Black);
    canvas.box(bar.barStart, bar.halfBarEnd, black, true);
    // Outlined from the same corner as the filled box, so only the part up to halfBarEnd is black
    // inside.
    canvas.box(bar.barStart, bar.fullBarEnd, black, false);
}

void drawLegend(Canvas &canvas, const FieldLevelSet &levels)
{
    canvas.setDrawStyle(Canvas::DrawStyle::Solid);
    const std::array<QString, 4> texts = legendTexts(levels);
    // texts[i] is unchecked: legendRows may hold at most four rows.
    for (std::size_t i = 0; i < legendRows.size(); ++i) {
        const LegendRow &row = legendRows[i];
        canvas.setCurrentPosition(row.textAt);
        canvas.printText({texts[i]});
        canvas.box(row.swatchCorner1, row.swatchCorner2, paletteColor(row.colour), true);
    }
    canvas.box(legendFrameCorner1, legendFrameCorner2, paletteColor(PaletteIndex::Black), false);
}

void drawRadiusCircle(Canvas &canvas, const CircleLayout &circle)
{
    canvas.setDrawStyle(Canvas::DrawStyle::DashDot);
    canvas.circle(circle.centre, circle.radiusPixels);
    canvas.setFontSize(8);
    // Set after circle(), which leaves the position at the centre.
    canvas.setCurrentPosition(circle.labelAt);
    canvas.printText({circle.radiusMetres, "m"});
}

} // namespace ondaviva
