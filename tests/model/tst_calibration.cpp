/*
 * Checks the arithmetic and texts behind calibrating a drawing: metres per pixel from a measured
 * distance or from a printed scale and resolution, the pointer's position and distance, and the
 * direction dial with its tilt. Most tests take their cases from a table of rows, where a flag or
 * a box number tells a result from a refusal. The default locale is state shared by all of them:
 * it is set once at the start, and the Italian test must put it back. Several rows pin results to
 * the last digit or degree, so a change of rounding or precision shows up here.
 */
#include "model/calibration.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace ondaviva;

class TestCalibration : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the other tests. The readout rows expect a decimal point, which would
    // otherwise depend on the machine's locale.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void markLinesAroundPoint();
    void scale_data();
    void scale();
    void readout_data();
    void readout();
    void italianReadout();
    void dial_data();
    void dial();
    void arrowForNinety();
    void tilt_data();
    void tilt();
    void fromDrawingScale_data();
    void fromDrawingScale();
    void scaleBoxesRead_data();
    void scaleBoxesRead();
};

void TestCalibration::markLinesAroundPoint()
{
    // The arms are uneven: each line starts 4 pixels before the point and ends 5 after it, so 120
    // gives 116 to 125.
    const auto lines = markLines(QPointF(120, 80));
    QCOMPARE(lines[0], QLineF(116, 80, 125, 80));
    QCOMPARE(lines[1], QLineF(120, 76, 120, 85));
}

void TestCalibration::scale_data()
{
    QTest::addColumn<double>("metres");
    QTest::addColumn<QPointF>("first");
    QTest::addColumn<QPointF>("second");
    QTest::addColumn<bool>("computed");
    QTest::addColumn<float>("expected");
    // 200 pixels stand for 10 m, and 10 / 200 = 0.05 metres per pixel.
    QTest::newRow("10 m over 200 px")
        << 10.0 << QPointF(100, 100) << QPointF(300, 100) << true << 0.05f;
    // The points are 3 apart in x and 4 in y, so 5 pixels for 5 m give 1.
    QTest::newRow("diagonal 3-4-5") << 5.0 << QPointF(0.5, 0) << QPointF(3.5, 4) << true << 1.0f;
    // No usable scale: the window then cancels the calibration.
    QTest::newRow("negative distance")
        << -10.0 << QPointF(100, 100) << QPointF(300, 100) << false << 0.0f;
    QTest::newRow("zero distance")
        << 0.0 << QPointF(100, 100) << QPointF(300, 100) << false << 0.0f;
    QTest::newRow("not a number") << std::nan("") << QPointF(100, 100) << QPointF(300, 100) << false
                                  << 0.0f;
    // 1e-50 / 200 = 5e-53 turns into 0 as a single, although the distance typed is above zero.
    QTest::newRow("scale below the smallest single")
        << 1e-50 << QPointF(100, 100) << QPointF(300, 100) << false << 0.0f;
    // Below a micrometre a pixel, lobes no longer fit in a number: 1e-45 read the field as 0
    // next to the antenna.
    QTest::newRow("smallest positive single refused")
        << 200e-45 << QPointF(100, 100) << QPointF(300, 100) << false << 0.0f;
    // 200e-6 / 200 = 1e-6: the lower limit itself is accepted.
    QTest::newRow("a micrometre a pixel kept")
        << 200e-6 << QPointF(100, 100) << QPointF(300, 100) << true << 1e-6f;
    // 200e6 / 200 = 1e6 is the upper limit, also accepted; the next row's 201e6 gives 1.005e6 and
    // is refused.
    QTest::newRow("a thousand km a pixel kept")
        << 200e6 << QPointF(100, 100) << QPointF(300, 100) << true << 1e6f;
    QTest::newRow("beyond a thousand km a pixel")
        << 201e6 << QPointF(100, 100) << QPointF(300, 100) << false << 0.0f;
    // Two marks on one pixel are 0 pixels apart, so there is nothing to divide the distance by.
    QTest::newRow("same pixel") << 10.0 << QPointF(50, 50) << QPointF(50, 50) << false << 0.0f;
    QTest::newRow("beyond a single")
        << 1e300 << QPointF(100, 100) << QPointF(300, 100) << false << 0.0f;
}

void TestCalibration::scale()
{
    QFETCH(double, metres);
    QFETCH(QPointF, first);
    QFETCH(QPointF, second);
    QFETCH(bool, computed);
    QFETCH(float, expected);
    const std::optional<float> scale = calibrationScale(metres, first, second);
    QCOMPARE(scale.has_value(), computed);
    // Rows that expect a refusal carry 0.0f only to fill the column; it is not compared.
    if (computed)
        QCOMPARE(*scale, expected);
}

