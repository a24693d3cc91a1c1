/*
 * Annotates the plan: compass rose, scale bar, field legend and radius circle. The scale bar and
 * the circle each ask a layout function for either a shape or an error text, and paint only when
 * there is a shape. Document::edited() comes after the painting, so a command that returns early
 * never reaches it.
 */
#include "ui/commands/annotationcommands.h"

#include "surface/annotationdrawing.h"
#include "surface/canvas.h"
#include "ui/bussola.h"
#include "ui/commands/commandcontext.h"
#include "ui/prompts.h"
#include "ui/texts.h"
#include "ui/toolbarart.h"
#include "work/document.h"

#include <QIcon>
#include <QPixmap>

namespace ondaviva {

namespace {

const QString lobeFirst = QStringLiteral(
    "Bisogna realizzare almeno un lobo di radiazione prima di calcolare la circonferenza");
const QString radiusPrompt = QStringLiteral("Immettere il valore del raggio in metri");
const QString radiusTitle = QStringLiteral("Disegna circonferenza");
const QString radiusDefault = QStringLiteral("50");

} // namespace

AnnotationCommands::AnnotationCommands(CommandContext &context) : m_context(context) {}

AnnotationCommands::~AnnotationCommands() = default;

void AnnotationCommands::mbussClick()
{
    // The namespace is spelled out because this method hides the free function of the same name:
    // without it the call would look up the member.
    ondaviva::mbussClick(m_context, m_bussola,
                         QIcon(QPixmap::fromImage(toolbarPicture(QStringLiteral("bbussolaup")))));
}

void AnnotationCommands::mscalaClick()
{
    const ScaleBarResult result = scaleBarLayout(m_context.document.ws().metresPerPixel);
    if (!result.bar) {
        m_context.prompts.message(Prompts::Icon::Critical, texts::attention, result.error);
        m_context.setHelp(texts::help3);
        return;
    }
    drawScaleBar(m_context.plan, *result.bar);
    m_context.document.edited();
}

void AnnotationCommands::mlegendaClick()
{
    drawLegend(m_context.plan, m_context.document.levels());
    m_context.document.edited();
}

void AnnotationCommands::mraggioClick()
{
    // Tested before the prompt, so that nobody types a radius that could not be used.
    if (!m_context.document.lobeDrawnSinceLoad()) {
        m_context.prompts.message(Prompts::Icon::Critical, texts::attention, lobeFirst);
        return;
    }
    // Cancel ends the command: nothing drawn, and the undo step is kept.
    const std::optional<QString> answer =
        m_context.prompts.inputBox(radiusPrompt, radiusTitle, radiusDefault);
    if (!answer)
        return;
    // The typed text goes on unchecked: circleLayout judges it together with the working state,
    // and its error text is what the user reads.
    const CircleResult result = circleLayout(m_context.document.ws(), *answer);
    if (!result.circle) {
        m_context.prompts.message(Prompts::Icon::Critical, texts::attention, result.error);
        return;
    }
    drawRadiusCircle(m_context.plan, *result.circle);
    m_context.document.edited();
}

} // namespace ondaviva
