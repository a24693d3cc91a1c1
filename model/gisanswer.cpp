#include "model/gisanswer.h"

#include <QStringDecoder>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace ondaviva {

namespace {

constexpr char magic[] = "OVGIS\x01";
constexpr qsizetype magicSize = sizeof magic - 1;
constexpr qsizetype maxCrsBytes = 32;
constexpr qsizetype maxFieldNameBytes = 4 * maxLayerTextLength;

// ---- Written.

class Writer
{
public:
    QByteArray bytes{magic, magicSize};

    void u8(quint8 v) { bytes.append(char(v)); }
    void u32(quint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        bytes.append(b, 4);
    }
    void i64(qint64 v)
    {
        char b[8];
        qToLittleEndian(v, b);
        bytes.append(b, 8);
    }
    void f64(double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, 8);
        i64(qint64(bits));
    }
    void text(const QString &t)
    {
        const QByteArray utf8 = t.toUtf8();
        u32(quint32(utf8.size()));
        bytes.append(utf8);
    }
    void corners(const std::vector<QPointF> &ring)
    {
        u32(quint32(ring.size()));
        for (const QPointF &p : ring) {
            f64(p.x());
            f64(p.y());
        }
    }
};

// ---- Read: every step checks what is left before it takes it.

class Reader
{
public:
    explicit Reader(const QByteArray &bytes) : m_bytes(bytes) {}

    bool ok() const { return m_ok; }
    bool atEnd() const { return m_at == m_bytes.size(); }
    qsizetype left() const { return m_bytes.size() - m_at; }

    const char *take(qsizetype count)
    {
        if (!m_ok || count < 0 || count > left()) {
            m_ok = false;
            return nullptr;
        }
        const char *at = m_bytes.constData() + m_at;
        m_at += count;
        return at;
    }
    quint8 u8()
    {
        const char *b = take(1);
        return b ? quint8(*b) : 0;
    }
    quint32 u32()
    {
        const char *b = take(4);
        return b ? qFromLittleEndian<quint32>(b) : 0;
    }
    qint64 i64()
    {
        const char *b = take(8);
        return b ? qFromLittleEndian<qint64>(b) : 0;
    }
    double f64()
    {
        const quint64 bits = quint64(i64());
        double v;
        std::memcpy(&v, &bits, 8);
        return v;
    }
    // A count no larger than `most`, and no larger than the bytes left could hold at `each`.
    qsizetype count(qint64 most, qsizetype each)
    {
        const quint32 n = u32();
        if (!m_ok || n > most || qint64(n) * each > left()) {
            m_ok = false;
            return 0;
        }
        return qsizetype(n);
    }
    // UTF-8 of at most maxBytes bytes and maxCharacters characters.
    QString text(qsizetype maxBytes, qsizetype maxCharacters)
    {
        const qsizetype size = count(maxBytes, 1);
        const char *b = take(size);
        if (!b)
            return {};
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString t = decoder(QByteArrayView(b, size));
        if (decoder.hasError() || t.size() > maxCharacters) {
            m_ok = false;
            return {};
        }
        return t;
    }
    void fail() { m_ok = false; }

private:
    const QByteArray &m_bytes;
    qsizetype m_at = magicSize;
    bool m_ok = true;
};

bool isEpsgCode(const QString &crs)
{
    if (!crs.startsWith(QLatin1String("EPSG:")) || crs.size() < 6 || crs.size() > 12)
        return false;
    for (qsizetype i = 5; i < crs.size(); ++i)
        if (crs[i] < QLatin1Char('0') || crs[i] > QLatin1Char('9'))
            return false;
    return true;
}

// The size a PNG's header gives, from its IHDR chunk; invalid when it is no PNG.
QSize pngSize(const QByteArray &png)
{
    static const char signature[] = "\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR";
    if (png.size() < 33 || std::memcmp(png.constData(), signature, 16) != 0)
        return {};
    const quint32 width = qFromBigEndian<quint32>(png.constData() + 16);
    const quint32 height = qFromBigEndian<quint32>(png.constData() + 20);
    if (width == 0 || height == 0 || width > 0x7fffffff || height > 0x7fffffff)
        return {};
    return QSize(int(width), int(height));
}

