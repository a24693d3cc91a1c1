/*
 * Checks how sources that stand close together are gathered under one map marker and how that
 * marker is labelled. Clicked points in pixels and a scale go into sourceMarkers, which returns
 * groups of source indices, each with a label and a place; sourceGroupLabel turns such indices
 * into text and is tested alone first. The grouping test then requires each marker's label to
 * match that function, and the groups together to hold each source once. The last test takes the
 * same path from a whole site.
 */
#include "model/mapmarkers.h"
#include "tests/circlesite.h"

#include <QTest>

#include <algorithm>
#include <numeric>

using namespace ondaviva;

using Indices = std::vector<std::size_t>;
Q_DECLARE_METATYPE(Indices)

class TestMapMarkers : public QObject
{
    Q_OBJECT
private slots:
    void groupLabels_data();
    void groupLabels();
    void sourcesShareAMarker_data();
    void sourcesShareAMarker();
    void siteSourcesByTheirClickedPoints();
};

// Consecutive sources as a run with an en dash, the others one by one.
void TestMapMarkers::groupLabels_data()
{
    // Indices count from 0 and labels from 1, so index 3 reads S4.
    QTest::addColumn<Indices>("sources");
    QTest::addColumn<QString>("label");
    QTest::newRow("one") << Indices{3} << QStringLiteral("S4");
    QTest::newRow("run of three") << Indices{0, 1, 2} << QStringLiteral("S1–S3");
    QTest::newRow("run and one") << Indices{0, 1, 2, 4} << QStringLiteral("S1–S3, S5");
    // Two neighbours already make a run: the label is not "S1, S2".
    QTest::newRow("run of two") << Indices{0, 1} << QStringLiteral("S1–S2");
    QTest::newRow("apart") << Indices{0, 2} << QStringLiteral("S1, S3");
    QTest::newRow("several runs") << Indices{0, 2, 3, 4, 6, 7}
                                  << QStringLiteral("S1, S3–S5, S7–S8");
    QTest::newRow("twelve on a mast")
        << Indices{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11} << QStringLiteral("S1–S12");
    // Runs follow the numbers, not their text, so 8, 9, 10 stays one run across the change to two
    // digits.
    QTest::newRow("into two digits") << Indices{8, 9, 10, 12} << QStringLiteral("S9–S11, S13");
}

void TestMapMarkers::groupLabels()
{
    QFETCH(Indices, sources);
    QFETCH(QString, label);
    QCOMPARE(sourceGroupLabel(sources), label);
}

// Points within 1 m of each other share, by single linkage; each marker stands on its first
// source's point, markers in the order of their first sources.
void TestMapMarkers::sourcesShareAMarker_data()
{
    QTest::addColumn<QList<QPointF>>("points");
    QTest::addColumn<float>("metresPerPixel");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QList<QPointF>>("places");
    // Pixel gaps times the scale: 4 pixels at 0.1 are 0.4 m, and from 108 to 123 are 1.5 m.
    QTest::newRow("three 0.4 m apart, one 1.5 m away")
        << QList<QPointF>{{100, 100}, {104, 100}, {108, 100}, {123, 100}} << 0.1f
        << QStringList{"S1–S3", "S4"} << QList<QPointF>{{100, 100}, {123, 100}};
    // The fifth point lies 2.8 pixels, 0.28 m, from the first and joins its group although S4
    // comes between them. The label therefore has a gap.
    QTest::newRow("across, then back to the first mast")
        << QList<QPointF>{{100, 100}, {100, 103}, {103, 100}, {300, 200}, {102, 102}} << 0.1f
        << QStringList{"S1–S3, S5", "S4"} << QList<QPointF>{{100, 100}, {300, 200}};
    QTest::newRow("a chain of 0.9 m steps, 2.7 m end to end")
        << QList<QPointF>{{50, 50}, {59, 50}, {68, 50}, {77, 50}} << 0.1f << QStringList{"S1–S4"}
        << QList<QPointF>{{50, 50}};
    // The first two points are 1.6 m apart and start as separate groups. The third is 0.8 m from
    // both, so it has to merge two groups that already exist.
    QTest::newRow("a chain joined by its last source")
        << QList<QPointF>{{50, 50}, {66, 50}, {58, 50}} << 0.1f << QStringList{"S1–S3"}
        << QList<QPointF>{{50, 50}};
    // Steps of 6 and 8 pixels make 10, so the limit of 1 m is included. The single 0.1f is
    // slightly above 0.1, which puts the product in double just over 1; the comparison has to
    // allow for that.
    QTest::newRow("exactly 1 m") << QList<QPointF>{{10, 10}, {16, 18}} << 0.1f
                                 << QStringList{"S1–S2"} << QList<QPointF>{{10, 10}};
    QTest::newRow("1.1 m") << QList<QPointF>{{10, 10}, {21, 10}} << 0.1f << QStringList{"S1", "S2"}
                           << QList<QPointF>{{10, 10}, {21, 10}};
    // At 1 m a pixel the neighbour one pixel away would count as 1 m and share. This scale stands
    // for an uncalibrated plan, where only identical points join.
    QTest::newRow("not calibrated: only one pixel shares")
        << QList<QPointF>{{200, 200}, {201, 200}, {200, 200}} << 1.0f << QStringList{"S1, S3", "S2"}
        << QList<QPointF>{{200, 200}, {201, 200}};
    QTest::newRow("none") << QList<QPointF>{} << 0.1f << QStringList{} << QList<QPointF>{};
}

