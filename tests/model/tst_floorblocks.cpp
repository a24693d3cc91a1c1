// A building's floors are worked out a block of points at a time, to keep memory small: the
// point of each floor's largest sum is the one a single table of every point at every floor
// gives, the first of equal ones included.

#include "model/field.h"
#include "tests/buildingsample.h"

#include <QTest>

#include <algorithm>

using namespace ondaviva;

class TestFloorBlocks : public QObject
{
    Q_OBJECT
private slots:
    void largestAsInOneTable_data()
    {
        QTest::addColumn<bool>("weighted");
        QTest::newRow("the total field") << false;
        QTest::newRow("three sets of weights") << true;
    }

    void largestAsInOneTable()
    {
        QFETCH(bool, weighted);
        Site site;
        site.sources = {test::raisedCircleSource(100, 240, 1000.0f, 0.1f, 20.0, 900.0),
                        test::raisedCircleSource(500, 100, 400.0f, 0.1f, 8.0, 1800.0),
                        test::raisedCircleSource(320, 400, 200.0f, 0.1f, 3.0, 3700.0)};
        site.sources[1].mechanicalTilt = 6.0; // a tilted source's rows too
        // 5,000 points over the canvas, then the same again: equal sums in different blocks.
        std::vector<QPointF> points;
        for (int i = 0; i < 5000; ++i)
            points.emplace_back(0.5 + (i * 37) % 640, 0.25 + (i * 53) % 480);
        points.insert(points.end(), points.begin(), points.end());
        const std::vector<double> heights{1.5, 4.5, 7.5, 19.5, 31.5};
        const std::vector<double> ones(3, 1.0), some{1.0, 0.25, 4.0}, others{0.5, 2.0, 0.0};
        std::vector<std::span<const double>> weights{ones};
        if (weighted)
            weights = {ones, some, others};

        const OutlinesByHeight outlines(site);
        const std::vector<std::vector<double>> sums =
            outlines.powerSums(points, heights, weights, OutlinesByHeight::Rows::OnThisThread);
        const std::vector<std::vector<std::size_t>> largest =
            outlines.largestSums(points, heights, weights);
        QCOMPARE(largest.size(), weights.size());
        const std::size_t n = points.size();
        for (std::size_t w = 0; w < weights.size(); ++w) {
            QCOMPARE(largest[w].size(), heights.size());
            for (std::size_t row = 0; row < heights.size(); ++row) {
                const double *values = sums[w].data() + row * n;
                const std::size_t expected =
                    std::size_t(std::max_element(values, values + n) - values);
                QCOMPARE(largest[w][row], expected);
                QVERIFY(expected < 5000);
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestFloorBlocks)
#include "tst_floorblocks.moc"
