// Floors above and below the antenna: a horizontal pattern's field read off its plane, with the
// slant distance, the vertical cut and the mechanical tilt.

#include "model/exposure.h"
#include "model/field.h"
#include "model/fieldchoice.h"
#include "model/report.h"
#include "model/section.h"
#include "model/site.h"
#include "model/sitefile.h"
#include "tests/model/sitefixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTest>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

using namespace ondaviva;

namespace {

const QSize canvas(640, 480);
constexpr double degree = std::numbers::pi / 180.0;

// Exactly the same double.
bool same(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// The points of an antenna file about the origin (500, 500), as singles as a file holds them.
std::vector<QPointF> filePoints(const std::vector<QPointF> &offsets)
{
    std::vector<QPointF> points{QPointF(500.0, 500.0)};
    for (const QPointF &p : offsets) {
        points.emplace_back(double(float(500.0 + p.x())), double(float(500.0 + p.y())));
    }
    return points;
}

// A vertical cut whose beam (400 at its tip, over a round 15) points `below` degrees under the
// horizon; a point lies exactly on the tip, so its peak is there.
std::vector<QPointF> tiltedBeam(double below)
{
    constexpr int count = 720;
    std::vector<QPointF> offsets;
    for (int i = 0; i < count; ++i) {
        const double a = -std::numbers::pi + 2 * std::numbers::pi * i / count;
        const double r =
            15 + (std::abs(a) < std::numbers::pi / 2 ? 385 * std::pow(std::cos(a), 6) : 0.0);
        offsets.emplace_back(r * std::cos(a + below * degree), r * std::sin(a + below * degree));
    }
    return filePoints(offsets);
}

// A cut whose reach at angle a is 400 * f(a), at `count` angles evenly spread.
template <typename Shape> std::vector<QPointF> radialCut(int count, Shape f)
{
    std::vector<QPointF> offsets;
    for (int i = 0; i < count; ++i) {
        const double a = -std::numbers::pi + 2 * std::numbers::pi * i / count;
        offsets.emplace_back(400 * f(a) * std::cos(a), 400 * f(a) * std::sin(a));
    }
    return offsets;
}

// The shapes of the turned antenna's cuts: a cardioid across (1 ahead, 0.25 behind) and a beam
// on the horizon over a small round back (1 on the horizon, 0.05 at +-90 degrees and behind).
double cardioidShape(double a)
{
    return (100 + 300 * std::pow(std::cos(a / 2), 2)) / 400;
}

double beamShape(double a)
{
    return 0.05 + (std::abs(a) < std::numbers::pi / 2 ? 0.95 * std::pow(std::cos(a), 4) : 0.0);
}

// A horizontal source with those cuts, 10 W at 10 dBi, 25 m above the plane, at the middle of
// the canvas, 0.1 m a pixel.
Source turnedSource(double direction, double tilt)
{
    const AntennaFile antenna =
        test::patternAntenna(QStringLiteral("2"), radialCut(3600, cardioidShape), 10.0f);
    Source source = test::click(antenna, 0.1f, 10.0, direction, QPointF(320, 240)).source;
    source.height = 25.0;
    source.mechanicalTilt = tilt;
    source.verticalOutline = filePoints(radialCut(3600, beamShape));
    return source;
}

// An isotropic antenna (0 dBi, both cuts circles) at the middle of the canvas.
Source isotropic(float metresPerPixel, double powerW, double direction = 90.0)
{
    const AntennaFile antenna =
        test::patternAntenna(QStringLiteral("2"), test::circle(360, 100), 0.0f);
    return test::click(antenna, metresPerPixel, powerW, direction, QPointF(320, 240)).source;
}

// The boresight on the canvas for a direction: bearing clockwise from the top, y down.
QPointF boresightOf(double direction)
{
    return QPointF(std::sin(direction * degree), -std::cos(direction * degree));
}

// The elevation (degrees below the horizon) where the relative field E * R / d is largest
// along the ground from the antenna in `way`, walking in hundredths of a degree.
double peakElevation(const Site &site, QPointF way)
{
    const Source &source = site.sources.front();
    const std::vector<SourceOutline> outlines = unitOutlines(site);
    const double dh = source.height - site.planeHeight;
    const double d = referenceDistanceOf(source);
    const QPointF c(source.originX, source.originY);
    double best = -1.0;
    double bestAt = 0.0;
    for (int k = 50; k <= 3000; ++k) {
        const double eps = k / 100.0;
        const double r = dh / std::tan(eps * degree); // metres
        const QPointF q = c + way * (r / source.metresPerPixel);
        const double f = totalFieldAt(outlines, q) * std::hypot(r, dh) / d;
        if (f > best) {
            best = f;
            bestAt = eps;
        }
    }
    return bestAt;
}

// A site of the shipped panels, horizontal and vertical, spread over the canvas.
Site sampleSite()
{
    const AntennaFile horizontal = test::sampleAntenna(QStringLiteral("pannello_orizzontale.ant"));
    const AntennaFile vertical = test::sampleAntenna(QStringLiteral("pannello_verticale.ant"));
    Site site;
    site.sources = {test::click(horizontal, 0.05f, 20.0, 30.0, QPointF(200, 150)).source,
                    test::click(horizontal, 0.05f, 8.0, 250.0, QPointF(450, 300)).source,
                    test::click(vertical, 0.05f, 15.0, 10.0, QPointF(320, 400)).source};
    site.verificationPoints = {QPointF(10, 10), QPointF(321.5, 240.25), QPointF(600, 470)};
    return site;
}

QByteArray bytesOf(const std::vector<float> &values)
{
    return QByteArray(reinterpret_cast<const char *>(values.data()),
                      qsizetype(values.size() * sizeof(float)));
}

} // namespace

class TestHeights : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void isotropicAtHeight_data();
    void isotropicAtHeight();
    void footOfTheAntenna_data();
    void footOfTheAntenna();
    void turnedAntenna_data();
    void turnedAntenna();
    void footOfTheTurnedAntenna_data();
    void footOfTheTurnedAntenna();
    void peakFollowsTilt_data();
    void peakFollowsTilt();
    void verticalFactorReadsTheCut();
    void inThePlaneIdentical();
    void sectionsKeepTheirRule();
    void mapReadsTheTabulatedRule_data();
    void mapReadsTheTabulatedRule();
    void mapAgainstPoints_data();
    void mapAgainstPoints();
    void problems_data();
    void problems();
    void siteFileRoundTrip();
    void siteFileWithoutHeightsUnchanged();
    void siteFileBadHeightsRefused_data();
    void siteFileBadHeightsRefused();
    void rules();
    void buildingFloors();
    void severalPlanesAndTheEnvelope();
    void evaluationHeightsInSiteFiles();
    void fieldKeptWhileTheSiteOffersIt_data();
    void fieldKeptWhileTheSiteOffersIt();
    void fieldAsked_data();
    void fieldAsked();
    void sectionSeesTheSource();
    void sectionAgainstPoints_data();
    void sectionAgainstPoints();
};

