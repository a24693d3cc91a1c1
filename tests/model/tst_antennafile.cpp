/*
 * These tests run antenna text through parseAntennaText or readAntennaFile and, when the read
 * succeeds, hand the result to storeAntenna, which fills a Worksheet. Reading and storing are
 * separate steps, so a file that fails to read never reaches the worksheet. The tests pin the
 * accepted layouts, the exact Italian error texts, the size and point limits, and the origin,
 * radius and angle derived from the pairs. Worksheets are local to each test; the default locale
 * and one temporary directory are the state shared between tests.
 */
#include "model/antennafile.h"
#include "model/msifile.h"
#include "model/worksheet.h"
#include "tests/testutils.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <limits>

using namespace ondaviva;

namespace {

// Name, gain, lobe kind, ten whole numbers and one single, then the pairs.
const QByteArray header = "\"Esempio\",15,\"2\",0,0,0,0,0,0,0,0,0,0,0\n";

// The first pair is the origin, here (100,100), and y grows downwards. The other pairs cover a
// point on the right, two on the left, one straight below, one straight above and one on the
// origin itself, so each sign case of the polar form occurs once the file is stored.
const QByteArray workedExample = header + "100,100\n"
                                          "150,50\n"
                                          "50,100\n"
                                          "40,20\n"
                                          "100,160\n"
                                          "100,40\n"
                                          "100,100\n";

// Gives a test its own worksheet with pi and the scale set before a load. With these values a
// point 60 units below the origin gets a radius of 60.
Worksheet startedWorksheet()
{
    Worksheet ws;
    ws.piValue = singlePi();
    ws.metresPerPixel = 1.0f;
    return ws;
}

// The load as the window runs it: store only what was read whole.
QString load(Worksheet &ws, const QByteArray &bytes, const QString &path = QStringLiteral("a.ant"))
{
    const Read<AntennaFile> result = parseAntennaText(bytes, path);
    // An empty return value means success to the callers, so a failure without a message must be
    // turned into some text or it would pass as a good load.
    if (!result.ok()) {
        return result.error().isEmpty() ? QStringLiteral("no error text") : result.error();
    }
    // A successful read must carry no error text; a leftover message counts as a failure here.
    if (!result.error().isEmpty()) {
        return QStringLiteral("error text on success: ") + result.error();
    }
    // The result may be dereferenced only after the ok() check above. storeAntenna can still
    // refuse, and reports that by its return value without a message.
    if (!storeAntenna(ws, *result, path)) {
        return QStringLiteral("store refused");
    }
    return QString();
}

// Builds a valid file with the given number of pairs, 500 to a row: point 0 is (0,0), point 499 is
// (499,0), point 500 is (0,1). The values stay small whatever the limit under test, so the count
// is what decides the outcome.
QByteArray pointsFile(int count)
{
    QByteArray bytes = header;
    // Twelve bytes a pair is more than the longest line used here, such as "499,19" and its line
    // end, so the array does not have to grow in the loop.
    bytes.reserve(header.size() + count * 12);
    for (int i = 0; i < count; ++i) {
        bytes += QByteArray::number(i % 500) + ',' + QByteArray::number(i / 500) + '\n';
    }
    return bytes;
}

} // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name ending in _data
// first to fill its rows. Column names and types must match the QFETCH calls, which are checked at
// run time and not by the compiler.
class TestAntennaFile : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and each data row. It undoes the Italian default that
    // numbersIgnoreLocale leaves behind, so the order of the tests does not matter.
    void init() { QLocale::setDefault(QLocale::c()); }

    void workedExampleFields();
    void workedExamplePolarForm_data();
    void workedExamplePolarForm();
    void originYMadeWhole_data();
    void originYMadeWhole();
    void layouts_data();
    void layouts();
    void numbersIgnoreLocale();
    void errors_data();
    void errors();
    void pointLimit_data();
    void pointLimit();
    void unreadableFile_data();
    void unreadableFile();
    void fileTooLargeIsNotRead_data();
    void fileTooLargeIsNotRead();
    void onlyOrigin();
    void noPairKeepsIndexZero();
    void smallerSecondFile();
    void failedLoadLeavesWorksheetUntouched();
    void storeRefusesWhatItCannotHold();

