/*
 * Checks how a worksheet, the typed power and direction and a clicked position become a lobe plot:
 * one radius, distance box and set of dots for each of four field levels. computeLobePlot returns
 * either a plot or an error text, so each test looks at which one it got before reading further.
 * applyLobePlot then copies an accepted plot into the worksheet, and is tested separately. The
 * typed texts are read in the default locale, the one state the tests share, which is therefore
 * set back around each run.
 */
#include "model/exposure.h"
#include "model/worksheet.h"

#include <QLocale>
#include <QTest>

using namespace ondaviva;

namespace {

// One message serves all the ways a power can be refused: no number, empty, negative or too large.
const QString powerError = QStringLiteral("Bisogna inserire nella casella 'Potenza al connettore' "
                                          "un numero di watt maggiore o uguale a 0");
const QString directionError =
    QStringLiteral("Bisogna impostare la direzione dell'antenna con un numero di gradi da 0 a 359");

// The expected dots are offsets from this position: 352.46716 is 320 plus a radius of 32.46716 px.
const QPointF click(320.0, 240.0);

// Gain 15 dBi and two pattern points at the largest radius: one on the pattern's +x axis,
// one 30 degrees below it.
Worksheet exampleWorksheet()
{
    // At one metre per pixel, radii in pixels and in metres are the same number. Tests change
    // single fields of this worksheet, so it has to stay valid as it is.
    Worksheet ws;
    ws.piValue = singlePi();
    ws.metresPerPixel = 1.0f;
    ws.antennaName = QStringLiteral("Esempio");
    ws.gainDbi = 15.0f;
    // The count includes entry 0, the origin, which is left at its default and gives no dot;
    // entries 1 and 2 give the two dots the tests expect.
    ws.pointCount = 3;
    // Both points lie at the largest radius, so after scaling both dots fall exactly on the
    // level's radius.
    ws.maxRadius = 50.0f;
    ws.patternRadius[1] = 50.0f;
    ws.patternAngle[1] = 0.0f;
    ws.patternRadius[2] = 50.0f;
    // pi / 6. Screen y grows downwards, so a positive angle lies below the axis.
    ws.patternAngle[2] = 0.5235988f;
    return ws;
}

} // namespace

class TestExposure : public QObject
{
    Q_OBJECT

private slots:
    // The power and direction texts are read in QLocale(), the default locale.
    void init() { QLocale::setDefault(QLocale::c()); }
    // Runs after every row, even one that failed early, so the Italian or American locale of one
    // row does not reach the next.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void workedExample_data();
    void workedExample();
    void powerZero();
    void refusedTexts_data();
    void refusedTexts();
    void refusedPattern();
    void refusedPosition();
    void onlyOriginGivesBoxesWithoutDots();
    void applyWritesTheFields();
    void localeNumbers_data();
    void localeNumbers();
};

