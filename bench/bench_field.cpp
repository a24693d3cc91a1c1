// The total-field map of a busy site against its floor: ten sources of 3600-point outlines
// over the whole 640 x 480 canvas.
#include "field.h"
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

} // namespace
