// The buildings around a busy site, floor by floor: 200 buildings of 8 floors (20 x 14 pixel
// blocks, every fifth an L) on a grid over the canvas, around the raised 10-source site. The
// goal is at most the time of envelopeMap (the same site at 8 heights).
#include "bench/benchsites.h"
#include "model/buildings.h"
#include "model/compliance.h"
#include "model/site.h"

#include <benchmark/benchmark.h>

namespace {

ondaviva::Site builtSite()
{
    ondaviva::Site site = ondaviva::bench::raisedSite();
    for (std::size_t s = 0; s < site.sources.size(); ++s) {
        site.sources[s].frequencyMHz = s % 2 ? 3700.0 : 1800.0;
        site.sources[s].alpha24h = 0.6;
    }
    // 20 columns of 32 pixels by 10 rows of 48 over the 640 x 480 canvas.
    for (int b = 0; b < 200; ++b) {
        const double x = 6.0 + 32.0 * (b % 20);
        const double y = 17.0 + 48.0 * (b / 20);
        ondaviva::Building building;
        building.name = QStringLiteral("Edificio %1").arg(b + 1);
        if (b % 5 == 4)
            building.outline = {{x, y},          {x + 20, y},      {x + 20, y + 7},
                                {x + 10, y + 7}, {x + 10, y + 14}, {x, y + 14}};
        else
            building.outline = {{x, y}, {x + 20, y}, {x + 20, y + 14}, {x, y + 14}};
        building.height = 24.0;
        building.floors = 8;
        site.buildings.push_back(std::move(building));
    }
    return site;
}

void buildingFloors(benchmark::State &state)
{
    const ondaviva::Site site = builtSite();
    for (auto _ : state) {
        const std::vector<ondaviva::BuildingVerdict> verdicts =
            ondaviva::verifyBuildings(site, ondaviva::Norm::It2024);
        benchmark::DoNotOptimize(verdicts.data());
    }
}
BENCHMARK(buildingFloors)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
