#pragma once

// The markers of the report's map and where their texts go: sources sharing a mast under one
// marker, the points' labels moved aside where they would cover one another, the reference
// point and the sections' ends. Canvas pixels throughout, whatever the painter's scale.

#include "model/mapmarkers.h"

#include <QFont>
#include <QLineF>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>
#include <vector>

class QPainter;

namespace ondaviva {

struct SiteMap;

// A text of the map: black on a white halo, starting at `baseline`; `box` holds it with its
// halo.
struct MapText
{
    QString text;
    QPointF baseline;
    QRectF box;
};

// A point's label where it was placed. Away from its default place (right of the point) a
// thin leader line joins it to its point.
struct PlacedLabel
{
    MapText label;
    std::optional<QLineF> leader; // from the point to the label's nearest edge
    std::size_t point = 0;        // the point it names, by its place in the points
};

// Places the points' labels in point order: each at its default place when that is free,
// else at the first free place around its point at growing distance. A place is free inside
// `map` and clear of `keepClear`, of `keepClearLines`, of every point's square and of the
// labels placed before it. A label with no free place is left off the map, where it would only
// cover others: the report's table gives the point's value.
// `scale` is the map's text scale: the font is in canvas pixels already multiplied by it.
std::vector<PlacedLabel> placePointLabels(const std::vector<QPointF> &points,
                                          const QStringList &labels, const QFont &font,
                                          double scale, const QRectF &map,
                                          const std::vector<QRectF> &keepClear,
                                          const std::vector<QLineF> &keepClearLines = {});

// Everything the markers of a map draw, placed.
struct MapMarkers
{
    double scale = 1.0; // SiteMap::textScale
    std::vector<SourceMarker> sources;
    std::vector<MapText> sourceLabels;     // one per marker
    std::vector<QLineF> arrows;            // per source: from its marker to the arrow's tip
    std::optional<QPointF> reference;      // the reference point's cross in a circle
    std::optional<MapText> referenceLabel; // "Rif."
    std::vector<QLineF> sections;          // A to B, per section
    std::vector<MapText> sectionLabels;    // "A1", "B1", "A2", ...
    std::vector<MapText> buildingLabels;   // names (or numbers) of the buildings, where they fit
    std::vector<QPointF> points;
    std::vector<PlacedLabel> pointLabels; // those that have room, in the points' order
};

// The markers of `map` on a canvas of `size`, the point labels kept clear of the markers, of the
// buildings' names and of `keepClear` (the legend, the scale bar).
MapMarkers mapMarkers(const SiteMap &map, QSize size, const std::vector<QRectF> &keepClear);

// Paints the markers, in canvas pixels: the sections' dashed lines under everything, the
// reference point, the sources' arrows, rings and names, the buildings' names, then the points
// with their labels.
void paintMapMarkers(QPainter &painter, const MapMarkers &markers);

} // namespace ondaviva
