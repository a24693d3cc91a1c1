#include "model/sitetables.h"

#include "model/compliance.h"
#include "model/mapprojection.h"
#include "model/msifile.h"
#include "model/numbers.h"
#include "model/ranges.h"
#include "model/report.h"
#include "model/sitefile.h"

#include <QLocale>
#include <QStringList>

#include <cmath>
#include <limits>

namespace ondaviva {

namespace {

// The cells of a table, one record a row, as a spreadsheet reads CSV: a quoted cell may hold
// the separator, a line break and "" for a quote.
struct Table
{
    QChar separator;
    QStringList header; // lower case, trimmed
    std::vector<QStringList> rows;
};

// More rows than maxTableRows: nothing more is read.
Read<Table> splitTable(const QByteArray &bytes)
{
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    Table table;
    const qsizetype firstBreak = text.indexOf(QLatin1Char('\n'));
    const QStringView headerLine =
        QStringView(text).left(firstBreak < 0 ? text.size() : firstBreak);
    table.separator = QLatin1Char(',');
    for (const QChar c : headerLine) {
        if (c == QLatin1Char(';') || c == QLatin1Char(',')) {
            table.separator = c;
            break;
        }
    }
    std::vector<QStringList> records;
    QStringList record;
    QString cell;
    bool quoted = false;
    bool any = false; // the record has a character, so an empty last line is no record
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    cell += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cell += c;
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted = true;
            any = true;
        } else if (c == table.separator) {
            record.append(cell);
            cell.clear();
            any = true;
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() &&
                text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            record.append(cell);
            cell.clear();
            records.push_back(std::move(record));
            record = QStringList();
            any = false;
            if (records.size() > std::size_t(maxTableRows) + 1)
                return Read<Table>::failed(
                    QStringLiteral("La tabella ha più di %1 righe oltre l'intestazione")
                        .arg(maxTableRows));
        } else {
            cell += c;
            any = true;
        }
    }
    if (any || !record.isEmpty()) {
        record.append(cell);
        records.push_back(std::move(record));
    }
    if (records.size() > std::size_t(maxTableRows) + 1)
        return Read<Table>::failed(
            QStringLiteral("La tabella ha più di %1 righe oltre l'intestazione").arg(maxTableRows));
    if (records.empty())
        return Read<Table>::failed(
            QStringLiteral("La tabella è vuota: manca anche l'intestazione"));
    for (const QString &name : records.front())
        table.header.append(name.trimmed().toLower());
    records.erase(records.begin());
    table.rows = std::move(records);
    return table;
}

bool blankRow(const QStringList &cells)
{
    for (const QString &cell : cells)
        if (!cell.trimmed().isEmpty())
            return false;
    return true;
}

// One data row, its cells found by their columns' names.
class Row
{
public:
    Row(const Table &table, const QStringList &cells, int number)
        : m_table(table), m_cells(cells), m_number(number)
    {
    }

    int number() const { return m_number; }
    bool has(const char *column) const { return !text(column).isEmpty(); }
    QString text(const char *column) const
    {
        const qsizetype at = m_table.header.indexOf(QLatin1String(column));
        return at >= 0 && at < m_cells.size() ? m_cells.at(at).trimmed() : QString();
    }

    // The cell as a number: a decimal point, or with ";" between the cells a decimal comma.
    Read<double> number(const char *column) const
    {
        QString cell = text(column);
        if (cell.isEmpty())
            return Read<double>::failed(problem(column, QStringLiteral("manca il valore")));
        const QString written = cell;
        if (m_table.separator == QLatin1Char(';'))
            cell.replace(QLatin1Char(','), QLatin1Char('.'));
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::RejectGroupSeparator);
        bool ok = false;
        const double value = c.toDouble(cell, &ok);
        if (!ok || !std::isfinite(value))
            return Read<double>::failed(
                problem(column, QStringLiteral("\"%1\" non è un numero").arg(written.left(40))));
        return value;
    }
    // An optional column: the fallback when the cell is empty.
    Read<double> number(const char *column, double fallback) const
    {
        return has(column) ? number(column) : Read<double>(fallback);
    }

    QString problem(const char *column, const QString &what) const
    {
        return tableCellProblem(m_number, QString::fromLatin1(column), what);
    }

