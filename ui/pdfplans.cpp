#include "ui/pdfplans.h"

#include "model/numbers.h"
#include "ui/commands/commandcontext.h"
#include "ui/prompts.h"
#include "ui/texts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProgressDialog>
#include <QWindow>

#include <cmath>

namespace ondaviva {

namespace {

// Shown when the reader of a PDF drawing takes longer than a glance.
constexpr int progressDelayMs = 400;

// While the reader works, the window's event loop runs so that it keeps painting; clicks,
// keys and closing meant for the window would start other commands in the middle of this
// one, so they are held back. The progress dialog takes them once it shows.
class HeldInput : public QObject
{
public:
    QPointer<QProgressDialog> dialog;

protected:
    bool eventFilter(QObject *target, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::ContextMenu:
            break;
        case QEvent::Close:
            // Only the window manager's close of a window; Qt's own closing goes on.
            if (!event->spontaneous() || !qobject_cast<QWindow *>(target) || ofDialog(target))
                return false;
            event->ignore();
            return true;
        default:
            return false;
        }
        if (ofDialog(target))
            return false;
        // A window gets the event first and hands it to its widget, where it is held.
        if (qobject_cast<QWindow *>(target))
            return false;
        event->ignore();
        return true;
    }

private:
    bool ofDialog(QObject *target) const
    {
        if (!dialog)
            return false;
        if (auto *window = qobject_cast<QWindow *>(target))
            return window == dialog->windowHandle();
        auto *widget = qobject_cast<QWidget *>(target);
        return widget && (widget == dialog || dialog->isAncestorOf(widget));
    }
};

} // namespace

std::optional<OpenedPlan> askPlan(CommandContext &context, const QString &path, QSize fit)
{
    PlanReading reading;
    reading.fit = fit;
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
            if (page && *page == std::trunc(*page) && *page >= 1 && *page <= pages)
                return int(*page) - 1;
            context.prompts.message(Prompts::Icon::Critical, texts::attention,
                                    texts::pdfPageRange.arg(pages));
            answer = *typed;
        }
    };
    HeldInput held;
    reading.wait.begin = [&](const std::function<void()> &stop) {
        auto *dialog = new QProgressDialog(
            QStringLiteral("Lettura del disegno \"%1\"...").arg(QFileInfo(path).fileName()),
            QStringLiteral("Annulla"), 0, 0, context.window);
        dialog->setObjectName(QStringLiteral("letturaPdf"));
        dialog->setWindowTitle(texts::openPlanTitle);
        dialog->setWindowModality(Qt::WindowModal);
        dialog->setAutoClose(false);
        dialog->setAutoReset(false);
        dialog->setMinimumDuration(progressDelayMs);
        dialog->setValue(0);
        // Annulla, Esc and the dialog's close all end the reader.
        QObject::connect(dialog, &QProgressDialog::canceled, dialog, [stop] { stop(); });
        held.dialog = dialog;
        qApp->installEventFilter(&held);
    };
    reading.wait.end = [&] {
        qApp->removeEventFilter(&held);
        delete held.dialog;
    };
    Read<OpenedPlan> read = readPlan(path, reading);
    if (!read.error().isEmpty())
        context.prompts.message(Prompts::Icon::Critical, texts::attention, read.error());
    return std::move(read).take();
}

} // namespace ondaviva
