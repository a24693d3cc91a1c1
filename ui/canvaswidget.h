#pragma once

#include "surface/canvas.h"

#include <QPointer>
#include <QWidget>

namespace ondaviva {

// Shows a canvas, optionally inside a sunken border, and reports mouse presses and moves in
// canvas pixels. The widget does not own the canvas; a canvas destroyed first leaves the
// widget blank. Set a pointer shape with QWidget::setCursor.
class CanvasWidget : public QWidget
{
    Q_OBJECT
public:
    // border: the width of the sunken frame around the drawing area, 2 for the plan canvas
    // and 0 for the dial.
    explicit CanvasWidget(Canvas *canvas, int border = 0, QWidget *parent = nullptr);

    Canvas *canvas() const { return m_canvas; }
    int border() const { return m_border; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Mouse button bits: 1 left, 2 right, 4 middle. Shift bits: 1 Shift, 2 Ctrl, 4 Alt.
    static int buttonBits(Qt::MouseButtons buttons);
    static int shiftBits(Qt::KeyboardModifiers modifiers);

signals:
    // button: the button pressed; x, y: the pointer in canvas pixels (border left out).
    void mousePressed(int button, int shift, float x, float y);
    // button: the buttons held, 0 for none.
    void mouseMoved(int button, int shift, float x, float y);
    // After the mousePressed of a double click's second press.
    void doubleClicked(int button, float x, float y);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void scheduleRepaint();
    void repaintDirty();

    QPointer<Canvas> m_canvas;
    int m_border;
    bool m_repaintPending = false;
};

} // namespace ondaviva
