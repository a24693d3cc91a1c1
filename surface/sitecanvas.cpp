#include "surface/sitecanvas.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace ondaviva {

namespace {

// A PNG the site keeps, decoded. Qt's readers refuse pictures over 128 MB, and a kept plan of
// maxPlanSide a side takes 256 MB as 32-bit pixels: the limit, which all readers share, is
// raised for this read to what the header says the picture holds, at the widest pixels a
// reader decodes into (16-bit RGBA). The header was checked when the file was read.
QImage decodedPng(const QByteArray &png)
{
    QBuffer buffer;
    buffer.setData(png);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "PNG");
    const QSize size = reader.size();
    // One read at a time changes the shared limit, so that each puts back the one it found.
    static std::mutex limitChange;
    const std::lock_guard lock(limitChange);
    const int previous = QImageReader::allocationLimit();
    if (size.isValid() && size.width() <= maxPlanSide && size.height() <= maxPlanSide &&
        previous > 0) {
        const qint64 megabytes = (qint64(size.width()) * size.height() * 8 >> 20) + 1;
        QImageReader::setAllocationLimit(int(std::max<qint64>(previous, megabytes)));
    }
    QImage picture = reader.read();
    QImageReader::setAllocationLimit(previous);
    return picture;
}

} // namespace

QByteArray canvasPng(const QImage &canvas)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    canvas.save(&buffer, "PNG");
    return png;
}

SiteFile siteFileOf(const Worksheet &ws, const Site &site, const FieldLevelSet &levels,
                    const QImage &canvas)
{
    SiteFile file = siteFileOf(ws, site, levels);
    file.canvasPng = canvasPng(canvas);
    return file;
}

QImage SiteCanvasRead::canvasOrWhite() const
{
    if (canvas)
        return *canvas;
    QImage white(planCanvasSize, QImage::Format_RGB32);
    white.fill(Qt::white);
    return white;
}

SiteCanvasRead siteCanvas(const SiteFile &file, const QString &path)
{
    SiteCanvasRead read;
    const auto decode = [&](const QByteArray &png, const char *key) -> std::optional<QImage> {
        if (png.isEmpty() || !read.error.isEmpty())
            return std::nullopt;
        QImage picture = decodedPng(png);
        const bool plan = qstrcmp(key, "plan") == 0;
        const bool sized = plan ? picture.width() <= maxPlanSide && picture.height() <= maxPlanSide
                                : picture.size() == planCanvasSize;
        if (picture.isNull() || !sized) {
            read.error = QStringLiteral("Il file \"%1\" non è un file di sito valido: la chiave "
                                        "\"%2\" non è un'immagine PNG leggibile.")
                             .arg(QDir::toNativeSeparators(path), QLatin1String(key));
            return std::nullopt;
        }
        return picture;
    };
    read.canvas = decode(file.canvasPng, "canvas");
    read.plan = decode(file.site.planPng, "plan");
    if (!read.error.isEmpty()) {
        read.canvas.reset();
        read.plan.reset();
    }
    return read;
}

QImage planOnCanvas(const QImage &plan, double planScale)
{
    if (planScale == 1.0 && plan.size() == planCanvasSize)
        return plan;
    QImage canvas(planCanvasSize, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    if (plan.isNull())
        return canvas;
    QPainter painter(&canvas);
    // The window fitted it with QImage::scaled(), whose rounding of the height the scale, the
    // fitted width over the plan's, cannot tell.
    const QSize fitted = plan.size().scaled(planCanvasSize, Qt::KeepAspectRatio);
    // With a canvas of, say, 1000 x 700, a 3000 x 1001 plan is fitted to 1000 x 333, while a scale
    // of 1/3 alone would draw it 333.67 high.
    if (std::abs(plan.width() * planScale - fitted.width()) < 1e-6) {
        painter.drawImage(0, 0,
                          plan.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        return canvas;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(planScale, planScale);
    painter.drawImage(0, 0, plan);
    return canvas;
}

QImage fittedToCanvas(const QImage &picture, QSize canvas)
{
    return picture.scaled(canvas, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QImage sitePlanOnCanvas(const Site &site)
{
    const QImage plan = site.planPng.isEmpty() ? QImage() : decodedPng(site.planPng);
    return plan.isNull() ? QImage() : planOnCanvas(plan, site.planScale);
}

KeptPlan keptPlan(const QImage &picture, double planScale)
{
    QImage kept = picture;
    double scale = planScale;
    const QSize bound(maxPlanSide, maxPlanSide);
    if (kept.width() > bound.width() || kept.height() > bound.height()) {
        const int before = kept.width();
        kept = kept.scaled(bound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // Width times scale stays the same, so the plan covers the same canvas pixels: 4000 wide
        // at 0.5 becomes 2000 wide at 1.0.
        scale = scale * before / kept.width();
    }
    QByteArray png = canvasPng(kept);
    // Halving stops when a side is down to 1, as the next half would be 0 and the picture null.
    while (png.size() > maxPlanPngBytes && kept.width() > 1 && kept.height() > 1) {
        const int before = kept.width();
        kept = kept.scaled(kept.width() / 2, kept.height() / 2, Qt::IgnoreAspectRatio,
                           Qt::SmoothTransformation);
        // Taken from the real widths because odd ones round down: 5 pixels become 2, so the scale
        // grows 2.5 times, not 2.
        scale = scale * before / kept.width();
        png = canvasPng(kept);
    }
    return {std::move(png), scale};
}

} // namespace ondaviva
