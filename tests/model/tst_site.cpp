/*
 * Checks with Qt Test that a Source built by a click on the plan holds enough to rebuild what that
 * click computed and drew. The click fixture returns the source, the worksheet and the plot
 * together, and the tests derive pattern, mirror sign, rotation and lobe dots again from the
 * source alone, comparing them with the other two. Three tests share one table of clicks. The rest
 * build sources by hand to cover distances, outlines that cannot be drawn, value comparison and
 * shared point storage.
 */
#include "model/antennafile.h"
#include "model/exposure.h"
#include "model/site.h"
#include "model/worksheet.h"
#include "tests/model/sitefixtures.h"

#include <QLocale>
#include <QTest>

#include <bit>
#include <cstdint>

using namespace ondaviva;

namespace {

// Compares representations because QCOMPARE on floats allows a small relative difference, which
// would hide a changed order of operations. It also tells 0.0f from -0.0f, and accepts a NaN that
// has the same bits.
bool sameBits(float a, float b)
{
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// Needed because QPointF's own == is also approximate; both coordinates must match in all 64 bits.
bool sameBits(const QPointF &a, const QPointF &b)
{
    return std::bit_cast<std::uint64_t>(a.x()) == std::bit_cast<std::uint64_t>(b.x()) &&
           std::bit_cast<std::uint64_t>(a.y()) == std::bit_cast<std::uint64_t>(b.y());
}

} // namespace

// Lets test columns carry an AntennaFile through QVariant. It has to stand at global scope, ahead
// of the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(ondaviva::AntennaFile)

class TestSite : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the other slots, so default-constructed locales do not depend
    // on the machine.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void copiesShareTheirPoints();
    // Qt Test pairs a _data slot with the test of the same name and runs that test once per row.
    void sourceKeepsWhatTheClickUsed_data() { addClicks(); }
    void sourceKeepsWhatTheClickUsed();
    void polarPatternIsTheLoads_data() { addClicks(); }
    void polarPatternIsTheLoads();
    void lobeDotsAreThePlots_data() { addClicks(); }
    void lobeDotsAreThePlots();
    void shownDistances_data();
    void shownDistances();
    void outlinesNoFileHolds();
    void sitesCompareByValue();

private:
    // Kept out of the private slots so that Qt Test does not run it as a test.
    static void addClicks();
};

void TestSite::addClicks()
{
    QTest::addColumn<AntennaFile>("antenna");
    QTest::addColumn<float>("metresPerPixel");
    QTest::addColumn<double>("power");
    QTest::addColumn<double>("direction");
    QTest::addColumn<QPointF>("at");

    QTest::newRow("sample horizontal")
        << test::sampleAntenna(QStringLiteral("pannello_orizzontale.ant")) << 0.16f << 10.0 << 37.5
        << QPointF(320, 240);
    QTest::newRow("sample vertical, tilt 8")
        << test::sampleAntenna(QStringLiteral("pannello_verticale.ant")) << 0.05f << 40.0 << 8.0
        << QPointF(100.5, 300);
    QTest::newRow("mirrored, 250") << test::patternAntenna("2", test::cardioid(360)) << 1.0f << 2.5
                                   << 250.0 << QPointF(17.25, 5);
    // Points straight above, below and left of the origin, and an origin y that rounds.
    AntennaFile odd = test::patternAntenna("1", {{0, -30}, {0, 40}, {-25, 10}, {-25, -10}});
    // Moves only the first point, so every other point's y offset from it changes by half a unit.
    odd.y[0] = 500.5f;
    QTest::newRow("odd points") << odd << 0.5f << 1.0 << 181.0 << QPointF(600, 400);
}

