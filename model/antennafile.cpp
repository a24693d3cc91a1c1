/*
 * Turns the text of an antenna file into an AntennaFile and loads such a pattern into the
 * worksheet in polar form. Bytes are decoded, split into fields by ListReader and checked in their
 * fixed order by AntennaParser, which stops at the first error and returns one Italian message
 * naming the line and the field. Storing is a separate step for the caller: storeAntenna makes its
 * checks before it changes the worksheet, then has polarPattern derive radii and angles from the
 * origin it has just stored. A horizontal file can also lead to its vertical companion through the
 * file name, and there failures are silent.
 */
#include "model/antennafile.h"

#include "model/filebytes.h"
#include "model/messages.h"
#include "model/numbers.h"
#include "model/ranges.h"
#include "model/site.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>

namespace ondaviva {

namespace {

bool isLineEnd(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// Reads list-format fields one after the other, counting lines from 1.
class ListReader
{
public:
    enum class Status { Ok, End, OpenQuote };

    // The text counts only when the status is Ok. The line is the one the field starts on, after
    // any blank lines skipped to reach it.
    struct Field
    {
        Status status = Status::Ok;
        QString text;
        int line = 1;
    };

    // Keeps a reference, so the text must outlive the reader.
    explicit ListReader(const QString &text) : m_text(text) {}

    // True when only blanks and line ends are left.
    bool atEnd()
    {
        // This moves the position, which does no harm: next() would skip the same characters
        // first.
        skipBlanksAndLineEnds();
        return m_pos >= m_text.size();
    }

    // Commas and line ends both separate fields. "1,,2" gives an empty field in the middle, but a
    // comma at the end of a line gives none, because the next call skips the line end before it
    // looks for a field.
    Field next()
    {
        skipBlanksAndLineEnds();
        Field field;
        field.line = m_line;
        const qsizetype size = m_text.size();
        if (m_pos >= size) {
            field.status = Status::End;
            return field;
        }
        if (m_text[m_pos] == QLatin1Char('"')) {
            qsizetype close = m_pos + 1;
            // Commas inside quotes belong to the text, but a line end does not: the quote must
            // close on its own line. A doubled quote is no escape, so the first one met ends the
            // text.
            while (close < size && m_text[close] != QLatin1Char('"') && !isLineEnd(m_text[close])) {
                ++close;
            }
            if (close >= size || m_text[close] != QLatin1Char('"')) {
                // The position stays on the opening quote, so another call would report the same
                // error again.
                field.status = Status::OpenQuote;
                return field;
            }
            field.text = m_text.mid(m_pos + 1, close - m_pos - 1);
            m_pos = close + 1;
            // Whatever stands between the closing quote and the next separator is dropped.
            while (m_pos < size && m_text[m_pos] != QLatin1Char(',') && !isLineEnd(m_text[m_pos])) {
                ++m_pos;
            }
        } else {
            const qsizetype start = m_pos;
            while (m_pos < size && m_text[m_pos] != QLatin1Char(',') && !isLineEnd(m_text[m_pos])) {
                ++m_pos;
            }
            field.text = trimBlanks(QStringView(m_text).mid(start, m_pos - start)).toString();
        }
        // Takes exactly one separator. If the comma were left, the next call would stop on it and
        // return an empty field without ever moving on.
        if (m_pos < size) {
            if (m_text[m_pos] == QLatin1Char(',')) {
                ++m_pos;
            } else {
                skipLineEnd();
            }
        }
        return field;
    }

private:
    void skipLineEnd()
    {
        // CR LF counts as one line end; taken as two, it would double the line numbers in the
        // error messages. A lone CR or LF counts as one too.
        if (m_text[m_pos] == QLatin1Char('\r') && m_pos + 1 < m_text.size() &&
            m_text[m_pos + 1] == QLatin1Char('\n')) {
            m_pos += 2;
        } else {
            ++m_pos;
        }
        ++m_line;
    }

    void skipBlanksAndLineEnds()
    {
        while (m_pos < m_text.size()) {
            if (isBlank(m_text[m_pos])) {
                ++m_pos;
            } else if (isLineEnd(m_text[m_pos])) {
                skipLineEnd();
            } else {
                break;
            }
        }
    }

    const QString &m_text;
    qsizetype m_pos = 0;
    int m_line = 1;
};

enum class NumberStatus { Ok, NotNumber, OutOfRange };

// A decimal number with "." as the mark, the whole field and nothing else: no "inf" or "nan".
NumberStatus parseFileNumber(const QString &text, double &value)
{
    // from_chars reads plain chars and ignores the user's locale, so the text is narrowed first
    // and any character beyond ASCII refuses the field.
    std::string ascii;
    ascii.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar c : text) {
        if (c.unicode() > 127) {
            return NumberStatus::NotNumber;
        }
        ascii += static_cast<char>(c.unicode());
    }
    const char *begin = ascii.data();
    const char *end = begin + ascii.size();
    const char *digits = begin;
    // A plus is stepped over, while a minus stays for from_chars to read and is only looked past.
    // The test below then sees the first character after the sign, which refuses "+-5", "-inf" and
    // a lone sign but lets ".5" through.
    if (digits < end && *digits == '+') {
        begin = ++digits; // from_chars takes no plus sign
    } else if (digits < end && *digits == '-') {
        ++digits;
    }
    if (digits >= end || !((*digits >= '0' && *digits <= '9') || *digits == '.')) {
        return NumberStatus::NotNumber;
    }
    const auto result = std::from_chars(begin, end, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        return NumberStatus::OutOfRange;
    }
    // The number must reach the end of the field: "12abc" parses as 12 but stops early and is
    // refused.
    if (result.ec != std::errc() || result.ptr != end) {
        return NumberStatus::NotNumber;
    }
    return NumberStatus::Ok;
}

// An empty path means the text came from no file, and the message then speaks of the text instead.
QString invalidFile(const QString &path, int line, const QString &what)
{
    const QString head = path.isEmpty()
                             ? QStringLiteral("Il testo non è un file antenna valido")
                             : QStringLiteral("Il file \"%1\" non è un file antenna valido")
                                   .arg(QDir::toNativeSeparators(path));
    // The three arguments are filled in together, so a "%2" inside a file name or a quoted field
    // stays as it is and is not taken for a place marker.
    return QStringLiteral("%1: riga %2, %3.").arg(head, QString::number(line), what);
}

// A field as an error text quotes it: a binary file picked by mistake would fill the message
// with control characters, and a long field would take lines.
QString quotedField(const QString &text)
{
    return QStringLiteral("(\"%1\")").arg(quotedValue(text));
}

// Which field is read, named only when an error needs it: naming every field of a long file
// would cost more than reading it.
struct FieldRef
{
    int field = 0; // 1 ... 14 for the head of the file
    char axis = 0; // 'x' or 'y' for a point
    // Counted from 1, as the messages show it.
    std::size_t point = 0;

