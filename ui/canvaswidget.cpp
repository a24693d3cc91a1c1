#include "ui/canvaswidget.h"

#include "surface/palette.h"

#include <qdrawutil.h>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QRegion>

#include <algorithm>

namespace ondaviva {

CanvasWidget::CanvasWidget(Canvas *canvas, int border, QWidget *parent)
    : QWidget(parent), m_canvas(canvas), m_border(std::max(0, border))
{
    // The pointer read-out follows the mouse with no button held.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (m_canvas)
        connect(m_canvas, &Canvas::changed, this, &CanvasWidget::scheduleRepaint);
}

QSize CanvasWidget::sizeHint() const
{
    const QSize inner = m_canvas ? m_canvas->size() : QSize(0, 0);
    return inner + QSize(2 * m_border, 2 * m_border);
}

int CanvasWidget::buttonBits(Qt::MouseButtons buttons)
{
    int bits = 0;
    if (buttons & Qt::LeftButton)
        bits |= 1;
    if (buttons & Qt::RightButton)
        bits |= 2;
    if (buttons & Qt::MiddleButton)
        bits |= 4;
    return bits;
}

int CanvasWidget::shiftBits(Qt::KeyboardModifiers modifiers)
{
    int bits = 0;
    if (modifiers & Qt::ShiftModifier)
        bits |= 1;
    if (modifiers & Qt::ControlModifier)
        bits |= 2;
    if (modifiers & Qt::AltModifier)
        bits |= 4;
    return bits;
}

// A routine may run tens of thousands of operations in one event; each one only marks the
// canvas dirty, and the widget asks for one repaint of the changed area once control is
// back in the event loop.
void CanvasWidget::scheduleRepaint()
{
    if (m_repaintPending)
        return;
    m_repaintPending = true;
    QMetaObject::invokeMethod(this, &CanvasWidget::repaintDirty, Qt::QueuedConnection);
}

void CanvasWidget::repaintDirty()
{
    m_repaintPending = false;
    if (!m_canvas)
        return;
    const QRect dirty = m_canvas->takeDirtyRect();
    if (!dirty.isEmpty())
        update(dirty.translated(m_border, m_border));
}

void CanvasWidget::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect area = event->rect();
    QRect shown;
    if (m_canvas)
        shown = area.intersected(QRect(QPoint(m_border, m_border), m_canvas->size()));
    // The window's colour only where the picture does not cover: a repaint after a click is
    // mostly picture.
    for (const QRect &rest : QRegion(area).subtracted(shown))
        painter.fillRect(rest, palette().window());
    if (!shown.isEmpty())
        painter.drawImage(shown, m_canvas->image(), shown.translated(-m_border, -m_border));
    if (m_canvas && !m_canvas->preview().empty()) {
        // Over the picture, never into it: the outline being drawn and a square at each
        // corner, in a colour the lobes do not use.
        painter.save();
        painter.setClipRect(shown);
        painter.translate(m_border, m_border);
        painter.setPen(paletteColor(PaletteIndex::LightMagenta));
        const std::vector<QPointF> &points = m_canvas->preview();
        for (std::size_t i = 1; i < points.size(); ++i)
            painter.drawLine(points[i - 1].toPoint(), points[i].toPoint());
        for (const QPointF &corner : points)
            painter.drawRect(QRect(corner.toPoint() - QPoint(1, 1), QSize(2, 2)));
        painter.restore();
    }
    if (m_border > 0 && !QRect(m_border, m_border, width() - 2 * m_border, height() - 2 * m_border)
                             .contains(area)) {
        // Two pixels give the classic sunken frame of a picture box.
        if (m_border == 2)
            qDrawWinPanel(&painter, rect(), palette(), true, nullptr);
        else
            qDrawShadePanel(&painter, rect(), palette(), true, m_border, nullptr);
    }
}

void CanvasWidget::mousePressEvent(QMouseEvent *event)
{
    const QPointF at = event->position() - QPointF(m_border, m_border);
    emit mousePressed(buttonBits(event->button()), shiftBits(event->modifiers()),
                      static_cast<float>(at.x()), static_cast<float>(at.y()));
}

void CanvasWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click is a press as before, then a double click.
    mousePressEvent(event);
    const QPointF at = event->position() - QPointF(m_border, m_border);
    emit doubleClicked(buttonBits(event->button()), static_cast<float>(at.x()),
                       static_cast<float>(at.y()));
}

void CanvasWidget::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF at = event->position() - QPointF(m_border, m_border);
    emit mouseMoved(buttonBits(event->buttons()), shiftBits(event->modifiers()),
                    static_cast<float>(at.x()), static_cast<float>(at.y()));
}

} // namespace ondaviva
