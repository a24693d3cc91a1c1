#include "sitefiles.h"

#include "canvas.h"
#include "installpaths.h"
#include "report.h"
#include "reportpage.h"
#include "session.h"
#include "sitework.h"
#include "texts.h"
#include "worksheet.h"

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QImage>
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
    const Worksheet &ws = m_session.ws;
    SiteFile file;
    file.metresPerPixel = ws.metresPerPixel;
    if (ws.calib1X != 0 || ws.refX != 0)
        file.calibration =
            SiteCalibration{ws.calib1X, ws.calib1Y, ws.calib2X, ws.calib2Y, ws.refX, ws.refY};
    file.levels = m_siteWork.levels();
    file.site = m_siteWork.site();
    QBuffer png(&file.canvasPng);
    png.open(QIODevice::WriteOnly);
    m_session.plan.image().save(&png, "PNG");
    return file;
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
    const QByteArray text = siteFileText(currentSite());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        m_session.prompts.message(Prompts::Icon::Critical, texts::attention,
                                  QStringLiteral("Il sito non si è potuto salvare in \"%1\": %2")
                                      .arg(QDir::toNativeSeparators(path), file.errorString()));
        return;
    }
    m_siteName = QFileInfo(path).fileName();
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
    if (!read.file) {
        m_session.prompts.message(Prompts::Icon::Critical, texts::attention, read.error);
        return false;
    }
    const SiteFile &file = *read.file;
    QImage canvas;
    if (!file.canvasPng.isEmpty()) {
        canvas = QImage::fromData(file.canvasPng, "PNG");
        if (canvas.isNull()) {
            m_session.prompts.message(
                Prompts::Icon::Critical, texts::attention,
                QStringLiteral("Il file \"%1\" non è un file di sito valido: l'immagine del "
                               "disegno non si può leggere.")
                    .arg(QDir::toNativeSeparators(path)));
            return false;
        }
    }
    // Everything checked: now the window takes it all.
    if (!canvas.isNull())
        m_session.plan.setBackground(canvas);
    Worksheet &ws = m_session.ws;
    const SiteCalibration calibration = file.calibration.value_or(SiteCalibration{});
    ws.calib1X = calibration.calib1X;
    ws.calib1Y = calibration.calib1Y;
    ws.calib2X = calibration.calib2X;
    ws.calib2Y = calibration.calib2Y;
    ws.refX = calibration.refX;
    ws.refY = calibration.refY;
    ws.metresPerPixel = file.metresPerPixel;
    m_hooks.showCalibration();
    m_hooks.useLevels(file.levels);
    m_siteWork.replaceSite(file.site);
    m_siteName = QFileInfo(path).fileName();
    m_session.snapshot();
    return true;
}

void SiteFiles::mrelazioneClick()
{
    const QString path = m_session.prompts.saveFile(m_reportDialog);
    if (path.isEmpty())
        return;
    ReportInput input;
    input.site = m_siteWork.site();
    input.metresPerPixel = m_session.ws.metresPerPixel;
    input.levels = m_siteWork.levels();
    input.siteFileName = m_siteName;
    input.date = QDate::currentDate();
    input.programVersion = QStringLiteral(ONDAVIVA_VERSION);
    QString error;
    if (!writeReportPdf(path, reportText(input), m_session.plan.image(), &error))
        m_session.prompts.message(Prompts::Icon::Critical, texts::attention, error);
}

} // namespace ondaviva