    static FieldRef head(int field) { return {field, 0, 0}; }
    static FieldRef coordinate(char axis, std::size_t point) { return {0, axis, point}; }

    QString text() const
    {
        if (axis)
            return QStringLiteral("la coordinata %1 del punto %2")
                .arg(QLatin1Char(axis))
                .arg(static_cast<qulonglong>(point));
        switch (field) {
        case 1:
            return QStringLiteral("il nome");
        case 2:
            return QStringLiteral("il guadagno");
        case 3:
            return QStringLiteral("il tipo di lobo");
        default:
            return QStringLiteral("il campo %1").arg(field);
        }
    }
};

// Each read method either returns true or leaves the finished message in m_error, so a caller has
// only to return failure(). The last field's text and line are kept for errors found after the
// reading itself.
class AntennaParser
{
public:
    AntennaParser(const QString &text, const QString &path) : m_reader(text), m_path(path) {}

    // The order is fixed: name, gain, lobe kind, ten whole numbers, one more number, then x and y
    // pairs up to the end. A file with no pairs is accepted.
    Read<AntennaFile> run()
    {
        AntennaFile antenna;
        if (!readText(FieldRef::head(1), antenna.name) ||
            !readSingle(FieldRef::head(2), antenna.gainDbi)) {
            return failure();
        }
        if (!usableGain(antenna.gainDbi)) {
            m_error = invalidFile(m_path, m_lastLine,
                                  FieldRef::head(2).text() +
                                      QStringLiteral(" è fuori intervallo, da %1 a %2 dBi ")
                                          .arg(rangeOf(Quantity::Gain).minimumText(),
                                               rangeOf(Quantity::Gain).maximumText()) +
                                      quotedField(m_lastText));
            return failure();
        }
        if (!readText(FieldRef::head(3), antenna.lobeKind)) {
            return failure();
        }
        // Only these two are drawn and kept in a site: any other would be drawn once and then
        // stop the site from being saved.
        if (antenna.lobeKind != QLatin1String("1") && antenna.lobeKind != QLatin1String("2")) {
            m_error = invalidFile(m_path, m_lastLine,
                                  FieldRef::head(3).text() +
                                      QStringLiteral(" deve valere 1 (lobo verticale) o 2 (lobo "
                                                     "orizzontale) ") +
                                      quotedField(m_lastText));
            return failure();
        }
        // These values are not kept, but each must still be a whole number in range after
        // rounding; a missing or malformed one refuses the file.
        for (int field = 4; field <= 13; ++field) {
            std::int32_t unused = 0;
            if (!readInt32(FieldRef::head(field), unused)) {
                return failure();
            }
        }
        float unusedSingle = 0.0f;
        if (!readSingle(FieldRef::head(14), unusedSingle)) {
            return failure();
        }

        QString originYText;
        int originYLine = 0;
        // The end is looked for only between pairs, so an x without its y is an error that names
        // the missing coordinate.
        while (!m_reader.atEnd()) {
            const std::size_t point = antenna.x.size() + 1;
            if (point > static_cast<std::size_t>(maxPatternPoints)) {
                // Reading one more field gives the line where the first surplus point starts.
                m_error = invalidFile(m_path, m_reader.next().line,
                                      QStringLiteral("più di %1 punti").arg(maxPatternPoints));
                return failure();
            }
            float x = 0.0f;
            float y = 0.0f;
            if (!readSingle(FieldRef::coordinate('x', point), x) ||
                !readSingle(FieldRef::coordinate('y', point), y)) {
                return failure();
            }
            // The first pair is the origin. Its text and line are saved here because later points
            // overwrite the last field read, and the check after the loop may need to quote them.
            if (point == 1) {
                originYText = m_lastText;
                originYLine = m_lastLine;
            }
            antenna.x.push_back(x);
            antenna.y.push_back(y);
        }

        // The origin's y becomes a 16-bit integer when stored: check it now, so that storing
        // cannot fail halfway.
        if (!antenna.y.empty() && !toInt16(antenna.y.front())) {
            m_error =
                invalidFile(m_path, originYLine,
                            FieldRef::coordinate('y', 1).text() +
                                QStringLiteral(" è fuori intervallo ") + quotedField(originYText));
            return failure();
        }

        return antenna;
    }

private:
    Read<AntennaFile> failure() const { return Read<AntennaFile>::failed(m_error); }

