// Where a georeferenced site's sources and points lie on the map. The WGS84 values were
// computed apart, with gdaltransform (EPSG:32632 to EPSG:4326), and the bearings of north from
// the point 0.00001 degrees north of each, projected the same way.

#include "model/mapcoordinates.h"
#include "model/mapprojection.h"
#include "model/messages.h"
#include "tests/circlesite.h"

#include <QLocale>
#include <QTest>

#include <cmath>
#include <numbers>

using namespace ondaviva;

namespace {

// UTM 32N, the canvas's corner at 500000, 5000000 (on the zone's central meridian), north up,
// half a metre a pixel.
Georeference utm32(double rotation = 0.0)
{
    return {QStringLiteral("EPSG:32632"), 500000.0, 5000000.0, rotation,
            Georeference::From::ControlPoints};
}

} // namespace

class TestMapCoordinates : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void pointOnTheMap();
    void azimuthFromGeographicNorth_data();
    void azimuthFromGeographicNorth();
    void everySourceAndPoint();
    void unknownSystemRefused();
    void degreesMinutesSeconds_data();
    void degreesMinutesSeconds();
    void sevenDecimals();
    void azimuthShown();
    void areaOfUse_data();
    void areaOfUse();
    void valuesQuotedOnOneLine_data();
    void valuesQuotedOnOneLine();
};

// (100, 40) at 0.5 m a pixel is 50 m east and 20 m south of the corner: exactly.
void TestMapCoordinates::pointOnTheMap()
{
    const Read<MapPlace> place = mapPlace(utm32(), 0.5f, QPointF(100, 40));
    QVERIFY2(place, qPrintable(place.error()));
    QCOMPARE(place->eastNorth, QPointF(500050.0, 4999980.0));
    QVERIFY(std::fabs(place->longitudeLatitude.x() - 9.00063609308696) < 1e-9);
    QVERIFY(std::fabs(place->longitudeLatitude.y() - 45.1532971478985) < 1e-9);
}

// A + β − θ's inverse: D + θ − β. On the central meridian β is 0; at 600000, 5000000 (100 km
// east of it) north bears -0.9018330 degrees on the grid.
void TestMapCoordinates::azimuthFromGeographicNorth_data()
{
    QTest::addColumn<double>("east");
    QTest::addColumn<double>("rotation");
    QTest::addColumn<double>("direction");
    QTest::addColumn<double>("azimuth");
    QTest::newRow("meridian, north up") << 500000.0 << 0.0 << 90.0 << 90.0;
    QTest::newRow("meridian, turned plan") << 500000.0 << 30.0 << 10.0 << 40.0;
    QTest::newRow("meridian, past north") << 500000.0 << 30.0 << 350.0 << 20.0;
    QTest::newRow("meridian, turned back") << 500000.0 << -20.0 << 5.0 << 345.0;
    QTest::newRow("east of the meridian") << 600000.0 << 10.0 << 80.0 << 90.901833;
    QTest::newRow("east, just under north") << 600000.0 << 0.0 << 359.5 << 0.401833;
}

void TestMapCoordinates::azimuthFromGeographicNorth()
{
    QFETCH(double, east);
    QFETCH(double, rotation);
    QFETCH(double, direction);
    QFETCH(double, azimuth);
    const Read<double> found =
        geographicAzimuth(utm32(rotation), QPointF(east, 5000000.0), direction);
    QVERIFY2(found, qPrintable(found.error()));
    QVERIFY2(std::fabs(*found - azimuth) < 1e-6, qPrintable(QString::number(*found, 'f', 9)));
    QVERIFY(*found >= 0.0 && *found < 360.0);
}

