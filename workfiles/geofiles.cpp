#include "workfiles/geofiles.h"

#include "model/gisanswer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_http.h>
#include <cpl_string.h>
#include <cpl_vsi.h>
#include <gdal.h>
#include <limits>
#include <memory>
#include <mutex>
#include <ogr_api.h>
#include <ogr_srs_api.h>
#include <optional>
#include <utility>

namespace ondaviva {

namespace {

// Every address GDAL would fetch (a GeoJSON's "crs" link, a remote definition) fails at once.
CPLHTTPResult *noNetwork(const char *, CSLConstList, GDALProgressFunc, void *,
                         CPLHTTPFetchWriteFunc, void *, void *)
{
    auto *result = static_cast<CPLHTTPResult *>(CPLCalloc(1, sizeof(CPLHTTPResult)));
    result->nStatus = 1;
    result->pszErrBuf = CPLStrdup("no network");
    return result;
}

// Drivers registered once; GDAL's own messages go nowhere, ours say what went wrong. A file is
// read as it is: no network, no files beside it (.aux.xml, world files, overviews).
void startGdal()
{
    static std::once_flag once;
    std::call_once(once, [] {
        CPLSetErrorHandler(CPLQuietErrorHandler);
        CPLSetConfigOption("GDAL_PAM_ENABLED", "NO");
        CPLSetConfigOption("GDAL_DISABLE_READDIR_ON_OPEN", "EMPTY_DIR");
        CPLSetConfigOption("PROJ_NETWORK", "OFF");
        CPLSetConfigOption("GDAL_HTTP_TIMEOUT", "1");
        CPLSetConfigOption("GDAL_HTTP_MAX_RETRY", "0");
        CPLHTTPSetFetchCallback(noNetwork, nullptr);
        OSRSetPROJEnableNetwork(FALSE);
        GDALAllRegister();
    });
}

// A name GDAL would take for something else than a file on disk: its virtual file systems
// (/vsicurl/, /vsizip/...) and its drivers' prefixes ("GPKG:...").
bool notPlainFileName(const QString &path)
{
    const QString whole = QFileInfo(path).absoluteFilePath();
    return whole.startsWith(QLatin1String("/vsi"), Qt::CaseInsensitive) ||
           !QFileInfo(path).isFile();
}

// Lets unique_ptr close the handle on every way out. For a dataset being written, closing also
// completes the output, which geoJsonText depends on.
struct DatasetCloser
{
    void operator()(void *dataset) const { GDALClose(static_cast<GDALDatasetH>(dataset)); }
};
using Dataset = std::unique_ptr<void, DatasetCloser>;

struct SrsCloser
{
    void operator()(void *srs) const
    {
        OSRDestroySpatialReference(static_cast<OGRSpatialReferenceH>(srs));
    }
};
using Srs = std::unique_ptr<void, SrsCloser>;

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Only the TIFF driver, read-only: a plan is never anything GDAL might guess it to be.
Dataset openTiff(const QString &path)
{
    startGdal();
    if (notPlainFileName(path))
        return nullptr;
    const char *const drivers[] = {"GTiff", nullptr};
    // Its own tags say where it lies, never a file beside it.
    const char *const options[] = {"GEOREF_SOURCES=INTERNAL", nullptr};
    const QByteArray name = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    return Dataset(
        GDALOpenEx(name.constData(), GDAL_OF_RASTER | GDAL_OF_READONLY, drivers, options, nullptr));
}

bool hasTransform(GDALDatasetH dataset, std::array<double, 6> &transform)
{
    // GDAL fills in a default transform even when the dataset has none, so the return value is
    // what counts, not the numbers.
    return GDALGetGeoTransform(dataset, transform.data()) == CE_None;
}

// The EPSG code of a reference system; empty without one, "?" when it has no code.
QString epsgCodeOf(OGRSpatialReferenceH own)
{
    if (!own)
        return {};
    Srs srs(OSRClone(own));
    auto *h = static_cast<OGRSpatialReferenceH>(srs.get());
    const char *target = OSRIsProjected(h) ? "PROJCS" : "GEOGCS";
    const char *authority = OSRGetAuthorityName(h, target);
    const char *code = OSRGetAuthorityCode(h, target);
    if (!authority || !code) {
        OSRAutoIdentifyEPSG(h);
        authority = OSRGetAuthorityName(h, target);
        code = OSRGetAuthorityCode(h, target);
    }
    if (!authority || !code ||
        QString::fromLatin1(authority).compare(QLatin1String("EPSG"), Qt::CaseInsensitive) != 0)
        return QStringLiteral("?");
    return QStringLiteral("EPSG:") + QString::fromLatin1(code);
}

QString epsgCode(GDALDatasetH dataset)
{
    return epsgCodeOf(GDALGetSpatialRef(dataset));
}

// Bytes, one band or three or four: grey (or a palette's colours), RGB, RGBA.
Read<QImage> readPixels(GDALDatasetH dataset, QSize size, const QString &path)
{
    const int bands = GDALGetRasterCount(dataset);
    const QString unreadable =
        QStringLiteral("Il GeoTIFF \"%1\" non si può leggere: la planimetria non è cambiata.")
            .arg(shown(path));
    if (bands < 1)
        return Read<QImage>::failed(unreadable);
    const int width = GDALGetRasterXSize(dataset);
    const int height = GDALGetRasterYSize(dataset);
    QImage image(size, QImage::Format_ARGB32);
    if (image.isNull())
        return Read<QImage>::failed(unreadable);
    image.fill(Qt::white);
    GDALRasterIOExtraArg extra;
    INIT_RASTERIO_EXTRA_ARG(extra);
    // A reduction averages, as a picture scaled to fit is smoothed.
    if (size != QSize(width, height))
        extra.eResampleAlg = GRIORA_Average;
    const std::size_t count = std::size_t(size.width()) * std::size_t(size.height());
    std::vector<unsigned char> band(count);
    GDALRasterBandH first = GDALGetRasterBand(dataset, 1);
    GDALColorTableH palette = first ? GDALGetRasterColorTable(first) : nullptr;
    // Bands of more than a byte (a 16-bit scan, a raster of floats) would read white above 255:
    // they are stretched from their lowest value to their highest, one range for the colours,
    // as GIS viewers show them.
    std::optional<std::pair<double, double>> stretch;
    if (first && GDALGetRasterDataType(first) != GDT_Byte && !palette) {
        double lowest = std::numeric_limits<double>::infinity();
        double highest = -lowest;
        for (int b = 1; b <= (bands < 3 ? 1 : 3); ++b) {
            double range[2] = {0.0, 0.0};
            GDALRasterBandH h = GDALGetRasterBand(dataset, b);
            if (h && GDALComputeRasterMinMax(h, TRUE, range) == CE_None) {
                lowest = std::min(lowest, range[0]);
                highest = std::max(highest, range[1]);
            }
        }
        if (std::isfinite(lowest) && std::isfinite(highest) && lowest < highest)
            stretch = std::pair(lowest, highest);
    }
    std::vector<double> wide(stretch ? count : 0);
    const auto read = [&](int index) {
        GDALRasterBandH h = GDALGetRasterBand(dataset, index);
        if (!h)
            return false;
        if (!stretch)
            return GDALRasterIOEx(h, GF_Read, 0, 0, width, height, band.data(), size.width(),
                                  size.height(), GDT_Byte, 0, 0, &extra) == CE_None;
        if (GDALRasterIOEx(h, GF_Read, 0, 0, width, height, wide.data(), size.width(),
                           size.height(), GDT_Float64, 0, 0, &extra) != CE_None)
            return false;
        const auto [lowest, highest] = *stretch;
        for (std::size_t i = 0; i < count; ++i) {
            const double v = std::round((wide[i] - lowest) / (highest - lowest) * 255.0);
            band[i] = std::isfinite(v) ? static_cast<unsigned char>(std::clamp(v, 0.0, 255.0))
                                       : static_cast<unsigned char>(255);
        }
        return true;
    };
    const auto pixel = [&](int x, int y) {
        return reinterpret_cast<QRgb *>(image.scanLine(y)) + x;
    };
    if (bands < 3) {
        if (palette)
            extra.eResampleAlg = GRIORA_NearestNeighbour; // indices do not average
        if (!read(1))
            return Read<QImage>::failed(unreadable);
        const int entries = palette ? GDALGetColorEntryCount(palette) : 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                const unsigned char v = band[std::size_t(y) * size.width() + x];
                if (palette && v < entries) {
                    GDALColorEntry entry;
                    GDALGetColorEntryAsRGB(palette, v, &entry);
                    *pixel(x, y) = qRgba(entry.c1, entry.c2, entry.c3, entry.c4);
                } else {
                    *pixel(x, y) = qRgb(v, v, v);
                }
            }
    } else {
        for (int b = 1; b <= std::min(bands, 4); ++b) {
            if (!read(b))
                return Read<QImage>::failed(unreadable);
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x) {
                    const int v = band[std::size_t(y) * size.width() + x];
                    QRgb &p = *pixel(x, y);
                    p = b == 1   ? qRgba(v, qGreen(p), qBlue(p), 255)
                        : b == 2 ? qRgba(qRed(p), v, qBlue(p), qAlpha(p))
                        : b == 3 ? qRgba(qRed(p), qGreen(p), v, qAlpha(p))
                                 : qRgba(qRed(p), qGreen(p), qBlue(p), v);
                }
        }
    }
    // A plan has no see-through parts: what is transparent shows the paper.
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const QRgb p = *pixel(x, y);
            const int a = qAlpha(p);
            const auto over = [a](int c) { return (c * a + 255 * (255 - a) + 127) / 255; };
            reinterpret_cast<QRgb *>(opaque.scanLine(y))[x] =
                qRgb(over(qRed(p)), over(qGreen(p)), over(qBlue(p)));
        }
    return opaque;
}

