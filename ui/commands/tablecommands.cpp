/*
 * Imports sources and points from CSV tables and exports the sources, all of it tied to the site's
 * georeference. The menu handlers ask for a path and pass it to methods that can also be called
 * with a path directly and that return whether the work was done. An import reads the bytes,
 * parses them through readLong() without touching the document, and only then adds the rows. The
 * reading note is cleared when an import starts and set only when it succeeds, so it always
 * belongs to the latest one.
 */
#include "ui/commands/tablecommands.h"

#include "model/antennafile.h"
#include "model/exposure.h"
#include "model/field.h"
#include "model/filebytes.h"
#include "model/messages.h"
#include "model/report.h"
#include "model/site.h"
#include "model/sitefile.h"
#include "model/sitetables.h"
#include "model/tableantenna.h"
#include "model/workprogress.h"
#include "surface/canvas.h"
#include "surface/palette.h"
#include "surface/sitedrawing.h"
#include "ui/commands/commandcontext.h"
#include "ui/longwork.h"
#include "ui/texts.h"
#include "work/document.h"
#include "work/siteimport.h"
#include "workfiles/antennafrequencies.h"
#include "workfiles/installpaths.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <limits>
#include <map>

namespace ondaviva {

namespace {

// The help box's line after an import, with what the table's reading has to tell.
QString importedText(const QString &done, const std::optional<QString> &note)
{
    // The note follows the result after a space, in one line of help.
    return note ? done + QLatin1Char(' ') + *note : done;
}

// The titles are UTF-8 literals. Only a dialog for saving gets the csv suffix; one for opening has
// to name a file as it is.
FileDialogSettings tableDialog(const char *title, bool saving)
{
    FileDialogSettings settings;
    settings.title = QString::fromUtf8(title);
    settings.filters = {{texts::csvTables, QStringLiteral("*.csv")}};
    if (saving)
        settings.defaultSuffix = QStringLiteral("csv");
    return settings;
}

} // namespace

TableCommands::TableCommands(CommandContext &context, Hooks hooks)
    : m_context(context), m_hooks(std::move(hooks)),
      m_sourcesOpen(tableDialog("Importa sorgenti", false)),
      m_sourcesSave(tableDialog("Esporta sorgenti", true)),
      m_pointsOpen(tableDialog("Importa punti", false))
{
}

// The georeference is tested before the dialog, so no file is asked for in vain. readTable() tests
// it again, because importSources() can be reached without this handler.
void TableCommands::importSourcesClick()
{
    if (!georeferenced())
        return;
    const QString path = m_context.prompts.openFile(m_sourcesOpen);
    if (!path.isEmpty())
        importSources(path);
}

void TableCommands::exportSourcesClick()
{
    if (!georeferenced())
        return;
    if (m_context.document.site().sources.empty()) {
        m_context.prompts.message(Prompts::Icon::Information, texts::attention,
                                  texts::noSourcesToExport);
        return;
    }
    const QString path = m_context.prompts.saveFile(m_sourcesSave);
    if (!path.isEmpty())
        exportSources(path);
}

void TableCommands::importPointsClick()
{
    if (!georeferenced())
        return;
    const QString path = m_context.prompts.openFile(m_pointsOpen);
    if (!path.isEmpty())
        importPoints(path);
}

// Says why when it returns false, so callers just stop without a message of their own.
bool TableCommands::georeferenced()
{
    if (m_context.document.ws().georeference)
        return true;
    m_context.prompts.message(Prompts::Icon::Critical, texts::attention,
                              texts::tableNeedsGeoreference);
    return false;
}

// A value returned here also means the georeference is present, which the imports rely on when
// they dereference it. On nullopt the message has already been shown.
std::optional<QByteArray> TableCommands::readTable(const QString &path)
{
    if (!georeferenced())
        return std::nullopt;
    Read<QByteArray> bytes = readTableFile(m_context.document, path);
    if (!bytes) {
        m_context.prompts.message(Prompts::Icon::Critical, texts::attention, bytes.error());
        return std::nullopt;
    }
    return std::move(*bytes);
}

// True means the work has run, false that it was cancelled. The callers dereference what the work
// filled in as soon as they get true.
bool TableCommands::readLong(const QString &label, const std::function<void()> &work)
{
    // Without a window (--crea-sito) there is nobody to show progress to or to press Annulla.
    if (!m_context.window) {
        work();
        return true;
    }
    return runLongWork(m_context.window, label, work);
}

// Returns false, with no source added, when the table is refused, the reading is cancelled or the
// user declines to add repeated rows.
bool TableCommands::importSources(const QString &path)
{
    m_readingNote.reset();
    const std::optional<QByteArray> bytes = readTable(path);
    if (!bytes)
        return false;
    Document &document = m_context.document;
    // Every row checked and every antenna read before anything changes, on a thread of its own.
    const Georeference georeference = *document.ws().georeference;
    // Copied like the georeference, so the reading does not go back to the document for either.
    const float metresPerPixel = document.ws().metresPerPixel;
    std::optional<Read<SourcesRead>> reading;
    if (!readLong(QStringLiteral("Lettura della tabella delle sorgenti..."), [&] {
            reading.emplace(readSources(*bytes, georeference, metresPerPixel, path));
        }))
        return false;
    // Rows the site already holds are asked about before they are added a second time.
    if (*reading) {
        // Counts the rows already in the site: 0 asks nothing, 1 gives the singular question, 3
        // gives "3 righe". It is one answer for the whole table: yes adds every row, the repeated
        // ones included, and no adds none.
        const std::size_t again =
            rowsInSite(document.site(), (*reading)->rows, document.ws().metresPerPixel);
        if (again > 0 &&
            !m_context.prompts.askYesNo(
                Prompts::Icon::Warning, texts::attention,
                again == 1 ? QStringLiteral("Una riga della tabella è già nel sito (stesso "
                                            "nome nello stesso punto): aggiungerla di nuovo?")
                           : QStringLiteral("%1 righe della tabella sono già nel sito (stesso "
                                            "nome nello stesso punto): aggiungerle di nuovo?")
                                 .arg(again),
                true))
            return false;
    }
    // The first star opens the optional, the second the reading inside it. A failed reading is
    // passed on as a failed import, so the branch below reports both kinds of error.
    const Read<Imported> imported =
        *reading ? addSources(document, **reading) : Read<Imported>::failed(reading->error());
    if (!imported) {
        m_context.prompts.message(Prompts::Icon::Critical, texts::attention, imported.error());
        return false;
    }
    // This hook may be left unset.
    if (m_hooks.showAntenna)
        m_hooks.showAntenna();
    m_readingNote = imported->readingNote;
    said(importedText(texts::sourcesImported.arg(imported->count), m_readingNote));
    return true;
}

// Leaves the document unchanged. The whole text is made before the file is touched, so a site that
// cannot be put in a table does not disturb an existing file.
bool TableCommands::exportSources(const QString &path)
{
    if (!georeferenced())
        return false;
    const Document &document = m_context.document;
    const Read<QByteArray> text = sourcesTableText(document.site(), *document.ws().georeference,
                                                   document.ws().metresPerPixel);
    if (!text) {
        m_context.prompts.message(Prompts::Icon::Critical, texts::attention, text.error());
        return false;
    }
    QString reason;
    if (!writeFileWhole(path, *text, &reason)) {
        m_context.prompts.message(
            Prompts::Icon::Critical, texts::attention,
            texts::tableNotWritten.arg(QDir::toNativeSeparators(path), reason));
        return false;
    }
    // The path is filled in last: a "%1" inside it would be taken for a placeholder by any arg()
    // call that followed.
    m_context.setHelp(texts::sourcesExported.arg(document.site().sources.size())
                          .arg(QDir::toNativeSeparators(path)));
    return true;
}

// Follows the same steps as importSources(), but without asking about rows the site already holds.
bool TableCommands::importPoints(const QString &path)
{
    m_readingNote.reset();
    const std::optional<QByteArray> bytes = readTable(path);
    if (!bytes)
        return false;
    Document &document = m_context.document;
    const Georeference georeference = *document.ws().georeference;
    const float metresPerPixel = document.ws().metresPerPixel;
    // Filled in by readPointsTable() through the pointer, then handed to addPoints() with the
    // rows, so it must be used only after the reading has finished.
    TableEncoding encoding = TableEncoding::Utf8;
    std::optional<Read<std::vector<PointRow>>> reading;
    if (!readLong(QStringLiteral("Lettura della tabella dei punti..."), [&] {
            reading.emplace(readPointsTable(*bytes, georeference, metresPerPixel, &encoding));
        }))
        return false;
    // As for the sources, a failed reading becomes a failed import and shares its message.
    const Read<Imported> imported = *reading ? addPoints(document, **reading, encoding)
                                             : Read<Imported>::failed(reading->error());
    if (!imported) {
        m_context.prompts.message(Prompts::Icon::Critical, texts::attention, imported.error());
        return false;
    }
    m_readingNote = imported->readingNote;
    said(importedText(texts::pointsImported.arg(imported->count), m_readingNote));
    return true;
}

// Called by the imports after the document has changed, since that is when a snapshot failure may
// already be on show. The export sets the help text directly.
void TableCommands::said(const QString &help)
{
    // The snapshot's failure, just said, stays in the help box.
    if (!m_context.document.snapshotFailureJustSaid())
        m_context.setHelp(help);
}

} // namespace ondaviva
