/*
 * Exercises the path of an MSI antenna pattern through the program: text is parsed into an
 * MsiPattern, one cut of it becomes an AntennaFile, and that is written, read back, stored in a
 * Worksheet and plotted. Most slots are data-driven: a function ending in _data fills a table of
 * rows and its partner runs once for each. The parser's leniency, its exact error texts, the
 * refusal of unusable cuts and the arithmetic of gains and outlines are each pinned by expected
 * values worked out beforehand. The rows build their input bytes with the small helpers at the
 * top, so changing a helper shifts the expected values of many rows at once.
 */
#include "model/antennafile.h"
#include "model/exposure.h"
#include "model/msifile.h"
#include "model/worksheet.h"
#include "tests/testutils.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <vector>

using namespace ondaviva;

// QTest keeps table values in QVariant, so addColumn and QFETCH need MsiCut known as a metatype.
// The macro has to stand at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(MsiCut)

namespace {

// Returns 0, step, 2 * step and so on; `count` is the number of angles, not the last one.
// Multiplying instead of adding up keeps rounding errors from accumulating: (180, 2.0) ends at 358
// and (120, 0.1) at about 11.9.
std::vector<double> stepAngles(int count, double step)
{
    std::vector<double> angles;
    for (int i = 0; i < count; ++i) {
        angles.push_back(i * step);
    }
    return angles;
}

// One data line per angle; the attenuation grows by 1 dB every 10 degrees away from the
// boresight, starting at `smallest`.
QByteArray dataLines(const std::vector<double> &angles, double smallest = 0.0,
                     const QByteArray &separator = " ", const QByteArray &lineEnd = "\n")
{
    QByteArray bytes;
    for (const double angle : angles) {
        // Folds the far half turn back so that the attenuation is symmetric: 270 is 90 degrees
        // away and gets 9 dB, 359 is 1 degree away and gets 0.1 dB.
        const double away = angle <= 180.0 ? angle : 360.0 - angle;
        // The angle is written with a single decimal, so steps finer than 0.1 degrees would
        // collapse into equal angles. With `smallest` 1.5 the line for 90 degrees reads "90.0
        // 10.50".
        bytes += QByteArray::number(angle, 'f', 1) + separator +
                 QByteArray::number(smallest + away / 10.0, 'f', 2) + lineEnd;
    }
    return bytes;
}

// Both blocks hold 360 lines in 1-degree steps, 0 to 359, so the text takes 722 lines in all.
// Appended after a head without any header of its own it makes a complete file.
QByteArray fullBlocks(double smallest = 0.0)
{
    return "HORIZONTAL 360\n" + dataLines(stepAngles(360, 1.0), smallest) + "VERTICAL 360\n" +
           dataLines(stepAngles(360, 1.0), smallest);
}

// Holds keywords without pattern data, GAIN in dBi so that the parsed value is 17.5 with no
// conversion. It must stay above `plainFile`: globals of one source file are initialised from top
// to bottom, and `plainFile` copies these bytes at start-up.
const QByteArray keywordLines = "NAME Pannello prova\n"
                                "MAKE Officina\n"
                                "FREQUENCY 900\n"
                                "H_WIDTH 65\n"
                                "V_WIDTH 7\n"
                                "FRONT_TO_BACK 25\n"
                                "GAIN 17.5 dBi\n"
                                "TILT MECHANICAL\n"
                                "ELECTRICAL_TILT 2\n"
                                "POLARIZATION 45\n"
                                "COMMENT fatto a mano\n";

const QByteArray plainFile = keywordLines + fullBlocks();

// Returns the value of the first COMMENT, or a null string when there is none. The comparison is
// case-sensitive and still finds "comment" lines, because the parser stores keywords in capitals.
QString commentOf(const MsiPattern &pattern)
{
    for (const auto &[keyword, value] : pattern.keywords) {
        if (keyword == QLatin1String("COMMENT")) {
            return value;
        }
    }
    return QString();
}

// A small pattern with the same four points on both cuts, the peak `smallest` dB down.
QByteArray fourPointFile(const QByteArray &gainLine, double smallest)
{
    QByteArray lines;
    // Angle and attenuation in dB, the boresight first. The plotting test relies on this order: it
    // takes dot 0 as the peak and dot 1 as the 90-degree point.
    const double points[4][2] = {{0, 0}, {90, 6}, {180, 20}, {270, 3}};
    for (const auto &point : points) {
        // `smallest` is added to every point, so the shape stays the same and only the peak drops:
        // with 1.5 the attenuations are 1.50, 7.50, 21.50 and 4.50. Tabs and CR LF line ends are
        // used here, unlike in fullBlocks.
        lines += QByteArray::number(point[0]) + '\t' +
                 QByteArray::number(point[1] + smallest, 'f', 2) + "\r\n";
    }
    return "NAME Pannello\r\n" + gainLine + "\r\nHORIZONTAL 4\r\n" + lines + "VERTICAL 4\r\n" +
           lines;
}

// Gives a worksheet with the values set that the tests need before storing and plotting. At 1
// metre per pixel a distance in metres equals a radius in pixels, so expected values need no
// scaling.
Worksheet startedWorksheet()
{
    Worksheet ws;
    ws.piValue = singlePi();
    ws.metresPerPixel = 1.0f;
    return ws;
}

// Axes must come out exactly 0, so that the point keeps its side of the origin.
bool sameCoordinate(float actual, float expected)
{
    // qFuzzyCompare works relative to the size of its operands, so against 0 it would reject even
    // the tiniest difference or behave erratically; zero gets a comparison of its own. Negative
    // zero passes too, since it compares equal to 0.
    if (expected == 0.0f) {
        return actual == 0.0f;
    }
    return qFuzzyCompare(actual, expected);
}

} // namespace

// QTest runs the private slots in the order declared, skipping those ending in _data except to
// fill the table of their partner. A failing QVERIFY or QCOMPARE returns from the slot at once,
// which is why the tests may dereference a result right after verifying it.
class TestMsiFile : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this before each test function and each of its rows. Fixing the default locale
    // keeps expected number texts such as "43.3" independent of the settings of the machine.
    void init() { QLocale::setDefault(QLocale::c()); }

    void quirks_data();
    void quirks();
    void gain_data();
    void gain();
    void keywordsKept();
    void errors_data();
    void errors();
    void readFromDisk();
    void unreadableFile_data();
    void unreadableFile();
    void looksLikeMsi_data();
    void looksLikeMsi();
    void sampleAntennaFilesAreNotMsi_data();
    void sampleAntennaFilesAreNotMsi();
    void outline_data();
    void outline();
    void effectiveGain_data();
    void effectiveGain();
    void missingCutRefused();
    void electricalTiltNamed_data();
    void electricalTiltNamed();
    void gainOutOfRangeRefused_data();
    void gainOutOfRangeRefused();
    void distances_data();
    void distances();
    void antennaFileLayout();
    void antennaFileRoundTrip_data();
    void antennaFileRoundTrip();
    void importWrittenAndReadBack();
    void fileName_data();
    void fileName();

private:
    // A member rather than a local, because the paths that unreadableFile_data puts in its table
    // must still exist when unreadableFile runs. The directory is deleted along with the test
    // object.
    QTemporaryDir m_dir;
};

