#pragma once

// What a TIFF's first directory says of its size and its place on the map, read from its tags
// alone: nothing of its pixels, nothing of any file beside it.

#include <QIODevice>
#include <QString>

#include <optional>

namespace ondaviva {

struct TiffHeader
{
    qint64 width = 0;
    qint64 height = 0;
    bool transform = false; // a ModelTransformation, or a tie point with its pixel scale
    bool system = false;    // GeoKeys that name a model or a coordinate system

    bool placed() const { return transform && system; }
};

// The first directory of a TIFF or BigTIFF, either byte order; nothing for a file that is not
// one, or whose directory does not read (past the end, more than 4096 entries).
std::optional<TiffHeader> tiffHeader(QIODevice &device);
std::optional<TiffHeader> readTiffHeader(const QString &path);

} // namespace ondaviva