void TestHeights::isotropicAtHeight_data()
{
    QTest::addColumn<double>("planeHeight");
    QTest::addColumn<double>("height");
    QTest::addColumn<bool>("verticalCut");
    QTest::addColumn<double>("tilt");
    QTest::addColumn<double>("bearing"); // of the point from the antenna, degrees

    QTest::newRow("3 m above, no vertical cut") << 0.0 << 3.0 << false << 0.0 << 90.0;
    QTest::newRow("3 m above, round vertical cut") << 0.0 << 3.0 << true << 0.0 << 90.0;
    QTest::newRow("3 m above a raised plane") << 12.0 << 15.0 << true << 0.0 << 200.0;
    QTest::newRow("3 m below, the floor above") << 3.0 << 0.0 << true << 0.0 << 333.0;
    QTest::newRow("tilted: a round cut does not care") << 0.0 << 3.0 << true << 7.5 << 45.0;
}

// 10 W at 0 dBi, 3 m off the plane, 4 m away along it: E = sqrt(30 * 10) / 5 V/m. The program's
// d takes 377 / 4 pi for 30 (1.2e-5 more in E) and the 360-gon for the circle (less, by at most
// 1 - cos(0.5 deg) = 3.8e-5): within 1e-4.
void TestHeights::isotropicAtHeight()
{
    QFETCH(double, planeHeight);
    QFETCH(double, height);
    QFETCH(bool, verticalCut);
    QFETCH(double, tilt);
    QFETCH(double, bearing);

    Site site;
    site.planeHeight = planeHeight;
    Source source = isotropic(0.1f, 10.0);
    source.height = height;
    source.mechanicalTilt = tilt;
    if (verticalCut) {
        source.verticalOutline = filePoints(test::circle(360, 100));
    }
    site.sources = {source};
    const std::vector<SourceOutline> outlines = unitOutlines(site);
    QVERIFY(outlines.front().elevation);

    const double expected = std::sqrt(30.0 * 10.0) / 5.0;
    const QPointF q = QPointF(320, 240) + boresightOf(bearing) * 40.0; // 4 m
    const double e = totalFieldAt(outlines, q);
    QVERIFY2(std::abs(e - expected) <= 1e-4 * expected,
             qPrintable(QStringLiteral("%1 V/m").arg(e, 0, 'g', 10)));

    // The map's pixel 40 to the right: the same rule read from its tables.
    const FieldMap map = totalFieldMap(outlines, canvas);
    QVERIFY(std::abs(double(map.at(360, 240)) - expected) <= 1e-4 * expected);
    // Without the height, 4 m away is 5/4 as strong.
    site.planeHeight = height;
    QVERIFY(std::abs(totalFieldAt(unitOutlines(site), q) * 4.0 / 5.0 - e) <= 1e-4 * expected);
}

// Straight under the antenna no direction is defined: the largest limit of the rule over the
// directions, d * f_V(90 - tilt * cos(phi)) / dh for an isotropic horizontal cut, the same in
// the map and at the point; a pixel away the field is about the same. The beam of the cut
// points 6 deg down, so straight down is 84 deg off it (74 with a 10 deg downtilt, looking
// ahead), where the cut's reach is 15 + 385 cos^6 of that over its 400. In its own plane the
// field stays unbounded.
void TestHeights::footOfTheAntenna_data()
{
    QTest::addColumn<double>("tilt");
    QTest::addColumn<double>("offBeam");
    QTest::newRow("no tilt") << 0.0 << 84.0;
    QTest::newRow("10 deg downtilt") << 10.0 << 74.0;
}

void TestHeights::footOfTheAntenna()
{
    QFETCH(double, tilt);
    QFETCH(double, offBeam);
    Site site;
    Source source = isotropic(0.1f, 10.0);
    source.height = 3.0;
    source.mechanicalTilt = tilt;
    source.verticalOutline = tiltedBeam(6.0);
    site.sources = {source};
    const std::vector<SourceOutline> outlines = unitOutlines(site);
    const double fv = (15 + 385 * std::pow(std::cos(offBeam * degree), 6)) / 400;
    const double expected = double(referenceDistanceOf(source)) * fv / 3.0;
    const double e = totalFieldAt(outlines, QPointF(320, 240));
    // To the 720-gon's chord.
    QVERIFY2(std::abs(e - expected) <= 1e-3 * expected,
             qPrintable(QStringLiteral("%1 against %2").arg(e).arg(expected)));
    const FieldMap map = totalFieldMap(outlines, canvas);
    QCOMPARE(map.at(320, 240), float(e));
    // One pixel ahead (direction 90: +x) lies 1.9 deg off the vertical.
    const double ahead = totalFieldAt(outlines, QPointF(321, 240));
    QVERIFY2(std::abs(ahead - e) <= 0.05 * e,
             qPrintable(QStringLiteral("%1 beside %2").arg(ahead).arg(e)));

    site.sources.front().height = 0.0;
    site.sources.front().mechanicalTilt = 5.0;
    const std::vector<SourceOutline> flat = unitOutlines(site);
    QVERIFY(flat.front().elevation);
    QCOMPARE(totalFieldAt(flat, QPointF(320, 240)), std::numeric_limits<double>::infinity());
    QCOMPARE(totalFieldMap(flat, canvas).at(320, 240), std::numeric_limits<float>::infinity());
}

void TestHeights::turnedAntenna_data()
{
    QTest::addColumn<double>("direction");
    QTest::addColumn<double>("phi"); // the point's bearing from the boresight, degrees
    QTest::addColumn<double>("eps"); // its depression below the antenna's horizon, degrees

    for (const double direction : {90.0, 200.0}) {
        for (const double phi : {0.0, 45.0, 90.0, 135.0, 180.0, -45.0}) {
            for (const double eps : {0.0, 10.0, 30.0, 60.0}) {
                QTest::addRow("direction %g, phi %g, eps %g", direction, phi, eps)
                    << direction << phi << eps;
            }
        }
    }
}

// A source tilted 6 degrees down is the antenna turned: at a point phi from its boresight and
// eps below its horizon its cuts are read at its own angles,
// phi' = atan2(cos eps sin phi, cos eps cos phi cos t + sin eps sin t) and
// eps' = asin(sin eps cos t - cos eps cos phi sin t), and E = d f_H(phi') f_V(eps') / R. The
// expected values come from the cuts' own shapes, not from the program's outlines: to the
// 3600-gons' chords and the singles of the file, within 1e-4.
void TestHeights::turnedAntenna()
{
    QFETCH(double, direction);
    QFETCH(double, phi);
    QFETCH(double, eps);

    constexpr double tilt = 6.0;
    Site site;
    site.sources = {turnedSource(direction, tilt)};
    const Source &source = site.sources.front();
    // 10 m away along the plane, at the height that puts the point eps below the antenna.
    const double r = 10.0;
    const double height = source.height - r * std::tan(eps * degree);
    const QPointF ahead = boresightOf(direction);
    const QPointF across(-ahead.y(), ahead.x());
    const QPointF q =
        QPointF(320, 240) +
        (ahead * std::cos(phi * degree) + across * std::sin(phi * degree)) * (r / 0.1);

    const double t = tilt * degree;
    const double e = eps * degree;
    const double p = phi * degree;
    const double ownPhi =
        std::atan2(std::cos(e) * std::sin(p),
                   std::cos(e) * std::cos(p) * std::cos(t) + std::sin(e) * std::sin(t));
    const double ownEps =
        std::asin(std::sin(e) * std::cos(t) - std::cos(e) * std::cos(p) * std::sin(t));
    const double expected = double(referenceDistanceOf(source)) * cardioidShape(ownPhi) *
                            beamShape(ownEps) / (r / std::cos(e));

    const double got = totalFieldAt(unitOutlinesAt(site, height), q);
    QVERIFY2(std::abs(got - expected) <= 1e-4 * expected,
             qPrintable(QStringLiteral("%1 V/m against %2").arg(got, 0, 'g', 9).arg(expected)));
    // The points of the site are read by the same rule.
    site.verificationPoints = {VerificationPoint(q)};
    site.verificationPoints.front().height = height;
    QCOMPARE(sourceFieldsAtPoints(site).front().front(), got);
}

