#pragma once

// What a GIS reader, a child process of the program, sends back to the program: a GeoTIFF's
// picture with its place on the map, a layer's outlines and attributes, or why it read
// neither. A compact binary answer, versioned, little-endian; the program takes nothing of it
// on trust: parseGisAnswer() checks every size, count, number and text against the bounds
// below before any of it is kept.
//
// answer   := magic kind body            magic: "OVGIS" and the version byte, 1
// kind     := 'R' refusal | 'P' picture | 'L' layer
// refusal  := u8 reason, i64 first, i64 second
// picture  := u32 file width, u32 file height (the GeoTIFF's own size), 6 f64 transform (of
//             the picture sent), text crs, u32 bytes, the picture as PNG
// layer    := text crs, u32 fields, each a text; u32 shapes, each: u32 feature, u32 rings
//             (the outer ring, then the holes), each u32 corners and 2 f64 a corner, then one
//             value per field: u8 0 null | 1 i32 | 2 i64 | 3 f64 | 4 text
// text     := u32 bytes of UTF-8

#include "model/maplayer.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <array>
#include <optional>
#include <variant>

namespace ondaviva {

inline constexpr int maxLayerBuildings = 10000; // the buildings a site holds
inline constexpr int maxLayerFields = 500;
// A text of the site is at most 500 characters; one longer is cut here, still too long.
inline constexpr qsizetype maxLayerTextLength = 501;
inline constexpr qsizetype maxLayerRingCorners = 100000; // a building's corners
inline constexpr qsizetype maxLayerHoles = 1000;
inline constexpr qint64 maxLayerCorners = 4'000'000; // all the rings of a layer
inline constexpr qint64 maxLayerAnswerBytes = 256 * 1000 * 1000;
// Coordinates, in metres or degrees, beyond any system's.
inline constexpr double maxLayerCoordinate = 1e10;
// A GeoTIFF is at most this many pixels a side, as every plan picture is.
inline constexpr qint64 maxGeoTiffSide = 16000;

// Why a reader read nothing; the program words it (gisRefusalText), the reader gives the cause.
struct GisRefusal
{
    enum class Reason : quint8 {
        NotGeoTiff = 1,   // not a GeoTIFF that GDAL reads
        NoSystem,         // no reference system or no transform
        NoEpsgCode,       // a GeoTIFF's system without an EPSG code
        PixelsNotSquare,  // sheared, flipped or of unequal sides
        TooLarge,         // first × second pixels, more than maxGeoTiffSide a side
        PixelsUnreadable, // the pixels do not read
        NotLayer,         // not a layer GDAL reads as GeoPackage, Shapefile, GeoJSON or DXF
        NoPolygons,       // a layer without polygons
        LayerNoEpsgCode,  // a layer's system without an EPSG code
        SystemOnlyOnline, // a layer's system named by an address on the network
        TooManyBuildings, // more than maxLayerBuildings polygons
        TooManyCorners,   // a ring of more than maxLayerRingCorners corners, or all of them
                          // beyond maxLayerCorners; first: the feature's row
        BadCoordinate,    // a corner that is no finite number; first: the feature's row
        TooManyFields,    // first: the fields
        NotAFile,         // a name GDAL would take for something else than a file
    };
    Reason reason = Reason::NotGeoTiff;
    qint64 first = 0;
    qint64 second = 0;

    friend bool operator==(const GisRefusal &, const GisRefusal &) = default;
};

template <typename T> using GisRead = std::variant<T, GisRefusal>;

// A GeoTIFF's picture as sent: PNG, with its size checked against the answer's.
struct GisPicture
{
    QSize fileSize; // the GeoTIFF's own, before any reduction
    QSize size;     // the picture's
    QByteArray png; // its PNG, whose header gives `size`
    std::array<double, 6> transform{};
    QString crs; // "EPSG:N"

    friend bool operator==(const GisPicture &, const GisPicture &) = default;
};

using GisAnswer = std::variant<GisRefusal, GisPicture, MapLayer>;

QByteArray gisAnswerBytes(const GisRefusal &refusal);
QByteArray gisAnswerBytes(const GisPicture &picture);
QByteArray gisAnswerBytes(const MapLayer &layer);

// True for a transform of square pixels, turned but not sheared or flipped, at a finite place:
// the canvas's metres per pixel is one.
bool squarePixels(const std::array<double, 6> &t);

// The answer read, or nothing when it is not one the bounds allow: a picture larger than
// maxPictureSide a side (or than the answer's file size, or the file larger than
// maxGeoTiffSide), a count, size or text beyond its bound, a number that is not finite (a
// corner, a transform), pixels that are not square, a coordinate beyond maxLayerCoordinate, a
// system that is no "EPSG:N", text that is not UTF-8, a byte too few or too many.
std::optional<GisAnswer> parseGisAnswer(const QByteArray &bytes, int maxPictureSide);

// The refusal in one Italian line naming the file shown; a GeoTIFF's ends "la planimetria non
// è cambiata".
QString gisRefusalText(const GisRefusal &refusal, const QString &shown);

} // namespace ondaviva
