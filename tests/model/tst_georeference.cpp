// Where the canvas lies on the map: the transform, two control points, true north and the
// change to WGS84, against values worked out by hand.
#include "model/georeference.h"
#include "model/mapprojection.h"
#include "model/numbers.h"

#include <QtTest>

#include <array>
#include <cmath>
#include <numbers>

using namespace ondaviva;

using Transform = std::array<double, 6>;
// The alias keeps the comma of std::array<double, 6> out of the macro's argument, where it would
// be read as a separator. The declaration makes the type known to QVariant-style storage, so it
// can be a column in addColumn and come back through QFETCH.
Q_DECLARE_METATYPE(Transform)

class TestGeoreference : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the other slots. Messages and typed numbers depend on the default locale,
    // so it is pinned here whatever the machine uses; readOut changes it for a moment and puts it
    // back.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void controlPointsOfATurnedPlan();
    // Qt Test pairs a slot with the one of the same name plus _data and runs it once for each row,
    // so the two names must change together.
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
    void oneProjectionForManyPoints();
    void pictureOnTheMap_data();
    void pictureOnTheMap();
    void readOut();
    void typedCodes_data();
    void typedCodes();
    void controlPointsTyped();
    void controlPointsRefused_data();
    void controlPointsRefused();
};

// A plan turned 30 degrees, 0.5 m per pixel, its (0, 0) at E 500000, N 5000000. By hand:
// (100, 0) lies at E + 50 cos 30 = 500043.30127, N − 50 sin 30 = 4999975; (0, 100) at
// E − 50 sin 30 = 499975, N − 50 cos 30 = 4999956.69873.
void TestGeoreference::controlPointsOfATurnedPlan()
{
    // The map points are (43.30127, −25) apart, which is 50 m over 100 pixels, so 0.5 m per pixel.
    // That step bears 120° from grid north while the canvas's x axis points to 90° on an unturned
    // plan, hence a rotation of 30°.
    const std::optional<ControlFit> fit =
        fitControlPoints(QPointF(0, 0), QPointF(500000, 5000000), QPointF(100, 0),
                         QPointF(500043.30127019, 4999975), QStringLiteral("EPSG:32632"));
    // A failed QVERIFY returns from the slot, so the optional is not dereferenced below when there
    // is no fit.
    QVERIFY(fit);
    QVERIFY(std::abs(fit->georeference.rotation - 30.0) < 1e-6);
    QVERIFY(std::abs(fit->metresPerPixel - 0.5) < 1e-9);
    QCOMPARE(fit->georeference.crs, QStringLiteral("EPSG:32632"));
    QVERIFY(std::abs(fit->georeference.east0 - 500000.0) < 1e-6);
    QVERIFY(std::abs(fit->georeference.north0 - 5000000.0) < 1e-6);
    // A point that took no part in the fit. The two control points lie on one line, so a fit that
    // mirrored the canvas's downward y axis would still match both of them; only a point off that
    // line shows it.
    const QPointF third = mapPoint(fit->georeference, float(fit->metresPerPixel), QPointF(0, 100));
    QVERIFY2(std::abs(third.x() - 499975.0) < 1e-4, qPrintable(QString::number(third.x(), 'f')));
    QVERIFY2(std::abs(third.y() - 4999956.69873) < 1e-4,
             qPrintable(QString::number(third.y(), 'f')));
    // The same two map points for one canvas point: no fit.
    QVERIFY(!fitControlPoints(QPointF(5, 5), QPointF(1, 1), QPointF(5, 5), QPointF(2, 2),
                              QStringLiteral("EPSG:32632")));
    // The reverse case: two canvas points on one map point would mean zero metres per pixel and no
    // direction to take a rotation from.
    QVERIFY(!fitControlPoints(QPointF(5, 5), QPointF(1, 1), QPointF(6, 5), QPointF(1, 1),
                              QStringLiteral("EPSG:32632")));
}