// Rows of unusual but acceptable files. Values are streamed in the order of the columns and with
// exactly their types; every row must parse to a gain of 17.5 dBi, as quirks() checks that without
// a column for it.
void TestMsiFile::quirks_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("horizontalCount");
    QTest::addColumn<int>("verticalCount");
    QTest::addColumn<double>("horizontalLastAngle");
    QTest::addColumn<double>("verticalLastAngle");
    QTest::addColumn<double>("smallest"); // smallest attenuation of the horizontal cut
    QTest::addColumn<QString>("comment");

    const QString name = QStringLiteral("Pannello prova");
    const QString comment = QStringLiteral("fatto a mano");

    QTest::newRow("plain") << plainFile << name << 360 << 360 << 359.0 << 359.0 << 0.0 << comment;
    // The copies change nothing but the line ends, so all expected values equal those of the
    // "plain" row.
    QByteArray crlf = plainFile;
    crlf.replace("\n", "\r\n");
    QTest::newRow("crlf line ends")
        << crlf << name << 360 << 360 << 359.0 << 359.0 << 0.0 << comment;
    QByteArray cr = plainFile;
    cr.replace("\n", "\r");
    QTest::newRow("cr line ends") << cr << name << 360 << 360 << 359.0 << 359.0 << 0.0 << comment;
    // The blank lines stand even between a header and its data. They must not count towards the
    // 360 lines announced nor be taken as the file's first line, which would otherwise be the
    // name.
    QTest::newRow("blank lines before, inside and after")
        << "\n\r\n  \t\n" + keywordLines + "\n\nHORIZONTAL 360\n\n" +
               dataLines(stepAngles(360, 1.0)) + "VERTICAL 360\n" +
               dataLines(stepAngles(360, 1.0)) + "\n \n\t\n\n"
        << name << 360 << 360 << 359.0 << 359.0 << 0.0 << comment;
    // A lone 0xE8 followed by a blank is not valid UTF-8, so the text has to be taken as
    // Windows-1252, where that byte is è.
    QTest::newRow("windows-1252 byte in a comment")
        << "NAME Pannello prova\nGAIN 17.5 dBi\nCOMMENT antenna a pannello per esterno, \xE8 "
           "schermata\n" +
               fullBlocks()
        << name << 360 << 360 << 359.0 << 359.0 << 0.0
        << QStringLiteral("antenna a pannello per esterno, è schermata");
    // Bytes 0x80, 0x93 and 0x94 tell Windows-1252 from Latin-1: the former has the euro sign and
    // curly quotes there, the latter control characters.
    QTest::newRow("windows-1252 euro and quotes")
        << "NAME Pannello prova\nGAIN 17.5 dBi\nCOMMENT \x93prezzo\x94 100 \x80\n" + fullBlocks()
        << name << 360 << 360 << 359.0 << 359.0 << 0.0
        << QStringLiteral("\u201Cprezzo\u201D 100 \u20AC");
    // The byte order mark has to be dropped before the keywords are looked at; left in place it
    // would stick to NAME and the first line would no longer start with that keyword.
    QTest::newRow("utf-8 comment with byte order mark")
        << "\xEF\xBB\xBFNAME Pannello prova\nGAIN 17.5 dBi\nCOMMENT per esterno, \xC3\xA8 "
           "schermata\n" +
               fullBlocks()
        << name << 360 << 360 << 359.0 << 359.0 << 0.0
        << QStringLiteral("per esterno, è schermata");
    QTest::newRow("smallest attenuation not 0")
        << "NAME Pannello prova\nGAIN 17.5 dBi\n" + fullBlocks(1.5) << name << 360 << 360 << 359.0
        << 359.0 << 1.5 << QString();
    // The count is the number of lines, not a span of degrees: 180 lines in 2-degree steps reach
    // 358.
    QTest::newRow("HORIZONTAL 180 in 2-degree steps")
        << "NAME Pannello prova\nGAIN 17.5 dBi\nHORIZONTAL 180\n" +
               dataLines(stepAngles(180, 2.0)) + "VERTICAL 360\n" + dataLines(stepAngles(360, 1.0))
        << name << 180 << 360 << 358.0 << 359.0 << 0.0 << QString();
    QTest::newRow("headers without count")
        << "NAME Pannello prova\nGAIN 17.5 dBi\nHORIZONTAL\n" + dataLines(stepAngles(360, 1.0)) +
               "VERTICAL\n" + dataLines(stepAngles(360, 1.0))
        << name << 360 << 360 << 359.0 << 359.0 << 0.0 << QString();
    // Makes 120 fine angles plus 339 whole ones from 12 to 350, which gives the 459 lines
    // announced in the header. The last angle is therefore 350 and not 359.
    std::vector<double> fine = stepAngles(120, 0.1); // 0 ... 11.9 near the boresight
    for (int angle = 12; angle <= 350; ++angle) {
        fine.push_back(angle);
    }
    QTest::newRow("VERTICAL 459 with finer steps near the boresight")
        << "NAME Pannello prova\nGAIN 17.5 dBi\nHORIZONTAL 360\n" +
               dataLines(stepAngles(360, 1.0)) + "VERTICAL 459\n" + dataLines(fine)
        << name << 360 << 459 << 359.0 << 350.0 << 0.0 << QString();
    QTest::newRow("tabs between angle and attenuation")
        << "NAME Pannello prova\nGAIN 17.5 dBi\nHORIZONTAL 360\n" +
               dataLines(stepAngles(360, 1.0), 0.0, "\t") + "VERTICAL 360\n" +
               dataLines(stepAngles(360, 1.0), 0.0, " \t  ")
        << name << 360 << 360 << 359.0 << 359.0 << 0.0 << QString();
    QTest::newRow("first line without keyword is the name")
        << "Pannello prova\nGAIN 17.5 dBi\n" + fullBlocks() << name << 360 << 360 << 359.0 << 359.0
        << 0.0 << QString();
    // A line of numbers at the very top is still a title, whereas the same kind of line further
    // down, outside a block, is an error; errors_data has that case.
    QTest::newRow("first line starting with a number is the name")
        << "742 215 pannello\nGAIN 17.5 dBi\n" + fullBlocks() << QStringLiteral("742 215 pannello")
        << 360 << 360 << 359.0 << 359.0 << 0.0 << QString();
    QTest::newRow("NAME replaces the first line")
        << "Titolo del file\nNAME Pannello prova\nGAIN 17.5 dBi\n" + fullBlocks() << name << 360
        << 360 << 359.0 << 359.0 << 0.0 << QString();
    QTest::newRow("lower-case keywords")
        << "name Pannello prova\ngain 17.5 dBi\ncomment fatto a mano\nhorizontal 360\n" +
               dataLines(stepAngles(360, 1.0)) + "Vertical 360\n" + dataLines(stepAngles(360, 1.0))
        << name << 360 << 360 << 359.0 << 359.0 << 0.0 << comment;
    QTest::newRow("vertical block first, keywords after the blocks")
        << "NAME Pannello prova\nVERTICAL 360\n" + dataLines(stepAngles(360, 1.0)) +
               "HORIZONTAL 180\n" + dataLines(stepAngles(180, 2.0)) +
               "GAIN 17.5 dBi\nCOMMENT fatto a mano\n"
        << name << 180 << 360 << 358.0 << 359.0 << 0.0 << comment;
    // A missing cut is no parse error as long as the other has data. The last angle and count
    // given for the absent cut are placeholders: quirks() skips the angle when the count is 0.
    QTest::newRow("only a horizontal block")
        << "NAME Pannello prova\nGAIN 17.5 dBi\nHORIZONTAL 360\n" + dataLines(stepAngles(360, 1.0))
        << name << 360 << 0 << 359.0 << 0.0 << 0.0 << QString();
    QTest::newRow("only a vertical block, empty horizontal one")
        << "NAME Pannello prova\nGAIN 17.5 dBi\nHORIZONTAL 0\nVERTICAL 360\n" +
               dataLines(stepAngles(360, 1.0))
        << name << 0 << 360 << 0.0 << 359.0 << 0.0 << QString();
    // Attenuations lose their sign, so -1.25 becomes 1.25 and is the smallest of the three. Angles
    // keep theirs here: -180 is not turned into 180. The literal is wrapped in QByteArray because
    // QTest would stream a bare one as a QString, which does not match the column.
    QTest::newRow("negative attenuations and signed angles")
        << QByteArray("NAME Pannello prova\nGAIN 17.5 dBi\nHORIZONTAL 3\n-90 -3.5\n0 -1.25\n"
                      "+90.0 -3.5\nVERTICAL 2\n0 0\n-180 -25\n")
        << name << 3 << 2 << 90.0 << -180.0 << 1.25 << QString();
    // Both the gain and the data lines accept a comma for the decimal point; the blank remains the
    // separator, so "357,5 2,75" is two numbers and not four.
    QTest::newRow("decimal commas")
        << QByteArray("NAME Pannello prova\nGAIN 17,5 dBi\nHORIZONTAL 2\n0,0 1,5\n"
                      "357,5 2,75\nVERTICAL 1\n0 0\n")
        << name << 2 << 1 << 357.5 << 0.0 << 1.5 << QString();
}

