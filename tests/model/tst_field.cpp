#include "model/exposure.h"
#include "model/field.h"
#include "model/msifile.h"
#include "model/site.h"
#include "tests/model/sitefixtures.h"
#include "tests/testutils.h"

#include <QLocale>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <vector>

using namespace ondaviva;

namespace {

const QSize canvas(640, 480);

// The field at r metres from an antenna by the far-field formula: sqrt(P g 377 / 4 pi) / r.
double handField(double powerW, double gainDbi, double metres)
{
    const double gain = std::pow(10.0, gainDbi / 10.0);
    return std::sqrt(powerW * gain * 377.0 / 4.0 / std::numbers::pi) / metres;
}

double distanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    const double len2 = QPointF::dotProduct(ab, ab);
    const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / len2, 0.0, 1.0) : 0.0;
    const QPointF d = p - (a + t * ab);
    return std::hypot(d.x(), d.y());
}

// Distance from a point to the lobe drawn through the dots, the last joined to the first.
double distanceToLobe(QPointF p, const std::vector<QPointF> &dots)
{
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < dots.size(); ++i) {
        best = std::min(best, distanceToSegment(p, dots[i], dots[(i + 1) % dots.size()]));
    }
    return best;
}

bool onBorder(QPoint p)
{
    return p.x() == 0 || p.y() == 0 || p.x() == canvas.width() - 1 || p.y() == canvas.height() - 1;
}

// Outline pixels as a mask, to find the one nearest a point quickly.
struct PixelMask
{
    explicit PixelMask(const std::vector<QPoint> &pixels)
        : bits(std::size_t(canvas.width() * canvas.height()), false)
    {
        for (const QPoint &p : pixels) {
            bits[std::size_t(p.y() * canvas.width() + p.x())] = true;
        }
    }

    double nearest(QPointF p) const
    {
        double best = std::numeric_limits<double>::infinity();
        const int x0 = int(std::floor(p.x()));
        const int y0 = int(std::floor(p.y()));
        for (int y = y0 - 2; y <= y0 + 3; ++y) {
            for (int x = x0 - 2; x <= x0 + 3; ++x) {
                if (x >= 0 && y >= 0 && x < canvas.width() && y < canvas.height() &&
                    bits[std::size_t(y * canvas.width() + x)]) {
                    best = std::min(best, std::hypot(x - p.x(), y - p.y()));
                }
            }
        }
        return best;
    }

    std::vector<bool> bits;
};

bool inside(QPointF p, double margin)
{
    return p.x() >= margin && p.y() >= margin && p.x() <= canvas.width() - 1 - margin &&
           p.y() <= canvas.height() - 1 - margin;
}

// Whether the exact rule puts the four pixels around a point on both sides of a level. Where it
// does not, the lobe passes between pixel centres (a spoke or a notch thinner than a pixel)
// and no outline pixel need be near.
bool cellSplit(std::span<const SourceOutline> outlines, QPointF p, float level)
{
    const double x0 = std::floor(p.x());
    const double y0 = std::floor(p.y());
    int above = 0;
    for (const QPointF corner :
         {QPointF(x0, y0), QPointF(x0 + 1, y0), QPointF(x0, y0 + 1), QPointF(x0 + 1, y0 + 1)}) {
        above += totalFieldAt(outlines, corner) >= level;
    }
    return above > 0 && above < 4;
}

std::size_t levelIndex(float volts)
{
    for (std::size_t k = 0; k < fieldLevels.size(); ++k) {
        if (fieldLevels[k].volts == volts) {
            return k;
        }
    }
    qFatal("no lobe for %g V/m", double(volts));
}

// Sources on one canvas, each a left click.
struct Placed
{
    AntennaFile antenna;
    float metresPerPixel;
    double power;
    double direction;
    QPointF at;
};

std::vector<SourceOutline> outlinesOf(const std::vector<Placed> &placed)
{
    std::vector<SourceOutline> outlines;
    for (const Placed &p : placed) {
        outlines.push_back(unitOutline(
            test::click(p.antenna, p.metresPerPixel, p.power, p.direction, p.at).source));
    }
    return outlines;
}

// Points around the origin that a ray along +x crosses at 100, 150, 200 and 250, with nothing
// behind or above them.
std::vector<QPointF> zigzag()
{
    return {{100, -50}, {100, 50}, {200, -50}, {300, 50}};
}

} // namespace

Q_DECLARE_METATYPE(ondaviva::AntennaFile)
Q_DECLARE_METATYPE(std::vector<Placed>)

