// The total-field map of a busy site against its floor: ten sources of 3600-point outlines
// over the whole 640 x 480 canvas.
#include "field.h"
#include "section.h"
#include "site.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <numbers>

namespace {

ondaviva::Site busySite()
{
    ondaviva::Site site;
    for (int s = 0; s < 10; ++s) {
        ondaviva::Source source;
        source.antennaName = QStringLiteral("Pannello %1").arg(s + 1);
        source.gainDbi = 15.0f + s % 3;
        source.lobeKind = QStringLiteral("2");
        source.outline.emplace_back(500, 500);
        for (int i = 1; i <= 3600; ++i) {
            const double a = 2 * std::numbers::pi * i / 3600;
            const double r = 100 + 300 * std::pow(std::cos(a / 2), 2 + s % 4);
            source.outline.emplace_back(500 + r * std::cos(a), 500 + r * std::sin(a));
        }
        source.powerW = 5.0f + 5.0f * float(s % 4);
        source.direction = 36.0 * s + 7;
        source.originX = 40.0f + 60.0f * float(s);
        source.originY = static_cast<std::int16_t>(60 + (s * 97) % 360);
        source.metresPerPixel = 0.1f;
        site.sources.push_back(std::move(source));
    }
    return site;
}

void totalFieldMap(benchmark::State &state)
{
    const std::vector<ondaviva::SourceOutline> outlines = ondaviva::unitOutlines(busySite());
    for (auto _ : state) {
        const ondaviva::FieldMap map = ondaviva::totalFieldMap(outlines, QSize(640, 480));
        benchmark::DoNotOptimize(map.values.data());
    }
}
BENCHMARK(totalFieldMap)->Unit(benchmark::kMillisecond)->UseRealTime();

// One atan2 and one square root per point per source, on one core: what the map cannot beat
// by much without giving up the exact angle.
void fieldFloor(benchmark::State &state)
{
    const std::vector<ondaviva::SourceOutline> outlines = ondaviva::unitOutlines(busySite());
    for (auto _ : state) {
        double total = 0.0;
        for (int y = 0; y < 480; ++y) {
            for (const ondaviva::SourceOutline &outline : outlines) {
                const double dy = y - outline.centre.y();
                for (int x = 0; x < 640; ++x) {
                    const double dx = x - outline.centre.x();
                    total += std::atan2(dy, dx) + std::sqrt(dx * dx + dy * dy);
                }
            }
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(fieldFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// The busy site raised 20 m, tilted 4 degrees, with a vertical cut each: the volume's case.
ondaviva::Site raisedSite()
{
    ondaviva::Site site = busySite();
    std::vector<QPointF> vertical{QPointF(500, 500)};
    for (int i = 0; i < 720; ++i) {
        const double a = -std::numbers::pi + 2 * std::numbers::pi * i / 720;
        const double r =
            15 + (std::abs(a) < std::numbers::pi / 2 ? 385 * std::pow(std::cos(a), 6) : 0.0);
        vertical.emplace_back(500 + r * std::cos(a + 0.1), 500 + r * std::sin(a + 0.1));
    }
    for (ondaviva::Source &source : site.sources) {
        source.height = 20.0;
        source.mechanicalTilt = 4.0;
        source.verticalOutline = vertical;
    }
    site.evaluationHeights = {1.5, 4.5, 7.5, 10.5, 13.5, 16.5, 19.5, 22.5};
    return site;
}

void totalFieldMap3d(benchmark::State &state)
{
    const std::vector<ondaviva::SourceOutline> outlines = ondaviva::unitOutlines(raisedSite());
    for (auto _ : state) {
        const ondaviva::FieldMap map = ondaviva::totalFieldMap(outlines, QSize(640, 480));
        benchmark::DoNotOptimize(map.values.data());
    }
}
BENCHMARK(totalFieldMap3d)->Unit(benchmark::kMillisecond)->UseRealTime();

// Two atan2 and one square root per point per source, on one core.
void fieldFloor3d(benchmark::State &state)
{
    const std::vector<ondaviva::SourceOutline> outlines = ondaviva::unitOutlines(raisedSite());
    for (auto _ : state) {
        double total = 0.0;
        for (int y = 0; y < 480; ++y) {
            for (const ondaviva::SourceOutline &outline : outlines) {
                const double dy = y - outline.centre.y();
                for (int x = 0; x < 640; ++x) {
                    const double dx = x - outline.centre.x();
                    const double r = std::sqrt(dx * dx + dy * dy);
                    total += std::atan2(dy, dx) + std::atan2(200.0, r) + r;
                }
            }
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(fieldFloor3d)->Unit(benchmark::kMillisecond)->UseRealTime();

void envelopeMap(benchmark::State &state)
{
    const ondaviva::Site site = raisedSite();
    for (auto _ : state) {
        const ondaviva::FieldMap map = ondaviva::envelopeMap(site, QSize(640, 480));
        benchmark::DoNotOptimize(map.values.data());
    }
}
BENCHMARK(envelopeMap)->Unit(benchmark::kMillisecond)->UseRealTime();

void sectionMap(benchmark::State &state)
{
    const ondaviva::Site site = raisedSite();
    const ondaviva::SectionGeometry geometry =
        ondaviva::sectionGeometry(QPointF(20, 240), QPointF(620, 240), 0.1f, 0.0, 30.0);
    for (auto _ : state) {
        const ondaviva::FieldMap map = ondaviva::sectionMap(site, geometry);
        benchmark::DoNotOptimize(map.values.data());
    }
}
BENCHMARK(sectionMap)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