// Sources first, then points, in the site's order; a vertical pattern's direction is its tilt
// and gives no azimuth.
void TestMapCoordinates::everySourceAndPoint()
{
    Site site;
    site.sources = {test::circleSource(0, 0, 10.0f, 0.5f, 120.0),
                    test::circleSource(200, 100, 10.0f, 0.5f, 100.0)};
    site.sources[1].lobeKind = QStringLiteral("1");
    site.verificationPoints = {QPointF(100, 40), QPointF(10, 20)};
    const Read<SiteCoordinates> coordinates = siteCoordinates(site, utm32(15.0), 0.5f);
    QVERIFY2(coordinates, qPrintable(coordinates.error()));
    QCOMPARE(coordinates->crs, QString("EPSG:32632"));
    QCOMPARE(coordinates->sources.size(), std::size_t(2));
    QCOMPARE(coordinates->azimuths.size(), std::size_t(2));
    QCOMPARE(coordinates->points.size(), std::size_t(2));
    // θ = 15: (200, 100) is 0.5 (200 cos θ − 100 sin θ) east, 0.5 (200 sin θ + 100 cos θ) south.
    const double theta = 15.0 * std::numbers::pi / 180.0;
    QVERIFY(std::fabs(coordinates->sources[1].eastNorth.x() -
                      (500000.0 + 0.5 * (200 * std::cos(theta) - 100 * std::sin(theta)))) < 1e-6);
    QVERIFY(std::fabs(coordinates->sources[1].eastNorth.y() -
                      (5000000.0 - 0.5 * (200 * std::sin(theta) + 100 * std::cos(theta)))) < 1e-6);
    QCOMPARE(coordinates->sources[0].eastNorth, QPointF(500000.0, 5000000.0));
    QVERIFY(std::fabs(coordinates->sources[0].longitudeLatitude.x() - 9.0) < 1e-9);
    QVERIFY(std::fabs(coordinates->sources[0].longitudeLatitude.y() - 45.153477183356) < 1e-9);
    QVERIFY(coordinates->azimuths[0]);
    QVERIFY(std::fabs(*coordinates->azimuths[0] - 135.0) < 1e-6);
    QVERIFY(!coordinates->azimuths[1]);
    QCOMPARE(coordinates->points[0].eastNorth, mapPoint(utm32(15.0), 0.5f, QPointF(100, 40)));
}

void TestMapCoordinates::unknownSystemRefused()
{
    Georeference unknown = utm32();
    unknown.crs = QStringLiteral("EPSG:999999");
    Site site;
    site.verificationPoints = {QPointF(1, 2)};
    const Read<SiteCoordinates> coordinates = siteCoordinates(site, unknown, 0.5f);
    QVERIFY(!coordinates);
    QVERIFY2(coordinates.error().contains("EPSG:999999"), qPrintable(coordinates.error()));
}

// In tenths of a second, with the Italian decimal comma; 59.96″ carries into the next minute
// and that into the next degree.
void TestMapCoordinates::degreesMinutesSeconds_data()
{
    QTest::addColumn<double>("degrees");
    QTest::addColumn<bool>("latitude");
    QTest::addColumn<QString>("text");
    QTest::newRow("latitude") << 45.1532971478985 << true << QString("45° 09′ 11,9″ N");
    QTest::newRow("longitude") << 9.00063609308696 << false << QString("9° 00′ 02,3″ E");
    QTest::newRow("longitude, 10°") << 10.2720329603102 << false << QString("10° 16′ 19,3″ E");
    QTest::newRow("south") << -33.5 << true << QString("33° 30′ 00,0″ S");
    QTest::newRow("west") << -3.7 << false << QString("3° 42′ 00,0″ O");
    QTest::newRow("next minute") << (10.0 + 59.0 / 60.0 + 59.96 / 3600.0) << false
                                 << QString("11° 00′ 00,0″ E");
    QTest::newRow("seconds kept") << (10.0 + 59.0 / 60.0 + 59.94 / 3600.0) << false
                                  << QString("10° 59′ 59,9″ E");
    QTest::newRow("zero has no side") << -0.00000001 << true << QString("0° 00′ 00,0″ N");
}

