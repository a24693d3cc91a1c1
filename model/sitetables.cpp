/*
 * Turns CSV tables of antenna sources and of points into checked rows placed on a site's plan, and
 * writes a site's sources back as such a table. Reading runs in stages: the bytes are decoded, the
 * text is split into records of wanted cells, the header is checked, and each record becomes a row
 * through a map projection shared by the whole table. The first problem ends the read with a
 * message naming the row and usually the column, so a caller gets the whole table or none of it.
 * Writing mirrors the reader's rules for separator, quotes, apostrophe marks and number digits, so
 * the two must change together.
 */
#include "model/sitetables.h"

#include "model/compliance.h"
#include "model/filebytes.h"
#include "model/mapprojection.h"
#include "model/messages.h"
#include "model/msifile.h"
#include "model/numbers.h"
#include "model/ranges.h"
#include "model/report.h"
#include "model/sitefile.h"
#include "model/workprogress.h"

#include <QHash>
#include <QLocale>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace ondaviva {

namespace {

// The columns a table may have, by the names of its header.
enum Column {
    Nome,
    Est,
    Nord,
    Lat,
    Lon,
    Quota,
    Azimut,
    Tilt,
    Potenza,
    Antenna,
    Frequenza,
    Alpha24h,
    Ambiente,
    // Sizes the name table and the cell arrays, so it has to stay last.
    ColumnCount
};
// Indexed by Column, so the order must follow the enum: a name out of place would bind a header to
// the wrong values. The names are in lower case because splitTable() lowers the header's cells
// before comparing them.
constexpr std::array<const char *, ColumnCount> columnNames{
    "nome", "est",     "nord",    "lat",       "lon",      "quota",   "azimut",
    "tilt", "potenza", "antenna", "frequenza", "alpha24h", "ambiente"};

QString columnName(Column column)
{
    return QString::fromLatin1(columnNames[column]);
}

using Cells = std::array<QString, ColumnCount>;

// The cells a reader uses, one record a row, as a spreadsheet reads CSV: a quoted cell may hold
// the separator, a line break and "" for a quote. Blank rows are left out; the others keep the
// number a spreadsheet gives them.
struct Table
{
    // Also decides how Row::number() reads a comma inside a cell.
    QChar separator;
    std::array<int, ColumnCount> at; // each column's place in the header, -1 when missing
    struct Record
    {
        // Counts the header as 1 and blank records too, so the first data row is 2. A line break
        // inside quotes does not raise it.
        int number = 0;
        Cells cells; // trimmed, the spreadsheet's mark taken off
    };
    std::vector<Record> rows;
    bool has(Column column) const { return at[column] >= 0; }
};

// The decoded text with the encoding that was recognised, which readRows() hands on to its caller.
struct TableText
{
    QString text;
    TableEncoding encoding = TableEncoding::Utf8;
};

// The common ending of the messages in tableText(): whatever the encoding problem, the remedy told
// to the user is the same.
const QString saveAsUtf8 =
    QStringLiteral("va salvata in UTF-8 (\"CSV UTF-8\" nel foglio di calcolo)");

// Text in UTF-16 without its byte-order mark: most of one byte in two is nul.
bool looksLikeUtf16(QByteArrayView bytes)
{
    // Looks at 512 bytes at most, rounded down to an even count so that both halves of the byte
    // pairs are equally represented.
    const qsizetype n = std::min<qsizetype>(bytes.size(), 512) & ~qsizetype(1);
    if (n < 4)
        return false;
    qsizetype even = 0;
    qsizetype odd = 0;
    for (qsizetype i = 0; i < n; ++i)
        if (bytes[i] == '\0')
            ++(i % 2 == 0 ? even : odd);
    // A quarter of all the bytes is half of those at even or at odd places. "nome" in
    // little-endian UTF-16 has 8 bytes with 4 nuls, all at odd places: 4 * 4 >= 8, so it is
    // recognised. Plain UTF-8 text has no nuls and gives 0.
    return std::max(even, odd) * 4 >= n;
}

// Tries the encodings from the most to the least recognisable: byte-order marks first, then
// unmarked UTF-16 by its nuls, then strict UTF-8, and Windows-1252 only when UTF-8 fails. Plain
// ASCII therefore comes out as UTF-8.
Read<TableText> tableText(const QByteArray &bytes)
{
    using Failed = Read<TableText>;
    // Has to come before the UTF-16 test: the little-endian UTF-32 mark begins with the same FF FE
    // as the UTF-16 one.
    if (bytes.startsWith(QByteArray("\xFF\xFE\0\0", 4)) ||
        bytes.startsWith(QByteArray("\0\0\xFE\xFF", 4)))
        return Failed::failed(QStringLiteral("La tabella è in UTF-32: ") + saveAsUtf8);
    const bool little = bytes.startsWith("\xFF\xFE");
    if (little || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(little ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                             QStringDecoder::Flag::Stateless);
        QString text = utf16(QByteArrayView(bytes).sliced(2));
        // An odd number of bytes leaves half a character at the end, so it is refused even if the
        // decoder reports no error.
        if (utf16.hasError() || bytes.size() % 2 != 0)
            return Failed::failed(
                QStringLiteral("La tabella comincia come UTF-16, ma i suoi byte non lo sono: ") +
                saveAsUtf8);
        return TableText{std::move(text), TableEncoding::Utf16};
    }
    const QByteArrayView body =
        bytes.startsWith("\xEF\xBB\xBF") ? QByteArrayView(bytes).sliced(3) : QByteArrayView(bytes);
    // Nul bytes are valid UTF-8, so without this test such a table would decode without error and
    // fail later on its first nul, with a message that says nothing of the encoding.
    if (looksLikeUtf16(body))
        return Failed::failed(
            QStringLiteral("La tabella sembra in UTF-16 senza il segno d'ordine dei byte (BOM): ") +
            saveAsUtf8);
    // Stateless: a table that ends inside a UTF-8 sequence is not UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(body);
    if (!utf8.hasError())
        return TableText{std::move(text), TableEncoding::Utf8};
    // The five bytes Windows-1252 leaves undefined: some other code page.
    for (const char undefined : {'\x81', '\x8D', '\x8F', '\x90', '\x9D'})
        if (body.contains(undefined))
            return Failed::failed(
                QStringLiteral("La tabella non è né in UTF-8 né in Windows-1252 (ha il byte "
                               "0x%1, che Windows-1252 non usa): ")
                    .arg(
                        QString::number(int(static_cast<unsigned char>(undefined)), 16).toUpper()) +
                saveAsUtf8);
    // Reached only when the bytes are not UTF-8 and hold none of the five undefined bytes. The
    // encoding returned lets the caller tell the user about the guess through tableEncodingNote().
    return TableText{decodeText(body.toByteArray()), TableEncoding::Windows1252};
}

// A text that a spreadsheet would run: a formula's sign, a tab or a carriage return, a minus
// not before a digit, after any number of the marks that keep a cell text.
bool spreadsheetWouldRun(QStringView text)
{
    // Leading apostrophes are skipped so that marking can be undone. "'=A1" counts as text to mark
    // and is written "''=A1"; unmarked() takes one mark off and gives "'=A1" again.
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char('\''))
        ++i;
    if (i == text.size())
        return false;
    const QChar c = text[i];
    if (c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('@') ||
        c == QLatin1Char('\t') || c == QLatin1Char('\r'))
        return true;
    // "-12.5" stays a number and gets no mark, while "-A1" and a lone "-" do.
    return c == QLatin1Char('-') && !(i + 1 < text.size() && text[i + 1] >= QLatin1Char('0') &&
                                      text[i + 1] <= QLatin1Char('9'));
}