void TestGeoreference::mapAndCanvasRoundTrip_data()
{
    QTest::addColumn<double>("rotation");
    QTest::addColumn<QPointF>("canvas");
    QTest::addColumn<QPointF>("map"); // by hand, at 0.2 m per pixel from (1000, 2000)
    // 10 pixels right are 2 m east and 20 pixels down are 4 m south: y grows downwards on the
    // canvas, while north grows upwards.
    QTest::newRow("north up") << 0.0 << QPointF(10, 20) << QPointF(1002, 1996);
    // With up at east, right is south and down is west: N 2000 − 2 and E 1000 − 4. A rotation
    // applied with the wrong sign would give the values of the −90° row instead.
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
    // 0.2f is not exactly 0.2, but over 20 pixels the difference stays far below the 1e-5 m
    // allowed here.
    const QPointF there = mapPoint(georeference, 0.2f, canvas);
    QVERIFY2(std::abs(there.x() - map.x()) < 1e-5 && std::abs(there.y() - map.y()) < 1e-5,
             qPrintable(QStringLiteral("%1 %2").arg(there.x()).arg(there.y())));
    // Goes back from the computed point, not from the one worked out by hand, with the same float
    // scale both ways, so the scale's rounding cancels and the tolerance can be tighter.
    const QPointF back = canvasPoint(georeference, 0.2f, there);
    QVERIFY(std::abs(back.x() - canvas.x()) < 1e-6 && std::abs(back.y() - canvas.y()) < 1e-6);
}

// The meridians converge: east of UTM 32's central meridian (9° E) geographic north lies west
// of grid north, by about Δλ sin φ (0.18° × sin 45.5° = 0.128° at E 514000, N 5034000).
void TestGeoreference::trueNorth_data()
{
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<double>("beta");
    // Negative means that geographic north lies anticlockwise, to the west, of grid north.
    QTest::newRow("east of the meridian") << QPointF(514000, 5034000) << -0.128;
    // 20 km west of the meridian near latitude 41.5° is about 0.24° of longitude; times sin 41.5°
    // that gives 0.159°, positive because the point is on the other side.
    QTest::newRow("west of the meridian") << QPointF(480000, 4600000) << 0.159;
    QTest::newRow("on the meridian") << QPointF(500000, 5000000) << 0.0;
}

void TestGeoreference::trueNorth()
{
    QFETCH(QPointF, point);
    QFETCH(double, beta);
    const Read<double> found = northGridBearing(QStringLiteral("EPSG:32632"), point);
    QVERIFY2(found, qPrintable(found.error()));
    // The expected angles come from the approximate formula, given to three decimals, so a
    // thousandth of a degree is as close as they can be held to.
    QVERIFY2(std::abs(*found - beta) < 0.001, qPrintable(QString::number(*found, 'f', 6)));
}

void TestGeoreference::azimuthToCanvas_data()
{
    QTest::addColumn<double>("azimuth");
    QTest::addColumn<double>("beta");
    QTest::addColumn<double>("rotation");
    QTest::addColumn<double>("direction");
    // The direction is azimuth + beta − rotation: 120 − 0.128 − 0 = 119.872, clockwise from the
    // canvas's up.
    QTest::newRow("north up") << 120.0 << -0.128 << 0.0 << 119.872;
    QTest::newRow("turned plan") << 90.0 << -0.128 << 30.0 << 59.872;
    // 10 + 0.159 − 30 = −19.841, which has to be brought up by a whole turn to 340.159.
    QTest::newRow("across north") << 10.0 << 0.159 << 30.0 << 340.159;
    // The other end of the range: 359.9 + 0.159 = 360.059 has to lose a whole turn.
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
    // The range is half open: a full turn has to come out as 0, not as 360.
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
    // Gauss-Boaga's western zone adds 1500000 m to its eastings, so this point is 289 km east of
    // the 9° E meridian. The system also has a datum of its own, so the change to WGS84 is more
    // than undoing the projection.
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
    // NaN compares unequal to everything, itself included, so the marker has to be looked for with
    // isnan.
    if (!std::isnan(lonLat.x()))
        QVERIFY2(std::abs(there->x() - lonLat.x()) < 1e-9 &&
                     std::abs(there->y() - lonLat.y()) < 1e-9,
                 qPrintable(QStringLiteral("%1 %2").arg(there->x()).arg(there->y())));
    // Italy: east of 6°, north of 36°, the longitude first.
    if (std::isnan(lonLat.x()))
        QVERIFY(there->x() > 6 && there->x() < 19 && there->y() > 36 && there->y() < 48);
    // Starts from the result just found, so rows with no expected longitude and latitude still
    // check that the two directions undo each other, here to a millimetre.
    const Read<QPointF> back = fromLongitudeLatitude(crs, *there);
    QVERIFY2(back, qPrintable(back.error()));
    QVERIFY(std::abs(back->x() - map.x()) < 0.001 && std::abs(back->y() - map.y()) < 0.001);
}

