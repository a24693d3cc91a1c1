// Whether a site complies: limits by frequency and norm, the 24-hour field with alpha24h and
// walls, the verdicts, and what the command line prints. Values worked out by hand: an
// antenna radiating alike all round at 0 dBi gives E = d / r, d = 17.32071 m at 10 W.

#include "model/compliance.h"
#include "model/sitefile.h"
#include "tests/circlesite.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <cmath>

using namespace ondaviva;

// Test tables carry their columns through Qt's metatype system, so the enums used as column types
// are declared to it. The macro has to stand at global scope, which is why the names are spelled
// out in full.
Q_DECLARE_METATYPE(ondaviva::Norm)
Q_DECLARE_METATYPE(ondaviva::Environment)

namespace {

// 20 pixels make a metre, so the offsets used below read as distances: 15 px is 0.75 m, 20 px is 1
// m and 80 px is 4 m.
constexpr float scale = 0.05f; // metres a pixel
// sqrt(10 * 377 / 4 / pi) = 17.3207. The field grows with the square root of the power, so another
// power scales this by sqrt(P / 10).
const double d10 = 17.320711;  // metres at which 10 W at 0 dBi is 1 V/m

// An alpha of 1 leaves the 24-hour field equal to the full field. A frequency of 0 stands for one
// that was not entered.
Source isotropic(float x, std::int16_t y, float powerW, double frequencyMHz, double alpha = 1.0)
{
    Source source = test::circleSource(x, y, powerW, scale);
    source.frequencyMHz = frequencyMHz;
    source.alpha24h = alpha;
    return source;
}

// The tolerance is a share of b, so the expected value goes second; with b at 0 only an exact 0
// would pass.
bool near(double a, double b)
{
    return std::abs(a - b) <= 1e-4 * std::abs(b);
}

} // namespace

// Qt Test runs the private slots in the order they are declared and calls a test once for each row
// of the slot with the same name plus _data. Each test builds its own site or verdict, so none
// depends on what another left behind.
class TestCompliance : public QObject
{
    Q_OBJECT
private slots:
    void limitsAtTheBandEdges_data();
    void limitsAtTheBandEdges();
    void attentionValues();
    void higherBandHasItsOwnLimit();
    void wallsWithoutWindows_data();
    void wallsWithoutWindows();
    void exposureOnlyPointIgnoresTheAttentionValue();
    void verdictTexts();
    void sourceWithoutFrequencyCannotBeVerified();
    void pointHeightIsTheHeightOfTheField();
    void namesReadBack();
    void json();
    void jsonOnTheMap();
};

// The rows stand on and just past each band edge, because the edge itself belongs to the band
// below: 3 MHz still has 60 V/m and 3.001 MHz already 20, 3000 MHz has 20 and 3000.1 MHz has 40.
// Moving a comparison from <= to < fails a row here.
void TestCompliance::limitsAtTheBandEdges_data()
{
    QTest::addColumn<Norm>("norm");
    QTest::addColumn<double>("megahertz");
    QTest::addColumn<double>("limit");
    QTest::newRow("it 0.2 MHz") << Norm::It2024 << 0.2 << 60.0;
    QTest::newRow("it 3 MHz") << Norm::It2024 << 3.0 << 60.0;
    QTest::newRow("it just above 3 MHz") << Norm::It2003 << 3.001 << 20.0;
    QTest::newRow("it 3000 MHz") << Norm::It2024 << 3000.0 << 20.0;
    QTest::newRow("it just above 3000 MHz") << Norm::It2024 << 3000.1 << 40.0;
    QTest::newRow("it 300 GHz") << Norm::It2003 << 300000.0 << 40.0;
    // 300 / 30^0.7 = 27.7419; 1.375 sqrt(400.1) = 27.5034; 1.375 sqrt(2000) = 61.4919.
    QTest::newRow("icnirp 30 MHz") << Norm::Icnirp2020 << 30.0 << 27.741911;
    // Past 30 MHz the limit is flat at 27.7 up to and including 400 MHz, slightly below the
    // 27.7419 that the falling curve reaches at its end.
    QTest::newRow("icnirp just above 30 MHz") << Norm::Icnirp2020 << 30.01 << 27.7;
    QTest::newRow("icnirp 400 MHz") << Norm::Icnirp2020 << 400.0 << 27.7;
    QTest::newRow("icnirp just above 400 MHz") << Norm::Icnirp2020 << 400.1 << 27.503438;
    QTest::newRow("icnirp 2000 MHz") << Norm::Icnirp2020 << 2000.0 << 61.491869;
    // sqrt(10 * 377) = 61.400326, a little less than the 61.491869 at the 2000 MHz edge, so the
    // two sides of that edge can be told apart.
    QTest::newRow("icnirp above 2000 MHz") << Norm::Icnirp2020 << 3700.0 << 61.400326;
}

