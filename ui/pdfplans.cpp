#include "pdfplans.h"

#include "numbers.h"
#include "prompts.h"
#include "session.h"
#include "texts.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace ondaviva {

std::optional<PdfPlan> askPdfPlan(Session &session, const QString &path, QSize fit)
{
    const auto choosePage = [&](int pages) -> std::optional<int> {
        const QString question = texts::pdfPageQuestion.arg(QFileInfo(path).fileName()).arg(pages);
        QString answer = QStringLiteral("1");
        // Asked again until a page of the document is named, or the box is cancelled.
        for (;;) {
            const std::optional<QString> typed =
                session.prompts.inputBox(question, texts::openPlanTitle, answer);
            if (!typed)
                return std::nullopt;
            const std::optional<double> page = userNumber(*typed);
            if (page && *page == std::trunc(*page) && *page >= 1 && *page <= pages)
                return int(*page) - 1;
            session.prompts.message(Prompts::Icon::Critical, texts::attention,
                                    texts::pdfPageRange.arg(pages));
            answer = *typed;
        }
    };
    const PdfPlanRead read = readPdfPlan(path, fit, choosePage);
    if (!read.error.isEmpty())
        session.prompts.message(Prompts::Icon::Critical, texts::attention, read.error);
    return read.plan;
}

} // namespace ondaviva
