#pragma once

// An antenna that radiates alike in every direction, for tests whose fields are worked out by
// hand: 0 dBi, its outline a circle of radius 50 around (100, 100), a point every degree. At
// 10 W its field is 1 V/m at d = sqrt(10 * 377 / 4 / pi) = 17.32 m, in every direction.

#include "model/site.h"

#include <QByteArray>
#include <QPointF>

#include <cmath>
#include <cstdint>
#include <numbers>

namespace ondaviva::test {

inline QPointF circlePoint(int degree)
{
    const double a = degree * std::numbers::pi / 180.0;
    return {100 + 50 * std::cos(a), 100 + 50 * std::sin(a)};
}

// The antenna file.
inline QByteArray circleAntenna(const char *name = "Cerchio")
{
    QByteArray text = QByteArray("\"") + name + "\",0,2\n1,2,3,4,5,6,7,8,9,10,0.5\n100,100\n";
    for (int k = 0; k < 360; ++k) {
        const QPointF p = circlePoint(k);
        text += QByteArray::number(p.x(), 'g', 9) + ',' + QByteArray::number(p.y(), 'g', 9) + '\n';
    }
    return text;
}

// A left click with it.
inline Source circleSource(float x, std::int16_t y, float powerW, float metresPerPixel,
                           double direction = 90)
{
    Source source;
    source.antennaName = QStringLiteral("Cerchio");
    source.gainDbi = 0.0f;
    source.lobeKind = QStringLiteral("2");
    std::vector<QPointF> outline{{100, 100}};
    for (int k = 0; k < 360; ++k) {
        const QPointF p = circlePoint(k);
        outline.emplace_back(float(p.x()), float(p.y()));
    }
    source.outline = std::move(outline);
    source.powerW = powerW;
    source.direction = direction;
    source.originX = x;
    source.originY = y;
    source.metresPerPixel = metresPerPixel;
    return source;
}

} // namespace ondaviva::test
