#include "work/planedits.h"

#include "model/messages.h"
#include "model/numbers.h"
#include "surface/canvas.h"
#include "surface/sitecanvas.h"
#include "work/document.h"
#include "workfiles/planformats.h"

#include <QDir>

namespace ondaviva {

std::optional<QString> openPlan(Document &document, const QString &path, const PlanChoices &choices)
{
    PlanReading reading;
    reading.fit = document.plan().size();
    const int page = choices.page;
    reading.choosePage = [page](int) { return std::optional<int>(page); };
    const Read<OpenedPlan> opened = readPlan(path, reading);
    if (!opened)
        return opened.error();
    const QImage &picture = opened->picture;
    const QSize canvas = document.plan().size();
    const QImage fitted = !choices.fitToCanvas || (picture.width() <= canvas.width() &&
                                                   picture.height() <= canvas.height())
                              ? picture
                              : fittedToCanvas(picture, canvas);
    document.plan().setBackground(fitted);
    Worksheet &ws = document.ws();
    ws.planPath = path;
    // Scaled to fit, each pixel covers more paper.
    ws.planDpi = opened->dpi * fitted.width() / picture.width();
    document.planShown(picture, fitted, opened->kept);
    // A GeoTIFF says where it lies.
    if (opened->placed) {
        const ControlFit fit = pictureFit(opened->placed->transform, opened->placed->crs,
                                          double(fitted.width()) / picture.width());
        if (!takeGeoreference(ws, fit))
            return QStringLiteral("il GeoTIFF \"%1\" ha %2 m per pixel, fuori dai limiti della "
                                  "calibrazione")
                .arg(QDir::toNativeSeparators(path), plainNumber(fit.metresPerPixel));
        // The GeoTIFF's own fault, said as such rather than as the site's that would be written.
        if (const std::optional<QString> problem = placeProblem(fit.georeference))
            return QStringLiteral("il GeoTIFF \"%1\" non si può porre sulla carta: %2")
                .arg(quotedValue(QDir::toNativeSeparators(path)), *problem);
        document.scaleChanged();
    }
    return std::nullopt;
}

bool calibrateFromScale(Document &document, const DrawingScale &drawing)
{
    const std::optional<float> metresPerPixel = drawingScaleMetresPerPixel(drawing);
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
