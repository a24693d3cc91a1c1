/*
 * Reads MSI antenna patterns and turns one cut of a pattern into an antenna file. looksLikeMsi
 * makes a quick guess from the block headers, while parseMsiText reads strictly, line by line, and
 * stops at the first fault with a message that names the line where it can. Its MsiPattern goes to
 * antennaFromMsi, which works out the cut's gain and outline, and the result to antennaFileText;
 * antennaFileNameFor makes a file name from the antenna's name. The line and word helpers pass
 * views into the decoded text, which must therefore outlive them.
 */
#include "model/msifile.h"

#include "model/filebytes.h"
#include "model/messages.h"
#include "model/site.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <system_error>

namespace ondaviva {

namespace {

// A block plus its origin must fit the pattern arrays.
constexpr int maxBlockLines = maxPatternPoints - 1;
// Used when a HORIZONTAL or VERTICAL header gives no count.
constexpr int defaultBlockLines = 360;
constexpr double dbdToDbi = 2.15;

struct Line
{
    int number = 0;   // 1-based
    QStringView text; // without blanks at either end, never empty
};

// The lines that hold more than blanks.
std::vector<Line> contentLines(const QString &text)
{
    // Blank lines are left out but still counted, so the numbers in messages match what an editor
    // shows.
    std::vector<Line> lines;
    const QStringView all(text);
    qsizetype start = 0;
    int number = 1;
    while (start <= all.size()) {
        qsizetype end = start;
        while (end < all.size() && all[end] != QLatin1Char('\r') && all[end] != QLatin1Char('\n')) {
            ++end;
        }
        const QStringView line = trimBlanks(all.mid(start, end - start));
        if (!line.isEmpty()) {
            lines.push_back({number, line});
        }
        if (end >= all.size()) {
            break;
        }
        start = end + 1;
        // CR LF is one line end; a CR or an LF alone ends a line too.
        if (all[end] == QLatin1Char('\r') && start < all.size() &&
            all[start] == QLatin1Char('\n')) {
            ++start;
        }
        ++number;
    }
    return lines;
}

// A line split at its first blanks: the word and the rest without blanks at either end.
struct Words
{
    QStringView first;
    QStringView rest;
};

// Expects a line already trimmed: a leading blank would give an empty first word. "HORIZONTAL 360"
// gives "HORIZONTAL" and "360".
Words splitFirstWord(QStringView line)
{
    qsizetype end = 0;
    while (end < line.size() && !isBlank(line[end])) {
        ++end;
    }
    return {line.left(end), trimBlanks(line.mid(end))};
}

std::vector<QStringView> splitBlanks(QStringView line)
{
    std::vector<QStringView> words;
    qsizetype pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && isBlank(line[pos])) {
            ++pos;
        }
        const qsizetype start = pos;
        while (pos < line.size() && !isBlank(line[pos])) {
            ++pos;
        }
        if (pos > start) {
            words.push_back(line.mid(start, pos - start));
        }
    }
    return words;
}

// ASCII digits only, where QChar::isDigit takes those of other scripts; parseCount's subtraction
// of '0' depends on it.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// A digit, or a sign or decimal mark followed by one: the line is meant as data.
bool startsLikeNumber(QStringView word)
{
    if (word.isEmpty()) {
        return false;
    }
    qsizetype i = 0;
    if (word[i] == QLatin1Char('+') || word[i] == QLatin1Char('-')) {
        ++i;
    }
    if (i < word.size() && (word[i] == QLatin1Char('.') || word[i] == QLatin1Char(','))) {
        ++i;
    }
    return i < word.size() && isDigit(word[i]);
}

