#include "workfiles/sessionfiles.h"

#include "model/filebytes.h"
#include "surface/sitecanvas.h"
#include "workfiles/installpaths.h"
#include "workfiles/snapshots.h"

#include <QFile>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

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
    SessionTextCache cache;
    return sessionFileText(std::move(work), canvas, cache);
}

std::vector<QByteArray> sessionFilePieces(SiteFile work, const QImage &canvas,
                                          SessionTextCache &cache)
{
    work.canvasPng = canvasPng(canvas);
    // The sources and the plan, nearly all of a large site's bytes, mostly stay the same from
    // change to change: their text is made once and put in place of short stand-ins, rather
    // than through the JSON writer again every time, and written from where it is kept. What
    // comes out is siteFileText()'s.
    const auto whole = [&work](std::vector<Source> sources, QByteArray plan) {
        work.site.sources = std::move(sources);
        work.site.planPng = std::move(plan);
        return std::vector<QByteArray>{siteFileText(work)};
    };
    const bool withPlan = !work.site.planPng.isEmpty();
    if (withPlan && (cache.planPng.isEmpty() || cache.planPng != work.site.planPng)) {
        cache.planPng = work.site.planPng;
        cache.planBase64 = cache.planPng.toBase64();
    }
    // A source removed or inserted shifts the ones after it: each is looked for where it was,
    // and one place either side.
    std::vector<std::pair<Source, QByteArray>> before = std::move(cache.sources);
    cache.sources.clear();
    cache.sources.reserve(work.site.sources.size());
    for (std::size_t i = 0; i < work.site.sources.size(); ++i) {
        const Source &source = work.site.sources[i];
        QByteArray text;
        for (const std::size_t at : {i, i + 1, i - 1}) {
            if (at < before.size() && before[at].first == source) {
                text = before[at].second;
                break;
            }
        }
        if (text.isEmpty())
            text = sourceObjectText(source);
        if (text.isEmpty())
            return whole(std::move(work.site.sources), std::move(work.site.planPng));
        cache.sources.emplace_back(source, std::move(text));
    }
    std::vector<QByteArray> sourceTexts;
    sourceTexts.reserve(cache.sources.size());
    for (const auto &kept : cache.sources)
        sourceTexts.push_back(kept.second);
    // The sources are the kept texts now: not copied into the frame.
    std::vector<Source> sources = std::move(work.site.sources);
    work.site.sources.clear();
    std::optional<std::vector<QByteArray>> pieces =
        siteFileTextPieces(work, sourceTexts, withPlan ? cache.planBase64 : QByteArray());
    if (!pieces)
        return whole(std::move(sources), std::move(work.site.planPng));
    return std::move(*pieces);
}

QByteArray sessionFileText(SiteFile work, const QImage &canvas, SessionTextCache &cache)
{
    const std::vector<QByteArray> pieces = sessionFilePieces(std::move(work), canvas, cache);
    QByteArray text;
    qsizetype size = 0;
    for (const QByteArray &piece : pieces)
        size += piece.size();
    text.reserve(size);
    for (const QByteArray &piece : pieces)
        text.append(piece);
    return text;
}

SessionWriter::SessionWriter(QString path, Report report, Done done)
    : m_path(std::move(path)), m_report(std::move(report)), m_done(std::move(done))
{
    // A run killed while it replaced the file may have left its new file beside it.
    removeUnfinishedFiles(m_path);
    // The writer runs as the window does: kept behind it, it would wait for every other
    // program on a busy machine, and a change could wait seconds to reach the disk. Its work
    // is small beside a click's (the plan's text is made once), and it starts after the click.
    m_thread = std::thread([this] { run(); });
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
        const std::vector<QByteArray> pieces =
            sessionFilePieces(std::move(work->file), canvas, m_cache);
        work.reset();
        QString reason;
        const bool kept = replaceFileQuickly(m_path, pieces, &reason);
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