// The cell as written before spreadsheetSafeText() marked it.
QString unmarked(QString cell)
{
    // The apostrophe goes only if what follows would have been marked: "'=A1" becomes "=A1", but
    // "'abc" keeps its apostrophe because the writer would not have added it.
    if (cell.startsWith(QLatin1Char('\'')) && spreadsheetWouldRun(QStringView(cell).mid(1)))
        cell.remove(0, 1);
    return cell;
}

// The cells of the columns in `used`, each found once by the header; every other cell is only
// passed over.
Read<Table> splitTable(QStringView text, std::initializer_list<Column> used)
{
    using Failed = Read<Table>;
    Table table;
    table.at.fill(-1);
    // The first ";" or "," of the first line decides for the whole table. A header with a single
    // column has neither, and the comma stands.
    table.separator = QLatin1Char(',');
    for (const QChar c : text) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            break;
        if (c == QLatin1Char(';') || c == QLatin1Char(',')) {
            table.separator = c;
            break;
        }
    }
    const QChar separator = table.separator;

    bool header = true;
    QStringList headerCells;
    // The inverse of table.at. With the header "note;nome;est" it holds -1, Nome, Est, so a cell
    // at place 2 goes straight to Est.
    std::vector<int> slotOf; // each place of the header: the column it holds, or -1
    int record = 1;          // as a spreadsheet numbers it
    int column = 0;
    QString cell;
    Cells cells;
    bool quoted = false;
    int quoteOpened = 0;
    bool any = false;      // the record has a character, so an empty last line is no record
    bool nonBlank = false; // the record has a character besides blanks
    qsizetype lineLength = 0;

    // Names a place in a message: by the header's text when there is one, else by its number
    // counted from 1, as while the header itself is being read.
    const auto columnText = [&](int place) {
        if (header || place >= int(headerCells.size()) || headerCells[place].isEmpty())
            return QString::number(place + 1);
        return QLatin1Char('"') + quotedValue(headerCells[place]) + QLatin1Char('"');
    };
    // Tells whether the characters of a cell need collecting. Header cells all do; in a data row
    // an unused column, or a cell beyond the header's end, is passed over without building its
    // text.
    const auto keeps = [&](int place) {
        return header || (place < int(slotOf.size()) && slotOf[place] >= 0);
    };
    const auto endCell = [&]() -> std::optional<QString> {
        if (header) {
            // Tested before the append, so exactly maxTableColumns columns are still accepted.
            if (headerCells.size() >= maxTableColumns)
                return QStringLiteral("L'intestazione ha più di %1 colonne").arg(maxTableColumns);
            headerCells.append(cell.trimmed().toLower());
        } else if (keeps(column)) {
            // Bounded as a site's texts are, without the mark a written table adds.
            QString value = unmarked(cell.trimmed());
            if (value.size() > maxTableCellChars)
                return tableCellProblem(
                    record, headerCells[column],
                    QStringLiteral("il valore ha più di %1 caratteri").arg(maxTableCellChars));
            // keeps() has just made sure that the place lies inside slotOf and that its entry is
            // not -1; the index relies on both.
            cells[std::size_t(slotOf[column])] = std::move(value);
        }
        cell.clear();
        ++column;
        return std::nullopt;
    };
    // Must follow endCell(), which stores the record's last cell. For the header it binds the
    // places to the wanted columns; for data it keeps the row unless it is blank.
    const auto endRecord = [&]() -> std::optional<QString> {
        if (header) {
            header = false;
            slotOf.assign(std::size_t(headerCells.size()), -1);
            for (const Column wanted : used) {
                for (int place = 0; place < int(headerCells.size()); ++place) {
                    if (headerCells[place] != QLatin1String(columnNames[wanted]))
                        continue;
                    // Only wanted columns are checked for repeats: two "note" columns do no harm,
                    // but with two "est" the choice of one would be arbitrary.
                    if (table.at[wanted] >= 0)
                        return QStringLiteral(
                                   "La colonna \"%1\" c'è due volte nell'intestazione (colonne "
                                   "%2 e %3)")
                            .arg(columnName(wanted))
                            .arg(table.at[wanted] + 1)
                            .arg(place + 1);
                    table.at[wanted] = place;
                    slotOf[std::size_t(place)] = wanted;
                }
            }
        } else {
            if (nonBlank)
                table.rows.push_back({record, std::move(cells)});
            // The array may just have been moved from, and a short row does not fill all its
            // cells. Without a fresh one, values could leak from one row into the next.
            cells = Cells();
            // The header is record 1, so record - 1 counts the data records, blank ones included.
            // With a limit of 10, record 11 is accepted and record 12 refused.
            if (record - 1 > maxTableRows)
                return QStringLiteral("La tabella ha più di %1 righe oltre l'intestazione")
                    .arg(maxTableRows);
        }
        ++record;
        column = 0;
        any = false;
        nonBlank = false;
        return std::nullopt;
    };

    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Looks for a stop about once every 65536 characters, to keep the loop cheap. A stop comes
        // back as a failure with an empty message, unlike the others, which carry a text.
        if ((i & 0xFFFF) == 0 && WorkProgress::thisThreadStopped())
            return Failed::failed(QString());
        // The limit is on lines of the text, not on records: a line break inside quotes starts the
        // count again too.
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            lineLength = 0;
        } else if (++lineLength > maxTableLineChars) {
            return Failed::failed(QStringLiteral("Riga %1: la riga ha più di %2 caratteri")
                                      .arg(record)
                                      .arg(maxTableLineChars));
        }
        if (c.isNull())
            return Failed::failed(QStringLiteral("Riga %1, colonna %2: un carattere nullo (\\x00), "
                                                 "che una tabella di testo non ha")
                                      .arg(record)
                                      .arg(columnText(column)));
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // Two quotes inside a quoted cell stand for one: "a""b" between quotes gives a"b.
                // The second is skipped here, or it would be taken as the closing quote.
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                    if (keeps(column))
                        cell += c;
                    nonBlank = true;
                    ++i;
                    ++lineLength;
                } else {
                    quoted = false;
                }
            } else {
                if (keeps(column))
                    cell += c;
                nonBlank = nonBlank || !c.isSpace();
            }
            continue;
        }
        std::optional<QString> problem;
        // A quote opens a quoted stretch wherever it stands in the cell, and the text around it is
        // joined: ab"c;d"e is the one cell abc;de.
        if (c == QLatin1Char('"')) {
            quoted = true;
            quoteOpened = record;
            any = true;
        } else if (c == separator) {
            // A separator makes the record exist but not count as filled: ";;;" is a blank row,
            // left out though still numbered.
            problem = endCell();
            any = true;
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            // Takes CR LF as one break; otherwise every line of a Windows file would be followed
            // by an empty record and the row numbers would double.
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            problem = endCell();
            if (!problem)
                problem = endRecord();
        } else {
            if (keeps(column))
                cell += c;
            any = true;
            nonBlank = nonBlank || !c.isSpace();
        }
        if (problem)
            return Failed::failed(*problem);
    }
    // An unclosed quote swallows everything to the end of the text, so the message gives the row
    // where it opened, not the last one reached.
    if (quoted)
        return Failed::failed(
            QStringLiteral("Riga %1: le virgolette aperte in questa riga non si chiudono più")
                .arg(quoteOpened));
    // Closes a last line that has no line break. After a final break both conditions are false, so
    // no extra record is made.
    if (any || column > 0) {
        std::optional<QString> problem = endCell();
        if (!problem)
            problem = endRecord();
        if (problem)
            return Failed::failed(*problem);
    }
    // Still true only when no record was closed at all, which means an empty text.
    if (header)
        return Failed::failed(QStringLiteral("La tabella è vuota: manca anche l'intestazione"));
    return table;
}