void TestMsiFile::quirks()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QFETCH(int, horizontalCount);
    QFETCH(int, verticalCount);
    QFETCH(double, horizontalLastAngle);
    QFETCH(double, verticalLastAngle);
    QFETCH(double, smallest);
    QFETCH(QString, comment);

    const Read<MsiPattern> result = parseMsiText(bytes, QStringLiteral("a.msi"));
    // Comparing the error text first makes a failure print the parser's message, where the check
    // of ok() alone would show nothing but false.
    QCOMPARE(result.error(), QString());
    QVERIFY(result.ok());
    const MsiPattern &pattern = *result;
    QCOMPARE(pattern.name, name);
    QVERIFY(pattern.gainGiven);
    QCOMPARE(pattern.gainDbi, 17.5);
    QCOMPARE(int(pattern.horizontal.size()), horizontalCount);
    QCOMPARE(int(pattern.vertical.size()), verticalCount);
    QCOMPARE(hasCut(pattern, MsiCut::Horizontal), horizontalCount > 0);
    QCOMPARE(hasCut(pattern, MsiCut::Vertical), verticalCount > 0);
    // front() and back() are undefined on an empty vector, so both cuts are looked into only when
    // the row expects points.
    if (horizontalCount > 0) {
        QCOMPARE(pattern.horizontal.back().first, horizontalLastAngle);
        // Finds the least attenuation over the whole cut, since the peak need not be the first
        // point: for -3.5, -1.25, -3.5 it lies in the second and gives 1.25.
        double least = pattern.horizontal.front().second;
        for (const auto &[angle, attenuation] : pattern.horizontal) {
            QVERIFY2(attenuation >= 0.0, qPrintable(QString::number(angle)));
            least = std::min(least, attenuation);
        }
        QCOMPARE(least, smallest);
    }
    if (verticalCount > 0) {
        QCOMPARE(pattern.vertical.back().first, verticalLastAngle);
    }
    // A row that streams a null QString() has no comment to check. A literal, even an empty one,
    // would not be null and would be compared.
    if (!comment.isNull()) {
        QCOMPARE(commentOf(pattern), comment);
    }
}

// A gain in dBd is referred to a dipole and becomes dBi by adding 2.15: 13.6 dBd gives 15.75 dBi,
// and -2.15 dBd gives 0. A number without a unit counts as dBd, so dropping "dBi" from a line
// changes the result.
void TestMsiFile::gain_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<double>("gainDbi");
    QTest::newRow("dBi") << QByteArray("GAIN 17.5 dBi") << 17.5;
    QTest::newRow("dBd") << QByteArray("GAIN 13.6 dBd") << 15.75;
    QTest::newRow("bare number is dBd") << QByteArray("GAIN 13.6") << 15.75;
    QTest::newRow("tab before the value") << QByteArray("GAIN\t17.5 dBi") << 17.5;
    QTest::newRow("blanks and tabs around") << QByteArray("GAIN \t 13.6\tdBd \t") << 15.75;
    QTest::newRow("lower-case keyword") << QByteArray("gain 13.6") << 15.75;
    QTest::newRow("unit without blank") << QByteArray("GAIN 17.5dBi") << 17.5;
    QTest::newRow("unit in capitals") << QByteArray("Gain 17.5 DBI") << 17.5;
    QTest::newRow("whole number") << QByteArray("GAIN 18 dBi") << 18.0;
    QTest::newRow("decimal comma") << QByteArray("GAIN 13,6 dBd") << 15.75;
    QTest::newRow("negative") << QByteArray("GAIN -2.15 dBd") << 0.0;
}

void TestMsiFile::gain()
{
    QFETCH(QByteArray, line);
    QFETCH(double, gainDbi);

    const Read<MsiPattern> result = parseMsiText("NAME A\n" + line + "\n" + fullBlocks());
    QCOMPARE(result.error(), QString());
    QVERIFY(result.ok());
    QVERIFY(result->gainGiven);
    // Adding 2.15 in binary floating point may miss 15.75 by the last bits, so a small absolute
    // tolerance is used. It also works for the row that expects 0, where a relative comparison
    // would not. On failure all 17 digits are printed.
    QVERIFY2(std::abs(result->gainDbi - gainDbi) < 1e-12,
             qPrintable(QString::number(result->gainDbi, 'g', 17)));
}

// Pins what is left in the keyword list: of the eight lines before the blocks, NAME, MAKE and GAIN
// go into fields of their own and the other five stay, in file order.
void TestMsiFile::keywordsKept()
{
    const Read<MsiPattern> result =
        parseMsiText("NAME Pannello prova\nMAKE Officina Rossi\nGAIN 17.5 dBi\nfrequency 900 MHz\n"
                     "PATTERN_ID\t42\nCOMMENT uno\nCOMMENT due\nX-ONLY\n" +
                     fullBlocks());
    QCOMPARE(result.error(), QString());
    QVERIFY(result.ok());
    QCOMPARE(result->make, QStringLiteral("Officina Rossi"));
    using Pair = std::pair<QString, QString>;
    // Keywords are put in capitals while values keep their case, as "frequency 900 MHz" shows. A
    // repeated COMMENT gives two entries instead of overwriting the first, and a keyword without a
    // value is kept with an empty one.
    const QList<Pair> expected = {
        {QStringLiteral("FREQUENCY"), QStringLiteral("900 MHz")},
        {QStringLiteral("PATTERN_ID"), QStringLiteral("42")},
        {QStringLiteral("COMMENT"), QStringLiteral("uno")},
        {QStringLiteral("COMMENT"), QStringLiteral("due")},
        {QStringLiteral("X-ONLY"), QString()},
    };
    QCOMPARE(result->keywords, expected);
}

