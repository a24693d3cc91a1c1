/*
 * Checks sets of four field levels: how they become drawn lobes with distances, captions and
 * legend texts, and how they are read from typed boxes or from one line of settings text. A set is
 * held highest first, while the plot draws lowest first, so several checks index one side
 * backwards. Each test pairs with a data table whose rows give input and expected result; values
 * travel by column name from the table to QFETCH or QTEST. The refusing rows hold the rules of a
 * usable set: four numbers from 0.01 to 10000, strictly falling.
 */
#include "model/exposure.h"
#include "model/levels.h"

#include <QLocale>
#include <QTest>

using namespace ondaviva;

// QTest passes column values by metatype. The macro specialises a template of the global
// namespace, so it has to stand outside any namespace and use the qualified name.
Q_DECLARE_METATYPE(ondaviva::FieldLevelSet)

namespace {

// Gain 17 dBi and one pattern point on the pattern's +x axis, 50 units out.
Worksheet panelWorksheet()
{
    Worksheet ws;
    ws.piValue = singlePi();
    ws.metresPerPixel = 0.05f;
    ws.antennaName = QStringLiteral("Pannello");
    ws.gainDbi = 17.0f;
    // The count includes the origin at index 0, so the single pattern point is index 1. Its radius
    // equals maxRadius, which is what puts its dot exactly on each level's radius.
    ws.pointCount = 2;
    ws.maxRadius = 50.0f;
    ws.patternRadius[1] = 50.0f;
    return ws;
}

} // namespace

class TestLevels : public QObject
{
    Q_OBJECT
private slots:
    // QTest runs this after each data row, also when the row failed, so the Italian locale set in
    // customSetRead cannot leak into later rows that expect a decimal point.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void lobeDistances_data();
    void lobeDistances();
    void drawingOrderKeepsTheColours();
    void captionsAndLegend_data();
    void captionsAndLegend();
    void customSetRefused_data();
    void customSetRefused();
    void customSetRead_data();
    void customSetRead();
    void settingsText_data();
    void settingsText();
};

void TestLevels::lobeDistances_data()
{
    QTest::addColumn<QString>("power");
    QTest::addColumn<FieldLevelSet>("levels");
    QTest::addColumn<QStringList>("boxes"); // highest level first

    // d = sqrt(P * 10^(G/10) * 377 / 4 / pi): 10 W at 17 dBi gives 122.62 m for 1 V/m, so
    // 20 V/m lies at 6.1 m, 15 V/m at 8.17, 6 V/m at 20.4 and 3 V/m at 40.9.
    QTest::newRow("DPCM 2003, 10 W")
        << "10" << dpcm2003Levels << QStringList{"6.1", "20.4", "30.7", "40.9"};
    // 122.62 / 15 = 8.17 is shown as 8.2: the boxes hold one rounded decimal.
    QTest::newRow("L. 214/2023, 10 W")
        << "10" << law2023Levels << QStringList{"6.1", "8.2", "20.4", "40.9"};
    // 100 W at 17 dBi: 387.76 m for 1 V/m.
    QTest::newRow("L. 214/2023, 100 W")
        << "100" << law2023Levels << QStringList{"19.4", "25.9", "64.6", "129.3"};
    // Levels at and below 1 V/m push the lobe beyond the reference distance: 122.62 / 0.5 = 245.2
    // m.
    QTest::newRow("custom 50, 10, 1, 0.5") << "10" << FieldLevelSet{50.0f, 10.0f, 1.0f, 0.5f}
                                           << QStringList{"2.5", "12.3", "122.6", "245.2"};
}

void TestLevels::lobeDistances()
{
    QFETCH(QString, power);
    QFETCH(FieldLevelSet, levels);
    QFETCH(QStringList, boxes);

    const LobePlotResult result =
        computeLobePlot(panelWorksheet(), power, u"90", QPointF(320, 240), drawingOrder(levels));
    // The plot is optional, so it is checked before the dereference; QVERIFY leaves the test on
    // failure.
    QVERIFY(result.plot);
    const LobePlot &plot = *result.plot;
    const float d = referenceDistance(power.toFloat(), 17.0f, singlePi());
    for (std::size_t k = 0; k < 4; ++k) {
        // Drawn lowest first: the k-th level drawn is the (3 - k)-th highest.
        const LobeLevel &level = plot.levels[k];
        QCOMPARE(level.shownText, boxes[qsizetype(3 - k)]);
        // Metres over metres per pixel: 3 V/m at 10 W gives 122.62 / 3 = 40.87 m, or about 817.5
        // pixels. The scale is widened from 0.05f because the worksheet holds it as a single, and
        // the result is narrowed once, at the end.
        QCOMPARE(level.levelRadius, float(double(d) / double(levels[3 - k]) / double(0.05f)));
        // The farthest dot lands on the level's radius, straight east of the click.
        QCOMPARE(level.dots.front(), QPointF(320 + double(level.levelRadius), 240));
    }
}

