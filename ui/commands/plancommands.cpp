#include "ui/commands/plancommands.h"

#include "model/calibration.h"
#include "model/filebytes.h"
#include "model/georeference.h"
#include "model/levels.h"
#include "model/numbers.h"
#include "surface/canvas.h"
#include "surface/sitecanvas.h"
#include "ui/commands/antennacommands.h"
#include "ui/commands/calibrationcommands.h"
#include "ui/commands/commandcontext.h"
#include "ui/commands/sitefilecommands.h"
#include "ui/pdfplans.h"
#include "ui/scaladisegno.h"
#include "ui/texts.h"
#include "work/document.h"
#include "work/planedits.h"
#include "workfiles/installpaths.h"
#include "workfiles/planfiles.h"
#include "workfiles/planformats.h"
#include "workfiles/settings.h"
#include "workfiles/snapshots.h"

#include <QClipboard>
#include <QGuiApplication>

namespace ondaviva {

PlanCommands::PlanCommands(CommandContext &context, CalibrationCommands &calibration,
                           SiteFileCommands &siteFiles, AntennaCommands &antenna, Hooks hooks)
    : m_context(context), m_calibration(calibration), m_siteFiles(siteFiles), m_antenna(antenna),
      m_hooks(std::move(hooks))
{
    m_commonDialog2.title = QStringLiteral("Apri planimetria");
    m_commonDialog2.filters = planDialogFilters();
    m_commonDialog2.folder = hostPath(QString::fromLatin1(paths::planFolder));
    m_commonDialog4.title = QStringLiteral("Salva file");
    m_commonDialog4.filters = planSaveFilters();
    m_commonDialog4.folder = hostPath(QString::fromLatin1(paths::resultsFolder));
    m_commonDialog4.fileName = QStringLiteral("Simulaz_1.bmp");
    // A name typed without extension is saved as a bitmap, which is what it then holds.
    m_commonDialog4.defaultSuffix = QStringLiteral("bmp");
}

bool PlanCommands::openPlan(const QString &path)
{
    // A PDF drawing is rendered to fit the canvas; a picture opens as it always has.
    const std::optional<OpenedPlan> opened = askPlan(m_context, path, m_context.plan.size());
    if (!opened)
        return false;
    const bool fit = fitsAfterAsking(opened->picture, texts::openPlanTitle);
    // The marks belonged to the old plan, and went with it; so did its antennas.
    m_calibration.forgetCalibration();
    // A GeoTIFF says where it lies: placed and calibrated in the same undo step as its opening.
    const PlanShown shown = showPlan(m_context.document, path, *opened, fit);
    m_hooks.refreshDirection();
    m_context.setHelp(opened->note.isEmpty() ? texts::help2
                                             : opened->note + QLatin1Char(' ') + texts::help2);
    if (shown.placed)
        m_calibration.placedShown(texts::geoTiffHow);
    m_context.document.edited();
    if (const std::optional<QString> unplaced = shown.unplacedText())
        m_context.prompts.message(Prompts::Icon::Warning, texts::attention, *unplaced);
    // A drawing has its scale printed on it: asked at once, Annulla leaves it uncalibrated.
    if (opened->asksScale)
        mscaladisegnoClick();
    return true;
}

void PlanCommands::maprimappaClick()
{
    // Cancelling the dialog leaves the plan, the calibration and the undo level alone.
    const QString path = m_context.prompts.openFile(m_commonDialog2);
    if (!path.isEmpty())
        openPlan(path);
}

void PlanCommands::mscaladisegnoClick()
{
    calibrateFromDrawingScale(m_context, m_calibration);
}

bool PlanCommands::fitsAfterAsking(const QImage &picture, const QString &title)
{
    // Scans of whole sheets are far larger than the canvas: offer to show all of the plan.
    if (!largerThanCanvas(picture, m_context.plan.size()))
        return false;
    const QString question = texts::planTooLarge.arg(picture.width()).arg(picture.height());
    return m_context.prompts.askYesNo(Prompts::Icon::Information, title, question, true);
}

void PlanCommands::mincollaClick()
{
    const QImage picture = QGuiApplication::clipboard()->image();
    if (!picture.isNull()) {
        const bool fit = fitsAfterAsking(picture, texts::pastePlanTitle);
        // The captions of a calibration go with it.
        m_calibration.forgetCalibration();
        pastePlan(m_context.document, picture, fit);
    }
    m_context.document.edited();
}

void PlanCommands::msalvaClick()
{
    const QString path = m_context.prompts.saveFile(m_commonDialog4);
    if (path.isEmpty())
        return;
    QString error;
    if (!savePicture(m_context.plan.image(), path, &error)) {
        // Unlike a cancelled dialog, a file that was not written must not pass unnoticed.
        m_context.prompts.message(Prompts::Icon::Critical, texts::attention, error);
        return;
    }
    m_hooks.refreshDirection();
}

void PlanCommands::mannullaClick()
{
    std::optional<FieldLevelSet> remembered;
    if (!m_context.document.undo([this](const SiteFile &before) { m_siteFiles.putBack(before); },
                                 &remembered))
        return;
    // A change of levels undone is undone for the next start too.
    QString reason;
    if (remembered && !saveLevels(*remembered, &reason))
        m_context.prompts.message(Prompts::Icon::Critical, texts::attention,
                                  texts::levelsNotKept.arg(reason));
}

bool PlanCommands::openGivenFile(const QString &path)
{
    // Asked first: finding out what a FIFO holds would wait for a writer for ever.
    if (const std::optional<QString> problem = notRegularFileProblem(path)) {
        m_context.prompts.message(Prompts::Icon::Critical, texts::attention, *problem);
        return false;
    }
    // The content decides, as the dialogs do: a site file, a picture, else an antenna.
    if (path.endsWith(QLatin1String(".ondaviva"), Qt::CaseInsensitive))
        return m_siteFiles.openSite(path);
    if (planFormatFor(path))
        return openPlan(path);
    return m_antenna.openAntenna(path);
}

void PlanCommands::mexitClick()
{
    if (m_context.prompts.askYesNo(Prompts::Icon::Critical, texts::exitTitle, texts::exitQuestion,
                                   true))
        m_hooks.exit();
}

} // namespace ondaviva
