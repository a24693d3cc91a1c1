/*
 * Measures and paints an antenna page from one shared layout. layoutOf() picks the fonts, wraps
 * the texts to the width and derives the spacing in device pixels; the height query sums those
 * figures and painting walks down the area with the same ones, so both need the same device and
 * width to agree. The title and lines come first, then the two diagrams, their captions and the
 * legend. Each diagram turns decibels and degrees into points through ringRadius() and
 * onDiagram(), so rings, outline and edges share one scale.
 */
#include "surface/antennasheet.h"

#include "surface/sitedrawing.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ondaviva {

namespace {

constexpr double ringStepDb = 10.0;
constexpr double lowestRingDb = 40.0;
// The -40 dB ring keeps a fifth of the radius: the deep nulls stay apart from each other.
constexpr double centreDb = 50.0;

constexpr double titlePoints = 14.0;
constexpr double linePoints = 10.0;
constexpr double captionPoints = 9.0;
constexpr double labelPoints = 8.0;

QFont sheetFont(double points, bool bold = false)
{
    QFont font = reportTypeface(bold);
    font.setPointSizeF(points);
    return font;
}

const QColor gridColour(160, 160, 160);
const QColor patternColour(0, 40, 140);
const QColor edgeColour(200, 0, 0);

// Where the page's parts go, worked out once for painting and for the height.
struct Layout
{
    double mm = 0.0; // device pixels per millimetre
    QFont title, line, caption, label;
    std::vector<double> lineHeights; // each line wrapped to the width
    QString titleText;
    QStringList lines;
    double titleHeight = 0.0;
    double textHeight = 0.0; // title and lines with their spacing
    double diagramSide = 0.0;
    double gap = 0.0;
    double captionHeight = 0.0;
    double legendHeight = 0.0;

