/*
 * Drives the plan window with simulated mouse presses, menu commands and text boxes, then checks
 * the worksheet, the captions, single pixels and the snapshot files that result. Right presses on
 * the plan are order dependent: the first two set the calibration points, the third sets the
 * reference, and a fourth leaves the worksheet alone. The known distance goes into its box before
 * the points are pressed, because the second point turns it into a scale. The later tests cover
 * the direction box, its scroll bar, the tilt derived from it and the dial.
 */
#include "tests/ui/windowfixture.h"

#include <QScrollBar>
#include <QtTest>

using namespace ondaviva;

namespace {
const QColor black(0, 0, 0);
const QColor white(255, 255, 255);
const QColor grey(200, 200, 200);
const QString help4 =
    QStringLiteral("Inserisci il valore della 'Potenza al connettore' che sarà utilizzata");
} // namespace

class TestCalibrationPanel : public QObject
{
    Q_OBJECT
private slots:
    // A new window for every test function and data row keeps points, scale and captions from
    // carrying over, and cleanup() runs even after a failed check.
    void init() { f = std::make_unique<test::WindowFixture>(); }
    void cleanup() { f.reset(); }

    void firstPointDrawsItsMark();
    void calibrateReferenceAndReadOut();
    void fourthClickOnlySnapshots();
    void samePixelTwiceFails();
    void cancelWithNothingSetPaintsNothing_data();
    void cancelWithNothingSetPaintsNothing();
    void cancelCalibrationWithFirstPointOnly();
    void cancelCalibrationErasesReferenceToo();
    void readoutBackInPixelsAfterCancel();
    void calibratedLobesUseTheScale();

    void arrowsWrap();
    void tiltFollows_data();
    void tiltFollows();
    void dialPressSetsDirection();
    void arrowForNinety();

private:
    // On a grey plan the white strokes that erase a mark can be told from pixels nobody touched;
    // on a white plan both would look the same.
    void greyBackground()
    {
        QImage picture(640, 480, QImage::Format_RGB32);
        picture.fill(grey);
        f->plan().setBackground(picture);
    }
    // Sets the distance first, then the two points, 200 pixels apart on row 100. With "10" the
    // scale is 10 / 200 = 0.05 metres per pixel, and the next right press sets the reference.
    void calibrate(const char *metres)
    {
        f->box("Text4")->setText(metres);
        f->press(2, 100, 100);
        f->press(2, 300, 100);
    }

    std::unique_ptr<test::WindowFixture> f;
};

void TestCalibrationPanel::firstPointDrawsItsMark()
{
    // Taken before the press, so that the comparison below finds just the pixels the mark changed.
    const QImage before = f->planImage();
    f->press(2, 120, 80);
    QCOMPARE(f->ws().calib1X, 120.0f);
    QCOMPARE(f->ws().calib1Y, 80.0f);
    // One press must leave the second point at zero, its unset value.
    QCOMPARE(f->ws().calib2X, 0.0f);
    const QImage after = f->planImage();
    int changed = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (after.pixelColor(x, y) != before.pixelColor(x, y)) {
                ++changed;
                // The arms reach four pixels to each side of (120, 80), hence 116 to 124 across
                // and 76 to 84 down.
                QVERIFY2((y == 80 && x >= 116 && x <= 124) || (x == 120 && y >= 76 && y <= 84),
                         qPrintable(QString("stray pixel %1,%2").arg(x).arg(y)));
                QCOMPARE(after.pixelColor(x, y), black);
            }
    QCOMPARE(changed, 17); // two lines of nine pixels sharing the centre
    QCOMPARE(f->help(), help4);
    // The snapshot is written after the mark is drawn. QImage equality also looks at the format,
    // so the loaded file is converted first.
    QCOMPARE(QImage(f->snapshotFile()).convertToFormat(QImage::Format_RGB32), after);
}

void TestCalibrationPanel::calibrateReferenceAndReadOut()
{
    QCOMPARE(f->text("Label12"), QString()); // empty until the pointer first moves
    calibrate("10");
    QCOMPARE(f->ws().metresPerPixel, 0.05f);
    QCOMPARE(f->text("Label16"), QString("metri"));
    QCOMPARE(f->text("Label17"), QString("dist. dal rifer. (metri)"));
    QCOMPARE(f->planImage().pixelColor(200, 100), black); // the line between the points
    f->press(2, 100, 160);
    QCOMPARE(f->ws().refX, 100.0f);
    // The reference is a float in x but a 16-bit integer in y, and QCOMPARE wants the same type on
    // both sides.
    QCOMPARE(f->ws().refY, std::int16_t(160));
    // At 0.05 metres per pixel, 260 reads 13 and 40 reads 2. The reference at (100, 160) is 160
    // pixels across and 120 down from here, so 200 pixels away, which reads 10.
    f->move(260, 40);
    QCOMPARE(f->text("Label12"), QString("13"));
    QCOMPARE(f->text("Label13"), QString("2"));
    QCOMPARE(f->text("Label14"), QString("10"));
}

