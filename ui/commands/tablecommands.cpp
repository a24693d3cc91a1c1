/*
 * Moves sources and verification points between CSV tables and the site of the open document. Each
 * click handler checks the georeference, asks for a path and hands it to the matching import or
 * export, which checks the georeference again and so can be called with a path alone. A source
 * table is parsed, its antennas are read and tested, and then its rows are replayed in order
 * through the worksheet, the lobe plot, the canvas and the document. Points enter the site in one
 * step and are then marked on the canvas.
 */
#include "ui/commands/tablecommands.h"

#include "model/antennafile.h"
#include "model/exposure.h"
#include "model/field.h"
#include "model/filebytes.h"
#include "model/report.h"
#include "model/site.h"
#include "model/sitefile.h"
#include "model/sitetables.h"
#include "surface/canvas.h"
#include "surface/palette.h"
#include "surface/sitedrawing.h"
#include "ui/antennaimport.h"
#include "ui/commands/commandcontext.h"
#include "ui/document.h"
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
    QString path;
    AntennaFile file;
    std::vector<QPointF> verticalCut;
    double frequencyMHz = 0.0; // 0: the antenna names none
};

// The antenna folder first, then beside the table (a relative path) or the path itself.
QString antennaPathFor(const QString &written, const QString &tablePath)
{
    // An absolute path passes through filePath() unchanged, so this first test already settles it.
    const QString inFolder =
        QDir(hostPath(QString::fromLatin1(paths::antennaFolder))).filePath(written);
    if (QFileInfo(inFolder).isFile())
        return inFolder;
    const QString beside = QFileInfo(tablePath).dir().filePath(written);
    if (QFileInfo(beside).isFile())
        return beside;
    return QString();
}

// Returns an error rather than showing it, so that importSources() can tie it to the row naming
// the antenna.
Read<TableAntenna> loadTableAntenna(const QString &path)
{
    std::optional<AntennaFile> verticalCut;
    Read<AntennaFile> file = readAntennaQuietly(path, &verticalCut);
    if (!file)
        return Read<TableAntenna>::failed(file.error());
    TableAntenna antenna;
    antenna.path = path;
    antenna.file = std::move(*file);
    if (antenna.file.lobeKind == QLatin1String("2") && !verticalCut)
        verticalCut = readVerticalCompanion(path);
    if (antenna.file.lobeKind == QLatin1String("2") && verticalCut)
        for (std::size_t i = 0; i < verticalCut->x.size(); ++i)
            antenna.verticalCut.emplace_back(verticalCut->x[i], verticalCut->y[i]);
    // The file's own frequency wins; 0 there falls back on antennaFrequency(), whose answer
    // importSources() still tests before relying on it.
    antenna.frequencyMHz =
        antenna.file.frequencyMHz != 0.0 ? antenna.file.frequencyMHz : antennaFrequency(path);
    return antenna;
}

// A number as the power and direction boxes would hold it, every digit kept.
QString boxText(double value)
{
    // Seventeen significant digits bring a double back unchanged from its text. With a decimal
    // comma, 1500 becomes "1500" and 0.1 becomes "0,10000000000000001"; a group separator would
    // give "1.500", which could be read as one and a half.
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
    // Asked before the dialog, so that nobody picks a file only to hear that the site cannot take
    // it.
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
    // Passing this test is what lets both imports dereference the georeference without a test of
    // their own.
    if (!georeferenced())
        return std::nullopt;
    QString error;
    std::optional<QByteArray> bytes = readWholeFile(path, maxTableBytes, &error);
    if (!bytes)
        m_context.prompts.message(Prompts::Icon::Critical, texts::attention, error);
    return bytes;
}

