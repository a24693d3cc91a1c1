#pragma once

#include "model/sitefile.h"

#include <QImage>
#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace ondaviva {

// The work of the running program, kept in the temp folder as a site file so that a program
// killed, crashed or cut off by a power cut loses nothing: sessione.ondaviva while it runs,
// ultima-sessione.ondaviva after a clean end, sessione-precedente.ondaviva for a crash's work
// the user chose not to reopen.
QString sessionPath();
QString lastSessionPath();
QString previousSessionPath();

// The text of what a session's file holds that is large and changes seldom: the plan, and each
// source; kept from one write to the next.
struct SessionTextCache
{
    QByteArray planPng;
    QByteArray planBase64;
    std::vector<std::pair<Source, QByteArray>> sources;
};

// Writes the work as the session file, off the thread that asks: a click must not wait for
// PNG encoding or the disk. Only the latest work counts; work handed over while a write is
// under way replaces whatever was still waiting. The file is replaced whole, never forced to
// disk (it is worth nothing once the work is saved, and a wait for the disk would be felt).
class SessionWriter
{
public:
    // Told, on the writer's thread, when keeping the work starts failing (false, with the
    // reason) or works again after a failure (true).
    using Report = std::function<void(bool kept, const QString &reason)>;
    // Told, on the writer's thread, each time a write is over, kept or not.
    using Done = std::function<void()>;

    SessionWriter(QString path, Report report, Done done = {});
    // Writes what is still waiting, then ends.
    ~SessionWriter();
    SessionWriter(const SessionWriter &) = delete;
    SessionWriter &operator=(const SessionWriter &) = delete;

    // The work as a site file without its canvas, and the canvas; the PNG is made by the writer.
    void keep(SiteFile work, QImage canvas);
    // Returns once everything handed over has been written or has failed.
    void waitUntilWritten();

private:
    struct Work
    {
        SiteFile file;
        QImage canvas;
    };
    void run();

    const QString m_path;
    const Report m_report;
    const Done m_done;
    std::mutex m_mutex;
    std::condition_variable m_wake; // work waiting, or the end
    std::condition_variable m_idle; // nothing waiting and nothing being written
    std::optional<Work> m_waiting;
    bool m_writing = false;
    bool m_ending = false;
    bool m_failing = false;   // only the writer's thread reads or sets it
    SessionTextCache m_cache; // the same

    std::thread m_thread;
};

// The session file's bytes: the site file of the work with its canvas.
QByteArray sessionFileText(SiteFile work, const QImage &canvas);
// The same bytes, made quickly from what the cache keeps of the work written before.
QByteArray sessionFileText(SiteFile work, const QImage &canvas, SessionTextCache &cache);
// The same bytes in pieces, most of them shared with the cache, to be written one after the
// other.
std::vector<QByteArray> sessionFilePieces(SiteFile work, const QImage &canvas,
                                          SessionTextCache &cache);

// A clean end: the session file becomes the last session file, replacing the one before.
// Without a session file (nothing changed, or it could not be written) nothing happens.
// False when it is there and could not be moved, with the reason in Italian when asked for.
bool keepAsLastSession(QString *reason = nullptr);
// The crash's work the user did not reopen becomes the previous session file.
bool keepAsPreviousSession();

} // namespace ondaviva
