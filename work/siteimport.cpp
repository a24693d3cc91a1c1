/*
 * Brings sources, verification points and buildings into the site in bulk, from tables and map
 * layers. Reading and adding are separate: readTableFile() and readSources() leave the document
 * alone, and addSources(), addPoints() and addBuildings() first check that everything fits and
 * then make one undo step for the whole batch. importSources(), importPoints() and
 * importLayerBuildings() chain the two halves for callers with nobody to ask. Sources are not
 * built directly: each row is replayed as an antenna loaded and a click through drawLobes(), so an
 * imported source goes through the same code as a drawn one.
 */
#include "work/siteimport.h"

#include "model/antennafile.h"
#include "model/compliance.h"
#include "model/exposure.h"
#include "model/field.h"
#include "model/filebytes.h"
#include "model/maplayer.h"
#include "model/messages.h"
#include "model/report.h"
#include "model/tableantenna.h"
#include "model/workprogress.h"
#include "surface/buildingdrawing.h"
#include "surface/canvas.h"
#include "surface/sitedrawing.h"
#include "work/antennaimport.h"
#include "work/document.h"
#include "work/lobeedits.h"
#include "work/worktexts.h"
#include "workfiles/antennafrequencies.h"
#include "workfiles/installpaths.h"

#include <QFileInfo>

#include <map>