// One data row, its cells found by their columns.
class Row
{
public:
    explicit Row(const Table &table, const Table::Record &record) : m_table(table), m_record(record)
    {
    }

    int number() const { return m_record.number; }
    bool has(Column column) const { return !text(column).isEmpty(); }
    const QString &text(Column column) const { return m_record.cells[column]; }

    // The cell as a number: a decimal point, or with ";" between the cells a decimal comma.
    Read<double> number(Column column) const
    {
        QString cell = text(column);
        if (cell.isEmpty())
            return Read<double>::failed(problem(column, QStringLiteral("manca il valore")));
        const QString written = cell;
        // In a table separated by ";" both "1,5" and "1.5" read as 1.5. "1.234,5" becomes
        // "1.234.5" and is refused, so a thousands separator does not slip through.
        if (m_table.separator == QLatin1Char(';'))
            cell.replace(QLatin1Char(','), QLatin1Char('.'));
        QLocale c = QLocale::c();
        // By default the C locale takes a comma as a group separator, and a quoted "1,234" in a
        // comma-separated table would read as 1234. Rejecting it makes the cell an error instead.
        c.setNumberOptions(QLocale::RejectGroupSeparator);
        bool ok = false;
        const double value = c.toDouble(cell, &ok);
        // The conversion accepts "inf" and "nan" as numbers, so being finite is tested separately.
        if (!ok || !std::isfinite(value))
            return Read<double>::failed(problem(
                column, QStringLiteral("\"%1\" non è un numero").arg(quotedValue(written))));
        return value;
    }
    // An optional column: the fallback when the cell is empty.
    Read<double> number(Column column, double fallback) const
    {
        // The fallback stands only for an empty cell; one that is filled but unreadable still
        // fails.
        return has(column) ? number(column) : Read<double>(fallback);
    }