// Every row states the whole message, so line numbers and wording are both pinned. Lines are
// counted from 1 over the raw text, blank ones included; adding a line to an input moves the
// numbers expected.
void TestMsiFile::errors_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");

    const QString head =
        QStringLiteral("Il file \"antenne/a.msi\" non è un diagramma MSI valido: ");
    const QByteArray gainHead = "NAME A\nGAIN 17.5 dBi\n"; // lines 1, 2

    QTest::newRow("keyword before the block is full")
        << gainHead + "HORIZONTAL 360\n" + dataLines(stepAngles(10, 1.0)) + "VERTICAL 360\n" +
               dataLines(stepAngles(360, 1.0))
        << head + "riga 14, il blocco HORIZONTAL della riga 3 ha solo 10 righe di dati delle "
                  "360 annunciate.";
    QTest::newRow("file ends before the block is full, blank lines after")
        << gainHead + "HORIZONTAL 360\n" + dataLines(stepAngles(360, 1.0)) + "VERTICAL 360\n" +
               dataLines(stepAngles(100, 1.0)) + "\n\n"
        << head + "riga 464, il blocco VERTICAL della riga 364 ha solo 100 righe di dati delle "
                  "360 annunciate.";
    QTest::newRow("header without count holding 180 lines")
        << gainHead + "HORIZONTAL\n" + dataLines(stepAngles(180, 2.0)) + "VERTICAL\n" +
               dataLines(stepAngles(360, 1.0))
        << head + "riga 184, il blocco HORIZONTAL della riga 3 ha solo 180 righe di dati delle "
                  "360 annunciate.";
    QTest::newRow("blank lines and crlf count as lines")
        << QByteArray("NAME A\r\n\r\nGAIN 17.5 dBi\r\n\r\nHORIZONTAL 3\r\n0 0\r\n\r\n1 1\r\n"
                      "VERTICAL 1\r\n0 0\r\n")
        << head + "riga 9, il blocco HORIZONTAL della riga 5 ha solo 2 righe di dati delle 3 "
                  "annunciate.";
    QTest::newRow("more lines than announced")
        << gainHead + "HORIZONTAL 2\n0 0\n1 1\n2 2\nVERTICAL 1\n0 0\n"
        << head + "riga 6, il blocco HORIZONTAL della riga 3 ha più righe di dati delle 2 "
                  "annunciate.";
    QTest::newRow("data before any block")
        << gainHead + "0 0\nHORIZONTAL 1\n0 0\n"
        << head + "riga 3, un dato fuori dai blocchi HORIZONTAL e VERTICAL (\"0 0\").";
    QTest::newRow("data line with one number")
        << gainHead + "HORIZONTAL 2\n0 0\n1\n"
        << head + "riga 5, non è una coppia angolo attenuazione (\"1\").";
    QTest::newRow("data line with three numbers")
        << gainHead + "HORIZONTAL 2\n0 0\n1 2 3\n"
        << head + "riga 5, non è una coppia angolo attenuazione (\"1 2 3\").";
    // The text quoted in the message shows the tab as \x09, so that a control character in the
    // file does not reach the message as it is.
    QTest::newRow("attenuation not a number")
        << gainHead + "HORIZONTAL 2\n0 0\n1\tdue\n"
        << head + "riga 5, non è una coppia angolo attenuazione (\"1\\x09due\").";
    // Number conversion in Qt accepts "inf", so a finite value has to be demanded separately; an
    // infinite attenuation is reported like any other malformed line.
    QTest::newRow("infinite attenuation")
        << gainHead + "HORIZONTAL 1\n0 inf\n"
        << head + "riga 4, non è una coppia angolo attenuazione (\"0 inf\").";
    QTest::newRow("angle beyond a turn")
        << gainHead + "HORIZONTAL 2\n0 0\n400 3\n"
        << head + "riga 5, l'angolo è fuori da -360 ... 360 (\"400\").";
    QTest::newRow("count not a number")
        << gainHead + "HORIZONTAL tanti\n0 0\n"
        << head + "riga 3, il numero di righe del blocco HORIZONTAL non è un numero intero "
                  "(\"tanti\").";
    QTest::newRow("negative count") << gainHead + "VERTICAL -5\n0 0\n"
                                    << head + "riga 3, il numero di righe del blocco VERTICAL "
                                              "non è un numero intero (\"-5\").";
    // One more than the limit of 10000. The announced count is refused at the header itself,
    // before the number of data lines matters.
    QTest::newRow("count beyond the pattern arrays")
        << gainHead + "VERTICAL 10001\n0 0\n"
        << head + "riga 3, il blocco VERTICAL annuncia più di 10000 righe (\"10001\").";
    // The second header is recognised although it is in small letters; the first block is full by
    // then, so repetition is the only thing wrong.
    QTest::newRow("block twice") << gainHead + "HORIZONTAL 1\n0 0\nhorizontal 1\n0 0\n"
                                 << head + "riga 5, il blocco HORIZONTAL compare una seconda "
                                           "volta.";
    // No line number here, because nothing in the file can be pointed at; a GAIN line that is
    // present but unreadable, as in the next rows, is reported with its line.
    QTest::newRow("no gain") << "NAME A\n" + fullBlocks() << head + "manca il guadagno (GAIN).";
    QTest::newRow("gain in an unknown unit")
        << "NAME A\nGAIN 17.5 dB\n" + fullBlocks()
        << head + "riga 2, il guadagno non è un numero in dBi o dBd (\"17.5 dB\").";
    QTest::newRow("gain not a number")
        << "NAME A\nGAIN alto\n" + fullBlocks()
        << head + "riga 2, il guadagno non è un numero in dBi o dBd (\"alto\").";
    QTest::newRow("gain empty") << "NAME A\nGAIN\n" + fullBlocks()
                                << head + "riga 2, il guadagno non è un numero in dBi o dBd "
                                          "(\"\").";
    QTest::newRow("keywords only")
        << gainHead << head + "mancano i dati dei blocchi HORIZONTAL e VERTICAL.";
    QTest::newRow("both blocks empty")
        << gainHead + "HORIZONTAL 0\nVERTICAL 0\n"
        << head + "mancano i dati dei blocchi HORIZONTAL e VERTICAL.";
    // With neither gain nor blocks the missing blocks are the error reported, so the check for
    // data comes before the one for GAIN.
    QTest::newRow("empty file") << QByteArray()
                                << head + "mancano i dati dei blocchi HORIZONTAL e VERTICAL.";
}

void TestMsiFile::errors()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);

    const Read<MsiPattern> result = parseMsiText(bytes, QStringLiteral("antenne/a.msi"));
    QVERIFY(!result.ok());
    QCOMPARE(result.error(), error);
}

// Reads through real files, one good and one broken, neither with the .msi extension: the contents
// decide, not the name. The message for the broken file carries the full path as it was passed in.
void TestMsiFile::readFromDisk()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // No NAME: the file's base name stands in.
    const QString path = dir.filePath(QStringLiteral("Pannello 900.pln"));
    QVERIFY(test::writeBytes(path, "GAIN 17.5 dBi\n" + fullBlocks()));
    const Read<MsiPattern> result = readMsiFile(path);
    QCOMPARE(result.error(), QString());
    QVERIFY(result.ok());
    QCOMPARE(result->name, QStringLiteral("Pannello 900"));
    QCOMPARE(int(result->horizontal.size()), 360);

    const QString broken = dir.filePath(QStringLiteral("rotto.txt"));
    QVERIFY(test::writeBytes(broken, "NAME A\nGAIN 3\nHORIZONTAL 2\n0 0\n"));
    QCOMPARE(readMsiFile(broken).error(),
             QStringLiteral("Il file \"%1\" non è un diagramma MSI valido: riga 4, il blocco "
                            "HORIZONTAL della riga 3 ha solo 1 righe di dati delle 2 annunciate.")
                 .arg(broken));
}

// The rows, path and expected reason, come from the shared test utilities, which set up their
// cases in m_dir.
void TestMsiFile::unreadableFile_data()
{
    test::addUnopenableRows(m_dir, QStringLiteral(".msi"));
}

void TestMsiFile::unreadableFile()
{
    QFETCH(QString, path);
    QFETCH(QString, reason);
    const Read<MsiPattern> result = readMsiFile(path);
    QVERIFY(!result.ok());
    // The reason follows the quoted path directly, so each `reason` has to bring its own leading
    // blank or punctuation.
    QCOMPARE(result.error(), QStringLiteral("Il file \"%1\"").arg(path) + reason);
}

