#pragma once

#include "model/levels.h"

#include <QPointF>
#include <QWidget>

#include <array>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollBar;

namespace ondaviva {

class Canvas;
class CanvasWidget;
struct Worksheet;

// The client area under the menu bar: the etched lines across its top, the toolbar strip `v`
// and the side panel's labels and boxes, the direction dial and the help box, each in the
// place it always had and under its own object name ("Text1", "Label8", ...). The window
// puts the toolbar's buttons in the strip and the plan's canvas beside the panel. The panel
// shows the worksheet it is given; its direction controls follow one another.
class SidePanel : public QWidget
{
    Q_OBJECT
public:
    explicit SidePanel(const Worksheet &ws, QWidget *parent = nullptr);

    QWidget *toolbarStrip() const { return m_toolbarStrip; } // v

    // The pointer's read-out, in pixels until the plan is calibrated, in metres after.
    QLabel *readoutUnit() const { return m_readoutUnit; }                    // Label16
    QLabel *pointerX() const { return m_pointerX; }                          // Label12
    QLabel *pointerY() const { return m_pointerY; }                          // Label13
    QLabel *distanceCaption() const { return m_distanceCaption; }            // Label17
    QLabel *pointerDistance() const { return m_pointerDistance; }            // Label14
    QLineEdit *calibrationDistance() const { return m_calibrationDistance; } // Text4, metres
    // The pointer's E and N, right of the toolbar strip, where the plan is on the map.
    QLabel *mapPoint() const { return m_mapPoint; } // LabelEN

    // The antenna.
    QLabel *antennaName() const { return m_antennaName; } // Label8
    QLabel *lobeKind() const { return m_lobeKind; }       // Label22
    QLineEdit *gain() const { return m_gain; }            // Text1, dBi, shown only
    QLineEdit *power() const { return m_power; }          // Text3, watts at the connector

    // The direction: the dial, its compass letters, the spin arrows and the angle box, or the
    // tilt box in the angle box's place for a vertical lobe.
    CanvasWidget *dial() const { return m_dial; } // Picture2
    Canvas &dialCanvas() const { return *m_dialCanvas; }
    const std::array<QLabel *, 4> &compassLetters() const { return m_compassLetters; } // Label5
    QScrollBar *directionArrows() const { return m_directionArrows; }                  // VScroll1
    QLineEdit *direction() const { return m_direction; }  // Text2, degrees
    QLineEdit *tilt() const { return m_tilt; }            // Text10, degrees
    QLabel *tiltCaption() const { return m_tiltCaption; } // Label24

    // The next horizontal source's height in metres and mechanical tilt in degrees.
    QLabel *nextHeightCaption() const { return m_nextHeightCaption; } // Label26
    QLineEdit *nextHeight() const { return m_nextHeight; }            // Text12
    QLabel *nextTiltCaption() const { return m_nextTiltCaption; }     // Label27
    QLineEdit *nextTilt() const { return m_nextTilt; }                // Text13

    // The site's total field at the pointer.
    QLineEdit *fieldAtPointer() const { return m_fieldAtPointer; } // Text11
    // The last lobe's distance of each level in metres, in drawing order (Text8, Text7, Text6,
    // Text5), and the levels' captions, highest level first (Label18 ... Label21).
    const std::array<QLineEdit *, 4> &levelDistances() const { return m_levelDistances; }
    const std::array<QLabel *, 4> &levelCaptions() const { return m_levelCaptions; }

    QPlainTextEdit *help() const { return m_help; } // Text9

    // The loaded antenna's name, gain and the controls of its lobe kind.
    void showAntenna();
    // The levels' captions; the last lobe's distances too, once a lobe was drawn.
    void showLevels(const FieldLevelSet &levels, bool lobeDrawn);
    // The read-out's captions, as the plan is calibrated or not.
    void showReadoutUnit();
    // The pointer's position and its distance from the reference point.
    void showPointer(QPointF at);
    // The pointer's E and N, shown only where the plan is on the map.
    void showMapPoint(std::optional<QPointF> pointer);

    // The spin arrows moved: the angle box, the tilt and the dial follow.
    void followDirectionArrows();
    // The angle box was typed in: the spin arrows follow, by the compass dialog's rules.
    void followDirectionBox();
    // A press or a drag on the dial: the left button points the direction.
    void dialMouse(int button, QPointF at);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void build();
    void setForLobeKind();

    const Worksheet &m_ws;
    QWidget *m_toolbarStrip = nullptr;
    QLabel *m_readoutUnit = nullptr;
    QLabel *m_pointerX = nullptr;
    QLabel *m_pointerY = nullptr;
    QLabel *m_distanceCaption = nullptr;
    QLabel *m_pointerDistance = nullptr;
    QLineEdit *m_calibrationDistance = nullptr;
    QLabel *m_mapPoint = nullptr;
    QLabel *m_antennaName = nullptr;
    QLabel *m_lobeKind = nullptr;
    QLineEdit *m_gain = nullptr;
    QLineEdit *m_power = nullptr;
    Canvas *m_dialCanvas = nullptr;
    CanvasWidget *m_dial = nullptr;
    std::array<QLabel *, 4> m_compassLetters{}; // N, S, W, E
    QScrollBar *m_directionArrows = nullptr;
    QLineEdit *m_direction = nullptr;
    QLineEdit *m_tilt = nullptr;
    QLabel *m_tiltCaption = nullptr;
    QLabel *m_nextHeightCaption = nullptr;
    QLineEdit *m_nextHeight = nullptr;
    QLabel *m_nextTiltCaption = nullptr;
    QLineEdit *m_nextTilt = nullptr;
    QLineEdit *m_fieldAtPointer = nullptr;
    std::array<QLineEdit *, 4> m_levelDistances{};
    std::array<QLabel *, 4> m_levelCaptions{};
    QPlainTextEdit *m_help = nullptr;
};

} // namespace ondaviva
