#include "surface/sitemap.h"

#include "model/calibration.h"
#include "model/compliance.h"
#include "model/exposure.h"
#include "model/numbers.h"
#include "model/report.h"
#include "model/worksheet.h"
#include "surface/buildingdrawing.h"
#include "surface/canvas.h"
#include "surface/mapmarkers.h"
#include "surface/palette.h"
#include "surface/sitedrawing.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <utility>

namespace ondaviva {

namespace {

// Sizes in canvas pixels, whatever the painter's scale.
QFont mapFont(int pixels, bool bold = false)
{
    QFont font = reportTypeface(bold);
    font.setPixelSize(pixels);
    return font;
}

// A bar of 1, 2 or 5 times a power of ten metres, about a fifth of the map's width.
double scaleBarMetres(double metresPerPixel, double widthPixels)
{
    const double wanted = pixelsToMetres(widthPixels / 5.0, metresPerPixel);
    const double power = std::pow(10.0, std::floor(std::log10(wanted)));
    double best = power;
    for (const double factor : {1.0, 2.0, 5.0})
        if (factor * power <= wanted)
            best = factor * power;
    return best;
}

bool hasScaleBar(const SiteMap &map)
{
    return map.metresPerPixel != 1.0f && map.metresPerPixel > 0.0f;
}

double legendLineHeight(const QFontMetricsF &metrics, double k)
{
    return metrics.height() + 2.0 * k;
}

// The legend's lines for the buildings' colours that the map shows, in the order the legend
// lists them backwards, after the field's lines.
std::vector<MapOutline> buildingsLegend(const std::vector<MapBuilding> &buildings)
{
    std::vector<MapOutline> legend;
    const std::pair<std::optional<bool>, QString> kinds[] = {
        {std::nullopt, QStringLiteral("Edificio non verificato")},
        {false, QStringLiteral("Edificio non conforme")},
        {true, QStringLiteral("Edificio conforme")}};
    for (const auto &[complies, text] : kinds) {
        const QColor colour = buildingColour(complies);
        if (std::any_of(buildings.begin(), buildings.end(),
                        [&](const MapBuilding &building) { return building.colour == colour; }))
            legend.push_back({colour, text, {}});
    }
    return legend;
}

// The legend's box, top right.
QRectF legendBox(const std::vector<MapOutline> &outlines, const QFontMetricsF &metrics, QSize size,
                 double k)
{
    double textWidth = 0.0;
    for (const MapOutline &outline : outlines)
        textWidth = std::max(textWidth, metrics.horizontalAdvance(outline.legend));
    return QRectF(size.width() - textWidth - 40.0 * k, 6.0 * k, textWidth + 34.0 * k,
                  legendLineHeight(metrics, k) * double(outlines.size()) + 8.0 * k);
}

// The scale bar's white ground, bottom left, for a bar of `length` pixels from `start`.
QPointF scaleBarStart(QSize size, double k)
{
    return QPointF(12.0 * k, size.height() - 14.0 * k);
}
QRectF scaleBarBox(QPointF start, double length, double k)
{
    return QRectF(start - QPointF(6.0, 16.0) * k, QSizeF(length + 12.0 * k, 24.0 * k));
}

} // namespace

QSize siteMapCanvasSize(const SiteMap &map)
{
    return map.background.isNull() || map.planScale != 1.0 ? planCanvasSize : map.background.size();
}

std::vector<MapOutline> siteMapOutlines(const SiteMap &map)
{
    const QSize size = siteMapCanvasSize(map);
    std::vector<MapOutline> outlines;
    if (map.limitsOf) {
        // The attention value under the limit, as a lower level lies under a higher one.
        const Norm norm = *map.limitsOf;
        const LimitMaps limits = limitMaps(map.site, map.choice, norm, size);
        const std::optional<double> attention = attentionValue(norm);
        if (attention && limits.daily)
            outlines.push_back(
                {paletteColor(fieldLevels[2].colour),
                 QStringLiteral("Valore di attenzione %1 V/m (24 h)").arg(plainNumber(*attention)),
                 isoFieldLines(*limits.daily, float(*attention))});
        outlines.push_back({paletteColor(fieldLevels[3].colour),
                            QStringLiteral("Limite di esposizione"),
                            isoFieldLines(limits.quotient, 1.0f)});
        return outlines;
    }
    const FieldMap field = fieldChoiceMap(map.site, map.choice, size);
    for (const FieldLevel &level : drawingOrder(map.levels))
        outlines.push_back({paletteColor(level.colour),
                            QStringLiteral("E = %1 V/m").arg(plainNumber(level.volts)),
                            isoFieldLines(field, level.volts)});
    return outlines;
}

QColor buildingColour(std::optional<bool> complies)
{
    if (!complies)
        return QColor(100, 100, 100);
    return *complies ? QColor(0, 150, 40) : QColor(220, 0, 0);
}

std::vector<MapBuilding> siteMapBuildings(const SiteMap &map)
{
    const std::vector<Building> &buildings = map.site.buildings;
    const bool verified = map.buildingsComply.size() == buildings.size();
    std::vector<MapBuilding> drawn;
    for (std::size_t i = 0; i < buildings.size(); ++i) {
        const std::vector<QPointF> &outline = buildings[i].outline;
        std::vector<QPolygonF> holes;
        for (const std::vector<QPointF> &hole : buildings[i].holes)
            holes.emplace_back(QList<QPointF>(hole.begin(), hole.end()));
        drawn.push_back(
            {buildingColour(verified ? std::optional<bool>(map.buildingsComply[i]) : std::nullopt),
             buildingLabel(map.site, i), QPolygonF(QList<QPointF>(outline.begin(), outline.end())),
             std::move(holes)});
    }
    return drawn;
}

QStringList siteMapPointLabels(const Site &site)
{
    const std::vector<double> totals = totalFieldsAtPoints(site);
    QStringList labels;
    for (std::size_t i = 0; i < totals.size(); ++i) {
        const VerificationPoint &point = site.verificationPoints[i];
        QString label =
            QStringLiteral("%1  %2 V/m").arg(mapPointLabel(i), fieldValueText(totals[i]));
        // A point off the plan's plane says where its value was taken.
        if (point.height && *point.height != site.planeHeight)
            label += QStringLiteral(" a %1 m").arg(plainNumber(*point.height));
        labels.append(label);
    }
    return labels;
}

void paintSiteMap(QPainter &painter, const QRectF &target, const SiteMap &map)
{
    const QSize size = siteMapCanvasSize(map);
    const double k = map.textScale > 0.0 ? map.textScale : 1.0;
    painter.save();
    painter.setClipRect(target);
    painter.translate(target.topLeft());
    painter.scale(target.width() / size.width(), target.height() / size.height());
    // A plan at its own resolution is scaled smoothly; a canvas-sized one pixel for pixel.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, map.planScale != 1.0);
    const QRectF covered(QPointF(0, 0), QSizeF(map.background.size()) * map.planScale);
    if (map.background.isNull() || !covered.contains(QRectF(QPointF(0, 0), QSizeF(size))))
        painter.fillRect(QRectF(QPointF(0, 0), QSizeF(size)), Qt::white);
    // Already in this format when the report converted it once for all its maps.
    if (!map.background.isNull())
        painter.drawImage(covered, map.background.convertToFormat(QImage::Format_RGB32));
    painter.setRenderHint(QPainter::Antialiasing, true);

    // The buildings under the field's lines: a light wash of their colour inside the outline.
    const std::vector<MapBuilding> buildings = siteMapBuildings(map);
    for (const MapBuilding &building : buildings) {
        QColor wash = building.colour;
        wash.setAlpha(40);
        painter.setPen(QPen(building.colour, 1.4 * k, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(wash);
        if (building.holes.empty()) {
            painter.drawPolygon(building.outline, Qt::OddEvenFill);
        } else {
            // The courtyards stay as the plan shows them, edged like the outline.
            QPainterPath path;
            path.setFillRule(Qt::OddEvenFill);
            path.addPolygon(building.outline);
            path.closeSubpath();
            for (const QPolygonF &hole : building.holes) {
                path.addPolygon(hole);
                path.closeSubpath();
            }
            painter.drawPath(path);
        }
    }

    const std::vector<MapOutline> outlines = siteMapOutlines(map);
    for (const MapOutline &outline : outlines) {
        QPainterPath path;
        for (const QLineF &line : outline.lines) {
            path.moveTo(line.p1());
            path.lineTo(line.p2());
        }
        painter.setPen(QPen(outline.colour, 1.6 * k, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    }

    // The markers, the points' labels clear of one another, of the legend and of the scale bar.
    const QFont legendFont = mapFont(int(std::lround(10 * k)));
    const QFontMetricsF metrics(legendFont);
    std::vector<MapOutline> legend = buildingsLegend(buildings);
    legend.insert(legend.end(), outlines.begin(), outlines.end());
    std::vector<QRectF> keepClear{legendBox(legend, metrics, size, k)};
    if (hasScaleBar(map))
        keepClear.push_back(scaleBarBox(
            scaleBarStart(size, k),
            metresToPixels(scaleBarMetres(map.metresPerPixel, size.width()), map.metresPerPixel),
            k));
    paintMapMarkers(painter, mapMarkers(map, size, keepClear));

    // The legend, top right: each line and what it is drawn at, the one on top first.
    const double line = legendLineHeight(metrics, k);
    const QRectF box = legendBox(legend, metrics, size, k);
    painter.setPen(QPen(Qt::black, 0.8 * k));
    painter.setBrush(QColor(255, 255, 255, 230));
    painter.drawRect(box);
    for (std::size_t i = 0; i < legend.size(); ++i) {
        const MapOutline &outline = legend[legend.size() - 1 - i];
        const double y = box.top() + 4.0 * k + line * double(i) + line / 2.0;
        painter.setPen(QPen(outline.colour, 2.4 * k, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(QPointF(box.left() + 5.0 * k, y), QPointF(box.left() + 23.0 * k, y));
        painter.setPen(Qt::black);
        painter.setFont(legendFont);
        painter.drawText(QPointF(box.left() + 28.0 * k, y + metrics.ascent() / 2.0 - 1.0 * k),
                         outline.legend);
    }

    // The scale bar, bottom left, in the plan's metres.
    if (hasScaleBar(map)) {
        const double metres = scaleBarMetres(map.metresPerPixel, size.width());
        const double length = metresToPixels(metres, map.metresPerPixel);
        const QPointF start = scaleBarStart(size, k);
        const QPointF end = start + QPointF(length, 0.0);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 230));
        painter.drawRect(scaleBarBox(start, length, k));
        painter.setPen(QPen(Qt::black, 1.6 * k, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(start, end);
        painter.drawLine(start, start - QPointF(0, 4) * k);
        painter.drawLine(end, end - QPointF(0, 4) * k);
        painter.setFont(legendFont);
        painter.drawText(start + QPointF(0.0, -6.0) * k,
                         QStringLiteral("%1 m").arg(plainNumber(metres)));
    }
    painter.restore();
}

void redrawSite(Canvas &canvas, const QImage &plan, const Site &site, const FieldLevelSet &levels)
{
    canvas.setBackground(plan);
    const std::array<FieldLevel, 4> order = drawingOrder(levels);
    canvas.setDrawStyle(Canvas::DrawStyle::Solid);
    for (const Source &source : site.sources) {
        // As a click draws them: each level's dots in that level's colour, lowest first.
        for (std::size_t level = 0; level < order.size(); ++level)
            canvas.setPoints(lobeDotsOf(source, order[level].volts),
                             paletteColor(fieldLevels[level].colour));
    }
    // Each point's value at its own height, as the tables give it.
    const std::vector<double> totals = totalFieldsAtPoints(site);
    for (std::size_t i = 0; i < totals.size(); ++i)
        drawVerificationPoint(canvas, site.verificationPoints[i].at,
                              fieldValueText(totals[i]) + QStringLiteral(" V/m"));
    // The buildings as drawing or importing them drew them.
    for (const Building &building : site.buildings)
        drawBuilding(canvas, building, canvas.foreground());
}

} // namespace ondaviva