void TestGeoreference::unknownCrs_data()
{
    QTest::addColumn<QString>("crs");
    QTest::addColumn<bool>("known");
    QTest::addColumn<QString>("problem");
    // The %1 stays open here and is filled with the row's code in unknownCrs. The text is compared
    // word for word, so a change to the message's wording has to be made here and in
    // controlPointsRefused_data too.
    const QString unknown = QStringLiteral("Il sistema di riferimento \"%1\" non è conosciuto: "
                                           "bisogna indicarne uno con il suo codice EPSG, per "
                                           "esempio EPSG:32632.");
    QTest::newRow("UTM 32N") << "EPSG:32632" << true << QString();
    QTest::newRow("Monte Mario est") << "EPSG:3004" << true << QString();
    QTest::newRow("small letters") << "epsg:6707" << true << QString();
    QTest::newRow("no such code") << "EPSG:999999" << false << unknown;
    // PROJ knows this code, but its coordinates are degrees, so metres per pixel would mean
    // nothing. It gets a message of its own, not the one for unknown codes.
    QTest::newRow("geographic, not a map")
        << "EPSG:4326" << false
        << "%1 è un sistema geografico: serve un sistema proiettato, in metri, per esempio "
           "EPSG:32632.";
    QTest::newRow("not a code") << "Roma 40" << false << unknown;
    QTest::newRow("empty") << "" << false << unknown;
    // PROJ reads more than codes, grids and files of its own among them: never given to it.
    QTest::newRow("a PROJ string") << "+proj=utm +zone=32 +datum=WGS84" << false << unknown;
    // The text starts with a valid code, so a check of the start alone would let the rest through.
    // The whole text is refused, and quoted whole in the message.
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
    // The conversion has to agree with crsProblem on every row: it gives a result exactly when
    // there is no problem to report.
    QVERIFY(!toLongitudeLatitude(crs, QPointF(500000, 0)) == !known);
}

// One change of system set up for many points gives each, in any order, exactly what a
// change of its own gives; a system PROJ cannot use gives its message at every point.
void TestGeoreference::oneProjectionForManyPoints()
{
    const QString crs = QStringLiteral("EPSG:32632");
    const MapProjection projection(crs);
    // The second round returns to the first point after other points and other kinds of call, so
    // anything one call left behind in the shared projection would show as a different result.
    for (int round = 0; round < 2; ++round) {
        for (const QPointF point :
             {QPointF(514000, 5034000), QPointF(480000, 4600000), QPointF(500000, 0)}) {
            const Read<double> beta = projection.northGridBearing(point);
            // Compared with ==, without a tolerance: sharing one set-up must not change even the
            // last bit against a call that makes its own.
            QVERIFY(beta && *beta == *northGridBearing(crs, point));
            const Read<QPointF> there = projection.toLongitudeLatitude(point);
            const Read<QPointF> alone = toLongitudeLatitude(crs, point);
            QVERIFY(there && there->x() == alone->x() && there->y() == alone->y());
            const Read<QPointF> back = projection.fromLongitudeLatitude(*there);
            const Read<QPointF> backAlone = fromLongitudeLatitude(crs, *there);
            QVERIFY(back && back->x() == backAlone->x() && back->y() == backAlone->y());
        }
    }
    // An unknown code does not show at construction, which returns nothing to check; it comes out
    // as the error of each later call. The second round checks that a first failure does not
    // change what the next call says.
    const MapProjection unknown(QStringLiteral("EPSG:999999"));
    for (int round = 0; round < 2; ++round) {
        const Read<double> beta = unknown.northGridBearing(QPointF(500000, 0));
        QVERIFY(!beta);
        QCOMPARE(beta.error(), *crsProblem(QStringLiteral("EPSG:999999")));
        QCOMPARE(unknown.toLongitudeLatitude(QPointF(500000, 0)).error(), beta.error());
    }
}