namespace ondaviva {

namespace {

// Tables are a few hundred kilobytes; this leaves room for the 10,000 rows they may hold.
constexpr qint64 maxTableBytes = 16 * 1000 * 1000;

// The antenna at a path the table's rule gave. The file came from a table, which anybody may
// have written: what it holds is never quoted, only its name as the row writes it.
Read<TableAntenna> loadTableAntenna(const QString &path, const QString &written)
{
    const QFileInfo info(path);
    if (!info.isReadable())
        return Read<TableAntenna>::failed(texts::tableAntennaUnreadable.arg(quotedValue(written)));
    // The size is looked at before the file is read, so an oversized one is refused without
    // loading it. The message gives the limit in millions of bytes.
    if (info.size() > maxPatternFileBytes)
        return Read<TableAntenna>::failed(texts::tableAntennaTooLarge.arg(quotedValue(written))
                                              .arg(maxPatternFileBytes / 1000000));
    // The reader's own error is dropped below: the row's message is built from the name written in
    // the table alone.
    Read<QuietAntenna> read = readAntennaQuietly(path);
    if (!read)
        return Read<TableAntenna>::failed(texts::tableAntennaNotAntenna.arg(quotedValue(written)));
    TableAntenna antenna;
    antenna.path = path;
    antenna.file = std::move(read->antenna);
    antenna.toKeep = std::move(read->toKeep);
    // A vertical cut found in the pattern itself wins. The companion file is looked for only when
    // a horizontal antenna came without one.
    std::optional<AntennaFile> verticalCut = std::move(read->verticalCut);
    if (antenna.file.lobeKind == QLatin1String("2") && !verticalCut)
        verticalCut = readVerticalCompanion(path);
    // Both coordinates are read by the same index, so y must be at least as long as x.
    if (antenna.file.lobeKind == QLatin1String("2") && verticalCut)
        for (std::size_t i = 0; i < verticalCut->x.size(); ++i)
            antenna.verticalCut.emplace_back(verticalCut->x[i], verticalCut->y[i]);
    // A frequency of 0 in the file means it names none, and the one kept for that path is asked
    // for instead.
    antenna.frequencyMHz =
        antenna.file.frequencyMHz != 0.0 ? antenna.file.frequencyMHz : antennaFrequency(path);
    return antenna;
}

} // namespace

bool roomFor(const Site &site, std::size_t sources, std::size_t points, std::size_t buildings)
{
    // The limits are inclusive and count what is there plus what is coming: a site one source
    // short of the maximum has room for one more, not for two. Callers ask for a whole batch at
    // once, so a table is taken entire or refused entire.
    return site.sources.size() + sources <= std::size_t(maxSiteSources) &&
           site.verificationPoints.size() + points <= std::size_t(maxSitePoints) &&
           site.buildings.size() + buildings <= std::size_t(maxSiteBuildings);
}

Read<QByteArray> readTableFile(const Document &document, const QString &path)
{
    // Asked first because the rows are placed on the plan through the georeference.
    // importSources() and importPoints() dereference it after this call without testing it again.
    if (!document.ws().georeference)
        return Read<QByteArray>::failed(texts::tableNeedsGeoreference);
    QString error;
    std::optional<QByteArray> bytes = readWholeFile(path, maxTableBytes, &error);
    if (!bytes)
        return Read<QByteArray>::failed(error);
    return std::move(*bytes);
}

Read<SourcesRead> readSources(const QByteArray &bytes, const Georeference &georeference,
                              float metresPerPixel, const QString &tablePath)
{
    using Failed = Read<SourcesRead>;
    // The first row with a problem ends the reading with its row and column, so a result that
    // succeeds has an antenna index in rowAntenna for every row.
    SourcesRead read;
    Read<std::vector<SourceRow>> rows =
        readSourcesTable(bytes, georeference, metresPerPixel, &read.encoding);
    if (!rows)
        return Failed::failed(rows.error());
    read.rows = std::move(*rows);
    const QString antennaFolder = hostPath(QString::fromLatin1(paths::antennaFolder));
    const QString tableFolder = QFileInfo(tablePath).absolutePath();
    // Each antenna file is read once however many rows name it. Rows naming A, B and A give two
    // antennas and the indexes 0, 1, 0. The key is the resolved path, so two spellings that lead
    // to the same path share one entry.
    std::map<QString, std::size_t> byPath;
    for (const SourceRow &row : read.rows) {
        // Looked at before each row, since a row may read a file. The message is empty because a
        // stop is no mistake in the table.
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
        // The reference is taken after the push_back above, which may move the whole vector.
        const TableAntenna &antenna = read.antennas[found->second];
        // A pattern of its origin alone draws no lobe, and such a click places no source.
        bool drawn = false;
        // One point that differs from the first is enough. Points (0,0), (0,0), (3,1) draw
        // something; (0,0) repeated, or fewer than two points, does not.
        for (std::size_t p = 1; p < antenna.file.x.size() && p < antenna.file.y.size(); ++p)
            drawn = drawn || antenna.file.x[p] != antenna.file.x[0] ||
                    antenna.file.y[p] != antenna.file.y[0];
        if (!drawn)
            return refuse(antennaColumn, texts::tableAntennaEmpty.arg(quotedValue(row.antenna)));
        // Only kind "2" is accepted: drawLobes() checks the height and tilt for that kind alone,
        // and the source keeps them for that kind alone, so a row's values would be lost on
        // another.
        if (antenna.file.lobeKind != QLatin1String("2"))
            return refuse(antennaColumn, texts::tableAntennaVertical.arg(quotedValue(row.antenna)));
        // The antenna's own frequency matters only when the row gives none, as the row's takes
        // precedence when the source is drawn.
        if (!row.frequencyMHz && !usableFrequency(antenna.frequencyMHz))
            return refuse(QStringLiteral("frequenza"), texts::tableFrequencyMissing);
        // Added after every check of the row, so entry i belongs to row i.
        read.rowAntenna.push_back(found->second);
    }
    return read;
}

Read<Imported> addSources(Document &document, const SourcesRead &read)
{
    const std::vector<SourceRow> &rows = read.rows;
    // The whole table is counted before the edit starts, so a full site is refused with nothing
    // drawn.
    if (!roomFor(document.site(), rows.size()))
        return Read<Imported>::failed(texts::tooManySources.arg(maxSiteSources));
    QString problem;
    const bool added = document.edit(QStringLiteral("Importa sorgenti"), [&] {
        for (const TableAntenna &antenna : read.antennas)
            keepAntennaCutsQuietly(antenna.toKeep);
        // Each row as the antenna's opening and a click.
        const std::size_t first = document.site().sources.size();
        // Rows in sequence with the same antenna load it once. A row with its own frequency always
        // loads, and leaves `loaded` null so that the next row loads again and does not inherit
        // that frequency. Three rows of antenna A load it once; if the second names a frequency,
        // three times.
        const TableAntenna *loaded = nullptr;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const SourceRow &row = rows[i];
            const TableAntenna &antenna = read.antennas[read.rowAntenna[i]];
            if (loaded != &antenna || row.frequencyMHz) {
                storeAntenna(document.ws(), antenna.file, antenna.path);
                // The pattern goes into the worksheet, while the cut, frequency, file name and
                // electrical tilt go into the document: drawLobes() draws from the first and
                // lobesDrawn() completes the source from the second.
                document.antennaLoaded(
                    antenna.verticalCut, row.frequencyMHz.value_or(antenna.frequencyMHz),
                    QFileInfo(antenna.path).fileName(), antenna.file.electricalTilt);
                loaded = row.frequencyMHz ? nullptr : &antenna;
            }
            const LobePlotResult result =
                drawLobes(document, row.powerW, row.direction, QPointF(row.originX, row.originY),
                          row.height, row.tilt);
            if (!result.plot) {
                problem = tableCellProblem(row.row, QStringLiteral("antenna"), result.error);
                return false;
            }
        }
        // The share of the day and the operator's name are no part of a click: the sources
        // take them afterwards.
        Site site = document.site();
        // Set by a different name as well as by a different share of the day. When no row changes
        // either, the site is not set a second time.
        bool alphas = false;
        // Clicks append their sources in row order, so row i is source first + i: with four
        // sources already there, row 0 is source 4. The pairing needs one source per row, which is
        // why readSources() refuses patterns that draw no lobe.
        for (std::size_t i = 0; i < rows.size() && first + i < site.sources.size(); ++i) {
            Source &source = site.sources[first + i];
            if (rows[i].alpha24h != source.alpha24h || rows[i].name != source.label) {
                source.alpha24h = rows[i].alpha24h;
                source.label = rows[i].name.left(maxSiteTextLength);
                alphas = true;
            }
        }
        if (alphas)
            document.setSite(std::move(site));
        return true;
    });
    if (!added)
        return Read<Imported>::failed(problem);
    return Imported{rows.size(), tableEncodingNote(read.encoding)};
}

