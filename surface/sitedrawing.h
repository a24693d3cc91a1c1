#pragma once

#include "model/exposure.h"
#include "model/field.h"
#include "model/levels.h"
#include "model/section.h"

#include <QFont>
#include <QImage>
#include <QPointF>
#include <QString>

#include <span>

namespace ondaviva {

class Canvas;

// The typeface of the report and of its map, sized by the caller. No ligatures: "fi" stays
// two letters for those who search or copy the text.
QFont reportTypeface(bool bold = false);

// Paints the outline of each level of the total-field map, in the order given, each in its
// colour: given lowest first, the highest level's colour ends on top, as with the lobes.
void paintFieldOutlines(Canvas &canvas, const FieldMap &map, std::span<const FieldLevel> levels);

// The picture "Campo totale" leaves: the canvas with the outline of each level of the map,
// lowest first, in the lobes' colours.
QImage fieldMapPicture(const QImage &canvas, const FieldMap &map, const FieldLevelSet &levels);

// The picture of a vertical section: the total field's outlines at the levels, in the lobes'
// colours, the ground, the sources projected onto the section with their names, the axes in
// metres with round ticks and a legend.
QImage sectionPicture(const Site &site, const SectionGeometry &geometry, const FieldMap &map,
                      const FieldLevelSet &levels);

// The picture of a section the site keeps, drawn from its data at the plan's scale and the
// levels: the one picture its window shows and the report prints.
QImage sectionPicture(const Site &site, const SiteSection &section, float metresPerPixel,
                      const FieldLevelSet &levels);

// The mark of a verification point: a black 5 x 5 square centred on it, and the text at its
// right in the canvas's font size. Leaves the draw style solid.
void drawVerificationPoint(Canvas &canvas, QPointF at, const QString &text);

} // namespace ondaviva
