#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <QString>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

namespace ondaviva {

// One item of a print-text call: a text as it stands, or a number printed with a blank (or
// the minus sign) before it and a blank after it.
struct PrintItem
{
    PrintItem(const QString &t) : text(t) {}
    PrintItem(const char *t) : text(QString::fromUtf8(t)) {}
    PrintItem(float value);
    PrintItem(double value);
    PrintItem(int value);
    QString text;
};

// A drawing surface in pixel coordinates backed by a persistent image. It keeps a current
// position that every operation moves as the drawing routines expect, a draw style, a font
// size and a black foreground colour. No antialiasing: a point paints the nearest pixel.
//
// Pixel rules:
// - Every coordinate is first rounded to the nearest pixel, floor(v + 0.5); the current
//   position keeps the unrounded value.
// - A line paints its start pixel but not its end pixel, so that lines drawn one after the
//   other meet without painting a pixel twice; a mark drawn as (x - 4, y) -> (x + 5, y)
//   covers x - 4 ... x + 4. A line whose ends fall on the same pixel paints nothing.
// - A box covers the pixels of both corners and everything between them.
// - A circle's radius is rounded to whole pixels; its outline is the pixel nearest to the
//   circle in each row and column, as round and symmetric as the grid allows. Radius 0
//   paints the centre pixel and a negative radius paints nothing.
// - DashDot repeats 4 pixels on, 2 off, 1 on, 2 off along lines, box outlines and circles;
//   a filled box is filled solid.
// - With the Invisible style points, lines, boxes and circles paint nothing but move the
//   current position all the same. Text is not a line and always shows.
// - Anything outside the image is clipped.
class Canvas : public QObject
{
    Q_OBJECT
public:
    enum class DrawStyle { Solid, DashDot, Invisible };

    // keepsDrawing: the plan canvas keeps its drawing on refresh; the dial and the compass
    // preview lose it.
    Canvas(QSize size, QColor background, bool keepsDrawing, QObject *parent = nullptr);

    QSize size() const { return m_image.size(); }
    QPointF currentPosition() const { return m_current; }
    DrawStyle drawStyle() const { return m_style; }
    void setDrawStyle(DrawStyle style) { m_style = style; }
    int fontSize() const { return m_fontSize; }
    void setFontSize(int points) { m_fontSize = points; }
    QColor foreground() const { return Qt::black; }
    QColor backgroundColor() const { return m_background; }
    bool keepsDrawing() const { return m_keepsDrawing; }

    // Operations; a colour left out is the foreground colour. Each moves the current
    // position as documented.
    void setPoint(QPointF p, std::optional<QColor> color = std::nullopt); // -> p
    // setPoint on each point in turn, in one operation: a plot of many dots.
    void setPoints(std::span<const QPointF> points, QColor color);      // -> the last point
    void line(QPointF end, std::optional<QColor> color = std::nullopt); // -> end
    void line(QPointF start, QPointF end, std::optional<QColor> color = std::nullopt); // -> end
    void box(QPointF corner1, QPointF corner2, QColor color, bool filled);             // -> corner2
    void circle(QPointF centre, double radius,
                std::optional<QColor> color = std::nullopt); // -> centre
    // Draws the items one after the other with the top-left corner of the first at the
    // current position, in the foreground colour on a transparent ground, then moves the
    // current position to the start of the next line: (start x, start y + line height).
    void printText(std::initializer_list<PrintItem> items);
    void printText(const QList<PrintItem> &items);
    void setCurrentPosition(QPointF p) { m_current = p; }
    // Paints whole pixels in one colour whatever the draw style, in one operation; pixels
    // outside the canvas are left out. The current position does not move.
    void setPixels(std::span<const QPoint> pixels, QColor color);
    // Repaints; on a canvas that does not keep its drawing, erases the drawing first.
    void refresh();

    // Replaces everything shown by the picture, drawn unscaled from the top-left corner on
    // the background colour.
    void setBackground(const QImage &picture);
    // The background picture as last set (null when none was set).
    QImage backgroundPicture() const { return m_picture; }
    // The image as shown: background and drawing together.
    const QImage &image() const { return m_image; }

    // A line through these points that whatever shows the canvas draws over the image, not
    // into it: an outline being drawn, before it is closed. Empty: none.
    void setPreview(std::vector<QPointF> points);
    const std::vector<QPointF> &preview() const { return m_preview; }

    // The font that printText uses at the current font size.
    QFont font() const;
    // The part of the image changed since the last call, empty when nothing changed. Meant
    // for the one widget that shows the canvas: it repaints only that part, however many
    // operations a routine runs before the widget gets to paint.
    QRect takeDirtyRect();

signals:
    // Something changed on the canvas; the widget showing it repaints. Every operation
    // emits it, an invisible one included, and so do refresh and setBackground.
    void changed();

private:
    QRgb rgbOf(std::optional<QColor> color) const;
    void paintLine(QPoint from, QPoint to, QRgb rgb, bool dashDot);
    void paintCircle(QPoint centre, std::int64_t radius, QRgb rgb, bool dashDot);
    void paintPixel(int x, int y, QRgb rgb);
    void restoreBackground();
    void touch(const QRect &area);

    QImage m_image;
    QImage m_picture;
    QColor m_background;
    bool m_keepsDrawing;
    QPointF m_current;
    DrawStyle m_style = DrawStyle::Solid;
    int m_fontSize = 8;
    QRect m_dirty;
    std::vector<QPointF> m_preview;
};

} // namespace ondaviva
