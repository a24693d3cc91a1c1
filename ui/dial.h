#pragma once

#include <QPointF>

#include <optional>

namespace ondaviva {

class Canvas;
struct Worksheet;

// The direction dial beside the angle box: the antenna as its lobe kind shows it (from above
// for a floor plan, from the side for a section) and an arrow to the direction in degrees.
void drawDial(Canvas &dial, const Worksheet &ws, int direction);

// A press or a drag on the dial moves its pen to at; with the left button it gives the
// direction pointed at, for the angle box.
std::optional<int> dialMouse(Canvas &dial, const Worksheet &ws, int button, QPointF at);

} // namespace ondaviva
