/*
 * Checks the layout of what is drawn over the canvas: the scale bar, the colour legend, the circle
 * around the antenna and the compass rose with its typed angle. The functions turn numbers and
 * text into positions, so nothing is painted: data rows supply the input, and the results are
 * compared with worked values. The scale bar and the circle return either a layout or an Italian
 * error text, and the tests for refused input check that the layout is missing and the text is
 * right. Many expected coordinates are the values of singles written out as doubles. The default
 * locale is the only changing state the tests share, and it is reset before each one.
 */
#include "model/annotationlayout.h"
#include "model/exposure.h"
#include "model/worksheet.h"

#include <QLocale>
#include <QTest>

#include <cmath>
#include <limits>

using namespace ondaviva;

namespace {

// Both messages are compared letter for letter, so rewording one in the layout code means changing
// it here too.
const QString notCalibrated = QStringLiteral("Bisogna eseguire prima la calibrazione");
const QString negativeRadius =
    QStringLiteral("Il raggio deve essere un numero di metri maggiore o uguale a 0");

using Points = QList<QPointF>;

// The order must match the expected lists in compassPoints_data: four tips, four waists, then the
// letter, with north, south, east, west inside each group. A swap would compare the wrong points.
Points pointsOf(const CompassRose &r)
{
    return {r.northTip,   r.southTip,  r.eastTip,   r.westTip,     r.northWaist,
            r.southWaist, r.eastWaist, r.westWaist, r.letterCentre};
}

} // namespace

class TestAnnotations : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and data row. It also restores the C locale
    // when compassAngleTextItalian fails, because a failed QCOMPARE returns before that test's own
    // reset.
    void init() { QLocale::setDefault(QLocale::c()); }

    void scaleBar_data();
    void scaleBar();
    void scaleBarRefused_data();
    void scaleBarRefused();
    void legendMatchesTheLobeColours();
    void circle_data();
    void circle();
    void circleRefused_data();
    void circleRefused();
    void compassPoints_data();
    void compassPoints();
    void compassStrokesAtZero();
    void compassAngleText_data();
    void compassAngleText();
    void compassAngleTextItalian();
    void compassAngleWraps();
};

void TestAnnotations::scaleBar_data()
{
    // The half value is 5 * 10^n metres and the full value twice that, n being the exponent. Half
    // the bar is then L = 5 * 10^n / metresPerPixel pixels long.
    QTest::addColumn<float>("metresPerPixel");
    QTest::addColumn<int>("exponent");
    QTest::addColumn<double>("halfLength");
    QTest::addColumn<double>("halfValue");
    QTest::addColumn<double>("fullValue");
    // In x these are 14 + L, 16 + 1.9 L, 20 + L and 20 + 2 L. L = 100 gives 114, 206, 120 and 220.
    QTest::addColumn<Points>("expected"); // half label, full label, half bar end, frame end

    // 0.1f is a little above 0.1, so L falls just short of 50; as singles the points are whole.
    QTest::newRow("0.1") << 0.1f << 0 << 49.999999254941955 << 5.0 << 10.0
                         << Points{{64, 464}, {111, 464}, {70, 464}, {120, 464}};
    // With n = 0 half the bar would be 5 / 2 = 2.5 pixels; n = 1 gives 50 / 2 = 25.
    QTest::newRow("2: n = 0 is too short") << 2.0f << 1 << 25.0 << 50.0 << 100.0
                                           << Points{{39, 464}, {63.5, 464}, {45, 464}, {70, 464}};
    // n = 0 would give 5 / 0.5 = 10 pixels, which is still too short, so n = 1 gives 100.
    QTest::newRow("0.5") << 0.5f << 1 << 100.0 << 50.0 << 100.0
                         << Points{{114, 464}, {206, 464}, {120, 464}, {220, 464}};
    // n = 3 would give 5000 / 1000 = 5 pixels, so n goes up to 4 and half the bar is 50.
    QTest::newRow("1000") << 1000.0f << 4 << 50.0 << 50000.0 << 100000.0
                          << Points{{64, 464}, {111, 464}, {70, 464}, {120, 464}};
    // Fine scale: n stays 0 and the frame reaches past the canvas's right edge.
    QTest::newRow("0.01") << 0.01f << 0 << 500.0000111758711 << 5.0 << 10.0
                          << Points{{514, 464}, {966, 464}, {520, 464}, {1020, 464}};
}