    // Reads the next field into m_lastText; false with m_error set when there is none.
    bool readField(const FieldRef &name)
    {
        const ListReader::Field field = m_reader.next();
        switch (field.status) {
        case ListReader::Status::Ok:
            m_lastText = field.text;
            m_lastLine = field.line;
            return true;
        case ListReader::Status::End:
            // There is no field to take a line from, so the error gives the line of the last one
            // read, or 1 for an empty file.
            m_error = invalidFile(m_path, m_lastLine, QStringLiteral("manca ") + name.text());
            return false;
        case ListReader::Status::OpenQuote:
            m_error = invalidFile(m_path, field.line,
                                  name.text() + QStringLiteral(" ha le virgolette non chiuse"));
            return false;
        }
        return false;
    }

    bool readText(const FieldRef &name, QString &value)
    {
        if (!readField(name)) {
            return false;
        }
        value = m_lastText;
        return true;
    }

    bool readNumber(const FieldRef &name, double &value)
    {
        if (!readField(name)) {
            return false;
        }
        // An empty field, as between two commas, is reported as missing and not as a bad number.
        if (m_lastText.isEmpty()) {
            m_error = invalidFile(m_path, m_lastLine, QStringLiteral("manca ") + name.text());
            return false;
        }
        switch (parseFileNumber(m_lastText, value)) {
        case NumberStatus::Ok:
            return true;
        case NumberStatus::NotNumber:
            m_error = invalidFile(m_path, m_lastLine,
                                  name.text() + QStringLiteral(" non è un numero ") +
                                      quotedField(m_lastText));
            return false;
        case NumberStatus::OutOfRange:
            break;
        }
        failOutOfRange(name);
        return false;
    }