class TestField : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void pointFieldByHand_data();
    void pointFieldByHand();
    void unboundedAtTheSource();
    void noPowerAddsNothing();
    void farthestCrossing_data();
    void farthestCrossing();
    void outlineFollowsTheLobe_data();
    void outlineFollowsTheLobe();
    void twoSourcesAtOnePoint_data();
    void twoSourcesAtOnePoint();
    void mapReadsTheExactReach_data();
    void mapReadsTheExactReach();
    void mapWithinAPixelOfTheExactRule_data();
    void mapWithinAPixelOfTheExactRule();
    void outlinePixels_data();
    void outlinePixels();
    void fieldsAddInPower();
    void emptySite();
    void edgeIndexFindsEveryCrossing();
    void clickDotsGiveTheSameOutline();
    void squintedBeamTurnsWithItsSector_data();
    void squintedBeamTurnsWithItsSector();
};

void TestField::pointFieldByHand_data()
{
    QTest::addColumn<std::vector<QPointF>>("pattern");
    QTest::addColumn<float>("metresPerPixel");
    QTest::addColumn<double>("power");
    QTest::addColumn<float>("gain");
    QTest::addColumn<double>("direction");
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<QPointF>("q");
    QTest::addColumn<double>("expected"); // E / E of an isotropic antenna at q

    const std::vector<QPointF> round = test::circle(3600, 200);
    // A 3600-sided polygon is a circle to 4e-7: E = d / r with r in metres.
    QTest::newRow("round, 20 px") << round << 1.0f << 10.0 << 15.0f << 90.0 << QPointF(320, 240)
                                  << QPointF(340, 240) << 1.0;
    QTest::newRow("round, calibrated, slant") << round << 0.05f << 10.0 << 15.0f << 90.0
                                              << QPointF(320, 240) << QPointF(10.5, 477.25) << 1.0;
    QTest::newRow("round, mirrored")
        << round << 0.2f << 3.0 << 17.0f << 300.0 << QPointF(10, 10) << QPointF(600, 400) << 1.0;
    QTest::newRow("round, beyond the canvas") << round << 0.01f << 100.0 << 0.0f << 45.0
                                              << QPointF(320, 240) << QPointF(-5000, 1e4) << 1.0;
    // A square of half side 100 at direction 90, drawn as the file holds it: its corners are
    // the farthest points, so along its side's normal the field is 100 / 141.42 of the
    // isotropic one, and 30 degrees off that normal 100 / cos 30 / 141.42.
    const std::vector<QPointF> square{{100, -100}, {100, 100}, {-100, 100}, {-100, -100}};
    QTest::newRow("square, on the normal")
        << square << 0.1f << 20.0 << 12.0f << 90.0 << QPointF(300, 200) << QPointF(300, 250)
        << 1 / std::sqrt(2.0);
    QTest::newRow("square, 30 degrees off")
        << square << 0.1f << 20.0 << 12.0f << 90.0 << QPointF(300, 200)
        << QPointF(300 - 40 * std::tan(std::numbers::pi / 6), 160)
        << 1 / std::sqrt(2.0) / std::cos(std::numbers::pi / 6);
    QTest::newRow("square, corner")
        << square << 0.1f << 20.0 << 12.0f << 90.0 << QPointF(300, 200) << QPointF(270, 230) << 1.0;
}

void TestField::pointFieldByHand()
{
    QFETCH(std::vector<QPointF>, pattern);
    QFETCH(float, metresPerPixel);
    QFETCH(double, power);
    QFETCH(float, gain);
    QFETCH(double, direction);
    QFETCH(QPointF, at);
    QFETCH(QPointF, q);
    QFETCH(double, expected);

    const test::Click click =
        test::click(test::patternAntenna("2", pattern, gain), metresPerPixel, power, direction, at);
    const SourceOutline outline = unitOutline(click.source);
    const QPointF v = q - QPointF(click.source.originX, click.source.originY);
    const double metres = std::hypot(v.x(), v.y()) * double(metresPerPixel);
    const double hand = expected * handField(power, double(gain), metres);
    const double e = fieldAt(outline, q);
    QVERIFY2(std::abs(e - hand) <= 1e-3 * hand,
             qPrintable(QStringLiteral("E %1, by hand %2").arg(e, 0, 'g', 9).arg(hand, 0, 'g', 9)));
    // One source alone is its own total.
    QCOMPARE(totalFieldAt(std::span(&outline, 1), q), e);
    // The reach at q's angle is E times the distance in pixels.
    const double theta = std::atan2(v.y(), v.x());
    const double reach = reachAt(outline, theta);
    QVERIFY(std::abs(reach - e * std::hypot(v.x(), v.y())) <= 1e-9 * reach);
}

