#include "planfiles.h"

#include "filebytes.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPrinter>
#include <QtEndian>

#include <algorithm>
#include <cstdlib>

namespace ondaviva {

namespace {

// True for a bitmap whose pixel rows end before the header says they do. Qt reads such a file
// and leaves the missing rows black, which would pass for part of the plan.
bool bitmapCutShort(QIODevice &file)
{
    const QByteArray head = file.peek(34);
    if (head.size() < 26 || !head.startsWith("BM"))
        return false;
    const char *h = head.constData();
    const qint64 offset = qFromLittleEndian<quint32>(h + 10);
    const quint32 headerSize = qFromLittleEndian<quint32>(h + 14);
    qint64 width = 0;
    qint64 height = 0;
    qint64 bits = 0;
    if (headerSize == 12) {
        width = qFromLittleEndian<quint16>(h + 18);
        height = qFromLittleEndian<quint16>(h + 20);
        bits = qFromLittleEndian<quint16>(h + 24);
    } else if (headerSize >= 40 && head.size() >= 34) {
        // Compressed rows have no fixed length; only plain rows can be counted.
        const quint32 compression = qFromLittleEndian<quint32>(h + 30);
        if (compression != 0 && compression != 3)
            return false;
        width = qFromLittleEndian<qint32>(h + 18);
        height = std::abs(qint64(qFromLittleEndian<qint32>(h + 22)));
        bits = qFromLittleEndian<quint16>(h + 28);
    }
    if (width <= 0 || height <= 0 || bits <= 0)
        return false; // the reader refuses these itself
    const qint64 rowBytes = (width * bits + 31) / 32 * 4;
    const qint64 available = file.size() - offset;
    return available < 0 || available / rowBytes < height;
}

} // namespace

QImage readPlanPicture(const QString &path)
{
    // A FIFO or a device would hold the program at its open or its read.
    if (notRegularFileProblem(path))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || bitmapCutShort(file))
        return {};
    // The content decides: a JPEG named .bmp still opens.
    QImageReader reader(&file);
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
    // Encoded in memory first: the image writers do not all check what the file took, and the
    // file is then replaced whole or not at all.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (format == "JPEG")
        writer.setQuality(95);
    if (!writer.write(picture))
        return fail(QStringLiteral("Il file \"%1\" non si può scrivere: %2")
                        .arg(fileName, writer.errorString()));
    QString reason;
    if (!writeFileWhole(fileName, bytes, &reason))
        return fail(QStringLiteral("Il file \"%1\" non si può scrivere: %2").arg(fileName, reason));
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
