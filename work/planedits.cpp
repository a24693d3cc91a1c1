/*
 * Puts a picture on the canvas as the plan and keeps the worksheet's calibration in step with it.
 * Opening and pasting follow the same order: background, old calibration forgotten, site told of
 * the new plan, and for a GeoTIFF its place taken last. Each way of calibrating writes the
 * worksheet first and then calls scaleChanged(), which rescales the sources from it.
 */
#include "work/planedits.h"

#include "model/messages.h"
#include "model/numbers.h"
#include "surface/canvas.h"
#include "surface/sitecanvas.h"
#include "work/document.h"
#include "work/worktexts.h"
#include "workfiles/planformats.h"

#include <QDir>

namespace ondaviva {

std::optional<QString> PlanShown::unplacedText() const
{
    if (scaleOutOfRange)
        return texts::geoTiffScaleOutOfRange.arg(plainNumber(*scaleOutOfRange));
    if (unplaceable)
        return texts::geoTiffUnplaceable.arg(*unplaceable);
    return std::nullopt;
}

bool largerThanCanvas(const QImage &picture, QSize canvas)
{
    // One side is enough: a picture of 900 by 300 is larger than a canvas of 800 by 600.
    return picture.width() > canvas.width() || picture.height() > canvas.height();
}

PlanShown showPlan(Document &document, const QString &path, const OpenedPlan &opened,
                   bool fitToCanvas)
{
    const QImage &picture = opened.picture;
    const QSize canvas = document.plan().size();
    const QImage fitted = fitToCanvas && largerThanCanvas(picture, canvas)
                              ? fittedToCanvas(picture, canvas)
                              : picture;
    // The background comes before planShown(), which may keep the canvas image itself as the
    // site's plan.
    document.plan().setBackground(fitted);
    // A picture of 3000 pixels at 300 dpi, shown 1500 wide, counts as 150 dpi.
    Worksheet &ws = document.ws();
    ws.planPath = path;
    // Scaled to fit, each pixel covers more paper.
    ws.planDpi = opened.dpi * fitted.width() / picture.width();
    // The calibration belonged to the old plan, and went with it.
    forgetCalibration(document);
    // So did its antennas.
    document.planShown(picture, fitted, opened.kept);
    PlanShown shown;
    if (!opened.placed)
        return shown;
    // A GeoTIFF says where it lies; a place the site could not keep is not taken.
    const ControlFit fit = pictureFit(opened.placed->transform, opened.placed->crs,
                                      double(fitted.width()) / picture.width());
    // takeGeoreference() writes into the worksheet it is given, and the place is checked only
    // after it. Trying on a copy leaves the real worksheet without a georeference when the place
    // is refused.
    Worksheet trial = ws;
    if (!takeGeoreference(trial, fit))
        shown.scaleOutOfRange = fit.metresPerPixel;
    else if (const std::optional<QString> problem = placeProblem(fit.georeference))
        shown.unplaceable = problem;
    else
        shown.placed = placeOnMap(document, fit);
    return shown;
}

void pastePlan(Document &document, const QImage &picture, bool fitToCanvas)
{
    const QSize canvas = document.plan().size();
    const QImage fitted = fitToCanvas && largerThanCanvas(picture, canvas)
                              ? fittedToCanvas(picture, canvas)
                              : picture;
    document.plan().setBackground(fitted);
    document.ws().planDpi = 0;
    // A new plan has a scale and antennas of its own.
    forgetCalibration(document);
    document.planShown(picture, fitted);
}

void forgetCalibration(Document &document)
{
    Worksheet &ws = document.ws();
    ws.calib1X = ws.calib1Y = ws.calib2X = ws.calib2Y = 0.0f;
    ws.metresPerPixel = 1.0f;
    ws.drawingScale.reset();
    ws.georeference.reset();
    ws.refX = 0.0f;
    ws.refY = 0;
    // Last, since the sources take the scale that the worksheet holds at this moment.
    document.scaleChanged();
}

Read<PlanShown> openPlan(Document &document, const QString &path, const PlanChoices &choices)
{
    PlanReading reading;
    reading.fit = document.plan().size();
    const int page = choices.page;
    // The page was chosen beforehand, so the question is answered with it whatever page count
    // comes in.
    reading.choosePage = [page](int) { return std::optional<int>(page); };
    const Read<OpenedPlan> opened = readPlan(path, reading);
    if (!opened)
        return Read<PlanShown>::failed(opened.error());
    return showPlan(document, path, *opened, choices.fitToCanvas);
}

bool calibrateFromScale(Document &document, const DrawingScale &drawing)
{
    const std::optional<float> metresPerPixel = drawingScaleMetresPerPixel(drawing);
    // The range is checked before the first write, so a refused scale keeps the old calibration.
    if (!metresPerPixel)
        return false;
    Worksheet &ws = document.ws();
    // The two points of a calibration by distance go with it.
    ws.calib1X = ws.calib1Y = ws.calib2X = ws.calib2Y = 0.0f;
    ws.metresPerPixel = *metresPerPixel;
    ws.drawingScale = drawing;
    ws.georeference.reset();
    document.scaleChanged();
    return true;
}

bool placeOnMap(Document &document, const ControlFit &fit)
{
    if (!takeGeoreference(document.ws(), fit))
        return false;
    document.scaleChanged();
    return true;
}

} // namespace ondaviva