    QString problem(Column column, const QString &what) const
    {
        return tableCellProblem(number(), columnName(column), what);
    }

private:
    const Table &m_table;
    const Table::Record &m_record;
};

// Looks at the header only. An empty cell under a required column is found later, by the reader of
// that value.
std::optional<QString> missingColumn(const Table &table, std::initializer_list<Column> columns)
{
    for (const Column column : columns)
        if (!table.has(column))
            return QStringLiteral("Manca la colonna \"%1\"").arg(columnName(column));
    return std::nullopt;
}

// Either pair will do, but it must be complete: "est" with "lat" is not a place. Which pair counts
// is then decided row by row in mapPointOf().
std::optional<QString> missingPlaceColumns(const Table &table)
{
    if ((table.has(Est) && table.has(Nord)) || (table.has(Lat) && table.has(Lon)))
        return std::nullopt;
    return QStringLiteral("Mancano le colonne \"est\" e \"nord\" (o \"lat\" e \"lon\")");
}

// The row's map point: its east and north, or its latitude and longitude projected. The
// column named in a message is the first of the pair the row uses.
Read<QPointF> mapPointOf(const Row &row, const MapProjection &projection, Column *firstColumn)
{
    // East and north win when a row fills both pairs. One of them alone is enough to choose this
    // branch, so a row with "est" but no "nord" fails on "nord" rather than falling back to its
    // latitude. A row with no coordinates also comes here and fails on "est".
    if (row.has(Est) || row.has(Nord) || !(row.has(Lat) || row.has(Lon))) {
        *firstColumn = Est;
        const Read<double> east = row.number(Est);
        if (!east)
            return Read<QPointF>::failed(east.error());
        const Read<double> north = row.number(Nord);
        if (!north)
            return Read<QPointF>::failed(north.error());
        const QPointF map(*east, *north);
        if (const std::optional<QString> outside = projection.areaOfUseProblem(map))
            return Read<QPointF>::failed(row.problem(Est, QStringLiteral("il punto ") + *outside));
        return map;
    }
    *firstColumn = Lat;
    const Read<double> latitude = row.number(Lat);
    if (!latitude)
        return Read<QPointF>::failed(latitude.error());
    if (std::abs(*latitude) > 90.0)
        return Read<QPointF>::failed(
            row.problem(Lat, QStringLiteral("la latitudine va da -90 a 90 gradi")));
    const Read<double> longitude = row.number(Lon);
    if (!longitude)
        return Read<QPointF>::failed(longitude.error());
    if (std::abs(*longitude) > 180.0)
        return Read<QPointF>::failed(
            row.problem(Lon, QStringLiteral("la longitudine va da -180 a 180 gradi")));
    // The projection takes x as the longitude and y as the latitude, the reverse of the order in
    // which the cells are read.
    const Read<QPointF> map = projection.fromLongitudeLatitude(QPointF(*longitude, *latitude));
    if (!map)
        return Read<QPointF>::failed(row.problem(Lat, map.error()));
    if (const std::optional<QString> outside = projection.areaOfUseProblem(*map))
        return Read<QPointF>::failed(row.problem(Lat, QStringLiteral("il punto ") + *outside));
    return *map;
}

