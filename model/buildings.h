#pragma once

// The buildings around a site, verified floor by floor: every canvas pixel whose centre lies
// inside a building's outline (even-odd rule) counts, at 1.50 m above each floor and above a
// walkable roof, by the compliance rules at that height; a building holding no pixel centre
// counts at the points of its own outline.

#include "model/compliance.h"
#include "model/site.h"

#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QString>

#include <optional>
#include <span>
#include <vector>

namespace ondaviva {

// A site keeps at most this many buildings, of at most this many corners each.
inline constexpr int maxSiteBuildings = 10000;
inline constexpr int maxBuildingCorners = 100000;
// Corners lie within this many canvas pixels of the canvas's corner, either way: a building
// may reach far beyond the canvas, not to where a single loses its pixels.
inline constexpr double maxBuildingCoordinate = 1e6;

// The number of floors a building of this eaves height has when nobody says: round(height / 3),
// at least 1 and at most the floors' range allows.
int defaultFloors(double height);

// The floors from the lowest, then the roof when it is walkable; heights above the plan's
// plane at `planeHeight`.
std::vector<BuildingLevel> buildingLevels(const Building &building, double planeHeight = 0.0);

// What is wrong with a building, in Italian: a name longer than a site's texts, an outline of
// fewer than 3 corners, a height not
// above 0 or over 1,000 m, floors 0 or over 200, a base outside the heights' range, a corner
// that is no finite number or lies beyond maxBuildingCoordinate, an outline without area
// (hasNoArea()); nothing when it is usable.
std::optional<QString> buildingProblem(const Building &building);

// The pixels of a canvas of `size` whose centres lie inside the outline, by the even-odd rule,
// row by row, left to right.
std::vector<QPoint> pixelsInside(std::span<const QPointF> outline, QSize size = QSize(640, 480));

// Whether the outline encloses no area: its corners repeated or all on one line (twice the
// area of a triangle of its corners under 1e-9 square pixels).
bool hasNoArea(std::span<const QPointF> outline);

// A building with no pixel centre inside is verified at these points: its corners, points along
// its edges at most one pixel apart (farther only on an outline longer than maxOutlinePoints
// pixels), then its centroid; edge by edge from the first corner.
inline constexpr int maxOutlinePoints = 1000000;
std::vector<QPointF> outlinePoints(std::span<const QPointF> outline);

// Whether a canvas point lies inside the outline, by the even-odd rule.
bool insideOutline(std::span<const QPointF> outline, QPointF point);

// The same over the building's outline and its holes together: a courtyard's pixels are out.
std::vector<QPoint> pixelsInside(const Building &building, QSize size = QSize(640, 480));
bool insideBuilding(const Building &building, QPointF point);

// The longest use a building keeps, in characters.
inline constexpr int maxBuildingUseLength = 500;

// Whether the use names a school, a kindergarten, a hospital or a care home: a sensitive
// receiver.
bool isSensitiveUse(const QString &use);
// How tables mark such a building: "ricettore sensibile".
QString sensitiveReceiverText();

// The verdicts of every building of the site against `norm`, in the site's order. The site
// must be verifiable (every source has its frequency).
std::vector<BuildingVerdict> verifyBuildings(const Site &site, Norm norm,
                                             QSize size = QSize(640, 480));

// A level's verdict in words: verdictText()'s, or "antenna nel volume dell'edificio".
QString levelVerdictText(const LevelVerdict &verdict);

// The level as a table names it: "Piano terra", "Piano 1", ..., "Copertura".
QString levelName(const BuildingLevel &level, int index);

} // namespace ondaviva
