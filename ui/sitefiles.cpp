#include "ui/sitefiles.h"

#include "model/calibration.h"
#include "model/filebytes.h"
#include "surface/canvas.h"
#include "surface/reportpage.h"
#include "surface/sitecanvas.h"
#include "ui/longwork.h"
#include "ui/session.h"
#include "ui/sitework.h"
#include "ui/texts.h"
#include "workfiles/installpaths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

namespace ondaviva {

namespace {

const QList<FileFilter> siteFilters = {
    {QStringLiteral("Siti Ondaviva (*.ondaviva)"), QStringLiteral("*.ondaviva")},
    {QStringLiteral("Tutti i file (*.*)"), QStringLiteral("*.*")}};

QString resultsFolder()
{
    return hostPath(QString::fromLatin1(paths::resultsFolder));
}

// What a site file holds, as a digest: told apart from another content by its bytes, not by
// times that another machine's clock sets.
QByteArray contentDigest(const QString &path)
{
    const std::optional<QByteArray> bytes = readWholeFile(path, maxSiteFileBytes);
    return bytes ? QCryptographicHash::hash(*bytes, QCryptographicHash::Sha256) : QByteArray();
}

} // namespace

SiteFiles::SiteFiles(Session &session, SiteWork &siteWork, Hooks hooks)
    : m_session(session), m_siteWork(siteWork), m_hooks(std::move(hooks))
{
    m_openDialog = {QStringLiteral("Apri sito"), siteFilters, resultsFolder(), {}, {}};
    m_saveDialog = {QStringLiteral("Salva sito"), siteFilters, resultsFolder(),
                    QStringLiteral("Sito_1.ondaviva"), QStringLiteral("ondaviva")};
    m_reportDialog = {QStringLiteral("Relazione PDF"),
                      {{QStringLiteral("Documenti PDF (*.pdf)"), QStringLiteral("*.pdf")}},
                      resultsFolder(),
                      QStringLiteral("Relazione_1.pdf"),
                      QStringLiteral("pdf")};
}

SiteFile SiteFiles::currentSite() const
{
    SiteFile file = currentSiteWithoutCanvas();
    file.canvasPng = canvasPng(m_session.plan.image());
    return file;
}

SiteFile SiteFiles::currentSiteWithoutCanvas() const
{
    SiteFile file = siteFileOf(m_session.ws, m_siteWork.site(), m_siteWork.levels());
    file.norm = m_siteWork.norm();
    return file;
}

void SiteFiles::msalvasitoClick()
{
    const QString path = m_session.prompts.saveFile(m_saveDialog);
    if (path.isEmpty())
        return;
    const SiteFile site = currentSite();
    // Whatever the reader would refuse stays unwritten: the user's work must open again.
    if (const std::optional<QString> problem = unreadableSiteProblem(site, path)) {
        m_session.prompts.message(Prompts::Icon::Critical, texts::attention,
                                  QStringLiteral("Il sito non si è potuto salvare in \"%1\": %2")
                                      .arg(QDir::toNativeSeparators(path), *problem));
        return;
    }
    // Another program (another installation, on this machine or another) may have saved the
    // same file since this one opened or saved it: its work is not dropped unasked.
    if (QFileInfo(path) == QFileInfo(m_sitePath) && QFileInfo::exists(path) &&
        contentDigest(path) != m_siteDigest &&
        !m_session.prompts.askYesNo(Prompts::Icon::Information, QStringLiteral("Salva sito"),
                                    texts::siteChangedElsewhere.arg(QDir::toNativeSeparators(path)),
                                    true))
        return;
    const QByteArray text = siteFileText(site);
    QString reason;
    if (!writeFileWhole(path, text, &reason)) {
        m_session.prompts.message(Prompts::Icon::Critical, texts::attention,
                                  QStringLiteral("Il sito non si è potuto salvare in \"%1\": %2")
                                      .arg(QDir::toNativeSeparators(path), reason));
        return;
    }
    m_sitePath = path;
    m_siteDigest = QCryptographicHash::hash(text, QCryptographicHash::Sha256);
}

void SiteFiles::mapresitoClick()
{
    const QString path = m_session.prompts.openFile(m_openDialog);
    if (!path.isEmpty())
        openSite(path);
}

bool SiteFiles::openSite(const QString &path)
{
    return takeSite(path, true);
}

bool SiteFiles::reopenKeptWork(const QString &path)
{
    return takeSite(path, false);
}

bool SiteFiles::takeSite(const QString &path, bool usersFile)
{
    const Read<SiteFile> read = readSiteFile(path);
    const SiteCanvasRead canvas = read ? siteCanvas(*read, path) : SiteCanvasRead{};
    const QString error = read ? canvas.error : read.error();
    if (!error.isEmpty()) {
        m_session.prompts.message(Prompts::Icon::Critical, texts::attention, error);
        return false;
    }
    const SiteFile &file = *read;
    // Everything checked: now the window takes it all, keeping what Undo puts back.
    SiteFile before = siteFileOf(m_session.ws, {}, m_siteWork.levels());
    before.norm = m_siteWork.norm();
    if (canvas.canvas)
        m_session.plan.setBackground(*canvas.canvas);
    putBack(file);
    m_siteWork.replaceSite(file.site);
    if (usersFile) {
        m_sitePath = path;
        m_siteDigest = contentDigest(path);
    }
    // Without its snapshot (a full disk) Undo cannot go back to before the open anyway.
    if (m_session.snapshot())
        m_siteWork.openedOver(std::move(before));
    // The plan is there: the guidance goes on from the step the work has reached.
    if (m_session.ws.antennaName.isEmpty())
        m_session.setHelp(texts::help2);
    else if (!isCalibrated(m_session.ws.metresPerPixel))
        m_session.setHelp(texts::help3);
    else
        m_session.setHelp(texts::help5);
    return true;
}

void SiteFiles::putBack(const SiteFile &file)
{
    takeCalibration(m_session.ws, file);
    m_hooks.showCalibration();
    m_hooks.useLevels(file.levels);
    m_siteWork.setNorm(file.norm);
}

void SiteFiles::mrelazioneClick()
{
    // Beside the site file, where a report of it belongs.
    if (!m_sitePath.isEmpty())
        m_reportDialog.folder = QFileInfo(m_sitePath).absolutePath();
    const QString path = m_session.prompts.saveFile(m_reportDialog);
    if (path.isEmpty())
        return;
    QString error;
    bool written = false;
    const SiteFile site = currentSite();
    const QString sitePath = m_sitePath;
    // Annulla leaves an older report as it was, and says nothing.
    if (!runLongWork(
            m_session.window, QStringLiteral("Scrittura della relazione PDF..."),
            [&] { written = writeSiteReport(path, site, sitePath, &error); }, LongWorkShown::Maps))
        return;
    if (!written) {
        m_session.prompts.message(Prompts::Icon::Critical, texts::attention, error);
        return;
    }
    m_session.prompts.message(Prompts::Icon::Information, QStringLiteral("Relazione PDF"),
                              QStringLiteral("La relazione è stata scritta in \"%1\".")
                                  .arg(QDir::toNativeSeparators(path)));
}

} // namespace ondaviva