private:
    // A member and not a local, because the rows are made in unreadableFile_data and used later in
    // unreadableFile. The directory must outlive both calls; it is removed with the test object.
    QTemporaryDir m_dir;
};

// Checks the stored header fields and the raw pairs, which stay in file coordinates and are not
// made relative to the origin. The count of 7 includes the origin pair.
void TestAntennaFile::workedExampleFields()
{
    Worksheet ws = startedWorksheet();
    QCOMPARE(load(ws, workedExample, QStringLiteral("/antenne/esempio.ant")), QString());

    QCOMPARE(ws.antennaPath, QStringLiteral("/antenne/esempio.ant"));
    QCOMPARE(ws.antennaName, QStringLiteral("Esempio"));
    QCOMPARE(ws.gainDbi, 15.0f);
    QCOMPARE(ws.lobeKind, QStringLiteral("2"));
    QCOMPARE(ws.pointCount, 7);
    QCOMPARE(ws.originX, 100.0f);
    QCOMPARE(ws.originY, std::int16_t(100));
    // The largest distance without its sign: (40,20) is 60 left and 80 up, and its stored radius
    // is -100.
    QCOMPARE(ws.maxRadius, 100.0f);
    QCOMPARE(ws.patternX[3], 40.0f);
    QCOMPARE(ws.patternY[3], 20.0f);
    QCOMPARE(ws.patternY[5], 40.0f);
}

// The angle is the arctangent of dy/dx, so it stays between -pi/2 and pi/2, and the sign of the
// radius tells left from right. For (40,20), dx is -60 and dy is -80: the angle is atan(80/60) =
// 0.927 and the radius is -100. When dx is 0 the radius is positive and the sign of the angle
// tells below from above.
void TestAntennaFile::workedExamplePolarForm_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<float>("radius");
    QTest::addColumn<float>("angle");
    QTest::newRow("(150,50) up right") << 1 << 70.71068f << -0.7853982f;
    QTest::newRow("(50,100) left") << 2 << -50.0f << 0.0f;
    QTest::newRow("(40,20) up left") << 3 << -100.0f << 0.9272952f;
    QTest::newRow("(100,160) straight below") << 4 << 60.0f << 1.5707964f;
    QTest::newRow("(100,40) straight above") << 5 << 60.0f << -1.5707964f;
    // With dx and dy both 0 the quotient is undefined. The expected result is radius 0 with the
    // angle of a point straight below, not a NaN.
    QTest::newRow("(100,100) on the origin") << 6 << 0.0f << 1.5707964f;
}

void TestAntennaFile::workedExamplePolarForm()
{
    QFETCH(int, index);
    QFETCH(float, radius);
    QFETCH(float, angle);

    Worksheet ws = startedWorksheet();
    QCOMPARE(load(ws, workedExample), QString());
    // QCOMPARE allows floats a relative error of about one in 100000, so seven digits are enough
    // in the rows. An expected 0 has to match exactly.
    QCOMPARE(ws.patternRadius[index], radius);
    QCOMPARE(ws.patternAngle[index], angle);
}

// The origin's y is stored as a 16-bit whole number, and halves go to the even neighbour: 99.5 and
// 100.5 both give 100, while 101.5 gives 102. Plain rounding away from zero would give 101 for
// 100.5.
void TestAntennaFile::originYMadeWhole_data()
{
    QTest::addColumn<QByteArray>("originY");
    QTest::addColumn<std::int16_t>("whole");
    QTest::newRow("99.5 up to even") << QByteArray("99.5") << std::int16_t(100);
    QTest::newRow("100.5 down to even") << QByteArray("100.5") << std::int16_t(100);
    QTest::newRow("101.5 up to even") << QByteArray("101.5") << std::int16_t(102);
    QTest::newRow("-0.5 to zero") << QByteArray("-0.5") << std::int16_t(0);
    // The fraction is dropped before the 16-bit limit matters, so this value still fits. 32767.5
    // would round to 32768 and is an error row in errors_data.
    QTest::newRow("32767.4 fits") << QByteArray("32767.4") << std::int16_t(32767);
}