void TestMapMarkers::sourcesShareAMarker()
{
    QFETCH(QList<QPointF>, points);
    QFETCH(float, metresPerPixel);
    QFETCH(QStringList, labels);
    QFETCH(QList<QPointF>, places);
    const std::vector<SourceMarker> markers =
        sourceMarkers(std::vector<QPointF>(points.begin(), points.end()), metresPerPixel);
    QStringList got;
    QList<QPointF> at;
    std::vector<std::size_t> every;
    for (const SourceMarker &marker : markers) {
        got.append(marker.label);
        at.append(marker.at);
        QCOMPARE(marker.label, sourceGroupLabel(marker.sources));
        QVERIFY(std::is_sorted(marker.sources.begin(), marker.sources.end()));
        every.insert(every.end(), marker.sources.begin(), marker.sources.end());
    }
    QCOMPARE(got, labels);
    QCOMPARE(at, places);
    // Every source under exactly one marker.
    std::sort(every.begin(), every.end());
    // The collected indices, sorted, must equal 0 to n - 1. A lost source would shorten the list
    // and a doubled one would repeat a number.
    std::vector<std::size_t> all(points.size());
    std::iota(all.begin(), all.end(), std::size_t(0));
    QCOMPARE(every, all);
}

// A site's sources are grouped by the points that were clicked.
void TestMapMarkers::siteSourcesByTheirClickedPoints()
{
    Site site;
    // At 0.1 m a pixel the second and third sources lie 0.2 and 0.3 m from the first, the fourth
    // at least 1.8 m from the others. Their different directions must not matter.
    site.sources = {test::circleSource(320, 240, 10.0f, 0.1f, 30),
                    test::circleSource(322, 240, 10.0f, 0.1f, 150),
                    test::circleSource(320, 243, 10.0f, 0.1f, 270),
                    test::circleSource(340, 240, 10.0f, 0.1f, 90)};
    const std::vector<SourceMarker> markers = sourceMarkers(site, 0.1f);
    QCOMPARE(markers.size(), std::size_t(2));
    // The outer parentheses keep the preprocessor from splitting the macro's arguments at the
    // commas inside the braces.
    QCOMPARE(markers[0].sources, (std::vector<std::size_t>{0, 1, 2}));
    QCOMPARE(markers[0].label, QStringLiteral("S1–S3"));
    QCOMPARE(markers[0].at, QPointF(320, 240));
    QCOMPARE(markers[1].label, QStringLiteral("S4"));
    QCOMPARE(markers[1].at, QPointF(340, 240));
}

QTEST_MAIN(TestMapMarkers)
#include "tst_mapmarkers.moc"