void TestCalibrationPanel::fourthClickOnlySnapshots()
{
    calibrate("10");
    f->press(2, 100, 160);
    // A copy, so the comparison after the press is against the old values and not the live
    // worksheet.
    const Worksheet before = f->ws();
    const QImage image = f->planImage();
    const QByteArray snapshot = test::readBytes(f->snapshotFile());
    f->window->findChild<QPlainTextEdit *>("Text9")->setPlainText("x");

    f->press(2, 400, 400);
    QVERIFY(f->ws() == before);
    QCOMPARE(f->planImage(), image);
    // The press still takes a snapshot: the one from before it has become the undo file.
    QCOMPARE(test::readBytes(f->undoFile()), snapshot);
    QCOMPARE(f->help(), help4);
}

void TestCalibrationPanel::samePixelTwiceFails()
{
    // Two clicks on one pixel give no scale: the calibration starts again, as for a
    // missing distance, and no caption says "metri".
    greyBackground();
    f->box("Text4")->setText("10");
    f->press(2, 100, 100);
    f->press(2, 100, 100);
    QCOMPARE(f->prompts->asked.size(), 1);
    QCOMPARE(f->prompts->asked.first().title, QString("Attenzione"));
    QCOMPARE(
        f->prompts->asked.first().text,
        QString("Bisogna inserire il valore di una distanza nota nella casella 'Calibrazione'"));
    // The typed distance stays in its box although the calibration is dropped.
    QCOMPARE(f->text("Text4"), QString("10"));
    QCOMPARE(f->ws().calib1X, 0.0f);
    QCOMPARE(f->ws().calib2X, 0.0f);
    // A scale of 1 is the uncalibrated state, in which distances read in pixels.
    QCOMPARE(f->ws().metresPerPixel, 1.0f);
    QCOMPARE(f->text("Label16"), QString("pixel"));
    QCOMPARE(f->planImage().pixelColor(100, 100), white); // the mark erased
    f->press(2, 50, 60);
    QCOMPARE(f->ws().calib1X, 50.0f); // the next click starts again
    // Had the failed calibration counted as done, this press would have set the reference instead
    // of the first point.
    QCOMPARE(f->ws().refX, 0.0f);
}

void TestCalibrationPanel::cancelWithNothingSetPaintsNothing_data()
{
    // The values are the object names of the menu actions, which the test looks up with findChild.
    QTest::addColumn<QString>("command");
    QTest::newRow("cancel calibration") << "mcanccal";
    QTest::newRow("cancel reference") << "mcancrif";
}

void TestCalibrationPanel::cancelWithNothingSetPaintsNothing()
{
    QFETCH(QString, command);
    greyBackground();
    const QImage before = f->planImage();
    const QByteArray snapshot = test::readBytes(f->snapshotFile());
    f->window->findChild<QAction *>(command)->trigger();
    QCOMPARE(f->planImage(), before);                       // no white cross at (0, 0)
    QCOMPARE(test::readBytes(f->snapshotFile()), snapshot); // no snapshot
}

void TestCalibrationPanel::cancelCalibrationWithFirstPointOnly()
{
    greyBackground();
    // The second point is still (0, 0) after this press. An eraser that ignored that would draw a
    // white line from (100, 100) to the corner, through (50, 50).
    f->press(2, 100, 100);
    const QString help = f->help();
    const QByteArray snapshot = test::readBytes(f->snapshotFile());
    f->window->findChild<QAction *>("mcanccal")->trigger();
    const QImage image = f->planImage();
    QCOMPARE(image.pixelColor(100, 100), white);
    // The tip of the right arm, four pixels from the centre, shows that the whole mark is erased.
    QCOMPARE(image.pixelColor(104, 100), white);
    QCOMPARE(image.pixelColor(50, 50), grey); // no line to a second point never set
    QCOMPARE(image.pixelColor(0, 0), grey);
    QCOMPARE(f->ws().calib1X, 0.0f);
    QCOMPARE(f->help(), help);
    QCOMPARE(test::readBytes(f->snapshotFile()), snapshot);
}

// Cancelling the calibration also drops the reference. The pixels checked are the centre of the
// reference mark and the middle of the calibration line, both white on the grey plan.
void TestCalibrationPanel::cancelCalibrationErasesReferenceToo()
{
    greyBackground();
    calibrate("10");
    f->press(2, 150, 200);
    f->window->mcanccalClick();
    const QImage image = f->planImage();
    QCOMPARE(image.pixelColor(150, 200), white);
    QCOMPARE(image.pixelColor(200, 100), white); // the calibration line
    QCOMPARE(f->ws().refX, 0.0f);
}

