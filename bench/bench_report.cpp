// The whole report of the raised site, verified, with its eight floors: the maps and tables
// it computes and the pages it draws.
#include "bench/benchsites.h"
#include "model/sitefile.h"
#include "surface/reportpage.h"
#include "surface/sitecanvas.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void report(benchmark::State &state, const ondaviva::SiteFile &file)
{
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("relazione.pdf"));
    for (auto _ : state) {
        QString error;
        if (!ondaviva::writeSiteReport(path, file, QString(), &error))
            state.SkipWithError(qPrintable(error));
    }
}

void siteReport(benchmark::State &state)
{
    ondaviva::SiteFile file;
    file.site = ondaviva::bench::raisedSite();
    for (ondaviva::Source &source : file.site.sources)
        source.frequencyMHz = 900;
    file.site.verificationPoints = {QPointF(100, 100), QPointF(320, 240), QPointF(600, 400)};
    file.metresPerPixel = 0.1f;
    report(state, file);
}
BENCHMARK(siteReport)->Unit(benchmark::kMillisecond)->UseRealTime();

// A scanned drawing: a grid of walls and lines of text, black on white.
QImage drawingPlan(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const double unit = size.width() / 640.0;
    painter.setPen(QPen(Qt::black, unit));
    for (int i = 1; i < 24; ++i) {
        painter.drawLine(QPointF(size.width() * i / 24.0, 0),
                         QPointF(size.width() * i / 24.0 + 40 * unit, size.height()));
        painter.drawLine(QPointF(0, size.height() * i / 24.0),
                         QPointF(size.width(), size.height() * i / 24.0));
    }
    QFont font = painter.font();
    font.setPixelSize(int(5 * unit));
    painter.setFont(font);
    for (int i = 0; i < 60; ++i)
        painter.drawText(QPointF((12 + 210 * (i % 3)) * unit, (12 + 8 * (i / 3) * 3) * unit),
                         QStringLiteral("Foglio 12, particella %1, sub. 3 - 1:2000").arg(i + 1));
    return image;
}

// The report a reviewer signs: 13 sources, 8 heights, 3 points, two sections, over a plan of
// 2560 x 1920 scaled to fit, or over the same plan at the canvas's size.
ondaviva::SiteFile reviewedSite(bool fullPlan)
{
    ondaviva::SiteFile file;
    file.site = ondaviva::bench::reviewedSite();
    file.metresPerPixel = 0.1f;
    const QImage plan = drawingPlan(QSize(2560, 1920));
    const QImage canvas = ondaviva::planOnCanvas(plan, 0.25);
    file.site.planPng = ondaviva::canvasPng(fullPlan ? plan : canvas);
    file.site.planScale = fullPlan ? 0.25 : 1.0;
    file.canvasPng = ondaviva::canvasPng(canvas);
    return file;
}

void siteReportFullPlan(benchmark::State &state)
{
    report(state, reviewedSite(true));
}
BENCHMARK(siteReportFullPlan)->Unit(benchmark::kMillisecond)->UseRealTime();

void siteReportCanvasPlan(benchmark::State &state)
{
    report(state, reviewedSite(false));
}
BENCHMARK(siteReportCanvasPlan)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
