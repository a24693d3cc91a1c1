// A stand-in for the buildings' model until it arrives: enough to link and to try the import.

#include "model/buildings.h"

#include <cmath>

namespace ondaviva {

// Half a storey rounds up: 4 m gives 1 floor and 4.5 m gives 2. A height of 1 m rounds to 0 and is
// raised to 1.
int defaultFloors(double height)
{
    return std::max(1, int(std::lround(height / 3.0)));
}

// Heights start from the building's base, and only floors become levels. Base 1, height 9 and 3
// floors give bottoms 1, 4 and 7, verified at 2.5, 5.5 and 8.5. With no floors the loop does not
// run, so nothing is divided by zero.
std::vector<BuildingLevel> buildingLevels(const Building &building)
{
    std::vector<BuildingLevel> levels;
    for (int k = 0; k < building.floors; ++k) {
        BuildingLevel level;
        level.bottom = building.base + k * building.height / building.floors;
        level.top = building.base + (k + 1) * building.height / building.floors;
        level.height = level.bottom + 1.5;
        level.environment = building.environment;
        levels.push_back(level);
    }
    return levels;
}

std::optional<QString> buildingProblem(const Building &building)
{
    if (building.outline.size() < 3)
        return QStringLiteral("il contorno ha meno di 3 vertici.");
    // Written as a negation so that a height that is not a number is refused too.
    if (!(building.height > 0.0) || building.height > 1000.0)
        return QStringLiteral("l'altezza deve essere oltre 0 e fino a 1000 m.");
    if (building.floors < 1 || building.floors > 200)
        return QStringLiteral("i piani devono essere da 1 a 200.");
    return std::nullopt;
}

bool insideOutline(std::span<const QPointF> outline, QPointF point)
{
    bool inside = false;
    // j trails i by one and starts at the last corner, closing the ring. For an empty outline its
    // start value wraps around, but the loop ends before using it.
    for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        const QPointF a = outline[i], b = outline[j];
        if ((a.y() > point.y()) != (b.y() > point.y()) &&
            point.x() < (b.x() - a.x()) * (point.y() - a.y()) / (b.y() - a.y()) + a.x())
            inside = !inside;
    }
    return inside;
}

// Tests pixels one by one against all the edges: 307,200 tests on a 640 by 480 canvas.
std::vector<QPoint> pixelsInside(std::span<const QPointF> outline, QSize size)
{
    std::vector<QPoint> pixels;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            if (insideOutline(outline, QPointF(x, y)))
                pixels.emplace_back(x, y);
    return pixels;
}

std::vector<BuildingVerdict> verifyBuildings(const Site &site, Norm, QSize)
{
    std::vector<BuildingVerdict> verdicts;
    for (const Building &building : site.buildings) {
        BuildingVerdict verdict;
        for (const BuildingLevel &level : buildingLevels(building)) {
            LevelVerdict verdict_;
            verdict_.level = level;
            verdict.levels.push_back(verdict_);
        }
        // The lowest level stands as the worst, as no quotient is compared here.
        if (!verdict.levels.empty())
            verdict.worst = 0;
        verdicts.push_back(verdict);
    }
    return verdicts;
}

QString levelVerdictText(const LevelVerdict &)
{
    return {};
}

QString levelName(const BuildingLevel &level, int index)
{
    return level.roof   ? QStringLiteral("Copertura")
           : index == 0 ? QStringLiteral("Piano terra")
                        : QStringLiteral("Piano %1").arg(index);
}

} // namespace ondaviva
