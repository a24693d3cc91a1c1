#pragma once

// The canvas a site file keeps, as a PNG: written from the plan canvas and read back by the
// window and the command line alike.

#include "model/sitefile.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

namespace ondaviva {

QByteArray canvasPng(const QImage &canvas);

// The work as a site file, its canvas included.
SiteFile siteFileOf(const Worksheet &ws, const Site &site, const FieldLevelSet &levels,
                    const QImage &canvas);

struct SiteCanvasRead
{
    std::optional<QImage> canvas; // empty: the file keeps none
    std::optional<QImage> plan;   // the plan as opened; empty: the site does not keep it
    QString error;                // set when the file's canvas or plan cannot be decoded

    // What a picture of the site is drawn on: the canvas, or a white one when the file keeps
    // none.
    QImage canvasOrWhite() const;
};

// The file's canvas and plan decoded: the canvas at planCanvasSize, the plan at the size it
// was kept (both checked when the file was read).
SiteCanvasRead siteCanvas(const SiteFile &file, const QString &path);

// The plan as the canvas shows it: on white at planCanvasSize, scaled by planScale (smoothly)
// to its top-left corner. A plan scaled to fit takes the size the window fitted it to.
QImage planOnCanvas(const QImage &plan, double planScale);

// A picture larger than the canvas scaled down to fit it, with its proportions, as the window
// shows it when the user agrees.
QImage fittedToCanvas(const QImage &picture, QSize canvas);

// The site's plan as the canvas shows it; null when the site keeps none or it cannot be read.
QImage sitePlanOnCanvas(const Site &site);

// A plan as the site keeps it: its PNG and its canvas pixels per plan pixel.
struct KeptPlan
{
    QByteArray png;
    double planScale = 1.0;
};

// `picture` shown on the canvas at `planScale`, made fit to keep: scaled with its proportions
// to at most maxPlanSide a side, then halved until its PNG takes at most maxPlanPngBytes; the
// scale follows each step.
KeptPlan keptPlan(const QImage &picture, double planScale);

} // namespace ondaviva
