/*
 * Turns mouse events into a button with two pictures. Press, move and release go through
 * showFace(), which asks for a repaint only when the face changes, and paintEvent() draws the
 * current picture unscaled. m_leftPressed ties a release to its press, so a release alone is no
 * click.
 */
#include "ui/imagebutton.h"

#include <QMouseEvent>
#include <QPainter>

namespace ondaviva {

ImageButton::ImageButton(QWidget *parent) : QWidget(parent)
{
    // Qt no longer clears the background, so the picture has to cover the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ImageButton::setPictures(const QImage &up, const QImage &down)
{
    m_up = up;
    m_down = down;
    m_showsDown = false;
    update();
}

bool ImageButton::isInside(QPointF pos) const
{
    return !(pos.x() <= 0 || pos.x() > width() || pos.y() < 0 || pos.y() > height());
}

void ImageButton::showFace(bool down)
{
    if (m_showsDown == down)
        return;
    m_showsDown = down;
    update();
}

void ImageButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawImage(0, 0, picture());
}

void ImageButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_leftPressed = true;
    showFace(true);
}

void ImageButton::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() != Qt::LeftButton)
        return;
    showFace(isInside(event->position()));
}

void ImageButton::mouseReleaseEvent(QMouseEvent *event)
{
    showFace(false);
    if (event->button() != Qt::LeftButton)
        return;
    const bool click = m_leftPressed && isInside(event->position());
    m_leftPressed = false;
    if (!click)
        return;
    // update() would wait for the event loop, which a slot of clicked() may hold up.
    repaint();
    emit clicked();
}

} // namespace ondaviva
