#include "ui/sessionguard.h"

#include "surface/canvas.h"
#include "ui/commands/sitefilecommands.h"
#include "ui/prompts.h"
#include "ui/texts.h"
#include "work/document.h"
#include "workfiles/sessionfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>

namespace ondaviva {

SessionGuard::SessionGuard(Document &document, Prompts &prompts, SiteFileCommands &siteFileCommands,
                           QPlainTextEdit *helpBox, QObject *parent)
    : QObject(parent), m_document(document), m_prompts(prompts), m_siteFiles(siteFileCommands),
      m_helpBox(helpBox)
{
    // Every edit of the work says so through the document, and only there.
    connect(&document, &Document::changed, this, &SessionGuard::noteChange);
}

SessionGuard::~SessionGuard() = default;

bool SessionGuard::askAboutLostWork()
{
    if (!QFileInfo::exists(sessionPath()))
        return false;
    if (m_prompts.askYesNo(Prompts::Icon::Information, QStringLiteral("Ondaviva"),
                           texts::lostWorkQuestion, false))
        return true;
    keepAsPreviousSession();
    return false;
}

void SessionGuard::start(bool reopenLostWork)
{
    // A file that cannot be opened (its message said why) is kept aside, not asked about again.
    if (reopenLostWork && !m_siteFiles.reopenKeptWork(sessionPath()))
        keepAsPreviousSession();
    m_writer = std::make_unique<SessionWriter>(
        sessionPath(),
        [this](bool kept, const QString &reason) {
            // Told on the writer's thread; the help box is the window's.
            QMetaObject::invokeMethod(
                this, [this, kept, reason] { reportKeeping(kept, reason); }, Qt::QueuedConnection);
        },
        [this] {
            QMetaObject::invokeMethod(this, &SessionGuard::writerDone, Qt::QueuedConnection);
        });
}

void SessionGuard::noteChange()
{
    if (!m_writer || m_workDue)
        return;
    m_workDue = true;
    // While the writer is busy the work is taken when it is done, as it then is: work handed
    // over earlier would only wait, and its canvas, shared, would be copied by the window's
    // next drawing.
    if (!m_writerBusy)
        QMetaObject::invokeMethod(this, &SessionGuard::takeWork, Qt::QueuedConnection);
}

void SessionGuard::takeWork()
{
    if (!m_writer || !m_workDue)
        return;
    m_workDue = false;
    m_writerBusy = true;
    // Cheap here: the canvas is shared, not copied, and the PNG is made by the writer.
    m_writer->keep(m_siteFiles.currentSiteWithoutCanvas(), m_document.plan().image());
}

void SessionGuard::writerDone()
{
    m_writerBusy = false;
    takeWork();
}

void SessionGuard::flush()
{
    if (!m_writer)
        return;
    takeWork();
    m_writer->waitUntilWritten();
}

void SessionGuard::end()
{
    if (!m_writer)
        return;
    flush();
    m_writer.reset();
    QString reason;
    if (keepAsLastSession(&reason))
        return;
    // A session file left in place would make the next start ask about a crash.
    const QString last = QDir::toNativeSeparators(lastSessionPath());
    const QString text = keepAsPreviousSession()
                             ? lastSessionKeptAside.arg(
                                   last, reason, QDir::toNativeSeparators(previousSessionPath()))
                             : lastSessionNotKept.arg(last, reason);
    QFile::remove(sessionPath());
    m_prompts.message(Prompts::Icon::Warning, texts::attention, text);
}

void SessionGuard::notKeptFromTheStart(const QString &reason)
{
    reportKeeping(false, reason);
}

void SessionGuard::reportKeeping(bool kept, const QString &reason)
{
    // Said once while it keeps failing; the work itself goes on.
    if (kept) {
        m_failureSaid = false;
        return;
    }
    if (m_failureSaid)
        return;
    m_failureSaid = true;
    const QString text = texts::sessionNotKept.arg(QDir::toNativeSeparators(sessionPath()), reason);
    // A full disk fails the undo snapshot too: both are said.
    const QString shown = m_helpBox->toPlainText();
    m_helpBox->setPlainText(shown == texts::snapshotNotKept ? shown + QStringLiteral("\n\n") + text
                                                            : text);
}

} // namespace ondaviva