QString offCanvas(const Row &row, Column firstColumn)
{
    return row.problem(firstColumn, QStringLiteral("il punto cade fuori dalla planimetria"));
}

// A problem of a value as the boxes say it, told for the row's column.
template <typename Check>
std::optional<QString> rangeProblem(const Row &row, Column column, double value, Check check)
{
    const std::optional<QString> problem = check(value);
    if (!problem)
        return std::nullopt;
    return row.problem(column, *problem);
}

// Checks the cells one after the other and stops at the first bad one. Place, height, azimuth,
// power and antenna must be filled; an empty tilt reads as 0, an empty alpha24h as 1, and an empty
// frequency leaves the field as SourceRow sets it.
Read<SourceRow> sourceRowOf(const Row &row, const Georeference &georeference, float metresPerPixel,
                            const MapProjection &projection)
{
    using Failed = Read<SourceRow>;
    SourceRow source;
    source.row = row.number();
    source.name = row.text(Nome);
    Column placeColumn = Est;
    const Read<QPointF> map = mapPointOf(row, projection, &placeColumn);
    if (!map)
        return Failed::failed(map.error());
    source.map = *map;
    // Where a click would place it: x as a single, y a whole row.
    const QPointF canvas = canvasPoint(georeference, metresPerPixel, source.map);
    const std::optional<std::int16_t> y = toInt16(canvas.y());
    const float x = static_cast<float>(canvas.x());
    // Tests the exact position and then the rounded one that is stored, since rounding can move a
    // point across the edge. The test on y comes before *y is used.
    if (!placesOnCanvas(canvas.x(), canvas.y()) || !y || !onCanvas(x, *y))
        return Failed::failed(offCanvas(row, placeColumn));
    source.originX = x;
    source.originY = *y;

    const Read<double> height = row.number(Quota);
    if (!height)
        return Failed::failed(height.error());
    if (auto problem = rangeProblem(row, Quota, *height, antennaHeightProblem))
        return Failed::failed(*problem);
    source.height = *height;

    const Read<double> azimuth = row.number(Azimut);
    if (!azimuth)
        return Failed::failed(azimuth.error());
    // Allows a full turn on either side of 0 to 360, so -90 and 450 are accepted as written.
    if (*azimuth < -360.0 || *azimuth > 720.0)
        return Failed::failed(
            row.problem(Azimut, QStringLiteral("l'azimut va da -360 a 720 gradi")));
    // The azimuth is an angle from north, and the direction of north on the map depends on the
    // place; hence the bearing is taken at the row's own map point before canvasDirection() adds
    // the plan's rotation.
    const Read<double> north = projection.northGridBearing(source.map);
    if (!north)
        return Failed::failed(row.problem(placeColumn, north.error()));
    source.direction = canvasDirection(*azimuth, *north, georeference.rotation);

    const Read<double> tilt = row.number(Tilt, 0.0);
    if (!tilt)
        return Failed::failed(tilt.error());
    if (auto problem = rangeProblem(row, Tilt, *tilt, tiltProblem))
        return Failed::failed(*problem);
    source.tilt = *tilt;

    const Read<double> power = row.number(Potenza);
    if (!power)
        return Failed::failed(power.error());
    const ValueRange &powerRange = rangeOf(Quantity::Power);
    if (!powerRange.contains(*power))
        return Failed::failed(row.problem(
            Potenza, QStringLiteral("bisogna inserire un numero di watt maggiore o uguale a %1")
                         .arg(powerRange.minimumText())));
    source.powerW = *power;

    source.antenna = row.text(Antenna);
    if (source.antenna.isEmpty())
        return Failed::failed(row.problem(Antenna, QStringLiteral("manca il file antenna")));

    if (row.has(Frequenza)) {
        const Read<double> frequency = row.number(Frequenza);
        if (!frequency)
            return Failed::failed(frequency.error());
        if (auto problem = rangeProblem(row, Frequenza, *frequency, frequencyProblem))
            return Failed::failed(*problem);
        source.frequencyMHz = *frequency;
    }

    const Read<double> alpha = row.number(Alpha24h, 1.0);
    if (!alpha)
        return Failed::failed(alpha.error());
    if (auto problem = rangeProblem(row, Alpha24h, *alpha, alphaProblem))
        return Failed::failed(*problem);
    source.alpha24h = *alpha;
    return source;
}