void TestCalibration::readout_data()
{
    QTest::addColumn<float>("metresPerPixel");
    QTest::addColumn<float>("refX");
    QTest::addColumn<int>("refY");
    QTest::addColumn<QPointF>("pointer");
    QTest::addColumn<QString>("x");
    QTest::addColumn<QString>("y");
    QTest::addColumn<QString>("distance");
    // x and y count from the drawing's corner, the distance from the reference: 260 * 0.05 = 13
    // and 40 * 0.05 = 2, while the pointer lies 160 and 120 pixels from (100, 160), so 200 * 0.05
    // = 10.
    QTest::newRow("calibrated with reference") << 0.05f << 100.0f << 160 << QPointF(260, 40) << "13"
                                               << "2"
                                               << "10";
    QTest::newRow("pixels from the corner") << 1.0f << 0.0f << 0 << QPointF(30, 40) << "30"
                                            << "40"
                                            << "50";
    // 101 * 0.0333 = 3.3633 gives 3.36, and the distance, 101.24 * 0.0333 = 3.371, gives 3.37.
    // Down means towards minus infinity: in the negative row below, a distance just under -0.55
    // becomes -0.56.
    QTest::newRow("rounded down to hundredths") << 0.0333f << 0.0f << 0 << QPointF(101, 7) << "3.36"
                                                << "0.23"
                                                << "3.37";
    // -55.0000008: a whole number once held as a single, just below one in double.
    QTest::newRow("negative scale, single against double")
        << -0.05f << 0.0f << 0 << QPointF(11, 0) << "-0.55"
        << "0"
        << "-0.56";
}

void TestCalibration::readout()
{
    QFETCH(float, metresPerPixel);
    QFETCH(float, refX);
    QFETCH(int, refY);
    QFETCH(QPointF, pointer);
    Worksheet ws;
    ws.metresPerPixel = metresPerPixel;
    ws.refX = refX;
    // QFETCH needs the column's exact type, so the rows hold an int and it is narrowed to 16 bits
    // here; a row's refY has to fit in that.
    ws.refY = static_cast<std::int16_t>(refY);
    const PointerReadout readout = pointerReadout(ws, pointer);
    QTEST(readout.x, "x");
    QTEST(readout.y, "y");
    QTEST(readout.distance, "distance");
}

void TestCalibration::italianReadout()
{
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    Worksheet ws;
    ws.metresPerPixel = 0.0333f;
    const PointerReadout readout = pointerReadout(ws, QPointF(101, 7));
    // Put back before the comparisons, because a failed QCOMPARE returns at once and would leave
    // the Italian locale to the tests that follow. The number keeps its comma, having been turned
    // into text inside pointerReadout. The captions are Italian even under the C locale.
    QLocale::setDefault(QLocale::c());
    QCOMPARE(readout.x, QString("3,36"));
    QCOMPARE(unitCaption(true), QString("metri"));
    QCOMPARE(distanceCaption(false), QString("dist. dal rifer. (pixel)"));
}

// Presses are in the dial's own pixels, with the centre at (22, 22) and y growing downwards.
// Directions run clockwise from 0 at the top.
void TestCalibration::dial_data()
{
    QTest::addColumn<QPointF>("press");
    QTest::addColumn<int>("direction");
    QTest::newRow("above") << QPointF(22, 5) << 0;
    QTest::newRow("right") << QPointF(40, 22) << 90;
    // Straight down is expected as 179, not 180, and two of the diagonals below also come one
    // degree short (314 and 134), while 45, 225 and 270 are exact. A different value of pi or
    // order of operations can move these results by a degree.
    QTest::newRow("below") << QPointF(22, 40) << 179;
    QTest::newRow("left") << QPointF(5, 22) << 270;
    QTest::newRow("upper right") << QPointF(30, 14) << 45;
    QTest::newRow("lower left") << QPointF(14, 30) << 225;
    QTest::newRow("upper left, just under 315") << QPointF(14, 14) << 314;
    QTest::newRow("lower right, just under 135") << QPointF(30, 30) << 134;
    // A press on the centre has no direction of its own; it must give 90.
    QTest::newRow("centre") << QPointF(22, 22) << 90;
}

void TestCalibration::dial()
{
    QFETCH(QPointF, press);
    QTEST(dialDirection(press, singlePi()), "direction");
}

