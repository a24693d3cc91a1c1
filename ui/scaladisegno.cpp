/*
 * Asks for a drawing's scale and its resolution on paper, then calibrates the plan from the pair.
 * The dialog's accept() parses both boxes together and closes only when they give a usable
 * drawing, which calibrateFromDrawingScale then takes from chosen().
 */
#include "ui/scaladisegno.h"

#include "model/calibration.h"
#include "ui/commands/calibrationcommands.h"
#include "ui/commands/commandcontext.h"
#include "ui/okcancel.h"
#include "ui/prompts.h"
#include "ui/texts.h"
#include "work/document.h"

#include <QFormLayout>
#include <QLineEdit>

namespace ondaviva {

ScalaDisegno::ScalaDisegno(Prompts &prompts, double knownDpi, QWidget *parent)
    : QDialog(parent), m_prompts(prompts), m_knownDpi(knownDpi)
{
    setObjectName(QStringLiteral("ScalaDisegno"));
    setWindowTitle(texts::drawingScaleTitle);
    auto *form = new QFormLayout(this);
    m_scale = new QLineEdit(this);
    m_scale->setObjectName(QStringLiteral("scala"));
    m_dpi = new QLineEdit(this);
    m_dpi->setObjectName(QStringLiteral("risoluzione"));
    if (knownDpi > 0) {
        // Kept so that accept() can tell an untouched box from an edited one. With no known
        // resolution it stays empty, and accept() skips the comparison.
        m_shownDpi = resolutionText(knownDpi);
        m_dpi->setText(m_shownDpi);
    }
    form->addRow(scaleBoxCaption(), m_scale);
    form->addRow(resolutionBoxCaption(), m_dpi);
    form->addRow(okCancelButtons(this));
    m_scale->setFocus();
}

void ScalaDisegno::accept()
{
    const DrawingScaleRead read = readDrawingScale(m_scale->text(), m_dpi->text());
    // Without a drawing, badBox picks the box that gets the focus: 1 is the resolution, anything
    // else the scale.
    if (!read.drawing) {
        m_prompts.message(Prompts::Icon::Critical, texts::attention, read.error);
        (read.badBox == 1 ? m_dpi : m_scale)->setFocus();
        return;
    }
    m_chosen = read.drawing;
    // The box shows the known resolution rounded; left as shown, it stands for the exact one,
    // unless only the rounding brought it within range.
    if (m_knownDpi > 0 && m_dpi->text().trimmed() == m_shownDpi && usableDrawingDpi(m_knownDpi))
        m_chosen->dpi = m_knownDpi;
    QDialog::accept();
}

bool calibrateFromDrawingScale(CommandContext &context, CalibrationCommands &calibration)
{
    ScalaDisegno dialog(context.prompts, context.document.ws().planDpi, context.window);
    // An accepted result alone does not prove that accept() ran, since runDialog can be
    // overridden; chosen() is tested before it is dereferenced.
    if (context.prompts.runDialog(dialog) != QDialog::Accepted || !dialog.chosen())
        return false;
    return calibration.calibrateFromScale(*dialog.chosen());
}

} // namespace ondaviva