// GDAL's transforms against the canvas's: a pixel's centre is half a picture pixel in, and a
// picture scaled by k makes each canvas pixel 1/k picture pixels. The turned one: 0.5 m per
// picture pixel, up at 30° east of grid north, so (t1, t4) = 0.5 (cos 30, −sin 30) and
// (t2, t5) = 0.5 (−sin 30, −cos 30). By hand: east0 = 500000 + (0.4330127 − 0.25) / 2 =
// 500000.0915064, north0 = 5000000 + (−0.25 − 0.4330127) / 2 = 4999999.6584936; canvas
// (10, 20) is picture point (10.5, 20.5): E = 500000 + 10.5 · 0.4330127 − 20.5 · 0.25 =
// 499999.4216334, N = 5000000 − 10.5 · 0.25 − 20.5 · 0.4330127 = 4999988.4982396.
void TestGeoreference::pictureOnTheMap_data()
{
    QTest::addColumn<Transform>("transform");
    QTest::addColumn<double>("k");
    QTest::addColumn<double>("east0");
    QTest::addColumn<double>("north0");
    QTest::addColumn<double>("metresPerPixel");
    QTest::addColumn<double>("rotation");
    QTest::addColumn<QPointF>("canvas");
    QTest::addColumn<QPointF>("map");
    const double c = 0.5 * std::cos(std::numbers::pi / 6);
    // The transform gives E = t0 + column · t1 + row · t2 and N = t3 + column · t4 + row · t5. The
    // first pixel's centre is at (0.5, 0.5), so east0 = 514000.5 and north0 = 5034479.5.
    QTest::newRow("north up, 1 m")
        << Transform{514000, 1, 0, 5034480, 0, -1} << 1.0 << 514000.5 << 5034479.5 << 1.0 << 0.0
        << QPointF(100, 200) << QPointF(514100.5, 5034279.5);
    // Picture pixels of 0.5 m at k = 0.5 make canvas pixels of 1 m. Canvas (0, 0) is picture point
    // (0.5 / 0.5, 0.5 / 0.5) = (1, 1), so east0 = 514000 + 1 · 0.5: the same map as the row above.
    // Adding half a picture pixel without dividing by k would give 514000.25.
    QTest::newRow("scaled to half")
        << Transform{514000, 0.5, 0, 5034480, 0, -0.5} << 0.5 << 514000.5 << 5034479.5 << 1.0 << 0.0
        << QPointF(100, 200) << QPointF(514100.5, 5034279.5);
    QTest::newRow("turned 30") << Transform{500000, c, -0.25, 5000000, -0.25, -c} << 1.0
                               << 500000.0915064 << 4999999.6584936 << 0.5 << 30.0
                               << QPointF(10, 20) << QPointF(499999.4216334, 4999988.4982396);
}

