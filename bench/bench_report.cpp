// The whole report of the raised site, verified, with its eight floors: the maps and tables
// it computes and the pages it draws.
#include "bench/benchsites.h"
#include "model/sitefile.h"
#include "surface/reportpage.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void siteReport(benchmark::State &state)
{
    ondaviva::SiteFile file;
    file.site = ondaviva::bench::raisedSite();
    for (ondaviva::Source &source : file.site.sources)
        source.frequencyMHz = 900;
    file.site.verificationPoints = {QPointF(100, 100), QPointF(320, 240), QPointF(600, 400)};
    file.metresPerPixel = 0.1f;
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("relazione.pdf"));
    for (auto _ : state) {
        QString error;
        if (!ondaviva::writeSiteReport(path, file, QString(), &error))
            state.SkipWithError(qPrintable(error));
    }
}
BENCHMARK(siteReport)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