void TestCalibration::arrowForNinety()
{
    const DialArrow arrow = dialArrow(90, singlePi());
    // The expected points are written to three decimals, so exact equality would fail.
    auto near = [](QPointF a, QPointF b) {
        return qAbs(a.x() - b.x()) < 0.005 && qAbs(a.y() - b.y()) < 0.005;
    };
    QVERIFY(near(arrow.shaftEnd, QPointF(40.333, 22)));
    // The two sides of the head are not mirror images: p1 lies 3.183 below the shaft's line at y =
    // 22, p2 3.333 above it. Making them symmetric would break this test.
    QVERIFY(near(arrow.p1, QPointF(40.054, 25.183)));
    QVERIFY(near(arrow.p2, QPointF(40.054, 18.667))); // k = 4, whole: 22 - 4 / 1.2
    QVERIFY(near(arrow.tip, QPointF(44, 22)));
}

// Tilt is 0 at 90 and grows to 90 straight down. The rows fit direction - 90 up to 180 and 270 -
// direction beyond it: 10 gives -80, 200 gives 70 and 359 gives -89. Both forms give 90 at 180, so
// there is no jump there.
void TestCalibration::tilt_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("tilt");
    QTest::newRow("90") << 90 << 0;
    QTest::newRow("10") << 10 << -80;
    QTest::newRow("179") << 179 << 89;
    QTest::newRow("180") << 180 << 90;
    QTest::newRow("200") << 200 << 70;
    QTest::newRow("359") << 359 << -89;
}

void TestCalibration::tilt()
{
    QFETCH(int, direction);
    QTEST(tiltFor(direction), "tilt");
}

// A pixel covers 0.0254 / dpi metres of paper (an inch is 0.0254 m), multiplied by the scale for
// the real distance: 1:100 at 150 dpi gives 100 * 0.0254 / 150 = 0.01693 m. For the A4 page, 842
// pt over 640 pixels make 54.73 dpi, so 1:200 gives about 0.0928 m.
void TestCalibration::fromDrawingScale_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("dpi");
    QTest::addColumn<bool>("computed");
    QTest::addColumn<float>("expected");
    // An A4 landscape page (842 pt wide) rendered 640 pixels wide.
    QTest::newRow("1:200, A4 page on the canvas")
        << 200.0 << 72.0 * 640 / 842 << true << float(200 * 0.0254 / (72.0 * 640 / 842));
    QTest::newRow("1:100 at 150 dpi") << 100.0 << 150.0 << true << 0.016933333f;
    QTest::newRow("1:2000 at 300 dpi") << 2000.0 << 300.0 << true << float(2000 * 0.0254 / 300);
    QTest::newRow("scale 0") << 0.0 << 150.0 << false << 0.0f;
    QTest::newRow("negative dpi") << 100.0 << -150.0 << false << 0.0f;
    QTest::newRow("not a number") << std::nan("") << 150.0 << false << 0.0f;
    QTest::newRow("beyond a thousand km a pixel") << 1e12 << 1.0 << false << 0.0f;
    QTest::newRow("below a micrometre a pixel") << 1e-6 << 1e3 << false << 0.0f;
    // The scale dialog's ranges: 1:1 to 1:1,000,000, 1 to 10,000 dpi.
    QTest::newRow("1:1 at 10000 dpi") << 1.0 << 1e4 << true << float(0.0254 / 1e4);
    // 25400 m a pixel is the most the dialog's ranges can give, and 1:1 at 10000 dpi, 2.54e-6 m,
    // the least. Both lie inside the limits of a micrometre and a thousand km a pixel.
    QTest::newRow("1:1000000 at 1 dpi") << 1e6 << 1.0 << true << float(1e6 * 0.0254);
    // This row and the three after it would give ordinary pixel sizes (0.5 * 0.0254 / 150 is about
    // 8.5e-5 m), so the refusal has to come from the range of the scale or of the dpi, not from
    // the result.
    QTest::newRow("1:0.5") << 0.5 << 150.0 << false << 0.0f;
    QTest::newRow("1:1000001") << 1000001.0 << 150.0 << false << 0.0f;
    QTest::newRow("0.5 dpi") << 200.0 << 0.5 << false << 0.0f;
    QTest::newRow("10001 dpi") << 200.0 << 10001.0 << false << 0.0f;
}

void TestCalibration::fromDrawingScale()
{
    QFETCH(double, scale);
    QFETCH(double, dpi);
    QFETCH(bool, computed);
    QFETCH(float, expected);
    const std::optional<float> metresPerPixel = drawingScaleMetresPerPixel({scale, dpi});
    QCOMPARE(bool(metresPerPixel), computed);
    if (computed)
        QCOMPARE(*metresPerPixel, expected);
}