std::optional<Environment> environmentOf(const QString &text)
{
    // The names shown to the user are tried first, in any letter case; only a text that matches
    // none is looked up as an identifier.
    for (const Environment environment :
         {Environment::Outdoor, Environment::IndoorWithWindows, Environment::IndoorNoWindows,
          Environment::ExposureOnly}) {
        if (text.compare(environmentText(environment), Qt::CaseInsensitive) == 0)
            return environment;
    }
    return environmentFromId(text);
}

// Reads a point. Unlike a source it keeps its canvas position unrounded, and its height and
// environment are optional: an empty cell leaves the default of PointRow.
Read<PointRow> pointRowOf(const Row &row, const Georeference &georeference, float metresPerPixel,
                          const MapProjection &projection)
{
    using Failed = Read<PointRow>;
    PointRow point;
    point.row = row.number();
    Column placeColumn = Est;
    const Read<QPointF> map = mapPointOf(row, projection, &placeColumn);
    if (!map)
        return Failed::failed(map.error());
    const QPointF canvas = canvasPoint(georeference, metresPerPixel, *map);
    if (!placesOnCanvas(canvas.x(), canvas.y()))
        return Failed::failed(offCanvas(row, placeColumn));
    point.point.at = canvas;
    // A long name is cut here, not refused.
    point.point.name = row.text(Nome).left(maxSiteTextLength);
    if (row.has(Quota)) {
        const Read<double> height = row.number(Quota);
        if (!height)
            return Failed::failed(height.error());
        if (auto problem = rangeProblem(row, Quota, *height, pointHeightProblem))
            return Failed::failed(*problem);
        point.point.height = *height;
    }
    if (row.has(Ambiente)) {
        const std::optional<Environment> environment = environmentOf(row.text(Ambiente));
        if (!environment)
            return Failed::failed(row.problem(
                Ambiente,
                QStringLiteral("\"%1\" non è un ambiente: deve valere \"esterno\", \"interno con "
                               "finestre\", \"interno senza finestre\" o \"solo limite di "
                               "esposizione\"")
                    .arg(quotedValue(row.text(Ambiente)))));
        point.point.environment = *environment;
    }
    return point;
}

