#pragma once

#include <QByteArray>
#include <QImage>

namespace ondaviva {

// The image as a 24-bit BMP file in one block: BITMAPFILEHEADER, BITMAPINFOHEADER, then the
// rows bottom-up, each as blue, green, red bytes padded with zeros to a multiple of four.
// For an RGB32 image these are the bytes QImage's own BMP writer gives; an image of any
// other format is first converted to RGB32, so it is always written as 24 bits. Empty for
// a null image or one too large for the format.
QByteArray bmp24Bytes(const QImage &image);

} // namespace ondaviva