void TestAnnotations::scaleBar()
{
    QFETCH(float, metresPerPixel);
    QFETCH(int, exponent);
    QFETCH(double, halfLength);
    QFETCH(double, halfValue);
    QFETCH(double, fullValue);
    QFETCH(Points, expected);

    const ScaleBarResult result = scaleBarLayout(metresPerPixel);
    // QVERIFY leaves the function on failure, which is what allows *result.bar to be read below.
    QVERIFY(result.bar);
    QVERIFY(result.error.isEmpty());
    const ScaleBarLayout &bar = *result.bar;
    QCOMPARE(int(bar.exponent), exponent);
    // QCOMPARE lets doubles differ by about one part in 10^12, fine enough to tell
    // 49.999999254941955 from 50.
    QCOMPARE(bar.halfLength, halfLength);
    QCOMPARE(bar.halfValue, halfValue);
    QCOMPARE(bar.fullValue, fullValue);
    // The zero label and the start of the bar do not move with the scale, so they are fixed here
    // and not in the rows.
    QCOMPARE(bar.zeroLabel, QPointF(16, 464));
    QCOMPARE(bar.barStart, QPointF(20, 460));
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE((Points{bar.halfLabel, bar.fullLabel, bar.halfBarEnd, bar.fullBarEnd}), expected);
}

void TestAnnotations::scaleBarRefused_data()
{
    QTest::addColumn<float>("metresPerPixel");
    // The bar refuses a scale of exactly 1, whereas the circle accepts it and takes metres as
    // pixels.
    QTest::newRow("exactly 1: not calibrated") << 1.0f;
    QTest::newRow("0") << 0.0f;
    QTest::newRow("negative") << -0.5f;
    QTest::newRow("infinite") << std::numeric_limits<float>::infinity();
    // NaN makes every ordered comparison false, so a plain "scale <= 0" test would let it through.
    QTest::newRow("nan") << std::numeric_limits<float>::quiet_NaN();
}

void TestAnnotations::scaleBarRefused()
{
    QFETCH(float, metresPerPixel);
    const ScaleBarResult result = scaleBarLayout(metresPerPixel);
    QVERIFY(!result.bar);
    QCOMPARE(result.error, notCalibrated);
}

void TestAnnotations::legendMatchesTheLobeColours()
{
    // Each swatch has the colour its level's lobe is plotted in, and sits 12 pixels left of
    // its text and 6 below its top.
    int matched = 0;
    for (const LegendRow &row : legendRows) {
        // The last three characters must go before the conversion, because toFloat returns 0 for
        // text that is not wholly a number.
        const float volts = QString::fromLatin1(row.text).trimmed().chopped(3).toFloat();
        for (const FieldLevel &level : fieldLevels) {
            // Exact equality is enough here: a row's number and the level's constant must be the
            // same single.
            if (level.volts == volts) {
                QCOMPARE(row.colour, level.colour);
                ++matched;
            }
        }
        // The two corners span 8 by 4 pixels. They are checked for every row, even one that
        // matches no level.
        QCOMPARE(row.swatchCorner1, row.textAt + QPointF(-12, 6));
        QCOMPARE(row.swatchCorner2, row.textAt + QPointF(-4, 10));
    }
    // Without this count the test would pass if no text matched a level, since the colour
    // comparison would never run. Adding a level to the legend changes the number.
    QCOMPARE(matched, 4);
}