void TestLevels::drawingOrderKeepsTheColours()
{
    // The colour follows the position in the set, not the value: 6 V/m is third highest here and
    // black, but second highest in the default set and blue.
    const std::array<FieldLevel, 4> order = drawingOrder(law2023Levels);
    // Light green, black, blue, then red on top, whatever the values.
    QCOMPARE(order[0].volts, 3.0f);
    QCOMPARE(order[0].colour, 10);
    QCOMPARE(order[1].volts, 6.0f);
    QCOMPARE(order[1].colour, 0);
    QCOMPARE(order[2].volts, 15.0f);
    QCOMPARE(order[2].colour, 9);
    QCOMPARE(order[3].volts, 20.0f);
    QCOMPARE(order[3].colour, 12);
    // The default set is the lobes' own table.
    const std::array<FieldLevel, 4> standard = drawingOrder(dpcm2003Levels);
    for (std::size_t k = 0; k < 4; ++k) {
        QCOMPARE(standard[k].volts, fieldLevels[k].volts);
        QCOMPARE(standard[k].colour, fieldLevels[k].colour);
    }
}

void TestLevels::captionsAndLegend_data()
{
    QTest::addColumn<FieldLevelSet>("levels");
    QTest::addColumn<QStringList>("captions");
    // The legend fills column by column, so its order is first, third, second and fourth level: 20
    // and 6 on the left, 15 and 3 on the right.
    QTest::addColumn<QStringList>("legend"); // left column, then right column

    // The default set keeps its own padding, with " 4V/m" but plain "6V/m" and "3V/m". In the
    // other rows each one-digit number gets a leading blank, so the two cases cannot share one
    // formatting rule.
    QTest::newRow("DPCM 2003: the panel's and legend's own texts")
        << dpcm2003Levels << QStringList{"20V/m", "6 V/m", "4 V/m", "3 V/m"}
        << QStringList{"20V/m", " 4V/m", "6V/m", "3V/m"};
    QTest::newRow("L. 214/2023") << law2023Levels
                                 << QStringList{"20V/m", "15 V/m", "6 V/m", "3 V/m"}
                                 << QStringList{"20V/m", " 6V/m", "15V/m", " 3V/m"};
    QTest::newRow("custom with a fraction") << FieldLevelSet{100.0f, 10.0f, 2.5f, 1.0f}
                                            << QStringList{"100V/m", "10 V/m", "2.5 V/m", "1 V/m"}
                                            << QStringList{"100V/m", "2.5V/m", "10V/m", " 1V/m"};
}

void TestLevels::captionsAndLegend()
{
    QFETCH(FieldLevelSet, levels);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, legend);
    const std::array<QString, 4> c = levelCaptions(levels);
    QCOMPARE(QStringList(c.begin(), c.end()), captions);
    const std::array<QString, 4> l = legendTexts(levels);
    QCOMPARE(QStringList(l.begin(), l.end()), legend);
}