void TestField::unboundedAtTheSource()
{
    const test::Click click = test::click(test::patternAntenna("2", test::cardioid(36)), 0.1f, 10.0,
                                          33.0, QPointF(100, 120));
    const std::vector<SourceOutline> outlines{unitOutline(click.source), unitOutline(click.source)};
    const QPointF c(100, 120);
    QCOMPARE(fieldAt(outlines[0], c), std::numeric_limits<double>::infinity());
    QCOMPARE(totalFieldAt(outlines, c), std::numeric_limits<double>::infinity());
    const FieldMap map = totalFieldMap(outlines, canvas);
    QCOMPARE(map.at(100, 120), std::numeric_limits<float>::infinity());
    QVERIFY(std::isfinite(map.at(101, 120)));
    // Above every level: it is on no outline unless a neighbour is below.
    for (const float level : {20.0f, 1e30f}) {
        const std::vector<QPoint> pixels = isoFieldOutline(map, level);
        QCOMPARE(std::count(pixels.begin(), pixels.end(), QPoint(100, 120)),
                 std::ptrdiff_t(level > 1e29f ? 1 : 0));
    }
}

void TestField::noPowerAddsNothing()
{
    const test::Click silent = test::click(test::patternAntenna("2", test::cardioid(36)), 0.1f, 0.0,
                                           33.0, QPointF(200, 100));
    const test::Click loud = test::click(test::patternAntenna("2", test::cardioid(36)), 0.1f, 10.0,
                                         33.0, QPointF(400, 300));
    const std::vector<SourceOutline> outlines{unitOutline(silent.source), unitOutline(loud.source)};
    QCOMPARE(fieldAt(outlines[0], QPointF(200, 100)), 0.0);
    QCOMPARE(fieldAt(outlines[0], QPointF(250, 100)), 0.0);
    const FieldMap both = totalFieldMap(outlines, canvas);
    const FieldMap alone = totalFieldMap(std::span(&outlines[1], 1), canvas);
    QVERIFY(both.values == alone.values);
}

void TestField::farthestCrossing_data()
{
    QTest::addColumn<std::vector<QPointF>>("pattern");
    QTest::addColumn<double>("theta");
    QTest::addColumn<double>("reach"); // in pattern units

    // Direction 90 draws the pattern as the file holds it, scaled.
    QTest::newRow("zigzag, along +x") << zigzag() << 0.0 << 250.0;
    QTest::newRow("zigzag, through a corner")
        << zigzag() << std::atan2(-50.0, 200.0) << std::hypot(200.0, 50.0);
    QTest::newRow("zigzag, steep")
        << zigzag() << std::atan2(40.0, 100.0) << 150.0 / 1.4 * std::hypot(1.0, 0.4);
    QTest::newRow("zigzag, behind") << zigzag() << std::numbers::pi << 0.0;
    QTest::newRow("zigzag, above") << zigzag() << -std::numbers::pi / 2 << 0.0;
    QTest::newRow("zigzag, just outside") << zigzag() << std::atan2(50.0, 100.0) + 0.01 << 0.0;
    // A triangle ahead: the near side at 100, the far corner at 200.
    QTest::newRow("triangle, far corner")
        << std::vector<QPointF>{{100, -50}, {200, 0}, {100, 50}} << 0.0 << 200.0;
}

void TestField::farthestCrossing()
{
    QFETCH(std::vector<QPointF>, pattern);
    QFETCH(double, theta);
    QFETCH(double, reach);

    const test::Click click =
        test::click(test::patternAntenna("2", pattern), 0.1f, 10.0, 90.0, QPointF(320, 240));
    const SourceOutline outline = unitOutline(click.source);
    const double scale = double(levelRadiusFor(referenceDistanceOf(click.source), 1.0f, 0.1f)) /
                         double(click.ws->maxRadius);
    const double expected = reach * scale;
    QVERIFY2(
        std::abs(reachAt(outline, theta) - expected) <= 1e-6 * std::max(expected, 1.0),
        qPrintable(QStringLiteral("%1 against %2").arg(reachAt(outline, theta)).arg(expected)));

    // E at a point on the ray, exactly and in the map at the pixel there.
    const QPoint q(320 + int(std::lround(80 * std::cos(theta))),
                   240 + int(std::lround(80 * std::sin(theta))));
    const QPointF v = QPointF(q) - outline.centre;
    const double exact = fieldAt(outline, q);
    const double onRay = reachAt(outline, std::atan2(v.y(), v.x())) / std::hypot(v.x(), v.y());
    QVERIFY(std::abs(exact - onRay) <= 1e-9 * std::max(onRay, 1.0));
    const FieldMap map = totalFieldMap(std::span(&outline, 1), canvas);
    if (expected == 0.0) {
        QCOMPARE(exact, 0.0);
        QCOMPARE(map.at(q.x(), q.y()), 0.0f);
    }
}