void TestCompliance::limitsAtTheBandEdges()
{
    QFETCH(Norm, norm);
    QFETCH(double, megahertz);
    QFETCH(double, limit);
    // The expected values carry eight digits or are exact, so a relative 1e-6 leaves room for
    // their rounding but not for the formula of a neighbouring band.
    const double got = exposureLimit(norm, megahertz);
    QVERIFY2(std::abs(got - limit) <= 1e-6 * limit, qPrintable(QString::number(got, 'g', 10)));
}

void TestCompliance::attentionValues()
{
    QCOMPARE(attentionValue(Norm::It2024), std::optional<double>(15.0));
    QCOMPARE(attentionValue(Norm::It2003), std::optional<double>(6.0));
    // ICNIRP 2020 has no attention value here: the optional is empty rather than 0, which any
    // field would exceed.
    QCOMPARE(attentionValue(Norm::Icnirp2020), std::optional<double>());
}

// A 3,700 MHz antenna 0.75 m from a point: 23.094 V/m, above 20 but within its 40 V/m limit.
// Declared at alpha24h 0.3, its 24-hour field is 12.65 V/m, within 15. A 900 MHz antenna of
// 1 W 24.4 m away adds 0.224 V/m. The same point under DPCM 2003 exceeds its 6 V/m.
void TestCompliance::higherBandHasItsOwnLimit()
{
    Site site;
    // The first source is 15 px from the point, the second 385 px across and 300 px down, 488.1 px
    // or 24.4 m.
    site.sources = {isotropic(100, 100, 10.0f, 3700.0, 0.3), isotropic(500, 400, 1.0f, 900.0)};
    site.verificationPoints = {VerificationPoint(115, 100)};
    const double near3700 = d10 / 0.75;
    // Dividing by sqrt(10) brings the 10 W distance down to 1 W: 5.477 / 24.4 = 0.224 V/m.
    const double far900 = d10 / std::sqrt(10.0) / (std::hypot(385.0, 300.0) * 0.05);

    const SiteVerification law = verifySite(site, Norm::It2024);
    QCOMPARE(law.points.size(), std::size_t(1));
    const PointVerdict &point = law.points.front();
    // Fields add in power, so the total is the root of the sum of squares, not the plain sum.
    QVERIFY(std::abs(point.field - std::hypot(near3700, far900)) <= 1e-4 * point.field);
    QVERIFY(point.field > 20.0);
    // Each source is weighed against the limit of its own frequency: (23.094 / 40)^2 + (0.224 /
    // 20)^2 = 0.3335. Being under 1, the point complies although its total field is above 20 V/m.
    const double quotient = std::pow(near3700 / 40.0, 2) + std::pow(far900 / 20.0, 2);
    QVERIFY2(std::abs(point.exposureQuotient - quotient) <= 1e-4 * quotient,
             qPrintable(QString::number(point.exposureQuotient)));
    // A failed QVERIFY returns from the test, so the optional is not dereferenced when it is
    // empty.
    QVERIFY(point.field24h);
    // alpha24h scales the power of its own source, hence E^2: 0.3 * 533.35 + 0.05 = 160.05, whose
    // root is 12.65 V/m.
    const double daily = std::sqrt(0.3 * near3700 * near3700 + far900 * far900);
    QVERIFY(std::abs(*point.field24h - daily) <= 1e-4 * daily);
    // The index counts from 0 in site.sources.
    QCOMPARE(point.dominantSource, std::optional<int>(0));
    QVERIFY(point.complies);
    QVERIFY(law.complies);
    QCOMPARE(verdictText(point), QString("conforme"));

    // Only the norm changes: the same 12.65 V/m now meets an attention value of 6, while the
    // exposure limit at 3700 MHz stays at 40.
    const SiteVerification first = verifySite(site, Norm::It2003);
    QVERIFY(first.points.front().limitHolds);
    QVERIFY(!first.points.front().attentionHolds);
    QVERIFY(!first.complies);
    QCOMPARE(verdictText(first.points.front()), QString("supera il valore di attenzione"));

    // Against 20 V/m, as every source was measured before, it would not comply.
    site.sources.front().frequencyMHz = 2600.0;
    // The verdict is copied because the SiteVerification it comes from is a temporary that ends
    // with this statement. The quotient is now (23.094 / 20)^2 = 1.33, over 1, while the 24-hour
    // field stays at 12.65 V/m, so the text names the limit alone.
    const PointVerdict at2600 = verifySite(site, Norm::It2024).points.front();
    QVERIFY(!at2600.limitHolds);
    QCOMPARE(verdictText(at2600), QString("supera il limite di esposizione"));
}