void TestHeights::footOfTheTurnedAntenna_data()
{
    QTest::addColumn<double>("tilt");
    QTest::addColumn<double>("below");  // metres under the antenna (negative: over it)
    QTest::addColumn<double>("ownPhi"); // the azimuth the antenna sees the foot at, degrees
    QTest::addColumn<double>("ownEps"); // and its angle below the antenna's horizon

    // Untilted, every direction sees it 90 degrees down: the largest is the cardioid's front.
    QTest::newRow("untilted, below") << 0.0 << 20.0 << 0.0 << 90.0;
    QTest::newRow("untilted, above") << 0.0 << -5.0 << 0.0 << -90.0;
    // Tilted, the foot lies ahead of the turned antenna, 90 - t off its horizon; the top of a
    // downtilted antenna looks back.
    QTest::newRow("downtilt 6, below") << 6.0 << 20.0 << 0.0 << 84.0;
    QTest::newRow("downtilt 6, above") << 6.0 << -5.0 << 180.0 << -84.0;
    QTest::newRow("uptilt 6, below") << -6.0 << 20.0 << 180.0 << 84.0;
    QTest::newRow("downtilt 30, below") << 30.0 << 20.0 << 0.0 << 60.0;
}

// Straight under or over the antenna the largest of the rule's limits over the directions of
// approach, at the point, in the map and in a section through it.
void TestHeights::footOfTheTurnedAntenna()
{
    QFETCH(double, tilt);
    QFETCH(double, below);
    QFETCH(double, ownPhi);
    QFETCH(double, ownEps);

    Site site;
    site.sources = {turnedSource(200.0, tilt)};
    const Source &source = site.sources.front();
    const double height = source.height - below;
    const double expected = double(referenceDistanceOf(source)) * cardioidShape(ownPhi * degree) *
                            beamShape(ownEps * degree) / std::abs(below);
    const std::vector<SourceOutline> outlines = unitOutlinesAt(site, height);
    const double got = totalFieldAt(outlines, QPointF(320, 240));
    QVERIFY2(std::abs(got - expected) <= 1e-4 * expected,
             qPrintable(QStringLiteral("%1 V/m against %2").arg(got, 0, 'g', 9).arg(expected)));
    QCOMPARE(totalFieldMap(outlines, canvas).at(320, 240), float(got));
    const OutlinesByHeight byHeight(site);
    const QPointF foot(320, 240);
    const double heights[] = {height};
    QVERIFY(std::abs(double(byHeight.overVerticalPlane(std::span(&foot, 1), heights).at(0, 0)) -
                     got) <= 1e-6 * got);
    // A pixel away (0.1 m, a degree or less off the vertical) the field is nowhere much above
    // it, and close to it along the direction whose limit is the largest.
    double largest = 0.0;
    for (const QPointF step : {QPointF(1, 0), QPointF(0, 1), QPointF(-1, 0), QPointF(0, -1)}) {
        const double beside = totalFieldAt(outlines, foot + step);
        QVERIFY2(beside <= 1.1 * got,
                 qPrintable(QStringLiteral("%1 beside %2").arg(beside).arg(got)));
        largest = std::max(largest, beside);
    }
    QVERIFY2(largest >= 0.9 * got,
             qPrintable(QStringLiteral("%1 beside %2").arg(largest).arg(got)));
}

void TestHeights::peakFollowsTilt_data()
{
    QTest::addColumn<double>("direction");
    QTest::addColumn<double>("tilt");
    QTest::addColumn<double>("front");  // peak along the boresight, degrees below the horizon
    QTest::addColumn<double>("behind"); // and the other way

    // The beam 6 deg down: a downtilt lowers it ahead and raises it behind.
    for (double direction : {90.0, 0.0, 30.0, 180.0, 200.0, 270.0, 359.0}) {
        QTest::addRow("downtilt 4, direction %g", direction) << direction << 4.0 << 10.0 << 2.0;
    }
    QTest::newRow("uptilt 3, direction 250") << 250.0 << -3.0 << 3.0 << 9.0;
    QTest::newRow("no tilt, direction 120") << 120.0 << 0.0 << 6.0 << 6.0;
}

void TestHeights::peakFollowsTilt()
{
    QFETCH(double, direction);
    QFETCH(double, tilt);
    QFETCH(double, front);
    QFETCH(double, behind);

    Site site;
    site.planeHeight = 1.5;
    Source source = isotropic(0.1f, 50.0, direction);
    source.height = 31.5; // 30 m above the plane
    source.mechanicalTilt = tilt;
    source.verticalOutline = tiltedBeam(6.0);
    site.sources = {source};

    const QPointF ahead = boresightOf(direction);
    QCOMPARE(peakElevation(site, ahead), front);
    QCOMPARE(peakElevation(site, -ahead), behind);
    // Across the boresight the turned antenna sees the point higher, sin eps' = sin eps cos t:
    // the beam's 6 degrees are reached a little lower, to the walk's hundredth of a degree.
    const double across = std::asin(std::sin(6.0 * degree) / std::cos(tilt * degree)) / degree;
    const double found = peakElevation(site, QPointF(-ahead.y(), ahead.x()));
    QVERIFY2(std::abs(found - across) <= 0.0051,
             qPrintable(QStringLiteral("%1 against %2").arg(found).arg(across)));
}

void TestHeights::verticalFactorReadsTheCut()
{
    Source source = isotropic(0.1f, 10.0);
    source.height = 10.0;
    source.verticalOutline = tiltedBeam(6.0);
    const SourceOutline outline = unitOutline(source, 0.0);
    QVERIFY(outline.elevation);
    const SourceElevation &elevation = *outline.elevation;
    // The tip's angle is 6 deg to a single's rounding; the edges beside it fall by 10 per radian.
    QVERIFY(std::abs(verticalFactorAt(elevation, 6 * degree) - 1.0) <= 1e-6);
    // 30 deg off the beam: (15 + 385 cos^6 30) / 400, to the 720-gon's chord.
    const double off = (15 + 385 * std::pow(std::cos(30 * degree), 6)) / 400;
    QVERIFY(std::abs(verticalFactorAt(elevation, 36 * degree) - off) <= 1e-3 * off);
    QVERIFY(std::abs(verticalFactorAt(elevation, -24 * degree) - off) <= 1e-3 * off);
    // Behind the vertical cut: its round back, 15 / 400.
    QVERIFY(std::abs(verticalFactorAt(elevation, 186 * degree) - 15.0 / 400) <= 1e-3);
    // Without a cut, f_V = 1.
    source.verticalOutline = {};
    QCOMPARE(verticalFactorAt(*unitOutline(source, 0.0).elevation, 1.0), 1.0);
}