    // Painting spends one of these last 2 mm between the diagrams and their captions; the other
    // stays free below the legend.
    double height() const
    {
        return textHeight + diagramSide + captionHeight + legendHeight + 2.0 * mm;
    }
};

// Measuring and painting both take the text from here. It spells out the ring step and the lowest
// ring, so it changes with those constants.
QString legendText()
{
    return QStringLiteral("Anelli ogni 10 dB sotto il massimo, fino a -40 dB; in rosso i bordi "
                          "a -3 dB.");
}

Layout layoutOf(const QPaintDevice &device, double width, const AntennaSheet &sheet)
{
    Layout layout;
    // Both axes use the vertical resolution: at 254 dpi a millimetre is 10 device pixels.
    layout.mm = device.logicalDpiY() / 25.4;
    layout.title = sheetFont(titlePoints, true);
    layout.line = sheetFont(linePoints);
    layout.caption = sheetFont(captionPoints);
    layout.label = sheetFont(labelPoints);
    layout.titleText = sheet.name;
    layout.lines = antennaSheetLines(sheet);

    const QFontMetricsF titleMetrics(layout.title, &device);
    const QFontMetricsF lineMetrics(layout.line, &device);
    const QFontMetricsF captionMetrics(layout.caption, &device);
    // The huge height leaves wrapping limited by the width alone, and the floor of 1 keeps the
    // rectangle valid for a zero or negative width.
    const QRectF wide(0, 0, std::max(1.0, width), 1e9);
    layout.titleHeight =
        titleMetrics.boundingRect(wide, Qt::TextWordWrap, layout.titleText).height();
    layout.textHeight = layout.titleHeight + 3.0 * layout.mm;
    for (const QString &text : layout.lines) {
        const double height = lineMetrics.boundingRect(wide, Qt::TextWordWrap, text).height();
        layout.lineHeights.push_back(height);
        layout.textHeight += height + 0.8 * layout.mm;
    }
    layout.textHeight += 5.0 * layout.mm;
    layout.gap = 8.0 * layout.mm;
    // At 10 pixels per millimetre and a width of 1800, the gap is 80 and each side (1800 - 80) / 2
    // = 860.
    layout.diagramSide = std::max(0.0, (width - layout.gap) / 2.0);
    layout.captionHeight = captionMetrics.height() + 2.0 * layout.mm;
    layout.legendHeight =
        captionMetrics.boundingRect(wide, Qt::TextWordWrap, legendText()).height();
    return layout;
}

// Linear in decibels: with a radius of 100, 0 dB gives 100, 10 dB gives 80 and 40 dB gives 20. The
// clamp puts a 60 dB null at 20 too, and a value above the peak on the outer ring.
double ringRadius(double radius, double belowPeakDb)
{
    return radius * (1.0 - std::clamp(belowPeakDb, 0.0, lowestRingDb) / centreDb);
}

// y grows downwards on the page, so a positive sine lies below the centre: 90 degrees lands
// straight under it.
QPointF onDiagram(QPointF centre, double radius, double degrees)
{
    const double a = degrees * std::numbers::pi / 180.0;
    return centre + QPointF(radius * std::cos(a), radius * std::sin(a));
}

// Centres the text on the point, then moves the edge each flag names onto it: AlignLeft makes the
// text start there, AlignBottom puts it above. Qt::AlignCenter holds none of the four flags. The
// size comes from the painter's current font, so set that first.
void paintLabel(QPainter &painter, QPointF at, const QString &text, Qt::Alignment alignment)
{
    const QFontMetricsF metrics(painter.font(), painter.device());
    const QSizeF size(metrics.horizontalAdvance(text), metrics.height());
    QRectF box(QPointF(), size);
    box.moveCenter(at);
    if (alignment & Qt::AlignLeft)
        box.moveLeft(at.x());
    if (alignment & Qt::AlignRight)
        box.moveRight(at.x());
    if (alignment & Qt::AlignTop)
        box.moveTop(at.y());
    if (alignment & Qt::AlignBottom)
        box.moveBottom(at.y());
    painter.drawText(box, Qt::AlignCenter, text);
}

// One cut's polar diagram in the square `cell`.
void paintDiagram(QPainter &painter, const QRectF &cell, const Layout &layout,
                  const std::optional<CutFigures> &cut)
{
    painter.save();
    painter.setFont(layout.label);
    const QFontMetricsF metrics(layout.label, painter.device());
    // Room outside the outer ring for the angle labels.
    const double margin = metrics.horizontalAdvance(QStringLiteral("180° ")) + layout.mm;
    const QPointF centre = cell.center();
    // A cell smaller than the margins gives radius 0 instead of a negative one.
    const double radius = std::max(0.0, std::min(cell.width(), cell.height()) / 2.0 - margin);
    const double thin = 0.15 * layout.mm;

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(gridColour, thin));
    // Whole tens are exact in a double, so the loop does reach 40: five rings, at 100, 80, 60, 40
    // and 20 percent of the radius.
    for (double db = 0.0; db <= lowestRingDb; db += ringStepDb) {
        const double r = ringRadius(radius, db);
        painter.drawEllipse(centre, r, r);
    }
    for (int degrees = 0; degrees < 360; degrees += 30)
        painter.drawLine(onDiagram(centre, ringRadius(radius, lowestRingDb), degrees),
                         onDiagram(centre, radius, degrees));

    painter.setPen(Qt::black);
    const double pad = 0.8 * layout.mm;
    paintLabel(painter, centre + QPointF(radius + pad, 0), QStringLiteral("0°"), Qt::AlignLeft);
    paintLabel(painter, centre + QPointF(0, radius + pad), QStringLiteral("90°"), Qt::AlignTop);
    paintLabel(painter, centre - QPointF(radius + pad, 0), QStringLiteral("180°"), Qt::AlignRight);
    paintLabel(painter, centre - QPointF(0, radius + pad), QStringLiteral("270°"), Qt::AlignBottom);
    // The rings' levels along the upward axis, just right of it.
    for (double db = 0.0; db <= lowestRingDb; db += ringStepDb) {
        const QString text =
            db == 0.0 ? QStringLiteral("0 dB") : QStringLiteral("-%1").arg(int(db));
        paintLabel(painter, centre + QPointF(0.6 * layout.mm, -ringRadius(radius, db)), text,
                   Qt::AlignLeft | Qt::AlignTop);
    }

    // Without a cut the grid stays, with a notice halfway between the centre and the bottom; this
    // early return needs its own restore() to match the save() above.
    if (!cut) {
        painter.setFont(layout.caption);
        paintLabel(painter, centre + QPointF(0, radius / 2.0),
                   QStringLiteral("Diagramma non disponibile"), Qt::AlignCenter);
        painter.restore();
        return;
    }

