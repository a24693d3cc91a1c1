#pragma once

// What the user sees while a bounded reader works, watched from the window's event loop: the
// window still painting, the progress dialog's title, label and button, and a right click on
// the plan made before the dialog shows (it must be held, not set the reference point).

#include <QEvent>
#include <QObject>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <QWidget>

namespace ondaviva::test {

class ReaderWatch : public QObject
{
public:
    // Watches `window` every 50 ms, clicking `plan`; Annulla is pressed once the dialog shows
    // when `annulla`.
    ReaderWatch(QWidget *window, QWidget *plan, bool annulla)
        : m_window(window), m_plan(plan), m_annulla(annulla)
    {
        m_window->installEventFilter(this);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { look(); });
        m_timer.start(50);
    }
    ~ReaderWatch() override { stop(); }

    void stop()
    {
        m_timer.stop();
        m_window->removeEventFilter(this);
    }

    bool clicked = false;
    bool shown = false;
    QString title;
    QString label;
    QString button;
    int paintings = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        paintings += event->type() == QEvent::Paint;
        return false;
    }

private:
    void look()
    {
        m_window->update();
        if (!clicked) {
            clicked = true;
            QTest::mouseClick(m_plan, Qt::RightButton, {}, QPoint(50, 50));
        }
        auto *dialog = m_window->findChild<QProgressDialog *>();
        if (shown || !dialog || !dialog->isVisible())
            return;
        shown = true;
        title = dialog->windowTitle();
        label = dialog->labelText();
        QPushButton *annullaButton = dialog->findChild<QPushButton *>();
        button = annullaButton->text();
        if (m_annulla)
            annullaButton->click();
    }

    QWidget *m_window;
    QWidget *m_plan;
    bool m_annulla;
    QTimer m_timer;
};

} // namespace ondaviva::test