void TestField::outlineFollowsTheLobe_data()
{
    QTest::addColumn<AntennaFile>("antenna");
    QTest::addColumn<float>("metresPerPixel");
    QTest::addColumn<double>("direction");
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<float>("level");

    struct Case
    {
        const char *name;
        AntennaFile antenna;
        float metresPerPixel;
        double direction;
        QPointF at;
    };
    // 10 W at 15 dBi: the 3 V/m lobe reaches 203 pixels at 0.16 m per pixel.
    const Case cases[] = {
        {"horizontal", test::patternAntenna("2", test::cardioid(400)), 0.16f, 40.0, {320, 240}},
        {"vertical", test::patternAntenna("1", test::beam(720)), 0.12f, 12.0, {120.5, 230}},
        {"mirrored", test::patternAntenna("2", test::lopsided(400)), 0.16f, 250.0, {330, 250}},
        {"sample horizontal",
         test::sampleAntenna("pannello_orizzontale.ant"),
         0.16f,
         300.0,
         {300, 200}},
        {"sample vertical",
         test::sampleAntenna("pannello_verticale.ant"),
         0.12f,
         195.0,
         {500.25, 260}},
        {"reaching beyond the canvas",
         test::patternAntenna("2", test::cardioid(400)),
         0.1f,
         0.0,
         {320, 100}},
    };
    for (const Case &c : cases) {
        for (const float level : {20.0f, 6.0f, 3.0f}) {
            QTest::addRow("%s, %g V/m", c.name, double(level))
                << c.antenna << c.metresPerPixel << c.direction << c.at << level;
        }
    }
}

void TestField::outlineFollowsTheLobe()
{
    QFETCH(AntennaFile, antenna);
    QFETCH(float, metresPerPixel);
    QFETCH(double, direction);
    QFETCH(QPointF, at);
    QFETCH(float, level);

    const test::Click click = test::click(antenna, metresPerPixel, 10.0, direction, at);
    const std::vector<QPointF> &dots = click.plot.levels[levelIndex(level)].dots;
    const SourceOutline outline = unitOutline(click.source);
    const FieldMap map = totalFieldMap(std::span(&outline, 1), canvas);
    const std::vector<QPoint> pixels = isoFieldOutline(map, level);
    QVERIFY(!pixels.empty());

    // An outline pixel has a neighbour beyond the lobe, so the lobe passes within a pixel of
    // it; the map's angles add at most 0.04 px. The canvas's edge and the source's own pixel
    // are outline pixels wherever the lobe is.
    for (const QPoint &p : pixels) {
        if (onBorder(p) || QPointF(p) == outline.centre) {
            continue;
        }
        const double d = distanceToLobe(p, dots);
        QVERIFY2(
            d <= 1.05,
            qPrintable(
                QStringLiteral("(%1, %2) is %3 px from the lobe").arg(p.x()).arg(p.y()).arg(d)));
    }
    // A dot on the lobe's outer envelope whose four pixels lie on both sides of it has one of
    // them, at most sqrt(2) away, on the outline.
    const PixelMask mask(pixels);
    int checked = 0;
    for (const QPointF &dot : dots) {
        const QPointF v = dot - outline.centre;
        if (!inside(dot, 1.0) || std::hypot(v.x(), v.y()) < 3.0 ||
            std::abs(fieldAt(outline, dot) - level) > 1e-5 * level ||
            !cellSplit(std::span(&outline, 1), dot, level)) {
            continue;
        }
        ++checked;
        const double d = mask.nearest(dot);
        QVERIFY2(d <= 1.45, qPrintable(QStringLiteral("dot (%1, %2) is %3 px from the outline")
                                           .arg(dot.x())
                                           .arg(dot.y())
                                           .arg(d)));
    }
    QVERIFY2(checked >= 20, qPrintable(QString::number(checked)));
}