// Twice the area a ring encloses, positive when it runs anticlockwise (x east, y north).
double signedArea(const std::vector<QPointF> &ring)
{
    // The shoelace sum. The unit square (0,0), (1,0), (1,1), (0,1) gives 0 + 1 + 1 + 0 = 2, twice
    // its area. The modulo joins the last point to the first; if the ring already repeats its
    // first point, that step adds zero.
    double sum = 0.0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const QPointF &a = ring[i];
        const QPointF &b = ring[(i + 1) % ring.size()];
        sum += a.x() * b.y() - b.x() * a.y();
    }
    return sum;
}

// The positions as written, to 7 decimals, each once where it repeats the one before it:
// neighbouring corners closer than 1 cm are one position in the file, and a line that
// repeats a position is not a valid simple feature. A closed ring stays closed.
std::vector<QPointF> writtenPositions(const std::vector<QPointF> &positions)
{
    std::vector<QPointF> written;
    written.reserve(positions.size());
    for (const QPointF &p : positions) {
        const QPointF rounded(std::round(p.x() * 1e7) / 1e7 + 0.0,
                              std::round(p.y() * 1e7) / 1e7 + 0.0);
        if (written.empty() || written.back() != rounded)
            written.push_back(rounded);
    }
    return written;
}

// Booleans count as integers at first; geoJsonText marks a field as boolean only after seeing all
// its values. Types not listed are written as text.
OGRFieldType fieldType(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return OFTInteger64;
    case QMetaType::Double:
    case QMetaType::Float:
        return OFTReal;
    default:
        return OFTString;
    }
}

