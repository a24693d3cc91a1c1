#include "ui/annotationcommands.h"

#include "surface/annotationdrawing.h"
#include "surface/canvas.h"
#include "ui/prompts.h"
#include "ui/session.h"
#include "ui/texts.h"

namespace ondaviva {

namespace {

const QString lobeFirst = QStringLiteral(
    "Bisogna realizzare almeno un lobo di radiazione prima di calcolare la circonferenza");
const QString radiusPrompt = QStringLiteral("Immettere il valore del raggio in metri");
const QString radiusTitle = QStringLiteral("Disegna circonferenza");
const QString radiusDefault = QStringLiteral("50");

} // namespace

void mscalaClick(Session &session)
{
    const ScaleBarResult result = scaleBarLayout(session.ws.metresPerPixel);
    if (!result.bar) {
        session.prompts.message(Prompts::Icon::Critical, texts::attention, result.error);
        session.setHelp(texts::help3);
        return;
    }
    drawScaleBar(session.plan, *result.bar);
    session.snapshot();
}

void mlegendaClick(Session &session, const FieldLevelSet &levels)
{
    drawLegend(session.plan, levels);
    session.snapshot();
}

void mraggioClick(Session &session, bool lobeDrawnSinceLoad)
{
    if (!lobeDrawnSinceLoad) {
        session.prompts.message(Prompts::Icon::Critical, texts::attention, lobeFirst);
        return;
    }
    // Cancel ends the command: nothing drawn, and the undo step is kept.
    const std::optional<QString> answer =
        session.prompts.inputBox(radiusPrompt, radiusTitle, radiusDefault);
    if (!answer)
        return;
    const CircleResult result = circleLayout(session.ws, *answer);
    if (!result.circle) {
        session.prompts.message(Prompts::Icon::Critical, texts::attention, result.error);
        return;
    }
    drawRadiusCircle(session.plan, *result.circle);
    session.snapshot();
}

} // namespace ondaviva