std::optional<GisAnswer> refusalOf(Reader &in)
{
    GisRefusal refusal;
    const quint8 reason = in.u8();
    refusal.first = in.i64();
    refusal.second = in.i64();
    if (reason < quint8(GisRefusal::Reason::NotGeoTiff) ||
        reason > quint8(GisRefusal::Reason::NotAFile))
        return std::nullopt;
    refusal.reason = GisRefusal::Reason(reason);
    // Made in place: a variant moved into the optional sets GCC's sanitized build guessing.
    return std::optional<GisAnswer>(std::in_place, std::in_place_index<0>, refusal);
}

std::optional<GisAnswer> pictureOf(Reader &in, int maxPictureSide)
{
    GisPicture picture;
    const quint32 fileWidth = in.u32();
    const quint32 fileHeight = in.u32();
    if (fileWidth < 1 || fileHeight < 1 || fileWidth > maxGeoTiffSide ||
        fileHeight > maxGeoTiffSide)
        return std::nullopt;
    picture.fileSize = QSize(int(fileWidth), int(fileHeight));
    for (double &t : picture.transform) {
        t = in.f64();
        if (!std::isfinite(t))
            return std::nullopt;
    }
    picture.crs = in.text(maxCrsBytes, maxCrsBytes);
    if (!in.ok() || !isEpsgCode(picture.crs) || !squarePixels(picture.transform))
        return std::nullopt;
    const qsizetype bytes = in.count(qint64(maxPictureSide) * maxPictureSide * 4 + 64 * 1024, 1);
    const char *png = in.take(bytes);
    if (!png)
        return std::nullopt;
    picture.png = QByteArray(png, bytes);
    picture.size = pngSize(picture.png);
    if (!picture.size.isValid() || picture.size.width() > maxPictureSide ||
        picture.size.height() > maxPictureSide || picture.size.width() > picture.fileSize.width() ||
        picture.size.height() > picture.fileSize.height())
        return std::nullopt;
    return std::optional<GisAnswer>(std::in_place, std::in_place_index<1>, std::move(picture));
}

bool readRing(Reader &in, std::vector<QPointF> &ring, qint64 &corners)
{
    const qsizetype count = in.count(maxLayerRingCorners, 16);
    corners += count;
    if (!in.ok() || corners > maxLayerCorners)
        return false;
    ring.reserve(std::size_t(count));
    for (qsizetype i = 0; i < count; ++i) {
        const double x = in.f64();
        const double y = in.f64();
        if (!(std::abs(x) <= maxLayerCoordinate) || !(std::abs(y) <= maxLayerCoordinate))
            return false;
        ring.emplace_back(x, y);
    }
    return in.ok();
}

std::optional<GisAnswer> layerOf(Reader &in)
{
    MapLayer layer;
    layer.crs = in.text(maxCrsBytes, maxCrsBytes);
    if (!in.ok() || (!layer.crs.isEmpty() && !isEpsgCode(layer.crs)))
        return std::nullopt;
    const qsizetype fields = in.count(maxLayerFields, 4);
    for (qsizetype i = 0; i < fields && in.ok(); ++i)
        layer.fields.append(in.text(maxFieldNameBytes, maxLayerTextLength));
    // Each shape takes at least its feature, its ring count, one ring's count and a byte a
    // value.
    const qsizetype shapes = in.count(maxLayerBuildings, 4 + 4 + 4 + fields);
    if (!in.ok())
        return std::nullopt;
    layer.shapes.reserve(std::size_t(shapes));
    qint64 corners = 0;
    int lastFeature = 1;
    for (qsizetype s = 0; s < shapes; ++s) {
        MapLayer::Shape shape;
        const quint32 feature = in.u32();
        // Rows from 1, in the layer's order, a multipolygon's parts sharing theirs.
        if (feature < quint32(lastFeature) || feature > 0x7fffffff)
            return std::nullopt;
        shape.feature = int(feature);
        lastFeature = shape.feature;
        const qsizetype rings = in.count(maxLayerHoles + 1, 4);
        if (!in.ok() || rings < 1 || !readRing(in, shape.ring, corners))
            return std::nullopt;
        shape.holes.resize(std::size_t(rings - 1));
        for (std::vector<QPointF> &hole : shape.holes)
            if (!readRing(in, hole, corners))
                return std::nullopt;
        for (qsizetype f = 0; f < fields; ++f) {
            switch (in.u8()) {
            case 0:
                shape.values.append(QVariant());
                break;
            case 1:
                shape.values.append(int(qint32(in.u32())));
                break;
            case 2:
                shape.values.append(qlonglong(in.i64()));
                break;
            case 3:
                // An attribute may be any number: its reader says whether it is usable.
                shape.values.append(in.f64());
                break;
            case 4:
                shape.values.append(in.text(4 * maxLayerTextLength, maxLayerTextLength));
                break;
            default:
                return std::nullopt;
            }
        }
        if (!in.ok())
            return std::nullopt;
        layer.shapes.push_back(std::move(shape));
    }
    return std::optional<GisAnswer>(std::in_place, std::in_place_index<2>, std::move(layer));
}