// A feature's attribute as a plain value: whole numbers, reals and texts; dates and the rest
// as GDAL writes them.
QVariant fieldValue(OGRFeatureH feature, int index)
{
    if (!OGR_F_IsFieldSetAndNotNull(feature, index))
        return {};
    switch (OGR_Fld_GetType(OGR_F_GetFieldDefnRef(feature, index))) {
    case OFTInteger:
        return OGR_F_GetFieldAsInteger(feature, index);
    case OFTInteger64:
        return qlonglong(OGR_F_GetFieldAsInteger64(feature, index));
    case OFTReal:
        return OGR_F_GetFieldAsDouble(feature, index);
    default:
        return QString::fromUtf8(OGR_F_GetFieldAsString(feature, index));
    }
}

std::vector<QPointF> cornersOf(OGRGeometryH line)
{
    std::vector<QPointF> corners;
    const int count = OGR_G_GetPointCount(line);
    corners.reserve(std::size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        corners.emplace_back(OGR_G_GetX(line, i), OGR_G_GetY(line, i));
    return corners;
}

struct Polygon
{
    std::vector<QPointF> ring;
    std::vector<std::vector<QPointF>> holes;
};

std::vector<QPointF> notClosed(std::vector<QPointF> corners)
{
    if (corners.size() >= 2 && corners.front() == corners.back())
        corners.pop_back();
    return corners;
}

// Every polygon in the geometry, its rings not closed. Curves count as their lines, and a
// closed line as a polygon: that is how a DXF draws an outline.
void polygonsOf(OGRGeometryH geometry, std::vector<Polygon> &polygons)
{
    if (!geometry || OGR_G_IsEmpty(geometry))
        return;
    if (OGR_G_HasCurveGeometry(geometry, TRUE)) {
        OGRGeometryH linear = OGR_G_GetLinearGeometry(geometry, 0.0, nullptr);
        if (linear && !OGR_G_HasCurveGeometry(linear, TRUE))
            polygonsOf(linear, polygons);
        OGR_G_DestroyGeometry(linear);
        return;
    }
    switch (OGR_GT_Flatten(OGR_G_GetGeometryType(geometry))) {
    case wkbPolygon:
    case wkbTriangle: {
        const int rings = OGR_G_GetGeometryCount(geometry);
        if (rings < 1)
            break;
        Polygon polygon{notClosed(cornersOf(OGR_G_GetGeometryRef(geometry, 0))), {}};
        for (int r = 1; r < rings; ++r)
            polygon.holes.push_back(notClosed(cornersOf(OGR_G_GetGeometryRef(geometry, r))));
        polygons.push_back(std::move(polygon));
        break;
    }
    case wkbLineString: {
        std::vector<QPointF> corners = cornersOf(geometry);
        if (corners.size() >= 4 && corners.front() == corners.back())
            polygons.push_back({notClosed(std::move(corners)), {}});
        break;
    }
    case wkbMultiPolygon:
    case wkbMultiLineString:
    case wkbGeometryCollection:
    case wkbPolyhedralSurface:
    case wkbTIN:
        for (int i = 0; i < OGR_G_GetGeometryCount(geometry); ++i)
            polygonsOf(OGR_G_GetGeometryRef(geometry, i), polygons);
        break;
    default:
        break;
    }
}

GisRefusal refusal(GisRefusal::Reason reason, qint64 first = 0, qint64 second = 0)
{
    return GisRefusal{reason, first, second};
}

// The "crs" member of GeoJSON text, when one is found as an object; empty otherwise.
QJsonObject crsMember(const QByteArray &text)
{
    const qsizetype key = text.indexOf("\"crs\"");
    const qsizetype open = key < 0 ? -1 : text.indexOf('{', key);
    if (open < 0)
        return {};
    int depth = 0;
    for (qsizetype i = open; i < text.size() && i < open + 64 * 1024; ++i) {
        if (text[i] == '{')
            ++depth;
        else if (text[i] == '}' && --depth == 0)
            return QJsonDocument::fromJson(text.mid(open, i + 1 - open)).object();
    }
    return {};
}

// A GeoJSON whose "crs" is a link, or a name that is an address GDAL would fetch: without the
// network GDAL takes it for WGS84, so it is refused instead. The member is looked for where
// files put it, before the features, and at the end.
bool namesSystemOnline(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray head = file.read(1 << 20);
    QByteArray tail;
    if (file.size() > head.size() &&
        file.seek(std::max(file.size() - (64 << 10), qint64(head.size()))))
        tail = file.readAll();
    for (QByteArray *text : {&head, &tail}) {
        const QJsonObject crs = crsMember(*text);
        const QString type = crs.value(QLatin1String("type")).toString().toLower();
        const QString name = crs.value(QLatin1String("properties"))
                                 .toObject()
                                 .value(QLatin1String("name"))
                                 .toString();
        if (type == QLatin1String("link") || type == QLatin1String("url"))
            return true;
        if (type == QLatin1String("name") &&
            (name.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
             name.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) &&
            !name.contains(QLatin1String("opengis.net/def/crs"), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

template <typename T> Read<T> worded(GisRead<T> read, const QString &path)
{
    if (auto *value = std::get_if<T>(&read))
        return std::move(*value);
    return Read<T>::failed(gisRefusalText(std::get<GisRefusal>(read), shown(path)));
}

} // namespace

GisRead<GeoPicture> readGeoTiffChecked(const QString &path, int maxSide)
{
    using Reason = GisRefusal::Reason;
    const Dataset dataset = openTiff(path);
    if (!dataset)
        return refusal(Reason::NotGeoTiff);
    auto *h = static_cast<GDALDatasetH>(dataset.get());
    // The size from the header, before any pixel is touched.
    const int width = GDALGetRasterXSize(h);
    const int height = GDALGetRasterYSize(h);
    if (width < 1 || height < 1 || width > maxGeoTiffSide || height > maxGeoTiffSide)
        return refusal(Reason::TooLarge, width, height);
    GeoPicture geo;
    const QString crs = epsgCode(h);
    if (crs.isEmpty() || !hasTransform(h, geo.transform))
        return refusal(Reason::NoSystem);
    if (crs == QLatin1String("?"))
        return refusal(Reason::NoEpsgCode);
    geo.crs = crs;
    // Square pixels, turned but not sheared or flipped: the canvas's metres per pixel is one.
    if (!squarePixels(geo.transform))
        return refusal(Reason::PixelsNotSquare);
    QSize size(width, height);
    if (width > maxSide || height > maxSide)
        size.scale(maxSide, maxSide, Qt::KeepAspectRatio);
    size = size.expandedTo(QSize(1, 1));
    const Read<QImage> pixels = readPixels(h, size, path);
    if (!pixels)
        return refusal(Reason::PixelsUnreadable);
    geo.picture = *pixels;
    // The same ground under fewer, larger pixels.
    const double sx = double(width) / size.width();
    const double sy = double(height) / size.height();
    geo.transform[1] *= sx;
    geo.transform[4] *= sx;
    geo.transform[2] *= sy;
    geo.transform[5] *= sy;
    geo.fileSize = QSize(width, height);
    return geo;
}

Read<GeoPicture> readGeoTiff(const QString &path, int maxSide)
{
    return worded(readGeoTiffChecked(path, maxSide), path);
}

GisRead<MapLayer> readMapLayerChecked(const QString &path)
{
    using Reason = GisRefusal::Reason;
    startGdal();
    if (notPlainFileName(path))
        return refusal(QFileInfo(path).isFile() ? Reason::NotAFile : Reason::NotLayer);
    const char *const drivers[] = {"GPKG", "ESRI Shapefile", "GeoJSON", "DXF", nullptr};
    const QByteArray name = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    const Dataset dataset(
        GDALOpenEx(name.constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers, nullptr, nullptr));
    if (!dataset)
        return refusal(Reason::NotLayer);
    auto *h = static_cast<GDALDatasetH>(dataset.get());
    GDALDriverH driver = GDALGetDatasetDriver(h);
    const bool geoJson = driver && QByteArray(GDALGetDriverShortName(driver)) == "GeoJSON";
    // The first layer of the file that has polygons: a GeoPackage may hold others beside it.
    for (int l = 0; l < GDALDatasetGetLayerCount(h); ++l) {
        OGRLayerH layer = GDALDatasetGetLayer(h, l);
        if (!layer)
            continue;
        MapLayer read;
        OGRFeatureDefnH definition = OGR_L_GetLayerDefn(layer);
        const int fieldCount = OGR_FD_GetFieldCount(definition);
        if (fieldCount > maxLayerFields)
            return refusal(Reason::TooManyFields, fieldCount);
        for (int i = 0; i < fieldCount; ++i)
            read.fields << QString::fromUtf8(OGR_Fld_GetNameRef(OGR_FD_GetFieldDefn(definition, i)))
                               .left(maxLayerTextLength);
        OGR_L_ResetReading(layer);
        int row = 0;
        qint64 corners = 0;
        // Only the outlines and the values are kept, counted as they come.
        while (OGRFeatureH feature = OGR_L_GetNextFeature(layer)) {
            ++row;
            std::vector<Polygon> polygons;
            polygonsOf(OGR_F_GetGeometryRef(feature), polygons);
            QVariantList values;
            if (!polygons.empty())
                for (int i = 0; i < fieldCount; ++i) {
                    QVariant value = fieldValue(feature, i);
                    if (value.typeId() == QMetaType::QString &&
                        value.toString().size() > maxLayerTextLength)
                        value = value.toString().trimmed().left(maxLayerTextLength);
                    values << value;
                }
            OGR_F_Destroy(feature);
            for (Polygon &polygon : polygons) {
                if (read.shapes.size() >= std::size_t(maxLayerBuildings))
                    return refusal(Reason::TooManyBuildings);
                if (polygon.holes.size() > std::size_t(maxLayerHoles))
                    return refusal(Reason::TooManyCorners, row);
                const auto unusable = [&](const std::vector<QPointF> &ring) {
                    corners += qint64(ring.size());
                    if (ring.size() > std::size_t(maxLayerRingCorners) || corners > maxLayerCorners)
                        return std::optional(refusal(Reason::TooManyCorners, row));
                    for (const QPointF &p : ring)
                        if (!(std::abs(p.x()) <= maxLayerCoordinate) ||
                            !(std::abs(p.y()) <= maxLayerCoordinate))
                            return std::optional(refusal(Reason::BadCoordinate, row));
                    return std::optional<GisRefusal>();
                };
                if (const std::optional<GisRefusal> problem = unusable(polygon.ring))
                    return *problem;
                for (const std::vector<QPointF> &hole : polygon.holes)
                    if (const std::optional<GisRefusal> problem = unusable(hole))
                        return *problem;
                read.shapes.push_back(
                    {std::move(polygon.ring), values, row, std::move(polygon.holes)});
            }
        }
        if (read.shapes.empty())
            continue;
        OGRSpatialReferenceH system = OGR_L_GetSpatialRef(layer);
        if (geoJson && namesSystemOnline(path))
            return refusal(Reason::SystemOnlyOnline);
        // A layer that names no system at all (a DXF never does) lies in the site's.
        read.crs = epsgCodeOf(system);
        if (read.crs == QLatin1String("?"))
            return refusal(Reason::LayerNoEpsgCode);
        return read;
    }
    return refusal(Reason::NoPolygons);
}

Read<MapLayer> readMapLayer(const QString &path)
{
    return worded(readMapLayerChecked(path), path);
}

Read<QByteArray> geoJsonText(const std::vector<GeoFeature> &features)
{
    startGdal();
    const auto failed = [] {
        return Read<QByteArray>::failed(QStringLiteral("Il GeoJSON non si è potuto comporre."));
    };
    GDALDriverH driver = GDALGetDriverByName("GeoJSON");
    if (!driver)
        return failed();
    // Written in memory: the caller writes the file as every file of the program is written.
    const QByteArray name = QStringLiteral("/vsimem/ondaviva-%1.geojson")
                                .arg(QUuid::createUuid().toString(QUuid::WithoutBraces))
                                .toLatin1();
    QByteArray text;
    {
        Dataset dataset(GDALCreate(driver, name.constData(), 0, 0, 0, GDT_Unknown, nullptr));
        if (!dataset)
            return failed();
        Srs wgs84(OSRNewSpatialReference(nullptr));
        auto *srs = static_cast<OGRSpatialReferenceH>(wgs84.get());
        OSRImportFromEPSG(srs, 4326);
        OSRSetAxisMappingStrategy(srs, OAMS_TRADITIONAL_GIS_ORDER);
        char **options = nullptr;
        // GDAL's RFC 7946 mode writes a MultiLineString of one line as a LineString; the plain
        // mode keeps the shapes, and only its "crs" member (WGS84 anyway) is taken out below.
        options = CSLSetNameValue(options, "RFC7946", "NO");
        options = CSLSetNameValue(options, "COORDINATE_PRECISION", "7");
        options = CSLSetNameValue(options, "WRITE_NAME", "NO");
        OGRLayerH layer = GDALDatasetCreateLayer(static_cast<GDALDatasetH>(dataset.get()),
                                                 "ondaviva", srs, wkbUnknown, options);
        CSLDestroy(options);
        if (!layer)
            return failed();
        // The layer's fields: every property of any feature, with the widest type it takes.
        std::vector<std::pair<QString, OGRFieldType>> fields;
        for (const GeoFeature &feature : features)
            for (const auto &[key, value] : feature.properties) {
                const OGRFieldType type = fieldType(value);
                auto it = std::find_if(fields.begin(), fields.end(),
                                       [&](const auto &f) { return f.first == key; });
                if (it == fields.end())
                    fields.emplace_back(key, value.isNull() ? OFTInteger64 : type);
                else if (!value.isNull() && it->second != type)
                    it->second = it->second == OFTString || type == OFTString ? OFTString : OFTReal;
            }
        std::vector<bool> boolean(fields.size(), true);
        for (const GeoFeature &feature : features)
            for (const auto &[key, value] : feature.properties)
                for (std::size_t i = 0; i < fields.size(); ++i)
                    if (fields[i].first == key && !value.isNull() &&
                        value.typeId() != QMetaType::Bool)
                        boolean[i] = false;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const QByteArray key = fields[i].first.toUtf8();
            OGRFieldDefnH field = OGR_Fld_Create(key.constData(), fields[i].second);
            if (fields[i].second == OFTInteger64 && boolean[i]) {
                OGR_Fld_SetType(field, OFTInteger);
                OGR_Fld_SetSubType(field, OFSTBoolean);
            }
            const bool made = OGR_L_CreateField(layer, field, TRUE) == OGRERR_NONE;
            OGR_Fld_Destroy(field);
            if (!made)
                return failed();
        }
        OGRFeatureDefnH definition = OGR_L_GetLayerDefn(layer);
        for (const GeoFeature &feature : features) {
            OGRGeometryH geometry = nullptr;
            switch (feature.shape) {
            case GeoFeature::Shape::Point:
                geometry = OGR_G_CreateGeometry(wkbPoint);
                if (!feature.parts.empty() && !feature.parts.front().empty()) {
                    const QPointF p = writtenPositions({feature.parts.front().front()}).front();
                    OGR_G_SetPoint_2D(geometry, 0, p.x(), p.y());
                }
                break;
            case GeoFeature::Shape::MultiLineString:
                geometry = OGR_G_CreateGeometry(wkbMultiLineString);
                for (const std::vector<QPointF> &line : feature.parts) {
                    // A line of one position once written is no line.
                    const std::vector<QPointF> written = writtenPositions(line);
                    if (written.size() < 2)
                        continue;
                    OGRGeometryH part = OGR_G_CreateGeometry(wkbLineString);
                    for (const QPointF &p : written)
                        OGR_G_AddPoint_2D(part, p.x(), p.y());
                    OGR_G_AddGeometryDirectly(geometry, part);
                }
                break;
            case GeoFeature::Shape::Polygon:
                geometry = OGR_G_CreateGeometry(wkbPolygon);
                for (std::size_t r = 0; r < feature.parts.size(); ++r) {
                    // The outer ring anticlockwise, holes clockwise, as RFC 7946 asks.
                    std::vector<QPointF> ring = writtenPositions(feature.parts[r]);
                    if (ring.size() > 1 && ring.front() == ring.back())
                        ring.pop_back();
                    // A ring of fewer than three corners once written encloses nothing; without
                    // its outer ring the polygon is empty.
                    if (ring.size() < 3 && r == 0)
                        break;
                    if (ring.size() < 3)
                        continue;
                    if ((signedArea(ring) < 0.0) == (r == 0))
                        std::reverse(ring.begin(), ring.end());
                    OGRGeometryH part = OGR_G_CreateGeometry(wkbLinearRing);
                    for (const QPointF &p : ring)
                        OGR_G_AddPoint_2D(part, p.x(), p.y());
                    OGR_G_CloseRings(part);
                    OGR_G_AddGeometryDirectly(geometry, part);
                }
                break;
            }
            OGRFeatureH row = OGR_F_Create(definition);
            // Nothing left to draw: a feature without a place (GDAL counts an empty geometry
            // as invalid).
            if (feature.shape != GeoFeature::Shape::Point && OGR_G_IsEmpty(geometry)) {
                OGR_G_DestroyGeometry(geometry);
                geometry = nullptr;
            }
            OGR_F_SetGeometryDirectly(row, geometry);
            for (const auto &[key, value] : feature.properties) {
                const QByteArray k = key.toUtf8();
                const int index = OGR_F_GetFieldIndex(row, k.constData());
                if (value.isNull())
                    OGR_F_SetFieldNull(row, index);
                else if (OGR_Fld_GetType(OGR_FD_GetFieldDefn(definition, index)) == OFTString)
                    OGR_F_SetFieldString(row, index, value.toString().toUtf8().constData());
                else if (OGR_Fld_GetType(OGR_FD_GetFieldDefn(definition, index)) == OFTReal)
                    OGR_F_SetFieldDouble(row, index, value.toDouble());
                else
                    OGR_F_SetFieldInteger64(row, index, value.toLongLong());
            }
            const bool added = OGR_L_CreateFeature(layer, row) == OGRERR_NONE;
            OGR_F_Destroy(row);
            if (!added)
                return failed();
        }
    }
    vsi_l_offset length = 0;
    GByte *bytes = VSIGetMemFileBuffer(name.constData(), &length, TRUE);
    if (!bytes)
        return failed();
    text = QByteArray(reinterpret_cast<const char *>(bytes), qsizetype(length));
    VSIFree(bytes);
    // RFC 7946 has no "crs" member: GDAL writes it on a line of its own before the features.
    const qsizetype list = text.indexOf("\"features\"");
    const qsizetype crs = text.indexOf("\n\"crs\": ");
    if (crs >= 0 && (list < 0 || crs < list))
        text.remove(crs, text.indexOf('\n', crs + 1) - crs);
    return text;
}

} // namespace ondaviva
