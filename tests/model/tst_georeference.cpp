// Where the canvas lies on the map: the transform, two control points, true north and the
// change to WGS84, against values worked out by hand.
#include "model/georeference.h"
#include "model/mapprojection.h"

#include <QtTest>

#include <cmath>

using namespace ondaviva;

class TestGeoreference : public QObject
{
    Q_OBJECT

private slots:
    void controlPointsOfATurnedPlan();
    void mapAndCanvasRoundTrip_data();
    void mapAndCanvasRoundTrip();
    void trueNorth_data();
    void trueNorth();
    void azimuthToCanvas_data();
    void azimuthToCanvas();
    void wgs84_data();
    void wgs84();
    void unknownCrs_data();
    void unknownCrs();
};

// A plan turned 30 degrees, 0.5 m per pixel, its (0, 0) at E 500000, N 5000000. By hand:
// (100, 0) lies at E + 50 cos 30 = 500043.30127, N − 50 sin 30 = 4999975; (0, 100) at
// E − 50 sin 30 = 499975, N − 50 cos 30 = 4999956.69873.
void TestGeoreference::controlPointsOfATurnedPlan()
{
    const std::optional<ControlFit> fit =
        fitControlPoints(QPointF(0, 0), QPointF(500000, 5000000), QPointF(100, 0),
                         QPointF(500043.30127019, 4999975), QStringLiteral("EPSG:32632"));
    QVERIFY(fit);
    QVERIFY(std::abs(fit->georeference.rotation - 30.0) < 1e-6);
    QVERIFY(std::abs(fit->metresPerPixel - 0.5) < 1e-9);
    QCOMPARE(fit->georeference.crs, QStringLiteral("EPSG:32632"));
    QVERIFY(std::abs(fit->georeference.east0 - 500000.0) < 1e-6);
    QVERIFY(std::abs(fit->georeference.north0 - 5000000.0) < 1e-6);
    const QPointF third = mapPoint(fit->georeference, float(fit->metresPerPixel), QPointF(0, 100));
    QVERIFY2(std::abs(third.x() - 499975.0) < 1e-4, qPrintable(QString::number(third.x(), 'f')));
    QVERIFY2(std::abs(third.y() - 4999956.69873) < 1e-4,
             qPrintable(QString::number(third.y(), 'f')));
    // The same two map points for one canvas point: no fit.
    QVERIFY(!fitControlPoints(QPointF(5, 5), QPointF(1, 1), QPointF(5, 5), QPointF(2, 2),
                              QStringLiteral("EPSG:32632")));
    QVERIFY(!fitControlPoints(QPointF(5, 5), QPointF(1, 1), QPointF(6, 5), QPointF(1, 1),
                              QStringLiteral("EPSG:32632")));
}

void TestGeoreference::mapAndCanvasRoundTrip_data()
{
    QTest::addColumn<double>("rotation");
    QTest::addColumn<QPointF>("canvas");
    QTest::addColumn<QPointF>("map"); // by hand, at 0.2 m per pixel from (1000, 2000)
    QTest::newRow("north up") << 0.0 << QPointF(10, 20) << QPointF(1002, 1996);
    QTest::newRow("up is east") << 90.0 << QPointF(10, 20) << QPointF(996, 1998);
    QTest::newRow("up is south") << 180.0 << QPointF(10, 20) << QPointF(998, 2004);
    QTest::newRow("up is west") << -90.0 << QPointF(10, 20) << QPointF(1004, 2002);
}

void TestGeoreference::mapAndCanvasRoundTrip()
{
    QFETCH(double, rotation);
    QFETCH(QPointF, canvas);
    QFETCH(QPointF, map);
    const Georeference georeference{QStringLiteral("EPSG:32632"), 1000.0, 2000.0, rotation};
    const QPointF there = mapPoint(georeference, 0.2f, canvas);
    QVERIFY2(std::abs(there.x() - map.x()) < 1e-5 && std::abs(there.y() - map.y()) < 1e-5,
             qPrintable(QStringLiteral("%1 %2").arg(there.x()).arg(there.y())));
    const QPointF back = canvasPoint(georeference, 0.2f, there);
    QVERIFY(std::abs(back.x() - canvas.x()) < 1e-6 && std::abs(back.y() - canvas.y()) < 1e-6);
}

// The meridians converge: east of UTM 32's central meridian (9° E) geographic north lies west
// of grid north, by about Δλ sin φ (0.18° × sin 45.5° = 0.128° at E 514000, N 5034000).
void TestGeoreference::trueNorth_data()
{
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<double>("beta");
    QTest::newRow("east of the meridian") << QPointF(514000, 5034000) << -0.128;
    QTest::newRow("west of the meridian") << QPointF(480000, 4600000) << 0.159;
    QTest::newRow("on the meridian") << QPointF(500000, 5000000) << 0.0;
}

void TestGeoreference::trueNorth()
{
    QFETCH(QPointF, point);
    QFETCH(double, beta);
    const Read<double> found = northGridBearing(QStringLiteral("EPSG:32632"), point);
    QVERIFY2(found, qPrintable(found.error()));
    QVERIFY2(std::abs(*found - beta) < 0.001, qPrintable(QString::number(*found, 'f', 6)));
}

