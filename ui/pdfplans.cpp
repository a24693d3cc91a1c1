/*
 * Connects the plan reader to the window: askPlan gives readPlan one callback that asks for a page
 * and another that shows the wait, then turns a reading error into a message. Both callbacks refer
 * to locals of askPlan, so they may be used only while that call runs.
 */
#include "ui/pdfplans.h"

#include "model/numbers.h"
#include "ui/commands/commandcontext.h"
#include "ui/prompts.h"
#include "ui/readerwait.h"
#include "ui/texts.h"
#include "workfiles/planfiles.h"

#include <QFileInfo>

#include <cmath>

namespace ondaviva {

std::optional<OpenedPlan> askPlan(CommandContext &context, const QString &path, QSize fit)
{
    PlanReading reading;
    reading.fit = fit;
    // Gives the reader a zero-based page: "3" typed for a 5-page document returns 2. An empty
    // result means the user cancelled.
    reading.choosePage = [&](int pages) -> std::optional<int> {
        const QString question = texts::pdfPageQuestion.arg(QFileInfo(path).fileName()).arg(pages);
        QString answer = QStringLiteral("1");
        // Asked again until a page of the document is named, or the box is cancelled.
        for (;;) {
            const std::optional<QString> typed =
                context.prompts.inputBox(question, texts::openPlanTitle, answer);
            if (!typed)
                return std::nullopt;
            const std::optional<double> page = userNumber(*typed);
            // The range is checked on the double, so 2.5 or a huge number is refused before the
            // cast to int.
            if (page && *page == std::trunc(*page) && *page >= 1 && *page <= pages)
                return int(*page) - 1;
            context.prompts.message(Prompts::Icon::Critical, texts::attention,
                                    texts::pdfPageRange.arg(pages));
            answer = *typed;
        }
    };
    // A GeoTIFF is read by a child too, and shows the same wait.
    const bool drawing = isPdfFile(path);
    ReaderWait shown(context.window, texts::openPlanTitle,
                     (drawing ? QStringLiteral("Lettura del disegno \"%1\"...")
                              : QStringLiteral("Lettura della planimetria \"%1\"..."))
                         .arg(QFileInfo(path).fileName()),
                     drawing ? QStringLiteral("letturaPdf") : QStringLiteral("letturaGeoTiff"));
    // The wait refers to `shown`, which therefore has to outlive readPlan.
    reading.wait = shown.wait();
    Read<OpenedPlan> read = readPlan(path, reading);
    if (!read.error().isEmpty())
        context.prompts.message(Prompts::Icon::Critical, texts::attention, read.error());
    return std::move(read).take();
}

} // namespace ondaviva