// The check is looser than the parser: a file without GAIN passes, and so does one whose first
// block is cut short by another header. What matters is telling MSI text from the program's own
// antenna format.
void TestMsiFile::looksLikeMsi_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("msi");

    QByteArray crlf = plainFile;
    crlf.replace("\n", "\r\n");
    QTest::newRow("msi file") << plainFile << true;
    QTest::newRow("msi with crlf and blank lines") << "\r\n\r\n" + crlf + "\r\n" << true;
    QTest::newRow("lower-case header") << "NAME A\nGAIN 3\nhorizontal 360\n" + fullBlocks() << true;
    QTest::newRow("header without count followed by data")
        << QByteArray("GAIN 3\nVERTICAL\n0\t0\n1\t1\n") << true;
    QTest::newRow("vertical block only, windows-1252 comment")
        << QByteArray("COMMENT \xE8\nVERTICAL 2\n0 0\n1 1\n") << true;
    QTest::newRow("own antenna file")
        << QByteArray("\"Pannello\",17,\"2\",0,0,0,0,0,0,0,0,0,0,0\n0,0\n1000,0\n") << false;
    // The leading double quote keeps the name from being taken as a block header.
    QTest::newRow("own file named after a block")
        << QByteArray("\"HORIZONTAL 360\",17,2\r\n0,0,0,0,0,0,0,0,0,0,0\r\n0,0\r\n") << false;
    // The hardest case: the first line is exactly a header without count. The next line holds a
    // single number and not an angle with an attenuation, which is what sets it apart from a true
    // block.
    QTest::newRow("own file, one field a line, named like a block")
        << QByteArray("VERTICAL\n17\n1\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n") << false;
    QTest::newRow("written by this program")
        << antennaFileText(AntennaFile{QStringLiteral("HORIZONTAL"),
                                       17.5f,
                                       QStringLiteral("2"),
                                       {0.0f, 1000.0f},
                                       {0.0f, 0.0f}})
        << false;
    QTest::newRow("keywords without blocks") << QByteArray("NAME A\nGAIN 3\n") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestMsiFile::looksLikeMsi()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, msi);
    // The namespace has to be written out: inside the class the plain name finds the test slot of
    // the same name first and hides the function under test.
    QCOMPARE(ondaviva::looksLikeMsi(bytes), msi);
}

void TestMsiFile::sampleAntennaFilesAreNotMsi_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("horizontal sample") << QStringLiteral("pannello_orizzontale.ant");
    QTest::newRow("vertical sample") << QStringLiteral("pannello_verticale.ant");
}

void TestMsiFile::sampleAntennaFilesAreNotMsi()
{
    QFETCH(QString, file);
    // QFINDTESTDATA gives an empty string when the file cannot be found, so the check that follows
    // separates a missing sample from a failing test.
    const QString path = QFINDTESTDATA(QStringLiteral("../../data/samples/antenne/") + file);
    QVERIFY2(!path.isEmpty(), qPrintable(file));
    const QByteArray bytes = test::readBytes(path);
    QVERIFY(!bytes.isEmpty());
    QVERIFY(!ondaviva::looksLikeMsi(bytes));

    // Written again by this program, the sample reads back the same.
    const Read<AntennaFile> sample = parseAntennaText(bytes, path);
    QVERIFY2(sample.ok(), qPrintable(sample.error()));
    const QByteArray written = antennaFileText(*sample);
    QVERIFY(!ondaviva::looksLikeMsi(written));
    const Read<AntennaFile> again = parseAntennaText(written);
    QVERIFY2(again.ok(), qPrintable(again.error()));
    QCOMPARE(again->name, sample->name);
    // Plain equality, because QCOMPARE on floats tolerates small differences and the written text
    // must give back the very same value.
    QVERIFY(again->gainDbi == sample->gainDbi);
    QCOMPARE(again->lobeKind, sample->lobeKind);
    QVERIFY(again->x == sample->x);
    QVERIFY(again->y == sample->y);
}

// Each point lies at radius 1000 * 10^(-A/20), with A in dB below the peak, at x = r cos and y = r
// sin of its angle. For 30 degrees at 3 dB, r is 707.95, giving 613.10 and 353.97. Both cuts share
// the rows, as the geometry does not depend on the cut.
void TestMsiFile::outline_data()
{
    QTest::addColumn<MsiCut>("cut");
    QTest::addColumn<int>("index"); // point index, 0 the origin
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");

    for (const MsiCut cut : {MsiCut::Horizontal, MsiCut::Vertical}) {
        const char *tag = cut == MsiCut::Horizontal ? "horizontal" : "vertical";
        // The return type is spelled out because a lambda would otherwise return by value, and the
        // values streamed after row(...) would not reach the row kept by QTest.
        const auto row = [tag](const char *what) -> QTestData & {
            return QTest::addRow("%s: %s", tag, what);
        };
        row("origin") << cut << 0 << 0.0f << 0.0f;
        row("boresight at 0 dB on +x") << cut << 1 << 1000.0f << 0.0f;
        row("90 degrees at 6 dB below, y down") << cut << 2 << 0.0f << 501.18723f;
        row("180 degrees at 20 dB behind") << cut << 3 << -100.0f << 0.0f;
        row("270 degrees at 0 dB above") << cut << 4 << 0.0f << -1000.0f;
        row("45 degrees at 0 dB") << cut << 5 << 707.10681f << 707.10681f;
        row("30 degrees at 3 dB, kept in file order") << cut << 6 << 613.09906f << 353.97290f;
        row("-90 degrees is 270") << cut << 7 << 0.0f << -1000.0f;
        row("360 degrees is the boresight") << cut << 8 << 1000.0f << 0.0f;
    }
}

void TestMsiFile::outline()
{
    QFETCH(MsiCut, cut);
    QFETCH(int, index);
    QFETCH(float, x);
    QFETCH(float, y);

    // The order matters: the row's index 1 is the first of these eight points, as index 0 is the
    // origin put in front. The 30-degree point comes after the 270 one on purpose, to show that
    // nothing is sorted.
    const QByteArray points = "0 0\n90 6\n180 20\n270 0\n45 0\n30 3\n-90 0\n360 0\n";
    const Read<MsiPattern> result =
        parseMsiText("NAME Prova\nGAIN 10 dBi\nHORIZONTAL 8\n" + points + "VERTICAL 8\n" + points);
    QVERIFY2(result.ok(), qPrintable(result.error()));
    const std::optional<AntennaFile> antenna = antennaFromMsi(*result, cut);
    QVERIFY(antenna);
    QCOMPARE(antenna->name, QStringLiteral("Prova"));
    // The lobe kind is a text code, "2" for the horizontal cut and "1" for the vertical one.
    QCOMPARE(antenna->lobeKind,
             cut == MsiCut::Horizontal ? QStringLiteral("2") : QStringLiteral("1"));
    QCOMPARE(antenna->gainDbi, 10.0f);
    // Eight points from the file plus the origin. Checking both sizes first keeps the indexing
    // below within bounds.
    QCOMPARE(int(antenna->x.size()), 9);
    QCOMPARE(int(antenna->y.size()), 9);
    QVERIFY2(sameCoordinate(antenna->x[index], x),
             qPrintable(QString::number(antenna->x[index], 'g', 9)));
    QVERIFY2(sameCoordinate(antenna->y[index], y),
             qPrintable(QString::number(antenna->y[index], 'g', 9)));
}

// The gain of a cut is the file's gain less that cut's smallest attenuation, so the two cuts may
// differ. In the second row 15.35 dBd is 17.5 dBi; less 1.5 it is 16.0, less 0.5 it is 17.0. The
// smallest there is found at 350 degrees, not at 0.
void TestMsiFile::effectiveGain_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<float>("horizontalGain");
    QTest::addColumn<float>("verticalGain");

    QTest::newRow("peak at 0 dB on both cuts")
        << QByteArray("GAIN 17.5 dBi\nHORIZONTAL 2\n0 0\n180 25\nVERTICAL 2\n0 0\n90 30\n") << 17.5f
        << 17.5f;
    QTest::newRow("cuts with their own smallest attenuation")
        << QByteArray("GAIN 15.35 dBd\nHORIZONTAL 3\n0 1.5\n10 1.6\n180 25\n"
                      "VERTICAL 3\n0 3\n350 0.5\n90 30\n")
        << 16.0f << 17.0f;
    QTest::newRow("negative attenuations count by their size")
        << QByteArray("GAIN 17.5 dBi\nHORIZONTAL 2\n0 -2.5\n180 -25\nVERTICAL 1\n0 -0.5\n") << 15.0f
        << 17.0f;
}