void TestAntennaFile::originYMadeWhole()
{
    QFETCH(QByteArray, originY);
    QFETCH(std::int16_t, whole);

    Worksheet ws = startedWorksheet();
    // The second point has the same x as the origin, so its radius is just the vertical distance.
    // For 99.5 that is 160 - 100 = 60, not 60.5, which shows which y was used.
    QCOMPARE(load(ws, header + "100.0," + originY + "\n100,160\n"), QString());
    QCOMPARE(ws.originX, 100.0f);
    QCOMPARE(ws.originY, whole);
    QCOMPARE(ws.patternY[0], originY.toFloat()); // the file's value is kept as read
    // Offsets are taken from the whole y.
    QCOMPARE(ws.patternRadius[1], float(std::abs(160 - whole)));
    QCOMPARE(ws.maxRadius, float(std::abs(160 - whole)));
}

// Each row is a file that must load, with the values expected from the header and from the last
// pair. Checking the last pair catches a field lost or gained anywhere before it, since that would
// shift all later numbers.
void TestAntennaFile::layouts_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<float>("gain");
    QTest::addColumn<QString>("lobeKind");
    QTest::addColumn<int>("pointCount");
    QTest::addColumn<float>("lastX");
    QTest::addColumn<float>("lastY");

    const QString example = QStringLiteral("Esempio");
    QTest::newRow("one line end after the last pair")
        << header + "100,100\n150,50\n"
        << example << 15.0f << "2" << 2 << 150.0f << 50.0f;
    QTest::newRow("no line end after the last pair")
        << header + "100,100\n150,50" << example << 15.0f << "2" << 2 << 150.0f << 50.0f;
    QTest::newRow("windows line ends")
        << QByteArray("\"Esempio\",15,\"2\",0,0,0,0,0,0,0,0,0,0,0\r\n100,100\r\n150,50\r\n")
        << example << 15.0f << "2" << 2 << 150.0f << 50.0f;
    QTest::newRow("old mac line ends")
        << QByteArray("\"Esempio\",15,\"2\",0,0,0,0,0,0,0,0,0,0,0\r100,100\r150,50\r") << example
        << 15.0f << "2" << 2 << 150.0f << 50.0f;
    QTest::newRow("blank lines and blanks at the end")
        << header + "100,100\n150,50\n\n \t\r\n   " << example << 15.0f << "2" << 2 << 150.0f
        << 50.0f;
    QTest::newRow("blank lines inside") << header + "\n100,100\n\n\n150,50\n"
                                        << example << 15.0f << "2" << 2 << 150.0f << 50.0f;
    // A comma right before a line end must not add an empty field, or the next x would be taken
    // for a missing number.
    QTest::newRow("comma at line ends") << header + "100,100,\n150,50,\n"
                                        << example << 15.0f << "2" << 2 << 150.0f << 50.0f;
    // Line ends separate fields just as commas do, so the header may be spread over many lines.
    // The row after this one shows the opposite, header and pairs on a single line.
    QTest::newRow("one field a line")
        << QByteArray("Esempio\n15\n2\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n100\n100\n150\n50\n")
        << example << 15.0f << "2" << 2 << 150.0f << 50.0f;
    QTest::newRow("all on one line")
        << QByteArray("\"Esempio\",15,\"2\",0,0,0,0,0,0,0,0,0,0,0,100,100,150,50") << example
        << 15.0f << "2" << 2 << 150.0f << 50.0f;
    QTest::newRow("blanks and tabs around fields")
        << QByteArray(" \"Esempio\" ,\t15 , 2,0,0,0,0,0,0,0,0,0,0, 0\n 100 ,\t100\n") << example
        << 15.0f << "2" << 1 << 100.0f << 100.0f;
    // Inside quotes a comma belongs to the name. Without quotes the name would end at "Yagi" and
    // the gain would be read from " 5 elementi".
    QTest::newRow("quoted name with a comma")
        << QByteArray("\"Yagi, 5 elementi\",7.5,\"1\",0,0,0,0,0,0,0,0,0,0,0\n100,100\n")
        << QStringLiteral("Yagi, 5 elementi") << 7.5f << "1" << 1 << 100.0f << 100.0f;
    QTest::newRow("unquoted name trimmed")
        << QByteArray("  Dipolo a mezz'onda \t,2.15,2,0,0,0,0,0,0,0,0,0,0,0\n0,0\n")
        << QStringLiteral("Dipolo a mezz'onda") << 2.15f << "2" << 1 << 0.0f << 0.0f;
    QTest::newRow("byte order mark")
        << QByteArray("\xEF\xBB\xBFPannello,3,2,0,0,0,0,0,0,0,0,0,0,0\n1,2\n")
        << QStringLiteral("Pannello") << 3.0f << "2" << 1 << 1.0f << 2.0f;
    QTest::newRow("utf-8 accents")
        << QByteArray("\"Antenna però\",3,2,0,0,0,0,0,0,0,0,0,0,0\n1,2\n")
        << QStringLiteral("Antenna però") << 3.0f << "2" << 1 << 1.0f << 2.0f;
    // The byte F2 followed by a quote is not valid UTF-8, so the text has to be read as Latin-1.
    // The row above has the same name in UTF-8 and must give the same string.
    QTest::newRow("latin-1 accents")
        << QByteArray("\"Antenna per\xF2\",3,2,0,0,0,0,0,0,0,0,0,0,0\n1,2\n")
        << QStringLiteral("Antenna però") << 3.0f << "2" << 1 << 1.0f << 2.0f;
    // The fields described as whole numbers also accept a fraction, as 1.5 does here, and numbers
    // may have a sign, an exponent, or no digit on one side of the point.
    QTest::newRow("signs, exponents, fractions in whole fields")
        << QByteArray("A,-1.5e1,2,1.5,-2,+3,0,0,0,0,0,0,0,2.5e-3\n+1e2,-2.5E1\n.5,7.\n")
        << QStringLiteral("A") << -15.0f << "2" << 2 << 0.5f << 7.0f;
    // This text rounds to the largest finite float and must be accepted as a coordinate. The gain
    // of 100 is the upper end of its range, which is inclusive; the next row does the same for
    // -100.
    QTest::newRow("largest single in its shortest text, the largest gain")
        << QByteArray("A,100,2,0,0,0,0,0,0,0,0,0,0,0\n0,0\n-3.4028235e38,0\n")
        << QStringLiteral("A") << 100.0f << "2" << 2 << -std::numeric_limits<float>::max() << 0.0f;
    QTest::newRow("the smallest gain")
        << QByteArray("A,-100,1,0,0,0,0,0,0,0,0,0,0,0\n0,0\n") << QStringLiteral("A") << -100.0f
        << "1" << 1 << 0.0f << 0.0f;
    QTest::newRow("quoted numbers") << QByteArray("A,\"4\",2,0,0,0,0,0,0,0,0,0,0,0\n\"1\",\"2\"\n")
                                    << QStringLiteral("A") << 4.0f << "2" << 1 << 1.0f << 2.0f;
}

