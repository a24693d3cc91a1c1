// The points' labels on a crowded map: each label that has room lies inside the map, clear of
// every other label and every point's square, naming its own point; where there is no room
// left, a label is left off rather than hide others. Thousands of points take seconds.

#include "surface/mapmarkers.h"
#include "surface/sitedrawing.h"

#include <QtTest>

using namespace ondaviva;

class TestCrowdedLabels : public QObject
{
    Q_OBJECT
private slots:
    void labelsWhereThereIsRoom_data()
    {
        QTest::addColumn<int>("side");    // points a row and a column
        QTest::addColumn<double>("step"); // pixels between them
        QTest::addColumn<int>("fit");     // labels with room: -1 all, 0 none, 1 some
        QTest::newRow("nine far apart") << 3 << 120.0 << -1;
        QTest::newRow("a grid 4 pixels apart") << 40 << 4.0 << 1;
        QTest::newRow("10,000 over the canvas") << 100 << 6.3 << 0;
    }

    void labelsWhereThereIsRoom()
    {
        QFETCH(int, side);
        QFETCH(double, step);
        QFETCH(int, fit);
        std::vector<QPointF> points;
        QStringList labels;
        for (int i = 0; i < side * side; ++i) {
            points.emplace_back(10.0 + step * (i % side), 10.0 + step * (i / side));
            labels << QStringLiteral("P%1: 12,34 V/m").arg(i + 1);
        }
        QFont font = reportTypeface();
        font.setPixelSize(10);
        const QRectF map(0, 0, 640, 480);
        const QRectF legend(480, 6, 154, 80);
        const std::vector<PlacedLabel> placed =
            placePointLabels(points, labels, font, 1.0, map, {legend});
        QCOMPARE(placed.size() == points.size(), fit < 0);
        QCOMPARE(placed.empty(), fit == 0);
        for (std::size_t i = 0; i < placed.size(); ++i) {
            const QRectF &box = placed[i].label.box;
            QVERIFY(i == 0 || placed[i].point > placed[i - 1].point);
            QCOMPARE(placed[i].label.text, labels[qsizetype(placed[i].point)]);
            QVERIFY(map.contains(box));
            QVERIFY(!box.intersects(legend));
            for (const QPointF &p : points)
                QVERIFY(!box.intersects(QRectF(p - QPointF(2.5, 2.5), QSizeF(5, 5))));
            for (std::size_t j = 0; j < i; ++j)
                QVERIFY(!box.intersects(placed[j].label.box));
        }
    }
};

QTEST_MAIN(TestCrowdedLabels)
#include "tst_crowdedlabels.moc"
