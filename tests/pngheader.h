#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QtEndian>

#include <cstdint>

namespace ondaviva::test {

// The CRC-32 that closes every PNG chunk.
inline quint32 pngCrc(const QByteArray &bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= std::uint8_t(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

// A PNG of one grey pixel whose header claims `size`: a reader that trusts the header before
// decoding sees the size, one that decodes finds the data short.
inline QByteArray pngClaiming(QSize size)
{
    QImage pixel(1, 1, QImage::Format_Grayscale8);
    pixel.fill(128);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    pixel.save(&buffer, "PNG");
    // The signature (8 bytes), then IHDR: its length, its name, width and height from byte 16.
    qToBigEndian<quint32>(quint32(size.width()), png.data() + 16);
    qToBigEndian<quint32>(quint32(size.height()), png.data() + 20);
    qToBigEndian<quint32>(pngCrc(png.mid(12, 17)), png.data() + 29);
    return png;
}

} // namespace ondaviva::test
