// The costs a user feels: reading a large antenna file and one left click that plots four
// lobes of 10000 points and writes the undo snapshot.
#include "antennafile.h"
#include "canvas.h"
#include "exposure.h"
#include "installpaths.h"
#include "mainwindow.h"
#include "snapshots.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cmath>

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
        ondaviva::storeAntenna(ws, *read.antenna, home.antennaPath);
        benchmark::DoNotOptimize(ws.maxRadius);
    }
}
BENCHMARK(loadAntennaFile)->Unit(benchmark::kMillisecond);

// Answers the antenna dialog with one fixed file.
class OneFile : public ondaviva::Prompts
{
public:
    explicit OneFile(QString path) : m_path(std::move(path)) {}
    void message(Icon, const QString &, const QString &) override {}
    bool askYesNo(Icon, const QString &, const QString &, bool) override { return false; }
    std::optional<QString> inputBox(const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }
    QString openFile(ondaviva::FileDialogSettings &) override { return m_path; }
    QString saveFile(ondaviva::FileDialogSettings &) override { return {}; }

private:
    QString m_path;
};

void leftClickWithSnapshot(benchmark::State &state)
{
    Installation home;
    ondaviva::MainWindow window(std::make_unique<OneFile>(home.antennaPath));
    window.startUp();
    window.mapriantennaClick();
    window.findChild<QLineEdit *>("Text3")->setText("20");
    for (auto _ : state)
        window.picture1MouseDown(1, 0, 320, 240);
}
BENCHMARK(leftClickWithSnapshot)->Unit(benchmark::kMillisecond);

void undoSnapshotAlone(benchmark::State &state)
{
    Installation home;
    ondaviva::Canvas canvas(QSize(640, 480), Qt::white, true);
    ondaviva::writeStartupSnapshot(canvas);
    for (auto _ : state)
        ondaviva::salvapic(canvas);
}
BENCHMARK(undoSnapshotAlone)->Unit(benchmark::kMillisecond);

void lobePlotAlone(benchmark::State &state)
{
    Installation home;
    auto read = ondaviva::readAntennaFile(home.antennaPath);
    ondaviva::Worksheet ws;
    ws.piValue = ondaviva::singlePi();
    ws.metresPerPixel = 1.0f;
    ondaviva::storeAntenna(ws, *read.antenna, home.antennaPath);
    for (auto _ : state) {
        auto plot = ondaviva::computeLobePlot(ws, u"20", u"90", QPointF(320, 240));
        benchmark::DoNotOptimize(plot.plot->levels[0].dots.data());
    }
}
BENCHMARK(lobePlotAlone)->Unit(benchmark::kMillisecond);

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
