#include "sitecanvas.h"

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
    if (file.canvasPng.isEmpty())
        return read;
    QImage canvas = QImage::fromData(file.canvasPng, "PNG");
    if (canvas.isNull() || canvas.size() != planCanvasSize) {
        read.error = QStringLiteral("Il file \"%1\" non è un file di sito valido: la chiave "
                                    "\"canvas\" non è un'immagine PNG leggibile.")
                         .arg(QDir::toNativeSeparators(path));
        return read;
    }
    read.canvas = std::move(canvas);
    return read;
}

} // namespace ondaviva