// With the antenna in the plane, no tilt and no vertical cut, nothing changes: the same map, pixel
// for pixel, and the same value at every point, whatever the plane's height.
void TestHeights::inThePlaneIdentical()
{
    const Site plain = sampleSite();
    Site raised = plain;
    raised.planeHeight = 12.5;
    for (Source &source : raised.sources) {
        source.height = 12.5;
    }
    const std::vector<SourceOutline> before = unitOutlines(plain);
    const std::vector<SourceOutline> after = unitOutlines(raised);
    for (const SourceOutline &outline : after) {
        QVERIFY(!outline.elevation);
    }
    QCOMPARE(bytesOf(totalFieldMap(after, canvas).values),
             bytesOf(totalFieldMap(before, canvas).values));
    for (int y = 0; y < canvas.height(); y += 7) {
        for (int x = 0; x < canvas.width(); x += 5) {
            const QPointF q(x + 0.25, y + 0.5);
            QVERIFY(same(totalFieldAt(after, q), totalFieldAt(before, q)));
        }
    }
    for (const Source &source : raised.sources) {
        QCOMPARE(ruleOf(source, raised.planeHeight), QStringLiteral("piano dell'antenna"));
    }
}

// A vertical pattern's drawing is already its vertical plane: heights change nothing.
void TestHeights::sectionsKeepTheirRule()
{
    Site plain = sampleSite();
    plain.sources.erase(plain.sources.begin(), plain.sources.begin() + 2);
    QCOMPARE(plain.sources.front().lobeKind, QStringLiteral("1"));
    Site raised = plain;
    raised.planeHeight = 2.0;
    raised.sources.front().height = 40.0;
    raised.sources.front().mechanicalTilt = 8.0;
    raised.sources.front().verticalOutline = tiltedBeam(6.0);
    QVERIFY(!usesHeights(raised.sources.front(), raised.planeHeight));
    const std::vector<SourceOutline> before = unitOutlines(plain);
    const std::vector<SourceOutline> after = unitOutlines(raised);
    QVERIFY(!after.front().elevation);
    QCOMPARE(bytesOf(totalFieldMap(after, canvas).values),
             bytesOf(totalFieldMap(before, canvas).values));
    QVERIFY(same(totalFieldAt(after, QPointF(100, 50)), totalFieldAt(before, QPointF(100, 50))));
}

void TestHeights::mapReadsTheTabulatedRule_data()
{
    QTest::addColumn<double>("direction");
    QTest::addColumn<double>("height");
    QTest::addColumn<double>("tilt");

    QTest::newRow("direction 30, 10 m up, tilt 6") << 30.0 << 10.0 << 6.0;
    QTest::newRow("direction 250 (mirrored), 4 m down, uptilt 15") << 250.0 << -4.0 << -15.0;
    QTest::newRow("direction 180, in the plane, tilt 90") << 180.0 << 0.0 << 90.0;
}

// Each pixel holds the exact rule at the nearest of the horizontal table's angles and the
// nearest of the vertical table's, to float rounding.
void TestHeights::mapReadsTheTabulatedRule()
{
    QFETCH(double, direction);
    QFETCH(double, height);
    QFETCH(double, tilt);

    const AntennaFile horizontal = test::sampleAntenna(QStringLiteral("pannello_orizzontale.ant"));
    Source source = test::click(horizontal, 0.05f, 20.0, direction, QPointF(300, 200)).source;
    source.height = 20.0 + height;
    source.mechanicalTilt = tilt;
    source.verticalOutline =
        verticalOutlineOf(test::sampleAntenna(QStringLiteral("pannello_verticale.ant")));
    const SourceOutline outline = unitOutline(source, 20.0);
    QVERIFY(outline.elevation);
    const SourceElevation &elevation = *outline.elevation;
    const QPointF boresight = boresightOf(direction);
    QVERIFY(std::abs(elevation.boresight.x() - boresight.x()) <= 1e-6);
    QVERIFY(std::abs(elevation.boresight.y() - boresight.y()) <= 1e-6);

    const auto tabulated = [](double angle) {
        const int k = ReachTable::indexOf(angle);
        return -std::numbers::pi + 2 * std::numbers::pi * k / ReachTable::size;
    };
    const FieldMap map = totalFieldMap(std::span(&outline, 1), canvas);
    const double h = elevation.height;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            const double dx = x - outline.centre.x();
            const double dy = y - outline.centre.y();
            const double r = std::hypot(dx, dy);
            if (r == 0) {
                continue;
            }
            // The turned antenna's own angles, then the canvas direction its azimuth reads.
            const double bx = elevation.boresight.x();
            const double by = elevation.boresight.y();
            const double phi = std::atan2(bx * dy - by * dx, bx * dx + by * dy);
            const double eps = std::atan2(h, r);
            const double t = elevation.tilt;
            const double ownPhi = std::atan2(std::cos(eps) * std::sin(phi),
                                             std::cos(eps) * std::cos(phi) * std::cos(t) +
                                                 std::sin(eps) * std::sin(t));
            const double ownEps = std::asin(std::sin(eps) * std::cos(t) -
                                            std::cos(eps) * std::cos(phi) * std::sin(t));
            const double read = std::remainder(std::atan2(by, bx) + ownPhi, 2 * std::numbers::pi);
            const float expected =
                float(reachAt(outline, tabulated(read)) *
                      verticalFactorAt(elevation, tabulated(ownEps)) / std::hypot(r, h));
            const float got = map.at(x, y);
            if (std::abs(got - expected) > 1e-5f * expected) {
                QFAIL(qPrintable(QStringLiteral("(%1, %2): %3 against %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(got, 0, 'g', 9)
                                     .arg(expected, 0, 'g', 9)));
            }
        }
    }
}

void TestHeights::mapAgainstPoints_data()
{
    QTest::addColumn<double>("height");
    QTest::addColumn<double>("tilt");
    QTest::addColumn<bool>("verticalCut");

    QTest::newRow("10 m up, tilt 6, shipped vertical cut") << 10.0 << 6.0 << true;
    QTest::newRow("3 m down, uptilt 10, shipped vertical cut") << -3.0 << -10.0 << true;
    QTest::newRow("in the plane, tilt 4, shipped vertical cut") << 0.0 << 4.0 << true;
    QTest::newRow("25 m up, no vertical cut") << 25.0 << 0.0 << false;
    QTest::newRow("in the plane, as before") << 0.0 << 0.0 << false;
}

