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
#include "ui/antennaimport.h"
#include "ui/commands/commandcontext.h"
#include "ui/document.h"
#include "ui/longwork.h"
#include "ui/texts.h"
#include "workfiles/antennafrequencies.h"
#include "workfiles/installpaths.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <limits>
#include <map>

namespace ondaviva {

namespace {

// Tables are a few hundred kilobytes; this leaves room for the 10,000 rows they may hold.
constexpr qint64 maxTableBytes = 16 * 1000 * 1000;

// An antenna as Apri antenna would load it, read once for all the rows that name it.
struct TableAntenna
{
    QString path; // canonical
    AntennaFile file;
    std::vector<QPointF> verticalCut;
    double frequencyMHz = 0.0;      // 0: the antenna names none
    std::vector<AntennaCut> toKeep; // a manufacturer's cuts, kept once the table is imported
};

// The antenna at a path the table's rule gave. The file came from a table, which anybody may
// have written: what it holds is never quoted, only its name as the row writes it.
Read<TableAntenna> loadTableAntenna(const QString &path, const QString &written)
{
    const QFileInfo info(path);
    if (!info.isReadable())
        return Read<TableAntenna>::failed(texts::tableAntennaUnreadable.arg(quotedValue(written)));
    if (info.size() > maxPatternFileBytes)
        return Read<TableAntenna>::failed(texts::tableAntennaTooLarge.arg(quotedValue(written))
                                              .arg(maxPatternFileBytes / 1000000));
    Read<QuietAntenna> read = readAntennaQuietly(path);
    if (!read)
        return Read<TableAntenna>::failed(texts::tableAntennaNotAntenna.arg(quotedValue(written)));
    TableAntenna antenna;
    antenna.path = path;
    antenna.file = std::move(read->antenna);
    antenna.toKeep = std::move(read->toKeep);
    std::optional<AntennaFile> verticalCut = std::move(read->verticalCut);
    if (antenna.file.lobeKind == QLatin1String("2") && !verticalCut)
        verticalCut = readVerticalCompanion(path);
    if (antenna.file.lobeKind == QLatin1String("2") && verticalCut)
        for (std::size_t i = 0; i < verticalCut->x.size(); ++i)
            antenna.verticalCut.emplace_back(verticalCut->x[i], verticalCut->y[i]);
    antenna.frequencyMHz =
        antenna.file.frequencyMHz != 0.0 ? antenna.file.frequencyMHz : antennaFrequency(path);
    return antenna;
}

// What an import of sources reads before anything changes: the rows, and the antennas they
// name, each read once.
struct SourcesRead
{
    std::vector<SourceRow> rows;
    std::vector<TableAntenna> antennas;
    std::vector<std::size_t> rowAntenna; // each row's, in antennas
    TableEncoding encoding = TableEncoding::Utf8;
};

Read<SourcesRead> readSources(const QByteArray &bytes, const Georeference &georeference,
                              float metresPerPixel, const QString &tablePath)
{
    using Failed = Read<SourcesRead>;
    SourcesRead read;
    Read<std::vector<SourceRow>> rows =
        readSourcesTable(bytes, georeference, metresPerPixel, &read.encoding);
    if (!rows)
        return Failed::failed(rows.error());
    read.rows = std::move(*rows);
    const QString antennaFolder = hostPath(QString::fromLatin1(paths::antennaFolder));
    const QString tableFolder = QFileInfo(tablePath).absolutePath();
    std::map<QString, std::size_t> byPath;
    for (const SourceRow &row : read.rows) {
        if (WorkProgress::thisThreadStopped())
            return Failed::failed(QString());
        const auto refuse = [&row](const QString &column, const QString &problem) {
            return Failed::failed(tableCellProblem(row.row, column, problem));
        };
        const QString antennaColumn = QStringLiteral("antenna");
        const Read<TableAntennaFile> path =
            tableAntennaPath(row.antenna, antennaFolder, tableFolder);
        if (!path)
            return refuse(antennaColumn, path.error());
        auto found = byPath.find(path->path);
        if (found == byPath.end()) {
            Read<TableAntenna> antenna = loadTableAntenna(path->path, row.antenna);
            if (!antenna)
                return refuse(antennaColumn, antenna.error());
            read.antennas.push_back(std::move(*antenna));
            found = byPath.emplace(path->path, read.antennas.size() - 1).first;
        }
        const TableAntenna &antenna = read.antennas[found->second];
        // A pattern of its origin alone draws no lobe, and such a click places no source.
        bool drawn = false;
        for (std::size_t p = 1; p < antenna.file.x.size() && p < antenna.file.y.size(); ++p)
            drawn = drawn || antenna.file.x[p] != antenna.file.x[0] ||
                    antenna.file.y[p] != antenna.file.y[0];
        if (!drawn)
            return refuse(antennaColumn, texts::tableAntennaEmpty.arg(quotedValue(row.antenna)));
        if (antenna.file.lobeKind != QLatin1String("2"))
            return refuse(antennaColumn, texts::tableAntennaVertical.arg(quotedValue(row.antenna)));
        if (!row.frequencyMHz && !usableFrequency(antenna.frequencyMHz))
            return refuse(QStringLiteral("frequenza"), texts::tableFrequencyMissing);
        read.rowAntenna.push_back(found->second);
    }
    return read;
}

// The help box's line after an import, with what the table's reading has to tell.
QString importedText(const QString &done, const std::optional<QString> &note)
{
    return note ? done + QLatin1Char(' ') + *note : done;
}

// A number as the power and direction boxes would hold it, every digit kept.
QString boxText(double value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', std::numeric_limits<double>::max_digits10);
}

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

bool TableCommands::georeferenced()
{
    if (m_context.document.ws().georeference)
        return true;
    m_context.prompts.message(Prompts::Icon::Critical, texts::attention,
                              texts::tableNeedsGeoreference);
    return false;
}

std::optional<QByteArray> TableCommands::readTable(const QString &path)
{
    if (!georeferenced())
        return std::nullopt;
    QString error;
    std::optional<QByteArray> bytes = readWholeFile(path, maxTableBytes, &error);
    if (!bytes)
        m_context.prompts.message(Prompts::Icon::Critical, texts::attention, error);
    return bytes;
}

bool TableCommands::readLong(const QString &label, const std::function<void()> &work)
{
    // Without a window (--crea-sito) there is nobody to show progress to or to press Annulla.
    if (!m_context.window) {
        work();
        return true;
    }
    return runLongWork(m_context.window, label, work);
}

bool TableCommands::importSources(const QString &path)
{
    m_readingNote.reset();
    const std::optional<QByteArray> bytes = readTable(path);
    if (!bytes)
        return false;
    Document &document = m_context.document;
    const auto refuse = [this](const QString &message) {
        m_context.prompts.message(Prompts::Icon::Critical, texts::attention, message);
        return false;
    };
    // Every row checked and every antenna read before anything changes, on a thread of its own.
    const Georeference georeference = *document.ws().georeference;
    const float metresPerPixel = document.ws().metresPerPixel;
    std::optional<Read<SourcesRead>> reading;
    if (!readLong(QStringLiteral("Lettura della tabella delle sorgenti..."), [&] {
            reading.emplace(readSources(*bytes, georeference, metresPerPixel, path));
        }))
        return false;
    if (!*reading)
        return refuse(reading->error());
    SourcesRead &read = **reading;
    const std::vector<SourceRow> *rows = &read.rows;
    if (document.site().sources.size() + rows->size() > std::size_t(maxSiteSources))
        return refuse(texts::tooManySources.arg(maxSiteSources));
    for (const TableAntenna &antenna : read.antennas)
        keepAntennaCutsQuietly(antenna.toKeep);

    // Each row as the antenna's opening and a click.
    const std::size_t first = document.site().sources.size();
    const TableAntenna *loaded = nullptr;
    for (std::size_t i = 0; i < rows->size(); ++i) {
        const SourceRow &row = rows->at(i);
        const TableAntenna &antenna = read.antennas[read.rowAntenna[i]];
        if (loaded != &antenna || row.frequencyMHz) {
            storeAntenna(document.ws(), antenna.file, antenna.path);
            document.antennaLoaded(antenna.verticalCut,
                                   row.frequencyMHz.value_or(antenna.frequencyMHz),
                                   QFileInfo(antenna.path).fileName(), antenna.file.electricalTilt);
            loaded = row.frequencyMHz ? nullptr : &antenna;
        }
        const LobePlotResult result =
            computeLobePlot(document.ws(), boxText(row.powerW), boxText(row.direction),
                            QPointF(row.originX, row.originY), drawingOrder(document.levels()));
        if (!result.plot)
            return refuse(tableCellProblem(row.row, QStringLiteral("antenna"), result.error));
        const LobePlot &plot = *result.plot;
        applyLobePlot(document.ws(), plot);
        m_context.plan.setDrawStyle(Canvas::DrawStyle::Solid);
        for (std::size_t level = 0; level < plot.levels.size(); ++level)
            m_context.plan.setPoints(plot.levels[level].dots,
                                     paletteColor(fieldLevels[level].colour));
        document.lobesDrawn(plot, row.height, row.tilt);
    }
    // The share of the day is no part of a click: the sources take it afterwards.
    Site site = document.site();
    bool alphas = false;
    for (std::size_t i = 0; i < rows->size() && first + i < site.sources.size(); ++i) {
        if (rows->at(i).alpha24h != site.sources[first + i].alpha24h) {
            site.sources[first + i].alpha24h = rows->at(i).alpha24h;
            alphas = true;
        }
    }
    if (alphas)
        document.setSite(std::move(site));
    if (m_hooks.showAntenna)
        m_hooks.showAntenna();
    m_readingNote = tableEncodingNote(read.encoding);
    m_context.setHelp(importedText(texts::sourcesImported.arg(rows->size()), m_readingNote));
    document.edited();
    return true;
}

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
    m_context.setHelp(texts::sourcesExported.arg(document.site().sources.size())
                          .arg(QDir::toNativeSeparators(path)));
    return true;
}

bool TableCommands::importPoints(const QString &path)
{
    m_readingNote.reset();
    const std::optional<QByteArray> bytes = readTable(path);
    if (!bytes)
        return false;
    Document &document = m_context.document;
    const Georeference georeference = *document.ws().georeference;
    const float metresPerPixel = document.ws().metresPerPixel;
    TableEncoding encoding = TableEncoding::Utf8;
    std::optional<Read<std::vector<PointRow>>> reading;
    if (!readLong(QStringLiteral("Lettura della tabella dei punti..."), [&] {
            reading.emplace(readPointsTable(*bytes, georeference, metresPerPixel, &encoding));
        }))
        return false;
    const Read<std::vector<PointRow>> &rows = *reading;
    QString problem = rows.error();
    if (rows &&
        document.site().verificationPoints.size() + rows->size() > std::size_t(maxSitePoints))
        problem = texts::tooManyPoints.arg(maxSitePoints);
    if (!problem.isEmpty()) {
        m_context.prompts.message(Prompts::Icon::Critical, texts::attention, problem);
        return false;
    }
    Site site = document.site();
    for (const PointRow &row : *rows)
        site.verificationPoints.push_back(row.point);
    document.setSite(std::move(site));
    // Each point marked with its field, as a click marks it.
    for (const PointRow &row : *rows) {
        const double volts = totalFieldAt(document.outlines(), row.point.at);
        drawVerificationPoint(m_context.plan, row.point.at,
                              fieldValueText(volts) + QStringLiteral(" V/m"));
    }
    m_readingNote = tableEncodingNote(encoding);
    m_context.setHelp(importedText(texts::pointsImported.arg(rows->size()), m_readingNote));
    document.edited();
    return true;
}

} // namespace ondaviva