void TestAnnotations::circle_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<float>("metresPerPixel");
    QTest::addColumn<float>("radiusMetres");
    // The radius in pixels is the metres divided by the scale, 50 / 0.5 = 100. The label stands at
    // the right end of the circle, level with the centre: x = 100.5 + 100 = 200.5.
    QTest::addColumn<double>("radiusPixels");
    QTest::addColumn<QPointF>("labelAt");

    // The antenna at (100.5, 200).
    QTest::newRow("50 at 0.5 m/pixel") << "50" << 0.5f << 50.0f << 100.0 << QPointF(200.5, 200);
    QTest::newRow("not calibrated: pixels") << "50" << 1.0f << 50.0f << 50.0 << QPointF(150.5, 200);
    // Text without a number, like an empty answer, gives a circle of radius 0 and not an error.
    QTest::newRow("abc") << "abc" << 0.5f << 0.0f << 0.0 << QPointF(100.5, 200);
    QTest::newRow("empty") << "" << 0.5f << 0.0f << 0.0 << QPointF(100.5, 200);
    // A comma or a point is the decimal mark: "12,5" is never cut to 12.
    QTest::newRow("decimal comma") << "12,5" << 1.0f << 12.5f << 12.5 << QPointF(113, 200);
    QTest::newRow("decimal point") << "12.5" << 1.0f << 12.5f << 12.5 << QPointF(113, 200);
    // What follows the number is ignored: 7.5 / 0.25 = 30 pixels, so the label is at 130.5.
    QTest::newRow("decimal comma and unit")
        << "7,5 m" << 0.25f << 7.5f << 30.0 << QPointF(130.5, 200);
    QTest::newRow("whole number and unit")
        << "10 m" << 1.0f << 10.0f << 10.0 << QPointF(110.5, 200);
    QTest::newRow("leading blanks, unit")
        << " 7.5 m" << 0.25f << 7.5f << 30.0 << QPointF(130.5, 200);
    // The radius is a single: 0.1 m is 0.1f before it is divided.
    QTest::newRow("0.1 m") << "0.1" << 0.5f << 0.1f << 0.20000000298023224
                           << QPointF(100.69999694824219, 200);
}

void TestAnnotations::circle()
{
    QFETCH(QString, answer);
    QFETCH(float, metresPerPixel);
    QFETCH(float, radiusMetres);
    QFETCH(double, radiusPixels);
    QFETCH(QPointF, labelAt);

    Worksheet ws;
    ws.metresPerPixel = metresPerPixel;
    // The half pixel shows that the centre keeps its fraction in x.
    ws.originX = 100.5f;
    ws.originY = 200;
    const CircleResult result = circleLayout(ws, answer);
    QVERIFY(result.circle);
    QVERIFY(result.error.isEmpty());
    QCOMPARE(result.circle->radiusMetres, radiusMetres);
    QCOMPARE(result.circle->centre, QPointF(100.5, 200));
    QCOMPARE(result.circle->radiusPixels, radiusPixels);
    // The label position is a single as well: 100.5 + 0.2 becomes 100.69999694824219, the single
    // nearest to 100.7.
    QCOMPARE(result.circle->labelAt, labelAt);
}

void TestAnnotations::circleRefused_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<float>("metresPerPixel");
    QTest::addColumn<QString>("error");

    QTest::newRow("negative") << "-5" << 1.0f << negativeRadius;
    QTest::newRow("negative fraction") << " -0.5" << 0.5f << negativeRadius;
    // The largest single is about 3.4e38, so 1e39 has no finite value as a radius and gets the
    // radius message, although the scale is fine.
    QTest::newRow("beyond a single") << "1e39" << 1.0f << negativeRadius;
    // Dividing by this scale would give no finite radius, so the answer "50" is refused with the
    // calibration message.
    QTest::newRow("scale 0") << "50" << 0.0f << notCalibrated;
    QTest::newRow("negative scale") << "50" << -2.0f << notCalibrated;
    QTest::newRow("infinite scale")
        << "50" << std::numeric_limits<float>::infinity() << notCalibrated;
}

void TestAnnotations::circleRefused()
{
    QFETCH(QString, answer);
    QFETCH(float, metresPerPixel);
    QFETCH(QString, error);

    Worksheet ws;
    ws.metresPerPixel = metresPerPixel;
    ws.originX = 100.0f;
    ws.originY = 100;
    const CircleResult result = circleLayout(ws, answer);
    QVERIFY(!result.circle);
    QCOMPARE(result.error, error);
}

