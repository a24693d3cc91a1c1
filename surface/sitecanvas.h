#pragma once

// The canvas a site file keeps, as a PNG: written from the plan canvas and read back by the
// window and the command line alike.

#include "model/sitefile.h"

#include <QByteArray>
#include <QImage>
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

// The file's canvas and plan decoded; their sizes were checked against planCanvasSize when
// it was read.
SiteCanvasRead siteCanvas(const SiteFile &file, const QString &path);

} // namespace ondaviva
