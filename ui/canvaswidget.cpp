#include "ui/canvaswidget.h"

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

void CanvasWidget::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF at = event->position() - QPointF(m_border, m_border);
    emit mouseMoved(buttonBits(event->buttons()), shiftBits(event->modifiers()),
                    static_cast<float>(at.x()), static_cast<float>(at.y()));
}

} // namespace ondaviva