void TestField::twoSourcesAtOnePoint_data()
{
    QTest::addColumn<AntennaFile>("antenna");
    QTest::addColumn<double>("direction");
    QTest::addColumn<float>("level");

    for (const float level : {20.0f, 6.0f, 3.0f}) {
        QTest::addRow("horizontal, %g V/m", double(level))
            << test::patternAntenna("2", test::lopsided(400)) << 70.0 << level;
        QTest::addRow("mirrored, %g V/m", double(level))
            << test::patternAntenna("2", test::lopsided(400)) << 290.0 << level;
        QTest::addRow("sample vertical, %g V/m", double(level))
            << test::sampleAntenna("pannello_verticale.ant") << 200.0 << level;
    }
}

void TestField::twoSourcesAtOnePoint()
{
    QFETCH(AntennaFile, antenna);
    QFETCH(double, direction);
    QFETCH(float, level);

    const QPointF c(320, 240);
    const test::Click click = test::click(antenna, 0.2f, 10.0, direction, c);
    const SourceOutline one = unitOutline(click.source);
    const std::vector<SourceOutline> two{one, one};

    for (const QPointF q : {QPointF(330, 250), QPointF(100, 400), QPointF(620.5, 3)}) {
        const double e = fieldAt(one, q);
        QVERIFY(std::abs(totalFieldAt(two, q) - std::sqrt(2.0) * e) <= 1e-12 * e);
    }

    // Brought back by sqrt(2) towards the source, each outline pixel of the pair lies on the
    // lobe of one: within (1 + 0.04) / sqrt(2) px.
    const std::vector<QPointF> &dots = click.plot.levels[levelIndex(level)].dots;
    const FieldMap map = totalFieldMap(two, canvas);
    const std::vector<QPoint> pixels = isoFieldOutline(map, level);
    QVERIFY(!pixels.empty());
    for (const QPoint &p : pixels) {
        if (onBorder(p) || QPointF(p) == c) {
            continue;
        }
        const QPointF back = c + (QPointF(p) - c) / std::sqrt(2.0);
        const double d = distanceToLobe(back, dots);
        QVERIFY2(d <= 0.75, qPrintable(QStringLiteral("(%1, %2) is %3 px from the lobe")
                                           .arg(p.x())
                                           .arg(p.y())
                                           .arg(d * std::sqrt(2.0))));
    }
    // And each dot, sqrt(2) as far out, has an outline pixel of the pair beside it.
    const PixelMask mask(pixels);
    int checked = 0;
    for (const QPointF &dot : dots) {
        const QPointF out = c + (dot - c) * std::sqrt(2.0);
        const QPointF v = out - c;
        if (!inside(out, 1.0) || std::hypot(v.x(), v.y()) < 3.0 ||
            std::abs(totalFieldAt(two, out) - level) > 1e-5 * level ||
            !cellSplit(two, out, level)) {
            continue;
        }
        ++checked;
        QVERIFY2(mask.nearest(out) <= 1.45,
                 qPrintable(QStringLiteral("(%1, %2)").arg(out.x()).arg(out.y())));
    }
    QVERIFY2(checked >= 20, qPrintable(QString::number(checked)));
}

void TestField::mapReadsTheExactReach_data()
{
    QTest::addColumn<AntennaFile>("antenna");
    QTest::addColumn<double>("direction");
    QTest::addColumn<QPointF>("at");

    QTest::newRow("horizontal") << test::patternAntenna("2", test::cardioid(360)) << 10.0
                                << QPointF(200, 300);
    QTest::newRow("sample vertical, mirrored")
        << test::sampleAntenna("pannello_verticale.ant") << 222.0 << QPointF(400.5, 100);
    QTest::newRow("zigzag") << test::patternAntenna("2", zigzag()) << 135.0 << QPointF(600, 20);
}