// Level radii and dots are in pixels, boxes in metres: calibration changes the first two and
// leaves the box text as it was. The slanted dot follows from the radius, 32.46717 * cos 30 =
// 28.1174 across and 32.46717 * sin 30 = 16.2336 down.
void TestExposure::workedExample_data()
{
    QTest::addColumn<QString>("lobeKind");
    QTest::addColumn<QString>("direction");
    QTest::addColumn<float>("metresPerPixel");
    QTest::addColumn<int>("level");
    QTest::addColumn<float>("levelRadius");
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("mirror");
    QTest::addColumn<float>("rotation");
    QTest::addColumn<QPointF>("axisDot");
    QTest::addColumn<QPointF>("slantDot");

    // Boxes and radii per level, uncalibrated and at 0.05 m per pixel.
    QTest::newRow("3 V/m") << "1"
                           << "90" << 1.0f << 0 << 32.46717f << "32.5" << 1 << 0.0f
                           << QPointF(352.46716, 240) << QPointF(348.1174, 256.23358);
    // The radius is the 1 V/m distance over the level: 97.40152 / 4 = 24.35038, shown rounded to
    // one decimal.
    QTest::newRow("4 V/m") << "1"
                           << "90" << 1.0f << 1 << 24.35038f << "24.4" << 1 << 0.0f
                           << QPointF(344.35037, 240) << QPointF(341.08804, 252.17519);
    QTest::newRow("6 V/m") << "1"
                           << "90" << 1.0f << 2 << 16.23359f << "16.2" << 1 << 0.0f
                           << QPointF(336.23358, 240) << QPointF(334.05869, 248.11679);
    QTest::newRow("20 V/m") << "1"
                            << "90" << 1.0f << 3 << 4.870076f << "4.9" << 1 << 0.0f
                            << QPointF(324.87009, 240) << QPointF(324.21762, 242.43504);
    // 32.46717 m at 0.05 m per pixel is 649.3434 px, while the box still says 32.5.
    QTest::newRow("3 V/m calibrated") << "1"
                                      << "90" << 0.05f << 0 << 649.3434f << "32.5" << 1 << 0.0f
                                      << QPointF(969.34344, 240) << QPointF(882.3479, 564.67175);
    QTest::newRow("4 V/m calibrated") << "1"
                                      << "90" << 0.05f << 1 << 487.0076f << "24.4" << 1 << 0.0f
                                      << QPointF(807.00757, 240) << QPointF(741.76093, 483.50381);
    QTest::newRow("6 V/m calibrated") << "1"
                                      << "90" << 0.05f << 2 << 324.6717f << "16.2" << 1 << 0.0f
                                      << QPointF(644.67175, 240) << QPointF(601.17395, 402.33588);
    QTest::newRow("20 V/m calibrated") << "1"
                                       << "90" << 0.05f << 3 << 97.40152f << "4.9" << 1 << 0.0f
                                       << QPointF(417.40152, 240) << QPointF(404.3522, 288.70078);

    // Directions: a bearing clockwise from the top; above 180 a section's plot is mirrored.
    QTest::newRow("direction 0 up") << "1"
                                    << "0" << 1.0f << 0 << 32.46717f << "32.5" << 1 << -1.5707964f
                                    << QPointF(320, 207.53282) << QPointF(336.23358, 211.8826);
    // The pattern's axis points right, at bearing 90, so an unmirrored plot turns by the direction
    // less 90 degrees: 180 gives pi / 2.
    QTest::newRow("direction 180 down")
        << "1"
        << "180" << 1.0f << 0 << 32.46717f << "32.5" << 1 << 1.5707964f << QPointF(320, 272.46716)
        << QPointF(303.76642, 268.1174);
    // The first whole degree past 180 mirrors. The rotation becomes minus the direction plus 90
    // degrees, -271 degrees or -4.7298 radians, and the mirror sign then flips x.
    QTest::newRow("direction 181 mirrored")
        << "1"
        << "181" << 1.0f << 0 << 32.46717f << "32.5" << -1 << -4.7298422f
        << QPointF(319.43338, 272.46222) << QPointF(335.74039, 268.39642);
    // The rotation is a full turn back, so only the flip of x shows: the axis dot goes to the left
    // and the slanted dot stays below it, as at 90.
    QTest::newRow("direction 270 mirrors 90")
        << "1"
        << "270" << 1.0f << 0 << 32.46717f << "32.5" << -1 << -6.2831855f << QPointF(287.53284, 240)
        << QPointF(291.8826, 256.23358);
    // A floor plan's pattern only turns: its point 30 degrees clockwise of the axis stays
    // clockwise of it, where the mirror would move it to the other side.
    QTest::newRow("horizontal 181 turned")
        << "2"
        << "181" << 1.0f << 0 << 32.46717f << "32.5" << 1 << 1.5882496f
        << QPointF(319.43338, 272.46222) << QPointF(303.27813, 267.82987);
    // The same bearing as the mirrored row at 270 and the same axis dot, but the other dot is
    // above the axis at 223.77 instead of below it at 256.23. This pair tells a turn from a
    // mirror.
    QTest::newRow("horizontal 270 turned")
        << "2"
        << "270" << 1.0f << 0 << 32.46717f << "32.5" << 1 << 3.1415927f << QPointF(287.53284, 240)
        << QPointF(291.8826, 223.76642);
}

