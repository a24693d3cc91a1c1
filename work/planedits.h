#pragma once

#include "model/calibration.h"
#include "model/georeference.h"
#include "model/read.h"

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

// A plan opened from `path` onto the document's canvas, a GeoTIFF placed on the map where it
// says it lies. Makes no undo step. The message when it could not be opened or placed (the
// document then holds the plan unplaced).
std::optional<QString> openPlan(Document &document, const QString &path,
                                const PlanChoices &choices = {});

// The plan calibrated from the scale of its drawing: a calibration of its own takes a
// GeoTIFF's place on the map and the two points of a calibration by distance away. False, nothing
// changed, when the scale gives metres per pixel out of the calibration's range.
bool calibrateFromScale(Document &document, const DrawingScale &drawing);

// The plan placed on the map by the fit of its control points. False, nothing changed, when
// the fit's scale is out of the calibration's range.
bool placeOnMap(Document &document, const ControlFit &fit);

} // namespace ondaviva