// The common path of both tables; readRow turns one record into a RowValue. Every column in
// `required` must also be in `used`, because splitTable() leaves the others at -1 and they would
// be reported as missing.
template <typename RowValue, typename ReadRow>
Read<std::vector<RowValue>> readRows(const QByteArray &bytes, const Georeference &georeference,
                                     float metresPerPixel, std::initializer_list<Column> used,
                                     std::initializer_list<Column> required, ReadRow readRow,
                                     TableEncoding *encoding)
{
    using Failed = Read<std::vector<RowValue>>;
    const Read<TableText> text = tableText(bytes);
    if (!text)
        return Failed::failed(text.error());
    // Set as soon as the text is decoded, so the caller has it even when a later step fails. The
    // pointer may be null.
    if (encoding)
        *encoding = text->encoding;
    const Read<Table> table = splitTable(text->text, used);
    if (!table)
        return Failed::failed(table.error());
    if (auto missing = missingColumn(*table, required))
        return Failed::failed(*missing);
    if (auto missing = missingPlaceColumns(*table))
        return Failed::failed(*missing);
    // One change of system for every row: setting one up costs far more than a row.
    const MapProjection projection(georeference.crs);
    // May be null, when the thread has no progress to report to.
    WorkProgress *progress = WorkProgress::ofThisThread();
    if (progress)
        progress->expect(qint64(table->rows.size()));
    std::vector<RowValue> rows;
    for (const Table::Record &record : table->rows) {
        if (WorkProgress::thisThreadStopped())
            return Failed::failed(QString());
        const Row row(*table, record);
        Read<RowValue> value = readRow(row, georeference, metresPerPixel, projection);
        if (!value)
            return Failed::failed(value.error());
        rows.push_back(std::move(*value));
        if (progress)
            progress->advance();
    }
    if (rows.empty())
        return Failed::failed(QStringLiteral("La tabella non ha righe oltre l'intestazione"));
    return rows;
}

// The shortest text without an exponent that reads back the same double.
QString exactText(double value)
{
    // Reading the text back gives the same double, which sourcesTableText() relies on when it
    // takes the bearing of north from the written coordinates.
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

// The same for a single, as a power is kept.
QString exactText(float value)
{
    // Fixed notation is long for extreme values: the largest single has 39 digits before the
    // point. to_chars() adds no closing nul, so the length is taken from the end pointer.
    std::array<char, 64> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                       std::chars_format::fixed);
    return QString::fromLatin1(buffer.data(), written.ptr - buffer.data());
}

// Marks first and quotes after, so the apostrophe ends up inside the quotes: =a;b is written
// "'=a;b". The reader undoes the two in the opposite order. Negative numbers pass unmarked.
QString csvCell(const QString &plain)
{
    const QString text = spreadsheetSafeText(plain);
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
    // Column and problem go in with one call, so a "%" and a digit inside the column's name are
    // not taken as a place to fill.
    return QStringLiteral("Riga %1, colonna \"%2\": %3").arg(row).arg(column, problem);
}

std::optional<QString> tableEncodingNote(TableEncoding encoding)
{
    if (encoding != TableEncoding::Windows1252)
        return std::nullopt;
    return QStringLiteral("La tabella non era in UTF-8: è stata letta come Windows-1252.");
}

QString spreadsheetSafeText(const QString &text)
{
    return spreadsheetWouldRun(text) ? QLatin1Char('\'') + text : text;
}

Read<std::vector<SourceRow>> readSourcesTable(const QByteArray &bytes,
                                              const Georeference &georeference,
                                              float metresPerPixel, TableEncoding *encoding)
{
    // The first list is what the reader looks for, the second what the header must have. The place
    // columns are left out of the second because either pair is enough.
    return readRows<SourceRow>(
        bytes, georeference, metresPerPixel,
        {Nome, Est, Nord, Lat, Lon, Quota, Azimut, Tilt, Potenza, Antenna, Frequenza, Alpha24h},
        {Nome, Quota, Azimut, Potenza, Antenna}, sourceRowOf, encoding);
}

