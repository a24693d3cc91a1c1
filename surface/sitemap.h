#pragma once

// The site's map drawn from its data rather than copied from the canvas: what the report
// shows, so that it always matches the site's tables.

#include "model/compliance.h"
#include "model/field.h"
#include "model/fieldchoice.h"
#include "model/levels.h"
#include "model/site.h"

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QStringList>

#include <optional>
#include <vector>

class QPainter;

namespace ondaviva {

class Canvas;

struct SiteMap
{
    QImage background; // the plan as opened, or the canvas when the site does not keep it
    // Canvas pixels per background pixel: the plan covers (0, 0, width * planScale,
    // height * planScale) of the canvas, white elsewhere; everything else is in canvas pixels.
    double planScale = 1.0;
    Site site;
    FieldLevelSet levels;
    float metresPerPixel = 1.0f; // exactly 1: not calibrated, no scale bar
    FieldChoice choice;          // the field whose outlines are drawn
    // Set: the outlines of this norm's exposure limit (the exposure quotient at 1) and
    // attention value (the 24-hour field outdoors) instead of the levels'.
    std::optional<Norm> limitsOf;
    double textScale = 1.0; // texts and markers this many times larger, for a small map
    // The calibration's reference point, from which the tables give metres, in canvas
    // pixels; empty on a plan not calibrated.
    std::optional<QPointF> reference;
    // Per building of the site, whether every level complies; empty when it was not verified.
    std::vector<bool> buildingsComply;
};

// The colour of a building's outline: green when every level complies, red when one does not,
// grey when it was not verified.
QColor buildingColour(std::optional<bool> complies);

// The buildings the map draws, each an outline in its colour named as the tables name it, in
// the site's order.
struct MapBuilding
{
    QColor colour;
    QString name;
    QPolygonF outline;              // canvas pixels
    std::vector<QPolygonF> holes{}; // its courtyards, left unwashed
};
std::vector<MapBuilding> siteMapBuildings(const SiteMap &map);

// The canvas the map stands for, in canvas pixels: the background's size when it is the
// canvas's own picture, else planCanvasSize.
QSize siteMapCanvasSize(const SiteMap &map);

// One line of the map's legend and what it draws.
struct MapOutline
{
    QColor colour;
    QString legend;
    std::vector<QLineF> lines; // canvas pixels
};

// The outlines the map draws, in drawing order (the last on top; the legend lists them the
// other way round): the total field of the map's choice at each level, lowest first, in the
// lobes' colours; or the norm's limit in the colour of the first level over its attention
// value in that of the second.
std::vector<MapOutline> siteMapOutlines(const SiteMap &map);

// What the map writes beside each verification point: its number and the total field at the
// point's own height, the value of the tables, whatever field the map's outlines show.
QStringList siteMapPointLabels(const Site &site);

// Paints the map into `target` (painter units), the canvas's pixels scaled to fill it: the
// background; siteMapBuildings() as outlines; siteMapOutlines() as lines; the sections from A
// to B; the reference point; the sources as markers S1, S2, ... (one per mast: "S1–S3") with
// an arrow along each one's direction; the buildings' names; each verification point as a
// square with siteMapPointLabels(), moved aside where it would cover another; a legend naming
// each line and each colour of the buildings; and a scale bar in metres when the plan is
// calibrated.
void paintSiteMap(QPainter &painter, const QRectF &target, const SiteMap &map);

// The canvas made again from the site: the plan as opened, then each source's lobes as its
// click drew them (at `levels` and the site's scale), then the marks of the verification
// points with the total field at each one's height, then the buildings' outlines with their
// names, as drawing them did.
void redrawSite(Canvas &canvas, const QImage &plan, const Site &site, const FieldLevelSet &levels);

} // namespace ondaviva
