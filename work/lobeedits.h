#pragma once

#include "model/exposure.h"

#include <QPointF>

#include <optional>

namespace ondaviva {

class Document;

// A click's lobes: the antenna loaded last at `at` (canvas pixels) with `powerW` watts towards
// `direction` degrees, drawn on the plan and added to the site as a source standing at
// `height` metres with `tilt` degrees of mechanical downtilt (a floor plan's, each checked). Makes
// no undo step: the caller's action ends with one. The plot, or the message why none was drawn.
LobePlotResult drawLobes(Document &document, std::optional<double> powerW,
                         std::optional<double> direction, QPointF at, double height = 0.0,
                         double tilt = 0.0);

} // namespace ondaviva
