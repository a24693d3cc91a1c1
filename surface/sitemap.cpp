#include "sitemap.h"

#include "canvas.h"
#include "compliance.h"
#include "exposure.h"
#include "numbers.h"
#include "palette.h"
#include "report.h"
#include "sitedrawing.h"
#include "worksheet.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace ondaviva {

namespace {

// Sizes in canvas pixels, whatever the painter's scale.
QFont mapFont(int pixels, bool bold = false)
{
    QFont font = reportTypeface(bold);
    font.setPixelSize(pixels);
    return font;
}

// Text black on a white halo, readable over any plan.
void haloText(QPainter &painter, QPointF at, const QString &text, const QFont &font)
{
    QPainterPath path;
    path.addText(at, font, text);
    painter.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPath(path);
}

// A bar of 1, 2 or 5 times a power of ten metres, about a fifth of the map's width.
double scaleBarMetres(double metresPerPixel, double widthPixels)
{
    const double wanted = widthPixels / 5.0 * metresPerPixel;
    const double power = std::pow(10.0, std::floor(std::log10(wanted)));
    double best = power;
    for (const double factor : {1.0, 2.0, 5.0})
        if (factor * power <= wanted)
            best = factor * power;
    return best;
}

} // namespace

void paintSiteMap(QPainter &painter, const QRectF &target, const SiteMap &map)
{
    const QSize size = map.background.isNull() ? planCanvasSize : map.background.size();
    painter.save();
    painter.setClipRect(target);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (!map.background.isNull())
        painter.drawImage(target, map.background.convertToFormat(QImage::Format_RGB32));
    else
        painter.fillRect(target, Qt::white);
    painter.translate(target.topLeft());
    painter.scale(target.width() / size.width(), target.height() / size.height());
    painter.setRenderHint(QPainter::Antialiasing, true);

    // The outlines, lowest level first, as the lobes are drawn.
    const FieldMap field = totalFieldMap(unitOutlines(map.site), size);
    const std::array<FieldLevel, 4> order = drawingOrder(map.levels);
    for (const FieldLevel &level : order) {
        QPainterPath path;
        for (const QLineF &line : isoFieldLines(field, level.volts)) {
            path.moveTo(line.p1());
            path.lineTo(line.p2());
        }
        painter.setPen(QPen(paletteColor(level.colour), 1.6, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    }

    // The sources: a ring on the clicked point, an arrow along the direction, the number.
    const QFont labelFont = mapFont(11, true);
    for (std::size_t i = 0; i < map.site.sources.size(); ++i) {
        const Source &source = map.site.sources[i];
        const QPointF c(source.originX, source.originY);
        const QPointF way = boresightOf(source);
        const QPointF tip = c + way * 22.0;
        const QPointF side(-way.y(), way.x());
        painter.setPen(QPen(Qt::black, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawLine(c, tip);
        painter.setBrush(Qt::black);
        painter.drawPolygon(
            QPolygonF{tip, tip - way * 6.0 + side * 3.0, tip - way * 6.0 - side * 3.0});
        painter.setBrush(Qt::white);
        painter.drawEllipse(c, 3.5, 3.5);
        // The number behind the antenna, clear of its ring and its arrow.
        const QString label = mapSourceLabel(i);
        const QFontMetricsF labelMetrics(labelFont);
        const double half = labelMetrics.horizontalAdvance(label) / 2.0;
        const QPointF middle = c - way * (8.0 + half);
        haloText(painter, middle + QPointF(-half, labelMetrics.capHeight() / 2.0), label,
                 labelFont);
    }

    // The verification points: a square, the number and the field at the point's height.
    const std::vector<std::vector<double>> fields = sourceFieldsAtPoints(map.site);
    const QFont pointFont = mapFont(10);
    for (std::size_t i = 0; i < map.site.verificationPoints.size(); ++i) {
        const QPointF at = map.site.verificationPoints[i].at;
        double sum = 0.0;
        for (const double e : fields[i])
            sum += e * e;
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawRect(QRectF(at - QPointF(2.5, 2.5), QSizeF(5, 5)));
        haloText(painter, at + QPointF(6, 4),
                 QStringLiteral("%1  %2 V/m").arg(mapPointLabel(i), fieldValueText(std::sqrt(sum))),
                 pointFont);
    }

    // The legend, top right: each line and the level it is drawn at.
    const QFont legendFont = mapFont(10);
    const QFontMetricsF metrics(legendFont);
    const double line = metrics.height() + 2.0;
    double textWidth = 0.0;
    for (const float volts : map.levels)
        textWidth = std::max(textWidth, metrics.horizontalAdvance(
                                            QStringLiteral("E = %1 V/m").arg(plainNumber(volts))));
    const QRectF box(size.width() - textWidth - 40.0, 6.0, textWidth + 34.0,
                     line * double(map.levels.size()) + 8.0);
    painter.setPen(QPen(Qt::black, 0.8));
    painter.setBrush(QColor(255, 255, 255, 230));
    painter.drawRect(box);
    for (std::size_t i = 0; i < map.levels.size(); ++i) {
        // Highest first: the drawing order read backwards.
        const FieldLevel &level = order[order.size() - 1 - i];
        const double y = box.top() + 4.0 + line * double(i) + line / 2.0;
        painter.setPen(QPen(paletteColor(level.colour), 2.4, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(QPointF(box.left() + 5.0, y), QPointF(box.left() + 23.0, y));
        painter.setPen(Qt::black);
        painter.setFont(legendFont);
        painter.drawText(QPointF(box.left() + 28.0, y + metrics.ascent() / 2.0 - 1.0),
                         QStringLiteral("E = %1 V/m").arg(plainNumber(level.volts)));
    }

    // The scale bar, bottom left, in the plan's metres.
    if (map.metresPerPixel != 1.0f && map.metresPerPixel > 0.0f) {
        const double metres = scaleBarMetres(map.metresPerPixel, size.width());
        const double length = metres / double(map.metresPerPixel);
        const QPointF start(12.0, size.height() - 14.0);
        const QPointF end = start + QPointF(length, 0.0);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 230));
        painter.drawRect(QRectF(start - QPointF(6.0, 16.0), QSizeF(length + 12.0, 24.0)));
        painter.setPen(QPen(Qt::black, 1.6, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(start, end);
        painter.drawLine(start, start - QPointF(0, 4));
        painter.drawLine(end, end - QPointF(0, 4));
        painter.setFont(legendFont);
        painter.drawText(start + QPointF(0.0, -6.0),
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
    const std::vector<SourceOutline> outlines = unitOutlines(site);
    for (const VerificationPoint &point : site.verificationPoints)
        drawVerificationPoint(canvas, point.at,
                              fieldValueText(totalFieldAt(outlines, point.at)) +
                                  QStringLiteral(" V/m"));
}

} // namespace ondaviva
