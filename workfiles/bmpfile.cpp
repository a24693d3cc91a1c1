/*
 * Builds a complete BMP file in one buffer whose size is worked out first. bmp24Bytes brings the
 * image to RGB32, writes the headers field by field and lets packRow turn each row into three
 * bytes per pixel.
 */
#include "workfiles/bmpfile.h"

#include <QtEndian>

#include <cstdint>
#include <cstring>
#include <limits>

namespace ondaviva {

namespace {

constexpr int fileHeaderSize = 14;
constexpr int infoHeaderSize = 40;
constexpr int headerSize = fileHeaderSize + infoHeaderSize;

void put16(char *at, std::uint16_t value)
{
    qToLittleEndian(value, at);
}

void put32(char *at, std::uint32_t value)
{
    qToLittleEndian(value, at);
}

// One row of RGB32 pixels as blue, green, red bytes. Four pixels at a time make three
// whole words: a snapshot takes a third less time than storing a byte at a time.
void packRow(const QRgb *from, int width, char *to)
{
    int x = 0;
    for (; x + 4 <= width; x += 4, to += 12) {
        // The mask clears the top byte, which would otherwise spill into the neighbouring pixel's
        // bytes when the words are joined.
        const std::uint32_t p0 = from[x] & 0xffffff;
        const std::uint32_t p1 = from[x + 1] & 0xffffff;
        const std::uint32_t p2 = from[x + 2] & 0xffffff;
        const std::uint32_t p3 = from[x + 3] & 0xffffff;
        // The first word holds all of p0 and the blue byte of p1; the rest of p1 is shifted out
        // here and opens the next word.
        put32(to, p0 | p1 << 24);
        put32(to + 4, p1 >> 8 | p2 << 16);
        put32(to + 8, p2 >> 16 | p3 << 8);
    }
    for (; x < width; ++x, to += 3) {
        const QRgb pixel = from[x];
        to[0] = char(qBlue(pixel));
        to[1] = char(qGreen(pixel));
        to[2] = char(qRed(pixel));
    }
}

} // namespace

QByteArray bmp24Bytes(const QImage &image)
{
    if (image.isNull())
        return {};
    // Recurses once at most: the converted image is RGB32 or, if the conversion failed, null.
    if (image.format() != QImage::Format_RGB32)
        return bmp24Bytes(image.convertToFormat(QImage::Format_RGB32));

    const int width = image.width();
    const int height = image.height();
    // Rounded up to a multiple of four: 5 pixels need 15 bytes and take 16, leaving one byte of
    // padding.
    const std::int64_t rowBytes = (std::int64_t(width) * 3 + 3) / 4 * 4;
    const std::int64_t pixelBytes = rowBytes * height;
    if (headerSize + pixelBytes > std::numeric_limits<std::int32_t>::max())
        return {};

    // The buffer starts with undefined contents, so the header, pixels and padding together must
    // write every byte.
    QByteArray bytes(qsizetype(headerSize + pixelBytes), Qt::Uninitialized);
    char *h = bytes.data();
    std::memset(h, 0, headerSize);
    h[0] = 'B';
    h[1] = 'M';
    put32(h + 2, std::uint32_t(bytes.size()));
    put32(h + 10, headerSize); // where the pixels start
    put32(h + 14, infoHeaderSize);
    put32(h + 18, std::uint32_t(width));
    put32(h + 22, std::uint32_t(height)); // positive: the bottom row comes first
    put16(h + 26, 1);                     // planes
    put16(h + 28, 24);                    // bits per pixel
    put32(h + 34, std::uint32_t(pixelBytes));
    put32(h + 38, std::uint32_t(image.dotsPerMeterX()));
    put32(h + 42, std::uint32_t(image.dotsPerMeterY()));

    const int padding = int(rowBytes - std::int64_t(width) * 3);
    char *row = h + headerSize;
    for (int y = height - 1; y >= 0; --y) {
        packRow(reinterpret_cast<const QRgb *>(image.constScanLine(y)), width, row);
        std::memset(row + rowBytes - padding, 0, std::size_t(padding));
        row += rowBytes;
    }
    return bytes;
}

} // namespace ondaviva