void TestCompliance::wallsWithoutWindows_data()
{
    QTest::addColumn<double>("megahertz");
    QTest::addColumn<Environment>("environment");
    QTest::addColumn<double>("factor"); // of E^2
    QTest::newRow("outdoor") << 900.0 << Environment::Outdoor << 1.0;
    QTest::newRow("windows") << 900.0 << Environment::IndoorWithWindows << 1.0;
    // The factors are 10^(-3/10) = 0.50118723 and 10^(-6/10) = 0.25118864. 400 MHz itself still
    // takes the smaller loss.
    QTest::newRow("3 dB at 400 MHz") << 400.0 << Environment::IndoorNoWindows << 0.50118723;
    QTest::newRow("6 dB above 400 MHz") << 400.5 << Environment::IndoorNoWindows << 0.25118864;
}

// 10 W 1 m from the point: 17.32 V/m; the walls take their share of the 24-hour field only.
void TestCompliance::wallsWithoutWindows()
{
    QFETCH(double, megahertz);
    QFETCH(Environment, environment);
    QFETCH(double, factor);
    Site site;
    site.sources = {isotropic(100, 100, 10.0f, megahertz)};
    VerificationPoint point(120, 100);
    point.environment = environment;
    site.verificationPoints = {point};
    const PointVerdict verdict = verifySite(site, Norm::It2024).points.front();
    QVERIFY(near(verdict.field, d10));
    // The factor applies to E^2, so the field takes its square root: 12.26 V/m after 3 dB and 8.68
    // V/m after 6 dB.
    QVERIFY(near(*verdict.field24h, d10 * std::sqrt(factor)));
    // The full field is within the 20 V/m limit in each row, so the attention value decides: 17.32
    // exceeds 15 outdoors and behind windows, while 12.26 and 8.68 do not.
    QCOMPARE(verdict.complies, d10 * std::sqrt(factor) <= 15.0);
}

// A roof where nobody stays: 17.32 V/m is above the attention value, within the limit.
void TestCompliance::exposureOnlyPointIgnoresTheAttentionValue()
{
    Site site;
    site.sources = {isotropic(100, 100, 10.0f, 900.0)};
    VerificationPoint roof(120, 100);
    roof.environment = Environment::ExposureOnly;
    // Both points share one position and differ only in their environment, so the different
    // verdicts can come from nothing else.
    site.verificationPoints = {roof, VerificationPoint(120, 100)};
    const SiteVerification verification = verifySite(site, Norm::It2024);
    const PointVerdict &onRoof = verification.points[0];
    QVERIFY(near(*onRoof.field24h, d10)); // still reported
    QVERIFY(onRoof.complies);
    QVERIFY(!verification.points[1].complies);
    // One failing point is enough to fail the whole site.
    QVERIFY(!verification.complies);
}

