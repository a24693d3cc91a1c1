// The costs a user feels: reading a large antenna file and one left click that plots four
// lobes of 10000 points and writes the undo snapshot; beside them their floors, the bare
// arithmetic, pixels and file writing that no implementation of the click can skip.
#include "bench/oneFile.h"
#include "model/antennafile.h"
#include "model/exposure.h"
#include "surface/canvas.h"
#include "ui/commands/sitefilecommands.h"
#include "ui/mainwindow.h"
#include "ui/sessionguard.h"
#include "work/document.h"
#include "workfiles/bmpfile.h"
#include "workfiles/installpaths.h"
#include "workfiles/sessionfiles.h"
#include "workfiles/snapshots.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

QByteArray bigAntenna()
{
    QByteArray text = "\"Pannello 10001\",17.5,2\n1,2,3,4,5,6,7,8,9,10,0\n500,500\n";
    for (int i = 1; i < ondaviva::maxPatternPoints; ++i) {
        const double a = 2 * M_PI * i / (ondaviva::maxPatternPoints - 1);
        const double r = 100 + 300 * std::pow(std::cos(a / 2), 2);
        text += QByteArray::number(500 + r * std::cos(a), 'f', 3) + ',' +
                QByteArray::number(500 + r * std::sin(a), 'f', 3) + '\n';
    }
    return text;
}

struct Installation
{
    Installation()
    {
        qputenv("ONDAVIVA_HOME", dir.path().toLocal8Bit());
        ondaviva::prepareInstallation();
        antennaPath = dir.filePath("antenne/big.ant");
        QFile file(antennaPath);
        file.open(QIODevice::WriteOnly);
        file.write(bigAntenna());
    }
    QTemporaryDir dir;
    QString antennaPath;
};

void loadAntennaFile(benchmark::State &state)
{
    Installation home;
    for (auto _ : state) {
        auto read = ondaviva::readAntennaFile(home.antennaPath);
        ondaviva::Worksheet ws;
        ondaviva::storeAntenna(ws, *read, home.antennaPath);
        benchmark::DoNotOptimize(ws.maxRadius);
    }
}
BENCHMARK(loadAntennaFile)->Unit(benchmark::kMillisecond);

// One click on a site that already has state.range(0) sources. Each click is undone
// between iterations, outside the timing, so that every timed click finds the same site:
// otherwise the site grows with the iteration count and so does the figure. Keeping the
// session, the events after the click run as the running program runs them: they hand the
// work to the session's writer, whose thread makes the file while the next click is timed.
void measureClicks(benchmark::State &state, bool keepingSession)
{
    Installation home;
    ondaviva::MainWindow window(std::make_unique<bench::OneFile>(home.antennaPath));
    window.startUp();
    window.mapriantennaClick();
    window.findChild<QLineEdit *>("Text3")->setText("20");
    for (int i = 0; i < state.range(0); ++i)
        window.picture1MouseDown(1, 0, float(20 + 10 * i), 240);
    // The undo level holds the site before the click that follows.
    window.picture1MouseDown(1, 0, 320, 240);
    window.mannullaClick();
    const auto events = [keepingSession] {
        if (keepingSession)
            QCoreApplication::processEvents();
    };
    events();
    for (auto _ : state) {
        window.picture1MouseDown(1, 0, 320, 240);
        events();
        state.PauseTiming();
        window.mannullaClick();
        events();
        state.ResumeTiming();
    }
    if (window.document().site().sources.size() != std::size_t(state.range(0)))
        state.SkipWithError("the site did not stay the same from click to click");
    if (keepingSession) {
        window.sessionGuard().flush();
        const auto kept = ondaviva::readSiteFile(ondaviva::sessionPath());
        if (!kept || kept->site.sources.size() != std::size_t(state.range(0)))
            state.SkipWithError("the session file does not hold the site");
    }
}

void leftClickWithSnapshot(benchmark::State &state)
{
    measureClicks(state, false);
}
BENCHMARK(leftClickWithSnapshot)->Arg(0)->Arg(10)->Unit(benchmark::kMillisecond);

