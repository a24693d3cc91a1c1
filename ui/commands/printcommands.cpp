#include "ui/commands/printcommands.h"

#include "surface/canvas.h"
#include "ui/commands/commandcontext.h"
#include "ui/prompts.h"
#include "work/document.h"
#include "workfiles/installpaths.h"
#include "workfiles/planfiles.h"

#include <QDir>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace ondaviva {

PrintCommands::PrintCommands(CommandContext &context) : m_context(context) {}

PrintCommands::~PrintCommands() = default;

void PrintCommands::mstampaClick()
{
    // The page shows the snapshot as it was read back; should the snapshot not be there, it
    // shows the canvas as it is, never an empty page. A snapshot that could not be written
    // leaves an older one in its place, which must never go back over newer drawing.
    const QImage snapshot =
        m_context.document.edited()
            ? readPlanPicture(hostPath(QString::fromLatin1(paths::snapshotFile))).valueOr(QImage())
            : QImage();
    if (!snapshot.isNull())
        m_context.plan.setBackground(snapshot);
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // The printed rectangle is wider than a portrait page.
        m_printer->setPageOrientation(QPageLayout::Landscape);
        // Without a printer the page goes to a PDF file beside the saved results.
        if (QPrinterInfo::availablePrinterNames().isEmpty())
            m_printer->setOutputFileName(QDir(hostPath(QString::fromLatin1(paths::resultsFolder)))
                                             .filePath(QStringLiteral("Simulaz_1.pdf")));
    }
    if (m_context.prompts.choosePrinter(*m_printer, QStringLiteral("Stampa")))
        printPicture(*m_printer, snapshot.isNull() ? m_context.plan.image() : snapshot);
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