void TestMsiFile::effectiveGain()
{
    QFETCH(QByteArray, bytes);
    QFETCH(float, horizontalGain);
    QFETCH(float, verticalGain);

    const Read<MsiPattern> result = parseMsiText(bytes);
    QVERIFY2(result.ok(), qPrintable(result.error()));
    const std::optional<AntennaFile> horizontal = antennaFromMsi(*result, MsiCut::Horizontal);
    const std::optional<AntennaFile> vertical = antennaFromMsi(*result, MsiCut::Vertical);
    QVERIFY(horizontal && vertical);
    QCOMPARE(horizontal->gainDbi, horizontalGain);
    QCOMPARE(vertical->gainDbi, verticalGain);
}

// A parsed pattern may still have nothing to offer for a cut: the conversion returns an empty
// optional for a cut without points or a pattern without a gain. A blank name is no reason to
// refuse and is replaced by "antenna".
void TestMsiFile::missingCutRefused()
{
    const Read<MsiPattern> result =
        parseMsiText("NAME A\nGAIN 3\nHORIZONTAL 2\n0 0\n180 20\nVERTICAL 0\n");
    QVERIFY2(result.ok(), qPrintable(result.error()));
    QVERIFY(antennaFromMsi(*result, MsiCut::Horizontal));
    QVERIFY(!antennaFromMsi(*result, MsiCut::Vertical));

    MsiPattern noGain = *result;
    noGain.gainGiven = false;
    QVERIFY(!antennaFromMsi(noGain, MsiCut::Horizontal));

    MsiPattern unnamed = *result;
    unnamed.name = QStringLiteral("  ");
    QCOMPARE(antennaFromMsi(unnamed, MsiCut::Horizontal)->name, QStringLiteral("antenna"));
}

// Leading zeros, a minus sign and a trailing unit are accepted. An angle of 95, or text that is no
// number, leaves the tilt unset without making the parse fail.
void TestMsiFile::electricalTiltNamed_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("named");
    QTest::addColumn<double>("degrees");
    QTest::newRow("ELECTRICAL_TILT 04") << QByteArray("ELECTRICAL_TILT 04\n") << true << 4.0;
    QTest::newRow("negative, with unit")
        << QByteArray("electrical_tilt -2.5 deg\n") << true << -2.5;
    QTest::newRow("zero") << QByteArray("ELECTRICAL_TILT 0\n") << true << 0.0;
    QTest::newRow("TILT ELECTRICAL, no angle") << QByteArray("TILT ELECTRICAL\n") << false << 0.0;
    QTest::newRow("beyond a tilt") << QByteArray("ELECTRICAL_TILT 95\n") << false << 0.0;
    QTest::newRow("not a number") << QByteArray("ELECTRICAL_TILT variabile\n") << false << 0.0;
    QTest::newRow("none") << QByteArray() << false << 0.0;
}

// The electrical tilt the file names comes with either cut.
void TestMsiFile::electricalTiltNamed()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, named);
    QFETCH(double, degrees);
    const Read<MsiPattern> read = parseMsiText("NAME Pannello\nGAIN 15 dBi\n" + line +
                                               "HORIZONTAL 2\n0 0\n180 20\nVERTICAL 2\n0 0\n"
                                               "180 20\n");
    QVERIFY2(read.ok(), qPrintable(read.error()));
    for (const MsiCut cut : {MsiCut::Horizontal, MsiCut::Vertical}) {
        const std::optional<AntennaFile> antenna = antennaFromMsi(*read, cut);
        QVERIFY(antenna);
        // An optional tells a tilt of 0 named in the file from no tilt at all; comparing plain
        // numbers would let those two pass for each other.
        QCOMPARE(antenna->electricalTilt,
                 named ? std::optional<double>(degrees) : std::optional<double>());
    }
}

// Where a row has no VERTICAL block, verticalKept is false simply because the cut is missing. The
// refusals proper are seen in the horizontal column.
void TestMsiFile::gainOutOfRangeRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("horizontalKept");
    QTest::addColumn<bool>("verticalKept");

    // GAIN takes no exponent: 10^39 written out.
    const QByteArray huge = "1" + QByteArray(39, '0');
    QTest::newRow("gain beyond a single")
        << "GAIN " + huge + " dBi\nHORIZONTAL 1\n0 0\nVERTICAL 1\n90 0\n"
        << false << false;
    // Each cut is judged by its own gain: the horizontal one is 17.5 - 1e39, which a float cannot
    // hold, while the vertical one is 17.5 - 3 = 14.5 and is kept. Data lines take an exponent,
    // unlike GAIN.
    QTest::newRow("attenuation taking the gain below a single")
        << QByteArray("GAIN 17.5 dBi\nHORIZONTAL 1\n0 1e39\nVERTICAL 1\n90 3\n") << false << true;
    // Beyond 100 dBi no antenna goes: a field read from such a gain is no field.
    QTest::newRow("largest single refused")
        << QByteArray("GAIN 340282346638528859811704183484516925440 dBi\nHORIZONTAL 1\n0 0\n")
        << false << false;
    QTest::newRow("100 dBi kept") << QByteArray("GAIN 100 dBi\nHORIZONTAL 1\n0 0\n") << true
                                  << false;
    QTest::newRow("100.5 dBi refused")
        << QByteArray("GAIN 100.5 dBi\nHORIZONTAL 1\n0 0\n") << false << false;
}

// A cut whose gain a single cannot hold would be written as "inf" and never read back; one
// beyond 100 dBi belongs to no antenna.
void TestMsiFile::gainOutOfRangeRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, horizontalKept);
    QFETCH(bool, verticalKept);

    const Read<MsiPattern> result = parseMsiText(bytes);
    QVERIFY2(result.ok(), qPrintable(result.error()));
    const std::pair<MsiCut, bool> cuts[] = {{MsiCut::Horizontal, horizontalKept},
                                            {MsiCut::Vertical, verticalKept}};
    for (const auto &[cut, kept] : cuts) {
        const std::optional<AntennaFile> antenna = antennaFromMsi(*result, cut);
        QCOMPARE(antenna.has_value(), kept);
        if (antenna) {
            // A cut that is kept must also survive writing and reading, so acceptance and the file
            // format are checked together.
            const Read<AntennaFile> back = parseAntennaText(antennaFileText(*antenna));
            QVERIFY2(back.ok(), qPrintable(back.error()));
            QCOMPARE(back->gainDbi, antenna->gainDbi);
        }
    }
}

