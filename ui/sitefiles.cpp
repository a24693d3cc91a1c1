#include "sitefiles.h"

#include "canvas.h"
#include "installpaths.h"
#include "reportpage.h"
#include "session.h"
#include "sitecanvas.h"
#include "sitework.h"
#include "texts.h"

#include <QDir>
#include <QSaveFile>

namespace ondaviva {

namespace {

const QList<FileFilter> siteFilters = {
    {QStringLiteral("Siti Ondaviva (*.ondaviva)"), QStringLiteral("*.ondaviva")},
    {QStringLiteral("Tutti i file (*.*)"), QStringLiteral("*.*")}};

QString resultsFolder()
{
    return hostPath(QString::fromLatin1(paths::resultsFolder));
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
    return siteFileOf(m_session.ws, m_siteWork.site(), m_siteWork.levels(), m_session.plan.image());
}

void SiteFiles::msalvasitoClick()
{
    // A site file knows the vertical and the horizontal pattern only.
    const std::vector<Source> &sources = m_siteWork.site().sources;
    for (std::size_t i = 0; i < sources.size(); ++i)
        if (sources[i].lobeKind != QLatin1String("1") &&
            sources[i].lobeKind != QLatin1String("2")) {
            m_session.prompts.message(
                Prompts::Icon::Critical, texts::attention,
                QStringLiteral("La sorgente %1 (%2) ha un tipo di lobo \"%3\" che un file di sito "
                               "non può tenere: va tolta dalle sorgenti prima di salvare il sito.")
                    .arg(i + 1)
                    .arg(sources[i].antennaName, sources[i].lobeKind));
            return;
        }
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
    const QByteArray text = siteFileText(site);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        m_session.prompts.message(Prompts::Icon::Critical, texts::attention,
                                  QStringLiteral("Il sito non si è potuto salvare in \"%1\": %2")
                                      .arg(QDir::toNativeSeparators(path), file.errorString()));
        return;
    }
    m_sitePath = path;
}

void SiteFiles::mapresitoClick()
{
    const QString path = m_session.prompts.openFile(m_openDialog);
    if (!path.isEmpty())
        openSite(path);
}

bool SiteFiles::openSite(const QString &path)
{
    const SiteFileReadResult read = readSiteFile(path);
    const SiteCanvasRead canvas = read.file ? siteCanvas(*read.file, path) : SiteCanvasRead{};
    const QString error = read.file ? canvas.error : read.error;
    if (!error.isEmpty()) {
        m_session.prompts.message(Prompts::Icon::Critical, texts::attention, error);
        return false;
    }
    const SiteFile &file = *read.file;
    // Everything checked: now the window takes it all, keeping what Undo puts back.
    SiteFile before = siteFileOf(m_session.ws, {}, m_siteWork.levels());
    if (canvas.canvas)
        m_session.plan.setBackground(*canvas.canvas);
    putBack(file);
    m_siteWork.replaceSite(file.site, std::move(before));
    m_sitePath = path;
    m_session.snapshot();
    return true;
}

void SiteFiles::putBack(const SiteFile &file)
{
    takeCalibration(m_session.ws, file);
    m_hooks.showCalibration();
    m_hooks.useLevels(file.levels);
}

void SiteFiles::mrelazioneClick()
{
    const QString path = m_session.prompts.saveFile(m_reportDialog);
    if (path.isEmpty())
        return;
    QString error;
    if (!writeSiteReport(path, currentSite(), m_sitePath, &error))
        m_session.prompts.message(Prompts::Icon::Critical, texts::attention, error);
}

} // namespace ondaviva