QString plural(qint64 count, const char *one, const char *many)
{
    return count == 1 ? QString::fromUtf8(one) : QString::fromUtf8(many).arg(count);
}

} // namespace

bool squarePixels(const std::array<double, 6> &t)
{
    for (const double v : t)
        if (!std::isfinite(v))
            return false;
    const double across = std::hypot(t[1], t[4]);
    const double down = std::hypot(t[2], t[5]);
    const double determinant = t[1] * t[5] - t[2] * t[4];
    return across > 0.0 && down > 0.0 && std::isfinite(across) && std::isfinite(down) &&
           std::abs(across - down) <= 1e-6 * across &&
           std::abs(t[1] * t[2] + t[4] * t[5]) <= 1e-6 * across * down && determinant < 0.0;
}

QByteArray gisAnswerBytes(const GisRefusal &refusal)
{
    Writer out;
    out.u8('R');
    out.u8(quint8(refusal.reason));
    out.i64(refusal.first);
    out.i64(refusal.second);
    return out.bytes;
}

QByteArray gisAnswerBytes(const GisPicture &picture)
{
    Writer out;
    out.u8('P');
    out.u32(quint32(picture.fileSize.width()));
    out.u32(quint32(picture.fileSize.height()));
    for (const double t : picture.transform)
        out.f64(t);
    out.text(picture.crs);
    out.u32(quint32(picture.png.size()));
    out.bytes.append(picture.png);
    return out.bytes;
}

QByteArray gisAnswerBytes(const MapLayer &layer)
{
    Writer out;
    out.u8('L');
    out.text(layer.crs);
    out.u32(quint32(layer.fields.size()));
    for (const QString &field : layer.fields)
        out.text(field);
    out.u32(quint32(layer.shapes.size()));
    for (const MapLayer::Shape &shape : layer.shapes) {
        out.u32(quint32(shape.feature));
        out.u32(quint32(1 + shape.holes.size()));
        out.corners(shape.ring);
        for (const std::vector<QPointF> &hole : shape.holes)
            out.corners(hole);
        for (qsizetype f = 0; f < layer.fields.size(); ++f) {
            const QVariant value = f < shape.values.size() ? shape.values[f] : QVariant();
            switch (value.typeId()) {
            case QMetaType::UnknownType:
                out.u8(0);
                break;
            case QMetaType::Int:
                out.u8(1);
                out.u32(quint32(value.toInt()));
                break;
            case QMetaType::LongLong:
                out.u8(2);
                out.i64(value.toLongLong());
                break;
            case QMetaType::Double:
                out.u8(3);
                out.f64(value.toDouble());
                break;
            default:
                out.u8(4);
                out.text(value.toString().left(maxLayerTextLength));
                break;
            }
        }
    }
    return out.bytes;
}

