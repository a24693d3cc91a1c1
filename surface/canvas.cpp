#include "surface/canvas.h"

#include "model/numbers.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace ondaviva {

PrintItem::PrintItem(float value) : text(canvasNumber(value)) {}
PrintItem::PrintItem(double value) : text(canvasNumber(value)) {}
PrintItem::PrintItem(int value) : text(canvasNumber(value)) {}

namespace {

// 96 dpi, so that an 8-point font is about 11 pixels high as on a classic desktop.
constexpr int kDotsPerMeter = 3780;

// Pixel coordinates are held within this bound so that the integer line arithmetic cannot
// overflow; anything this far out is off the image anyway.
constexpr double kCoordinateLimit = 1 << 28;

std::optional<QPoint> pixelOf(QPointF p)
{
    if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
        return std::nullopt;
    // floor(v + 0.5) held within the limit. The limits being whole, clamping first gives the
    // same; then a truncation corrected below zero is the floor, without a call to floor(),
    // which the baseline instruction set cannot do inline and a lobe asks for thousands of times.
    const auto round = [](double v) {
        const double held = std::clamp(v + 0.5, -kCoordinateLimit, kCoordinateLimit);
        const int whole = static_cast<int>(held);
        return whole > held ? whole - 1 : whole;
    };
    return QPoint(round(p.x()), round(p.y()));
}

// The bounding box of the pixels a loop paints, kept as it goes: cheaper than a QRect union
// for each pixel.
struct PaintedBox
{
    int left = std::numeric_limits<int>::max();
    int top = std::numeric_limits<int>::max();
    int right = -1;
    int bottom = -1;