void TestExposure::workedExample()
{
    QFETCH(QString, lobeKind);
    QFETCH(QString, direction);
    QFETCH(float, metresPerPixel);
    QFETCH(int, level);
    QFETCH(float, levelRadius);
    QFETCH(QString, box);
    QFETCH(int, mirror);
    QFETCH(float, rotation);
    QFETCH(QPointF, axisDot);
    QFETCH(QPointF, slantDot);

    // sqrt(10 * 10^1.5 * 377 / 4 / pi): the distance in metres at which the field is 1 V/m, from
    // which the level radii are divided.
    QCOMPARE(referenceDistance(10.0f, 15.0f, singlePi()), 97.40152f);

    Worksheet ws = exampleWorksheet();
    ws.metresPerPixel = metresPerPixel;
    ws.lobeKind = lobeKind;
    const LobePlotResult result = computeLobePlot(ws, u"10", direction, click);
    // Reports the refusal text on failure and returns, so the optional is not dereferenced empty
    // on the next line.
    QVERIFY2(result.plot, qPrintable(result.error));
    const LobePlot &plot = *result.plot;
    QCOMPARE(plot.powerW, 10.0f);
    // QCOMPARE needs both sides of one type, hence the casts to the 16-bit type of the plot's
    // fields.
    QCOMPARE(plot.mirrorSign, std::int16_t(mirror));
    QCOMPARE(plot.rotation, rotation);
    QCOMPARE(plot.originX, 320.0f);
    QCOMPARE(plot.originY, std::int16_t(240));

    // Levels are stored in the order 3, 4, 6 and 20 V/m, matching the index in the data rows.
    const LobeLevel &lobe = plot.levels[static_cast<std::size_t>(level)];
    QCOMPARE(lobe.levelRadius, levelRadius);
    QCOMPARE(lobe.shownText, box);
    // The distance kept beside the text is the rounded one, 32.5, and not the 32.46717 used for
    // drawing.
    QCOMPARE(lobe.shownDistance, box.toDouble());
    QCOMPARE(lobe.dots.size(), std::size_t(2));
    // Single precision is plenty: the canvas takes the nearest pixel.
    QCOMPARE(float(lobe.dots[0].x()), float(axisDot.x()));
    QCOMPARE(float(lobe.dots[0].y()), float(axisDot.y()));
    QCOMPARE(float(lobe.dots[1].x()), float(slantDot.x()));
    QCOMPARE(float(lobe.dots[1].y()), float(slantDot.y()));
}

void TestExposure::powerZero()
{
    // Zero is the smallest power accepted. The lobe shrinks to nothing, but both dots are still
    // produced, all on the clicked position, and the box reads 0 without a decimal.
    const LobePlotResult result = computeLobePlot(exampleWorksheet(), u"0", u"45", click);
    QVERIFY2(result.plot, qPrintable(result.error));
    for (const LobeLevel &level : result.plot->levels) {
        QCOMPARE(level.shownText, QStringLiteral("0"));
        QCOMPARE(level.levelRadius, 0.0f);
        QCOMPARE(level.dots.size(), std::size_t(2));
        for (const QPointF &dot : level.dots) {
            QCOMPARE(dot, click);
        }
    }
}

