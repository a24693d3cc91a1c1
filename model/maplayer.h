#pragma once

// A map layer's polygons as a GIS file holds them, read by workfiles/geofiles: each polygon's
// outer ring in the layer's own system, and the values of its feature's attributes.

#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <vector>

namespace ondaviva {

struct MapLayer
{
    // The layer's system as an EPSG code ("EPSG:32632"); empty when the file names none (a
    // DXF, a Shapefile without its .prj): its points are then taken as the site's own.
    QString crs;
    QStringList fields; // the attributes' names, in the layer's order

    struct Shape
    {
        // The outer ring, not closed (the last corner is not the first again), in the layer's
        // system: east and north, or longitude and latitude.
        std::vector<QPointF> ring;
        QVariantList values; // one per field: int, qlonglong, double, QString; null when unset
        int feature = 0; // the feature's row in the layer, from 1; a multipolygon's parts share it
        // The polygon's inner rings (courtyards), each as the outer ring is given.
        std::vector<std::vector<QPointF>> holes{};
    };
    std::vector<Shape> shapes; // in the layer's order, a multipolygon's parts in theirs
};

} // namespace ondaviva