// Real time, as the writer's thread competes for the processor.
void leftClickKeepingSession(benchmark::State &state)
{
    measureClicks(state, true);
}
BENCHMARK(leftClickKeepingSession)->Arg(0)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

// The writer's own work for a site of ten sources: the file's text, canvas PNG included, and
// the file replaced.
void sessionFileAlone(benchmark::State &state)
{
    Installation home;
    ondaviva::MainWindow window(std::make_unique<bench::OneFile>(home.antennaPath));
    window.startUp();
    window.mapriantennaClick();
    window.findChild<QLineEdit *>("Text3")->setText("20");
    for (int i = 0; i < 10; ++i)
        window.picture1MouseDown(1, 0, float(20 + 10 * i), 240);
    const ondaviva::SiteFile work = window.siteFileCommands().currentSiteWithoutCanvas();
    const QImage canvas = window.planCanvas().image();
    for (auto _ : state)
        ondaviva::replaceFileQuickly(ondaviva::sessionPath(),
                                     ondaviva::sessionFileText(work, canvas));
}
BENCHMARK(sessionFileAlone)->Unit(benchmark::kMillisecond);

void undoSnapshotAlone(benchmark::State &state)
{
    Installation home;
    ondaviva::Canvas canvas(QSize(640, 480), Qt::white, true);
    ondaviva::writeStartupSnapshot(canvas);
    for (auto _ : state)
        ondaviva::salvapic(canvas);
}
BENCHMARK(undoSnapshotAlone)->Unit(benchmark::kMillisecond);

// The snapshot's own work without the disk: the canvas as BMP bytes.
void snapshotBytes(benchmark::State &state)
{
    ondaviva::Canvas canvas(QSize(640, 480), Qt::white, true);
    for (auto _ : state) {
        const QByteArray bytes = ondaviva::bmp24Bytes(canvas.image());
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(snapshotBytes)->Unit(benchmark::kMillisecond);

void lobePlotAlone(benchmark::State &state)
{
    Installation home;
    auto read = ondaviva::readAntennaFile(home.antennaPath);
    ondaviva::Worksheet ws;
    ws.piValue = ondaviva::singlePi();
    ws.metresPerPixel = 1.0f;
    ondaviva::storeAntenna(ws, *read, home.antennaPath);
    for (auto _ : state) {
        auto plot = ondaviva::computeLobePlot(ws, u"20", u"90", QPointF(320, 240));
        benchmark::DoNotOptimize(plot.plot->levels[0].dots.data());
    }
}
BENCHMARK(lobePlotAlone)->Unit(benchmark::kMillisecond);

constexpr qint64 snapshotSize = 921654; // 24-bit BMP of 640 x 480

// Open, write, close: the least that putting a snapshot-sized file on disk costs.
void writePlainly(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
        file.write(bytes) != bytes.size())
        std::abort();
}

void plainWrite(benchmark::State &state)
{
    Installation home;
    const QString path = home.dir.filePath("temp/plain.BMP");
    const QByteArray bytes(snapshotSize, '\x7f');
    for (auto _ : state)
        writePlainly(path, bytes);
}
BENCHMARK(plainWrite)->Unit(benchmark::kMillisecond);

// The bare work of a click: as many sines and cosines and pixels as four lobes of 10000
// points take, and one snapshot-sized file written plainly.
void clickFloor(benchmark::State &state)
{
    Installation home;
    const QString path = home.dir.filePath("temp/floor.BMP");
    const QByteArray bytes(snapshotSize, '\x7f');
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(Qt::white);
    auto *pixels = reinterpret_cast<QRgb *>(image.bits());
    constexpr int points = 40000;
    double turn = 0;
    for (auto _ : state) {
        turn += 0.001; // new angles each time, so that nothing is computed once for all
        for (int i = 0; i < points; ++i) {
            const double a = turn + 2 * std::numbers::pi * i / points;
            const int x = 320 + int(200 * std::cos(a));
            const int y = 240 + int(200 * std::sin(a));
            pixels[y * 640 + x] = qRgb(255, 0, 0);
        }
        benchmark::DoNotOptimize(pixels);
        writePlainly(path, bytes);
    }
}
BENCHMARK(clickFloor)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
