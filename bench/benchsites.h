#pragma once

// The sites the benchmarks measure: ten sources of 3600-point outlines spread over the canvas,
// in the plan's plane or raised, tilted and with vertical cuts.

#include "model/site.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace ondaviva::bench {

inline Site busySite()
{
    Site site;
    for (int s = 0; s < 10; ++s) {
        Source source;
        source.antennaName = QStringLiteral("Pannello %1").arg(s + 1);
        source.gainDbi = 15.0f + s % 3;
        source.lobeKind = QStringLiteral("2");
        std::vector<QPointF> outline{{500, 500}};
        for (int i = 1; i <= 3600; ++i) {
            const double a = 2 * std::numbers::pi * i / 3600;
            const double r = 100 + 300 * std::pow(std::cos(a / 2), 2 + s % 4);
            outline.emplace_back(500 + r * std::cos(a), 500 + r * std::sin(a));
        }
        source.outline = std::move(outline);
        source.powerW = 5.0f + 5.0f * float(s % 4);
        source.direction = 36.0 * s + 7;
        source.originX = 40.0f + 60.0f * float(s);
        source.originY = static_cast<std::int16_t>(60 + (s * 97) % 360);
        source.metresPerPixel = 0.1f;
        site.sources.push_back(std::move(source));
    }
    return site;
}

// A vertical cut whose beam (400 at its tip over a round 15) points 0.1 rad down.
inline std::vector<QPointF> verticalBeam()
{
    std::vector<QPointF> vertical{QPointF(500, 500)};
    for (int i = 0; i < 720; ++i) {
        const double a = -std::numbers::pi + 2 * std::numbers::pi * i / 720;
        const double r =
            15 + (std::abs(a) < std::numbers::pi / 2 ? 385 * std::pow(std::cos(a), 6) : 0.0);
        vertical.emplace_back(500 + r * std::cos(a + 0.1), 500 + r * std::sin(a + 0.1));
    }
    return vertical;
}

// The busy site raised 20 m, tilted 4 degrees, with a vertical cut each, and eight floors.
inline Site raisedSite()
{
    Site site = busySite();
    for (Source &source : site.sources) {
        source.height = 20.0;
        source.mechanicalTilt = 4.0;
        source.verticalOutline = verticalBeam();
    }
    site.evaluationHeights = {1.5, 4.5, 7.5, 10.5, 13.5, 16.5, 19.5, 22.5};
    return site;
}

// The raised site with three more sources on the first masts (sectors 120 degrees apart), every
// frequency set, three verification points and two sections across it.
inline Site reviewedSite()
{
    Site site = raisedSite();
    for (int s = 0; s < 3; ++s) {
        Source sector = site.sources[std::size_t(s)];
        sector.direction += 120.0;
        sector.originX += 4.0f;
        site.sources.push_back(std::move(sector));
    }
    for (Source &source : site.sources)
        source.frequencyMHz = 900;
    site.verificationPoints = {QPointF(100, 100), QPointF(320, 240), QPointF(600, 400)};
    site.sections = {SiteSection{QPointF(40, 240), QPointF(600, 240), 0.0, 30.0},
                     SiteSection{QPointF(320, 40), QPointF(320, 440), 0.0, 30.0}};
    return site;
}

} // namespace ondaviva::bench
