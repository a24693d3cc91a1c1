/*
 * Checks what a new Worksheet holds before anything is filled in, and that singlePi() returns
 * exactly the float nearest to pi. The two tests are independent of each other.
 */
#include "model/worksheet.h"

#include <QTest>

#include <algorithm>

using namespace ondaviva;

class TestWorksheet : public QObject
{
    Q_OBJECT

private slots:
    void startValues();
    void singlePiIsFloatOfFourAtanOne();
};

void TestWorksheet::startValues()
{
    // Written without braces, which could zero the members by themselves: the starting values have
    // to come from Worksheet.
    const Worksheet ws;

    QVERIFY(ws.antennaPath.isEmpty());
    QVERIFY(ws.planPath.isEmpty());
    QVERIFY(ws.antennaName.isEmpty());
    QVERIFY(ws.lobeKind.isEmpty());

    QCOMPARE(ws.calib1X, 0.0f);
    QCOMPARE(ws.calib2X, 0.0f);
    QCOMPARE(ws.calib1Y, 0.0f);
    QCOMPARE(ws.calib2Y, 0.0f);
    QCOMPARE(ws.originX, 0.0f);
    QCOMPARE(ws.originY, std::int16_t(0));
    QCOMPARE(ws.refX, 0.0f);
    QCOMPARE(ws.refY, std::int16_t(0));
    QCOMPARE(ws.mirrorSign, std::int16_t(0));
    QCOMPARE(ws.levelRadius, 0.0f);
    QCOMPARE(ws.rotation, 0.0f);
    QCOMPARE(ws.gainDbi, 0.0f);
    QCOMPARE(ws.powerW, 0.0f);
    QCOMPARE(ws.metresPerPixel, 0.0f);
    QCOMPARE(ws.maxRadius, 0.0f);
    QCOMPARE(ws.pointCount, 0);
    QCOMPARE(ws.piValue, 0.0f);

    const auto allZero = [](const PatternArray &a) {
        return std::all_of(a.begin(), a.end(), [](float v) { return v == 0.0f; });
    };
    // With 10001 elements the last valid index is 10000.
    QCOMPARE(ws.patternRadius.size(), std::size_t(10001));
    QVERIFY(allZero(ws.patternRadius));
    QVERIFY(allZero(ws.patternAngle));
    QVERIFY(allZero(ws.patternX));
    QVERIFY(allZero(ws.patternY));
}

void TestWorksheet::singlePiIsFloatOfFourAtanOne()
{
    // Exact comparison: every angle of the program depends on this very single.
    QVERIFY(singlePi() == 3.1415927f);
    // Narrowing the double rounds to the nearest float, about 3.14159274, the same one the short
    // literal above stands for.
    QVERIFY(singlePi() == static_cast<float>(3.14159265358979323846));
}

QTEST_GUILESS_MAIN(TestWorksheet)
#include "tst_worksheet.moc"
