#pragma once

#include <QImage>
#include <QWidget>

namespace ondaviva {

// A picture that behaves like a push button: it shows its down picture while pressed and
// its up picture otherwise, and reports a click of the left button.
//
// - Any mouse button pressed shows the down picture; any button released shows the up one.
// - While exactly the left button is held, moving shows the down picture inside and the up
//   picture outside. Outside is x <= 0, x > width, y < 0 or y > height: the left edge
//   counts as outside, the top edge as inside.
// - Releasing the left button, pressed on this button, where a move would show the down
//   picture is a click: the up picture is painted at once, then clicked() is emitted, so
//   the raised face shows before the command opens a dialog.
class ImageButton : public QWidget
{
    Q_OBJECT
public:
    explicit ImageButton(QWidget *parent = nullptr);

    // Sets both faces and shows the up one.
    void setPictures(const QImage &up, const QImage &down);
    const QImage &upPicture() const { return m_up; }
    const QImage &downPicture() const { return m_down; }
    // The face shown now.
    const QImage &picture() const { return m_showsDown ? m_down : m_up; }
    bool showsDown() const { return m_showsDown; }

    // Whether a pointer at pos, relative to the top-left corner, counts as inside.
    bool isInside(QPointF pos) const;

    QSize sizeHint() const override { return m_up.isNull() ? QSize(32, 32) : m_up.size(); }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void showFace(bool down);

    QImage m_up;
    QImage m_down;
    bool m_showsDown = false;
    bool m_leftPressed = false; // the left button went down on this button
};

} // namespace ondaviva
