/*
 * Reads GeoTIFF plans and GIS layers on both sides of a process boundary. The window's side checks
 * the file by name, type and size, starts a child through answerOf(), and checks again whatever
 * comes back before building a GeoPicture or a MapLayer. The child's side, entered at
 * runGisReader(), does the real reading and sends one GisAnswer: a picture, a layer or a refusal.
 * Both sides share the question words and the order of the arguments, so a change to either has to
 * be made on both.
 */
#include "workfiles/gisreader.h"

#include "model/filebytes.h"
#include "model/gisanswer.h"
#include "model/mapprojection.h"
#include "model/numbers.h"
#include "model/ranges.h"
#include "model/tiffheader.h"
#include "workfiles/pdfpages.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace ondaviva {

namespace {

constexpr char askGeoTiff[] = "geotiff";
constexpr char askLayer[] = "livello";

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Returns a copy, so the borrowed PDF program never lands in gisBounds() itself. It is looked up
// again at each run, and a program named later in pdfBounds() still counts.
ChildBounds boundsOfThisRun()
{
    ChildBounds bounds = gisBounds();
    if (bounds.program.isEmpty())
        bounds.program = pdfBounds().program;
    return bounds;
}

QString geoTiffFailure(const QString &reason)
{
    return QStringLiteral("Il GeoTIFF non si può aprire: %1. La planimetria non è cambiata.")
        .arg(reason);
}

QString layerFailure(const QString &reason)
{
    return QStringLiteral("Il livello GIS non si può leggere: %1.").arg(reason);
}

QString nonsense(const QString &path)
{
    return QStringLiteral("il programma che legge \"%1\" ha dato una risposta non valida")
        .arg(shown(path));
}

// The child's answer, or the reason there is none in the words of `failure`; the message is
// empty when the wait was given up.
Read<GisAnswer> answerOf(const QString &path, const char *ask, const QStringList &more,
                         qint64 maxOutput, int maxSide, const ChildWait &wait,
                         QString (*failure)(const QString &))
{
    const ChildBounds bounds = boundsOfThisRun();
    // The whole name: one that starts with a dash is no option of the child's.
    const ChildRun run =
        runChild(bounds, gisReaderOption,
                 QStringList{QString::fromLatin1(ask), QFileInfo(path).absoluteFilePath()} + more,
                 maxOutput, wait);
    // Tested before the other ends, because failure() would wrap even an empty reason in a
    // sentence and the caller could no longer tell that the user gave up.
    if (run.end == ChildRun::End::Stopped)
        return Read<GisAnswer>::failed(QString());
    if (run.end != ChildRun::End::Answered)
        return Read<GisAnswer>::failed(failure(childFailureReason(run, bounds, shown(path))));
    std::optional<GisAnswer> answer = parseGisAnswer(run.output, maxSide);
    if (!answer)
        return Read<GisAnswer>::failed(failure(nonsense(path)));
    // A refusal is a well-formed answer with its own complete sentence, so it does not go through
    // failure(). Past this point the callers only have to tell a picture from a layer.
    if (const auto *refusal = std::get_if<GisRefusal>(&*answer))
        return Read<GisAnswer>::failed(gisRefusalText(*refusal, shown(path)));
    return std::move(*answer);
}

// A Shapefile is read with its companions, each bounded as the file is.
std::optional<QString> companionTooLarge(const QString &path)
{
    const QFileInfo info(path);
    static const QStringList companions = {"shp", "shx", "dbf", "prj", "cpg"};
    // Any of the five suffixes leads to the check of the whole set, so choosing the .dbf is
    // bounded like choosing the .shp.
    if (!companions.contains(info.suffix(), Qt::CaseInsensitive))
        return std::nullopt;
    for (const QString &suffix : companions)
        for (const QString &spelt : {suffix, suffix.toUpper()}) {
            // completeBaseName() cuts only the last suffix: "strade.v2.shp" looks for
            // "strade.v2.dbf", not "strade.dbf". A companion that is absent passes, since isFile()
            // is false for it.
            const QFileInfo companion(info.dir(), info.completeBaseName() + '.' + spelt);
            // .prj and .cpg are a line of text.
            const qint64 most = suffix == QLatin1String("prj") || suffix == QLatin1String("cpg")
                                    ? 1000 * 1000
                                    : maxLayerFileBytes;
            if (companion.isFile() && companion.size() > most)
                return tooLargeMessage(companion.filePath(), companion.size(), most);
        }
    return std::nullopt;
}

// ---- The child.

QByteArray geoTiffAnswer(const QString &path, int maxSide)
{
    GisRead<GeoPicture> read = readGeoTiffChecked(path, maxSide);
    if (const auto *refusal = std::get_if<GisRefusal>(&read))
        return gisAnswerBytes(*refusal);
    const GeoPicture &geo = std::get<GeoPicture>(read);
    GisPicture picture;
    // Two sizes travel: the file's own and that of the picture, perhaps reduced. The parent needs
    // both to get back to the metres per pixel of the file.
    picture.fileSize = geo.fileSize;
    picture.size = geo.picture.size();
    picture.transform = geo.transform;
    picture.crs = geo.crs;
    QBuffer buffer(&picture.png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "PNG");
    // Sent once through a pipe: fast beats small (Qt's quality 90 is zlib's level 1).
    writer.setQuality(90);
    if (!writer.write(geo.picture.convertToFormat(QImage::Format_RGB32)))
        return gisAnswerBytes(GisRefusal{GisRefusal::Reason::PixelsUnreadable, 0, 0});
    return gisAnswerBytes(picture);
}

} // namespace

