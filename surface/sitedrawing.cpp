/*
 * Draws the total field's outlines over a plan or on a vertical section, and the marks of
 * verification points. Both kinds of picture pass their levels through drawingOrder() to
 * paintFieldOutlines(), where a later outline covers an earlier one. A section is painted in two
 * stages: the outlines on a Canvas, then ground, axes, sources and legend with a QPainter on the
 * image taken from it, so these lie on top. One SectionGeometry places everything, so the field
 * map must have been computed with the same one.
 */
#include "surface/sitedrawing.h"

#include "model/calibration.h"
#include "model/mapmarkers.h"
#include "model/numbers.h"
#include "surface/canvas.h"
#include "surface/palette.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace ondaviva {

QFont reportTypeface(bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

void paintFieldOutlines(Canvas &canvas, const FieldMap &map, std::span<const FieldLevel> levels)
{
    for (const FieldLevel &level : levels)
        canvas.setPixels(isoFieldOutline(map, level.volts), paletteColor(level.colour));
}

QImage fieldMapPicture(const QImage &canvas, const FieldMap &map, const FieldLevelSet &levels)
{
    Canvas picture(canvas.size(), Qt::white, true);
    picture.setBackground(canvas);
    paintFieldOutlines(picture, map, drawingOrder(levels));
    return picture.image();
}

namespace {

// A tick step of 1, 2 or 5 times a power of ten, so that ticks stand about 60 pixels apart.
double tickStep(double metresPerPixel)
{
    // Needs a scale above zero, for the logarithm and for a step that lets the tick loops advance.
    // At 0.5 m per pixel, 60 pixels are 30 m and the power is 10; 10 and 20 fall short, so the
    // step is 50 m, 100 pixels apart.
    const double wanted = pixelsToMetres(60.0, metresPerPixel);
    const double power = std::pow(10.0, std::floor(std::log10(wanted)));
    // The factor 10 serves lengths between 5 and 10 times the power: 70 m gives 100 m. Taking the
    // first step that is large enough keeps ticks at least about 60 pixels apart, so their numbers
    // have room.
    for (const double factor : {1.0, 2.0, 5.0, 10.0})
        if (factor * power >= wanted)
            return factor * power;
    return 10.0 * power;
}

} // namespace

QImage sectionPicture(const Site &site, const SectionGeometry &geometry, const FieldMap &map,
                      const FieldLevelSet &levels)
{
    Canvas picture(geometry.size, Qt::white, true);
    paintFieldOutlines(picture, map, drawingOrder(levels));
    QImage image = picture.image();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    painter.setFont(font);
    const QPen black(Qt::black, 0);
    painter.setPen(black);
    const QRectF plot = geometry.plot;
    // The ground, where the range holds it.
    if (geometry.zMin <= 0.0 && geometry.zMax >= 0.0) {
        // Only the height matters here: the distance passed is arbitrary, since just y is used.
        const double y = geometry.pixelOf(0.0, 0.0).y();
        painter.setPen(QPen(QColor(128, 64, 0), 0));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(black);
    }
    // The axes, with ticks at round distances and heights.
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawLine(plot.bottomLeft(), plot.topLeft());
    const double step = tickStep(geometry.metresPerPixel);
    const double longest = pixelsToMetres(plot.width(), geometry.metresPerPixel);
    // The small margin keeps the last tick when adding up fractional steps lands a hair beyond the
    // end.
    for (double s = 0.0; s <= longest + 1e-9; s += step) {
        const double x = geometry.pixelOf(s, geometry.zMin).x();
        painter.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + 4));
        painter.drawText(QRectF(x - 30, plot.bottom() + 5, 60, 14), Qt::AlignCenter,
                         plainNumber(s));
    }
    // Starts at the first multiple of the step not below zMin, so that the ticks fall on round
    // heights and not on zMin itself: from -3 with a step of 2, ceil(-1.5) is -1 and the ticks are
    // -2, 0, 2.
    for (double z = std::ceil(geometry.zMin / step) * step;
         z <= geometry.zMin + pixelsToMetres(plot.height(), geometry.metresPerPixel) + 1e-9;
         z += step) {
        const double y = geometry.pixelOf(0.0, z).y();
        painter.drawLine(QPointF(plot.left() - 4, y), QPointF(plot.left(), y));
        painter.drawText(QRectF(0, y - 7, plot.left() - 6, 14), Qt::AlignRight | Qt::AlignVCenter,
                         plainNumber(z));
    }
    painter.drawText(QRectF(plot.left(), plot.bottom() + 22, plot.width(), 14), Qt::AlignCenter,
                     QStringLiteral("distanza da A (m)"));
    painter.drawText(QRectF(2, 0, 120, 14), Qt::AlignLeft, QStringLiteral("quota (m)"));
    // The sources projected onto the section, where they fall within it.
    const QPointF along = geometry.b - geometry.a;
    // The projection's share of the way from A to B: for A (0, 0), B (100, 0) and a source at (30,
    // 40), t is 3000 / 10000 = 0.3, which on a section 50 m long is 15 m. When A and B coincide t
    // is 0, avoiding a division by zero.
    const double squared = QPointF::dotProduct(along, along);
    std::vector<QPointF> shown; // the sources within the section, where they fall
    std::vector<std::size_t> which;
    for (std::size_t i = 0; i < site.sources.size(); ++i) {
        const Source &source = site.sources[i];
        const QPointF c(source.originX, source.originY);
        const double t = squared > 0 ? QPointF::dotProduct(c - geometry.a, along) / squared : 0;
        const double s = t * geometry.length;
        // Sources beyond either end or outside the height range are left out; those exactly on a
        // bound stay.
        if (t < 0.0 || t > 1.0 || source.height < geometry.zMin || source.height > geometry.zMax)
            continue;
        shown.push_back(geometry.pixelOf(s, source.height));
        which.push_back(i);
    }
    // Named as the report's map and tables number them; antennas within 1 m of each other
    // share one name ("S1–S12"), which a mast's dozen names stacked up could not.
    std::vector<QRectF> labels; // names already written: the next one goes above them
    const QFontMetricsF metrics(font, &image);
    // Groups index `shown`, not the site's sources. `which`, filled in step with it, leads back to
    // the site's numbering: if the second source was skipped, the second one shown is still named
    // as the third.
    for (const SourceMarker &group : sourceMarkers(shown, float(geometry.metresPerPixel))) {
        std::vector<std::size_t> sources;
        for (const std::size_t k : group.sources) {
            painter.fillRect(QRectF(shown[k] - QPointF(2, 2), QSizeF(5, 5)), Qt::black);
            sources.push_back(which[k]);
        }
        const QString name = sourceGroupLabel(sources);
        // The box is set so that the text's baseline ends 4 pixels above the group's point;
        // drawText() below finds that baseline again as the bottom less the descent.
        QRectF label(group.at + QPointF(5, -4 - metrics.ascent()),
                     QSizeF(metrics.horizontalAdvance(name), metrics.height()));
        // After each move up by one line, all earlier labels are tested again, as leaving one may
        // run into another. Moves go one way only, so the search ends.
        while (std::any_of(labels.begin(), labels.end(),
                           [&label](const QRectF &taken) { return taken.intersects(label); }))
            label.translate(0, -metrics.height());
        painter.drawText(label.bottomLeft() - QPointF(0, metrics.descent()), name);
        labels.push_back(label);
    }
    // The legend: each level in its lobe's colour, highest first.
    double x = plot.right() - 4 * 70;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // Colours are read from the end of fieldLevels while the values are read from the start of
        // `levels`: the two run in opposite orders.
        const QColor colour = paletteColor(fieldLevels[fieldLevels.size() - 1 - i].colour);
        painter.fillRect(QRectF(x, 3, 14, 8), colour);
        painter.drawText(QRectF(x + 18, 0, 52, 14), Qt::AlignLeft | Qt::AlignVCenter,
                         plainNumber(levels[i]) + QStringLiteral(" V/m"));
        x += 70;
    }
    painter.end();
    return image;
}

QImage sectionPicture(const Site &site, const SiteSection &section, float metresPerPixel,
                      const FieldLevelSet &levels)
{
    // The map is computed on the very geometry the picture is drawn with, which keeps outlines and
    // axes in register.
    const SectionGeometry geometry = sectionGeometry(section, metresPerPixel);
    return sectionPicture(site, geometry, sectionMap(site, geometry), levels);
}

void drawVerificationPoint(Canvas &canvas, QPointF at, const QString &text)
{
    canvas.setDrawStyle(Canvas::DrawStyle::Solid);
    canvas.box(at - QPointF(2, 2), at + QPointF(2, 2), canvas.foreground(), true);
    // The text's middle level with the square.
    const QFontMetricsF metrics(canvas.font(), &canvas.image());
    // Rounded so that a mark at whole pixels gets its text at whole pixels: a height of 13 gives
    // -7, not -6.5.
    canvas.setCurrentPosition(at + QPointF(5, std::round(-metrics.height() / 2)));
    canvas.printText({text});
}

} // namespace ondaviva
