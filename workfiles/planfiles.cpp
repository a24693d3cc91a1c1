#include "planfiles.h"

#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPrinter>
#include <QSaveFile>

#include <algorithm>

namespace ondaviva {

QImage readPlanPicture(const QString &path)
{
    QImageReader reader(path);
    // The content decides: a JPEG named .bmp still opens.
    reader.setDecideFormatFromContent(true);
    return reader.read();
}

QByteArray saveFormatFor(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("gif"))
        return {};
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return "JPEG";
    if (suffix == QLatin1String("tif") || suffix == QLatin1String("tiff"))
        return "TIFF";
    if (suffix == QLatin1String("png"))
        return "PNG";
    return "BMP";
}

bool savePicture(const QImage &picture, const QString &fileName, QString *error)
{
    auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    const QByteArray format = saveFormatFor(fileName);
    if (format.isEmpty())
        return fail(QStringLiteral("Il formato GIF non si può scrivere: salvare il file con "
                                   "estensione .bmp, .jpg, .png o .tif"));
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("Il file \"%1\" non si può scrivere: %2")
                        .arg(fileName, file.errorString()));
    QImageWriter writer(&file, format);
    if (format == "JPEG")
        writer.setQuality(95);
    if (!writer.write(picture)) {
        file.cancelWriting();
        return fail(QStringLiteral("Il file \"%1\" non si può scrivere: %2")
                        .arg(fileName, writer.errorString()));
    }
    if (!file.commit())
        return fail(QStringLiteral("Il file \"%1\" non si può scrivere: %2")
                        .arg(fileName, file.errorString()));
    return true;
}

QRectF printRectangle(double dpiX, double dpiY, QSizeF printable)
{
    const double twipsX = dpiX / 1440.0;
    const double twipsY = dpiY / 1440.0;
    QRectF rect(1000 * twipsX, 100 * twipsY, 14600 * twipsX, 11000 * twipsY);
    if (printable.isEmpty())
        return rect;
    const double fit =
        std::min({1.0, printable.width() / rect.right(), printable.height() / rect.bottom()});
    return QRectF(rect.topLeft() * fit, rect.size() * fit);
}

bool printPicture(QPrinter &printer, const QImage &picture)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    const QRectF target = printRectangle(printer.logicalDpiX(), printer.logicalDpiY(), page.size());
    painter.drawImage(target, picture);
    return painter.end();
}

} // namespace ondaviva