Read<Imported> addPoints(Document &document, const std::vector<PointRow> &rows,
                         TableEncoding encoding)
{
    if (!roomFor(document.site(), 0, rows.size()))
        return Read<Imported>::failed(texts::tooManyPoints.arg(maxSitePoints));
    document.edit(QStringLiteral("Importa punti"), [&] {
        Site site = document.site();
        const std::size_t first = site.verificationPoints.size();
        for (const PointRow &row : rows)
            site.verificationPoints.push_back(row.point);
        document.setSite(std::move(site));
        // Each point marked with its field at its own height, as the tables give it.
        Site added = document.site(); // the new points alone, for their fields
        // The sources stay in this copy, since they make the field, and only the older points go.
        // With three points before and two imported, totals has two values and totals[i] belongs
        // to rows[i].
        added.verificationPoints.erase(added.verificationPoints.begin(),
                                       added.verificationPoints.begin() + std::ptrdiff_t(first));
        const std::vector<double> totals = totalFieldsAtPoints(added);
        for (std::size_t i = 0; i < rows.size(); ++i)
            drawVerificationPoint(document.plan(), rows[i].point.at,
                                  fieldValueText(totals[i]) + QStringLiteral(" V/m"));
        return true;
    });
    return Imported{rows.size(), tableEncodingNote(encoding)};
}

std::optional<QString> addPoint(Document &document, QPointF at)
{
    if (!roomFor(document.site(), 0, 1))
        return texts::siteFullOfPoints.arg(maxSitePoints);
    document.edit(QStringLiteral("Punto di verifica"), [&] {
        // The change is made on a copy, because setSite() compares what it is given with the site
        // still held to decide which outlines to keep.
        Site next = document.site();
        next.verificationPoints.emplace_back(at);
        // A clicked point has no height of its own: its field is the plane's.
        const double volts = totalFieldAt(document.outlines(), at);
        document.setSite(std::move(next));
        drawVerificationPoint(document.plan(), at, fieldValueText(volts) + QStringLiteral(" V/m"));
        return true;
    });
    return std::nullopt;
}

