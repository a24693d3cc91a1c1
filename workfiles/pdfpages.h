#pragma once

#include "model/read.h"
#include "workfiles/childreader.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

namespace ondaviva {

// A PDF page is kept at this resolution, within maxPlanSide pixels a side.
inline constexpr double keptPdfDpi = 300.0;

// A page of a PDF drawing rendered for the canvas, and for the site to keep.
struct PdfPlan
{
    QImage picture; // the page on white, as large as fits, proportions kept
    double dpi = 0; // the render's pixels per inch of paper
    // The page again at keptPdfDpi, or as large as fits maxPlanSide x maxPlanSide when that is
    // coarser; null when that would be no finer than the picture.
    QImage kept;
    double keptDpi = 0;
};

// A PDF drawing is opened and rendered by a child process of this program, the reader: a
// hostile page can loop for ever or take all the memory, and only the reader suffers for it.
using PdfBounds = ChildBounds;

// The bounds every reading keeps to; tests name the built program and narrow them.
PdfBounds &pdfBounds();

using PdfWait = ChildWait;

// Renders one page of a PDF to fit `fit`, and once more for the site to keep (a second run of
// the reader: should that one fail, only the first render is given). choosePage gets the number of
// pages and gives the index of the one to render, or nothing to give up; it is asked only when
// there are several. A file over maxPlanPdfBytes, damaged, protected by a password or without pages
// is refused, and so is a page the reader cannot render within the bounds of pdfBounds(), with a
// message naming the file; the message is empty when the page choice or the wait was given up. The
// caller's event loop runs while the reader works.
Read<PdfPlan> readPdfPlan(const QString &path, QSize fit,
                          const std::function<std::optional<int>(int pages)> &choosePage,
                          const PdfWait &wait = {});

// The first argument that makes this program the reader. Only readPdfPlan starts it so, and
// --help does not list it.
inline constexpr char pdfReaderOption[] = "--lettore-pdf";

// The reader's whole life: answers on the standard output and ends the process.
[[noreturn]] void runPdfReader(int argc, char *argv[]);

} // namespace ondaviva
