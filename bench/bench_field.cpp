// The total-field map of a busy site against its floor: ten sources of 3600-point outlines
// over the whole 640 x 480 canvas.
#include "benchsites.h"
#include "field.h"
#include "section.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <numbers>

namespace {

void totalFieldMap(benchmark::State &state)
{
    const std::vector<ondaviva::SourceOutline> outlines =
        ondaviva::unitOutlines(ondaviva::bench::busySite());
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
    const std::vector<ondaviva::SourceOutline> outlines =
        ondaviva::unitOutlines(ondaviva::bench::busySite());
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

void totalFieldMap3d(benchmark::State &state)
{
    const std::vector<ondaviva::SourceOutline> outlines =
        ondaviva::unitOutlines(ondaviva::bench::raisedSite());
    for (auto _ : state) {
        const ondaviva::FieldMap map = ondaviva::totalFieldMap(outlines, QSize(640, 480));
        benchmark::DoNotOptimize(map.values.data());
    }
}
BENCHMARK(totalFieldMap3d)->Unit(benchmark::kMillisecond)->UseRealTime();

// Two atan2 and one square root per point per source, on one core.
void fieldFloor3d(benchmark::State &state)
{
    const std::vector<ondaviva::SourceOutline> outlines =
        ondaviva::unitOutlines(ondaviva::bench::raisedSite());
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
    const ondaviva::Site site = ondaviva::bench::raisedSite();
    for (auto _ : state) {
        const ondaviva::FieldMap map = ondaviva::envelopeMap(site, QSize(640, 480));
        benchmark::DoNotOptimize(map.values.data());
    }
}
BENCHMARK(envelopeMap)->Unit(benchmark::kMillisecond)->UseRealTime();

void sectionMap(benchmark::State &state)
{
    const ondaviva::Site site = ondaviva::bench::raisedSite();
    const ondaviva::SectionGeometry geometry =
        ondaviva::sectionGeometry(QPointF(20, 240), QPointF(620, 240), 0.1f, 0.0, 30.0);
    for (auto _ : state) {
        const ondaviva::FieldMap map = ondaviva::sectionMap(site, geometry);
        benchmark::DoNotOptimize(map.values.data());
    }
}
BENCHMARK(sectionMap)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
