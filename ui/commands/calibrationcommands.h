#pragma once

#include <QPointF>

#include <optional>

class QColor;
class QLabel;
class QLineEdit;

namespace ondaviva {

struct CommandContext;
struct ControlFit;
struct Worksheet;
struct DrawingScale;

// The plan's calibration on a known distance and its reference point, as the right clicks on
// the plan set them and the Modifica menu clears them.
class CalibrationCommands
{
public:
    // distance: the box of the known distance in metres (Text4); unit and distanceCaption: the
    // read-out's captions, in pixels or in metres (Label16, Label17).
    CalibrationCommands(CommandContext &context, QLineEdit *distance, QLabel *unit,
                        QLabel *distanceCaption);

    // A right click at the canvas's current position: the calibration's first point, then its
    // second, then the reference point.
    void markPoint();
    void mcanccalClick();
    void mcancrifClick();
    // Forgets the calibration and the reference point without drawing anything.
    void forgetCalibration();
    // Calibrates from the drawing's scale, in place of any calibration on two points (whose
    // marks are whitened); the reference point stays. False, nothing changed, for a scale
    // that gives no usable metres per pixel.
    bool calibrateFromScale(const DrawingScale &drawing);
    // Places the plan on the map and calibrates it from there, in place of any calibration
    // (whose marks are whitened); the reference point stays. `how` says in the help box where
    // the georeference came from. False, nothing changed, for a scale outside the
    // calibration's range.
    bool calibrateFromGeoreference(const ControlFit &fit, const QString &how);
    // The same without the undo snapshot, for a command that takes its own; the help box says
    // it all the same.
    bool placeOnMap(const ControlFit &fit, const QString &how);
    // The plan was placed on the map `how`: the captions and the help box say so.
    void placedShown(const QString &how);

    // Modifica > Georeferenzia planimetria: the next two left clicks on the plan are points of
    // known coordinates, asked for after the second. Chosen again while they are awaited, it
    // gives up.
    void mgeorefClick();
    bool awaitingControlPoints() const { return m_awaitingControlPoints; }
    // A left click on the plan at `at`: true when it was taken as a point of known coordinates.
    bool controlPointClick(QPointF at);
    // Esc: gives up awaiting the points, if they are awaited.
    void cancelControlPoints();
    // The same without a word, for a plan that went: true when the points were awaited.
    bool dropControlPoints();

private:
    void drawMark(QPointF at, const QColor &colour);
    // Whitens the marks of the calibration points that are set, and the line between them.
    void eraseCalibrationMarks();
    // The marks of the calibration points `ws` held.
    void eraseCalibrationMarks(const Worksheet &ws);
    // Clears the calibration and the reference point, whitening their marks.
    void clearCalibration();
    // A calibration was completed, or forgotten (cleared, refused at its second point, or
    // gone with its plan): the site follows, before the snapshot if any.
    void scaleChanged();
    // A calibration of its own replaces the plan's place on the map: true when there was one,
    // which the help box then says.
    bool dropGeoreference();

    CommandContext &m_context;
    bool m_awaitingControlPoints = false;
    std::optional<QPointF> m_firstControlPoint;
    QLineEdit *m_distance;
    QLabel *m_unit;
    QLabel *m_distanceCaption;
};

} // namespace ondaviva