void TestGeoreference::azimuthToCanvas_data()
{
    QTest::addColumn<double>("azimuth");
    QTest::addColumn<double>("beta");
    QTest::addColumn<double>("rotation");
    QTest::addColumn<double>("direction");
    QTest::newRow("north up") << 120.0 << -0.128 << 0.0 << 119.872;
    QTest::newRow("turned plan") << 90.0 << -0.128 << 30.0 << 59.872;
    QTest::newRow("across north") << 10.0 << 0.159 << 30.0 << 340.159;
    QTest::newRow("past 360") << 359.9 << 0.159 << 0.0 << 0.059;
}

void TestGeoreference::azimuthToCanvas()
{
    QFETCH(double, azimuth);
    QFETCH(double, beta);
    QFETCH(double, rotation);
    QFETCH(double, direction);
    const double found = canvasDirection(azimuth, beta, rotation);
    QVERIFY2(std::abs(found - direction) < 1e-9, qPrintable(QString::number(found, 'f', 9)));
    QVERIFY(found >= 0.0 && found < 360.0);
}

void TestGeoreference::wgs84_data()
{
    QTest::addColumn<QString>("crs");
    QTest::addColumn<QPointF>("map");
    QTest::addColumn<QPointF>("lonLat"); // NaN: only the round trip is checked
    const double nan = std::nan("");
    // A zone's central meridian at the equator: 9° E for 32N, 15° E for 33N.
    QTest::newRow("32N on the equator") << "EPSG:32632" << QPointF(500000, 0) << QPointF(9, 0);
    QTest::newRow("33N on the equator") << "EPSG:32633" << QPointF(500000, 0) << QPointF(15, 0);
    QTest::newRow("RDN2008 32N, Milan")
        << "EPSG:6707" << QPointF(514000, 5034000) << QPointF(nan, nan);
    QTest::newRow("Gauss-Boaga ovest, Rome")
        << "EPSG:3003" << QPointF(1789000, 4640000) << QPointF(nan, nan);
}

void TestGeoreference::wgs84()
{
    QFETCH(QString, crs);
    QFETCH(QPointF, map);
    QFETCH(QPointF, lonLat);
    const Read<QPointF> there = toLongitudeLatitude(crs, map);
    QVERIFY2(there, qPrintable(there.error()));
    if (!std::isnan(lonLat.x()))
        QVERIFY2(std::abs(there->x() - lonLat.x()) < 1e-9 &&
                     std::abs(there->y() - lonLat.y()) < 1e-9,
                 qPrintable(QStringLiteral("%1 %2").arg(there->x()).arg(there->y())));
    // Italy: east of 6°, north of 36°, the longitude first.
    if (std::isnan(lonLat.x()))
        QVERIFY(there->x() > 6 && there->x() < 19 && there->y() > 36 && there->y() < 48);
    const Read<QPointF> back = fromLongitudeLatitude(crs, *there);
    QVERIFY2(back, qPrintable(back.error()));
    QVERIFY(std::abs(back->x() - map.x()) < 0.001 && std::abs(back->y() - map.y()) < 0.001);
}

void TestGeoreference::unknownCrs_data()
{
    QTest::addColumn<QString>("crs");
    QTest::addColumn<bool>("known");
    QTest::addColumn<QString>("problem");
    const QString unknown = QStringLiteral("Il sistema di riferimento \"%1\" non è conosciuto: "
                                           "bisogna indicarne uno con il suo codice EPSG, per "
                                           "esempio EPSG:32632.");
    QTest::newRow("UTM 32N") << "EPSG:32632" << true << QString();
    QTest::newRow("Monte Mario est") << "EPSG:3004" << true << QString();
    QTest::newRow("small letters") << "epsg:6707" << true << QString();
    QTest::newRow("no such code") << "EPSG:999999" << false << unknown;
    QTest::newRow("geographic, not a map")
        << "EPSG:4326" << false
        << "Il sistema di riferimento \"%1\" non dà coordinate est e nord in metri: bisogna "
           "indicarne uno proiettato, per esempio EPSG:32632.";
    QTest::newRow("not a code") << "Roma 40" << false << unknown;
    QTest::newRow("empty") << "" << false << unknown;
    // PROJ reads more than codes, grids and files of its own among them: never given to it.
    QTest::newRow("a PROJ string") << "+proj=utm +zone=32 +datum=WGS84" << false << unknown;
    QTest::newRow("a code and more") << "EPSG:32632 +nadgrids=@/tmp/x" << false << unknown;
}

void TestGeoreference::unknownCrs()
{
    QFETCH(QString, crs);
    QFETCH(bool, known);
    QFETCH(QString, problem);
    const std::optional<QString> said = crsProblem(crs);
    QCOMPARE(!said, known);
    if (said)
        QCOMPARE(*said, problem.arg(crs));
    QVERIFY(!toLongitudeLatitude(crs, QPointF(500000, 0)) == !known);
}

QTEST_MAIN(TestGeoreference)
#include "tst_georeference.moc"