    void add(int x, int y)
    {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    QRect rect() const
    {
        return right >= 0 ? QRect(QPoint(left, top), QPoint(right, bottom)) : QRect();
    }
};

// Integer division rounding down, for a positive divisor.
std::int64_t floorDiv(std::int64_t num, std::int64_t den)
{
    return num >= 0 ? num / den : -((-num + den - 1) / den);
}

// num / den rounded to the nearest integer, halves upwards, for a positive divisor.
std::int64_t roundDiv(std::int64_t num, std::int64_t den)
{
    return floorDiv(2 * num + den, 2 * den);
}

// The on/off pixels of one period of the dash-dot pattern: the one Qt gives a cosmetic
// Qt::DashDotLine pen, 4 on, 2 off, 1 on, 2 off.
const std::vector<bool> &dashDotMask()
{
    static const std::vector<bool> mask = [] {
        std::vector<bool> m;
        bool on = true;
        for (const qreal length : QPen(Qt::DashDotLine).dashPattern()) {
            m.insert(m.end(), static_cast<std::size_t>(std::lround(length)), on);
            on = !on;
        }
        if (m.empty())
            m.push_back(true);
        return m;
    }();
    return mask;
}

QString fontFamily()
{
    // A fixed family where it is installed, so that text comes out the same on every
    // machine; otherwise the application's sans family.
    static const QString family = [] {
        const QString preferred = QStringLiteral("DejaVu Sans");
        if (QFontDatabase::families().contains(preferred))
            return preferred;
        return QGuiApplication::font().family();
    }();
    return family;
}

} // namespace

Canvas::Canvas(QSize size, QColor background, bool keepsDrawing, QObject *parent)
    : QObject(parent), m_image(size, QImage::Format_RGB32), m_background(background),
      m_keepsDrawing(keepsDrawing)
{
    m_image.setDotsPerMeterX(kDotsPerMeter);
    m_image.setDotsPerMeterY(kDotsPerMeter);
    m_image.fill(m_background);
}

QRgb Canvas::rgbOf(std::optional<QColor> color) const
{
    return color.value_or(foreground()).rgb();
}

void Canvas::touch(const QRect &area)
{
    m_dirty |= area.intersected(m_image.rect());
}

namespace {

// The pixels a line through the points, with a small mark at each, may cover.
QRect pixelsAround(const std::vector<QPointF> &points)
{
    QRectF around;
    for (const QPointF &p : points)
        around |= QRectF(p, QSizeF(0, 0)).adjusted(-3, -3, 3, 3);
    return around.toAlignedRect();
}

} // namespace

void Canvas::setPreview(std::vector<QPointF> points)
{
    if (points == m_preview)
        return;
    touch(pixelsAround(m_preview));
    m_preview = std::move(points);
    touch(pixelsAround(m_preview));
    emit changed();
}

QRect Canvas::takeDirtyRect()
{
    const QRect dirty = m_dirty;
    m_dirty = QRect();
    return dirty;
}

void Canvas::paintPixel(int x, int y, QRgb rgb)
{
    if (x < 0 || y < 0 || x >= m_image.width() || y >= m_image.height())
        return;
    reinterpret_cast<QRgb *>(m_image.scanLine(y))[x] = rgb;
    m_dirty |= QRect(x, y, 1, 1);
}

void Canvas::paintLine(QPoint from, QPoint to, QRgb rgb, bool dashDot)
{
    const std::int64_t dx = std::int64_t(to.x()) - from.x();
    const std::int64_t dy = std::int64_t(to.y()) - from.y();
    const std::int64_t steps = std::max(std::abs(dx), std::abs(dy));
    if (steps == 0 || m_image.isNull())
        return;

    // Step i paints from + round(i * (dx, dy) / steps) for i = 0 ... steps - 1: the end pixel
    // is left out. Along the major axis this moves exactly one pixel a step, so the steps
    // that fall inside the image along it form one range and the rest need not be walked.
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const std::int64_t start = xMajor ? from.x() : from.y();
    const std::int64_t extent = xMajor ? m_image.width() : m_image.height();
    const std::int64_t direction = (xMajor ? dx : dy) > 0 ? 1 : -1;
    std::int64_t first = 0;
    std::int64_t last = steps - 1;
    if (direction > 0) {
        first = std::max(first, -start);
        last = std::min(last, extent - 1 - start);
    } else {
        first = std::max(first, start - (extent - 1));
        last = std::min(last, start);
    }
    if (first > last)
        return;

    const std::vector<bool> &mask = dashDotMask();
    const auto period = static_cast<std::int64_t>(mask.size());
    const int width = m_image.width();
    const int height = m_image.height();
    PaintedBox painted;
    for (std::int64_t i = first; i <= last; ++i) {
        if (dashDot && !mask[static_cast<std::size_t>(i % period)])
            continue;
        const std::int64_t x = from.x() + roundDiv(i * dx, steps);
        const std::int64_t y = from.y() + roundDiv(i * dy, steps);
        if (x < 0 || y < 0 || x >= width || y >= height)
            continue;
        const int px = static_cast<int>(x);
        const int py = static_cast<int>(y);
        reinterpret_cast<QRgb *>(m_image.scanLine(py))[px] = rgb;
        painted.add(px, py);
    }
    m_dirty |= painted.rect();
}

void Canvas::setPoint(QPointF p, std::optional<QColor> color)
{
    m_current = p;
    if (m_style != DrawStyle::Invisible) {
        if (const auto pixel = pixelOf(p))
            paintPixel(pixel->x(), pixel->y(), rgbOf(color));
    }
    emit changed();
}

void Canvas::setPoints(std::span<const QPointF> points, QColor color)
{
    if (points.empty())
        return;
    m_current = points.back();
    if (m_style != DrawStyle::Invisible && !m_image.isNull()) {
        // A lobe has thousands of dots: one detach and one bounding box for them all.
        const QRgb rgb = rgbOf(color);
        const int width = m_image.width();
        const int height = m_image.height();
        const qsizetype stride = m_image.bytesPerLine() / qsizetype(sizeof(QRgb));
        auto *bits = reinterpret_cast<QRgb *>(m_image.bits());
        PaintedBox painted;
        for (const QPointF &p : points) {
            const auto pixel = pixelOf(p);
            if (!pixel)
                continue;
            const int x = pixel->x();
            const int y = pixel->y();
            if (x < 0 || y < 0 || x >= width || y >= height)
                continue;
            bits[y * stride + x] = rgb;
            painted.add(x, y);
        }
        m_dirty |= painted.rect();
    }
    emit changed();
}

void Canvas::setPixels(std::span<const QPoint> pixels, QColor color)
{
    const QRgb rgb = color.rgb();
    for (const QPoint &p : pixels)
        paintPixel(p.x(), p.y(), rgb);
    emit changed();
}

void Canvas::line(QPointF end, std::optional<QColor> color)
{
    line(m_current, end, color);
}

void Canvas::line(QPointF start, QPointF end, std::optional<QColor> color)
{
    m_current = end;
    if (m_style != DrawStyle::Invisible) {
        const auto from = pixelOf(start);
        const auto to = pixelOf(end);
        if (from && to)
            paintLine(*from, *to, rgbOf(color), m_style == DrawStyle::DashDot);
    }
    emit changed();
}

void Canvas::box(QPointF corner1, QPointF corner2, QColor color, bool filled)
{
    m_current = corner2;
    const auto a = pixelOf(corner1);
    const auto b = pixelOf(corner2);
    if (m_style != DrawStyle::Invisible && a && b) {
        // Built from the smaller and larger coordinates: QRect::normalized() would move
        // the corners of a reversed rectangle by one pixel.
        const QRect r(QPoint(std::min(a->x(), b->x()), std::min(a->y(), b->y())),
                      QPoint(std::max(a->x(), b->x()), std::max(a->y(), b->y())));
        const QRgb rgb = color.rgb();
        if (filled) {
            const QRect clipped = r.intersected(m_image.rect());
            for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
                QRgb *row = reinterpret_cast<QRgb *>(m_image.scanLine(y));
                std::fill(row + clipped.left(), row + clipped.right() + 1, rgb);
            }
            touch(clipped);
        } else {
            const bool dashDot = m_style == DrawStyle::DashDot;
            if (r.width() == 1 || r.height() == 1) {
                // A box one pixel thin is a single line; extend it so its end pixel shows.
                const QPoint past =
                    r.bottomRight() + (r.width() == 1 ? QPoint(0, 1) : QPoint(1, 0));
                paintLine(r.topLeft(), past, rgb, dashDot);
            } else {
                // Each side leaves out its end pixel, which is where the next side starts.
                paintLine(r.topLeft(), r.topRight(), rgb, dashDot);
                paintLine(r.topRight(), r.bottomRight(), rgb, dashDot);
                paintLine(r.bottomRight(), r.bottomLeft(), rgb, dashDot);
                paintLine(r.bottomLeft(), r.topLeft(), rgb, dashDot);
            }
        }
    }
    emit changed();
}

