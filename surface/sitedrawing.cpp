#include "sitedrawing.h"

#include "canvas.h"
#include "palette.h"

#include <QFontMetricsF>

#include <cmath>

namespace ondaviva {

void paintFieldOutlines(Canvas &canvas, const FieldMap &map, std::span<const FieldLevel> levels)
{
    for (const FieldLevel &level : levels)
        canvas.setPixels(isoFieldOutline(map, level.volts), paletteColor(level.colour));
}

void drawVerificationPoint(Canvas &canvas, QPointF at, const QString &text)
{
    canvas.setDrawStyle(Canvas::DrawStyle::Solid);
    canvas.box(at - QPointF(2, 2), at + QPointF(2, 2), canvas.foreground(), true);
    // The text's middle level with the square.
    const QFontMetricsF metrics(canvas.font(), &canvas.image());
    canvas.setCurrentPosition(at + QPointF(5, std::round(-metrics.height() / 2)));
    canvas.printText({text});
}

} // namespace ondaviva