// The map reads the rule at the tables' nearest angles, so it is off where the patterns turn
// sharply within a step. For the shipped panels, at 1 V/m and more (the levels' range): within
// 1% everywhere and within 0.1% at 95% of the pixels (measured: 0.61% at worst, 3.7% of the
// pixels beyond 0.1%, in the panels' side lobes and nulls; in the plane, where few pixels in
// such directions reach 1 V/m, 0.21% at worst).
void TestHeights::mapAgainstPoints()
{
    QFETCH(double, height);
    QFETCH(double, tilt);
    QFETCH(bool, verticalCut);

    const AntennaFile vertical = test::sampleAntenna(QStringLiteral("pannello_verticale.ant"));
    Site site = sampleSite();
    site.planeHeight = 5.0;
    for (Source &source : site.sources) {
        source.height = 5.0 + height;
        source.mechanicalTilt = tilt;
        if (verticalCut) {
            source.verticalOutline = verticalOutlineOf(vertical);
        }
    }
    const std::vector<SourceOutline> outlines = unitOutlines(site);
    const FieldMap map = totalFieldMap(outlines, canvas);
    std::vector<double> exact(map.values.size());
    double largest = 0.0;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            const double e = totalFieldAt(outlines, QPointF(x, y));
            exact[std::size_t(y * canvas.width() + x)] = e;
            if (std::isfinite(e)) {
                largest = std::max(largest, e);
            }
        }
    }
    double worst = 0.0;
    int beyond = 0;
    int counted = 0;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            const double e = exact[std::size_t(y * canvas.width() + x)];
            const double m = map.at(x, y);
            if (std::isinf(e)) {
                QCOMPARE(m, std::numeric_limits<double>::infinity());
            } else if (e >= 1.0) {
                worst = std::max(worst, std::abs(m - e) / e);
                ++counted;
                beyond += std::abs(m - e) > 1e-3 * e;
            }
        }
    }
    qInfo("worst relative difference %.3g, %d of %d beyond 1e-3", worst, beyond, counted);
    QVERIFY2(worst <= 1e-2, qPrintable(QString::number(worst)));
    QVERIFY(beyond <= counted / 20);
}

void TestHeights::problems_data()
{
    QTest::addColumn<QString>("box"); // which check
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("named"); // empty: accepted

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const QString plane = QStringLiteral("Quota del piano");
    const QString antenna = QStringLiteral("Quota antenna");
    const QString tilt = QStringLiteral("Tilt meccanico");
    for (const QString &box : {plane, antenna}) {
        QTest::addRow("%s 0", qPrintable(box)) << box << 0.0 << QString();
        QTest::addRow("%s 10000", qPrintable(box)) << box << 10000.0 << QString();
        QTest::addRow("%s 2.75", qPrintable(box)) << box << 2.75 << QString();
        QTest::addRow("%s -0.01", qPrintable(box)) << box << -0.01 << box;
        QTest::addRow("%s 10000.5", qPrintable(box)) << box << 10000.5 << box;
        QTest::addRow("%s 1e300", qPrintable(box)) << box << 1e300 << box;
        QTest::addRow("%s NaN", qPrintable(box)) << box << nan << box;
        QTest::addRow("%s infinity", qPrintable(box)) << box << infinity << box;
    }
    QTest::newRow("tilt 90") << tilt << 90.0 << QString();
    QTest::newRow("tilt -90") << tilt << -90.0 << QString();
    QTest::newRow("tilt -12.5") << tilt << -12.5 << QString();
    QTest::newRow("tilt 90.01") << tilt << 90.01 << tilt;
    QTest::newRow("tilt -91") << tilt << -91.0 << tilt;
    QTest::newRow("tilt 360") << tilt << 360.0 << tilt;
    QTest::newRow("tilt NaN") << tilt << nan << tilt;
    QTest::newRow("tilt -infinity") << tilt << -infinity << tilt;
}

void TestHeights::problems()
{
    QFETCH(QString, box);
    QFETCH(double, value);
    QFETCH(QString, named);

    const std::optional<QString> problem =
        box == QLatin1String("Quota del piano") ? planeHeightProblem(value)
        : box == QLatin1String("Quota antenna") ? antennaHeightProblem(value)
                                                : tiltProblem(value);
    QCOMPARE(problem.has_value(), !named.isEmpty());
    if (problem) {
        QVERIFY2(problem->contains(QLatin1Char('\'') + named + QLatin1Char('\'')),
                 qPrintable(*problem));
    }

    // The site's check finds it wherever it is.
    Site site;
    site.sources = {isotropic(0.1f, 1.0), isotropic(0.1f, 1.0)};
    if (box == QLatin1String("Quota del piano")) {
        site.planeHeight = value;
    } else if (box == QLatin1String("Quota antenna")) {
        site.sources[1].height = value;
    } else {
        site.sources[1].mechanicalTilt = value;
    }
    QCOMPARE(heightProblem(site), problem);
}

void TestHeights::siteFileRoundTrip()
{
    SiteFile file;
    file.metresPerPixel = 0.1f;
    file.site.planeHeight = 6.3;
    Source source = isotropic(0.1f, 10.0, 200.0);
    source.height = 31.25;
    source.mechanicalTilt = -2.5;
    source.verticalOutline =
        verticalOutlineOf(test::sampleAntenna(QStringLiteral("pannello_verticale.ant")));
    Source tiltOnly = isotropic(0.1f, 4.0);
    tiltOnly.mechanicalTilt = 90.0;
    file.site.sources = {source, tiltOnly, isotropic(0.1f, 1.0)};

    const QByteArray text = siteFileText(file);
    const QJsonObject root = QJsonDocument::fromJson(text).object();
    QCOMPARE(root.value(QStringLiteral("planeHeight")).toDouble(), 6.3);
    const QJsonArray sources = root.value(QStringLiteral("sources")).toArray();
    QCOMPARE(sources[0].toObject().value(QStringLiteral("height")).toDouble(), 31.25);
    QCOMPARE(sources[1].toObject().keys().contains(QStringLiteral("height")), false);
    QCOMPARE(sources[1].toObject().value(QStringLiteral("mechanicalTilt")).toDouble(), 90.0);
    QCOMPARE(sources[2].toObject().keys().contains(QStringLiteral("verticalOutline")), false);
    QCOMPARE(sources[0].toObject().value(QStringLiteral("verticalOutline")).toArray().size(),
             qsizetype(source.verticalOutline.size()));

    const Read<SiteFile> back = parseSiteFile(text, QStringLiteral("sito.ondaviva"));
    QVERIFY2(back.ok(), qPrintable(back.error()));
    QVERIFY(*back == file);
    QVERIFY(back->site.sources[0].verticalOutline == source.verticalOutline);
    QCOMPARE(siteFileText(*back), text);
}

