/*
 * Reads the size of a TIFF or BigTIFF and whether its tags place it on the map. The byte-order
 * mark sets up a reader, the version fixes how wide counts and offsets are, and the first
 * directory is loaded whole before any entry is interpreted. That order matters because fetching
 * the GeoKeys moves the device's only read position. A directory that cannot be read gives
 * nothing, while unreadable GeoKeys only leave the system flag unset.
 */
#include "model/tiffheader.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

namespace ondaviva {

namespace {

constexpr int tagWidth = 256;
constexpr int tagHeight = 257;
constexpr int tagPixelScale = 33550;
constexpr int tagTiePoint = 33922;
constexpr int tagTransformation = 34264;
constexpr int tagGeoKeys = 34735;
constexpr int keyModelType = 1024;
constexpr int keyGeographicType = 2048;
constexpr int keyProjectedType = 3072;
constexpr quint64 maxEntries = 4096;
// Four shorts go to the key directory's own header, so this bound allows at most 4095 keys.
constexpr quint64 maxGeoKeyShorts = 4 * 4096;

// Decodes integers in the file's byte order at the device's current position. It keeps a
// reference, so the device must outlive it.
class TiffReader
{
public:
    TiffReader(QIODevice &device, bool little) : m_device(device), m_little(little) {}