// Each row spoils just one of the two texts and leaves the other valid, so the message shows which
// one was refused.
void TestExposure::refusedTexts_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("power");
    QTest::addColumn<QString>("direction");
    QTest::addColumn<QString>("error");
    QTest::newRow("power not a number") << "C"
                                        << "abc"
                                        << "90" << powerError;
    QTest::newRow("power empty") << "C"
                                 << ""
                                 << "90" << powerError;
    QTest::newRow("power negative") << "C"
                                    << "-1"
                                    << "90" << powerError;
    // 1e39 is a valid double but beyond the largest float, about 3.4e38, and the power is kept as
    // a float.
    QTest::newRow("power beyond a single") << "C"
                                           << "1e39"
                                           << "90" << powerError;
    // The comma is no decimal sign in the C locale; the text must be refused, not read as 2 or 25.
    QTest::newRow("decimal comma in the C locale") << "C"
                                                   << "2,5"
                                                   << "90" << powerError;
    QTest::newRow("direction not a number") << "C"
                                            << "10"
                                            << "x" << directionError;
    QTest::newRow("direction empty") << "C"
                                     << "10"
                                     << "" << directionError;
    // A group separator would turn a typed half watt into 500 W.
    QTest::newRow("it: power with point grouping") << "it_IT"
                                                   << "0.500"
                                                   << "90" << powerError;
    // With grouping allowed this would read as 1000 W in Italian, where the point separates
    // thousands.
    QTest::newRow("it: power 1.000") << "it_IT"
                                     << "1.000"
                                     << "90" << powerError;
    QTest::newRow("en: power with comma grouping") << "en_US"
                                                   << "0,500"
                                                   << "90" << powerError;
    // Directions follow the same rule: read with grouping, 0.090 would pass as 90 degrees.
    QTest::newRow("it: direction with point grouping") << "it_IT"
                                                       << "10"
                                                       << "0.090" << directionError;
    QTest::newRow("en: direction with comma grouping") << "en_US"
                                                       << "10"
                                                       << "0,090" << directionError;
}

void TestExposure::refusedTexts()
{
    QFETCH(QString, locale);
    QFETCH(QString, power);
    QFETCH(QString, direction);
    QFETCH(QString, error);
    // Must come before computeLobePlot, which reads the texts in whatever the default locale is at
    // that moment.
    QLocale::setDefault(QLocale(locale));
    // If the system gave another locale instead of the one asked for, the row would be testing the
    // wrong separators; this stops it first.
    QCOMPARE(QLocale().name(), locale);
    const LobePlotResult result = computeLobePlot(exampleWorksheet(), power, direction, click);
    QVERIFY(!result.plot);
    QCOMPARE(result.error, error);
}

void TestExposure::refusedPattern()
{
    // Every point on the origin: there is no radius to scale by.
    Worksheet ws = exampleWorksheet();
    // The largest radius is stored apart from the points, so it is cleared along with them to keep
    // the worksheet consistent.
    ws.maxRadius = 0.0f;
    ws.patternRadius[1] = 0.0f;
    ws.patternRadius[2] = 0.0f;
    // Power and direction are valid here, so the refusal can only come from the pattern.
    const LobePlotResult result = computeLobePlot(ws, u"10", u"90", click);
    QVERIFY(!result.plot);
    QCOMPARE(result.error, QStringLiteral("Tutti i punti del lobo dell'antenna coincidono con "
                                          "l'origine: bisogna aprire un altro file antenna"));
}

void TestExposure::refusedPosition()
{
    // The plot's originY is a 16-bit integer, at most 32767, so a y of 40000 cannot be stored and
    // is refused. The x of 10 is fine.
    const LobePlotResult result =
        computeLobePlot(exampleWorksheet(), u"10", u"90", QPointF(10.0, 40000.0));
    QVERIFY(!result.plot);
    QCOMPARE(result.error, QStringLiteral("Bisogna cliccare all'interno della planimetria"));
}

void TestExposure::onlyOriginGivesBoxesWithoutDots()
{
    // With a count of 1 there is only the origin, with 0 no point at all. A largest radius of 0 is
    // accepted in both cases, unlike in refusedPattern, because there is no point left to scale.
    for (const int count : {1, 0}) {
        Worksheet ws = exampleWorksheet();
        ws.pointCount = count;
        ws.maxRadius = 0.0f;
        const LobePlotResult result = computeLobePlot(ws, u"10", u"90", click);
        QVERIFY2(result.plot, qPrintable(result.error));
        // The distances come from power and gain alone, so the boxes are the same as with a full
        // pattern.
        QCOMPARE(result.plot->levels[0].shownText, QStringLiteral("32.5"));
        QCOMPARE(result.plot->levels[3].shownText, QStringLiteral("4.9"));
        for (const LobeLevel &level : result.plot->levels) {
            QVERIFY(level.dots.empty());
        }
    }
}