// A site without heights is written as before, without the new keys, and reads as defaults.
void TestHeights::siteFileWithoutHeightsUnchanged()
{
    SiteFile file;
    file.metresPerPixel = 0.05f;
    file.site = sampleSite();
    const QByteArray text = siteFileText(file);
    for (const char *key : {"planeHeight", "\"height\"", "mechanicalTilt", "verticalOutline"}) {
        QVERIFY2(!text.contains(key), key);
    }
    const Read<SiteFile> back = parseSiteFile(text, QStringLiteral("sito.ondaviva"));
    QVERIFY2(back.ok(), qPrintable(back.error()));
    QCOMPARE(back->site.planeHeight, 0.0);
    for (const Source &source : back->site.sources) {
        QVERIFY(source.height == 0.0 && source.mechanicalTilt == 0.0);
        QVERIFY(source.verticalOutline.empty());
    }
    QCOMPARE(siteFileText(*back), text);

    // Written zeros, as another program may write them, read as the defaults too.
    QJsonObject root = QJsonDocument::fromJson(text).object();
    root.insert(QStringLiteral("planeHeight"), 0);
    QJsonArray sources = root.value(QStringLiteral("sources")).toArray();
    QJsonObject first = sources[0].toObject();
    first.insert(QStringLiteral("height"), 0);
    first.insert(QStringLiteral("mechanicalTilt"), -0.0);
    sources[0] = first;
    root.insert(QStringLiteral("sources"), sources);
    const Read<SiteFile> zeros =
        parseSiteFile(QJsonDocument(root).toJson(), QStringLiteral("sito.ondaviva"));
    QVERIFY2(zeros.ok(), qPrintable(zeros.error()));
    QCOMPARE(siteFileText(*zeros), text);
}

void TestHeights::siteFileBadHeightsRefused_data()
{
    QTest::addColumn<QString>("key"); // "planeHeight" or a source's key
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("problem");

    QTest::newRow("plane below 0") << QStringLiteral("planeHeight") << QJsonValue(-1)
                                   << QStringLiteral("\"planeHeight\" vale -1");
    QTest::newRow("plane a text") << QStringLiteral("planeHeight")
                                  << QJsonValue(QStringLiteral("3"))
                                  << QStringLiteral("\"planeHeight\" non è un numero");
    QTest::newRow("plane 1e5") << QStringLiteral("planeHeight") << QJsonValue(1e5)
                               << QStringLiteral("\"planeHeight\" vale 100000");
    QTest::newRow("height -0.5") << QStringLiteral("height") << QJsonValue(-0.5)
                                 << QStringLiteral("\"sources[0].height\" vale -0.5");
    QTest::newRow("height 20000") << QStringLiteral("height") << QJsonValue(20000)
                                  << QStringLiteral("\"sources[0].height\" vale 20000");
    QTest::newRow("height null") << QStringLiteral("height") << QJsonValue()
                                 << QStringLiteral("\"sources[0].height\" non è un numero");
    QTest::newRow("tilt 91") << QStringLiteral("mechanicalTilt") << QJsonValue(91)
                             << QStringLiteral("\"sources[0].mechanicalTilt\" vale 91");
    QTest::newRow("tilt -180") << QStringLiteral("mechanicalTilt") << QJsonValue(-180)
                               << QStringLiteral("\"sources[0].mechanicalTilt\" vale -180");
    QTest::newRow("vertical outline a number")
        << QStringLiteral("verticalOutline") << QJsonValue(3)
        << QStringLiteral("\"sources[0].verticalOutline\" non è un elenco");
    QTest::newRow("vertical outline empty")
        << QStringLiteral("verticalOutline") << QJsonValue(QJsonArray())
        << QStringLiteral("\"sources[0].verticalOutline\" non ha punti fuori dall'origine");
    QTest::newRow("vertical outline only the origin")
        << QStringLiteral("verticalOutline") << QJsonValue(QJsonArray{QJsonArray{500, 500}})
        << QStringLiteral("\"sources[0].verticalOutline\" non ha punti fuori dall'origine");
    QTest::newRow("vertical outline all on the origin")
        << QStringLiteral("verticalOutline")
        << QJsonValue(QJsonArray{QJsonArray{500, 500}, QJsonArray{500, 500}})
        << QStringLiteral("\"sources[0].verticalOutline\" non ha punti fuori dall'origine");
    QTest::newRow("vertical point of three")
        << QStringLiteral("verticalOutline")
        << QJsonValue(QJsonArray{QJsonArray{500, 500}, QJsonArray{1, 2, 3}})
        << QStringLiteral("\"sources[0].verticalOutline[1]\" non è una coppia");
    QTest::newRow("vertical y beyond a single")
        << QStringLiteral("verticalOutline")
        << QJsonValue(QJsonArray{QJsonArray{500, 500}, QJsonArray{1, 4e38}})
        << QStringLiteral("\"sources[0].verticalOutline[1][1]\" è fuori intervallo");
    QJsonArray tooMany;
    for (int i = 0; i <= maxPatternPoints; ++i) {
        tooMany.append(QJsonArray{i, 500});
    }
    QTest::newRow("vertical outline of maxPatternPoints + 1")
        << QStringLiteral("verticalOutline") << QJsonValue(tooMany)
        << QStringLiteral("\"sources[0].verticalOutline\" ha 10002 punti");
}

void TestHeights::siteFileBadHeightsRefused()
{
    QFETCH(QString, key);
    QFETCH(QJsonValue, value);
    QFETCH(QString, problem);

    SiteFile file;
    file.metresPerPixel = 0.1f;
    file.site.sources = {isotropic(0.1f, 10.0)};
    QJsonObject root = QJsonDocument::fromJson(siteFileText(file)).object();
    if (key == QLatin1String("planeHeight")) {
        root.insert(key, value);
    } else {
        QJsonArray sources = root.value(QStringLiteral("sources")).toArray();
        QJsonObject source = sources[0].toObject();
        source.insert(key, value);
        sources[0] = source;
        root.insert(QStringLiteral("sources"), sources);
    }
    const Read<SiteFile> read =
        parseSiteFile(QJsonDocument(root).toJson(), QStringLiteral("sito.ondaviva"));
    QVERIFY(!read.ok());
    QVERIFY2(read.error().contains(QStringLiteral("non è un file di sito valido")),
             qPrintable(read.error()));
    QVERIFY2(read.error().contains(problem), qPrintable(read.error()));
}