void TestField::mapReadsTheExactReach()
{
    QFETCH(AntennaFile, antenna);
    QFETCH(double, direction);
    QFETCH(QPointF, at);

    // The table holds the farthest crossing at each of its angles, and a pixel reads the
    // nearest: its value is that angle's exact reach over its distance, to float rounding.
    const test::Click click = test::click(antenna, 0.1f, 10.0, direction, at);
    const SourceOutline outline = unitOutline(click.source);
    const FieldMap map = totalFieldMap(std::span(&outline, 1), canvas);
    QCOMPARE(map.size, canvas);
    QCOMPARE(map.values.size(), std::size_t(canvas.width() * canvas.height()));
    int zeros = 0;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            const double dx = x - outline.centre.x();
            const double dy = y - outline.centre.y();
            if (dx == 0 && dy == 0) {
                continue;
            }
            const int k = ReachTable::indexOf(std::atan2(dy, dx));
            const double theta = -std::numbers::pi + 2 * std::numbers::pi * k / ReachTable::size;
            const float expected = float(reachAt(outline, theta) / std::hypot(dx, dy));
            const float got = map.at(x, y);
            zeros += expected == 0.0f;
            if (std::abs(got - expected) > 1e-5f * expected) {
                QFAIL(qPrintable(QStringLiteral("(%1, %2): %3 against %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(got, 0, 'g', 9)
                                     .arg(expected, 0, 'g', 9)));
            }
        }
    }
    // Only the partial outline leaves directions without field.
    QCOMPARE(zeros > 0, QByteArray(QTest::currentDataTag()) == "zigzag");
}

void TestField::mapWithinAPixelOfTheExactRule_data()
{
    QTest::addColumn<std::vector<Placed>>("placed");

    const AntennaFile horizontal = test::patternAntenna("2", test::lopsided(400));
    const AntennaFile vertical = test::sampleAntenna("pannello_verticale.ant");
    const AntennaFile partial = test::patternAntenna("2", zigzag());
    QTest::newRow("one") << std::vector<Placed>{{vertical, 0.1f, 10.0, 60.0, {300.5, 200}}};
    QTest::newRow("three") << std::vector<Placed>{
        {horizontal, 0.16f, 10.0, 120.0, {200, 150}},
        {vertical, 0.1f, 20.0, 200.0, {450, 300}},
        {partial, 0.1f, 5.0, 10.0, {300, 400}},
    };
    QTest::newRow("three overlapping") << std::vector<Placed>{
        {horizontal, 0.16f, 10.0, 300.0, {320, 240}},
        {horizontal, 0.2f, 10.0, 30.0, {330, 250}},
        {partial, 0.05f, 1.0, 250.0, {340, 230}},
    };
}

void TestField::mapWithinAPixelOfTheExactRule()
{
    QFETCH(std::vector<Placed>, placed);

    const std::vector<SourceOutline> outlines = outlinesOf(placed);
    const FieldMap map = totalFieldMap(outlines, canvas);
    const int w = canvas.width();
    const int h = canvas.height();
    std::vector<float> exact(std::size_t(w * h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            exact[std::size_t(y * w + x)] = float(totalFieldAt(outlines, QPointF(x, y)));
        }
    }
    // Where the map and the exact rule put a pixel on different sides of a level, the exact
    // outline passes beside it: a neighbour is on the other side by the exact rule.
    for (const float level : defaultSiteLevels) {
        int differ = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const bool in = exact[std::size_t(y * w + x)] >= level;
                if ((map.at(x, y) >= level) == in) {
                    continue;
                }
                ++differ;
                bool besideOutline = false;
                for (int ny = std::max(0, y - 1); ny <= std::min(h - 1, y + 1); ++ny) {
                    for (int nx = std::max(0, x - 1); nx <= std::min(w - 1, x + 1); ++nx) {
                        besideOutline |= (exact[std::size_t(ny * w + nx)] >= level) != in;
                    }
                }
                QVERIFY2(besideOutline, qPrintable(QStringLiteral("%1 V/m at (%2, %3): map %4, "
                                                                  "exact %5")
                                                       .arg(level)
                                                       .arg(x)
                                                       .arg(y)
                                                       .arg(map.at(x, y))
                                                       .arg(exact[std::size_t(y * w + x)])));
            }
        }
        // And that happens only where it passes within r * pi / 65536 px (0.04 at most) of a
        // pixel's centre: for few of the pixels along it.
        int along = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                along += (exact[std::size_t(y * w + x)] >= level) !=
                         (x + 1 < w && exact[std::size_t(y * w + x + 1)] >= level);
            }
        }
        QVERIFY2(differ * 20 <= along,
                 qPrintable(
                     QStringLiteral("%1 V/m: %2 of %3 pixels").arg(level).arg(differ).arg(along)));
    }
}