bool TableCommands::importSources(const QString &path)
{
    const std::optional<QByteArray> bytes = readTable(path);
    if (!bytes)
        return false;
    Document &document = m_context.document;
    const auto refuse = [this](const QString &message) {
        m_context.prompts.message(Prompts::Icon::Critical, texts::attention, message);
        return false;
    };
    const Read<std::vector<SourceRow>> rows =
        readSourcesTable(*bytes, *document.ws().georeference, document.ws().metresPerPixel);
    if (!rows)
        return refuse(rows.error());
    // Counts the sources already there; a table that brings the site exactly to maxSiteSources is
    // still accepted.
    if (document.site().sources.size() + rows->size() > std::size_t(maxSiteSources))
        return refuse(texts::tooManySources.arg(maxSiteSources));

    // Every antenna read and every row checked before anything changes.
    std::map<QString, TableAntenna> antennas;
    // These point into the map, which holds because std::map never moves its elements when others
    // are inserted.
    std::vector<const TableAntenna *> rowAntennas;
    for (const SourceRow &row : *rows) {
        const QString antennaPath = antennaPathFor(row.antenna, path);
        if (antennaPath.isEmpty())
            return refuse(tableCellProblem(row.row, QStringLiteral("antenna"),
                                           texts::tableAntennaMissing.arg(row.antenna)));
        // The key is the path found, not the name written, so rows reaching the same path share
        // one entry and one reading.
        auto found = antennas.find(antennaPath);
        if (found == antennas.end()) {
            Read<TableAntenna> antenna = loadTableAntenna(antennaPath);
            if (!antenna)
                return refuse(
                    tableCellProblem(row.row, QStringLiteral("antenna"), antenna.error()));
            found = antennas.emplace(antennaPath, std::move(*antenna)).first;
        }
        const TableAntenna &antenna = found->second;
        // A pattern of its origin alone draws no lobe, and such a click places no source.
        bool drawn = false;
        // Compares every later point with the first: (5,5), (5,5), (5,6) draws, (5,5) three times
        // does not. Starting at 1 also means that an empty or one-point pattern never enters the
        // loop and is refused, without reading x[0].
        for (std::size_t p = 1; p < antenna.file.x.size() && p < antenna.file.y.size(); ++p)
            drawn = drawn || antenna.file.x[p] != antenna.file.x[0] ||
                    antenna.file.y[p] != antenna.file.y[0];
        if (!drawn)
            return refuse(tableCellProblem(row.row, QStringLiteral("antenna"),
                                           texts::tableAntennaEmpty.arg(row.antenna)));
        // Only kind 2 may come from a table: lobesDrawn() gives a source its height, tilt and
        // vertical cut for that kind alone, and another kind would lose what the row says.
        if (antenna.file.lobeKind != QLatin1String("2"))
            return refuse(tableCellProblem(row.row, QStringLiteral("antenna"),
                                           texts::tableAntennaVertical.arg(row.antenna)));
        if (!row.frequencyMHz && !usableFrequency(antenna.frequencyMHz))
            return refuse(tableCellProblem(row.row, QStringLiteral("frequenza"),
                                           texts::tableFrequencyMissing));
        rowAntennas.push_back(&antenna);
    }

    // Each row as the antenna's opening and a click.
    const std::size_t first = document.site().sources.size();
    const TableAntenna *loaded = nullptr;
    for (std::size_t i = 0; i < rows->size(); ++i) {
        const SourceRow &row = rows->at(i);
        const TableAntenna &antenna = *rowAntennas[i];
        // loaded is the antenna now in place with its own frequency. For four rows of antenna A
        // where the third gives 900 MHz, the first stores A, the second reuses it, the third
        // stores it with 900 and clears loaded, and the fourth stores A again to get its own
        // frequency back.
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
        // The worksheet takes the plot before lobesDrawn() below, which builds the source from
        // that same worksheet.
        applyLobePlot(document.ws(), plot);
        m_context.plan.setDrawStyle(Canvas::DrawStyle::Solid);
        // A level's place in the plot picks its colour from fieldLevels, so the two must keep the
        // same order.
        for (std::size_t level = 0; level < plot.levels.size(); ++level)
            m_context.plan.setPoints(plot.levels[level].dots,
                                     paletteColor(fieldLevels[level].colour));
        document.lobesDrawn(plot, row.height, row.tilt);
    }
    // The share of the day is no part of a click: the sources take it afterwards.
    Site site = document.site();
    bool alphas = false;
    // Row i belongs to source first + i: with 3 sources already there, rows 0 and 1 go to sources
    // 3 and 4. The second condition keeps the index within the site.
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
    m_context.setHelp(texts::sourcesImported.arg(rows->size()));
    // Comes after all the drawing, because the undo snapshot is taken from the canvas as it now
    // stands. Its result is not passed on: the sources stay imported even when the snapshot cannot
    // be written.
    document.edited();
    return true;
}

bool TableCommands::exportSources(const QString &path)
{
    if (!georeferenced())
        return false;
    const Document &document = m_context.document;
    // The whole text is made before the file is touched, so a site that cannot be put in a table
    // leaves an existing file as it was.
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
    // The path is filled in last, so that a "%1" in a file name is not taken for a place to fill.
    m_context.setHelp(texts::sourcesExported.arg(document.site().sources.size())
                          .arg(QDir::toNativeSeparators(path)));
    return true;
}

bool TableCommands::importPoints(const QString &path)
{
    const std::optional<QByteArray> bytes = readTable(path);
    if (!bytes)
        return false;
    Document &document = m_context.document;
    const Read<std::vector<PointRow>> rows =
        readPointsTable(*bytes, *document.ws().georeference, document.ws().metresPerPixel);
    // One string carries either refusal, which counts on error() being empty for a table that was
    // read. The limit is tested only after a good reading, as there are no rows otherwise.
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
    // The sources are left as they were, so setSite() keeps their outlines, and the loop below
    // works out the fields from them.
    document.setSite(std::move(site));
    // Each point marked with its field, as a click marks it.
    for (const PointRow &row : *rows) {
        const double volts = totalFieldAt(document.outlines(), row.point.at);
        drawVerificationPoint(m_context.plan, row.point.at,
                              fieldValueText(volts) + QStringLiteral(" V/m"));
    }
    m_context.setHelp(texts::pointsImported.arg(rows->size()));
    document.edited();
    return true;
}

} // namespace ondaviva