void TestHeights::rules()
{
    Source source = isotropic(0.1f, 10.0);
    QCOMPARE(ruleOf(source, 0.0), QStringLiteral("piano dell'antenna"));
    source.height = 4.0;
    QCOMPARE(ruleOf(source, 4.0), QStringLiteral("piano dell'antenna"));
    QCOMPARE(ruleOf(source, 0.0), QStringLiteral("quote, solo diagramma orizzontale (f_V = 1)"));
    source.height = 0.0;
    source.mechanicalTilt = 2.0;
    QCOMPARE(ruleOf(source, 0.0), QStringLiteral("quote, solo diagramma orizzontale (f_V = 1)"));
    source.verticalOutline = tiltedBeam(0.0);
    QCOMPARE(ruleOf(source, 0.0), QStringLiteral("quote e diagramma verticale"));
    source.lobeKind = QStringLiteral("1");
    QCOMPARE(ruleOf(source, 0.0), QStringLiteral("piano dell'antenna"));

    // The report's tables keep their columns; its method lists the rules only when some
    // source is off its plane.
    ReportInput input;
    input.site = sampleSite();
    input.metresPerPixel = 0.05f;
    const ReportText plain = reportText(input);
    input.site.planeHeight = 3.0;
    const ReportText raised = reportText(input);
    QCOMPARE(raised.sources.headers, plain.sources.headers);
    QCOMPARE(raised.sources.rows, plain.sources.rows);
    QCOMPARE(raised.method.size(), plain.method.size() + 1);
    QCOMPARE(raised.method.last(), plain.method.last());
    const QString heights = raised.method.at(raised.method.size() - 2);
    QVERIFY2(heights.contains(QStringLiteral("Quota del piano: 3 m")), qPrintable(heights));
    QVERIFY2(heights.contains(QStringLiteral("1: quote, solo diagramma orizzontale (f_V = 1); "
                                             "2: quote, solo diagramma orizzontale (f_V = 1); "
                                             "3: piano dell'antenna")),
             qPrintable(heights));
    // It states the turned antenna's rule, as the field reads it.
    QVERIFY2(heights.contains(QStringLiteral(
                 "φ' = atan2(cos ε · sin φ, cos ε · cos φ · cos t + sin ε · sin t) e "
                 "ε' = asin(sin ε · cos t − cos ε · cos φ · sin t)")),
             qPrintable(heights));
    // The points' fields follow the heights. An isotropic 10 W (d = 17.32 m) 4 m from a point
    // in its plane gives 4.33 V/m; 3 m under the plane, 5 m away, 3.46 V/m.
    ReportInput isotropicInput;
    isotropicInput.site.sources = {isotropic(0.1f, 10.0)};
    isotropicInput.site.verificationPoints = {QPointF(360, 240)};
    isotropicInput.metresPerPixel = 0.1f;
    QCOMPARE(reportText(isotropicInput).points.rows.front().at(6), QStringLiteral("4.33"));
    isotropicInput.site.planeHeight = 3.0;
    QCOMPARE(reportText(isotropicInput).points.rows.front().at(6), QStringLiteral("3.46"));
}

void TestHeights::buildingFloors()
{
    QCOMPARE(buildingHeights(0.0, 3.0, 3), (std::vector<double>{1.5, 4.5, 7.5}));
    QCOMPARE(buildingHeights(4.0, 3.2, 2), (std::vector<double>{5.5, 8.7}));
    QVERIFY(buildingHeights(0.0, 3.0, 0).empty());
    QCOMPARE(buildingHeights(0.0, 3.0, 500).size(), std::size_t(maxEvaluationHeights));
}

// An isotropic 10 W (d = 17.32 m) 9 m up, a point 4 m from its foot: on the plane
// 17.32 / sqrt(16 + 81) = 1.759 V/m, at 5 m 17.32 / sqrt(32) = 3.062, at 9 m 17.32 / 4 =
// 4.330; the envelope over the plane, 5 m and 9 m is the largest, 4.330, and straight under
// the antenna on the plane 17.32 / 9 = 1.925.
void TestHeights::severalPlanesAndTheEnvelope()
{
    Site site;
    Source source = isotropic(0.1f, 10.0);
    source.height = 9.0;
    site.sources = {source};
    const double d = double(referenceDistanceOf(source));
    const QPointF q(360, 240); // 40 pixels, 4 m
    const auto at = [&](double height) { return totalFieldAt(unitOutlinesAt(site, height), q); };
    QVERIFY(std::abs(at(0.0) - d / std::sqrt(97.0)) <= 1e-3 * at(0.0));
    QVERIFY(std::abs(at(5.0) - d / std::sqrt(32.0)) <= 1e-3 * at(5.0));
    QVERIFY(std::abs(at(9.0) - d / 4.0) <= 1e-3 * at(9.0));
    QCOMPARE(at(0.0), totalFieldAt(unitOutlines(site), q));

    site.evaluationHeights = {5.0, 9.0};
    const FieldMap envelope = fieldChoiceMap(site, FieldChoice::envelope(), canvas);
    const FieldMap plane = totalFieldMap(unitOutlines(site), canvas);
    const FieldMap top = totalFieldMap(unitOutlinesAt(site, 9.0), canvas);
    for (const QPoint p : {QPoint(360, 240), QPoint(320, 300), QPoint(10, 10), QPoint(500, 400)})
        QCOMPARE(envelope.at(p.x(), p.y()),
                 std::max({plane.at(p.x(), p.y()), top.at(p.x(), p.y()),
                           totalFieldMap(unitOutlinesAt(site, 5.0), canvas).at(p.x(), p.y())}));
    QVERIFY(std::abs(double(envelope.at(360, 240)) - d / 4.0) <= 1e-3 * d / 4.0);
    // Without heights the envelope is the plane's map.
    site.evaluationHeights.clear();
    QCOMPARE(bytesOf(fieldChoiceMap(site, FieldChoice::envelope(), canvas).values),
             bytesOf(plane.values));
}

namespace {

// A kind of field as the tables give it: -1 nothing, 0 the plane, 1 the height, 2 the envelope.
std::optional<FieldChoice> choiceOf(int kind, double height)
{
    switch (kind) {
    case 0:
        return FieldChoice::plane();
    case 1:
        return FieldChoice::at(height);
    case 2:
        return FieldChoice::envelope();
    default:
        return std::nullopt;
    }
}

} // namespace

void TestHeights::fieldKeptWhileTheSiteOffersIt_data()
{
    QTest::addColumn<QList<double>>("heights");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<double>("chosenHeight");
    QTest::addColumn<int>("shown");
    QTest::addColumn<double>("shownHeight");
    const QList<double> two{1.5, 4.5};
    QTest::newRow("nothing chosen, no heights") << QList<double>() << -1 << 0.0 << 0 << 0.0;
    QTest::newRow("nothing chosen, heights: the envelope") << two << -1 << 0.0 << 2 << 0.0;
    QTest::newRow("the plane") << two << 0 << 0.0 << 0 << 0.0;
    QTest::newRow("a height of the list") << two << 1 << 4.5 << 1 << 4.5;
    QTest::newRow("a height the list lost") << two << 1 << 3.0 << 2 << 0.0;
    QTest::newRow("the envelope") << two << 2 << 0.0 << 2 << 0.0;
    QTest::newRow("the envelope, the heights gone") << QList<double>() << 2 << 0.0 << 0 << 0.0;
}

// The field last chosen stays while the site offers it; otherwise the site's default. The
// list offers the plane, each height and the envelope, named as the window names them.
void TestHeights::fieldKeptWhileTheSiteOffersIt()
{
    QFETCH(QList<double>, heights);
    QFETCH(int, chosen);
    QFETCH(double, chosenHeight);
    QFETCH(int, shown);
    QFETCH(double, shownHeight);
    Site site;
    site.evaluationHeights.assign(heights.begin(), heights.end());
    QVERIFY(fieldChoiceFor(site, choiceOf(chosen, chosenHeight)) == choiceOf(shown, shownHeight));

    const std::vector<FieldChoice> offered = offeredFieldChoices(site);
    QCOMPARE(offered.size(), heights.size() + 2);
    QVERIFY(offered.front() == FieldChoice::plane());
    QVERIFY(offered.back() == FieldChoice::envelope());
    QStringList names;
    for (const FieldChoice &choice : offered)
        names << fieldChoiceName(choice);
    QCOMPARE(names.front(), QString("Piano della planimetria"));
    QCOMPARE(names.back(), QString("Inviluppo"));
    if (!heights.empty())
        QCOMPARE(names.mid(1, 2), (QStringList{"1.5 m", "4.5 m"}));
}