void TestField::outlinePixels_data()
{
    QTest::addColumn<float>("level");
    QTest::addColumn<std::vector<QPoint>>("expected");

    QTest::newRow("6: inner ring and the bottom edge")
        << 6.0f << std::vector<QPoint>{{1, 1}, {2, 1}, {3, 1}, {1, 2}, {3, 2},
                                       {0, 3}, {1, 3}, {2, 3}, {3, 3}};
    QTest::newRow("7: the peak touches values below")
        << 7.0f << std::vector<QPoint>{{1, 1}, {3, 1}, {2, 2}, {1, 3}};
    QTest::newRow("infinity: only the source")
        << std::numeric_limits<float>::infinity() << std::vector<QPoint>{{2, 2}};
    QTest::newRow("0: the canvas's edge")
        << 0.0f << std::vector<QPoint>{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {0, 1}, {4, 1},
                                       {0, 2}, {4, 2}, {0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3}};
}

void TestField::outlinePixels()
{
    QFETCH(float, level);
    QFETCH(std::vector<QPoint>, expected);

    constexpr float inf = std::numeric_limits<float>::infinity();
    FieldMap map;
    map.size = QSize(5, 4);
    map.values = {0, 0,    0,   0, 0, //
                  0, 7,    6.9, 7, 0, //
                  0, 6,    inf, 6, 0, //
                  6, 7.5f, 6,   6, 1};
    QCOMPARE(isoFieldOutline(map, level), expected);
}

void TestField::fieldsAddInPower()
{
    const std::vector<Placed> placed{
        {test::patternAntenna("2", test::lopsided(400)), 0.16f, 10.0, 120.0, {200, 150}},
        {test::sampleAntenna("pannello_verticale.ant"), 0.1f, 20.0, 200.0, {450.5, 300}},
    };
    Site site;
    for (const Placed &p : placed) {
        site.sources.push_back(
            test::click(p.antenna, p.metresPerPixel, p.power, p.direction, p.at).source);
    }
    const std::vector<SourceOutline> outlines = unitOutlines(site);
    QCOMPARE(outlines.size(), std::size_t(2));
    QCOMPARE(outlines[1].centre, QPointF(450.5, 300));
    QCOMPARE(outlines[1].corners, unitOutline(site.sources[1]).corners);

    for (const QPointF q : {QPointF(10, 10), QPointF(300, 200), QPointF(451, 301)}) {
        const double a = fieldAt(outlines[0], q);
        const double b = fieldAt(outlines[1], q);
        QVERIFY(a > 0 && b > 0);
        QCOMPARE(totalFieldAt(outlines, q), std::sqrt(a * a + b * b));
    }
    const FieldMap both = totalFieldMap(outlines);
    const FieldMap first = totalFieldMap(std::span(outlines).first(1));
    const FieldMap second = totalFieldMap(std::span(outlines).last(1));
    QCOMPARE(both.size, canvas);
    for (std::size_t i = 0; i < both.values.size(); ++i) {
        // Each map rounds to a single once: three roundings of 6e-8 at most.
        const double expected = std::hypot(double(first.values[i]), double(second.values[i]));
        QVERIFY2(std::isinf(expected) ? std::isinf(both.values[i])
                                      : std::abs(both.values[i] - expected) <= 2e-7 * expected,
                 qPrintable(QString::number(i)));
    }
}

void TestField::emptySite()
{
    const FieldMap map = totalFieldMap({}, QSize(7, 5));
    QCOMPARE(map.size, QSize(7, 5));
    QCOMPARE(map.values, std::vector<float>(35, 0.0f));
    QVERIFY(isoFieldOutline(map, 3.0f).empty());
    QCOMPARE(totalFieldAt({}, QPointF(1, 1)), 0.0);
}

// The index only narrows the edges a ray is cast against: at every angle, the reach is the
// same to the bit as cast against all of them, for outlines with lobes that fold back, points
// on the centre and corners on the tabulated angles.
void TestField::edgeIndexFindsEveryCrossing()
{
    AntennaFile folded = test::patternAntenna("2", test::lopsided(400));
    AntennaFile withCentre =
        test::patternAntenna("2", {{0, 0}, {50, 0}, {0, 0}, {0, 40}, {-30, 0}});
    for (const AntennaFile &antenna : {folded, withCentre}) {
        for (const double direction : {90.0, 0.0, 250.0}) {
            SourceOutline indexed =
                unitOutline(test::click(antenna, 0.1f, 10.0, direction, {320, 240}).source);
            QVERIFY(indexed.edges);
            SourceOutline plain = indexed;
            plain.edges.reset();
            for (int k = 0; k < 20000; ++k) {
                const double theta = -std::numbers::pi + 2 * std::numbers::pi * k / 20000;
                QCOMPARE(reachAt(indexed, theta), reachAt(plain, theta));
            }
            for (const QPointF &corner : indexed.corners) {
                const QPointF v = corner - indexed.centre;
                const double theta = std::atan2(v.y(), v.x());
                QCOMPARE(reachAt(indexed, theta), reachAt(plain, theta));
            }
        }
    }
}