private:
    const Table &m_table;
    const QStringList &m_cells;
    int m_number;
};

std::optional<QString> missingColumn(const Table &table, std::initializer_list<const char *> names)
{
    for (const char *name : names)
        if (!table.header.contains(QLatin1String(name)))
            return QStringLiteral("Manca la colonna \"%1\"").arg(QLatin1String(name));
    return std::nullopt;
}

std::optional<QString> missingPlaceColumns(const Table &table)
{
    const auto has = [&](const char *name) { return table.header.contains(QLatin1String(name)); };
    if ((has("est") && has("nord")) || (has("lat") && has("lon")))
        return std::nullopt;
    return QStringLiteral("Mancano le colonne \"est\" e \"nord\" (o \"lat\" e \"lon\")");
}

// The row's map point: its east and north, or its latitude and longitude projected. The
// column named in a message is the first of the pair the row uses.
Read<QPointF> mapPointOf(const Row &row, const MapProjection &projection, const char **firstColumn)
{
    if (row.has("est") || row.has("nord") || !(row.has("lat") || row.has("lon"))) {
        *firstColumn = "est";
        const Read<double> east = row.number("est");
        if (!east)
            return Read<QPointF>::failed(east.error());
        const Read<double> north = row.number("nord");
        if (!north)
            return Read<QPointF>::failed(north.error());
        return QPointF(*east, *north);
    }
    *firstColumn = "lat";
    const Read<double> latitude = row.number("lat");
    if (!latitude)
        return Read<QPointF>::failed(latitude.error());
    if (std::abs(*latitude) > 90.0)
        return Read<QPointF>::failed(
            row.problem("lat", QStringLiteral("la latitudine va da -90 a 90 gradi")));
    const Read<double> longitude = row.number("lon");
    if (!longitude)
        return Read<QPointF>::failed(longitude.error());
    if (std::abs(*longitude) > 180.0)
        return Read<QPointF>::failed(
            row.problem("lon", QStringLiteral("la longitudine va da -180 a 180 gradi")));
    const Read<QPointF> map = projection.fromLongitudeLatitude(QPointF(*longitude, *latitude));
    if (!map)
        return Read<QPointF>::failed(row.problem("lat", map.error()));
    return *map;
}

QString offCanvas(const Row &row, const char *firstColumn)
{
    return row.problem(firstColumn, QStringLiteral("il punto cade fuori dalla planimetria"));
}

// A problem of a value as the boxes say it, told for the row's column.
template <typename Check>
std::optional<QString> rangeProblem(const Row &row, const char *column, double value, Check check)
{
    const std::optional<QString> problem = check(value);
    if (!problem)
        return std::nullopt;
    return row.problem(column, *problem);
}