void TestCalibration::scaleBoxesRead_data()
{
    QTest::addColumn<QString>("scale");
    QTest::addColumn<QString>("dpi");
    // -1 when both boxes are good, 0 for the scale box, 1 for the dpi box.
    QTest::addColumn<int>("badBox");
    QTest::addColumn<QString>("error");
    const QString scaleBad =
        QStringLiteral("Il valore della casella 'Scala 1:' deve essere un numero maggiore di 0.");
    const QString dpiBad = QStringLiteral(
        "Il valore della casella 'Risoluzione (dpi)' deve essere un numero maggiore di 0.");
    QTest::newRow("good") << "200"
                          << "150" << -1 << "";
    // Spaces around a number are ignored, not reported as an error.
    QTest::newRow("blanks around") << " 200 "
                                   << "150 " << -1 << "";
    QTest::newRow("scale empty") << ""
                                 << "150" << 0 << scaleBad;
    // The box's caption already holds the "1:", so only the number after it is accepted.
    QTest::newRow("scale not a number") << "1:200"
                                        << "150" << 0 << scaleBad;
    QTest::newRow("scale zero") << "0"
                                << "150" << 0 << scaleBad;
    QTest::newRow("scale negative") << "-200"
                                    << "150" << 0 << scaleBad;
    QTest::newRow("dpi empty") << "200"
                               << "" << 1 << dpiBad;
    QTest::newRow("dpi text") << "200"
                              << "alta" << 1 << dpiBad;
    QTest::newRow("dpi zero") << "200"
                              << "0" << 1 << dpiBad;
    QTest::newRow("dpi negative") << "200"
                                  << "-72" << 1 << dpiBad;
    // Only one error is reported, and the scale box comes first.
    QTest::newRow("both bad: the scale first") << "x"
                                               << "y" << 0 << scaleBad;
    // Numbers outside the ranges a site file keeps too: the box and its range are named.
    const QString scaleRange =
        QStringLiteral("Il valore della casella 'Scala 1:' deve essere un numero da 1 a 1000000.");
    const QString dpiRange = QStringLiteral(
        "Il valore della casella 'Risoluzione (dpi)' deve essere un numero da 1 a 10000.");
    // 0.5 is above 0, so it gets the message with the range, while 0 and negative numbers get the
    // "maggiore di 0" one.
    QTest::newRow("scale below 1") << "0.5"
                                   << "150" << 0 << scaleRange;
    QTest::newRow("scale above a million") << "1000001"
                                           << "150" << 0 << scaleRange;
    QTest::newRow("scale 1e308") << "1e308"
                                 << "150" << 0 << scaleRange;
    QTest::newRow("dpi below 1") << "200"
                                 << "0.5" << 1 << dpiRange;
    // The fraction counts: 10000.5 must be refused, not cut to 10000 and accepted.
    QTest::newRow("dpi above 10000") << "200"
                                     << "10000.5" << 1 << dpiRange;
    // The scale's range is judged before the dpi box is reported at all, even though 0 dpi is the
    // plainer mistake.
    QTest::newRow("scale out of range, dpi bad: the scale first") << "2000000"
                                                                  << "0" << 0 << scaleRange;
}

void TestCalibration::scaleBoxesRead()
{
    QFETCH(QString, scale);
    QFETCH(QString, dpi);
    QFETCH(int, badBox);
    QFETCH(QString, error);
    const DrawingScaleRead read = readDrawingScale(scale, dpi);
    QCOMPARE(read.badBox, badBox);
    QCOMPARE(read.error, error);
    // A drawing must be there exactly when no box is at fault.
    QCOMPARE(bool(read.drawing), badBox < 0);
    // Both good rows stand for 200 and 150, so the expected value is fixed here. A good row with
    // other numbers would need columns of its own.
    if (read.drawing)
        QCOMPARE(*read.drawing, (DrawingScale{200.0, 150.0}));
    // Too large a scale names its box and its range.
    const DrawingScaleRead huge = readDrawingScale(QStringLiteral("1e15"), QStringLiteral("1"));
    QCOMPARE(huge.badBox, 0);
    QVERIFY(huge.error.contains("'Scala 1:'") && huge.error.contains("da 1 a 1000000"));
    // Each range's ends are taken.
    for (const auto &[endScale, endDpi] : {std::pair{"1", "1"}, std::pair{"1000000", "10000"},
                                           std::pair{"1", "10000"}, std::pair{"1000000", "1"}}) {
        // All four pairings of the smallest and largest values are tried, so that no limit on the
        // two combined can refuse what each box allows. On failure the message printed is the
        // reader's own error.
        const DrawingScaleRead ends =
            readDrawingScale(QString::fromLatin1(endScale), QString::fromLatin1(endDpi));
        QVERIFY2(ends.drawing, qPrintable(ends.error));
    }
}

QTEST_GUILESS_MAIN(TestCalibration)
#include "tst_calibration.moc"
