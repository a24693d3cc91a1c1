#pragma once

#include <QIcon>
#include <QPointer>
#include <QWidget>

class QLineEdit;
class QScrollBar;

namespace ondaviva {

class Canvas;
class CanvasWidget;
struct CommandContext;

// The compass dialog "Punti cardinali": the user turns a compass rose in whole degrees,
// sees it in a preview and pastes it near the top-right corner of the plan. A top-level
// window of its own, so that Annulla can leave it behind the main window; closing it
// deletes it.
class Bussola : public QWidget
{
    Q_OBJECT
public:
    // plan: where Incolla draws the rose. mainWindow: brought to the front by Incolla and
    // Annulla; may be null.
    Bussola(Canvas &plan, QWidget *mainWindow);
    ~Bussola() override;

    // The load step: the angle box to "0", then shown with its preview and brought to the
    // front.
    void load();

    // The spin arrows' value: the angle in degrees, 0 ... 359 between events.
    int spinValue() const;
    Canvas &preview() { return *m_preview; }

    // The events, as the controls start them.
    void text1Change();
    void vscroll1Change();
    void drawCompass();
    void incollaClick();
    void annullaClick();

private:
    void showAngle();
    double angleInBox() const;
    void bringMainWindowToFront();

    QPointer<Canvas> m_plan;
    QPointer<QWidget> m_mainWindow;
    Canvas *m_preview = nullptr;
    CanvasWidget *m_picture1 = nullptr;
    QLineEdit *m_text1 = nullptr;
    QScrollBar *m_vscroll1 = nullptr;
    float m_pi = 0.0f;
};

// The Punti Cardinali command: sets pi again, replaces any open compass dialog by a fresh
// one at angle 0 and takes the undo snapshot, so that one undo removes a rose pasted later.
// The window keeps `dialog` for the dialog's life; `icon` is the window icon (the picture
// of the toolbar button), a drawn rose when null.
void mbussClick(CommandContext &context, QPointer<Bussola> &dialog, const QIcon &icon = QIcon());

} // namespace ondaviva
