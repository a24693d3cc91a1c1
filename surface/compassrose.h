#pragma once

#include "model/annotationlayout.h"

#include <QPointF>

namespace ondaviva {

class Canvas;

// Where the figure stands: in the middle of the dialog's preview, and near the top-right
// corner of the plan when it is pasted.
inline constexpr QPointF compassPreviewCentre{40, 40};
inline constexpr QPointF compassPasteCentre{580, 40};

// The figure alone: the three circles, then the star and the letter, in the canvas's
// current draw style.
void drawCompassRose(Canvas &canvas, const CompassRose &rose);

// The rose as the dialog draws it, for an angle in degrees: solid style, a refresh (which
// clears a preview and only repaints the plan), then the figure around the centre.
void drawCompassAt(Canvas &canvas, QPointF centre, double thetaDegrees, float pi);

} // namespace ondaviva
