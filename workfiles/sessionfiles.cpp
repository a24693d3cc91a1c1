#include "sessionfiles.h"

#include "filebytes.h"
#include "installpaths.h"
#include "sitecanvas.h"
#include "snapshots.h"

#include <QFile>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <system_error>

namespace ondaviva {

namespace {

bool moveSessionTo(const QString &target, QString *reason = nullptr)
{
    const QString session = sessionPath();
    if (!QFile::exists(session))
        return true;
    std::error_code ec;
    std::filesystem::rename(nativePath(session), nativePath(target), ec);
    if (ec && reason)
        *reason = writeFailureReason(target, ec.value());
    return !ec;
}

} // namespace

QString sessionPath()
{
    return hostPath(QString::fromLatin1(paths::sessionFile));
}

QString lastSessionPath()
{
    return hostPath(QString::fromLatin1(paths::lastSessionFile));
}

QString previousSessionPath()
{
    return hostPath(QString::fromLatin1(paths::previousSessionFile));
}

QByteArray sessionFileText(SiteFile work, const QImage &canvas)
{
    work.canvasPng = canvasPng(canvas);
    return siteFileText(work);
}

SessionWriter::SessionWriter(QString path, Report report, Done done)
    : m_path(std::move(path)), m_report(std::move(report)), m_done(std::move(done))
{
    // A run killed while it replaced the file may have left its new file beside it.
    removeUnfinishedFiles(m_path);
    m_thread = std::thread([this] {
#ifdef Q_OS_LINUX
        // Behind the window's own thread: the user's clicks come first, the copy after them.
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
#endif
        run();
    });
}

SessionWriter::~SessionWriter()
{
    {
        const std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void SessionWriter::keep(SiteFile work, QImage canvas)
{
    {
        const std::lock_guard lock(m_mutex);
        m_waiting = Work{std::move(work), std::move(canvas)};
    }
    m_wake.notify_one();
}

void SessionWriter::waitUntilWritten()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return !m_waiting && !m_writing; });
}

void SessionWriter::run()
{
    for (;;) {
        std::optional<Work> work;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_waiting || m_ending; });
            if (!m_waiting)
                return; // ending, with everything written
            work.swap(m_waiting);
            m_writing = true;
        }
        // While the writer shares the canvas, the window's next drawing copies it whole: copy
        // it here at once and let go, rather than hold it for the time the PNG takes.
        const QImage canvas = work->canvas.copy();
        work->canvas = QImage();
        work->file.canvasPng = canvasPng(canvas);
        const QByteArray text = siteFileText(work->file);
        work.reset();
        QString reason;
        const bool kept = replaceFileQuickly(m_path, text, &reason);
        if (kept == m_failing && m_report)
            m_report(kept, reason);
        m_failing = !kept;
        {
            const std::lock_guard lock(m_mutex);
            m_writing = false;
        }
        m_idle.notify_all();
        if (m_done)
            m_done();
    }
}

bool keepAsLastSession(QString *reason)
{
    return moveSessionTo(lastSessionPath(), reason);
}

bool keepAsPreviousSession()
{
    return moveSessionTo(previousSessionPath());
}

} // namespace ondaviva