// The first two rows of each cut state the same gain in different units and so expect the same
// distances. The third loses 1.5 dB, which shrinks them by 10^(-1.5/20), about 0.841: 43.296 m
// becomes 36.429 m.
void TestMsiFile::distances_data()
{
    QTest::addColumn<MsiCut>("cut");
    QTest::addColumn<QByteArray>("gainLine");
    QTest::addColumn<double>("smallest");
    QTest::addColumn<float>("gainDbi");
    QTest::addColumn<float>("radius3"); // levelRadius of 3 V/m with 1 m a pixel
    QTest::addColumn<QStringList>("boxes");

    // 10 W: d = sqrt(10 * 10^(G/10) * 377 / 4 / 3.1415927), boxes d/3, d/4, d/6, d/20.
    // 17.5 dBi: d = 129.887 m; 16.0 dBi: d = 109.2863 m.
    const QStringList boxes175 = {QStringLiteral("43.3"), QStringLiteral("32.5"),
                                  QStringLiteral("21.6"), QStringLiteral("6.5")};
    const QStringList boxes160 = {QStringLiteral("36.4"), QStringLiteral("27.3"),
                                  QStringLiteral("18.2"), QStringLiteral("5.5")};
    for (const MsiCut cut : {MsiCut::Horizontal, MsiCut::Vertical}) {
        const char *tag = cut == MsiCut::Horizontal ? "horizontal" : "vertical";
        QTest::addRow("%s, 17.5 dBi, peak at 0 dB", tag)
            << cut << QByteArray("GAIN 17.5 dBi") << 0.0 << 17.5f << 43.29567f << boxes175;
        QTest::addRow("%s, 15.35 dBd, peak at 0 dB", tag)
            << cut << QByteArray("GAIN 15.35 dBd") << 0.0 << 17.5f << 43.29567f << boxes175;
        QTest::addRow("%s, 17.5 dBi, peak 1.5 dB down", tag)
            << cut << QByteArray("GAIN 17.5 dBi") << 1.5 << 16.0f << 36.42877f << boxes160;
    }
}

void TestMsiFile::distances()
{
    QFETCH(MsiCut, cut);
    QFETCH(QByteArray, gainLine);
    QFETCH(double, smallest);
    QFETCH(float, gainDbi);
    QFETCH(float, radius3);
    QFETCH(QStringList, boxes);

    const Read<MsiPattern> result = parseMsiText(fourPointFile(gainLine, smallest));
    QVERIFY2(result.ok(), qPrintable(result.error()));
    const std::optional<AntennaFile> antenna = antennaFromMsi(*result, cut);
    QVERIFY(antenna);
    QCOMPARE(antenna->gainDbi, gainDbi);

    Worksheet ws = startedWorksheet();
    QVERIFY(storeAntenna(ws, *antenna, QStringLiteral("a.msi")));
    // Four points from the file and the origin. The dots counted further down are only four, as
    // the origin is not drawn.
    QCOMPARE(ws.pointCount, 5);
    const LobePlotResult plotted = computeLobePlot(ws, u"10", u"90", QPointF(320, 240));
    QVERIFY2(plotted.plot, qPrintable(plotted.error));
    const LobePlot &plot = *plotted.plot;

    // The first level is 3 V/m, so its radius is d/3; for 17.5 dBi that is 129.887 / 3 = 43.2957.
    // The box texts compared next are the same distances rounded to one decimal.
    QCOMPARE(plot.levels[0].levelRadius, radius3);
    for (int k = 0; k < 4; ++k) {
        QCOMPARE(plot.levels[std::size_t(k)].shownText, boxes[k]);
    }

    // Direction 90 turns the boresight to the right; the peak lands at the level's distance
    // and the 90-degree point (6 dB down) below the antenna, on both cuts.
    for (const LobeLevel &level : plot.levels) {
        QCOMPARE(int(level.dots.size()), 4);
        const QPointF peak = level.dots[0];
        QVERIFY(std::abs(peak.x() - (320.0 + level.levelRadius)) < 1e-4);
        QVERIFY(std::abs(peak.y() - 240.0) < 1e-4);
        const QPointF below = level.dots[1];
        // A drop of 6 dB multiplies the radius by about 0.501: the level at 43.2957 has its
        // 90-degree dot 21.70 below the centre, at y = 261.70, since y grows downwards. When the
        // peak is 1.5 dB down the factor is unchanged, because attenuations count from the peak.
        const double r90 = level.levelRadius * std::pow(10.0, -6.0 / 20.0);
        QVERIFY2(std::abs(below.x() - 320.0) < 1e-4, qPrintable(QString::number(below.x())));
        QVERIFY2(std::abs(below.y() - (240.0 + r90)) < 1e-3,
                 qPrintable(QString::number(below.y())));
        // No dot lies farther than the level's distance.
        for (const QPointF &dot : level.dots) {
            // The peak has the smallest attenuation, so every other dot lies nearer. The slack of
            // 1e-3 absorbs the rounding of single-precision coordinates.
            QVERIFY(std::hypot(dot.x() - 320.0, dot.y() - 240.0) <= level.levelRadius + 1e-3);
        }
    }
}

// Pins the written bytes: name and lobe kind in double quotes, a line of eleven zeros, one x,y
// pair a line and CR LF throughout. Numbers take only the digits they need, with an exponent for
// tiny ones such as -2.5e-07.
void TestMsiFile::antennaFileLayout()
{
    const AntennaFile antenna{QStringLiteral("Pannello"),
                              16.0f,
                              QStringLiteral("1"),
                              {0.0f, 1000.0f, 0.1f, -2.5e-7f},
                              {0.0f, 0.0f, 501.18723f, -1000.0f}};
    QCOMPARE(antennaFileText(antenna), QByteArray("\"Pannello\",16,\"1\"\r\n"
                                                  "0,0,0,0,0,0,0,0,0,0,0\r\n"
                                                  "0,0\r\n"
                                                  "1000,0\r\n"
                                                  "0.1,501.18723\r\n"
                                                  "-2.5e-07,-1000\r\n"));
}

// readName differs from name where the format cannot hold a character: a double quote would end
// the quoted field and a line end would end the line. CR and LF are replaced one by one, so the
// pair leaves two blanks.
void TestMsiFile::antennaFileRoundTrip_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<float>("gainDbi");
    QTest::addColumn<QString>("lobeKind");
    QTest::addColumn<QString>("readName"); // as the written file gives it back

    QTest::newRow("plain") << QStringLiteral("Pannello 17 dBi") << 17.5f << QStringLiteral("2")
                           << QStringLiteral("Pannello 17 dBi");
    QTest::newRow("comma and accents") << QStringLiteral("Yagi, però €") << 15.75f
                                       << QStringLiteral("1") << QStringLiteral("Yagi, però €");
    QTest::newRow("blanks at both ends kept") << QStringLiteral("  Dipolo ") << 2.15f
                                              << QStringLiteral("2") << QStringLiteral("  Dipolo ");
    QTest::newRow("gain with many digits")
        << QStringLiteral("A") << 15.999999f << QStringLiteral("2") << QStringLiteral("A");
    QTest::newRow("negative and tiny gain")
        << QStringLiteral("A") << -1.0e-7f << QStringLiteral("1") << QStringLiteral("A");
    QTest::newRow("double quote becomes an apostrophe")
        << QStringLiteral("Pannello 7/8\" 900") << 17.5f << QStringLiteral("2")
        << QStringLiteral("Pannello 7/8' 900");
    QTest::newRow("line ends become blanks")
        << QStringLiteral("Riga uno\r\nriga due") << 17.5f << QStringLiteral("2")
        << QStringLiteral("Riga uno  riga due");
}

