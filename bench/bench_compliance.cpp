// Verifying a busy site: ten sources of 3600-point outlines, 20 m up, tilted, with vertical
// cuts, and 1,000 verification points on five floors. The goal is under 100 ms.
#include "compliance.h"
#include "site.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <numbers>

namespace {

ondaviva::Site verifiedSite()
{
    ondaviva::Site site;
    std::vector<QPointF> vertical{QPointF(500, 500)};
    for (int i = 0; i < 720; ++i) {
        const double a = -std::numbers::pi + 2 * std::numbers::pi * i / 720;
        const double r =
            15 + (std::abs(a) < std::numbers::pi / 2 ? 385 * std::pow(std::cos(a), 6) : 0.0);
        vertical.emplace_back(500 + r * std::cos(a + 0.1), 500 + r * std::sin(a + 0.1));
    }
    for (int s = 0; s < 10; ++s) {
        ondaviva::Source source;
        source.antennaName = QStringLiteral("Pannello %1").arg(s + 1);
        source.gainDbi = 15.0f + float(s % 3);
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
        source.height = 20.0;
        source.mechanicalTilt = 4.0;
        source.verticalOutline = vertical;
        source.frequencyMHz = s % 2 ? 3700.0 : 1800.0;
        source.alpha24h = 0.6;
        site.sources.push_back(std::move(source));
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
