#pragma once

#include "model/antennafile.h"
#include "model/antennaformats.h"
#include "model/buildingimport.h"
#include "model/buildings.h"
#include "model/read.h"
#include "model/site.h"
#include "model/sitefile.h"
#include "model/sitetables.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

namespace ondaviva {

class Document;
struct MapLayer;

// The one capacity rule: whether the site has room for `sources` more sources, `points` more
// verification points and `buildings` more buildings (maxSiteSources, maxSitePoints,
// maxSiteBuildings). Every edit that adds to the site asks it, a click included.
bool roomFor(const Site &site, std::size_t sources, std::size_t points = 0,
             std::size_t buildings = 0);

// A table's bytes, up to the size a table of the site's largest may have; the message
// otherwise. The site must be placed on the map first.
Read<QByteArray> readTableFile(const Document &document, const QString &path);

// An antenna a sources table names, read once for all the rows that name it.
struct TableAntenna
{
    QString path; // canonical
    AntennaFile file;
    std::vector<QPointF> verticalCut;
    double frequencyMHz = 0.0;      // 0: the antenna names none
    std::vector<AntennaCut> toKeep; // a manufacturer's cuts, kept once the table is imported
};

// What an import of sources reads before anything changes: the rows, and the antennas they
// name, each read once. Reads no widget and changes nothing, so it may run on a thread of its
// own (it stops early, with an empty message, when its WorkProgress is stopped).
struct SourcesRead
{
    std::vector<SourceRow> rows;
    std::vector<TableAntenna> antennas;
    std::vector<std::size_t> rowAntenna; // each row's, in antennas
    TableEncoding encoding = TableEncoding::Utf8;
};
Read<SourcesRead> readSources(const QByteArray &bytes, const Georeference &georeference,
                              float metresPerPixel, const QString &tablePath);

// What an import added, and what the table's reading had to tell (a table read as
// Windows-1252).
struct Imported
{
    std::size_t count = 0;
    std::optional<QString> readingNote;
};

// Each row a source, as if its antenna had been opened, its power and direction typed and its
// position clicked: one undo step for the table. The message, nothing changed, otherwise.
Read<Imported> addSources(Document &document, const SourcesRead &read);
// The points of a table read by readPointsTable(), each marked with its field at its own
// height: one undo step.
Read<Imported> addPoints(Document &document, const std::vector<PointRow> &rows,
                         TableEncoding encoding = TableEncoding::Utf8);

// A click's verification point at `at`, marked with its field: one undo step. The message when
// the site has no room for it.
std::optional<QString> addPoint(Document &document, QPointF at);

// The table at `path` read and imported, for a caller with no progress to show.
// importSources() refuses a table that gives a row twice (repeatedRowProblem()).
Read<Imported> importSources(Document &document, const QString &path);
Read<Imported> importPoints(Document &document, const QString &path);

// Buildings added at the end of the site and drawn on the plan, as one undo step; the message
// when the site has no room for them.
std::optional<QString> addBuildings(Document &document, std::vector<Building> buildings);

// The buildings of a layer read from `file` (its name, for the messages), the attributes
// chosen: what was added (none when no building falls on the plan: nothing changed) and how
// many were left off the plan; the message, nothing changed, otherwise.
struct BuildingsImported
{
    std::size_t count = 0;
    int skipped = 0;
};
Read<BuildingsImported> importLayerBuildings(Document &document, const MapLayer &layer,
                                             const BuildingFields &fields, const QString &file);

// The layer has no attributes to read a height from.
QString layerWithoutFieldsText(const QString &file);
// No building of the layer falls on the plan.
QString noBuildingOnPlanText(const QString &file);

} // namespace ondaviva