void TestAnnotations::compassPoints_data()
{
    // At angle 0 north points up, towards smaller y. The tips lie 20 pixels from the centre, the
    // waists 20 / 6 = 3.33 and the letter 26.67.
    QTest::addColumn<double>("theta");
    QTest::addColumn<QPointF>("centre");
    // This is -40 times the sine of the angle as a whole number. East and west take their y
    // offsets from it, which is why those points stray slightly from a true rotation at 45
    // degrees.
    QTest::addColumn<int>("q");
    // TN, TS, TE, TW, WN, WS, WE, WW, NC
    QTest::addColumn<Points>("expected");

    QTest::newRow("0, preview") << 0.0 << QPointF(40, 40) << 0
                                << Points{{40, 20},
                                          {40, 60},
                                          {60, 40},
                                          {20, 40},
                                          {40, 36.66666793823242},
                                          {40, 43.33333206176758},
                                          {43.33333206176758, 40},
                                          {36.66666793823242, 40},
                                          {40, 13.333333015441895}};
    // North points right, east points down, the letter stands right of the star.
    QTest::newRow("90, pasted") << 90.0 << QPointF(580, 40) << -40
                                << Points{{600, 40},
                                          {560, 40},
                                          {580, 60},
                                          {580, 20},
                                          {583.3333129882812, 40},
                                          {576.6666870117188, 40},
                                          {580, 43.33333206176758},
                                          {580, 36.66666793823242},
                                          {606.6666870117188, 40}};
    // Q is the whole number -28 (from -28.28): the east and west y offsets are 14 and 28/12.
    QTest::newRow("45, pasted") << 45.0 << QPointF(580, 40) << -28
                                << Points{{594.1421508789062, 25.857864379882812},
                                          {565.8578491210938, 54.14213562011719},
                                          {594.1421508789062, 54},
                                          {565.8578491210938, 26},
                                          {582.3569946289062, 37.64297866821289},
                                          {577.6430053710938, 42.35702133178711},
                                          {582.3569946289062, 42.33333206176758},
                                          {577.6430053710938, 37.66666793823242},
                                          {598.856201171875, 21.14381980895996}};
}

void TestAnnotations::compassPoints()
{
    QFETCH(double, theta);
    QFETCH(QPointF, centre);
    QFETCH(int, q);
    QFETCH(Points, expected);

    const CompassRose rose = compassRose(centre, theta, singlePi());
    QCOMPARE(int(rose.q), q);
    QCOMPARE(rose.centre, centre);
    const Points got = pointsOf(rose);
    // Each row must list all nine points, because expected is indexed by the size of got.
    for (int i = 0; i < got.size(); ++i) {
        // Exactly the singles: a double left unrounded would differ in the 8th digit.
        QCOMPARE(got[i].x(), expected[i].x());
        QCOMPARE(got[i].y(), expected[i].y());
    }
}

void TestAnnotations::compassStrokesAtZero()
{
    // With no rotation the expected strokes can be checked by eye against the named tips and
    // waists.
    const CompassRose r = compassRose(QPointF(40, 40), 0.0, singlePi());
    const QPointF o(40, 40);
    const std::vector<RoseStroke> strokes = roseStrokes(r);
    // This mirrors RoseStroke, where a missing start means that the line goes on from the previous
    // end. The order of the strokes is therefore part of the result.
    struct Expected
    {
        bool fromCentreOrLetter; // given start, else on from the previous end
        QPointF from;
        QPointF to;
    };
    // The letter is drawn in two halves from its middle, (40, 13.33). One goes by (+3, +5) and
    // then up to (+3, -6); the other goes by (-3, -5) and then down to (-3, +6).
    const QPointF nc = r.letterCentre;
    // Each arm takes five strokes: centre to tip, then centre to waist to tip on either side. Four
    // arms make 20, and the letter adds 4.
    const Expected expected[] = {
        {true, o, r.northTip},
        {true, o, r.eastWaist},
        {false, {}, r.northTip},
        {true, o, r.westWaist},
        {false, {}, r.northTip},
        {true, o, r.southTip},
        {true, o, r.westWaist},
        {false, {}, r.southTip},
        {true, o, r.eastWaist},
        {false, {}, r.southTip},
        {true, o, r.westTip},
        {true, o, r.southWaist},
        {false, {}, r.westTip},
        {true, o, r.northWaist},
        {false, {}, r.westTip},
        {true, o, r.eastTip},
        {true, o, r.northWaist},
        {false, {}, r.eastTip},
        {true, o, r.southWaist},
        {false, {}, r.eastTip},
        // The letter N, upright: from y 7.33 to 19.33 and from x 37 to 43.
        {true, nc, {43, 18.333332061767578}},
        {false, {}, {43, 7.3333330154418945}},
        {true, nc, {37, 8.333333015441895}},
        {false, {}, {37, 19.333332061767578}},
    };
    // The sizes must agree before the loop, which indexes expected by the number of strokes
    // returned.
    QCOMPARE(strokes.size(), std::size(expected));
    for (std::size_t i = 0; i < strokes.size(); ++i) {
        QCOMPARE(strokes[i].from.has_value(), expected[i].fromCentreOrLetter);
        // A continued stroke has no start to read, and its expected from is just a default point.
        if (strokes[i].from)
            QCOMPARE(*strokes[i].from, expected[i].from);
        QCOMPARE(strokes[i].to, expected[i].to);
    }
}

