#include "workfiles/planfiles.h"

#include "model/filebytes.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cmath>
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

// The bytes at offset, fewer at the end of the file.
QByteArray bytesAt(QFile &file, qint64 offset, qint64 count)
{
    if (offset < 0 || !file.seek(offset))
        return {};
    return file.read(count);
}

// Pixels per metre are whole numbers: 150 dpi is kept as 5906, which reads back as 150.01.
// The whole number of dots per inch that was kept so is the one meant.
double perMetreToDpi(double perMetre)
{
    const double dpi = perMetre * 0.0254;
    const double whole = std::round(dpi);
    return std::round(whole / 0.0254) == perMetre ? whole : dpi;
}

double pngResolution(QFile &file)
{
    // Chunks up to the first picture data: pHYs must come before it.
    qint64 at = 8;
    for (int chunk = 0; chunk < 1000; ++chunk) {
        const QByteArray head = bytesAt(file, at, 8);
        if (head.size() < 8)
            return 0;
        const quint32 length = qFromBigEndian<quint32>(head.constData());
        const QByteArray type = head.mid(4, 4);
        if (type == "IDAT" || type == "IEND")
            return 0;
        if (type == "pHYs" && length == 9) {
            const QByteArray data = bytesAt(file, at + 8, 9);
            if (data.size() < 9 || data.at(8) != 1) // 1: pixels per metre
                return 0;
            return perMetreToDpi(qFromBigEndian<quint32>(data.constData()));
        }
        at += 12 + qint64(length);
    }
    return 0;
}

double jpegResolution(QFile &file)
{
    const QByteArray app0 = bytesAt(file, 2, 18);
    // FF E0, the length, "JFIF\0", the version, the units, then the horizontal density.
    if (app0.size() < 18 || quint8(app0.at(0)) != 0xFF || quint8(app0.at(1)) != 0xE0 ||
        !app0.mid(4, 5).startsWith(QByteArray("JFIF\0", 5)))
        return 0;
    const int units = quint8(app0.at(11));
    const double density = qFromBigEndian<quint16>(app0.constData() + 12);
    if (units == 1)
        return density;
    if (units == 2) // dots per centimetre
        return density * 2.54;
    return 0;
}

double bmpResolution(QFile &file)
{
    // A fixed buffer: GCC cannot see that a short QByteArray was already refused.
    std::array<char, 28> head{};
    if (!file.seek(14) || file.read(head.data(), qint64(head.size())) != qint64(head.size()) ||
        qFromLittleEndian<quint32>(head.data()) < 40)
        return 0;
    const qint32 perMetre = qFromLittleEndian<qint32>(head.data() + 24);
    return perMetre > 0 ? perMetreToDpi(perMetre) : 0;
}

double tiffResolution(QFile &file)
{
    const QByteArray head = bytesAt(file, 0, 8);
    if (head.size() < 8)
        return 0;
    const bool little = head.startsWith("II");
    auto u16 = [little](const char *p) {
        return little ? qFromLittleEndian<quint16>(p) : qFromBigEndian<quint16>(p);
    };
    auto u32 = [little](const char *p) {
        return little ? qFromLittleEndian<quint32>(p) : qFromBigEndian<quint32>(p);
    };
    const qint64 ifd = u32(head.constData() + 4);
    const QByteArray countBytes = bytesAt(file, ifd, 2);
    if (countBytes.size() < 2)
        return 0;
    const int count = u16(countBytes.constData());
    const QByteArray entries = bytesAt(file, ifd + 2, qint64(count) * 12);
    double resolution = 0;
    int unit = 2; // inches unless the file says otherwise
    for (int i = 0; i < count && (i + 1) * 12 <= entries.size(); ++i) {
        const char *entry = entries.constData() + i * 12;
        const int tag = u16(entry);
        const int type = u16(entry + 2);
        if (tag == 282 && type == 5) { // XResolution, a fraction
            const QByteArray fraction = bytesAt(file, u32(entry + 8), 8);
            if (fraction.size() == 8 && u32(fraction.constData() + 4) != 0)
                resolution = double(u32(fraction.constData())) / u32(fraction.constData() + 4);
        } else if (tag == 296 && type == 3) {
            unit = u16(entry + 8);
        }
    }
    if (unit == 3)
        return resolution * 2.54;
    return unit == 2 ? resolution : 0;
}

} // namespace

Read<QImage> readPlanPicture(const QString &path)
{
    // No picture: the caller has the words for it.
    const Read<QImage> none = Read<QImage>::failed(QString());
    // A FIFO or a device would hold the program at its open or its read.
    if (notRegularFileProblem(path))
        return none;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || bitmapCutShort(file))
        return none;
    // The content decides: a JPEG named .bmp still opens.
    QImageReader reader(&file);
    const QSize size = reader.size();
    if (size.width() > maxPlanPicturePixels || size.height() > maxPlanPicturePixels) {
        return Read<QImage>::failed(
            QStringLiteral("Il file \"%1\" è di %2 × %3 pixel, oltre i %4 × %4 che si "
                           "possono aprire: la planimetria non è cambiata.")
                .arg(QDir::toNativeSeparators(path))
                .arg(size.width())
                .arg(size.height())
                .arg(maxPlanPicturePixels));
    }
    // Qt's readers refuse pictures over 128 MB, a scanned sheet among them: the limit, which
    // all readers share, is raised for this read to what the header says the picture holds, at
    // the widest pixels a reader decodes into (16-bit RGBA). 0 is no limit at all.
    const int previous = QImageReader::allocationLimit();
    if (size.isValid() && previous > 0) {
        const qint64 megabytes = (qint64(size.width()) * size.height() * 8 >> 20) + 1;
        QImageReader::setAllocationLimit(std::max(previous, int(megabytes)));
    }
    QImage picture = reader.read();
    QImageReader::setAllocationLimit(previous);
    if (picture.isNull())
        return none;
    return picture;
}

double recordedResolution(const QString &path)
{
    if (notRegularFileProblem(path))
        return 0;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray head = file.peek(8);
    double dpi = 0;
    if (head.startsWith("\x89PNG\r\n\x1a\n"))
        dpi = pngResolution(file);
    else if (head.startsWith("\xFF\xD8"))
        dpi = jpegResolution(file);
    else if (head.startsWith("BM"))
        dpi = bmpResolution(file);
    else if (head.startsWith("II*") || head.startsWith(QByteArray("MM\0*", 4)))
        dpi = tiffResolution(file);
    return std::isfinite(dpi) && dpi > 0 ? dpi : 0;
}

bool isPdfFile(const QString &path)
{
    if (notRegularFileProblem(path))
        return false;
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(5) == "%PDF-";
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

} // namespace ondaviva
