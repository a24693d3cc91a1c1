/*
 * Loads an antenna file into the document and plots its lobes where the plan was clicked. Opening
 * reads the file into local values, hands them to the document, then has the panel show the
 * result. Drawing goes the other way: it takes its numbers from the panel's boxes, plots, and
 * writes the level distances back into them.
 */
#include "ui/commands/antennacommands.h"

#include "model/antennafile.h"
#include "model/antennaformats.h"
#include "model/exposure.h"
#include "model/numbers.h"
#include "model/site.h"
#include "surface/canvas.h"
#include "surface/palette.h"
#include "ui/antennaimport.h"
#include "ui/commands/commandcontext.h"
#include "ui/infoant.h"
#include "ui/texts.h"
#include "work/antennaimport.h"
#include "work/document.h"
#include "work/lobeedits.h"
#include "workfiles/antennafrequencies.h"
#include "workfiles/installpaths.h"

#include <QFileInfo>
#include <QLineEdit>

#include <limits>

namespace ondaviva {

// The boxes and both functions of the panel are used later with no null check, so the caller sets
// them all and keeps the boxes alive as long as this object.
AntennaCommands::AntennaCommands(CommandContext &context, Panel panel)
    : m_context(context), m_panel(std::move(panel))
{
    m_commonDialog1.title = QStringLiteral("Apri File Antenna");
    m_commonDialog1.filters = antennaDialogFilters();
    m_commonDialog1.folder = hostPath(QString::fromLatin1(paths::antennaFolder));
}

AntennaCommands::~AntennaCommands() = default;

void AntennaCommands::mapriantennaClick()
{
    const QString path = m_context.prompts.openFile(m_commonDialog1);
    if (!path.isEmpty())
        openAntenna(path);
}

bool AntennaCommands::openAntenna(const QString &path)
{
    // Read into a value first: a bad file leaves the loaded antenna and the panel as they were.
    QString error;
    std::optional<AntennaFile> verticalCut;
    const std::optional<AntennaFile> antenna =
        ondaviva::readAntenna(m_context, path, &error, &verticalCut);
    // The order of the test matters: loadAntenna runs only once there is an antenna to
    // dereference.
    if (!antenna || !loadAntenna(m_context.document, *antenna, path, verticalCut)) {
        if (!error.isEmpty())
            m_context.prompts.message(Prompts::Icon::Critical, texts::attention, error);
        m_panel.refreshDirection();
        return false;
    }
    m_panel.showAntenna();
    minfoantClick();
    m_panel.refreshDirection();
    m_context.setHelp(texts::help3);
    return true;
}

void AntennaCommands::drawLobes()
{
    if (m_context.document.ws().antennaName.isEmpty())
        return;
    // A floor plan's source stands at the height and tilt of the panel from the start.
    const double notANumber = std::numeric_limits<double>::quiet_NaN();
    // For other lobe kinds the two boxes are not read and 0 is passed. For a floor plan, text that
    // is no number becomes NaN, which cannot be mistaken for a typed 0.
    const bool floorPlan = m_context.document.ws().lobeKind == QLatin1String("2");
    const double height = floorPlan ? userNumber(m_panel.height->text()).value_or(notANumber) : 0.0;
    const double tilt = floorPlan ? userNumber(m_panel.tilt->text()).value_or(notANumber) : 0.0;
    const LobePlotResult result = ondaviva::drawLobes(
        m_context.document, userNumber(m_panel.power->text()),
        userNumber(m_panel.direction->text()), m_context.plan.currentPosition(), height, tilt);
    if (!result.plot) {
        m_context.prompts.message(Prompts::Icon::Critical, texts::attention, result.error);
        return;
    }
    // The plot's levels index the panel's boxes directly, so a plot may hold at most four.
    for (std::size_t level = 0; level < result.plot->levels.size(); ++level)
        m_panel.levelBoxes[level]->setText(result.plot->levels[level].shownText);
    m_context.document.edited();
}

void AntennaCommands::minfoantClick()
{
    ondaviva::minfoantClick(m_context, m_infoant);
}

} // namespace ondaviva