void TestAnnotations::compassAngleText_data()
{
    QTest::addColumn<QString>("text");
    // The marker lies below -1, the lowest angle accepted here, so it cannot be mistaken for a
    // real answer.
    QTest::addColumn<int>("angle"); // -100: refused

    QTest::newRow("0") << "0" << 0;
    QTest::newRow("359") << "359" << 359;
    // One step past either end is accepted as typed; wrapCompassAngle turns 360 into 0 and -1 into
    // 359.
    QTest::newRow("360, wrapped later") << "360" << 360;
    QTest::newRow("-1, wrapped later") << "-1" << -1;
    QTest::newRow("400") << "400" << -100;
    QTest::newRow("-2") << "-2" << -100;
    QTest::newRow("45.5 to even") << "45.5" << 46;
    // This row tells the rounding rules apart: a half goes to the even number, 44, where rounding
    // halves up would give 45.
    QTest::newRow("44.5 to even") << "44.5" << 44;
    QTest::newRow("44.6") << "44.6" << 45;
    QTest::newRow("leading zero") << "045" << 45;
    QTest::newRow("lone minus") << "-" << -100;
    // Unlike the circle's radius, an angle with no number in it is refused and not read as 0.
    QTest::newRow("empty") << "" << -100;
    QTest::newRow("letters") << "abc" << -100;
    // The angle is returned in 16 bits, at most 32767, so 70000 must be refused before it is
    // narrowed.
    QTest::newRow("beyond 16 bits") << "70000" << -100;
}

void TestAnnotations::compassAngleText()
{
    QFETCH(QString, text);
    QFETCH(int, angle);
    const std::optional<std::int16_t> got = compassAngleFromText(text);
    // Acceptance is compared for every row; the value is compared only when there is one.
    QCOMPARE(got.has_value(), angle != -100);
    if (got)
        QCOMPARE(int(*got), angle);
}

void TestAnnotations::compassAngleTextItalian()
{
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    // The comma is the decimal mark in this locale, so the text is 45.5, which rounds to the even
    // 46.
    QCOMPARE(compassAngleFromText(u"45,5"), std::optional<std::int16_t>(46));
    QLocale::setDefault(QLocale::c());
}

void TestAnnotations::compassAngleWraps()
{
    // Only the two values just outside 0 to 359 change; the ends themselves stay as they are.
    QCOMPARE(int(wrapCompassAngle(360)), 0);
    QCOMPARE(int(wrapCompassAngle(-1)), 359);
    QCOMPARE(int(wrapCompassAngle(0)), 0);
    QCOMPARE(int(wrapCompassAngle(359)), 359);
    QCOMPARE(int(wrapCompassAngle(180)), 180);
}

// This main creates no application object, which is enough for layouts and locales. The moc
// include after it is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_APPLESS_MAIN(TestAnnotations)
#include "tst_annotationlayout.moc"