void Canvas::circle(QPointF centre, double radius, std::optional<QColor> color)
{
    m_current = centre;
    const auto c = pixelOf(centre);
    if (m_style != DrawStyle::Invisible && c && std::isfinite(radius) && radius >= 0) {
        const auto r =
            static_cast<std::int64_t>(std::min(std::floor(radius + 0.5), kCoordinateLimit));
        paintCircle(*c, r, rgbOf(color), m_style == DrawStyle::DashDot);
    }
    emit changed();
}

void Canvas::paintCircle(QPoint centre, std::int64_t radius, QRgb rgb, bool dashDot)
{
    // QPainter strokes a dashed ellipse along other pixels than a solid one, and lopsided;
    // this walks the eight octants of one set of pixels instead. In the first octant, from
    // (r, 0) down to the diagonal, row k holds the pixel nearest to the circle,
    // x(k) = round(sqrt(r^2 - k^2)); the other octants mirror it. Along the outline the
    // octants follow each other clockwise (y grows downwards), which numbers the pixels for
    // the dash pattern. Every octant moves one pixel a step along one axis, so only the
    // steps inside the image along that axis are walked, however large the circle.
    if (m_image.isNull())
        return;
    const std::int64_t squared = radius * radius;
    const auto xAt = [squared](std::int64_t k) {
        const std::int64_t rest = squared - k * k;
        if (rest < 0)
            return std::int64_t(-1);
        auto x = static_cast<std::int64_t>(std::floor(std::sqrt(double(rest)) + 0.5));
        // The nearest x has (x - 1/2)^2 <= rest < (x + 1/2)^2.
        while (x > 0 && 4 * x * x - 4 * x + 1 > 4 * rest)
            --x;
        while (4 * x * x + 4 * x + 1 <= 4 * rest)
            ++x;
        return x;
    };
    // Rows 0 ... steps - 1 make one octant: those with k <= x(k).
    std::int64_t last = static_cast<std::int64_t>(double(radius) / std::sqrt(2.0));
    while (last + 1 <= xAt(last + 1))
        ++last;
    while (last > 0 && last > xAt(last))
        --last;
    const std::int64_t steps = last + 1;

    struct Octant
    {
        int ax, bx, ay, by; // pixel = centre + (ax * x + bx * k, ay * x + by * k)
        bool forwards;      // clockwise order runs with k
    };
    static constexpr std::array<Octant, 8> octants = {{
        {1, 0, 0, 1, true},
        {0, 1, 1, 0, false},
        {0, -1, 1, 0, true},
        {-1, 0, 0, 1, false},
        {-1, 0, 0, -1, true},
        {0, -1, -1, 0, false},
        {0, 1, -1, 0, true},
        {1, 0, 0, -1, false},
    }};

    const std::vector<bool> &mask = dashDotMask();
    const auto period = static_cast<std::int64_t>(mask.size());
    const std::int64_t width = m_image.width();
    const std::int64_t height = m_image.height();
    for (std::size_t o = 0; o < octants.size(); ++o) {
        const Octant &oct = octants[o];
        // The axis along which this octant moves one pixel a step, and the steps that stay
        // on the image along it.
        const bool alongX = oct.bx != 0;
        const std::int64_t origin = alongX ? centre.x() : centre.y();
        const std::int64_t extent = alongX ? width : height;
        const int sign = alongX ? oct.bx : oct.by;
        std::int64_t first = 0;
        std::int64_t end = steps - 1;
        if (sign > 0) {
            first = std::max(first, -origin);
            end = std::min(end, extent - 1 - origin);
        } else {
            first = std::max(first, origin - (extent - 1));
            end = std::min(end, origin);
        }
        for (std::int64_t k = first; k <= end; ++k) {
            const std::int64_t x = xAt(k);
            // Where two octants meet they share a pixel: the one that ends there paints it.
            if (oct.forwards ? (k == 0 && o != 0) : (x == k || (o == 7 && k == 0)))
                continue;
            const std::int64_t index = std::int64_t(o) * steps + (oct.forwards ? k : steps - 1 - k);
            if (dashDot && !mask[static_cast<std::size_t>(index % period)])
                continue;
            const std::int64_t px = centre.x() + oct.ax * x + oct.bx * k;
            const std::int64_t py = centre.y() + oct.ay * x + oct.by * k;
            if (px < 0 || py < 0 || px >= width || py >= height)
                continue;
            reinterpret_cast<QRgb *>(m_image.scanLine(int(py)))[px] = rgb;
        }
    }
    const std::int64_t reach = std::min<std::int64_t>(radius, 1 << 29);
    const std::int64_t left = std::max<std::int64_t>(centre.x() - reach, -1);
    const std::int64_t top = std::max<std::int64_t>(centre.y() - reach, -1);
    const std::int64_t right = std::min<std::int64_t>(centre.x() + reach, width);
    const std::int64_t bottom = std::min<std::int64_t>(centre.y() + reach, height);
    if (left <= right && top <= bottom)
        touch(QRect(QPoint(int(left), int(top)), QPoint(int(right), int(bottom))));
}

