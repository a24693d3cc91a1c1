/*
 * Saves and opens the whole work as one site file, and writes it out as a PDF report or a GeoJSON
 * map. Opening by either route ends in one routine that reads and checks the file first, and only
 * then changes the plan and the document, handing over the replaced settings for Undo. The path of
 * the user's file and the digest of its content change together, after a successful save or open.
 * The save compares the digest to notice foreign changes, while the two exports take their
 * starting folder from the path.
 */
#include "ui/commands/sitefilecommands.h"

#include "model/calibration.h"
#include "model/filebytes.h"
#include "surface/canvas.h"
#include "surface/reportpage.h"
#include "surface/sitecanvas.h"
#include "ui/commands/commandcontext.h"
#include "ui/longwork.h"
#include "ui/texts.h"
#include "work/document.h"
#include "workfiles/installpaths.h"
#include "workfiles/sitegeojson.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

namespace ondaviva {

namespace {

// Shared by the open and save dialogs. The second entry lets a site file with another extension be
// picked.
const QList<FileFilter> siteFilters = {
    {QStringLiteral("Siti Ondaviva (*.ondaviva)"), QStringLiteral("*.ondaviva")},
    {QStringLiteral("Tutti i file (*.*)"), QStringLiteral("*.*")}};

// Where all four dialogs start. The report and GeoJSON dialogs move to the site file's folder once
// there is one.
QString resultsFolder()
{
    return hostPath(QString::fromLatin1(paths::resultsFolder));
}

// What a site file holds, as a digest: told apart from another content by its bytes, not by
// times that another machine's clock sets.
QByteArray contentDigest(const QString &path)
{
    // When the file cannot be read the digest is empty. A SHA-256 digest has 32 bytes, so the
    // empty one differs from that of any content read before, and the save asks before
    // overwriting.
    const std::optional<QByteArray> bytes = readWholeFile(path, maxSiteFileBytes);
    return bytes ? QCryptographicHash::hash(*bytes, QCryptographicHash::Sha256) : QByteArray();
}

} // namespace

// Keeps references to the context and its document, so both must outlive this object. The dialog
// settings are members, so a folder set by one command is still there at its next use.
SiteFileCommands::SiteFileCommands(CommandContext &context, Hooks hooks)
    : m_context(context), m_doc(context.document), m_hooks(std::move(hooks))
{
    m_openDialog = {QStringLiteral("Apri sito"), siteFilters, resultsFolder(), {}, {}};
    m_saveDialog = {QStringLiteral("Salva sito"), siteFilters, resultsFolder(),
                    QStringLiteral("Sito_1.ondaviva"), QStringLiteral("ondaviva")};
    m_reportDialog = {QStringLiteral("Relazione PDF"),
                      {{QStringLiteral("Documenti PDF (*.pdf)"), QStringLiteral("*.pdf")}},
                      resultsFolder(),
                      QStringLiteral("Relazione_1.pdf"),
                      QStringLiteral("pdf")};
    m_geoJsonDialog = {texts::geoJsonTitle,
                       {{QStringLiteral("GeoJSON (*.geojson)"), QStringLiteral("*.geojson")}},
                       resultsFolder(),
                       QStringLiteral("Sito_1.geojson"),
                       QStringLiteral("geojson")};
}

SiteFile SiteFileCommands::currentSite() const
{
    return m_doc.siteFile();
}

// The norm is not among the arguments of siteFileOf(), so it is added afterwards.
SiteFile SiteFileCommands::currentSiteWithoutCanvas() const
{
    SiteFile file = siteFileOf(m_doc.ws(), m_doc.site(), m_doc.levels());
    file.norm = m_doc.norm();
    return file;
}

// The question about foreign changes comes up only when the chosen path is the remembered one, the
// file still exists and its digest differs. With a.ondaviva opened, saving as b.ondaviva skips it,
// and so does saving a.ondaviva after it was deleted.
void SiteFileCommands::msalvasitoClick()
{
    const QString path = m_context.prompts.saveFile(m_saveDialog);
    if (path.isEmpty())
        return;
    // Taken once, so that the content checked below is the content written.
    const SiteFile site = currentSite();
    // Whatever the reader would refuse stays unwritten: the user's work must open again.
    if (const std::optional<QString> problem = unreadableSiteProblem(site, path)) {
        m_context.prompts.message(Prompts::Icon::Critical, texts::attention,
                                  QStringLiteral("Il sito non si è potuto salvare in \"%1\": %2")
                                      .arg(QDir::toNativeSeparators(path), *problem));
        return;
    }
    // Another program (another installation, on this machine or another) may have saved the
    // same file since this one opened or saved it: its work is not dropped unasked.
    if (QFileInfo(path) == QFileInfo(m_sitePath) && QFileInfo::exists(path) &&
        contentDigest(path) != m_siteDigest &&
        !m_context.prompts.askYesNo(Prompts::Icon::Information, QStringLiteral("Salva sito"),
                                    texts::siteChangedElsewhere.arg(QDir::toNativeSeparators(path)),
                                    true))
        return;
    const QByteArray text = siteFileText(site);
    QString reason;
    // A failed write returns before the path and digest are updated, so they go on describing the
    // last file saved or opened.
    if (!writeFileWhole(path, text, &reason)) {
        m_context.prompts.message(Prompts::Icon::Critical, texts::attention,
                                  QStringLiteral("Il sito non si è potuto salvare in \"%1\": %2")
                                      .arg(QDir::toNativeSeparators(path), reason));
        return;
    }
    m_sitePath = path;
    // Computed from the bytes handed to the write, not read back from disk, so a change made by
    // another program right after the write still shows as a difference.
    m_siteDigest = QCryptographicHash::hash(text, QCryptographicHash::Sha256);
}

void SiteFileCommands::mapresitoClick()
{
    const QString path = m_context.prompts.openFile(m_openDialog);
    if (!path.isEmpty())
        openSite(path);
}

bool SiteFileCommands::openSite(const QString &path)
{
    return takeSite(path, true);
}

bool SiteFileCommands::reopenKeptWork(const QString &path)
{
    return takeSite(path, false);
}

// Returns false with the document untouched when the file or its canvas is refused. The help text
// is chosen at the end from the state just taken, and the first missing step wins: without an
// antenna it is help2, even if the scale is missing too.
bool SiteFileCommands::takeSite(const QString &path, bool usersFile)
{
    const Read<SiteFile> read = readSiteFile(path);
    const SiteCanvasRead canvas = read ? siteCanvas(*read, path) : SiteCanvasRead{};
    // The canvas is decoded only when the file was read, so one string carries either failure, and
    // an empty one means both steps went well.
    const QString error = read ? canvas.error : read.error();
    if (!error.isEmpty()) {
        m_context.prompts.message(Prompts::Icon::Critical, texts::attention, error);
        return false;
    }
    const SiteFile &file = *read;
    // Everything checked: now the window takes it all, keeping what Undo puts back.
    SiteFile before = m_doc.settingsNow();
    // A site file may come without a canvas; the plan's background is then left as it is.
    if (canvas.canvas)
        m_context.plan.setBackground(*canvas.canvas);
    // Overwrites the calibration, levels and norm, so the settings kept for Undo have to be taken
    // before this call.
    putBack(file);
    m_doc.replaceSite(file.site);
    // Work kept by the program leaves the path and digest as they were, so a later save still
    // compares against the user's own file.
    if (usersFile) {
        m_sitePath = path;
        m_siteDigest = contentDigest(path);
    }
    // Undo puts back what the open replaced.
    m_doc.editedReplacing(std::move(before));
    // The plan is there: the guidance goes on from the step the work has reached.
    if (m_doc.ws().antennaName.isEmpty())
        m_context.setHelp(texts::help2);
    else if (!isCalibrated(m_doc.ws().metresPerPixel))
        m_context.setHelp(texts::help3);
    else
        m_context.setHelp(texts::help5);
    return true;
}

// Restores settings only; sources and points are replaced separately by takeSite(). The
// calibration goes into the document before showCalibration(), which gets no arguments and so must
// find the new values already stored. Both hooks are called unchecked and have to be set, since an
// empty std::function throws.
void SiteFileCommands::putBack(const SiteFile &file)
{
    takeCalibration(m_doc.ws(), file);
    m_hooks.showCalibration();
    m_hooks.useLevels(file.levels);
    m_doc.setNorm(file.norm);
}

void SiteFileCommands::mrelazioneClick()
{
    // Beside the site file, where a report of it belongs.
    if (!m_sitePath.isEmpty())
        m_reportDialog.folder = QFileInfo(m_sitePath).absolutePath();
    const QString path = m_context.prompts.saveFile(m_reportDialog);
    if (path.isEmpty())
        return;
    QString error;
    bool written = false;
    // The report is written from these copies, not from the document itself.
    const SiteFile site = currentSite();
    const QString sitePath = m_sitePath;
    // Annulla leaves an older report as it was, and says nothing.
    if (!runLongWork(
            m_context.window, QStringLiteral("Scrittura della relazione PDF..."),
            [&] { written = writeSiteReport(path, site, sitePath, &error); }, LongWorkShown::Maps))
        return;
    // Distinct from the cancelled case above: here the work ran to its end and the error holds the
    // reason.
    if (!written) {
        m_context.prompts.message(Prompts::Icon::Critical, texts::attention, error);
        return;
    }
    m_context.prompts.message(Prompts::Icon::Information, QStringLiteral("Relazione PDF"),
                              QStringLiteral("La relazione è stata scritta in \"%1\".")
                                  .arg(QDir::toNativeSeparators(path)));
}

void SiteFileCommands::mgeojsonClick()
{
    const SiteFile site = currentSiteWithoutCanvas();
    const FieldChoice choice = m_doc.fieldChoice();
    // A site off the map is refused before a name is asked for.
    if (!site.georeference) {
        // With no georeference the conversion is called just for the wording of its refusal.
        m_context.prompts.message(Prompts::Icon::Critical, texts::attention,
                                  siteGeoJson(site, choice).error());
        return;
    }
    if (!m_sitePath.isEmpty())
        m_geoJsonDialog.folder = QFileInfo(m_sitePath).absolutePath();
    const QString path = m_context.prompts.saveFile(m_geoJsonDialog);
    if (path.isEmpty())
        return;
    // Empty until the work fills it in, which is why the condition below also tests it before it
    // is dereferenced.
    std::optional<Read<QByteArray>> text;
    if (!runLongWork(
            m_context.window, QStringLiteral("Scrittura della mappa GeoJSON..."),
            [&] { text.emplace(siteGeoJson(site, choice)); }, LongWorkShown::Maps) ||
        !text)
        return;
    // Starts as the conversion's error. If the conversion failed, the write is skipped and any
    // existing file stays as it was; if it succeeded, a failing write puts its own reason here.
    QString reason = text->error();
    if (!*text || !writeFileWhole(path, **text, &reason)) {
        m_context.prompts.message(
            Prompts::Icon::Critical, texts::attention,
            texts::geoJsonNotWritten.arg(QDir::toNativeSeparators(path), reason));
        return;
    }
    m_context.prompts.message(Prompts::Icon::Information, texts::geoJsonTitle,
                              texts::geoJsonWritten.arg(QDir::toNativeSeparators(path)));
}

} // namespace ondaviva
