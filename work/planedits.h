#pragma once

#include "model/calibration.h"
#include "model/georeference.h"
#include "model/read.h"
#include "workfiles/planformats.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

namespace ondaviva {

class Document;

// The answers Apri planimetria asks for, as values: the page of a PDF drawing, and whether a
// picture larger than the canvas is scaled to fit it.
struct PlanChoices
{
    int page = 0;
    bool fitToCanvas = true;
};

// What showing a plan did: a GeoTIFF placed on the map where it says it lies, or why its
// place was not taken (the plan is then open without it: the window warns, --crea-sito says so
// on its line of notes, and both go on).
struct PlanShown
{
    bool placed = false;
    std::optional<double> scaleOutOfRange; // the GeoTIFF's metres per pixel, not usable
    std::optional<QString> unplaceable;    // why no site can keep its place
    // The window's warning for either; none when the place was taken or there was none.
    std::optional<QString> unplacedText() const;
};

// A plan read by readPlan() from `path` shown on the document's canvas, scaled to fit it when
// `fitToCanvas` and larger than it: the calibration of the plan before forgotten, a GeoTIFF
// placed. Makes no undo step: the opening ends with one.
PlanShown showPlan(Document &document, const QString &path, const OpenedPlan &opened,
                   bool fitToCanvas);

// The plan at `path` read with the choices given and shown; the message when it could not be
// read.
Read<PlanShown> openPlan(Document &document, const QString &path, const PlanChoices &choices = {});

// A picture pasted as the plan, scaled to fit the canvas when `fitToCanvas` and larger than it:
// the calibration of the plan before forgotten. Makes no undo step.
void pastePlan(Document &document, const QImage &picture, bool fitToCanvas);

// The plan's calibration forgotten: one pixel a metre, no drawing scale, no place on the map,
// no reference point; the sources follow.
void forgetCalibration(Document &document);

// Whether a picture is larger than the canvas: the question of scaling it to fit is asked.
bool largerThanCanvas(const QImage &picture, QSize canvas);

// The plan calibrated from the scale of its drawing: a calibration of its own takes a
// GeoTIFF's place on the map and the two points of a calibration by distance away. False, nothing
// changed, when the scale gives metres per pixel out of the calibration's range.
bool calibrateFromScale(Document &document, const DrawingScale &drawing);

// The plan placed on the map by the fit of its control points. False, nothing changed, when
// the fit's scale is out of the calibration's range.
bool placeOnMap(Document &document, const ControlFit &fit);

} // namespace ondaviva
