/*
 * Strokes building outlines and courtyards onto a canvas as chains of lines through its current
 * position, then prints each name beside its outline, with verdicts choosing the colours.
 */
#include "surface/buildingdrawing.h"

#include "surface/canvas.h"
#include "surface/palette.h"

#include <QFontMetricsF>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace ondaviva {

QColor buildingColour(bool complies)
{
    return paletteColor(complies ? PaletteIndex::Green : PaletteIndex::LightRed);
}

void drawBuilding(Canvas &canvas, const Building &building, QColor colour)
{
    // Leaves before the style or position changes, so no name is printed either; back() below also
    // needs a corner.
    if (building.outline.size() < 2)
        return;
    canvas.setDrawStyle(Canvas::DrawStyle::Solid);
    // Each edge leaves out its end pixel, which the next one starts from: every corner once.
    canvas.setCurrentPosition(building.outline.back());
    // Each line() starts where the last one ended, so three corners give three edges, closing edge
    // first.
    for (const QPointF &corner : building.outline)
        canvas.line(corner, colour);
    // The courtyards' edges too: their floors are not the building's.
    for (const std::vector<QPointF> &hole : building.holes) {
        if (hole.size() < 2)
            continue;
        canvas.setCurrentPosition(hole.back());
        for (const QPointF &corner : hole)
            canvas.line(corner, colour);
    }
    if (building.name.isEmpty())
        return;
    const QRectF around =
        QPolygonF(QList<QPointF>(building.outline.begin(), building.outline.end())).boundingRect();
    // Measured against the image so that the height follows its resolution, as in printText().
    const QFontMetricsF metrics(canvas.font(), &canvas.image());
    // The right edge rounds as canvas pixels do: 99.6 gives 100, so text starts at 104.
    canvas.setCurrentPosition(QPointF(std::floor(around.right() + 0.5) + 4,
                                      std::round(around.center().y() - metrics.height() / 2)));
    canvas.printText({building.name});
}

void drawBuildingVerdicts(Canvas &canvas, std::span<const Building> buildings,
                          std::span<const BuildingVerdict> verdicts)
{
    // Paired by index; extras in the longer span are not drawn.
    const std::size_t count = std::min(buildings.size(), verdicts.size());
    for (std::size_t i = 0; i < count; ++i)
        drawBuilding(canvas, buildings[i], buildingColour(verdicts[i].complies));
}

} // namespace ondaviva