void TestSite::sourceKeepsWhatTheClickUsed()
{
    QFETCH(AntennaFile, antenna);
    QFETCH(float, metresPerPixel);
    QFETCH(double, power);
    QFETCH(double, direction);
    QFETCH(QPointF, at);

    const test::Click click = test::click(antenna, metresPerPixel, power, direction, at);
    const Source &source = click.source;
    QCOMPARE(source.antennaName, antenna.name);
    QCOMPARE(source.gainDbi, antenna.gainDbi);
    QCOMPARE(source.lobeKind, antenna.lobeKind);
    // The sizes must match before the loop: a failed QCOMPARE returns from the test, which keeps
    // outline[i] in range.
    QCOMPARE(source.outline.size(), antenna.x.size());
    for (std::size_t i = 0; i < antenna.x.size(); ++i) {
        // The outline holds doubles. Widening a float to double and narrowing it back is exact, so
        // even a bit comparison must succeed.
        QVERIFY(sameBits(float(source.outline[i].x()), antenna.x[i]));
        QVERIFY(sameBits(float(source.outline[i].y()), antenna.y[i]));
    }
    QCOMPARE(source.powerW, float(power));
    QCOMPARE(source.direction, direction);
    QCOMPARE(source.originX, float(at.x()));
    // The conversion drops any fraction of y, while x keeps its own as a float: 17.25 stays 17.25.
    // All rows use whole y values.
    QCOMPARE(source.originY, std::int16_t(at.y()));
    QCOMPARE(source.metresPerPixel, metresPerPixel);
    QCOMPARE(mirrorSignOf(source), click.plot.mirrorSign);
    QVERIFY(sameBits(rotationOf(source), click.plot.rotation));
}

void TestSite::polarPatternIsTheLoads()
{
    QFETCH(AntennaFile, antenna);
    QFETCH(float, metresPerPixel);
    QFETCH(double, power);
    QFETCH(double, direction);
    QFETCH(QPointF, at);

    const test::Click click = test::click(antenna, metresPerPixel, power, direction, at);
    const std::optional<PolarPattern> pattern = polarPatternOf(click.source);
    // Must come before the dereferences below, since an outline that cannot be used gives an empty
    // optional.
    QVERIFY(pattern);
    const Worksheet &ws = *click.ws;
    QCOMPARE(pattern->pointCount, ws.pointCount);
    QVERIFY(sameBits(pattern->maxRadius, ws.maxRadius));
    QCOMPARE(pattern->patternRadius.size(), std::size_t(ws.pointCount));
    QCOMPARE(pattern->patternAngle.size(), std::size_t(ws.pointCount));
    // Starts at 1, so slot 0 of both arrays is left uncompared.
    for (std::size_t i = 1; i < std::size_t(ws.pointCount); ++i) {
        QVERIFY2(sameBits(pattern->patternRadius[i], ws.patternRadius[i]),
                 qPrintable(QString::number(i)));
        QVERIFY2(sameBits(pattern->patternAngle[i], ws.patternAngle[i]),
                 qPrintable(QString::number(i)));
    }
}

void TestSite::lobeDotsAreThePlots()
{
    QFETCH(AntennaFile, antenna);
    QFETCH(float, metresPerPixel);
    QFETCH(double, power);
    QFETCH(double, direction);
    QFETCH(QPointF, at);

    const test::Click click = test::click(antenna, metresPerPixel, power, direction, at);
    for (std::size_t k = 0; k < fieldLevels.size(); ++k) {
        const std::vector<QPointF> dots = lobeDotsOf(click.source, fieldLevels[k].volts);
        // Levels are paired by index, so the plot must keep its levels in the order of
        // fieldLevels.
        const std::vector<QPointF> &drawn = click.plot.levels[k].dots;
        QCOMPARE(dots.size(), drawn.size());
        for (std::size_t i = 0; i < dots.size(); ++i) {
            QVERIFY2(
                sameBits(dots[i], drawn[i]),
                qPrintable(QStringLiteral("level %1, dot %2").arg(fieldLevels[k].volts).arg(i)));
        }
    }
}

void TestSite::shownDistances_data()
{
    QTest::addColumn<float>("power");
    QTest::addColumn<float>("gain");
    QTest::addColumn<std::vector<float>>("levels");
    QTest::addColumn<std::vector<double>>("distances");

    // 10 W at 15 dBi: 1 V/m at 97.40152 m.
    QTest::newRow("default levels")
        << 10.0f << 15.0f << std::vector<float>(defaultSiteLevels.begin(), defaultSiteLevels.end())
        << std::vector<double>{4.9, 16.2, 24.4, 32.5};
    // Distance falls in inverse proportion to the level and is shown to one decimal: 97.40152 / 15
    // = 6.4934, shown as 6.5, and 97.40152 / 1 is shown as 97.4.
    QTest::newRow("attention value 15")
        << 10.0f << 15.0f << std::vector<float>{15.0f, 1.0f} << std::vector<double>{6.5, 97.4};
    QTest::newRow("no power") << 0.0f << 17.0f << std::vector<float>{20.0f, 3.0f}
                              << std::vector<double>{0.0, 0.0};
}