Read<SourceRow> sourceRowOf(const Row &row, const Georeference &georeference, float metresPerPixel,
                            const MapProjection &projection)
{
    using Failed = Read<SourceRow>;
    SourceRow source;
    source.row = row.number();
    source.name = row.text("nome");
    const char *placeColumn = "est";
    const Read<QPointF> map = mapPointOf(row, projection, &placeColumn);
    if (!map)
        return Failed::failed(map.error());
    source.map = *map;
    // Where a click would place it: x as a single, y a whole row.
    const QPointF canvas = canvasPoint(georeference, metresPerPixel, source.map);
    const std::optional<std::int16_t> y = toInt16(canvas.y());
    const float x = static_cast<float>(canvas.x());
    if (!placesOnCanvas(canvas.x(), canvas.y()) || !y || !onCanvas(x, *y))
        return Failed::failed(offCanvas(row, placeColumn));
    source.originX = x;
    source.originY = *y;

    const Read<double> height = row.number("quota");
    if (!height)
        return Failed::failed(height.error());
    if (auto problem = rangeProblem(row, "quota", *height, antennaHeightProblem))
        return Failed::failed(*problem);
    source.height = *height;

    const Read<double> azimuth = row.number("azimut");
    if (!azimuth)
        return Failed::failed(azimuth.error());
    const Read<double> north = projection.northGridBearing(source.map);
    if (!north)
        return Failed::failed(row.problem(placeColumn, north.error()));
    source.direction = canvasDirection(*azimuth, *north, georeference.rotation);

    const Read<double> tilt = row.number("tilt", 0.0);
    if (!tilt)
        return Failed::failed(tilt.error());
    if (auto problem = rangeProblem(row, "tilt", *tilt, tiltProblem))
        return Failed::failed(*problem);
    source.tilt = *tilt;

    const Read<double> power = row.number("potenza");
    if (!power)
        return Failed::failed(power.error());
    const ValueRange &powerRange = rangeOf(Quantity::Power);
    if (!powerRange.contains(*power))
        return Failed::failed(row.problem(
            "potenza", QStringLiteral("bisogna inserire un numero di watt maggiore o uguale a %1")
                           .arg(powerRange.minimumText())));
    source.powerW = *power;

    source.antenna = row.text("antenna");
    if (source.antenna.isEmpty())
        return Failed::failed(row.problem("antenna", QStringLiteral("manca il file antenna")));

    if (row.has("frequenza")) {
        const Read<double> frequency = row.number("frequenza");
        if (!frequency)
            return Failed::failed(frequency.error());
        if (auto problem = rangeProblem(row, "frequenza", *frequency, frequencyProblem))
            return Failed::failed(*problem);
        source.frequencyMHz = *frequency;
    }

    const Read<double> alpha = row.number("alpha24h", 1.0);
    if (!alpha)
        return Failed::failed(alpha.error());
    if (auto problem = rangeProblem(row, "alpha24h", *alpha, alphaProblem))
        return Failed::failed(*problem);
    source.alpha24h = *alpha;
    return source;
}

std::optional<Environment> environmentOf(const QString &text)
{
    for (const Environment environment :
         {Environment::Outdoor, Environment::IndoorWithWindows, Environment::IndoorNoWindows,
          Environment::ExposureOnly}) {
        if (text.compare(environmentText(environment), Qt::CaseInsensitive) == 0)
            return environment;
    }
    return environmentFromId(text);
}

Read<PointRow> pointRowOf(const Row &row, const Georeference &georeference, float metresPerPixel,
                          const MapProjection &projection)
{
    using Failed = Read<PointRow>;
    PointRow point;
    point.row = row.number();
    const char *placeColumn = "est";
    const Read<QPointF> map = mapPointOf(row, projection, &placeColumn);
    if (!map)
        return Failed::failed(map.error());
    const QPointF canvas = canvasPoint(georeference, metresPerPixel, *map);
    if (!placesOnCanvas(canvas.x(), canvas.y()))
        return Failed::failed(offCanvas(row, placeColumn));
    point.point.at = canvas;
    point.point.name = row.text("nome").left(maxSiteTextLength);
    if (row.has("quota")) {
        const Read<double> height = row.number("quota");
        if (!height)
            return Failed::failed(height.error());
        if (auto problem = rangeProblem(row, "quota", *height, pointHeightProblem))
            return Failed::failed(*problem);
        point.point.height = *height;
    }
    if (row.has("ambiente")) {
        const std::optional<Environment> environment = environmentOf(row.text("ambiente"));
        if (!environment)
            return Failed::failed(row.problem(
                "ambiente",
                QStringLiteral("\"%1\" non è un ambiente: deve valere \"esterno\", \"interno con "
                               "finestre\", \"interno senza finestre\" o \"solo limite di "
                               "esposizione\"")
                    .arg(row.text("ambiente").left(40))));
        point.point.environment = *environment;
    }
    return point;
}

