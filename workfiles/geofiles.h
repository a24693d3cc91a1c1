#pragma once

// Map files, through GDAL: the one file that includes it. Pictures placed on the map
// (GeoTIFF) and feature collections written as GeoJSON (RFC 7946). Every message is Italian;
// nothing of GDAL's own texts reaches the user.

#include "model/gisanswer.h"
#include "model/maplayer.h"
#include "model/read.h"

#include <QByteArray>
#include <QImage>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QVariant>

#include <array>
#include <utility>
#include <vector>

namespace ondaviva {

// A picture placed on the map as a GeoTIFF holds it.
struct GeoPicture
{
    QImage picture;
    // GDAL's affine transform for this picture (the one returned, after any reduction): the
    // corner of pixel column px, row py is at X = t[0] + px t[1] + py t[2],
    // Y = t[3] + px t[4] + py t[5], (0, 0) being the top-left corner of the top-left pixel.
    std::array<double, 6> transform{};
    QString crs;    // its EPSG code, "EPSG:32632"
    QSize fileSize; // the GeoTIFF's own size, before any reduction
};

// These read in the calling process, without bounds of memory or time: the program runs them
// in a child process (workfiles/gisreader.h). Whatever calls them, GDAL never reaches the
// network and reads no file beside the one named (.aux.xml, world files).

// Reads a GeoTIFF's picture, reduced when a side exceeds `maxSide` pixels so that the larger
// side is `maxSide`, with its transform and reference system, all from its own tags. Refused,
// with a message naming the file: not a GeoTIFF GDAL can read, larger than maxGeoTiffSide a
// side (by its header, before any pixel), no reference system or transform, a reference system
// without an EPSG code, pixels that are not square (sheared, flipped or of unequal sides).
Read<GeoPicture> readGeoTiff(const QString &path, int maxSide);
GisRead<GeoPicture> readGeoTiffChecked(const QString &path, int maxSide);

// The polygons of a GIS vector layer (GeoPackage, Shapefile, GeoJSON, DXF), the first layer
// of the file that has any, with their holes, the attributes of their features and the layer's
// system; a text attribute longer than maxLayerTextLength is cut there. Refused, with a message
// naming the file: a file GDAL cannot read as one of these, a layer without polygons, a system
// without an EPSG code or one named by a network address, more than maxLayerBuildings polygons
// (counted as they are read), more than maxLayerFields attributes, too many corners or one that
// is not a finite number.
Read<MapLayer> readMapLayer(const QString &path);
GisRead<MapLayer> readMapLayerChecked(const QString &path);

// A feature of a GeoJSON collection: its geometry in WGS84 longitude and latitude (degrees)
// and its properties in the order they are written.
struct GeoFeature
{
    enum class Shape { Point, MultiLineString, Polygon };
    Shape shape = Shape::Point;
    // Point: one part of one point. MultiLineString: each line. Polygon: the outer ring, then
    // any holes, each ring closed or not (it is closed when written).
    std::vector<std::vector<QPointF>> parts;
    // Numbers (double or int), booleans and texts; a null QVariant is written as null.
    std::vector<std::pair<QString, QVariant>> properties;
};

// The collection as an RFC 7946 GeoJSON text, coordinates to 7 decimals. Positions that
// repeat the one before them once rounded are written once; a line left with one position
// and a ring left with fewer than three corners are left out; a line or polygon feature left
// with nothing is written with a null geometry.
Read<QByteArray> geoJsonText(const std::vector<GeoFeature> &features);

} // namespace ondaviva