void TestSite::shownDistances()
{
    QFETCH(float, power);
    QFETCH(float, gain);
    QFETCH(std::vector<float>, levels);
    QFETCH(std::vector<double>, distances);

    Source source;
    source.powerW = power;
    source.gainDbi = gain;
    // The namespace is required: inside this class the plain name finds the test method first.
    // Vectors compare with ==, so the rounded doubles must equal the literals exactly.
    QCOMPARE(ondaviva::shownDistances(source, levels), distances);
}

void TestSite::outlinesNoFileHolds()
{
    Source source;
    QVERIFY(polarPatternOf(source)); // no points: nothing to draw, but nothing wrong
    QCOMPARE(polarPatternOf(source)->pointCount, 0);
    QVERIFY(lobeDotsOf(source, 3.0f).empty());

    source.outline = {{500, 40000}, {600, 40000}};
    // An unusable outline gives no pattern at all, unlike the empty outline above, which gives one
    // with zero points. lobeDotsOf returns an empty vector for both, so only polarPatternOf tells
    // them apart.
    QVERIFY(!polarPatternOf(source));
    QVERIFY(lobeDotsOf(source, 3.0f).empty());

    // One point over the limit is refused, not cut down to maxPatternPoints.
    source.outline = std::vector<QPointF>(std::size_t(maxPatternPoints) + 1, QPointF(1, 1));
    QVERIFY(!polarPatternOf(source));

    // A pattern that draws, on a plan with no scale.
    source.outline = {{500, 500}, {600, 500}, {500, 600}};
    source.powerW = 10.0f;
    source.metresPerPixel = 1.0f;
    // Three points give two dots, as the first is the origin the others are measured from. This
    // also shows that the missing scale alone empties the next result.
    QCOMPARE(lobeDotsOf(source, 3.0f).size(), std::size_t(2));
    source.metresPerPixel = 0.0f;
    QVERIFY(lobeDotsOf(source, 3.0f).empty());
}

void TestSite::sitesCompareByValue()
{
    const test::Click click =
        test::click(test::patternAntenna("2", test::cardioid(36)), 1.0f, 5.0, 90.0, {50, 60});
    Site a;
    a.sources = {click.source};
    a.verificationPoints = {QPointF(10, 20)};
    Site b = a;
    QCOMPARE(a, b);
    b.sources[0].direction = 91.0;
    QVERIFY(a != b);
    // Restores equality before each change, so that every != below rests on a single differing
    // member.
    b = a;
    b.verificationPoints.clear();
    QVERIFY(a != b);
    b = a;
    b.evaluationHeights = {1.5};
    QVERIFY(a != b);
}

// Every change copies the site for its undo step and for the kept session: the copies must
// share the antenna's points, and a source given new points must not change its copies.
void TestSite::copiesShareTheirPoints()
{
    Site site;
    site.sources.emplace_back();
    site.sources[0].outline = std::vector<QPointF>{{500, 500}, {600, 500}, {500, 420}};
    site.sources[0].verticalOutline = {{0, 0}, {10, 0}};
    const Site copy = site;
    // Equal addresses prove that the copy shares its storage. Calling data() on the non-const site
    // must not detach it either.
    QCOMPARE(copy.sources[0].outline.data(), site.sources[0].outline.data());
    QCOMPARE(copy.sources[0].verticalOutline.data(), site.sources[0].verticalOutline.data());

    Source other = site.sources[0];
    other.outline = std::vector<QPointF>{{500, 500}, {600, 500}, {500, 420}};
    QVERIFY(other == site.sources[0]); // equal by their points, not by where they are kept
    other.outline = {{500, 500}, {600, 500}, {500, 421}};
    QVERIFY(!(other == site.sources[0]));
    // Replacing the outline of other must leave the 420 here, although both shared one set of
    // points until then.
    QCOMPARE(site.sources[0].outline[2], QPointF(500, 420));
    QVERIFY(copy == site);
    other.verticalOutline = {};
    QVERIFY(other.verticalOutline.empty());
    QCOMPARE(site.sources[0].verticalOutline.size(), std::size_t(2));
}

// Runs the tests under a QCoreApplication, with no display needed. The moc output is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestSite)
#include "tst_site.moc"