// A finite decimal number, the whole word. "." is the decimal mark; a word without "." may use
// "," in its place.
std::optional<double> parseNumber(QStringView word)
{
    if (!startsLikeNumber(word)) {
        return std::nullopt; // also keeps out "inf" and "nan"
    }
    std::string ascii;
    ascii.reserve(static_cast<std::size_t>(word.size()));
    // "3,5" is read as 3.5. In "1,234.5" the comma stays, from_chars stops at it, and the test on
    // `end` below refuses the word.
    const bool commaMark = !word.contains(QLatin1Char('.'));
    for (const QChar c : word) {
        // Refused before the cast to char, which would cut such a character down to an unrelated
        // one.
        if (c.unicode() > 127) {
            return std::nullopt;
        }
        ascii += c == QLatin1Char(',') && commaMark ? '.' : static_cast<char>(c.unicode());
    }
    // Reading the first character needs no length test: startsLikeNumber has already found a digit
    // in the word.
    const char *begin = ascii.data();
    const char *end = begin + ascii.size();
    if (*begin == '+') {
        ++begin; // from_chars takes no plus sign
    }
    double value = 0.0;
    const auto result = std::from_chars(begin, end, value, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// Nine digits at most, so the value stays within 999999999 and cannot overflow an int. A sign is
// refused like any other character.
std::optional<int> parseCount(QStringView word)
{
    if (word.isEmpty() || word.size() > 9) {
        return std::nullopt;
    }
    int value = 0;
    for (const QChar c : word) {
        if (!isDigit(c)) {
            return std::nullopt;
        }
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

bool equalsKeyword(QStringView word, const char *keyword)
{
    return word.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
}

// Serves only to tell a title from a keyword on the first line; on later lines a word not listed
// here is still kept as a keyword.
bool isKnownKeyword(QStringView word)
{
    static const char *const known[] = {
        "NAME",          "MAKE",       "FREQUENCY", "H_WIDTH",         "V_WIDTH",
        "FRONT_TO_BACK", "GAIN",       "TILT",      "ELECTRICAL_TILT", "POLARIZATION",
        "COMMENT",       "HORIZONTAL", "VERTICAL"};
    for (const char *keyword : known) {
        if (equalsKeyword(word, keyword)) {
            return true;
        }
    }
    return false;
}

std::optional<MsiCut> blockKeyword(QStringView word)
{
    if (equalsKeyword(word, "HORIZONTAL")) {
        return MsiCut::Horizontal;
    }
    if (equalsKeyword(word, "VERTICAL")) {
        return MsiCut::Vertical;
    }
    return std::nullopt;
}

QString blockName(MsiCut cut)
{
    return cut == MsiCut::Horizontal ? QStringLiteral("HORIZONTAL") : QStringLiteral("VERTICAL");
}

// "17.5 dBi", "17.5dBi", "13.6 dBd", "13.6" (dBd); empty for anything else.
std::optional<double> parseGainDbi(QStringView value)
{
    // The number ends at the first character that is no digit, mark or sign, so "17.5dBi" splits
    // without a blank. "1e3" leaves "e3" as its unit and is refused. A bare "13.6" counts as dBd
    // and becomes 15.75 dBi.
    qsizetype end = 0;
    while (end < value.size() &&
           (isDigit(value[end]) || value[end] == QLatin1Char('.') ||
            value[end] == QLatin1Char(',') || value[end] == QLatin1Char('+') ||
            value[end] == QLatin1Char('-'))) {
        ++end;
    }
    const std::optional<double> number = parseNumber(value.left(end));
    if (!number) {
        return std::nullopt;
    }
    const QStringView unit = trimBlanks(value.mid(end));
    if (unit.isEmpty() || equalsKeyword(unit, "dBd")) {
        return *number + dbdToDbi;
    }
    if (equalsKeyword(unit, "dBi")) {
        return *number;
    }
    return std::nullopt;
}

QString invalidMsi(const QString &path, int line, const QString &what)
{
    const QString head = path.isEmpty()
                             ? QStringLiteral("Il testo non è un diagramma MSI valido")
                             : QStringLiteral("Il file \"%1\" non è un diagramma MSI valido")
                                   .arg(QDir::toNativeSeparators(path));
    if (line <= 0) {
        return QStringLiteral("%1: %2.").arg(head, what);
    }
    return QStringLiteral("%1: riga %2, %3.").arg(head, QString::number(line), what);
}

Read<MsiPattern> failure(const QString &error)
{
    return Read<MsiPattern>::failed(error);
}

// A header and the data read for it so far. `data` points to one of the vectors of the pattern
// being parsed and does not own it, so that pattern must stay in place while the block is in use.
struct Block
{
    MsiCut cut = MsiCut::Horizontal;
    int headerLine = 0;
    int announced = 0;
    std::vector<std::pair<double, double>> *data = nullptr;
    int read() const { return static_cast<int>(data->size()); }
    bool complete() const { return read() >= announced; }
};

QString shortBlock(const Block &block)
{
    return QStringLiteral("il blocco %1 della riga %2 ha solo %3 righe di dati delle %4 annunciate")
        .arg(blockName(block.cut))
        .arg(block.headerLine)
        .arg(block.read())
        .arg(block.announced);
}

} // namespace

// "HORIZONTAL 360" is enough for a yes, while "VERTICAL axis" is passed over and the search goes
// on. A yes does not promise that parseMsiText will accept the text.
bool looksLikeMsi(const QByteArray &bytes)
{
    const QString text = decodeText(bytes);
    const std::vector<Line> lines = contentLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Words words = splitFirstWord(lines[i].text);
        if (!blockKeyword(words.first)) {
            continue;
        }
        if (!words.rest.isEmpty()) {
            if (parseCount(words.rest)) {
                return true;
            }
            continue;
        }
        // A bare header could be a one-word line of another file: want a data line after it.
        if (i + 1 < lines.size()) {
            const std::vector<QStringView> next = splitBlanks(lines[i + 1].text);
            if (next.size() == 2 && parseNumber(next[0]) && parseNumber(next[1])) {
                return true;
            }
        }
    }
    return false;
}

// Each line falls into one of four cases, tried in this order: the title, data of an open block,
// data where none is expected, a keyword. The order matters, since a first line is taken as the
// title even when it looks like data.
Read<MsiPattern> parseMsiText(const QByteArray &bytes, const QString &path)
{
    const QString text = decodeText(bytes);
    const std::vector<Line> lines = contentLines(text);

    MsiPattern pattern;
    bool nameGiven = false;
    bool horizontalSeen = false;
    bool verticalSeen = false;
    // Stays set once the block is full, because the message on surplus data names its header line;
    // `inBlock` tells whether it still wants data, `lastWasData` whether the line before was data.
    std::optional<Block> block; // the last block opened
    bool inBlock = false;
    bool lastWasData = false;

    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line &line = lines[i];
        const Words words = splitFirstWord(line.text);
        // This name is provisional: a later NAME line replaces it.
        if (i == 0 && !isKnownKeyword(words.first)) {
            pattern.name = line.text.toString();
            nameGiven = true;
            continue;
        }

        if (inBlock) {
            // An open block takes data and nothing else, so a keyword that comes too early is
            // reported as a short block rather than skipped.
            if (!startsLikeNumber(words.first)) {
                return failure(invalidMsi(path, line.number, shortBlock(*block)));
            }
            const std::vector<QStringView> fields = splitBlanks(line.text);
            const std::optional<double> angle =
                fields.size() == 2 ? parseNumber(fields[0]) : std::nullopt;
            const std::optional<double> attenuation =
                fields.size() == 2 ? parseNumber(fields[1]) : std::nullopt;
            if (!angle || !attenuation) {
                return failure(
                    invalidMsi(path, line.number,
                               QStringLiteral("non è una coppia angolo attenuazione (\"%1\")")
                                   .arg(quotedValue(line.text))));
            }
            if (std::abs(*angle) > 360.0) {
                return failure(
                    invalidMsi(path, line.number,
                               QStringLiteral("l'angolo è fuori da -360 ... 360 (\"%1\")")
                                   .arg(quotedValue(fields[0]))));
            }
            // Files write attenuation with either sign: -3 and 3 are both stored as 3.
            block->data->emplace_back(*angle, std::abs(*attenuation));
            inBlock = !block->complete();
            lastWasData = true;
            continue;
        }

        // After "HORIZONTAL 2" a third data line is reported as surplus. After a keyword line, or
        // after "HORIZONTAL 0", a data line is reported as lying outside the blocks.
        if (startsLikeNumber(words.first)) {
            if (lastWasData) {
                return failure(invalidMsi(
                    path, line.number,
                    QStringLiteral("il blocco %1 della riga %2 ha più righe di dati delle %3 "
                                   "annunciate")
                        .arg(blockName(block->cut))
                        .arg(block->headerLine)
                        .arg(block->announced)));
            }
            return failure(invalidMsi(
                path, line.number,
                QStringLiteral("un dato fuori dai blocchi HORIZONTAL e VERTICAL (\"%1\")")
                    .arg(quotedValue(line.text))));
        }
        lastWasData = false;

        if (const std::optional<MsiCut> cut = blockKeyword(words.first)) {
            // A reference, so that the assignment below marks the right cut. A second header for a
            // cut is refused even when the first announced no lines.
            bool &seen = *cut == MsiCut::Horizontal ? horizontalSeen : verticalSeen;
            if (seen) {
                return failure(invalidMsi(
                    path, line.number,
                    QStringLiteral("il blocco %1 compare una seconda volta").arg(blockName(*cut))));
            }
            seen = true;
            int announced = defaultBlockLines;
            if (!words.rest.isEmpty()) {
                const std::optional<int> count = parseCount(words.rest);
                if (!count) {
                    return failure(invalidMsi(
                        path, line.number,
                        QStringLiteral("il numero di righe del blocco %1 non è un numero intero "
                                       "(\"%2\")")
                            .arg(blockName(*cut), quotedValue(words.rest))));
                }
                // Checked before the reserve below, so a count such as 999999999 is never used as
                // a size.
                if (*count > maxBlockLines) {
                    return failure(
                        invalidMsi(path, line.number,
                                   QStringLiteral("il blocco %1 annuncia più di %2 righe (\"%3\")")
                                       .arg(blockName(*cut))
                                       .arg(maxBlockLines)
                                       .arg(quotedValue(words.rest))));
                }
                announced = *count;
            }
            std::vector<std::pair<double, double>> &data =
                *cut == MsiCut::Horizontal ? pattern.horizontal : pattern.vertical;
            data.reserve(static_cast<std::size_t>(announced));
            block = Block{*cut, line.number, announced, &data};
            // A block of zero lines is complete at once; waiting for data would turn the next
            // keyword into an error.
            inBlock = announced > 0;
            continue;
        }

        // Stored in upper case because keywordNumber compares names exactly.
        const QString keyword = words.first.toString().toUpper();
        if (keyword == QLatin1String("NAME")) {
            // When NAME, MAKE or GAIN is repeated the last line wins; the other keywords keep
            // every line, and keywordNumber reads the first.
            pattern.name = words.rest.toString();
            nameGiven = true;
        } else if (keyword == QLatin1String("MAKE")) {
            pattern.make = words.rest.toString();
        } else if (keyword == QLatin1String("GAIN")) {
            const std::optional<double> gain = parseGainDbi(words.rest);
            if (!gain) {
                return failure(
                    invalidMsi(path, line.number,
                               QStringLiteral("il guadagno non è un numero in dBi o dBd (\"%1\")")
                                   .arg(quotedValue(words.rest))));
            }
            pattern.gainDbi = *gain;
            pattern.gainGiven = true;
        } else {
            pattern.keywords.append({keyword, words.rest.toString()});
        }
    }

    // The text ended while a block still wanted data. `lines` cannot be empty here, since a header
    // line opened the block.
    if (inBlock) {
        return failure(invalidMsi(path, lines.back().number, shortBlock(*block)));
    }
    // One cut is enough. Headers that announce zero lines leave both vectors empty and end here as
    // well.
    if (pattern.horizontal.empty() && pattern.vertical.empty()) {
        return failure(invalidMsi(
            path, 0, QStringLiteral("mancano i dati dei blocchi HORIZONTAL e VERTICAL")));
    }
    if (!pattern.gainGiven) {
        return failure(invalidMsi(path, 0, QStringLiteral("manca il guadagno (GAIN)")));
    }
    if (!nameGiven || pattern.name.isEmpty()) {
        // Also reached by a NAME line with nothing after it. Only the last suffix is dropped:
        // "a.v2.msi" gives "a.v2". With an empty path the name stays empty, and antennaFromMsi
        // puts "antenna" in its place.
        pattern.name = QFileInfo(path).completeBaseName();
    }

    return pattern;
}

Read<MsiPattern> readMsiFile(const QString &path)
{
    QString error;
    const std::optional<QByteArray> bytes = readWholeFile(path, maxPatternFileBytes, &error);
    if (!bytes)
        return failure(error);
    return parseMsiText(*bytes, path);
}

bool hasCut(const MsiPattern &pattern, MsiCut cut)
{
    return !(cut == MsiCut::Horizontal ? pattern.horizontal : pattern.vertical).empty();
}

namespace {

// A text field of the list format: no double quote, no line end.
QString listSafeText(const QString &text)
{
    QString safe = text;
    for (QChar &c : safe) {
        if (c == QLatin1Char('"')) {
            c = QLatin1Char('\'');
        } else if (c.category() == QChar::Other_Control) {
            c = QLatin1Char(' ');
        }
    }
    return safe;
}

// Cosine and sine of an angle in degrees, exact on the axes so that a point at 90 degrees has
// x = 0 and keeps its side of the origin.
std::pair<double, double> cosSinDegrees(double degrees)
{
    // fmod keeps the sign, so -90 stays -90 and becomes 270 in the next line, which hits the exact
    // case (0, -1); 360 and -360 both reduce to zero.
    const double reduced = std::fmod(degrees, 360.0);
    const double turn = reduced < 0 ? reduced + 360.0 : reduced;
    if (turn == 0.0) {
        return {1.0, 0.0};
    }
    if (turn == 90.0) {
        return {0.0, 1.0};
    }
    if (turn == 180.0) {
        return {-1.0, 0.0};
    }
    if (turn == 270.0) {
        return {0.0, -1.0};
    }
    const double radians = turn * std::numbers::pi / 180.0;
    return {std::cos(radians), std::sin(radians)};
}

std::string shortestFloat(float value)
{
    // to_chars writes the shortest text that reads back as the same float, with a point whatever
    // the locale; 32 characters hold any such text.
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

// The first number of the value of the keyword's first line; empty when the line is missing
// or does not start with a number ("TILT ELECTRICAL" names none).
std::optional<double> keywordNumber(const MsiPattern &pattern, QLatin1String keyword)
{
    for (const auto &[name, value] : pattern.keywords) {
        if (name != keyword) {
            continue;
        }
        bool ok = false;
        // Takes the text up to the first blank, so "1800 MHz" gives 1800. The search ends at this
        // line even when it holds no number: later lines with the same keyword are not tried.
        const double number =
            QLocale::c().toDouble(value.trimmed().section(QLatin1Char(' '), 0, 0), &ok);
        return ok ? std::optional<double>(number) : std::nullopt;
    }
    return std::nullopt;
}

// The attenuation of a cut's data line at the boresight (0 or 360 degrees), the first such
// line; empty when the cut has none.
std::optional<double> attenuationAtBoresight(const std::vector<std::pair<double, double>> &data)
{
    for (const auto &[angle, attenuation] : data) {
        // True for 0, 360 and -360 alike.
        if (std::fmod(angle, 360.0) == 0.0) {
            return std::abs(attenuation);
        }
    }
    return std::nullopt;
}

double smallestAttenuation(const std::vector<std::pair<double, double>> &data)
{
    // Infinity for an empty cut, so callers must rule that out first, as both do.
    double smallest = std::numeric_limits<double>::infinity();
    for (const auto &[angle, attenuation] : data) {
        smallest = std::min(smallest, std::abs(attenuation));
    }
    return smallest;
}

// A stated beamwidth: the keyword's first number, when it is one between 0 and 360 degrees.
std::optional<double> statedWidth(const MsiPattern &pattern, QLatin1String keyword)
{
    const std::optional<double> degrees = keywordNumber(pattern, keyword);
    if (degrees && *degrees > 0.0 && *degrees <= 360.0) {
        return degrees;
    }
    return std::nullopt;
}

} // namespace

// How far the vertical cut's peak lies above its value at the horizon, in dB, or 0 when the cuts
// cannot be tied together there. With 2 dB at the boresight in both cuts, 2 dB the smallest in the
// horizontal one and 0.5 dB in the vertical one, the lift is 1.5 dB, provided maxVerticalLiftDb
// allows it.
double verticalLiftDb(const MsiPattern &pattern)
{
    if (pattern.horizontal.empty() || pattern.vertical.empty()) {
        return 0.0;
    }
    const std::optional<double> h = attenuationAtBoresight(pattern.horizontal);
    const std::optional<double> v = attenuationAtBoresight(pattern.vertical);
    // Both cuts must have a line at the boresight and agree on it within the tolerance; otherwise
    // they do not share that point.
    if (!h || !v || std::abs(*h - *v) > cutsCrossToleranceDb) {
        return 0.0;
    }
    // A cut that reaches 0 dB holds the file's maximum: the cuts are then read, as any other
    // file's, each below its own peak.
    const double smallestH = smallestAttenuation(pattern.horizontal);
    const double smallestV = smallestAttenuation(pattern.vertical);
    // The last condition drops a vertical cut whose peak is at the horizon: there is nothing to
    // lift.
    if (!(smallestH > 0.0) || !(smallestV > 0.0) || !(*v > smallestV)) {
        return 0.0;
    }
    // The vertical cut is read from its value at the horizon, which the horizontal cut shares;
    // a boresight further down than a site file keeps is no crossing to read the field by.
    const double lift = *v - smallestV;
    return lift <= maxVerticalLiftDb ? lift : 0.0;
}

// Empty when the cut has no data or too many lines, or when the gain is missing or unusable. A
// frequency, tilt or beamwidth that cannot be used is merely left unset.
std::optional<AntennaFile> antennaFromMsi(const MsiPattern &pattern, MsiCut cut)
{
    const std::vector<std::pair<double, double>> &data =
        cut == MsiCut::Horizontal ? pattern.horizontal : pattern.vertical;
    if (data.empty() || !pattern.gainGiven || data.size() > std::size_t(maxBlockLines)) {
        return std::nullopt;
    }

    // The stated gain less this is what the cut itself reaches: 17 dBi with a smallest attenuation
    // of 0.5 dB gives 16.5 dBi.
    const double smallest = smallestAttenuation(data);
    // The antenna file holds the gain as a single: beyond its range it would be written as "inf",
    // which no antenna file reader takes back.
    const double gainDbi = pattern.gainDbi - smallest;
    if (!usableGain(gainDbi)) {
        return std::nullopt;
    }

    AntennaFile antenna;
    antenna.name = listSafeText(pattern.name).trimmed();
    if (antenna.name.isEmpty()) {
        antenna.name = QStringLiteral("antenna");
    }
    antenna.gainDbi = static_cast<float>(gainDbi);
    // FREQUENCY names the carrier in MHz, ELECTRICAL_TILT the downtilt in degrees: each the
    // first number after it, when a usable one.
    if (const std::optional<double> megahertz = keywordNumber(pattern, QLatin1String("FREQUENCY"));
        megahertz && usableFrequency(*megahertz)) {
        antenna.frequencyMHz = *megahertz;
    }
    if (const std::optional<double> degrees =
            keywordNumber(pattern, QLatin1String("ELECTRICAL_TILT"));
        degrees && usableTilt(*degrees)) {
        antenna.electricalTilt = *degrees;
    }
    antenna.stated.make = pattern.make.trimmed();
    antenna.stated.horizontalWidth = statedWidth(pattern, QLatin1String("H_WIDTH"));
    antenna.stated.verticalWidth = statedWidth(pattern, QLatin1String("V_WIDTH"));
    // The lift goes with the horizontal cut alone; the vertical cut's smallest attenuation is
    // already taken off its own gain above.
    if (cut == MsiCut::Horizontal) {
        antenna.stated.verticalLiftDb = verticalLiftDb(pattern);
    }
    antenna.lobeKind = cut == MsiCut::Horizontal ? QStringLiteral("2") : QStringLiteral("1");
    antenna.x.reserve(data.size() + 1);
    antenna.y.reserve(data.size() + 1);
    // The outline starts at the origin, the extra point that maxBlockLines leaves room for. The
    // data follow in the file's order, unsorted.
    antenna.x.push_back(0.0f);
    antenna.y.push_back(0.0f);
    for (const auto &[angle, attenuation] : data) {
        // Divided by 20, not 10, because the radius is a field ratio and not a power ratio: 20 dB
        // gives a tenth of msiOutlineScale, 6 dB about half.
        const double r = msiOutlineScale * std::pow(10.0, -std::abs(attenuation) / 20.0);
        const auto [c, s] = cosSinDegrees(angle);
        antenna.x.push_back(static_cast<float>(r * c));
        antenna.y.push_back(static_cast<float>(r * s));
    }
    return antenna;
}

// Writes a header such as "name",16.5,"2", a line of zeros, then one x,y pair per line, all ended
// by CR LF. The numbers go through shortestFloat because a decimal comma would read as one more
// field.
QByteArray antennaFileText(const AntennaFile &antenna)
{
    QByteArray bytes;
    bytes.reserve(64 + qsizetype(antenna.x.size()) * 24);
    bytes += '"';
    bytes += listSafeText(antenna.name).toUtf8();
    bytes += "\",";
    bytes += shortestFloat(antenna.gainDbi);
    bytes += ",\"";
    bytes += listSafeText(antenna.lobeKind).toUtf8();
    bytes += "\"\r\n0,0,0,0,0,0,0,0,0,0,0\r\n";
    // Should the two lists differ in length, the surplus coordinates of the longer one are left
    // out.
    const std::size_t count = std::min(antenna.x.size(), antenna.y.size());
    for (std::size_t i = 0; i < count; ++i) {
        bytes += shortestFloat(antenna.x[i]);
        bytes += ',';
        bytes += shortestFloat(antenna.y[i]);
        bytes += "\r\n";
    }
    return bytes;
}

// Replaces what a file name may not hold, trims and shortens it, then steers clear of reserved
// names, in that order, since trimming can lay bare a reserved name. "K:80/2..1" becomes
// "K_80_2.1.ant".
QString antennaFileNameFor(const QString &antennaName)
{
    constexpr qsizetype maxLength = 80;
    static const QString forbidden = QStringLiteral("<>:\"/\\|?*");

    QString name;
    for (const QChar c : antennaName.trimmed()) {
        const bool bad = c.category() == QChar::Other_Control || forbidden.contains(c);
        const QChar kept = bad ? QLatin1Char('_') : c;
        if (kept == QLatin1Char('.') && name.endsWith(QLatin1Char('.'))) {
            continue; // no ".."
        }
        name += kept;
    }

    // Windows drops dots and blanks at the end of a name; a leading dot hides the file.
    const auto trimEnds = [](QString &text) {
        while (!text.isEmpty() && (text.front() == QLatin1Char('.') || text.front().isSpace())) {
            text.remove(0, 1);
        }
        while (!text.isEmpty() && (text.back() == QLatin1Char('.') || text.back().isSpace())) {
            text.chop(1);
        }
    };
    const auto cutToLength = [&trimEnds](QString &text) {
        if (text.size() > maxLength) {
            qsizetype cut = maxLength;
            // `cut - 1` is the last unit kept; a high surrogate there would lose its other half,
            // so it goes too.
            if (text[cut - 1].isHighSurrogate()) {
                --cut; // never split a character in two
            }
            text.truncate(cut);
            // Cutting can leave a dot or a blank at the new end, hence the second trim.
            trimEnds(text);
        }
    };
    trimEnds(name);
    cutToLength(name);
    // Names made of dots and blanks alone, such as "...", end up empty.
    if (name.isEmpty()) {
        return QStringLiteral("antenna.ant");
    }

    // Windows reserves these device names whatever follows the first dot.
    const QString stem = name.section(QLatin1Char('.'), 0, 0).trimmed().toUpper();
    static const QStringList reserved = {QStringLiteral("CON"), QStringLiteral("PRN"),
                                         QStringLiteral("AUX"), QStringLiteral("NUL")};
    // "com1.x" has the stem COM1 and becomes "_com1.x.ant"; COM10 has five characters and is left
    // as it is.
    const bool numbered =
        stem.size() == 4 &&
        (stem.startsWith(QLatin1String("COM")) || stem.startsWith(QLatin1String("LPT"))) &&
        stem[3] >= QLatin1Char('1') && stem[3] <= QLatin1Char('9');
    if (reserved.contains(stem) || numbered) {
        name.prepend(QLatin1Char('_'));
        cutToLength(name); // the "_" must not take the name past its length
    }
    // maxLength does not count the suffix, so the full name can reach 84 characters.
    return name + QStringLiteral(".ant");
}

} // namespace ondaviva