void TestMapCoordinates::degreesMinutesSeconds()
{
    QFETCH(double, degrees);
    QFETCH(bool, latitude);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    QTEST(latitude ? latitudeText(degrees) : longitudeText(degrees), "text");
}

void TestMapCoordinates::sevenDecimals()
{
    QCOMPARE(mapDegrees(9.00063609308696), 9.0006361);
    QCOMPARE(mapDegrees(45.1532971478985), 45.1532971);
    QCOMPARE(mapDegrees(-3.70000004), -3.7);
}

void TestMapCoordinates::azimuthShown()
{
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    QCOMPARE(azimuthText(90.901833), QString("90,9"));
    QCOMPARE(azimuthText(359.97), QString("0,0"));
    QCOMPARE(azimuthText(0.0), QString("0,0"));
}

void TestMapCoordinates::areaOfUse_data()
{
    QTest::addColumn<QString>("crs");
    QTest::addColumn<QPointF>("eastNorth");
    QTest::addColumn<bool>("inside");
    QTest::newRow("Milano, UTM 32N") << "EPSG:32632" << QPointF(514030, 5034110) << true;
    // National data keep all of Italy in zone 32: Otranto lies 6.5 degrees east of the strip.
    QTest::newRow("Otranto, UTM 32N") << "EPSG:32632" << QPointF(1053000, 4460000) << true;
    QTest::newRow("Pacific, UTM 32N") << "EPSG:32632" << QPointF(-5000000, 5000000) << false;
    QTest::newRow("far north, UTM 32N") << "EPSG:32632" << QPointF(500000, 1e9) << false;
    QTest::newRow("1e308, UTM 32N") << "EPSG:32632" << QPointF(1e308, 5000000) << false;
    QTest::newRow("Roma, Gauss-Boaga") << "EPSG:3004" << QPointF(2310000, 4640000) << true;
    QTest::newRow("Milano, Gauss-Boaga east") << "EPSG:3004" << QPointF(-8000000, 5034000) << false;
}

void TestMapCoordinates::areaOfUse()
{
    QFETCH(QString, crs);
    QFETCH(QPointF, eastNorth);
    QFETCH(bool, inside);
    const std::optional<QString> problem = areaOfUseProblem(crs, eastNorth);
    QCOMPARE(!problem, inside);
    if (problem && std::isfinite(eastNorth.x()))
        QVERIFY2(problem->contains(crs), qPrintable(*problem));
    // One projection set up for many points answers the same.
    QCOMPARE(!MapProjection(crs).areaOfUseProblem(eastNorth), inside);
}

void TestMapCoordinates::valuesQuotedOnOneLine_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("quoted");
    QTest::newRow("short") << "Caffè"
                           << "Caffè";
    QTest::newRow("line break") << "a\nb\tc"
                                << "a\\x0ab\\x09c";
    QTest::newRow("exactly 60") << QString(60, 'x') << QString(60, 'x');
    QTest::newRow("61") << QString(61, 'x') << QString(60, 'x') + QChar(0x2026);
    // A character beyond the 16-bit plane counts once and is never cut in half.
    QTest::newRow("pair") << QString(59, 'x') + QString::fromUtf8("\xf0\x9f\x93\xa1") + "y"
                          << QString(59, 'x') + QString::fromUtf8("\xf0\x9f\x93\xa1") +
                                 QChar(0x2026);
    QTest::newRow("lone surrogate") << QString(QChar(0xd800)) << "\\xd800";
}

void TestMapCoordinates::valuesQuotedOnOneLine()
{
    QFETCH(QString, value);
    QFETCH(QString, quoted);
    QCOMPARE(quotedValue(value), quoted);
    QVERIFY(!oneLine(QStringLiteral("uno\ndue")).contains('\n'));
    QCOMPARE(oneLine(QString(100, 'x')), QString(100, 'x'));
}

QTEST_GUILESS_MAIN(TestMapCoordinates)
#include "tst_mapcoordinates.moc"