void TestLevels::customSetRefused_data()
{
    QTest::addColumn<QStringList>("typed");
    // Boxes count from 1, highest level first. When the order is wrong, the blamed box is the one
    // that fails to lie below its predecessor: 3, 4, 6, 20 names box 2.
    QTest::addColumn<QString>("box"); // named in the message

    QTest::newRow("zero") << QStringList{"20", "6", "4", "0"} << "Livello 4";
    QTest::newRow("negative") << QStringList{"20", "-6", "4", "3"} << "Livello 2";
    QTest::newRow("equal values") << QStringList{"20", "15", "15", "3"} << "Livello 3";
    QTest::newRow("increasing") << QStringList{"3", "4", "6", "20"} << "Livello 2";
    QTest::newRow("text") << QStringList{"venti", "6", "4", "3"} << "Livello 1";
    QTest::newRow("empty box") << QStringList{"20", "6", "", "3"} << "Livello 3";
    QTest::newRow("above 10000") << QStringList{"10000.5", "6", "4", "3"} << "Livello 1";
    QTest::newRow("below 0.01") << QStringList{"20", "6", "4", "0.0099"} << "Livello 4";
    // Above 0 as typed, 0 as the single that would be kept.
    QTest::newRow("1e-50") << QStringList{"20", "6", "4", "1e-50"} << "Livello 4";
    // A NaN compares false with everything, so a range test that only looks for values too low or
    // too high would let it through.
    QTest::newRow("not a number") << QStringList{"20", "nan", "4", "3"} << "Livello 2";
}

void TestLevels::customSetRefused()
{
    QFETCH(QStringList, typed);
    QFETCH(QString, box);
    const Read<FieldLevelSet> read = levelsFromTexts({typed[0], typed[1], typed[2], typed[3]});
    QVERIFY(!read);
    QVERIFY2(read.error().contains("'" + box + "'"), qPrintable(read.error()));
}

void TestLevels::customSetRead_data()
{
    QTest::addColumn<bool>("italian");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<FieldLevelSet>("levels");
    QTest::newRow("whole numbers") << false << QStringList{"1000", "15", "6", "3"}
                                   << FieldLevelSet{1000.0f, 15.0f, 6.0f, 3.0f};
    // Both limits are included. 0.01f is slightly less than 0.01 as a double, so a check of the
    // kept single against the double limit would refuse this row.
    QTest::newRow("the limits") << false << QStringList{"10000", "15", "6", "0.01"}
                                << FieldLevelSet{10000.0f, 15.0f, 6.0f, 0.01f};
    QTest::newRow("Italian comma") << true << QStringList{"20", "10,5", " 6 ", "0,5"}
                                   << FieldLevelSet{20.0f, 10.5f, 6.0f, 0.5f};
}

void TestLevels::customSetRead()
{
    QFETCH(bool, italian);
    QFETCH(QStringList, typed);
    // The locale has to change before levelsFromTexts runs, since the comma is read by the default
    // locale.
    if (italian)
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    const Read<FieldLevelSet> read = levelsFromTexts({typed[0], typed[1], typed[2], typed[3]});
    QVERIFY2(read, qPrintable(read.error()));
    QTEST(*read, "levels");
    // Whatever the boxes accept must also pass the check on finished sets, limits included.
    QVERIFY(usableLevels(*read));
}

void TestLevels::settingsText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("usable");
    QTest::addColumn<FieldLevelSet>("levels");
    // The text comes from levelsText itself, so these rows hold the round trip and not the exact
    // wording of the setting.
    QTest::newRow("written by the program") << levelsText(law2023Levels) << true << law2023Levels;
    QTest::newRow("fractions") << levelsText({12.5f, 7.25f, 0.5f, 0.1f}) << true
                               << FieldLevelSet{12.5f, 7.25f, 0.5f, 0.1f};
    // Seven and more digits: a six-digit text would read back as another single.
    QTest::newRow("seventh digit")
        << levelsText({19.99999f, 6.123457f, 4.000001f, 0.0123457f}) << true
        << FieldLevelSet{19.99999f, 6.123457f, 4.000001f, 0.0123457f};
    // In the refused rows the empty set only fills the column; settingsText does not compare it.
    QTest::newRow("three values") << "20 6 4" << false << FieldLevelSet{};
    QTest::newRow("increasing") << "3 4 6 20" << false << FieldLevelSet{};
    QTest::newRow("words") << "venti 6 4 3" << false << FieldLevelSet{};
    QTest::newRow("empty") << "" << false << FieldLevelSet{};
}

void TestLevels::settingsText()
{
    QFETCH(QString, text);
    QFETCH(bool, usable);
    const std::optional<FieldLevelSet> read = levelsFromSettingsText(text);
    QCOMPARE(read.has_value(), usable);
    // Dereferencing an empty optional is undefined, so the levels are compared only where a set is
    // expected.
    if (usable)
        QTEST(*read, "levels");
}

QTEST_GUILESS_MAIN(TestLevels)
#include "tst_levels.moc"
