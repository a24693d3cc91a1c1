#pragma once

#include "exposure.h"
#include "field.h"

#include <QPointF>
#include <QString>

#include <span>

namespace ondaviva {

class Canvas;

// Paints the outline of each level of the total-field map, in the order given, each in its
// colour: given lowest first, the highest level's colour ends on top, as with the lobes.
void paintFieldOutlines(Canvas &canvas, const FieldMap &map, std::span<const FieldLevel> levels);

// The mark of a verification point: a black 5 x 5 square centred on it, and the text at its
// right in the canvas's font size. Leaves the draw style solid.
void drawVerificationPoint(Canvas &canvas, QPointF at, const QString &text);

} // namespace ondaviva