void TestGeoreference::pictureOnTheMap()
{
    QFETCH(Transform, transform);
    QFETCH(double, k);
    QFETCH(double, east0);
    QFETCH(double, north0);
    QFETCH(double, metresPerPixel);
    QFETCH(double, rotation);
    QFETCH(QPointF, canvas);
    QFETCH(QPointF, map);
    const ControlFit fit = pictureFit(transform, QStringLiteral("EPSG:32632"), k);
    QCOMPARE(fit.georeference.crs, QStringLiteral("EPSG:32632"));
    // The fit records where it came from; the one typed as control points carries ControlPoints
    // instead.
    QCOMPARE(fit.georeference.from, Georeference::From::GeoTiff);
    QVERIFY2(std::abs(fit.georeference.east0 - east0) < 1e-6,
             qPrintable(QString::number(fit.georeference.east0, 'f', 7)));
    QVERIFY2(std::abs(fit.georeference.north0 - north0) < 1e-6,
             qPrintable(QString::number(fit.georeference.north0, 'f', 7)));
    QVERIFY(std::abs(fit.metresPerPixel - metresPerPixel) < 1e-12);
    QVERIFY2(std::abs(fit.georeference.rotation - rotation) < 1e-9,
             qPrintable(QString::number(fit.georeference.rotation, 'f', 9)));
    // The scales in the rows, 1 and 0.5, are exact as floats, so the cast costs nothing and the
    // tolerance can stay at a micrometre.
    const QPointF there = mapPoint(fit.georeference, float(fit.metresPerPixel), canvas);
    QVERIFY2(
        std::abs(there.x() - map.x()) < 1e-6 && std::abs(there.y() - map.y()) < 1e-6,
        qPrintable(QStringLiteral("%1 %2").arg(there.x(), 0, 'f', 7).arg(there.y(), 0, 'f', 7)));
}

void TestGeoreference::readOut()
{
    QLocale::setDefault(QLocale::c());
    const QString plain = mapPointText(QPointF(514000.25, 5034000.5));
    // Two decimals, rounded and padded: −12.004 loses its last digit and 7 gains two zeros.
    const QString rounded = mapPointText(QPointF(-12.004, 7));
    // Only the decimal sign follows the locale: the thousands stay ungrouped in both, so 514000 is
    // not written 514.000.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    const QString italian = mapPointText(QPointF(514000.25, 5034000.5));
    // Put back before the comparisons: a failed QCOMPARE returns at once and would leave the
    // Italian locale to the slots that follow.
    QLocale::setDefault(QLocale::c());
    QCOMPARE(plain, QStringLiteral("E 514000.25  N 5034000.50"));
    QCOMPARE(rounded, QStringLiteral("E -12.00  N 7.00"));
    QCOMPARE(italian, QStringLiteral("E 514000,25  N 5034000,50"));
}

void TestGeoreference::typedCodes_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("crs"); // empty: refused
    QTest::newRow("code") << "EPSG:6707"
                          << "EPSG:6707";
    // Blanks go from inside the code as well as from its ends, and the letters become capitals.
    QTest::newRow("lower case, blanks") << " epsg : 3003 "
                                        << "EPSG:3003";
    QTest::newRow("bare number") << "32633"
                                 << "EPSG:32633";
    // What follows the code in a list entry is dropped here, whereas crsProblem refuses a code
    // with more text after it: typed text has to pass through typedCrs first.
    QTest::newRow("from the list") << "EPSG:32632 - WGS 84 / UTM 32N"
                                   << "EPSG:32632";
    // The digits in a name are not taken for a code: this must not become EPSG:40.
    QTest::newRow("a name") << "Roma 40"
                            << "";
    QTest::newRow("another authority") << "ESRI:102100"
                                       << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestGeoreference::typedCodes()
{
    QFETCH(QString, typed);
    QFETCH(QString, crs);
    // A refusal, an empty optional, becomes an empty text so that one column can hold both
    // outcomes.
    QCOMPARE(typedCrs(typed).value_or(QString()), crs);
}

// The turned plan's two points as typed in the user's format: the same fit as the numbers.
void TestGeoreference::controlPointsTyped()
{
    // The texts go in the order E1, N1, E2, N2. They must keep their decimals: 500043.30 in place
    // of 500043.30127019 would turn the plan by about 0.0007°, far beyond the 1e-6° allowed below.
    // The bare 32632 has to reach the fit as a full EPSG code.
    const ControlPointsRead read =
        readControlPoints(QPointF(0, 0), QPointF(100, 0),
                          {plainNumber(500000.0), plainNumber(5000000.0),
                           plainNumber(500043.30127019), plainNumber(4999975.0)},
                          QStringLiteral("32632"));
    QVERIFY2(read.fit, qPrintable(read.error));
    QCOMPARE(read.fit->georeference.crs, QStringLiteral("EPSG:32632"));
    QCOMPARE(read.fit->georeference.from, Georeference::From::ControlPoints);
    QVERIFY(std::abs(read.fit->georeference.rotation - 30.0) < 1e-6);
    QVERIFY(std::abs(read.fit->metresPerPixel - 0.5) < 1e-9);
}