void TestMsiFile::antennaFileRoundTrip()
{
    QFETCH(QString, name);
    QFETCH(float, gainDbi);
    QFETCH(QString, lobeKind);
    QFETCH(QString, readName);

    // An outline with coordinates that need all their digits.
    MsiPattern pattern;
    pattern.name = name;
    // The conversion refuses a pattern without this flag. The gain itself can be left alone,
    // because the antenna's gain is overwritten with the row's value below.
    pattern.gainGiven = true;
    for (int i = 0; i < 360; ++i) {
        // Angles run from -90 to 161.3 in 0.7 steps and attenuations wrap within 0 to 41, starting
        // at 0. Few of the resulting coordinates are short decimals, so a writer that dropped
        // digits would fail the exact comparison.
        pattern.horizontal.emplace_back(i * 0.7 - 90.0, std::fmod(i * 1.37, 41.0));
    }
    std::optional<AntennaFile> antenna = antennaFromMsi(pattern, MsiCut::Horizontal);
    QVERIFY(antenna);
    // Puts the raw name back, since the conversion may already have replaced characters in it;
    // this way the writer itself has to deal with quotes and line ends.
    antenna->name = name;
    antenna->gainDbi = gainDbi;
    antenna->lobeKind = lobeKind;

    const Read<AntennaFile> read = parseAntennaText(antennaFileText(*antenna));
    QVERIFY2(read.ok(), qPrintable(read.error()));
    QCOMPARE(read->name, readName);
    QVERIFY2(read->gainDbi == gainDbi, qPrintable(QString::number(read->gainDbi, 'g', 9)));
    QCOMPARE(read->lobeKind, lobeKind);
    QCOMPARE(read->x.size(), antenna->x.size());
    // Exact equality over all coordinates, with no tolerance: the text must carry enough digits
    // for each float to return unchanged.
    QVERIFY(read->x == antenna->x);
    QVERIFY(read->y == antenna->y);

    // What the import makes is already safe: it comes back exactly.
    pattern.name = name;
    const std::optional<AntennaFile> imported = antennaFromMsi(pattern, MsiCut::Horizontal);
    QVERIFY(imported);
    const Read<AntennaFile> again = parseAntennaText(antennaFileText(*imported));
    QVERIFY2(again.ok(), qPrintable(again.error()));
    QCOMPARE(again->name, imported->name);
}

// Follows a whole import: the first line serves as the name, 13.6 without a unit is 15.75 dBi, and
// the constant 0.25 dB in every line leaves 15.5. The slash stays in the antenna's name and is
// replaced only in the file name.
void TestMsiFile::importWrittenAndReadBack()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString source = dir.filePath(QStringLiteral("pannello.txt"));
    QVERIFY(test::writeBytes(source, "Kathrein/prova \xE8\r\nGAIN 13.6\r\n" + fullBlocks(0.25)));
    const Read<MsiPattern> result = readMsiFile(source);
    QVERIFY2(result.ok(), qPrintable(result.error()));
    const std::optional<AntennaFile> antenna = antennaFromMsi(*result, MsiCut::Vertical);
    QVERIFY(antenna);
    QCOMPARE(antenna->name, QStringLiteral("Kathrein/prova è"));
    QCOMPARE(antenna->gainDbi, 15.5f);

    const QString fileName = antennaFileNameFor(antenna->name);
    QCOMPARE(fileName, QStringLiteral("Kathrein_prova è.ant"));
    const QString path = dir.filePath(fileName);
    QVERIFY(test::writeBytes(path, antennaFileText(*antenna)));
    const Read<AntennaFile> read = readAntennaFile(path);
    QVERIFY2(read.ok(), qPrintable(read.error()));

    Worksheet fromImport = startedWorksheet();
    Worksheet fromFile = startedWorksheet();
    // Both worksheets are given the same path, so that they can differ only through the antenna
    // data; equality then proves that writing and reading lost nothing.
    QVERIFY(storeAntenna(fromImport, *antenna, path));
    QVERIFY(storeAntenna(fromFile, *read, path));
    QVERIFY(fromImport == fromFile);
    // The 360 lines of the vertical block plus the origin.
    QCOMPARE(fromFile.pointCount, 361);
    QCOMPARE(fromFile.lobeKind, QStringLiteral("1"));
}

void TestMsiFile::fileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fileName");

    QTest::newRow("plain") << QStringLiteral("Pannello 17 dBi")
                           << QStringLiteral("Pannello 17 dBi.ant");
    QTest::newRow("blanks trimmed")
        << QStringLiteral("  Dipolo \t") << QStringLiteral("Dipolo.ant");
    QTest::newRow("accents kept") << QStringLiteral("Antenna però")
                                  << QStringLiteral("Antenna però.ant");
    QTest::newRow("path separators") << QStringLiteral("a/b\\c") << QStringLiteral("a_b_c.ant");
    // Slashes become underscores, each run of dots shrinks to one and the leading dot goes:
    // ".._.._etc_passwd" turns into "._._etc_passwd" and then "_._etc_passwd".
    QTest::newRow("climbing out") << QStringLiteral("../../etc/passwd")
                                  << QStringLiteral("_._etc_passwd.ant");
    QTest::newRow("dots in a run") << QStringLiteral("v1..2...3") << QStringLiteral("v1.2.3.ant");
    QTest::newRow("characters Windows forbids")
        << QStringLiteral("a<b>c:d\"e|f?g*h") << QStringLiteral("a_b_c_d_e_f_g_h.ant");
    QTest::newRow("control characters")
        << QStringLiteral("a\tb\nc\x7F") << QStringLiteral("a_b_c_.ant");
    QTest::newRow("trailing dot") << QStringLiteral("Pannello.") << QStringLiteral("Pannello.ant");
    QTest::newRow("empty") << QString() << QStringLiteral("antenna.ant");
    QTest::newRow("only blanks") << QStringLiteral("   ") << QStringLiteral("antenna.ant");
    QTest::newRow("only dots") << QStringLiteral("..") << QStringLiteral("antenna.ant");
    // Windows reserves names such as CON and LPT1 for devices, in any case and even with an
    // extension after them, so these get an underscore in front. CONSOLE merely begins like one
    // and is left alone.
    QTest::newRow("reserved device name") << QStringLiteral("con") << QStringLiteral("_con.ant");
    QTest::newRow("reserved with extension")
        << QStringLiteral("LPT1.x") << QStringLiteral("_LPT1.x.ant");
    QTest::newRow("not reserved") << QStringLiteral("CONSOLE") << QStringLiteral("CONSOLE.ant");
    QTest::newRow("long name cut to 80")
        << QString(100, QLatin1Char('x')) << QString(80, QLatin1Char('x')) + QStringLiteral(".ant");
    // The name has exactly 80 characters and the underscore would make it 81, so the last x is
    // dropped: 5 + 75 is 80 again. The limit applies to the name before ".ant".
    QTest::newRow("reserved name at the length limit")
        << QStringLiteral("CON.") + QString(76, QLatin1Char('x'))
        << QStringLiteral("_CON.") + QString(75, QLatin1Char('x')) + QStringLiteral(".ant");
    // The symbol takes two UTF-16 units, at places 80 and 81. Cutting at 80 would leave half a
    // surrogate pair, so the cut falls back to 79.
    QTest::newRow("cut never splits a character")
        << QString(79, QLatin1Char('x')) + QStringLiteral("\U0001F4E1 antenna")
        << QString(79, QLatin1Char('x')) + QStringLiteral(".ant");
}

void TestMsiFile::fileName()
{
    QFETCH(QString, name);
    QFETCH(QString, fileName);

    const QString actual = antennaFileNameFor(name);
    QCOMPARE(actual, fileName);
    // These rules are checked for every row beside the exact name: no double dots, no path
    // separators and no leading dot, so the result stays a plain file name within its directory.
    QVERIFY(!actual.contains(QLatin1String("..")));
    QVERIFY(!actual.contains(QLatin1Char('/')) && !actual.contains(QLatin1Char('\\')));
    QVERIFY(!actual.startsWith(QLatin1Char('.')));
    // Common file systems allow 255 bytes for a name. A UTF-16 unit needs at most three bytes in
    // UTF-8, so 80 of them and ".ant" come to at most 244.
    QVERIFY(actual.toUtf8().size() < 255);
    QVERIFY(actual.size() <= 80 + 4);
}

// Runs the slots under a QCoreApplication, so no display is needed. The moc output is included
// after it because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestMsiFile)
#include "tst_msifile.moc"
