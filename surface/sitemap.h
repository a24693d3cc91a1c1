#pragma once

// The site's map drawn from its data rather than copied from the canvas: what the report
// shows, so that it always matches the site's tables.

#include "field.h"
#include "levels.h"
#include "site.h"

#include <QImage>
#include <QRectF>

class QPainter;

namespace ondaviva {

class Canvas;

struct SiteMap
{
    QImage background; // the plan as opened, or the canvas when the site does not keep it
    Site site;
    FieldLevelSet levels;
    float metresPerPixel = 1.0f; // exactly 1: not calibrated, no scale bar
};

// Paints the map into `target` (painter units), the canvas's pixels scaled to fill it: the
// background; the total field's outlines at the levels on the plan's plane, as lines in the
// lobes' colours; each source as a marker S1, S2, ... with an arrow along its direction; each
// verification point as P1, P2, ... with the total field at its height; a legend naming each
// line; and a scale bar in metres when the plan is calibrated.
void paintSiteMap(QPainter &painter, const QRectF &target, const SiteMap &map);

// The canvas made again from the site: the plan as opened, then each source's lobes as its
// click drew them (at `levels` and the site's scale), then the marks of the verification
// points with the total field there.
void redrawSite(Canvas &canvas, const QImage &plan, const Site &site, const FieldLevelSet &levels);

} // namespace ondaviva