// The site takes a click's outline from the dots the click turned and placed: to the bit the
// outline a site file's source gives, for either kind of pattern, mirrored or not, and for a
// real panel's file.
void TestField::clickDotsGiveTheSameOutline()
{
    const AntennaFile panel = test::sampleAntenna(QStringLiteral("pannello_orizzontale.ant"));
    const AntennaFile section = test::sampleAntenna(QStringLiteral("pannello_verticale.ant"));
    for (const AntennaFile &antenna :
         {panel, section, test::patternAntenna("2", test::lopsided(400))}) {
        for (const double direction : {0.0, 37.5, 200.0, 333.0}) {
            const test::Click click = test::click(antenna, 0.05f, 12.5, direction, {310, 205});
            QVERIFY(click.plot.dots);
            const SourceOutline placed = unitOutline(click.source, 0.0, click.plot.dots.get());
            const SourceOutline own = unitOutline(click.source);
            QCOMPARE(placed.corners.size(), own.corners.size());
            QVERIFY(std::memcmp(placed.corners.data(), own.corners.data(),
                                own.corners.size() * sizeof(QPointF)) == 0);
        }
    }
}

// A real sector panel whose beam peaks 32 deg off its file's axis, clockwise on the plan: turned
// to 60 and to 240 deg, its beam lies 32 deg clockwise of each, at 92 and 272 deg, in the lobe
// and in the field alike. A mirrored plot would put the second at 208.
void TestField::squintedBeamTurnsWithItsSector_data()
{
    QTest::addColumn<double>("direction");
    QTest::addColumn<double>("beam");
    QTest::newRow("60") << 60.0 << 92.0;
    QTest::newRow("240") << 240.0 << 272.0;
    QTest::newRow("330") << 330.0 << 2.0;
}

void TestField::squintedBeamTurnsWithItsSector()
{
    QFETCH(double, direction);
    QFETCH(double, beam);
    const QString path = test::realPatternFile("AMB4520R8v06_1845_M45_04T_y1.msi");
    if (path.isEmpty())
        QSKIP("the manufacturers' pattern files are not beside the project");
    const Read<MsiPattern> read = readMsiFile(path);
    QVERIFY2(read.ok(), qPrintable(read.error()));
    const std::optional<AntennaFile> antenna = antennaFromMsi(*read, MsiCut::Horizontal);
    QVERIFY(antenna);
    const QPointF c(320, 240);
    const Source source = test::click(*antenna, 0.5f, 20.0, direction, c).source;
    const auto bearingOf = [c](QPointF p) {
        const double b = std::atan2(p.x() - c.x(), c.y() - p.y()) * 180.0 / std::numbers::pi;
        return b < 0 ? b + 360.0 : b;
    };
    const std::vector<QPointF> dots = lobeDotsOf(source, 6.0f);
    const auto farthest = std::max_element(dots.begin(), dots.end(), [c](QPointF a, QPointF b) {
        return std::hypot(a.x() - c.x(), a.y() - c.y()) < std::hypot(b.x() - c.x(), b.y() - c.y());
    });
    const double drawn = bearingOf(*farthest);
    QVERIFY2(std::abs(std::remainder(drawn - beam, 360.0)) <= 1.5,
             qPrintable(QString::number(drawn)));
    // The field 100 pixels out is strongest along the same bearing.
    const SourceOutline outline = unitOutline(source);
    double strongest = 0.0;
    double at = -1.0;
    for (int tenth = 0; tenth < 3600; ++tenth) {
        const double b = tenth / 10.0 * std::numbers::pi / 180.0;
        const double e = fieldAt(outline, c + 100.0 * QPointF(std::sin(b), -std::cos(b)));
        if (e > strongest) {
            strongest = e;
            at = tenth / 10.0;
        }
    }
    QVERIFY2(std::abs(std::remainder(at - beam, 360.0)) <= 1.5, qPrintable(QString::number(at)));
}

QTEST_GUILESS_MAIN(TestField)
#include "tst_field.moc"