Read<std::vector<PointRow>> readPointsTable(const QByteArray &bytes,
                                            const Georeference &georeference, float metresPerPixel,
                                            TableEncoding *encoding)
{
    return readRows<PointRow>(bytes, georeference, metresPerPixel,
                              {Nome, Est, Nord, Lat, Lon, Quota, Ambiente}, {Nome}, pointRowOf,
                              encoding);
}

namespace {

// The distance is measured in pixels and turned into metres, so the tolerance means the same on
// plans of different scale.
bool samePlace(QPointF a, QPointF b, float metresPerPixel)
{
    const QPointF d = a - b;
    return std::hypot(d.x(), d.y()) * double(metresPerPixel) <= samePlaceMetres;
}

// The position as stored, with y already rounded to a whole row, which makes it comparable with a
// source of the site.
QPointF rowCanvas(const SourceRow &row)
{
    return {double(row.originX), double(row.originY)};
}

} // namespace

std::optional<QString> repeatedRowProblem(const std::vector<SourceRow> &rows, float metresPerPixel)
{
    // Only rows with the same name are compared with each other, so a table of distinct names
    // costs one lookup a row. A name may repeat at different places, and rows without a name form
    // one group.
    QHash<QString, std::vector<std::size_t>> byName;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::vector<std::size_t> &earlier = byName[rows[i].name];
        for (const std::size_t e : earlier) {
            if (samePlace(rowCanvas(rows[e]), rowCanvas(rows[i]), metresPerPixel))
                return QStringLiteral("Riga %1: ripete la riga %2 (stesso nome \"%3\" nello stesso "
                                      "punto)")
                    .arg(rows[i].row)
                    .arg(rows[e].row)
                    .arg(quotedValue(rows[i].name));
        }
        earlier.push_back(i);
    }
    return std::nullopt;
}

std::size_t rowsInSite(const Site &site, const std::vector<SourceRow> &rows, float metresPerPixel)
{
    std::size_t count = 0;
    for (const SourceRow &row : rows) {
        for (std::size_t i = 0; i < site.sources.size(); ++i) {
            const Source &source = site.sources[i];
            // A source without a label goes by the name sourcesTableText() would write for it, so
            // a table written from the site finds its own sources again.
            const QString name = source.label.isEmpty() ? mapSourceLabel(i) : source.label;
            if (name == row.name && samePlace(QPointF(source.originX, source.originY),
                                              rowCanvas(row), metresPerPixel)) {
                ++count;
                // A row counts once, however many sources of the site match it.
                break;
            }
        }
    }
    return count;
}

// Writes with ";" between the cells and a point in the numbers, which Row::number() reads as they
// are. The columns are in the header's order, so a change to either list needs the same change in
// the other.
Read<QByteArray> sourcesTableText(const Site &site, const Georeference &georeference,
                                  float metresPerPixel)
{
    QStringList lines{
        QStringLiteral("nome;est;nord;quota;azimut;tilt;potenza;antenna;frequenza;alpha24h")};
    const MapProjection projection(georeference.crs);
    for (std::size_t i = 0; i < site.sources.size(); ++i) {
        const Source &source = site.sources[i];
        // One source of another kind fails the whole table; none is silently left out.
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
        // The antenna cell may not be empty when the table is read, so a source without a file
        // gets a file name made from the antenna's name.
        const QString antenna = source.antennaFile.isEmpty()
                                    ? antennaFileNameFor(source.antennaName)
                                    : source.antennaFile;
        const QStringList cells{
            csvCell(source.label.isEmpty() ? mapSourceLabel(i) : source.label),
            csvCell(east),
            csvCell(north),
            csvCell(exactText(source.height)),
            csvCell(exactText(azimuth)),
            csvCell(exactText(source.mechanicalTilt)),
            // A power is kept as a single: its shortest text, not the double's digits.
            csvCell(exactText(source.powerW)),
            csvCell(antenna),
            usableFrequency(source.frequencyMHz) ? csvCell(exactText(source.frequencyMHz))
                                                 : QString(),
            csvCell(exactText(source.alpha24h)),
        };
        lines.append(cells.join(QLatin1Char(';')));
    }
    return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

} // namespace ondaviva
