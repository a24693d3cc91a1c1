// The largest sites the site file takes, on the raised 10-source site: ten buildings of 200
// floors each over the whole canvas (their memory stays bounded: a block of points at a time),
// 10,000 buildings of one floor verified as --verifica does, and the report of 10,000
// verification points as --relazione writes it. Run with /usr/bin/time -v for the peak memory.
#include "bench/benchsites.h"
#include "model/buildings.h"
#include "model/compliance.h"
#include "model/sitefile.h"
#include "surface/reportpage.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

ondaviva::Site framedSite()
{
    ondaviva::Site site = ondaviva::bench::raisedSite();
    for (std::size_t s = 0; s < site.sources.size(); ++s) {
        site.sources[s].frequencyMHz = s % 2 ? 3700.0 : 1800.0;
        site.sources[s].alpha24h = 0.6;
    }
    return site;
}

void tallBuildingsOverTheCanvas(benchmark::State &state)
{
    ondaviva::Site site = framedSite();
    for (int b = 0; b < 10; ++b) {
        ondaviva::Building building;
        building.name = QStringLiteral("Torre %1").arg(b + 1);
        building.outline = {{-0.5 - b, -0.5}, {640.5, -0.5}, {640.5, 480.5}, {-0.5, 480.5}};
        building.height = 600.0;
        building.floors = 200;
        building.roof = b % 2 == 1;
        site.buildings.push_back(std::move(building));
    }
    for (auto _ : state) {
        const std::vector<ondaviva::BuildingVerdict> verdicts =
            ondaviva::verifyBuildings(site, ondaviva::Norm::It2024);
        benchmark::DoNotOptimize(verdicts.data());
    }
}
BENCHMARK(tallBuildingsOverTheCanvas)->Unit(benchmark::kMillisecond)->UseRealTime();

// 100 x 100 blocks of 4 x 3 pixels, one floor each; every tenth too thin to hold a pixel
// centre, verified at its outline.
void manyOneFloorBuildings(benchmark::State &state)
{
    ondaviva::SiteFile file;
    file.metresPerPixel = 0.1f;
    file.site = framedSite();
    for (int b = 0; b < ondaviva::maxSiteBuildings; ++b) {
        const double x = 1.0 + 6.4 * (b % 100);
        const double y = 1.0 + 4.8 * (b / 100);
        ondaviva::Building building;
        building.name = QStringLiteral("Edificio %1").arg(b + 1);
        const double h = b % 10 == 9 ? 0.6 : 3.0;
        building.outline = {
            {x + 0.2, y + 0.2}, {x + 4.2, y + 0.2}, {x + 4.2, y + 0.2 + h}, {x + 0.2, y + 0.2 + h}};
        building.height = 3.0;
        building.floors = 1;
        file.site.buildings.push_back(std::move(building));
    }
    for (auto _ : state) {
        const ondaviva::SiteVerification verification =
            ondaviva::verifySite(file.site, ondaviva::Norm::It2024);
        const QByteArray json = ondaviva::verificationJson(file.site, verification);
        benchmark::DoNotOptimize(json.data());
    }
}
BENCHMARK(manyOneFloorBuildings)->Unit(benchmark::kMillisecond)->UseRealTime();

// 10,000 verification points spread over the canvas, at three heights.
void reportOfManyPoints(benchmark::State &state)
{
    ondaviva::SiteFile file;
    file.metresPerPixel = 0.1f;
    file.site = framedSite();
    for (int p = 0; p < ondaviva::maxSitePoints; ++p) {
        ondaviva::VerificationPoint point(3.0 + 6.34 * (p % 100), 3.0 + 4.74 * (p / 100));
        point.height = 1.5 + 3.0 * (p % 3);
        file.site.verificationPoints.push_back(point);
    }
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("relazione.pdf"));
    for (auto _ : state) {
        QString error;
        if (!ondaviva::writeSiteReport(path, file, QString(), &error))
            state.SkipWithError(qPrintable(error));
    }
}
BENCHMARK(reportOfManyPoints)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
