/*
 * Runs three annotation commands as free functions that keep no state between calls. For the scale
 * bar and the circle, a layout function turns worksheet values into either a shape or an error
 * text, and only a shape reaches the drawing call on the plan. The legend has no such check and
 * cannot be refused.
 */
#include "ui/annotationcommands.h"

#include "surface/annotationdrawing.h"
#include "surface/canvas.h"
#include "ui/commands/commandcontext.h"
#include "ui/document.h"
#include "ui/prompts.h"
#include "ui/texts.h"

namespace ondaviva {

namespace {

const QString lobeFirst = QStringLiteral(
    "Bisogna realizzare almeno un lobo di radiazione prima di calcolare la circonferenza");
const QString radiusPrompt = QStringLiteral("Immettere il valore del raggio in metri");
const QString radiusTitle = QStringLiteral("Disegna circonferenza");
const QString radiusDefault = QStringLiteral("50");

} // namespace

void mscalaClick(CommandContext &context)
{
    const ScaleBarResult result = scaleBarLayout(context.document.ws().metresPerPixel);
    if (!result.bar) {
        context.prompts.message(Prompts::Icon::Critical, texts::attention, result.error);
        context.setHelp(texts::help3);
        return;
    }
    drawScaleBar(context.plan, *result.bar);
    // Comes after the drawing, so that the undo snapshot holds the new bar.
    context.document.edited();
}

void mlegendaClick(CommandContext &context, const FieldLevelSet &levels)
{
    drawLegend(context.plan, levels);
    context.document.edited();
}

void mraggioClick(CommandContext &context, bool lobeDrawnSinceLoad)
{
    // Tested before the prompt, so the user isn't asked for a radius that would then be refused.
    if (!lobeDrawnSinceLoad) {
        context.prompts.message(Prompts::Icon::Critical, texts::attention, lobeFirst);
        return;
    }
    // Cancel ends the command: nothing drawn, and the undo step is kept.
    const std::optional<QString> answer =
        context.prompts.inputBox(radiusPrompt, radiusTitle, radiusDefault);
    if (!answer)
        return;
    // The answer goes on as typed text; circleLayout gives back a circle or the reason there is
    // none.
    const CircleResult result = circleLayout(context.document.ws(), *answer);
    if (!result.circle) {
        context.prompts.message(Prompts::Icon::Critical, texts::attention, result.error);
        return;
    }
    drawRadiusCircle(context.plan, *result.circle);
    context.document.edited();
}

} // namespace ondaviva