void TestCompliance::verdictTexts()
{
    // A default verdict has both flags set. Only limitHolds and attentionHolds change below, so
    // the text has to follow from these two and not from complies.
    PointVerdict verdict;
    QCOMPARE(verdictText(verdict), QString("conforme"));
    verdict.limitHolds = false;
    QCOMPARE(verdictText(verdict), QString("supera il limite di esposizione"));
    verdict.attentionHolds = false;
    QCOMPARE(verdictText(verdict),
             QString("supera il limite di esposizione e il valore di attenzione"));
    verdict.limitHolds = true;
    QCOMPARE(verdictText(verdict), QString("supera il valore di attenzione"));
}

void TestCompliance::sourceWithoutFrequencyCannotBeVerified()
{
    Site site;
    site.sources = {isotropic(100, 100, 10.0f, 900.0), isotropic(200, 100, 10.0f, 0.0)};
    // The message counts sources from 1, so index 1 is called 2, and adds the source's name in
    // brackets.
    QCOMPARE(unverifiableProblem(site),
             std::optional<QString>("La sorgente 2 (Cerchio) non ha la frequenza: inserirla in "
                                    "'Frequenza (MHz)' nella finestra Sorgenti."));
    site.sources.back().frequencyMHz = 1800.0;
    // An empty optional means there is nothing to stop the verification.
    QCOMPARE(unverifiableProblem(site), std::optional<QString>());
}

// A point 3 m above the plan's plane, right over an antenna standing in it 4 m away: 5 m of
// slant distance, 3.464 V/m.
void TestCompliance::pointHeightIsTheHeightOfTheField()
{
    Site site;
    site.sources = {isotropic(100, 100, 10.0f, 900.0)};
    VerificationPoint above(180, 100);
    above.height = 3.0;
    // The second point sets no height and is the control: 80 px is 4 m in the plane, 4.33 V/m,
    // against hypot(4, 3) = 5 m for the raised one.
    site.verificationPoints = {above, VerificationPoint(180, 100)};
    const SiteVerification verification = verifySite(site, Norm::It2024);
    QVERIFY(near(verification.points[0].field, d10 / 5.0));
    QVERIFY(near(verification.points[1].field, d10 / 4.0));
}

void TestCompliance::namesReadBack()
{
    // The values are listed by hand, so a new norm or environment goes untested until it is added
    // to these lists.
    for (Norm norm : {Norm::It2024, Norm::It2003, Norm::Icnirp2020})
        QCOMPARE(normFromId(normId(norm)), std::optional<Norm>(norm));
    QCOMPARE(normId(Norm::It2024), QString("it-2024"));
    QCOMPARE(normId(Norm::Icnirp2020), QString("icnirp-2020"));
    // An unknown id gives an empty optional instead of falling back to some norm.
    QCOMPARE(normFromId("it-2025"), std::optional<Norm>());
    for (Environment e : {Environment::Outdoor, Environment::IndoorWithWindows,
                          Environment::IndoorNoWindows, Environment::ExposureOnly})
        QCOMPARE(environmentFromId(environmentId(e)), std::optional<Environment>(e));
    QCOMPARE(environmentText(Environment::IndoorNoWindows), QString("interno senza finestre"));
    QCOMPARE(environmentText(Environment::ExposureOnly), QString("solo limite di esposizione"));
}