void TestAntennaFile::layouts()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QFETCH(float, gain);
    QFETCH(QString, lobeKind);
    QFETCH(int, pointCount);
    QFETCH(float, lastX);
    QFETCH(float, lastY);

    Worksheet ws = startedWorksheet();
    QCOMPARE(load(ws, bytes), QString());
    QCOMPARE(ws.antennaName, name);
    QCOMPARE(ws.gainDbi, gain);
    QCOMPARE(ws.lobeKind, lobeKind);
    QCOMPARE(ws.pointCount, pointCount);
    // The last pair is at pointCount - 1, so each row needs at least one pair.
    QCOMPARE(ws.patternX[pointCount - 1], lastX);
    QCOMPARE(ws.patternY[pointCount - 1], lastY);
}

// Italian uses a comma as decimal sign and a point between thousands. Parsing by the default
// locale would reject or misread 2.15, so the parser must use the file's own notation whatever the
// user's settings are.
void TestAntennaFile::numbersIgnoreLocale()
{
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    Worksheet ws = startedWorksheet();
    QCOMPARE(load(ws, "Dipolo,2.15,2,0,0,0,0,0,0,0,0,0,0,0\n100.5,99.25\n"), QString());
    QCOMPARE(ws.gainDbi, 2.15f);
    QCOMPARE(ws.patternX[0], 100.5f);
    QCOMPARE(ws.patternY[0], 99.25f);
}