void TestHeights::fieldAsked_data()
{
    QTest::addColumn<bool>("withHeight");
    QTest::addColumn<bool>("envelope");
    QTest::addColumn<int>("shown");
    QTest::newRow("neither: the plane") << false << false << 0;
    QTest::newRow("a height") << true << false << 1;
    QTest::newRow("the envelope") << false << true << 2;
}

// What a command asks for, whatever heights the site holds: the plane unless a height or the
// envelope is asked.
void TestHeights::fieldAsked()
{
    QFETCH(bool, withHeight);
    QFETCH(bool, envelope);
    QFETCH(int, shown);
    const std::optional<double> height = withHeight ? std::optional(7.0) : std::nullopt;
    QVERIFY(askedFieldChoice(height, envelope) == choiceOf(shown, 7.0));
}

void TestHeights::evaluationHeightsInSiteFiles()
{
    SiteFile file;
    file.metresPerPixel = 0.1f;
    file.site.sources = {isotropic(0.1f, 10.0)};
    QVERIFY(!siteFileText(file).contains("evaluationHeights"));
    file.site.evaluationHeights = buildingHeights(0.0, 3.0, 8);
    const QByteArray text = siteFileText(file);
    QVERIFY(text.contains("\"evaluationHeights\""));
    const Read<SiteFile> back = parseSiteFile(text, QStringLiteral("quote.ondaviva"));
    QVERIFY2(back.ok(), qPrintable(back.error()));
    QCOMPARE(back->site.evaluationHeights, file.site.evaluationHeights);
    QByteArray bad = text;
    bad.replace("22.5", "-1");
    const Read<SiteFile> refused = parseSiteFile(bad, QStringLiteral("quote.ondaviva"));
    QVERIFY(!refused.ok());
    QVERIFY2(refused.error().contains("\"evaluationHeights[7]\" vale -1"),
             qPrintable(refused.error()));
}

// An isotropic 10 W (d = 17.32 m) 9 m up at (100, 100), the plan at 0.1 m a pixel; the
// section from (60, 100) to (300, 100), 24 m long, from 0 to 30 m: the antenna stands 4 m
// from A. Each pixel of the plot shows d over its distance from (4 m, 9 m); the pixels
// outside the plot are 0.
void TestHeights::sectionSeesTheSource()
{
    Site site;
    Source source = isotropic(0.1f, 10.0);
    source.originX = 100.0f;
    source.originY = 100;
    source.height = 9.0;
    site.sources = {source};
    const double d = double(referenceDistanceOf(source));
    const SectionGeometry geometry =
        sectionGeometry(QPointF(60, 100), QPointF(300, 100), 0.1f, 0.0, 30.0);
    QVERIFY(std::abs(geometry.length - 24.0) <= 1e-5);
    const FieldMap map = sectionMap(site, geometry);
    QCOMPARE(map.size, QSize(640, 480));
    const QPointF antenna = geometry.pixelOf(4.0, 9.0);
    QVERIFY(map.at(int(antenna.x()), int(antenna.y())) > 100.0f);
    int counted = 0;
    for (int y = 0; y < 480; y += 7) {
        for (int x = 0; x < 640; x += 5) {
            const double s = (x - geometry.originX) * geometry.metresPerPixel;
            const double z = (geometry.originY - y) * geometry.metresPerPixel;
            if (s < 0 || s > geometry.length || z < 0 || z > 30) {
                QCOMPARE(map.at(x, y), 0.0f);
                continue;
            }
            const double expected = d / std::hypot(s - 4.0, z - 9.0);
            QVERIFY2(std::abs(map.at(x, y) - expected) <= 1e-3 * expected,
                     qPrintable(QStringLiteral("(%1, %2): %3 against %4")
                                    .arg(x)
                                    .arg(y)
                                    .arg(map.at(x, y))
                                    .arg(expected)));
            ++counted;
        }
    }
    QVERIFY(counted > 3000);
}

void TestHeights::sectionAgainstPoints_data()
{
    QTest::addColumn<double>("height");
    QTest::addColumn<double>("tilt");
    QTest::addColumn<bool>("verticalCut");

    QTest::newRow("12 m up, tilt 6, shipped vertical cut") << 12.0 << 6.0 << true;
    QTest::newRow("20 m up, uptilt 10, shipped vertical cut") << 20.0 << -10.0 << true;
    QTest::newRow("8 m up, no vertical cut") << 8.0 << 0.0 << false;
}

// The section reads the tables as the maps do: against the field at each pixel's point and
// height, within 1% at 1 V/m and more, within 0.1% at nineteen pixels in twenty.
void TestHeights::sectionAgainstPoints()
{
    QFETCH(double, height);
    QFETCH(double, tilt);
    QFETCH(bool, verticalCut);

    const AntennaFile vertical = test::sampleAntenna(QStringLiteral("pannello_verticale.ant"));
    Site site = sampleSite();
    for (Source &source : site.sources) {
        source.height = height;
        source.mechanicalTilt = tilt;
        if (verticalCut) {
            source.verticalOutline = verticalOutlineOf(vertical);
        }
    }
    // Through the first panel's beam and past the third one.
    const SectionGeometry geometry =
        sectionGeometry(QPointF(150, 120), QPointF(420, 430), 0.05f, 0.0, 30.0);
    const FieldMap map = sectionMap(site, geometry);
    const QPointF along = (geometry.b - geometry.a) / geometry.length;
    double worst = 0.0;
    int beyond = 0;
    int counted = 0;
    for (int y = 0; y < 480; y += 3) {
        const double z = (geometry.originY - y) * geometry.metresPerPixel;
        if (z < 0.0 || z > 30.0) {
            continue;
        }
        const std::vector<SourceOutline> outlines = unitOutlinesAt(site, z);
        for (int x = 0; x < 640; x += 2) {
            const double s = (x - geometry.originX) * geometry.metresPerPixel;
            if (s < 0.0 || s > geometry.length) {
                continue;
            }
            const double e = totalFieldAt(outlines, geometry.a + along * s);
            const double m = map.at(x, y);
            if (e >= 1.0) {
                worst = std::max(worst, std::abs(m - e) / e);
                ++counted;
                beyond += std::abs(m - e) > 1e-3 * e;
            }
        }
    }
    qInfo("worst relative difference %.3g, %d of %d beyond 1e-3", worst, beyond, counted);
    QVERIFY(counted > 1000);
    QVERIFY2(worst <= 1e-2, qPrintable(QString::number(worst)));
    QVERIFY(beyond <= counted / 20);
}

QTEST_GUILESS_MAIN(TestHeights)
#include "tst_heights.moc"
