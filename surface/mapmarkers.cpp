#include "surface/mapmarkers.h"

#include "model/report.h"
#include "model/site.h"
#include "surface/sitedrawing.h"
#include "surface/sitemap.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ondaviva {

namespace {

// Sizes in canvas pixels at a text scale of 1.
constexpr double ringRadius = 3.5;
constexpr double arrowLength = 22.0;
constexpr double sourceLabelGap = 8.0;
constexpr double pointHalfSide = 2.5;
// The full width of the pen. It is centred on the letters' outline, so half of it, 1.25 pixels at
// scale 1, shows outside them; mapText adds that half on each side.
constexpr double haloWidth = 2.5;
constexpr double referenceRadius = 5.0;
constexpr double sectionEndRadius = 2.0;
constexpr double sectionLabelGap = 5.0;
// The points' labels try places this much farther out each round, this many rounds, from
// two steps out: a label moved aside leaves room for a leader line that can be seen.
constexpr double labelStep = 4.0;
// Rounds 0 to 39 give gaps of 8 to 164 pixels at scale 1.
constexpr int labelRounds = 40;

// Sized in pixels, not points, so the text does not depend on the resolution of the painted
// device. The size is rounded to a whole pixel and has to come out above zero, since Qt accepts no
// other pixel size.
QFont markerFont(double pixels, bool bold = false)
{
    QFont font = reportTypeface(bold);
    font.setPixelSize(int(std::lround(pixels)));
    return font;
}

// The text starting at `baseline` with its halo.
MapText mapText(const QString &text, QPointF baseline, const QFont &font, double k)
{
    const QFontMetricsF metrics(font);
    const double halo = haloWidth / 2.0 * k;
    // Built from the advance width and the font's full ascent and descent, not from the ink, so
    // texts in one font get boxes of equal height.
    const QRectF box(baseline.x() - halo, baseline.y() - metrics.ascent() - halo,
                     metrics.horizontalAdvance(text) + 2.0 * halo,
                     metrics.ascent() + metrics.descent() + 2.0 * halo);
    return {text, baseline, box};
}

// The same text moved so that its box is `box`.
MapText movedTo(const MapText &text, const QRectF &box)
{
    // The baseline shifts by as much as the box's corner, so `box` must have the size of the
    // text's own box.
    return {text.text, text.baseline + (box.topLeft() - text.box.topLeft()), box};
}

// The text beside `at` in the direction of the unit vector `way`, its box about `gap` from
// `at` whatever the direction: the box's edge facing `at` (its corner, diagonally) lies at
// at + way * gap.
MapText textBeside(const QString &text, QPointF at, QPointF way, double gap, const QFont &font,
                   double k)
{
    const MapText origin = mapText(text, QPointF(0, 0), font, k);
    // Gives the fraction of the box's width or height at which the anchor lies. For a way of (1,
    // 0) it yields 0 across and 0.5 down, the middle of the left edge; for (-1, 0) it is clamped
    // to 1 across, the right edge. At 45 degrees the component times the square root of 2 is 1, so
    // both fractions are 0 and the anchor is the top-left corner.
    const auto facing = [](double along) {
        return std::clamp((1.0 - std::numbers::sqrt2 * along) / 2.0, 0.0, 1.0);
    };
    const QPointF anchor(facing(way.x()) * origin.box.width(),
                         facing(way.y()) * origin.box.height());
    return movedTo(origin, QRectF(at + way * gap - anchor, origin.box.size()));
}

// Text black on a white halo, readable over any plan.
void paintText(QPainter &painter, const MapText &text, const QFont &font, double k)
{
    // Drawn as a path because the halo needs the letters' outline stroked. The black fill comes
    // second, or the halo's inner half would thin the letters. Leaves the painter without a pen
    // and with a black brush, so callers set their own before drawing further.
    QPainterPath path;
    path.addText(text.baseline, font, text.text);
    painter.setPen(QPen(Qt::white, haloWidth * k, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPath(path);
}

QRectF squareAround(QPointF at, double half)
{
    return QRectF(at - QPointF(half, half), QSizeF(2.0 * half, 2.0 * half));
}

// True when the segment touches the box. The end points are tested first because a segment wholly
// inside crosses no edge; one passing right through has both ends outside but crosses the edges.
bool meets(const QLineF &line, const QRectF &box)
{
    if (box.contains(line.p1()) || box.contains(line.p2()))
        return true;
    const QLineF edges[] = {{box.topLeft(), box.topRight()},
                            {box.topRight(), box.bottomRight()},
                            {box.bottomRight(), box.bottomLeft()},
                            {box.bottomLeft(), box.topLeft()}};
    return std::any_of(std::begin(edges), std::end(edges), [&](const QLineF &edge) {
        return line.intersects(edge, nullptr) == QLineF::BoundedIntersection;
    });
}

double overlapArea(const QRectF &a, const QRectF &b)
{
    const QRectF both = a.intersected(b);
    // Boxes that are apart or only share an edge give exactly 0, which placePointLabels relies on
    // to recognise a free place.
    return both.isValid() ? both.width() * both.height() : 0.0;
}

// The directions in which a marker's name may go: the middle of each gap between its arrows,
// the widest first, so straight behind a lone antenna and clear of the sectors of a mast.
std::vector<QPointF> labelWays(const std::vector<QPointF> &arrows)
{
    std::vector<double> angles;
    for (const QPointF &way : arrows)
        angles.push_back(std::atan2(way.y(), way.x()));
    std::sort(angles.begin(), angles.end());
    std::vector<std::pair<double, double>> gaps; // width, middle
    for (std::size_t i = 0; i < angles.size(); ++i) {
        // The last gap wraps round past the first angle. Arrows at 0 and 90 degrees leave gaps of
        // 90 (middle 45) and 270 (middle 225); a lone arrow at 0 leaves one gap of 360 with its
        // middle at 180.
        const double next =
            i + 1 < angles.size() ? angles[i + 1] : angles.front() + 2.0 * std::numbers::pi;
        gaps.emplace_back(next - angles[i], (angles[i] + next) / 2.0);
    }
    // The tolerance treats gaps that differ only by rounding as equal, and the stable sort then
    // keeps them in angle order, so evenly spaced sectors give a predictable first choice.
    std::stable_sort(gaps.begin(), gaps.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first + 1e-9; });
    std::vector<QPointF> ways;
    for (const auto &gap : gaps)
        ways.emplace_back(std::cos(gap.second), std::sin(gap.second));
    return ways;
}

// The boxes a label must keep clear of, by the cells of a grid over the map that they cover,
// so that trying a place reads only the boxes near it.
class BoxGrid
{
public:
    explicit BoxGrid(const QRectF &area) : m_area(area)
    {
        m_columns = area.width() > 0.0 ? 64 : 1;
        m_rows = area.height() > 0.0 ? 64 : 1;
        m_cells.resize(std::size_t(m_columns) * std::size_t(m_rows));
    }

    void add(const QRectF &box)
    {
        const std::size_t index = m_boxes.size();
        m_boxes.push_back(box);
        forEachCell(box, [&](std::size_t cell) { m_cells[cell].push_back(index); });
    }

    // Whether the box covers some of a box added: overlapArea() over 0.
    bool overlaps(const QRectF &box) const
    {
        bool found = false;
        forEachCell(box, [&](std::size_t cell) {
            for (std::size_t i = 0; !found && i < m_cells[cell].size(); ++i)
                found = overlapArea(box, m_boxes[m_cells[cell][i]]) > 0.0;
        });
        return found;
    }

private:
    // The cells a box covers, a box beyond the map in the cells along its edge.
    int columnOf(double x) const
    {
        const double u = (x - m_area.left()) / m_area.width() * m_columns;
        return m_columns == 1 || !(u > 0.0) ? 0 : int(std::min(u, double(m_columns - 1)));
    }
    int rowOf(double y) const
    {
        const double v = (y - m_area.top()) / m_area.height() * m_rows;
        return m_rows == 1 || !(v > 0.0) ? 0 : int(std::min(v, double(m_rows - 1)));
    }
    template <typename Visit> void forEachCell(const QRectF &box, const Visit &visit) const
    {
        const QRectF b = box.normalized();
        for (int row = rowOf(b.top()); row <= rowOf(b.bottom()); ++row)
            for (int column = columnOf(b.left()); column <= columnOf(b.right()); ++column)
                visit(std::size_t(row) * std::size_t(m_columns) + std::size_t(column));
    }

    QRectF m_area;
    int m_columns = 1;
    int m_rows = 1;
    std::vector<QRectF> m_boxes;
    std::vector<std::vector<std::size_t>> m_cells;
};

// The arrow's head: the tip and the two corners of its base.
QPolygonF arrowHead(const QLineF &arrow, double k)
{
    // Needs an arrow of non-zero length. At scale 1 an arrow pointing along (1, 0) gets base
    // corners at (-6, 3) and (-6, -3) from its tip. The tip comes first, and mapMarkers relies on
    // that order for the head's sides.
    const QPointF way = (arrow.p2() - arrow.p1()) / arrow.length();
    const QPointF side(-way.y(), way.x());
    const QPointF tip = arrow.p2();
    return {tip, tip - (way * 6.0 - side * 3.0) * k, tip - (way * 6.0 + side * 3.0) * k};
}

} // namespace

std::vector<PlacedLabel> placePointLabels(const std::vector<QPointF> &points,
                                          const QStringList &labels, const QFont &font,
                                          double scale, const QRectF &map,
                                          const std::vector<QRectF> &keepClear,
                                          const std::vector<QLineF> &keepClearLines)
{
    const double k = scale > 0.0 ? scale : 1.0;
    BoxGrid taken(map);
    for (const QRectF &box : keepClear)
        taken.add(box);
    for (const QPointF &at : points)
        taken.add(squareAround(at, pointHalfSide * k));
    // Places round the point, right first, then turning up and down alike towards the left.
    std::vector<QPointF> ways;
    for (int step = 0; step <= 8; ++step)
        for (const int sign : {-1, 1}) {
            const double angle = sign * step * std::numbers::pi / 8.0;
            ways.emplace_back(std::cos(angle), std::sin(angle));
            if (step == 0 || step == 8)
                break;
        }

    std::vector<PlacedLabel> placed;
    const qsizetype count = std::min(labels.size(), qsizetype(points.size()));
    for (qsizetype i = 0; i < count; ++i) {
        const QPointF at = points[std::size_t(i)];
        const MapText usual = mapText(labels[i], at + QPointF(6, 4) * k, font, k);
        // Measured once: textBeside() of each place is this text moved.
        const MapText origin = mapText(labels[i], QPointF(0, 0), font, k);
        const auto beside = [&](QPointF way, double gap) {
            const auto facing = [](double along) {
                return std::clamp((1.0 - std::numbers::sqrt2 * along) / 2.0, 0.0, 1.0);
            };
            const QPointF anchor(facing(way.x()) * origin.box.width(),
                                 facing(way.y()) * origin.box.height());
            return movedTo(origin, QRectF(at + way * gap - anchor, origin.box.size()));
        };
        // Free: inside the map, clear of every box taken and of the lines, the boxes first.
        const auto isFree = [&](const QRectF &box) {
            return map.contains(box) && !taken.overlaps(box) &&
                   std::none_of(keepClearLines.begin(), keepClearLines.end(),
                                [&](const QLineF &line) { return meets(line, box); });
        };

        std::optional<MapText> chosen;
        if (isFree(usual.box))
            chosen = usual;
        for (int round = 0; !chosen && round < labelRounds; ++round)
            for (const QPointF &way : ways) {
                const MapText tried = beside(way, (2.0 + round) * labelStep * k);
                if (isFree(tried.box)) {
                    chosen = tried;
                    break;
                }
            }
        // Crowded beyond that, the label would only hide others: the table gives the value.
        if (!chosen)
            continue;
        const MapText &label = *chosen;
        PlacedLabel result{label, std::nullopt, std::size_t(i)};
        if (label.box != usual.box) {
            const QRectF &box = label.box;
            const QPointF edge(std::clamp(at.x(), box.left(), box.right()),
                               std::clamp(at.y(), box.top(), box.bottom()));
            result.leader = QLineF(at, edge);
        }
        taken.add(label.box);
        placed.push_back(result);
    }
    return placed;
}

MapMarkers mapMarkers(const SiteMap &map, QSize size, const std::vector<QRectF> &keepClear)
{
    MapMarkers markers;
    const double k = map.textScale > 0.0 ? map.textScale : 1.0;
    markers.scale = k;
    std::vector<QRectF> clear = keepClear;
    std::vector<QLineF> clearLines;

    // The sections' ends, named beyond each end along the line.
    const QFont sectionFont = markerFont(10 * k, true);
    for (std::size_t i = 0; i < map.site.sections.size(); ++i) {
        const SiteSection &section = map.site.sections[i];
        const QLineF line(section.a, section.b);
        const QPointF way =
            line.length() > 0.0 ? (section.b - section.a) / line.length() : QPointF(1, 0);
        const QString number = QString::number(i + 1);
        const double gap = (sectionEndRadius + sectionLabelGap) * k;
        markers.sections.push_back(line);
        markers.sectionLabels.push_back(
            textBeside(QStringLiteral("A") + number, section.a, -way, gap, sectionFont, k));
        markers.sectionLabels.push_back(
            textBeside(QStringLiteral("B") + number, section.b, way, gap, sectionFont, k));
        clear.push_back(squareAround(section.a, sectionEndRadius * k));
        clear.push_back(squareAround(section.b, sectionEndRadius * k));
    }
    for (const MapText &text : markers.sectionLabels)
        clear.push_back(text.box);

    if (map.reference) {
        const QPointF at = *map.reference;
        markers.reference = at;
        markers.referenceLabel = mapText(QStringLiteral("Rif."),
                                         at + QPointF(referenceRadius + 2.0, -referenceRadius) * k,
                                         markerFont(10 * k), k);
        clear.push_back(squareAround(at, (referenceRadius + 1.0) * k));
        clear.push_back(markers.referenceLabel->box);
    }

    // The sources: one marker per mast, each antenna's own arrow from it.
    markers.sources = sourceMarkers(map.site, map.metresPerPixel);
    markers.arrows.resize(map.site.sources.size());
    for (const SourceMarker &marker : markers.sources) {
        for (const std::size_t i : marker.sources) {
            markers.arrows[i] =
                QLineF(marker.at, marker.at + boresightOf(map.site.sources[i]) * arrowLength * k);
            const QPolygonF head = arrowHead(markers.arrows[i], k);
            clearLines.push_back(markers.arrows[i]);
            clearLines.emplace_back(head[1], head[0]);
            clearLines.emplace_back(head[2], head[0]);
        }
        clear.push_back(squareAround(marker.at, (ringRadius + 1.0) * k));
    }
    // Each name on the side away from its arrows, clear of the ring; where another marker or
    // its name is in the way, farther out or round to another side.
    const QFont labelFont = markerFont(11 * k, true);
    const QFontMetricsF labelMetrics(labelFont);
    const auto isFree = [&](const QRectF &box) {
        return std::none_of(clear.begin(), clear.end(),
                            [&](const QRectF &other) { return box.intersects(other); }) &&
               std::none_of(clearLines.begin(), clearLines.end(),
                            [&](const QLineF &line) { return meets(line, box); });
    };
    for (const SourceMarker &marker : markers.sources) {
        std::vector<QPointF> arrows;
        for (const std::size_t i : marker.sources)
            arrows.push_back(boresightOf(map.site.sources[i]));
        std::vector<QPointF> ways = labelWays(arrows);
        const double first = std::atan2(ways.front().y(), ways.front().x());
        for (int step = 1; step < 16; ++step)
            ways.emplace_back(std::cos(first + step * std::numbers::pi / 8.0),
                              std::sin(first + step * std::numbers::pi / 8.0));
        const double halfWidth = labelMetrics.horizontalAdvance(marker.label) / 2.0;
        const double halfHeight = labelMetrics.capHeight() / 2.0;
        const auto nameAt = [&](QPointF way, double gap) {
            const QPointF middle = marker.at + way * (gap + std::abs(way.x()) * halfWidth +
                                                      std::abs(way.y()) * halfHeight);
            return mapText(marker.label, middle + QPointF(-halfWidth, halfHeight), labelFont, k);
        };
        std::optional<MapText> name;
        for (int round = 0; !name && round < 6; ++round)
            for (const QPointF &way : ways) {
                const MapText tried = nameAt(way, (sourceLabelGap + round * labelStep) * k);
                if (isFree(tried.box)) {
                    name = tried;
                    break;
                }
            }
        markers.sourceLabels.push_back(name ? *name : nameAt(ways.front(), sourceLabelGap * k));
        clear.push_back(markers.sourceLabels.back().box);
    }

    // Each building's name over the middle of its outline, or where that covers a marker, a
    // name or the legend, just above, below, right or left of the outline, within the map;
    // where none of those is free, its number ("E12", which the table names) in the first free
    // of them.
    const QFont buildingFont = markerFont(10 * k, true);
    const QFontMetricsF buildingMetrics(buildingFont);
    const std::vector<MapBuilding> buildings = siteMapBuildings(map);
    const QRectF onMap(QPointF(0, 0), QSizeF(size));
    for (std::size_t b = 0; b < buildings.size(); ++b) {
        const QRectF bounds = buildings[b].outline.boundingRect();
        const double gap = 3.0 * k;
        const auto placed = [&](const QString &text) -> std::optional<MapText> {
            const double halfWidth = buildingMetrics.horizontalAdvance(text) / 2.0;
            const double halfHeight = buildingMetrics.capHeight() / 2.0;
            const QPointF middles[] = {
                bounds.center(), QPointF(bounds.center().x(), bounds.top() - gap - halfHeight),
                QPointF(bounds.center().x(), bounds.bottom() + gap + halfHeight),
                QPointF(bounds.right() + gap + halfWidth, bounds.center().y()),
                QPointF(bounds.left() - gap - halfWidth, bounds.center().y())};
            for (const QPointF &middle : middles) {
                const MapText tried =
                    mapText(text, middle + QPointF(-halfWidth, halfHeight), buildingFont, k);
                if (onMap.contains(tried.box) && isFree(tried.box))
                    return tried;
            }
            return std::nullopt;
        };
        const QString number = mapBuildingLabel(b);
        std::optional<MapText> name = placed(buildings[b].name);
        if (!name)
            name = placed(number);
        // Crowded beyond that, the name would only hide others: the table gives it.
        if (!name)
            continue;
        markers.buildingLabels.push_back(*name);
        clear.push_back(name->box);
    }

    // The points, their labels where they can be read.
    const QStringList labels = siteMapPointLabels(map.site);
    for (const VerificationPoint &point : map.site.verificationPoints)
        markers.points.push_back(point.at);
    markers.pointLabels = placePointLabels(markers.points, labels, markerFont(10 * k), k,
                                           QRectF(QPointF(0, 0), QSizeF(size)), clear, clearLines);
    return markers;
}

void paintMapMarkers(QPainter &painter, const MapMarkers &markers)
{
    const double k = markers.scale;
    painter.save();

    const QFont sectionFont = markerFont(10 * k, true);
    for (const QLineF &line : markers.sections) {
        painter.setPen(QPen(Qt::black, 1.2 * k, Qt::DashLine, Qt::FlatCap));
        painter.setBrush(Qt::NoBrush);
        painter.drawLine(line);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        for (const QPointF &end : {line.p1(), line.p2()})
            painter.drawEllipse(end, sectionEndRadius * k, sectionEndRadius * k);
    }
    for (const MapText &text : markers.sectionLabels)
        paintText(painter, text, sectionFont, k);

    if (markers.reference) {
        // A cross in a circle, on a white halo so that it shows over any plan.
        const QPointF at = *markers.reference;
        const double r = referenceRadius * k;
        for (const auto &[colour, width] :
             {std::pair{QColor(Qt::white), 3.0 * k}, std::pair{QColor(Qt::black), 1.2 * k}}) {
            painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(at, r, r);
            painter.drawLine(at - QPointF(r, 0), at + QPointF(r, 0));
            painter.drawLine(at - QPointF(0, r), at + QPointF(0, r));
        }
        if (markers.referenceLabel)
            paintText(painter, *markers.referenceLabel, markerFont(10 * k), k);
    }

    // The sources: each arrow along its direction, the shared ring, the names.
    painter.setPen(QPen(Qt::black, 1.4 * k, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (const QLineF &arrow : markers.arrows) {
        if (arrow.isNull())
            continue;
        painter.drawLine(arrow);
        painter.setBrush(Qt::black);
        painter.drawPolygon(arrowHead(arrow, k));
    }
    painter.setBrush(Qt::white);
    for (const SourceMarker &marker : markers.sources)
        painter.drawEllipse(marker.at, ringRadius * k, ringRadius * k);
    const QFont labelFont = markerFont(11 * k, true);
    for (const MapText &text : markers.sourceLabels)
        paintText(painter, text, labelFont, k);

    const QFont buildingFont = markerFont(10 * k, true);
    for (const MapText &text : markers.buildingLabels)
        paintText(painter, text, buildingFont, k);

    // The points: leader lines under the squares, then the labels on top.
    painter.setPen(QPen(Qt::black, 0.7 * k, Qt::SolidLine, Qt::RoundCap));
    for (const PlacedLabel &placed : markers.pointLabels)
        if (placed.leader)
            painter.drawLine(*placed.leader);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const QPointF &at : markers.points)
        painter.drawRect(squareAround(at, pointHalfSide * k));
    const QFont pointFont = markerFont(10 * k);
    for (const PlacedLabel &placed : markers.pointLabels)
        paintText(painter, placed.label, pointFont, k);
    painter.restore();
}

} // namespace ondaviva