void TestExposure::applyWritesTheFields()
{
    Worksheet ws = exampleWorksheet();
    // Kind 1 is mirrored above 180 degrees, so a direction of 270 also puts a mirror sign of -1 to
    // the test.
    ws.lobeKind = QStringLiteral("1");
    const LobePlotResult result = computeLobePlot(ws, u"10", u"270", QPointF(100.25, 60.5));
    QVERIFY2(result.plot, qPrintable(result.error));

    // Copied before the plot is applied, then changed only in the fields that applying it should
    // write.
    Worksheet expected = ws;
    expected.powerW = 10.0f;
    expected.mirrorSign = -1;
    expected.rotation = -6.2831855f;
    // The x is kept with its fraction, while y is rounded to a whole number.
    expected.originX = 100.25f;
    expected.originY = 60; // half to even
    // The worksheet has room for one level radius and ends up with that of the last level, 20 V/m:
    // 97.40152 / 20.
    expected.levelRadius = 4.870076f;

    applyLobePlot(ws, *result.plot);
    QCOMPARE(ws.powerW, expected.powerW);
    QCOMPARE(ws.mirrorSign, expected.mirrorSign);
    QCOMPARE(ws.rotation, expected.rotation);
    QCOMPARE(ws.originX, expected.originX);
    QCOMPARE(ws.originY, expected.originY);
    QCOMPARE(ws.levelRadius, expected.levelRadius);
    // Nothing else moves.
    expected.rotation = ws.rotation;
    // QCOMPARE on floats allows a small difference and == does not. Taking over the two computed
    // values, already checked above, leaves the comparison of whole worksheets to catch a change
    // in any other field.
    expected.levelRadius = ws.levelRadius;
    QVERIFY(ws == expected);
}

// The locale works both ways: the decimal sign that is accepted in the typed power is also the one
// used in the box text.
void TestExposure::localeNumbers_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("power");
    QTest::addColumn<float>("powerW");
    QTest::addColumn<QString>("box3");  // 3 V/m
    QTest::addColumn<QString>("box20"); // 20 V/m
    // 10 W: 1 V/m at 97.40 m, boxes 32.5 and 4.9 m. 0.5 W: sqrt(0.5 * 10^1.5 * 377 / 4 / pi)
    // = 21.78 m, boxes 7.3 and 1.1 m.
    QTest::newRow("it: 10,0") << "it_IT"
                              << "10,0" << 10.0f << "32,5"
                              << "4,9";
    // 21.78 / 3 = 7.26 is shown as 7,3 and 21.78 / 20 = 1.09 as 1,1.
    QTest::newRow("it: 0,5") << "it_IT"
                             << "0,5" << 0.5f << "7,3"
                             << "1,1";
    QTest::newRow("en: 0.5") << "en_US"
                             << "0.5" << 0.5f << "7.3"
                             << "1.1";
    QTest::newRow("en: 10.0") << "en_US"
                              << "10.0" << 10.0f << "32.5"
                              << "4.9";
}

void TestExposure::localeNumbers()
{
    QFETCH(QString, locale);
    QFETCH(QString, power);
    QFETCH(float, powerW);
    QFETCH(QString, box3);
    QFETCH(QString, box20);
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(QLocale().name(), locale);
    const LobePlotResult result = computeLobePlot(exampleWorksheet(), power, u"90", click);
    QVERIFY2(result.plot, qPrintable(result.error));
    // The power is compared as well as the boxes, so a misread separator shows up as a wrong
    // number of watts.
    QCOMPARE(result.plot->powerW, powerW);
    QCOMPARE(result.plot->levels[0].shownText, box3);
    // Index 3 is the 20 V/m level, the last of the four.
    QCOMPARE(result.plot->levels[3].shownText, box20);
}

QTEST_GUILESS_MAIN(TestExposure)
#include "tst_exposure.moc"