    QPolygonF outline;
    outline.reserve(qsizetype(cut->samples.size()));
    for (const CutSample &sample : cut->samples)
        outline << onDiagram(centre, ringRadius(radius, sample.belowPeakDb), sample.degrees);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(
        QPen(patternColour, 0.45 * layout.mm, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The polygon closes itself from the last sample to the first, and the brush is still empty,
    // so the rings show through.
    if (outline.size() > 1)
        painter.drawPolygon(outline);
    else
        painter.drawLine(centre, outline.front());

    painter.setPen(QPen(edgeColour, 0.3 * layout.mm, Qt::DashLine, Qt::FlatCap));
    for (const std::optional<double> &edge : {cut->lowerEdgeDegrees, cut->upperEdgeDegrees}) {
        if (!edge)
            continue;
        painter.drawLine(centre, onDiagram(centre, radius, *edge));
        const QPointF at = onDiagram(centre, ringRadius(radius, halfPowerDb), *edge);
        // The dot's pen and brush are undone so that a second edge gets the dashed pen again.
        painter.save();
        painter.setPen(Qt::NoPen);
        painter.setBrush(edgeColour);
        painter.drawEllipse(at, 0.7 * layout.mm, 0.7 * layout.mm);
        painter.restore();
    }
    painter.restore();
}

} // namespace

double antennaSheetHeight(const QPaintDevice &device, double width, const AntennaSheet &sheet)
{
    return layoutOf(device, width, sheet).height();
}

void paintAntennaSheet(QPainter &painter, const QRectF &area, const AntennaSheet &sheet)
{
    const Layout layout = layoutOf(*painter.device(), area.width(), sheet);
    painter.save();
    painter.setPen(Qt::black);
    double y = area.top();
    painter.setFont(layout.title);
    painter.drawText(QRectF(area.left(), y, area.width(), layout.titleHeight), Qt::TextWordWrap,
                     layout.titleText);
    // These steps repeat the sums of layoutOf(); changing a gap in one place alone would make the
    // measured height wrong.
    y += layout.titleHeight + 3.0 * layout.mm;
    painter.setFont(layout.line);
    for (qsizetype i = 0; i < layout.lines.size(); ++i) {
        const double height = layout.lineHeights[std::size_t(i)];
        painter.drawText(QRectF(area.left(), y, area.width(), height), Qt::TextWordWrap,
                         layout.lines[i]);
        y += height + 0.8 * layout.mm;
    }
    y += 5.0 * layout.mm;

    // The diagrams fit the area's height too, should it be short.
    const double side =
        std::max(0.0, std::min(layout.diagramSide, area.bottom() - y - layout.captionHeight -
                                                       layout.legendHeight - 2.0 * layout.mm));
    // Centres the pair when a short area has shrunk it: width 1800, gap 80 and side 700 leave
    // (1800 - 1400 - 80) / 2 = 160 on the left; at full side it is 0.
    const double left = area.left() + (area.width() - 2.0 * side - layout.gap) / 2.0;
    const QRectF horizontalCell(left, y, side, side);
    const QRectF verticalCell(left + side + layout.gap, y, side, side);
    paintDiagram(painter, horizontalCell, layout, sheet.horizontal);
    paintDiagram(painter, verticalCell, layout, sheet.vertical);
    y += side + 1.0 * layout.mm;

    painter.setPen(Qt::black);
    painter.setFont(layout.caption);
    const double captionHeight = layout.captionHeight - 2.0 * layout.mm;
    painter.drawText(QRectF(horizontalCell.left(), y, side, captionHeight), Qt::AlignHCenter,
                     QStringLiteral("Diagramma orizzontale"));
    painter.drawText(QRectF(verticalCell.left(), y, side, captionHeight), Qt::AlignHCenter,
                     QStringLiteral("Diagramma verticale"));
    y += layout.captionHeight;
    painter.drawText(QRectF(area.left(), y, area.width(), layout.legendHeight), Qt::TextWordWrap,
                     legendText());
    painter.restore();
}

} // namespace ondaviva
