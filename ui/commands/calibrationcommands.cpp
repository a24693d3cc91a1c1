/*
 * Keeps the plan's calibration and reference point in the document's worksheet, together with the
 * marks on the canvas, the two unit captions and the help box that show them. A scale arrives by
 * one of three routes: two right clicks and a typed distance, the drawing's scale, or a
 * georeference; each takes the place of the one before. Marks are erased by painting the same
 * lines in white, so the old coordinates are needed for erasing: it comes before the fields are
 * cleared, or works from a copy of the worksheet taken beforehand. The two clicks on points of
 * known coordinates are a separate small state, held here and not in the worksheet.
 */
#include "ui/commands/calibrationcommands.h"

#include "model/calibration.h"
#include "model/numbers.h"
#include "surface/canvas.h"
#include "surface/palette.h"
#include "ui/commands/commandcontext.h"
#include "ui/georeferenzia.h"
#include "ui/prompts.h"
#include "ui/texts.h"
#include "work/document.h"
#include "work/planedits.h"

#include <QLabel>
#include <QLineEdit>

#include <utility>

namespace ondaviva {

CalibrationCommands::CalibrationCommands(CommandContext &context, QLineEdit *distance, QLabel *unit,
                                         QLabel *distanceCaption)
    : m_context(context), m_distance(distance), m_unit(unit), m_distanceCaption(distanceCaption)
{
}

void CalibrationCommands::drawMark(QPointF at, const QColor &colour)
{
    // The draw style belongs to the canvas and outlives this call: callers that join two marks
    // with a line right afterwards rely on it still being solid.
    m_context.plan.setDrawStyle(Canvas::DrawStyle::Solid);
    for (const QLineF &line : markLines(at))
        m_context.plan.line(line.p1(), line.p2(), colour);
}

void CalibrationCommands::scaleChanged()
{
    // The site has the plan's one scale: its sources follow it.
    m_context.document.scaleChanged();
}

void CalibrationCommands::markPoint()
{
    Worksheet &ws = m_context.document.ws();
    Canvas &plan = m_context.plan;
    const QPointF at = plan.currentPosition();
    const QColor black = plan.foreground();
    // A step that cannot be computed ends the click: the distance box is reset and
    // neither the snapshot nor the help text follows.
    auto fail = [this] { m_distance->setText(QStringLiteral("0")); };
    // The reference point at the click; false when its y is no 16-bit integer.
    const auto setReference = [&] {
        const std::optional<std::int16_t> y = toInt16(at.y());
        if (!y)
            return false;
        // Written only once y has been accepted, so a refused click leaves the reference point
        // unset as a whole.
        ws.refX = static_cast<float>(at.x());
        ws.refY = *y;
        drawMark(QPointF(ws.refX, ws.refY), black);
        return true;
    };

    // A plan calibrated from its scale has no points of its own: the first right click
    // sets the reference point, the ones after it calibrate on two points again.
    if (ws.drawingScale && ws.calib1X == 0 && ws.refX == 0) {
        // After this click refX is no longer 0, so the next right click passes over this block and
        // becomes the first calibration point.
        if (!setReference() || !m_context.document.edited())
            return fail();
        m_context.setHelp(texts::help4);
        return;
    }
    // On a plan with nothing set, click 1 reaches the last test and sets the first point, click 2
    // sets the second and computes the scale, and click 3 sets the reference point. Click 4 finds
    // all three set and moves none of them.
    bool droppedGeoreference = false;
    // Three tests in a row, each seeing the fields as the one before left them.
    if (ws.calib2X != 0 && ws.refX == 0 && !setReference())
        return fail();
    if (ws.calib1X != 0 && ws.calib2X == 0) {
        ws.calib2X = static_cast<float>(at.x());
        ws.calib2Y = static_cast<float>(at.y());
        const QPointF first(ws.calib1X, ws.calib1Y);
        const QPointF second(ws.calib2X, ws.calib2Y);
        drawMark(second, black);
        plan.line(first, second, black);
        const std::optional<float> scale =
            calibrationScale(typedMeasure(m_distance->text()), first, second);
        if (!scale) {
            // Without a usable distance, or with two clicks on one pixel, the calibration
            // starts again from nothing; this click sets no other point.
            m_context.prompts.message(Prompts::Icon::Critical, texts::attention, texts::noDistance);
            if (ws.drawingScale) {
                // The scale of the drawing stays: only the two clicks are undone.
                eraseCalibrationMarks();
                // Zeroed after the whitening, which reads these same fields. With x back at 0 the
                // next right click starts over: it sets the reference point if there is none, else
                // the first calibration point.
                ws.calib1X = ws.calib1Y = ws.calib2X = ws.calib2Y = 0.0f;
            } else {
                clearCalibration();
            }
        } else {
            // The measured distance now decides the scale. All of the worksheet is brought up to
            // date before scaleChanged(), which is handed no value of its own.
            ws.drawingScale.reset();
            ws.metresPerPixel = *scale;
            droppedGeoreference = dropGeoreference();
            m_unit->setText(unitCaption(true));
            m_distanceCaption->setText(distanceCaption(true));
            scaleChanged();
        }
    } else if (ws.calib1X == 0) {
        ws.calib1X = static_cast<float>(at.x());
        ws.calib1Y = static_cast<float>(at.y());
        drawMark(QPointF(ws.calib1X, ws.calib1Y), black);
    }
    if (!m_context.document.edited())
        return fail();
    m_context.setHelp(droppedGeoreference ? texts::georeferenceDropped : texts::help4);
}

bool CalibrationCommands::dropGeoreference()
{
    // Empties the field and tells whether it held anything in one step, so the answer cannot be
    // read after the value is gone.
    return std::exchange(m_context.document.ws().georeference, std::nullopt).has_value();
}

void CalibrationCommands::mcanccalClick()
{
    // Erases and forgets through the same path as a second point refused on a plan without a
    // drawing scale, but reports the change with changedOutsideUndo() where markPoint() calls
    // edited().
    clearCalibration();
    m_context.document.changedOutsideUndo();
}

void CalibrationCommands::clearCalibration()
{
    const Worksheet &ws = m_context.document.ws();
    // Both whitenings read the coordinates that forgetCalibration() is about to clear, so they
    // must stay ahead of it.
    eraseCalibrationMarks();
    if (ws.refX != 0)
        drawMark(QPointF(ws.refX, ws.refY), paletteColor(PaletteIndex::BrightWhite));
    forgetCalibration();
}

void CalibrationCommands::eraseCalibrationMarks()
{
    eraseCalibrationMarks(m_context.document.ws());
}

// Takes the worksheet as a parameter so that callers can pass the copy they made before a change,
// when the live one no longer holds the old points.
void CalibrationCommands::eraseCalibrationMarks(const Worksheet &ws)
{
    // White goes only over the marks that were drawn: a point not set is at x = 0.
    const QColor white = paletteColor(PaletteIndex::BrightWhite);
    const QPointF first(ws.calib1X, ws.calib1Y);
    const QPointF second(ws.calib2X, ws.calib2Y);
    if (ws.calib1X != 0)
        drawMark(first, white);
    if (ws.calib2X != 0) {
        drawMark(second, white);
        m_context.plan.line(first, second, white);
    }
}

bool CalibrationCommands::calibrateFromScale(const DrawingScale &drawing)
{
    // A copy, not a reference: the call below changes the worksheet, while the old marks and the
    // old georeference are still needed after it. The old marks are whitened only after success,
    // so a refused scale leaves the canvas untouched.
    const Worksheet before = m_context.document.ws();
    // The namespace must be spelled out: inside the class the plain name finds the member
    // function, which hides the free one.
    if (!ondaviva::calibrateFromScale(m_context.document, drawing))
        return false;
    eraseCalibrationMarks(before);
    const bool droppedGeoreference = before.georeference.has_value();
    m_unit->setText(unitCaption(true));
    m_distanceCaption->setText(distanceCaption(true));
    m_context.document.edited();
    QString help =
        texts::calibratedFromScale.arg(plainNumber(drawing.scale), resolutionText(drawing.dpi));
    if (droppedGeoreference)
        help += QLatin1Char(' ') + texts::georeferenceDropped;
    m_context.setHelp(help);
    return true;
}

bool CalibrationCommands::calibrateFromGeoreference(const ControlFit &fit, const QString &how)
{
    if (!placeOnMap(fit, how))
        return false;
    m_context.document.edited();
    return true;
}

bool CalibrationCommands::placeOnMap(const ControlFit &fit, const QString &how)
{
    const Worksheet before = m_context.document.ws();
    if (!ondaviva::placeOnMap(m_context.document, fit))
        return false;
    eraseCalibrationMarks(before);
    placedShown(how);
    return true;
}

void CalibrationCommands::placedShown(const QString &how)
{
    // The worksheet must already hold a georeference when this is called, since it is read below
    // without a test.
    const Worksheet &ws = m_context.document.ws();
    m_unit->setText(unitCaption(true));
    m_distanceCaption->setText(distanceCaption(true));
    m_context.setHelp(texts::georeferenced.arg(how, ws.georeference->crs,
                                               plainNumber(double(ws.metresPerPixel))));
}

void CalibrationCommands::mgeorefClick()
{
    if (m_awaitingControlPoints) {
        cancelControlPoints();
        return;
    }
    m_awaitingControlPoints = true;
    m_firstControlPoint.reset();
    m_context.setHelp(texts::firstControlPoint);
}

bool CalibrationCommands::controlPointClick(QPointF at)
{
    if (!m_awaitingControlPoints)
        return false;
    // Two fields make three states: not awaiting, awaiting with no first point, and awaiting with
    // the first point stored.
    if (!m_firstControlPoint) {
        m_firstControlPoint = at;
        m_context.setHelp(texts::secondControlPoint);
        return true;
    }
    // The point is copied and the waiting ended before the coordinates are asked for, so whatever
    // the outcome, no later click is taken as a third point.
    const QPointF first = *m_firstControlPoint;
    m_awaitingControlPoints = false;
    m_firstControlPoint.reset();
    if (!georeferenceFromControlPoints(m_context, *this, first, at))
        m_context.setHelp(texts::georeferenceGivenUp);
    return true;
}

void CalibrationCommands::cancelControlPoints()
{
    if (dropControlPoints())
        m_context.setHelp(texts::georeferenceGivenUp);
}

bool CalibrationCommands::dropControlPoints()
{
    m_firstControlPoint.reset();
    return std::exchange(m_awaitingControlPoints, false);
}

void CalibrationCommands::mcancrifClick()
{
    Worksheet &ws = m_context.document.ws();
    // Whitened while the coordinates are still there; with refX back at 0, a right click on a plan
    // calibrated on two points sets a new reference point.
    if (ws.refX != 0)
        drawMark(QPointF(ws.refX, ws.refY), paletteColor(PaletteIndex::BrightWhite));
    ws.refX = 0.0f;
    ws.refY = 0;
    m_context.document.changedOutsideUndo();
}

void CalibrationCommands::forgetCalibration()
{
    m_distanceCaption->setText(distanceCaption(false));
    m_unit->setText(unitCaption(false));
    ondaviva::forgetCalibration(m_context.document);
}

} // namespace ondaviva
