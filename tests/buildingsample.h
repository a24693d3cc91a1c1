#pragma once

// Buildings and a raised antenna for tests whose floors are worked out by hand: a building over
// whole pixels, its outline half a pixel outside them so that exactly those pixels count, and
// the antenna of circlesite.h standing off the plane at a known frequency.

#include "model/site.h"
#include "tests/circlesite.h"

#include <QPointF>
#include <QString>

#include <cstdint>
#include <vector>

namespace ondaviva::test {

// The outline around the pixel centres (x0, y0) ... (x1, y1).
inline std::vector<QPointF> pixelRectangle(int x0, int y0, int x1, int y1)
{
    return {QPointF(x0 - 0.5, y0 - 0.5), QPointF(x1 + 0.5, y0 - 0.5), QPointF(x1 + 0.5, y1 + 0.5),
            QPointF(x0 - 0.5, y1 + 0.5)};
}

inline Building buildingOver(const QString &name, int x0, int y0, int x1, int y1, double height,
                             int floors, bool roof = false)
{
    Building building;
    building.name = name;
    building.outline = pixelRectangle(x0, y0, x1, y1);
    building.height = height;
    building.floors = floors;
    building.roof = roof;
    return building;
}

// The antenna alike all round, `height` metres up, at `frequencyMHz`.
inline Source raisedCircleSource(float x, std::int16_t y, float powerW, float metresPerPixel,
                                 double height, double frequencyMHz)
{
    Source source = circleSource(x, y, powerW, metresPerPixel);
    source.height = height;
    source.frequencyMHz = frequencyMHz;
    return source;
}

} // namespace ondaviva::test
