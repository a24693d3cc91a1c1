#pragma once

// The model header has the same name: reach it by its folder.
#include "model/annotationlayout.h"
#include "model/levels.h"

namespace ondaviva {

class Canvas;

// The annotations of the plan, drawn at their fixed places over what is already there.
// Each sets its own draw style; the scale bar and the circle also set the font size to 8,
// while the legend prints in whatever size the canvas has.

void drawScaleBar(Canvas &canvas, const ScaleBarLayout &bar);
// The texts follow the levels; the default set prints the legend's own texts.
void drawLegend(Canvas &canvas, const FieldLevelSet &levels = dpcm2003Levels);
// Dash-dot, in the foreground colour, labelled with its radius in metres.
void drawRadiusCircle(Canvas &canvas, const CircleLayout &circle);

} // namespace ondaviva
