#pragma once

// The buildings on the plan: each outline closed, with its name beside it.

#include "model/compliance.h"
#include "model/site.h"

#include <QColor>

#include <span>

namespace ondaviva {

class Canvas;

// The colour of a building after Verifica limiti: green when every level complies, red
// otherwise.
QColor buildingColour(bool complies);

// A building's outline closed, in `colour`, and its name in the canvas's font at the right of
// the outline, level with its middle. Leaves the draw style solid.
void drawBuilding(Canvas &canvas, const Building &building, QColor colour);

// Each building in the colour of its verdict, in the site's order.
void drawBuildingVerdicts(Canvas &canvas, std::span<const Building> buildings,
                          std::span<const BuildingVerdict> verdicts);

} // namespace ondaviva