// Each row gives a faulty file and the full message expected. Lines count from 1, and a missing
// value is reported on the line where the data stops, not on blank lines after it. Header fields
// count from 1 too: name, gain, lobe kind, whole numbers 4 to 13, then the single as 14.
void TestAntennaFile::errors_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");

    const QString head = QStringLiteral("Il file \"antenne/a.ant\" non è un file antenna valido: ");
    QTest::newRow("pair cut in half") << header + "100,100\n150,50\n40\n"
                                      << head + "riga 4, manca la coordinata y del punto 3.";
    QTest::newRow("pair cut in half, blanks after")
        << header + "100,100\n150,50,40,\n\n  "
        << head + "riga 3, manca la coordinata y del punto 3.";
    QTest::newRow("empty file") << QByteArray() << head + "riga 1, manca il nome.";
    QTest::newRow("header cut short")
        << QByteArray("\"A\",15,\"2\",0,0\n") << head + "riga 1, manca il campo 6.";
    QTest::newRow("header without its single")
        << QByteArray("A\n15\n2\n0,0,0,0,0,0,0,0,0,0\n") << head + "riga 4, manca il campo 14.";
    QTest::newRow("gain not a number") << QByteArray("A,alto,2,0,0,0,0,0,0,0,0,0,0,0\n0,0\n")
                                       << head + "riga 1, il guadagno non è un numero (\"alto\").";
    QTest::newRow("gain with a unit") << QByteArray("A,15 dBi,2,0,0,0,0,0,0,0,0,0,0,0\n0,0\n")
                                      << head + "riga 1, il guadagno non è un numero (\"15 dBi\").";
    QTest::newRow("gain empty") << QByteArray("A, ,2,0,0,0,0,0,0,0,0,0,0,0\n0,0\n")
                                << head + "riga 1, manca il guadagno.";
    // The name, gain and lobe kind are fields 1 to 3, so the x after three zeros is field 7.
    QTest::newRow("whole number field not a number")
        << QByteArray("A,1,2,0,0,0,x,0,0,0,0,0,0,0\n0,0\n")
        << head + "riga 1, il campo 7 non è un numero (\"x\").";
    QTest::newRow("coordinate not a number") << header + "100,100\n150,5O\n"
                                             << head + "riga 3, la coordinata y del punto 2 non è "
                                                       "un numero (\"5O\").";
    QTest::newRow("infinity is no number") << header + "inf,100\n"
                                           << head + "riga 2, la coordinata x del punto 1 non è "
                                                     "un numero (\"inf\").";
    // The line "2,5,60" gives three values, not two. The seven numbers in all make three pairs and
    // a lone 60, so the error is reported for point 4 although the mistake is in point 3.
    QTest::newRow("decimal comma shifts the pair")
        << header + "100,100\n150,5\n2,5,60\n"
        << head + "riga 4, manca la coordinata y del punto 4.";
    QTest::newRow("unclosed quote") << QByteArray("\"Yagi, 5 elementi,7.5,1\n")
                                    << head + "riga 1, il nome ha le virgolette non chiuse.";
    QTest::newRow("gain beyond a single")
        << QByteArray("A,1e39,2,0,0,0,0,0,0,0,0,0,0,0\n0,0\n")
        << head + "riga 1, il guadagno è fuori intervallo (\"1e39\").";
    // The value is just above the largest float and would round to infinity, while 3.4028235e38 in
    // layouts_data rounds down and loads. A gain that no float can hold gets the message without
    // the dBi limits; one that fits a float but lies outside -100 to 100 gets the message that
    // states them.
    QTest::newRow("gain rounding to an infinite single")
        << QByteArray("A,3.4028236e38,2,0,0,0,0,0,0,0,0,0,0,0\n0,0\n")
        << head + "riga 1, il guadagno è fuori intervallo (\"3.4028236e38\").";
    // A gain no antenna has: 3.4e38 dBi would make the field read 0 next to the antenna.
    QTest::newRow("gain 3.4e38 dBi")
        << QByteArray("A,3.4e38,2,0,0,0,0,0,0,0,0,0,0,0\n0,0\n")
        << head + "riga 1, il guadagno è fuori intervallo, da -100 a 100 dBi (\"3.4e38\").";
    QTest::newRow("gain -100.5 dBi")
        << QByteArray("A,-100.5,2,0,0,0,0,0,0,0,0,0,0,0\n0,0\n")
        << head + "riga 1, il guadagno è fuori intervallo, da -100 a 100 dBi (\"-100.5\").";
    // Only a vertical (1) or a horizontal (2) pattern is drawn and kept in a site.
    QTest::newRow("lobe kind 3") << QByteArray("Pannello,3,3,0,0,0,0,0,0,0,0,0,0,0\n1,2\n")
                                 << head + "riga 1, il tipo di lobo deve valere 1 (lobo "
                                           "verticale) o 2 (lobo orizzontale) (\"3\").";
    QTest::newRow("empty lobe kind") << QByteArray("Pannello,3,,0,0,0,0,0,0,0,0,0,0,0\n1,2\n")
                                     << head + "riga 1, il tipo di lobo deve valere 1 (lobo "
                                               "verticale) o 2 (lobo orizzontale) (\"\").";
    // Blanks inside quotes are kept, so " 2 " is not the same as 2. Blanks around an unquoted
    // field are dropped, as a row in layouts_data shows.
    QTest::newRow("lobe kind in blanks")
        << QByteArray("Pannello,3,\" 2 \",0,0,0,0,0,0,0,0,0,0,0\n1,2\n")
        << head + "riga 1, il tipo di lobo deve valere 1 (lobo verticale) o 2 (lobo "
                  "orizzontale) (\" 2 \").";
    QTest::newRow("whole number beyond 32 bits")
        << QByteArray("A,1,2,0,0,0,0,0,0,0,0,0,3000000000,0\n0,0\n")
        << head + "riga 1, il campo 13 è fuori intervallo (\"3000000000\").";
    // Applies to the first pair, since its y becomes the 16-bit origin: 32767.5 rounds to 32768,
    // one more than fits.
    QTest::newRow("origin y beyond 16 bits")
        << header + "100,32767.5\n150,50\n"
        << head + "riga 2, la coordinata y del punto 1 è fuori intervallo (\"32767.5\").";
}