// The environment is read once, at the first call. The reference lets a caller change the bounds
// for the runs that follow.
ChildBounds &gisBounds()
{
    static ChildBounds bounds =
        narrowedByEnvironment(ChildBounds{QString(), std::chrono::seconds(60), 2'000'000'000});
    return bounds;
}

Read<GeoPicture> readGeoTiffPlan(const QString &path, int maxSide, const ChildWait &wait)
{
    const auto failed = Read<GeoPicture>::failed;
    if (const std::optional<QString> problem = notRegularFileProblem(path))
        return failed(*problem);
    // The size its header declares, before the child is started.
    if (const std::optional<TiffHeader> header = readTiffHeader(path);
        header && (header->width > maxGeoTiffSide || header->height > maxGeoTiffSide))
        return failed(gisRefusalText(
            GisRefusal{GisRefusal::Reason::TooLarge, header->width, header->height}, shown(path)));
    maxSide = std::max(1, maxSide);
    // Four bytes a pixel plus room for PNG's own overhead: a side of 8,000 gives 256,000,000 +
    // 65,536 bytes. The product is made in 64 bits because a side of 30,000 would already overflow
    // an int.
    const qint64 maxPng = qint64(maxSide) * maxSide * 4 + 64 * 1024;
    const Read<GisAnswer> answer = answerOf(path, askGeoTiff, {QString::number(maxSide)},
                                            maxPng + 4096, maxSide, wait, geoTiffFailure);
    if (!answer)
        return failed(answer.error());
    // A layer sent in reply to the GeoTIFF question parses well but answers something else, so it
    // is refused as nonsense.
    const auto *picture = std::get_if<GisPicture>(&*answer);
    if (!picture)
        return failed(geoTiffFailure(nonsense(path)));
    QByteArray png = picture->png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "PNG");
    // Only the picture that was announced is decoded, and Qt's limit of 128 MB is raised for
    // this read to what it holds as 8-bit RGB, which is what the child sends: a plan of
    // 8,000 × 8,000 pixels takes 256 MB.
    const int previous = QImageReader::allocationLimit();
    // Qt counts this limit in units of 2^20 bytes, and the 1 makes up for what the shift drops:
    // 8,000 × 8,000 × 4 >> 20 is 244, so 245.
    const qint64 megabytes = (qint64(picture->size.width()) * picture->size.height() * 4 >> 20) + 1;
    // A limit of 0 means none in Qt; setting one then would tighten it instead of raising it.
    if (previous > 0)
        QImageReader::setAllocationLimit(std::max(previous, int(megabytes)));
    const QImage decoded = reader.size() == picture->size ? reader.read() : QImage();
    // The limit belongs to the whole process, so it is put back before any return below.
    QImageReader::setAllocationLimit(previous);
    // Catches both a size that differs from the announced one and a failed decode, which leaves a
    // null image of size 0 × 0.
    if (decoded.size() != picture->size)
        return failed(geoTiffFailure(nonsense(path)));
    GeoPicture geo;
    geo.picture = decoded.convertToFormat(QImage::Format_RGB32);
    geo.transform = picture->transform;
    geo.crs = picture->crs;
    geo.fileSize = picture->fileSize;
    // t[1] and t[4] are the east and north steps of one column, so their hypotenuse is a pixel's
    // width even in a rotated picture. With 2 m per pixel in a picture 5,000 wide, reduced from
    // 20,000, the native value is 2 × 5,000 / 20,000 = 0.5 m.
    const std::array<double, 6> &t = geo.transform;
    // The GeoTIFF's own pixels, before the child reduced them.
    const double native =
        std::hypot(t[1], t[4]) * picture->size.width() / picture->fileSize.width();
    const ValueRange &scales = rangeOf(Quantity::MetresPerPixel);
    if (!scales.contains(native))
        return failed(
            QStringLiteral("Il GeoTIFF \"%1\" ha %2 m per pixel, fuori dai limiti "
                           "della calibrazione (da %3 a %4): la planimetria non è "
                           "cambiata.")
                .arg(shown(path), plainNumber(native), scales.minimumText(), scales.maximumText()));
    // Its corner lies where its system is used: a transform a continent away is a mistake.
    if (!crsProblem(geo.crs)) {
        // Asked only when crsProblem() finds nothing against the system; otherwise the plan is
        // returned without this check.
        if (const std::optional<QString> problem = areaOfUseProblem(geo.crs, QPointF(t[0], t[3])))
            return failed(QStringLiteral("L'angolo in alto a sinistra del GeoTIFF \"%1\" (E %2, "
                                         "N %3) %4: la planimetria non è cambiata.")
                              .arg(shown(path), QString::number(t[0], 'f', 0),
                                   QString::number(t[3], 'f', 0), *problem));
    }
    return geo;
}

Read<MapLayer> readLayerFile(const QString &path, const ChildWait &wait)
{
    const auto failed = Read<MapLayer>::failed;
    const QFileInfo info(path);
    if (!info.exists())
        return failed(gisRefusalText(GisRefusal{GisRefusal::Reason::NotLayer, 0, 0}, shown(path)));
    if (const std::optional<QString> problem = notRegularFileProblem(path))
        return failed(*problem);
    if (info.size() > maxLayerFileBytes)
        return failed(tooLargeMessage(path, info.size(), maxLayerFileBytes));
    if (const std::optional<QString> problem = companionTooLarge(path))
        return failed(*problem);
    // A layer carries no picture, so the side passed is just the minimum, 1. The answer is not
    // const, which lets the layer be moved out at the end rather than copied.
    Read<GisAnswer> answer =
        answerOf(path, askLayer, {}, maxLayerAnswerBytes, 1, wait, layerFailure);
    if (!answer)
        return failed(answer.error());
    auto *layer = std::get_if<MapLayer>(&*answer);
    if (!layer)
        return failed(layerFailure(nonsense(path)));
    return std::move(*layer);
}

void runGisReader(int argc, char *argv[])
{
    // Bounded, and cut off from the network, before anything of the file is touched.
    keepChildWithinBounds(argc, argv);
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(4);
    // This refusal stands when the arguments match neither question, so the parent still receives
    // an answer it can parse.
    QByteArray answer = gisAnswerBytes(GisRefusal{GisRefusal::Reason::NotAFile, 0, 0});
    // Text that is no number becomes 0 in toInt() and is raised to 1, the same floor the parent
    // applies.
    if (arguments.size() == 3 && arguments.at(0) == QLatin1String(askGeoTiff))
        answer = geoTiffAnswer(arguments.at(1), std::max(1, arguments.at(2).toInt()));
    else if (arguments.size() == 2 && arguments.at(0) == QLatin1String(askLayer)) {
        GisRead<MapLayer> read = readMapLayerChecked(arguments.at(1));
        answer = std::holds_alternative<MapLayer>(read)
                     ? gisAnswerBytes(std::get<MapLayer>(read))
                     : gisAnswerBytes(std::get<GisRefusal>(read));
    }
    // Has to come before _Exit(), which runs no destructors and leaves no later chance to send
    // anything.
    sayToParent(answer);
    // Nothing is left to tidy: the process ends here.
    std::_Exit(0);
}

} // namespace ondaviva
