#include "ui/printcommand.h"

#include "surface/canvas.h"
#include "ui/prompts.h"
#include "ui/session.h"
#include "workfiles/installpaths.h"
#include "workfiles/planfiles.h"

#include <QDir>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace ondaviva {

void mstampaClick(Session &session, std::unique_ptr<QPrinter> &printer)
{
    // The page shows the snapshot as it was read back; should the snapshot not be there, it
    // shows the canvas as it is, never an empty page. A snapshot that could not be written
    // leaves an older one in its place, which must never go back over newer drawing.
    const QImage snapshot =
        session.snapshot()
            ? readPlanPicture(hostPath(QString::fromLatin1(paths::snapshotFile))).valueOr(QImage())
            : QImage();
    if (!snapshot.isNull())
        session.plan.setBackground(snapshot);
    if (!printer) {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // The printed rectangle is wider than a portrait page.
        printer->setPageOrientation(QPageLayout::Landscape);
        // Without a printer the page goes to a PDF file beside the saved results.
        if (QPrinterInfo::availablePrinterNames().isEmpty())
            printer->setOutputFileName(QDir(hostPath(QString::fromLatin1(paths::resultsFolder)))
                                           .filePath(QStringLiteral("Simulaz_1.pdf")));
    }
    if (session.prompts.choosePrinter(*printer, QStringLiteral("Stampa")))
        printPicture(*printer, snapshot.isNull() ? session.plan.image() : snapshot);
}

bool printPicture(QPrinter &printer, const QImage &picture)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    const QRectF target = printRectangle(printer.logicalDpiX(), printer.logicalDpiY(), page.size());
    painter.drawImage(target, picture);
    return painter.end();
}

} // namespace ondaviva
