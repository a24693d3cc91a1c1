// A table of 100 sources imported at once against the same 100 sources placed by 100 left
// clicks with the same antenna: the import should cost no more than the clicks it replaces,
// which each write the undo snapshot. And the reading of tables with a wide header, which should
// take time in proportion to their size: 1, 4 and 16 MB under a header of the most columns a
// table may have, and 1, 4 and 16 MB that are mostly a header wider than that beside 10,000 short
// rows, which are refused at once.
#include "model/georeference.h"
#include "model/site.h"
#include "model/sitetables.h"
#include "surface/canvas.h"
#include "surface/sitecanvas.h"
#include "work/antennaimport.h"
#include "work/document.h"
#include "work/lobeedits.h"
#include "work/siteimport.h"
#include "workfiles/installpaths.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cmath>

namespace {

// Both benchmarks place this many sources and check for exactly this count after a pass, so their
// times compare the same work.
constexpr int tableSources = 100;

// Sources step 6 pixels right and cycle through ten rows 30 pixels apart: i = 0 gives (20, 100)
// and i = 99 gives (614, 370), so no two share a pixel.
QPointF sourcePixel(int i)
{
    return QPointF(20 + 6 * i, 100 + (i % 10) * 30);
}

// A sector of 360 points, as manufacturers' horizontal cuts come.
QByteArray sectorAntenna()
{
    // The head is the name, gain 17.5, lobe kind 2, ten integers and one more number; 500,500 is
    // the origin pair the outline is drawn around.
    QByteArray text = "\"Settore 360\",17.5,2\n1,2,3,4,5,6,7,8,9,10,0\n500,500\n";
    for (int i = 0; i < 360; ++i) {
        const double a = 2 * M_PI * i / 360;
        // The radius falls from 320 at angle 0 to 20 straight behind.
        const double r = 20 + 300 * std::pow(std::cos(a / 2), 8);
        text += QByteArray::number(500 + r * std::cos(a), 'f', 3) + ',' +
                QByteArray::number(500 + r * std::sin(a), 'f', 3) + '\n';
    }
    return text;
}

// 1 m a pixel, north up, (0, 0) at E 499900, N 4983000.
const ondaviva::Georeference georeference{QStringLiteral("EPSG:32632"), 499900.0, 4983000.0, 0.0,
                                          ondaviva::Georeference::From::ControlPoints};

struct Installation
{
    Installation()
    {
        // Set before the installation is prepared, so that the temporary folder is already named
        // when that call runs.
        qputenv("ONDAVIVA_HOME", dir.path().toLocal8Bit());
        ondaviva::prepareInstallation();
        antennaPath = dir.filePath("antenne/settore.ant");
        write(antennaPath, sectorAntenna());
        QByteArray table = "nome;est;nord;quota;azimut;tilt;potenza;antenna;frequenza\n";
        for (int i = 0; i < tableSources; ++i) {
            const QPointF p = sourcePixel(i);
            // Canvas y grows downwards while north grows upwards, hence the minus: source 0 at
            // (20, 100) is written as E 499920.00, N 4982900.00.
            table += "S" + QByteArray::number(i + 1) + ';' +
                     QByteArray::number(499900 + p.x(), 'f', 2) + ';' +
                     QByteArray::number(4983000 - p.y(), 'f', 2) + ";20;90;0;20;settore.ant;900\n";
        }
        tablePath = dir.filePath("sorgenti.csv");
        write(tablePath, table);
    }
    // QFile creates no missing folder and a failed open is silent, so the target's folder must
    // exist beforehand.
    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
    // The folder is deleted with this object, so an Installation is declared before the window
    // that uses its files.
    QTemporaryDir dir;
    QString antennaPath;
    QString tablePath;
};

// The work of a window, without one: the plan canvas and its document, placed on the map, the
// undo snapshots not written.
struct Work
{
    Work()
    {
        document.setSnapshotWriter([](const ondaviva::Canvas &) { return true; });
        document.ws().georeference = georeference;
    }
    ondaviva::Canvas plan{ondaviva::planCanvasSize, Qt::white, true};
    ondaviva::Document document{plan};
};

void importHundredSources(benchmark::State &state)
{
    Installation home;
    Work work;
    for (auto _ : state) {
        const auto imported = ondaviva::importSources(work.document, home.tablePath);
        state.PauseTiming();
        if (!imported || work.document.site().sources.size() != std::size_t(tableSources))
            state.SkipWithError("the table was not imported");
        work.document.setSite(ondaviva::Site());
        state.ResumeTiming();
    }
}
BENCHMARK(importHundredSources)->Unit(benchmark::kMillisecond);

void hundredClicks(benchmark::State &state)
{
    Installation home;
    Work work;
    const auto antenna = ondaviva::readAntennaQuietly(home.antennaPath);
    if (!antenna) {
        state.SkipWithError("the antenna was not read");
        return;
    }
    ondaviva::storeAntenna(work.document.ws(), antenna->antenna, home.antennaPath);
    for (auto _ : state) {
        for (int i = 0; i < tableSources; ++i) {
            // 20 W towards 90 degrees, 20 m up, as the panel's boxes would say.
            ondaviva::drawLobes(work.document, 20.0, 90.0, sourcePixel(i), 20.0, 0.0);
            work.document.edited();
        }
        state.PauseTiming();
        if (work.document.site().sources.size() != std::size_t(tableSources))
            state.SkipWithError("the clicks did not place their sources");
        work.document.setSite(ondaviva::Site());
        state.ResumeTiming();
    }
}
BENCHMARK(hundredClicks)->Unit(benchmark::kMillisecond);

// A table of about `bytes` under a header of `columns` columns: the seven a source needs, then
// columns nobody reads, each row filling them all.
QByteArray wideTable(qsizetype bytes, int columns)
{
    QByteArray header = "nome;est;nord;quota;azimut;potenza;antenna";
    QByteArray filler;
    for (int i = 7; i < columns; ++i) {
        header += ";colonna" + QByteArray::number(i);
        filler += ";x";
    }
    QByteArray table = header + '\n';
    for (int i = 0; table.size() < bytes && i < ondaviva::maxTableRows; ++i)
        table += "S" + QByteArray::number(i) + ";" + QByteArray::number(500000 + i % 100) +
                 ";4982900;20;90;20;settore.ant" + filler + '\n';
    return table;
}

void readWideTable(benchmark::State &state)
{
    const QByteArray table = wideTable(state.range(0) * 1000 * 1000, ondaviva::maxTableColumns);
    for (auto _ : state) {
        const auto rows = ondaviva::readSourcesTable(table, georeference, 1.0f);
        if (!rows)
            state.SkipWithError(qPrintable(rows.error()));
        benchmark::DoNotOptimize(rows);
    }
    state.SetBytesProcessed(state.iterations() * table.size());
}
BENCHMARK(readWideTable)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

// A header as wide as `bytes` allows beside 10,000 short rows: the columns are found once, and
// a header of more than maxTableColumns is refused before any row is read.
QByteArray wideHeader(qsizetype bytes)
{
    QByteArray rows;
    for (int i = 0; i < ondaviva::maxTableRows; ++i)
        rows += "S" + QByteArray::number(i) + ";" + QByteArray::number(500000 + i % 100) +
                ";4982900;20;90;20;settore.ant\n";
    QByteArray header = "nome;est;nord;quota;azimut;potenza;antenna";
    for (int i = 7; header.size() + rows.size() < bytes; ++i)
        header += ";c" + QByteArray::number(i);
    return header + '\n' + rows;
}

void refuseWiderHeader(benchmark::State &state)
{
    const QByteArray table = wideHeader(state.range(0) * 1000 * 1000);
    for (auto _ : state) {
        const auto rows = ondaviva::readSourcesTable(table, georeference, 1.0f);
        if (rows)
            state.SkipWithError("a header of more columns than a table may have was read");
        benchmark::DoNotOptimize(rows);
    }
    state.SetBytesProcessed(state.iterations() * table.size());
}
BENCHMARK(refuseWiderHeader)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

} // namespace