    void failOutOfRange(const FieldRef &name)
    {
        m_error = invalidFile(m_path, m_lastLine,
                              name.text() + QStringLiteral(" è fuori intervallo ") +
                                  quotedField(m_lastText));
    }

    bool readSingle(const FieldRef &name, float &value)
    {
        double number = 0.0;
        if (!readNumber(name, number)) {
            return false;
        }
        // Too large only when it does not round to the largest single: that one's shortest
        // text, "3.4028235e+38", lies a little above it. Halfway to 2^128 rounds up, to infinity.
        constexpr double firstBeyondSingle = 0x1.ffffffp+127;
        if (std::abs(number) >= firstBeyondSingle) {
            failOutOfRange(name);
            return false;
        }
        value = static_cast<float>(number);
        return true;
    }

    bool readInt32(const FieldRef &name, std::int32_t &value)
    {
        double number = 0.0;
        if (!readNumber(name, number)) {
            return false;
        }
        const double whole = std::nearbyint(number); // default rounding: half to even
        // Checked before the cast, which is undefined for a value that does not fit. The test
        // follows the rounding: 2147483647.4 becomes 2147483647 and passes, 2147483647.5 becomes
        // 2147483648 and fails.
        if (whole < std::numeric_limits<std::int32_t>::min() ||
            whole > std::numeric_limits<std::int32_t>::max()) {
            failOutOfRange(name);
            return false;
        }
        value = static_cast<std::int32_t>(whole);
        return true;
    }