void TestCalibrationPanel::readoutBackInPixelsAfterCancel()
{
    calibrate("10");
    f->press(2, 100, 160);
    f->window->mcanccalClick();
    QCOMPARE(f->text("Label16"), QString("pixel"));
    QCOMPARE(f->text("Label17"), QString("dist. dal rifer. (pixel)"));
    // With the scale back at 1 and the reference at the origin, (30, 40) is 50 pixels away, a
    // 3-4-5 triangle.
    f->move(30, 40);
    QCOMPARE(f->text("Label12"), QString("30"));
    QCOMPARE(f->text("Label14"), QString("50"));
}

void TestCalibrationPanel::calibratedLobesUseTheScale()
{
    calibrate("10");
    f->loadAntenna(test::axisAntenna());
    f->box("Text3")->setText("10");
    f->press(1, 320, 240);
    // The radius is kept in pixels, 4.87 / 0.05 = 97.4, while the text box shows metres to one
    // decimal. The red edge is therefore looked for at x = 320 + 97 = 417 on the source's row.
    QCOMPARE(f->ws().levelRadius, 97.40152f); // 20 V/m: 4.87 m at 0.05 m per pixel
    QCOMPARE(f->text("Text5"), QString("4.9"));
    QCOMPARE(f->planImage().pixelColor(417, 240), QColor(255, 0, 0));
}

// Stepping below 0 gives 359 and stepping on from there gives 0. The scroll bar's value has to
// agree with the text each time, or the next step would start from the wrong angle.
void TestCalibrationPanel::arrowsWrap()
{
    auto *arrows = f->window->findChild<QScrollBar *>("VScroll1");
    f->box("Text2")->setText("0");
    arrows->triggerAction(QAbstractSlider::SliderSingleStepSub); // the upper arrow
    QCOMPARE(f->text("Text2"), QString("359"));
    QCOMPARE(arrows->value(), 359);
    arrows->triggerAction(QAbstractSlider::SliderSingleStepAdd); // the lower arrow
    QCOMPARE(f->text("Text2"), QString("0"));
    QCOMPARE(arrows->value(), 0);
}

// The rows up to 90 fit direction - 90, so 10 gives -80. Those past 180 fit 270 - direction, so
// 200 gives 70 and 359 gives -89.
void TestCalibrationPanel::tiltFollows_data()
{
    QTest::addColumn<QString>("direction");
    QTest::addColumn<QString>("tilt");
    QTest::newRow("90") << "90"
                        << "0";
    QTest::newRow("10") << "10"
                        << "-80";
    QTest::newRow("200") << "200"
                         << "70";
    QTest::newRow("359") << "359"
                         << "-89";
}

void TestCalibrationPanel::tiltFollows()
{
    QFETCH(QString, direction);
    f->box("Text2")->setText(direction);
    QTEST(f->text("Text10"), "tilt");
}

void TestCalibrationPanel::dialPressSetsDirection()
{
    f->window->picture2Mouse(2, 0, 22, 5); // right button: nothing
    QCOMPARE(f->text("Text2"), QString("90"));
    f->window->picture2Mouse(0, 0, 22, 5); // a move without a button: nothing
    QCOMPARE(f->text("Text2"), QString("90"));
    // The left button sets the direction from the position. This point, up and left of the middle,
    // reads 314, and the tilt follows as 270 - 314 = -44.
    f->window->picture2Mouse(1, 0, 14, 14);
    QCOMPARE(f->text("Text2"), QString("314"));
    QCOMPARE(f->text("Text10"), QString("-44"));
}

void TestCalibrationPanel::arrowForNinety()
{
    f->loadAntenna(test::axisAntenna("Settore", "15", "2"));
    f->box("Text2")->setText("90");
    // Read after the direction is set, so the image holds the arrow for 90, which points right
    // along row 22.
    const QImage dial = f->window->dialCanvas().image();
    const QColor blue(0, 0, 128);
    for (const QPoint p : {QPoint(30, 22), QPoint(39, 22), QPoint(40, 25), QPoint(40, 20),
                           QPoint(44, 22), QPoint(22, 19)})
        QVERIFY2(dial.pixelColor(p) == blue, qPrintable(QString("%1,%2").arg(p.x()).arg(p.y())));
    QCOMPARE(dial.pixelColor(22, 8), black); // the outer circle of the horizontal dial
}

QTEST_MAIN(TestCalibrationPanel)
#include "tst_calibrationpanel.moc"
