// Verifying a busy site: ten sources of 3600-point outlines, 20 m up, tilted, with vertical
// cuts, and 1,000 verification points on five floors. The goal is under 100 ms.
#include "bench/benchsites.h"
#include "model/compliance.h"
#include "model/site.h"

#include <benchmark/benchmark.h>

namespace {

ondaviva::Site verifiedSite()
{
    ondaviva::Site site = ondaviva::bench::raisedSite();
    site.evaluationHeights.clear();
    for (std::size_t s = 0; s < site.sources.size(); ++s) {
        site.sources[s].frequencyMHz = s % 2 ? 3700.0 : 1800.0;
        site.sources[s].alpha24h = 0.6;
    }
    for (int p = 0; p < 1000; ++p) {
        ondaviva::VerificationPoint point((p * 37) % 640 + 0.5, (p * 53) % 480 + 0.5);
        point.height = 1.5 + 3.0 * (p % 5);
        site.verificationPoints.push_back(point);
    }
    return site;
}

void verifySite(benchmark::State &state)
{
    const ondaviva::Site site = verifiedSite();
    for (auto _ : state) {
        const ondaviva::SiteVerification verification =
            ondaviva::verifySite(site, ondaviva::Norm::It2024);
        benchmark::DoNotOptimize(verification.points.data());
    }
}
BENCHMARK(verifySite)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
