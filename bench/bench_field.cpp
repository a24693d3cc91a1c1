// The total-field map of a busy site against its floor: ten sources of 3600-point outlines
// over the whole 640 x 480 canvas.
#include "bench/benchsites.h"
#include "model/field.h"
#include "model/fieldchoice.h"
#include "model/section.h"
#include "model/workprogress.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <numbers>

namespace {

void measureMap(benchmark::State &state, const ondaviva::Site &site)
{
    const std::vector<ondaviva::SourceOutline> outlines = ondaviva::unitOutlines(site);
    for (auto _ : state) {
        const ondaviva::FieldMap map = ondaviva::totalFieldMap(outlines, QSize(640, 480));
        benchmark::DoNotOptimize(map.values.data());
    }
}

// Per point and source, on one core: one atan2 and one square root, and for a raised site a
// second atan2 (its elevation). What the maps cannot beat by much without giving up the
// exact angle.
void measureFloor(benchmark::State &state, const ondaviva::Site &site, bool raised)
{
    const std::vector<ondaviva::SourceOutline> outlines = ondaviva::unitOutlines(site);
    for (auto _ : state) {
        double total = 0.0;
        for (int y = 0; y < 480; ++y) {
            for (const ondaviva::SourceOutline &outline : outlines) {
                const double dy = y - outline.centre.y();
                for (int x = 0; x < 640; ++x) {
                    const double dx = x - outline.centre.x();
                    const double r = std::sqrt(dx * dx + dy * dy);
                    total += std::atan2(dy, dx) + r + (raised ? std::atan2(200.0, r) : 0.0);
                }
            }
        }
        benchmark::DoNotOptimize(total);
    }
}

void totalFieldMap(benchmark::State &state)
{
    measureMap(state, ondaviva::bench::busySite());
}
BENCHMARK(totalFieldMap)->Unit(benchmark::kMillisecond)->UseRealTime();

void fieldFloor(benchmark::State &state)
{
    measureFloor(state, ondaviva::bench::busySite(), false);
}
BENCHMARK(fieldFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

void totalFieldMap3d(benchmark::State &state)
{
    measureMap(state, ondaviva::bench::raisedSite());
}
BENCHMARK(totalFieldMap3d)->Unit(benchmark::kMillisecond)->UseRealTime();

void fieldFloor3d(benchmark::State &state)
{
    measureFloor(state, ondaviva::bench::raisedSite(), true);
}
BENCHMARK(fieldFloor3d)->Unit(benchmark::kMillisecond)->UseRealTime();

void envelopeMap(benchmark::State &state)
{
    const ondaviva::Site site = ondaviva::bench::raisedSite();
    for (auto _ : state) {
        const ondaviva::FieldMap map =
            ondaviva::fieldChoiceMap(site, ondaviva::FieldChoice::envelope(), QSize(640, 480));
        benchmark::DoNotOptimize(map.values.data());
    }
}
BENCHMARK(envelopeMap)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same envelope as the window computes it, its rows counted for the progress dialog: what
// the counting costs.
void envelopeMapCounted(benchmark::State &state)
{
    const ondaviva::Site site = ondaviva::bench::raisedSite();
    ondaviva::WorkProgress progress;
    const ondaviva::WorkProgress::Scope scope(progress);
    for (auto _ : state) {
        const ondaviva::FieldMap map =
            ondaviva::fieldChoiceMap(site, ondaviva::FieldChoice::envelope(), QSize(640, 480));
        benchmark::DoNotOptimize(map.values.data());
    }
}
BENCHMARK(envelopeMapCounted)->Unit(benchmark::kMillisecond)->UseRealTime();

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
