#include "surface/sitecanvas.h"

#include <QBuffer>
#include <QDir>

namespace ondaviva {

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
        QImage picture = QImage::fromData(png, "PNG");
        if (picture.isNull() || picture.size() != planCanvasSize) {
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

} // namespace ondaviva
