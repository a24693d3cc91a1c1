#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QPlainTextEdit;

namespace ondaviva {

// At a clean end whose work cannot be kept as the last session: the file, why, and (when it
// went there) the previous session's file that holds it instead.
inline const QString lastSessionKeptAside = QStringLiteral(
    "Il lavoro di questa sessione non si è potuto conservare in \"%1\" (%2): è stato "
    "conservato in \"%3\", che si apre con 'Apri sito'.");
inline const QString lastSessionNotKept = QStringLiteral(
    "Il lavoro di questa sessione non si è potuto conservare in \"%1\" (%2): alla prossima "
    "apertura non ci sarà.");

class Document;
class Prompts;
class SessionWriter;
class SiteFileCommands;

// Keeps the window's work in the temp folder as it goes, so that a program killed or cut off
// by a power cut loses nothing: after each change the work is handed to a writer thread, and
// the click that made the change goes on at once. At the next start a session file still
// there means its program did not end (a clean end moves it away), and the user is asked
// whether to reopen it.
class SessionGuard : public QObject
{
    Q_OBJECT
public:
    // Listens to the document's changes: after each one the work is kept.
    SessionGuard(Document &document, Prompts &prompts, SiteFileCommands &siteFileCommands,
                 QPlainTextEdit *helpBox, QObject *parent = nullptr);
    ~SessionGuard() override;

    // Before the window shows: when the last program in this folder did not end, asks whether
    // to reopen its work; true for Yes. No keeps its file as the previous session.
    bool askAboutLostWork();
    // From now on every change is kept; first the lost work is reopened when asked for.
    void start(bool reopenLostWork);
    // Returns once the latest work is in the session file (or failed to get there).
    void flush();
    // A clean end: the latest work is written and kept as the last session. Nothing is kept
    // after it. When the last session cannot be kept (a folder in its place), the user is told
    // and the work goes to the previous session's file instead, or nowhere: either way the next
    // start, finding no session file, asks nothing.
    void end();
    // The temp folder can keep nothing (read-only, full): said in the help box now, once, not
    // again when the first change fails to be kept.
    void notKeptFromTheStart(const QString &reason);

private:
    // The work changed. It is taken once the event that changed it is over, however many
    // changes it made.
    void noteChange();
    void takeWork();
    void writerDone();
    void reportKeeping(bool kept, const QString &reason);

    Document &m_document;
    Prompts &m_prompts;
    SiteFileCommands &m_siteFiles;
    QPlainTextEdit *m_helpBox;
    std::unique_ptr<SessionWriter> m_writer; // while the work is kept
    bool m_workDue = false;                  // a change whose work is not taken yet
    bool m_writerBusy = false;               // work handed over, its write not yet over
    bool m_failureSaid = false;              // the help box says the work is not kept
};

} // namespace ondaviva