void TestAntennaFile::errors()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);

    const Read<AntennaFile> result = parseAntennaText(bytes, QStringLiteral("antenne/a.ant"));
    QVERIFY(!result.ok());
    QCOMPARE(result.error(), error);
}

// The error column holds just the end of the message, because the path in front of it is known
// only once the temporary directory exists. An empty error means the file must load.
void TestAntennaFile::pointLimit_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("error");
    QTest::newRow("10001 points load") << 10001 << QString();
    // The header is line 1, so point n is on line n + 1.
    QTest::newRow("10002 points fail")
        << 10002 << QStringLiteral("riga 10003, più di 10001 punti.");
}

void TestAntennaFile::pointLimit()
{
    QFETCH(int, count);
    QFETCH(QString, error);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("grande.ant"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(pointsFile(count));
    // Closing writes out what is still buffered; without it the read below could find a file cut
    // short.
    file.close();

    const Read<AntennaFile> result = readAntennaFile(path);
    if (!error.isEmpty()) {
        QVERIFY(!result.ok());
        QCOMPARE(result.error(),
                 QStringLiteral("Il file \"%1\" non è un file antenna valido: ").arg(path) + error);
        return;
    }
    QVERIFY(result.ok());
    Worksheet ws = startedWorksheet();
    QVERIFY(storeAntenna(ws, *result, path));
    QCOMPARE(ws.pointCount, 10001);
    // The last allowed index is 10000, which pointsFile gives as x = 0 and y = 20. It proves that
    // the final point was stored and not just counted.
    QCOMPARE(ws.patternX[10000], float(10000 % 500));
    QCOMPARE(ws.patternY[10000], float(10000 / 500));
    QCOMPARE(ws.antennaPath, path);
}

void TestAntennaFile::unreadableFile_data()
{
    // A cancelled dialog gives an empty name; a FIFO or a device is refused unopened.
    test::addUnopenableRows(m_dir, QStringLiteral(".ant"));
}

void TestAntennaFile::unreadableFile()
{
    QFETCH(QString, path);
    QFETCH(QString, reason);
    const Read<AntennaFile> read = readAntennaFile(path);
    QVERIFY(!read.ok());
    // The reason column starts right after the closing quote of the path, so each row must bring
    // its own space or punctuation.
    QCOMPARE(read.error(), QStringLiteral("Il file \"%1\"").arg(path) + reason);
}

// The limit is 16,000,000 bytes, counted in decimal megabytes, and is itself allowed. One byte
// more is refused, and its message still says 16 MB because the size is shown rounded.
void TestAntennaFile::fileTooLargeIsNotRead_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("problem"); // empty: read, and then refused for what it holds
    QTest::newRow("a 1.5 GB file picked by mistake")
        << qint64(1'500'000'000)
        << "è di 1500 MB: troppo grande per un file di questo tipo (al "
           "massimo 16 MB). Forse è stato scelto il file sbagliato.";
    QTest::newRow("one byte over 16 MB") << qint64(16'000'001)
                                         << "è di 16 MB: troppo grande per "
                                            "un file di questo tipo (al "
                                            "massimo 16 MB). Forse è "
                                            "stato scelto il file "
                                            "sbagliato.";
    QTest::newRow("16 MB is read") << qint64(16'000'000) << QString();
}

void TestAntennaFile::fileTooLargeIsNotRead()
{
    QFETCH(qint64, size);
    QFETCH(QString, problem);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grande.ant"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Growing the file without writing to it keeps the test fast, even for 1.5 GB. The content
    // reads back as zero bytes, which neither format accepts.
    QVERIFY(file.resize(size)); // sparse: no disk space taken
    file.close();

    const Read<AntennaFile> antenna = readAntennaFile(path);
    const Read<MsiPattern> msi = readMsiFile(path);
    QVERIFY(!antenna.ok());
    QVERIFY(!msi.ok());
    // At exactly the limit both reads still fail, but over the content. The check is that the size
    // is not what the message complains about.
    if (problem.isEmpty()) {
        QVERIFY2(!antenna.error().contains("troppo grande"), qPrintable(antenna.error()));
        return;
    }
    const QString expected = "Il file \"" + path + "\" " + problem;
    QCOMPARE(antenna.error(), expected);
    QCOMPARE(msi.error(), expected);
}

// A file with just the origin pair is valid. The worked example is loaded first so that its
// maximum radius of 100 would show if the second load did not reset it to 0.
void TestAntennaFile::onlyOrigin()
{
    Worksheet ws = startedWorksheet();
    QCOMPARE(load(ws, workedExample), QString());
    QCOMPARE(load(ws, header + "30,40\n"), QString());
    QCOMPARE(ws.pointCount, 1);
    QCOMPARE(ws.originX, 30.0f);
    QCOMPARE(ws.originY, std::int16_t(40));
    QCOMPARE(ws.maxRadius, 0.0f);
}

// A header without pairs loads with a count of 0. The origin is then still taken from index 0 of
// the pattern arrays, which is zero in a fresh worksheet and otherwise holds the first pair of the
// earlier file.
void TestAntennaFile::noPairKeepsIndexZero()
{
    Worksheet fresh = startedWorksheet();
    QCOMPARE(load(fresh, header), QString());
    QCOMPARE(fresh.pointCount, 0);
    QCOMPARE(fresh.originX, 0.0f);
    QCOMPARE(fresh.originY, std::int16_t(0));
    QCOMPARE(fresh.antennaName, QStringLiteral("Esempio"));

    Worksheet ws = startedWorksheet();
    QCOMPARE(load(ws, header + "30.5,40.5\n60,40\n"), QString());
    ws.originX = 320.0f; // a lobe plotted since
    ws.originY = 240;
    QCOMPARE(load(ws, "Vuota,3,1,0,0,0,0,0,0,0,0,0,0,0\n"), QString());
    QCOMPARE(ws.pointCount, 0);
    QCOMPARE(ws.antennaName, QStringLiteral("Vuota"));
    // The plotted origin of 320 and 240 is replaced by the old first pair (30.5,40.5), and its y
    // again goes to the even whole number, 40.
    QCOMPARE(ws.originX, 30.5f);
    QCOMPARE(ws.originY, std::int16_t(40));
    QCOMPARE(ws.maxRadius, 0.0f);
}

// A second load writes just the entries it needs and works out the maximum over those: (13,14) is
// 3 and 4 away from (10,10), so the radius is 5 and the 500 of the first file is gone.
void TestAntennaFile::smallerSecondFile()
{
    Worksheet ws = startedWorksheet();
    QCOMPARE(load(ws, header + "0,0\n300,0\n0,400\n-500,0\n"), QString());
    QCOMPARE(ws.maxRadius, 500.0f);

    QCOMPARE(load(ws, header + "10,10\n13,14\n"), QString());
    QCOMPARE(ws.pointCount, 2);
    QCOMPARE(ws.maxRadius, 5.0f);
    QCOMPARE(ws.patternRadius[1], 5.0f);
    // Entries beyond the new count keep the first file's values.
    QCOMPARE(ws.patternX[2], 0.0f);
    QCOMPARE(ws.patternY[2], 400.0f);
    QCOMPARE(ws.patternX[3], -500.0f);
    // Old entries are not measured again from the new origin. From (10,10) the point (0,400) would
    // have a negative radius of about -390, but it keeps 400.
    QCOMPARE(ws.patternRadius[2], 400.0f);
    QCOMPARE(ws.patternAngle[2], 1.5707964f);
    QCOMPARE(ws.patternRadius[3], -500.0f);
}

// The first bad file has two good pairs before the broken one, and the second fails on its very
// last point. Anything stored while reading would show up in the comparison of the whole
// worksheet.
void TestAntennaFile::failedLoadLeavesWorksheetUntouched()
{
    Worksheet ws = startedWorksheet();
    QCOMPARE(load(ws, workedExample, QStringLiteral("primo.ant")), QString());
    const Worksheet before = ws;

    QVERIFY(!load(ws, "Nuova,3,1,0,0,0,0,0,0,0,0,0,0,0\n1,1\n2,2\n3\n").isEmpty());
    QVERIFY(ws == before);
    QVERIFY(!load(ws, pointsFile(10002)).isEmpty());
    QVERIFY(ws == before);
}

// storeAntenna checks its input itself, because an AntennaFile can also be filled by hand. It must
// refuse before changing anything: x and y of different lengths, more than 10001 points, and an
// origin y beyond 16 bits.
void TestAntennaFile::storeRefusesWhatItCannotHold()
{
    Worksheet ws = startedWorksheet();
    QCOMPARE(load(ws, workedExample), QString());
    const Worksheet before = ws;

    AntennaFile uneven;
    uneven.name = QStringLiteral("Storta");
    uneven.x = {1.0f, 2.0f};
    uneven.y = {1.0f};
    QVERIFY(!storeAntenna(ws, uneven, QStringLiteral("b.ant")));
    QVERIFY(ws == before);

    AntennaFile tooMany;
    tooMany.x.assign(10002, 1.0f);
    tooMany.y.assign(10002, 1.0f);
    QVERIFY(!storeAntenna(ws, tooMany, QStringLiteral("b.ant")));
    QVERIFY(ws == before);

    AntennaFile farOrigin;
    farOrigin.x = {1.0f};
    farOrigin.y = {40000.0f};
    QVERIFY(!storeAntenna(ws, farOrigin, QStringLiteral("b.ant")));
    QVERIFY(ws == before);
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included after
// it because the class with Q_OBJECT is declared in this source file and must be known by then.
QTEST_GUILESS_MAIN(TestAntennaFile)
#include "tst_antennafile.moc"