template <typename RowValue, typename ReadRow>
Read<std::vector<RowValue>> readRows(const QByteArray &bytes, const Georeference &georeference,
                                     float metresPerPixel,
                                     std::initializer_list<const char *> required, ReadRow readRow)
{
    using Failed = Read<std::vector<RowValue>>;
    const Read<Table> table = splitTable(bytes);
    if (!table)
        return Failed::failed(table.error());
    if (auto missing = missingColumn(*table, required))
        return Failed::failed(*missing);
    if (auto missing = missingPlaceColumns(*table))
        return Failed::failed(*missing);
    // One change of system for every row: setting one up costs far more than a row.
    const MapProjection projection(georeference.crs);
    std::vector<RowValue> rows;
    for (std::size_t i = 0; i < table->rows.size(); ++i) {
        const QStringList &cells = table->rows[i];
        if (blankRow(cells))
            continue;
        const Row row(*table, cells, int(i) + 2);
        Read<RowValue> value = readRow(row, georeference, metresPerPixel, projection);
        if (!value)
            return Failed::failed(value.error());
        rows.push_back(std::move(*value));
    }
    if (rows.empty())
        return Failed::failed(QStringLiteral("La tabella non ha righe oltre l'intestazione"));
    return rows;
}

// Enough digits that reading the text gives the same double.
QString exactText(double value)
{
    return QString::number(value, 'g', std::numeric_limits<double>::max_digits10);
}

QString csvCell(const QString &text)
{
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

QString tableCellProblem(int row, const QString &column, const QString &problem)
{
    return QStringLiteral("Riga %1, colonna \"%2\": %3").arg(row).arg(column, problem);
}

Read<std::vector<SourceRow>>
readSourcesTable(const QByteArray &bytes, const Georeference &georeference, float metresPerPixel)
{
    return readRows<SourceRow>(bytes, georeference, metresPerPixel,
                               {"nome", "quota", "azimut", "potenza", "antenna"}, sourceRowOf);
}

Read<std::vector<PointRow>> readPointsTable(const QByteArray &bytes,
                                            const Georeference &georeference, float metresPerPixel)
{
    return readRows<PointRow>(bytes, georeference, metresPerPixel, {"nome"}, pointRowOf);
}

Read<QByteArray> sourcesTableText(const Site &site, const Georeference &georeference,
                                  float metresPerPixel)
{
    QStringList lines{
        QStringLiteral("nome;est;nord;quota;azimut;tilt;potenza;antenna;frequenza;alpha24h")};
    const MapProjection projection(georeference.crs);
    for (std::size_t i = 0; i < site.sources.size(); ++i) {
        const Source &source = site.sources[i];
        if (source.lobeKind != QLatin1String("2"))
            return Read<QByteArray>::failed(
                QStringLiteral("La sorgente %1 è di una sezione verticale: una tabella porta solo "
                               "le sorgenti di una pianta")
                    .arg(i + 1));
        const QPointF map =
            mapPoint(georeference, metresPerPixel, QPointF(source.originX, source.originY));
        const QString east = exactText(map.x());
        const QString north = exactText(map.y());
        // The bearing of north where the table puts the source, so that reading the table
        // works out the same direction.
        const Read<double> beta =
            projection.northGridBearing(QPointF(east.toDouble(), north.toDouble()));
        if (!beta)
            return Read<QByteArray>::failed(beta.error());
        double azimuth = geographicAzimuth(source.direction, *beta, georeference.rotation);
        // The sum may miss the direction by a last digit: step to the azimuth that gives it.
        for (int step = 0; step < 8; ++step) {
            const double back = canvasDirection(azimuth, *beta, georeference.rotation);
            if (back == source.direction)
                break;
            azimuth = std::nextafter(azimuth, back < source.direction ? 1e9 : -1e9);
        }
        const QString antenna = source.antennaFile.isEmpty()
                                    ? antennaFileNameFor(source.antennaName)
                                    : source.antennaFile;
        const QStringList cells{
            mapSourceLabel(i),
            east,
            north,
            exactText(source.height),
            exactText(azimuth),
            exactText(source.mechanicalTilt),
            exactText(double(source.powerW)),
            csvCell(antenna),
            usableFrequency(source.frequencyMHz) ? exactText(source.frequencyMHz) : QString(),
            exactText(source.alpha24h),
        };
        lines.append(cells.join(QLatin1Char(';')));
    }
    return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

} // namespace ondaviva