void TestGeoreference::controlPointsRefused_data()
{
    QTest::addColumn<QStringList>("coordinates");
    QTest::addColumn<QString>("crs");
    QTest::addColumn<QPointF>("second");
    QTest::addColumn<int>("badBox"); // -1: none
    QTest::addColumn<QString>("error");
    // E1, N1, E2, N2: two points 100 m apart, valid by themselves, so that a row using them fails
    // only for its code or its canvas point.
    const QStringList good = {"514000", "5034000", "514100", "5034000"};
    const QString unknown = QStringLiteral("Il sistema di riferimento \"%1\" non è conosciuto: "
                                           "bisogna indicarne uno con il suo codice EPSG, per "
                                           "esempio EPSG:32632.");
    // The third text has a small letter l among its digits. The error has to name that box and
    // badBox to point at it, not at the first one.
    QTest::newRow("bad number") << QStringList{"514000", "5034000", "514l00", "5034000"}
                                << "EPSG:32632" << QPointF(100, 0) << int(ControlBox::East2)
                                << "Il valore della casella 'E del punto 2 (m)' deve essere un "
                                   "numero.";
    // An empty box is refused like a text that is no number; it is not read as 0.
    QTest::newRow("empty box") << QStringList{"514000", "", "514100", "5034000"} << "EPSG:32632"
                               << QPointF(100, 0) << int(ControlBox::North1)
                               << "Il valore della casella 'N del punto 1 (m)' deve essere un "
                                  "numero.";
    QTest::newRow("unknown code") << good << "EPSG:999999" << QPointF(100, 0)
                                  << int(ControlBox::Crs) << unknown.arg("EPSG:999999");
    QTest::newRow("geographic")
        << good << "EPSG:4326" << QPointF(100, 0) << int(ControlBox::Crs)
        << QStringLiteral("EPSG:4326 è un sistema geografico: serve un sistema proiettato, in "
                          "metri, per esempio EPSG:32632.");
    QTest::newRow("not a code") << good << "Roma 40" << QPointF(100, 0) << int(ControlBox::Crs)
                                << unknown.arg("Roma 40");
    // The second canvas point equals the first, which is (0, 0) in controlPointsRefused. The fault
    // lies in the pair and not in one box, so no box is marked.
    QTest::newRow("one canvas point") << good << "EPSG:32632" << QPointF(0, 0) << -1
                                      << "I due punti coincidono, sulla planimetria o nelle "
                                         "coordinate: servono due punti distinti.";
    QTest::newRow("one map point") << QStringList{"514000", "5034000", "514000", "5034000"}
                                   << "EPSG:32632" << QPointF(100, 0) << -1
                                   << "I due punti coincidono, sulla planimetria o nelle "
                                      "coordinate: servono due punti distinti.";
}

void TestGeoreference::controlPointsRefused()
{
    QFETCH(QStringList, coordinates);
    QFETCH(QString, crs);
    QFETCH(QPointF, second);
    QFETCH(int, badBox);
    QFETCH(QString, error);
    // The four texts are picked by index, so every row's list needs at least four entries, an
    // empty one included.
    const ControlPointsRead read =
        readControlPoints(QPointF(0, 0), second,
                          {coordinates[0], coordinates[1], coordinates[2], coordinates[3]}, crs);
    QVERIFY(!read.fit);
    QCOMPARE(read.error, error);
    // badBox is optional: −1 stands for no box, a value the column keeps apart from the ControlBox
    // ones.
    QCOMPARE(read.badBox ? int(*read.badBox) : -1, badBox);
}

// Supplies main, which runs the private slots in the order they are declared. The .moc include
// after it is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestGeoreference)
#include "tst_georeference.moc"