QFont Canvas::font() const
{
    QFont f(fontFamily());
    f.setPointSize(std::max(1, m_fontSize));
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

void Canvas::printText(std::initializer_list<PrintItem> items)
{
    printText(QList<PrintItem>(items));
}

void Canvas::printText(const QList<PrintItem> &items)
{
    QString text;
    for (const PrintItem &item : items)
        text += item.text;

    const QFont f = font();
    const QFontMetrics metrics(f, &m_image);
    const QPointF start = m_current;
    if (const auto at = pixelOf(start); at && !m_image.isNull() && !text.isEmpty()) {
        QPainter painter(&m_image);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setFont(f);
        painter.setPen(foreground());
        const QPoint baseline(at->x(), at->y() + metrics.ascent());
        painter.drawText(baseline, text);
        // Glyphs may reach a little past the advance (italic overhang, a wide last glyph).
        const QRect advance(*at, QSize(metrics.horizontalAdvance(text), metrics.height()));
        touch(
            advance.united(metrics.boundingRect(text).translated(baseline)).adjusted(-1, -1, 1, 1));
    }
    m_current = QPointF(start.x(), start.y() + metrics.height());
    emit changed();
}

void Canvas::restoreBackground()
{
    m_image.fill(m_background);
    if (m_picture.isNull() || m_image.isNull())
        return;
    // Unscaled: one picture pixel per canvas pixel, whatever ratio the picture carries.
    QImage picture = m_picture;
    picture.setDevicePixelRatio(1.0);
    QPainter painter(&m_image);
    painter.drawImage(QPoint(0, 0), picture);
}

void Canvas::refresh()
{
    if (!m_keepsDrawing)
        restoreBackground();
    touch(m_image.rect());
    emit changed();
}

void Canvas::setBackground(const QImage &picture)
{
    m_picture = picture;
    restoreBackground();
    touch(m_image.rect());
    emit changed();
}

} // namespace ondaviva