std::optional<GisAnswer> parseGisAnswer(const QByteArray &bytes, int maxPictureSide)
{
    if (bytes.size() > maxLayerAnswerBytes + qint64(maxPictureSide) * maxPictureSide * 4 ||
        !bytes.startsWith(QByteArrayView(magic, magicSize)))
        return std::nullopt;
    Reader in(bytes);
    // Each kind read, then the whole answer taken only when not a byte is left over.
    const auto whole = [&in](std::optional<GisAnswer> answer) {
        if (!in.ok() || !in.atEnd())
            answer.reset();
        return answer;
    };
    switch (in.u8()) {
    case 'R':
        return whole(refusalOf(in));
    case 'P':
        return whole(pictureOf(in, maxPictureSide));
    case 'L':
        if (bytes.size() <= maxLayerAnswerBytes)
            return whole(layerOf(in));
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

QString gisRefusalText(const GisRefusal &refusal, const QString &shown)
{
    const QString unchanged = QStringLiteral(": la planimetria non è cambiata.");
    switch (refusal.reason) {
    case GisRefusal::Reason::NotGeoTiff:
        return QStringLiteral("Il file \"%1\" non è un GeoTIFF che si possa leggere").arg(shown) +
               unchanged;
    case GisRefusal::Reason::NoSystem:
        return QStringLiteral("Il GeoTIFF \"%1\" non dice in quale sistema di riferimento si "
                              "trova")
                   .arg(shown) +
               unchanged;
    case GisRefusal::Reason::NoEpsgCode:
        return QStringLiteral("Il sistema di riferimento del GeoTIFF \"%1\" non ha un codice EPSG")
                   .arg(shown) +
               unchanged;
    case GisRefusal::Reason::PixelsNotSquare:
        return QStringLiteral("I pixel del GeoTIFF \"%1\" non sono quadrati").arg(shown) +
               unchanged;
    case GisRefusal::Reason::TooLarge:
        return QStringLiteral("Il GeoTIFF \"%1\" è di %2 × %3 pixel, oltre i %4 × %4 che si "
                              "possono aprire")
                   .arg(shown)
                   .arg(refusal.first)
                   .arg(refusal.second)
                   .arg(maxGeoTiffSide) +
               unchanged;
    case GisRefusal::Reason::PixelsUnreadable:
        return QStringLiteral("Il GeoTIFF \"%1\" non si può leggere").arg(shown) + unchanged;
    case GisRefusal::Reason::NotLayer:
        return QStringLiteral("Il file \"%1\" non è un livello GIS che si possa leggere "
                              "(GeoPackage, Shapefile, GeoJSON o DXF).")
            .arg(shown);
    case GisRefusal::Reason::NoPolygons:
        return QStringLiteral("Il livello \"%1\" non ha poligoni: non ci sono edifici da leggere.")
            .arg(shown);
    case GisRefusal::Reason::LayerNoEpsgCode:
        return QStringLiteral("Il sistema di riferimento del livello \"%1\" non ha un codice EPSG.")
            .arg(shown);
    case GisRefusal::Reason::SystemOnlyOnline:
        return QStringLiteral("Il sistema di riferimento del livello \"%1\" si trova solo in "
                              "rete, e i file si leggono senza la rete: serve un sistema con il "
                              "suo codice EPSG.")
            .arg(shown);
    case GisRefusal::Reason::TooManyBuildings:
        return QStringLiteral("Il livello \"%1\" ha più di %2 poligoni: un sito tiene al "
                              "massimo %2 edifici.")
            .arg(shown)
            .arg(maxLayerBuildings);
    case GisRefusal::Reason::TooManyCorners:
        return QStringLiteral("L'elemento %1 del livello \"%2\" ha troppi vertici: al massimo %3 "
                              "per edificio e %4 in tutto il livello.")
            .arg(refusal.first)
            .arg(shown)
            .arg(maxLayerRingCorners)
            .arg(maxLayerCorners);
    case GisRefusal::Reason::BadCoordinate:
        return QStringLiteral("L'elemento %1 del livello \"%2\" ha un vertice che non è un numero "
                              "finito.")
            .arg(refusal.first)
            .arg(shown);
    case GisRefusal::Reason::TooManyFields:
        return QStringLiteral("Il livello \"%1\" ha %2, oltre i %3 che si possono leggere.")
            .arg(shown, plural(refusal.first, "1 attributo", "%1 attributi"))
            .arg(maxLayerFields);
    case GisRefusal::Reason::NotAFile:
        return QStringLiteral("Il nome \"%1\" non è quello di un file che si possa leggere.")
            .arg(shown);
    }
    return QStringLiteral("Il file \"%1\" non si può leggere.").arg(shown);
}

} // namespace ondaviva