void TestCompliance::json()
{
    Site site;
    site.planeHeight = 1.5;
    site.sources = {isotropic(100, 100, 10.0f, 900.0)};
    // Without this the slant distance would enter, and the 20 px to the first point would no
    // longer be exactly 1 m.
    site.sources.front().height = 1.5; // in the plan's plane
    VerificationPoint inside(120, 100);
    inside.environment = Environment::IndoorNoWindows;
    site.verificationPoints = {inside, VerificationPoint(100, 100)};
    const QJsonObject root =
        QJsonDocument::fromJson(verificationJson(site, verifySite(site, Norm::It2024))).object();
    QCOMPARE(root.value("norm").toString(), QString("it-2024"));
    QCOMPARE(root.value("attentionValue").toDouble(), 15.0);
    // The first point complies; the second, on the antenna, brings the site's verdict down.
    QCOMPARE(root.value("complies").toBool(), false);
    const QJsonArray points = root.value("points").toArray();
    QCOMPARE(points.size(), 2);
    const QJsonObject first = points.at(0).toObject();
    QCOMPARE(first.value("x").toDouble(), 120.0);
    QCOMPARE(first.value("y").toDouble(), 100.0);
    // The point sets no height of its own; the value written equals the plane's.
    QCOMPARE(first.value("height").toDouble(), 1.5);
    QCOMPARE(first.value("environment").toString(), QString("indoorNoWindows"));
    QVERIFY(near(first.value("field").toDouble(), d10));
    // (17.3207 / 20)^2 = 0.75. The walls leave the quotient alone and reduce only the 24-hour
    // field, to 8.68 V/m.
    QVERIFY(near(first.value("exposureQuotient").toDouble(), std::pow(d10 / 20.0, 2)));
    QVERIFY(near(first.value("field24h").toDouble(), d10 * std::sqrt(0.25118864)));
    // The default of -1 keeps a missing or null key from passing as source 0.
    QCOMPARE(first.value("dominantSource").toInt(-1), 0);
    QCOMPARE(first.value("complies").toBool(), true);
    // On the antenna itself the field has no number: null, and no compliance.
    const QJsonObject second = points.at(1).toObject();
    // isNull() is false for a missing key, whose value is undefined, so the key must be there and
    // hold null.
    QVERIFY(second.value("field").isNull());
    QCOMPARE(second.value("complies").toBool(), false);

    const QJsonObject icnirp =
        QJsonDocument::fromJson(verificationJson(site, verifySite(site, Norm::Icnirp2020)))
            .object();
    // With no attention value there is no 24-hour field to compare with it, and both are written
    // as null.
    QVERIFY(icnirp.value("attentionValue").isNull());
    QVERIFY(icnirp.value("points").toArray().at(0).toObject().value("field24h").isNull());
}

// A georeferenced site names its system at the top and places each point: metres to the
// millimetre, degrees to 7 decimals; the other keys as before.
void TestCompliance::jsonOnTheMap()
{
    Site site;
    // With no sources the field is 0, so the point complies and the test is about coordinates
    // only.
    site.verificationPoints = {VerificationPoint(100, 40)};
    SiteCoordinates coordinates;
    coordinates.crs = QStringLiteral("EPSG:32632");
    // One entry for the one verification point: first east and north, then longitude and latitude,
    // x before y in both. The digits are chosen to round: 4999979.9996 becomes 4999980.000 and
    // 9.00063609 becomes 9.0006361.
    coordinates.points = {
        {QPointF(500050.0000004, 4999979.9996), QPointF(9.00063609308696, 45.1532971478985)}};
    const SiteVerification verification = verifySite(site, Norm::It2024);
    const QJsonObject root =
        QJsonDocument::fromJson(verificationJson(site, verification, coordinates)).object();
    QCOMPARE(root.value("crs").toString(), QString("EPSG:32632"));
    const QJsonObject point = root.value("points").toArray().at(0).toObject();
    QCOMPARE(point.value("east").toDouble(), 500050.0);
    QCOMPARE(point.value("north").toDouble(), 4999980.0);
    QCOMPARE(point.value("latitude").toDouble(), 45.1532971);
    QCOMPARE(point.value("longitude").toDouble(), 9.0006361);
    QCOMPARE(point.value("x").toDouble(), 100.0);
    QCOMPARE(point.value("complies").toBool(), true);
    // The text itself holds no more digits than that.
    const QByteArray text = verificationJson(site, verification, coordinates);
    // Parsing would also accept 45.153297100000001 as equal; the comma right after the seventh
    // decimal pins the text itself.
    QVERIFY2(text.contains("\"latitude\":45.1532971,"), text.constData());
    // Off the map, none of them.
    const QJsonObject plain =
        QJsonDocument::fromJson(verificationJson(site, verification)).object();
    // Without coordinates the keys are left out altogether, not written as null.
    QVERIFY(!plain.contains("crs"));
    const QJsonObject plainPoint = plain.value("points").toArray().at(0).toObject();
    for (const char *key : {"east", "north", "latitude", "longitude"})
        QVERIFY2(!plainPoint.contains(key), key);
}

// The guiless main creates a QCoreApplication, so no display is needed. The moc include after it
// is required because a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestCompliance)
#include "tst_compliance.moc"