    ListReader m_reader;
    // A reference like the reader's: path and text must both outlast the parser, which
    // parseAntennaText ensures by running it within one statement.
    const QString &m_path;
    QString m_error;
    QString m_lastText;
    int m_lastLine = 1;
};

} // namespace

Read<AntennaFile> parseAntennaText(const QByteArray &bytes, const QString &path)
{
    const QString text = decodeText(bytes);
    return AntennaParser(text, path).run();
}

Read<AntennaFile> readAntennaFile(const QString &path)
{
    QString error;
    const std::optional<QByteArray> bytes = readWholeFile(path, maxPatternFileBytes, &error);
    if (!bytes)
        return Read<AntennaFile>::failed(error);
    return parseAntennaText(*bytes, path);
}

// "Kx orizzontale.ant" gives "Kx verticale.ant" in the same folder. A name without that ending
// gives an empty string. The path may name a file that does not exist, so the caller has to check.
QString verticalCompanionPath(const QString &horizontalPath)
{
    static const QString horizontal = QStringLiteral(" orizzontale.ant");
    const QFileInfo file(horizontalPath);
    if (!file.fileName().endsWith(horizontal, Qt::CaseInsensitive))
        return QString();
    const QString wanted =
        file.fileName().chopped(horizontal.size()) + QStringLiteral(" verticale.ant");
    // Names written on another system may differ in case alone.
    const QDir folder = file.dir();
    for (const QString &name : folder.entryList(QDir::Files))
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return folder.filePath(name);
    return folder.filePath(wanted);
}

// The companion is optional: a file that is absent, unreadable, not of lobe kind 1 or without
// points gives nothing, and no message.
std::optional<AntennaFile> readVerticalCompanion(const QString &horizontalPath)
{
    const QString path = verticalCompanionPath(horizontalPath);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return std::nullopt;
    Read<AntennaFile> read = readAntennaFile(path);
    if (!read || read->lobeKind != QLatin1String("1") || read->x.empty())
        return std::nullopt;
    return std::move(read).take();
}

// Everything that can refuse the pattern is tested before the first assignment, so a false return
// leaves the worksheet as it was.
bool storeAntenna(Worksheet &ws, const AntennaFile &antenna, const QString &path)
{
    const std::size_t count = antenna.x.size();
    if (antenna.y.size() != count || count > static_cast<std::size_t>(maxPatternPoints)) {
        return false;
    }
    // Without a pair the origin is whatever index 0 still holds.
    const float originX = count > 0 ? antenna.x[0] : ws.patternX[0];
    const std::optional<std::int16_t> originY = toInt16(count > 0 ? antenna.y[0] : ws.patternY[0]);
    if (!originY) {
        return false;
    }

    ws.antennaPath = path;
    ws.antennaName = antenna.name;
    ws.gainDbi = antenna.gainDbi;
    ws.lobeKind = antenna.lobeKind;
    ws.stated = antenna.stated;
    ws.pointCount = static_cast<std::int32_t>(count);
    // Entries from count onwards keep their earlier values; pointCount tells which ones belong to
    // this pattern.
    for (std::size_t i = 0; i < count; ++i) {
        ws.patternX[i] = antenna.x[i];
        ws.patternY[i] = antenna.y[i];
    }
    ws.originX = originX;
    ws.originY = *originY;

    // The stored origin is passed, not the file's first pair, so the radii are measured from the
    // whole-number y. With no points the largest radius is 0.
    ws.maxRadius = polarPattern(std::span<const float>(ws.patternX).first(count),
                                std::span<const float>(ws.patternY).first(count), ws.originX,
                                ws.originY, ws.piValue, ws.patternRadius, ws.patternAngle);
    return true;
}

// The other spans must be at least as long as x. For an origin of (500, 500), the point (470, 540)
// has dx -30 and dy 40, so its radius is -50 and its angle atan(40 / -30), about -0.927. Radius
// times cosine and sine gives -30 and 40 again: the negative radius makes up for the half circle
// that the angle cannot express.
float polarPattern(std::span<const float> x, std::span<const float> y, float originX,
                   std::int16_t originY, float piValue, std::span<float> radius,
                   std::span<float> angle)
{
    // Polar form about the origin, its y already whole. The radius is negative left of the
    // origin, and the angle stays within -pi/2 ... pi/2.
    float maxRadius = 0.0f;
    const std::size_t count = x.size();
    const double x0 = originX;
    const double y0 = originY;
    // Index 0 is the origin itself; its radius and angle are left unwritten.
    for (std::size_t i = 1; i < count; ++i) {
        const double dx = double(x[i]) - x0;
        const double dy = double(y[i]) - y0;
        float r = static_cast<float>(std::sqrt(dx * dx + dy * dy));
        // Compared before the sign is set, so that points left of the origin count towards the
        // largest radius.
        if (r > maxRadius) {
            maxRadius = r;
        }
        if (dx < 0) {
            r = -r;
        }
        radius[i] = r;
        // Handled apart because dy / dx would divide by zero. A point lying on the origin gets
        // radius 0 and angle pi/2, where 0 / 0 would have given NaN.
        if (dx == 0) {
            // Straight above the origin points up, straight below points down.
            angle[i] = dy < 0 ? -piValue / 2 : piValue / 2;
        } else {
            angle[i] = static_cast<float>(std::atan(dy / dx));
        }
    }
    return maxRadius;
}

} // namespace ondaviva