Read<Imported> importSources(Document &document, const QString &path)
{
    // Until addSources() is reached nothing in the document changes, so an unreadable file, a bad
    // cell or a repeated row leaves the work as it was.
    const Read<QByteArray> bytes = readTableFile(document, path);
    if (!bytes)
        return Read<Imported>::failed(bytes.error());
    const Read<SourcesRead> read =
        readSources(*bytes, *document.ws().georeference, document.ws().metresPerPixel, path);
    if (!read)
        return Read<Imported>::failed(read.error());
    // Without a window to ask, a row given twice is a mistake in the table.
    if (const std::optional<QString> repeated =
            repeatedRowProblem(read->rows, document.ws().metresPerPixel))
        return Read<Imported>::failed(*repeated);
    return addSources(document, *read);
}

Read<Imported> importPoints(Document &document, const QString &path)
{
    const Read<QByteArray> bytes = readTableFile(document, path);
    if (!bytes)
        return Read<Imported>::failed(bytes.error());
    // Filled by the reader with the encoding it found, and passed on for the note that goes with
    // the count.
    TableEncoding encoding = TableEncoding::Utf8;
    const Read<std::vector<PointRow>> rows = readPointsTable(
        *bytes, *document.ws().georeference, document.ws().metresPerPixel, &encoding);
    if (!rows)
        return Read<Imported>::failed(rows.error());
    return addPoints(document, *rows, encoding);
}

std::optional<QString> addBuildings(Document &document, std::vector<Building> buildings)
{
    // Nothing to add is no error, and must not make an undo step that undoes nothing.
    if (buildings.empty())
        return std::nullopt;
    if (!roomFor(document.site(), 0, 0, buildings.size()))
        return QStringLiteral("Un sito conserva al massimo %1 edifici: ne ha già %2, non se ne "
                              "possono aggiungere altri %3.")
            .arg(maxSiteBuildings)
            .arg(document.site().buildings.size())
            .arg(buildings.size());
    // One Annulla takes them all back, with their outlines.
    document.edit(QStringLiteral("Aggiungi edifici"), [&] {
        // Drawn before the insertion below, which moves the buildings out of the vector and leaves
        // nothing usable to draw.
        Canvas &plan = document.plan();
        for (const Building &building : buildings)
            drawBuilding(plan, building, plan.foreground());
        Site next = document.site();
        next.buildings.insert(next.buildings.end(), std::make_move_iterator(buildings.begin()),
                              std::make_move_iterator(buildings.end()));
        document.setSite(std::move(next));
        return true;
    });
    return std::nullopt;
}

QString layerWithoutFieldsText(const QString &file)
{
    return QStringLiteral("Il livello \"%1\" non ha attributi: l'altezza degli edifici non si "
                          "può leggere.")
        .arg(file);
}

QString noBuildingOnPlanText(const QString &file)
{
    return QStringLiteral("Nessun edificio del livello \"%1\" cade sulla planimetria: non è "
                          "stato importato nulla.")
        .arg(file);
}

Read<BuildingsImported> importLayerBuildings(Document &document, const MapLayer &layer,
                                             const BuildingFields &fields, const QString &file)
{
    using Failed = Read<BuildingsImported>;
    // Checked before the layer is read, so the message can name the file and the missing
    // attributes.
    if (layer.fields.isEmpty())
        return Failed::failed(layerWithoutFieldsText(file));
    const Worksheet &ws = document.ws();
    const Read<ImportedBuildings> imported =
        importBuildings(layer, fields, ws.georeference, ws.metresPerPixel, document.plan().size());
    if (!imported)
        return Failed::failed(imported.error());
    BuildingsImported done{imported->buildings.size(), imported->skipped};
    // No building to add still counts as a success, with the number skipped and no undo step. The
    // caller sees the zero and can say so with noBuildingOnPlanText().
    if (done.count == 0)
        return done;
    if (const std::optional<QString> problem = addBuildings(document, imported->buildings))
        return Failed::failed(*problem);
    return done;
}

} // namespace ondaviva