    bool at(quint64 offset)
    {
        // A larger offset would turn negative in the cast to the signed type that seek() takes.
        return offset <= quint64(std::numeric_limits<qint64>::max()) &&
               m_device.seek(qint64(offset));
    }
    // `bytes` may be at most 8, the size of the buffer. A short read gives nothing, though the
    // position may have moved.
    std::optional<quint64> unsignedOf(int bytes)
    {
        std::array<uchar, 8> b{};
        if (m_device.read(reinterpret_cast<char *>(b.data()), bytes) != bytes)
            return std::nullopt;
        return decoded(b.data(), bytes);
    }
    // Builds the value from its lowest byte up, whatever the machine's own order: 80 02 in a
    // little-endian file and 02 80 in a big-endian one both give 640.
    quint64 decoded(const uchar *b, int bytes) const
    {
        quint64 value = 0;
        for (int i = 0; i < bytes; ++i)
            value |= quint64(b[m_little ? i : bytes - 1 - i]) << (8 * i);
        return value;
    }
    bool little() const { return m_little; }

private:
    QIODevice &m_device;
    bool m_little;
};

struct Entry
{
    quint16 tag = 0;
    quint16 type = 0;
    quint64 count = 0;
    std::array<uchar, 8> value{}; // in place, or the offset of the values
};

// The size in bytes of one value of a TIFF field type; 0 for an unknown type, which the size check
// on width and height then rejects.
int typeBytes(quint16 type)
{
    switch (type) {
    case 1: // BYTE
    case 2: // ASCII
    case 6:
    case 7:
        return 1;
    case 3: // SHORT
    case 8:
        return 2;
    case 4: // LONG
    case 9:
    case 11:
    case 13:
        return 4;
    case 5:
    case 10:
    case 12:
    case 16: // LONG8
    case 17:
    case 18:
        return 8;
    default:
        return 0;
    }
}

} // namespace

std::optional<TiffHeader> tiffHeader(QIODevice &device)
{
    if (!device.seek(0))
        return std::nullopt;
    const QByteArray start = device.read(4);
    if (start.size() != 4)
        return std::nullopt;
    const bool little = start.startsWith("II");
    if (!little && !start.startsWith("MM"))
        return std::nullopt;
    TiffReader in(device, little);
    // The version is itself stored in the file's byte order, so the reader has to exist before it
    // can be decoded.
    const quint64 version = in.decoded(reinterpret_cast<const uchar *>(start.constData()) + 2, 2);
    const bool big = version == 43;
    if (version != 42 && !big)
        return std::nullopt;
    std::optional<quint64> first;
    if (big) {
        const std::optional<quint64> offsetBytes = in.unsignedOf(2);
        const std::optional<quint64> zero = in.unsignedOf(2);
        // An empty optional compares unequal to a number, so a failed read is refused here too.
        if (offsetBytes != 8u || zero != 0u)
            return std::nullopt;
        first = in.unsignedOf(8);
    } else {
        first = in.unsignedOf(4);
    }
    if (!first || !in.at(*first))
        return std::nullopt;
    const std::optional<quint64> count = in.unsignedOf(big ? 8 : 2);
    // Checked before the reserve below, so that a corrupt count cannot ask for a huge allocation.
    if (!count || *count > maxEntries)
        return std::nullopt;
    // The width of an entry's value field: a value that fits is stored there, a longer one is
    // replaced by its offset.
    const int inPlace = big ? 8 : 4;
    std::vector<Entry> entries;
    entries.reserve(std::size_t(*count));
    for (quint64 i = 0; i < *count; ++i) {
        Entry entry;
        const std::optional<quint64> tag = in.unsignedOf(2);
        const std::optional<quint64> type = in.unsignedOf(2);
        const std::optional<quint64> values = in.unsignedOf(big ? 8 : 4);
        if (!tag || !type || !values ||
            device.read(reinterpret_cast<char *>(entry.value.data()), inPlace) != inPlace)
            return std::nullopt;
        entry.tag = quint16(*tag);
        entry.type = quint16(*type);
        entry.count = *values;
        entries.push_back(entry);
    }

    TiffHeader header;
    bool pixelScale = false;
    bool tiePoint = false;
    for (const Entry &entry : entries) {
        const int bytes = typeBytes(entry.type);
        switch (entry.tag) {
        case tagWidth:
        case tagHeight:
            // A type wider than the field, such as LONG8 in a classic TIFF, would leave an offset
            // here, not the size. Narrow values sit at the start of the field, so decoding just
            // their own bytes works in both byte orders.
            if (entry.count == 1 && (bytes == 2 || bytes == 4 || bytes == 8) && bytes <= inPlace) {
                const quint64 value = in.decoded(entry.value.data(), bytes);
                // Clamped, since a plain cast could make a huge size negative.
                const qint64 size = value > quint64(std::numeric_limits<qint64>::max())
                                        ? std::numeric_limits<qint64>::max()
                                        : qint64(value);
                (entry.tag == tagWidth ? header.width : header.height) = size;
            }
            break;
        case tagPixelScale:
            // Only the number of values is looked at for the placement tags; the values themselves
            // are not read.
            pixelScale = entry.count >= 2;
            break;
        case tagTiePoint:
            tiePoint = entry.count >= 6;
            break;
        case tagTransformation:
            header.transform = header.transform || entry.count >= 16;
            break;
        case tagGeoKeys: {
            if (entry.type != 3 || entry.count < 4 || entry.count > maxGeoKeyShorts)
                break;
            std::vector<quint16> shorts(std::size_t(entry.count));
            // Four shorts are the least accepted and take 8 bytes, so only a BigTIFF can hold them
            // in place; a classic file always goes through the offset.
            if (entry.count * 2 <= quint64(inPlace)) {
                for (std::size_t k = 0; k < shorts.size(); ++k)
                    shorts[k] = quint16(in.decoded(entry.value.data() + 2 * k, 2));
            } else {
                // This leaves the switch, not the loop: the remaining entries are still examined.
                if (!in.at(in.decoded(entry.value.data(), inPlace)))
                    break;
                bool read = true;
                for (quint16 &s : shorts) {
                    const std::optional<quint64> v = in.unsignedOf(2);
                    read = read && v;
                    s = v ? quint16(*v) : 0;
                }
                if (!read)
                    break;
            }
            // Version, revisions, the number of keys; then four shorts a key: its id, where its
            // value is (0: in place), its count and its value.
            const std::size_t keys = std::min<std::size_t>(shorts[3], (shorts.size() - 4) / 4);
            // `keys` is the smaller of the declared number and what the array has room for: 12
            // shorts declaring 5 keys give (12 - 4) / 4 = 2, so no index runs past the end.
            for (std::size_t k = 0; k < keys; ++k) {
                const quint16 id = shorts[4 + 4 * k];
                const quint16 location = shorts[5 + 4 * k];
                const quint16 value = shorts[7 + 4 * k];
                // A key holding 0 in place names no system and does not count.
                if ((id == keyModelType || id == keyGeographicType || id == keyProjectedType) &&
                    (location != 0 || value != 0))
                    header.system = true;
            }
            break;
        }
        default:
            break;
        }
    }
    // Scale and tie point count only as a pair, so they are combined once all entries have been
    // seen, in whatever order they came.
    header.transform = header.transform || (pixelScale && tiePoint);
    // Also catches a missing or unusable size tag, which leaves its field at 0.
    if (header.width <= 0 || header.height <= 0)
        return std::nullopt;
    return header;
}

std::optional<TiffHeader> readTiffHeader(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return tiffHeader(file);
}

} // namespace ondaviva
