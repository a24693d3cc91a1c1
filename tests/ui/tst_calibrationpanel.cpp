#include "windowfixture.h"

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
    void init() { f = std::make_unique<test::WindowFixture>(); }
    void cleanup() { f.reset(); }

    void firstPointDrawsItsMark();
    void calibrateReferenceAndReadOut();
    void distanceIsTheLeadingNumber_data();
    void distanceIsTheLeadingNumber();
    void missingDistanceStartsAgain_data();
    void missingDistanceStartsAgain();
    void fourthClickOnlySnapshots();
    void samePixelTwiceFails();
    void cancelReferenceWithNothingSet();
    void cancelCalibrationWithFirstPointOnly();
    void readoutBackInPixelsAfterCancel();
    void calibratedLobesUseTheScale();

    void typedDirection_data();
    void typedDirection();
    void arrowsWrap();
    void tiltFollows_data();
    void tiltFollows();
    void dialPressSetsDirection();
    void arrowForNinety();

private:
    void greyBackground()
    {
        QImage picture(640, 480, QImage::Format_RGB32);
        picture.fill(grey);
        f->plan().setBackground(picture);
    }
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
    const QImage before = f->planImage();
    f->press(2, 120, 80);
    QCOMPARE(f->ws().calib1X, 120.0f);
    QCOMPARE(f->ws().calib1Y, 80.0f);
    QCOMPARE(f->ws().calib2X, 0.0f);
    const QImage after = f->planImage();
    int changed = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (after.pixelColor(x, y) != before.pixelColor(x, y)) {
                ++changed;
                QVERIFY2((y == 80 && x >= 116 && x <= 124) || (x == 120 && y >= 76 && y <= 84),
                         qPrintable(QString("stray pixel %1,%2").arg(x).arg(y)));
                QCOMPARE(after.pixelColor(x, y), black);
            }
    QCOMPARE(changed, 17); // two lines of nine pixels sharing the centre
    QCOMPARE(f->help(), help4);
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
    QCOMPARE(f->ws().refY, std::int16_t(160));
    f->move(260, 40);
    QCOMPARE(f->text("Label12"), QString("13"));
    QCOMPARE(f->text("Label13"), QString("2"));
    QCOMPARE(f->text("Label14"), QString("10"));
}

void TestCalibrationPanel::distanceIsTheLeadingNumber_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<float>("metresPerPixel");
    QTest::newRow("comma ends the number") << "12,5" << 0.06f;
    QTest::newRow("blank, number, unit") << " 7.5 m" << 0.0375f;
}

void TestCalibrationPanel::distanceIsTheLeadingNumber()
{
    QFETCH(QString, typed);
    calibrate(typed.toUtf8().constData());
    QTEST(f->ws().metresPerPixel, "metresPerPixel");
}

void TestCalibrationPanel::missingDistanceStartsAgain_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("zero") << "0";
    QTest::newRow("empty") << "";
    QTest::newRow("not a number") << "dieci";
    QTest::newRow("negative") << "-10";
}

void TestCalibrationPanel::missingDistanceStartsAgain()
{
    QFETCH(QString, typed);
    greyBackground();
    calibrate(typed.toUtf8().constData());

    QCOMPARE(f->prompts->asked.size(), 1);
    const auto &asked = f->prompts->asked.first();
    QVERIFY(asked.icon == Prompts::Icon::Critical);
    QCOMPARE(asked.title, QString("Attenzione"));
    QCOMPARE(
        asked.text,
        QString("Bisogna inserire il valore di una distanza nota nella casella 'Calibrazione'"));
    const Worksheet &ws = f->ws();
    QCOMPARE(ws.calib1X, 0.0f);
    QCOMPARE(ws.calib2X, 0.0f);
    QCOMPARE(ws.metresPerPixel, 1.0f);
    const QImage image = f->planImage();
    QCOMPARE(image.pixelColor(100, 100), white); // both marks and the line erased
    QCOMPARE(image.pixelColor(200, 100), white);
    QCOMPARE(image.pixelColor(3, 5), grey); // no stray mark near the corner
    QCOMPARE(f->help(), help4);

    f->box("Text4")->setText("10");
    f->press(2, 100, 100);
    QCOMPARE(ws.calib1X, 100.0f); // the next click starts the calibration again
}

void TestCalibrationPanel::fourthClickOnlySnapshots()
{
    calibrate("10");
    f->press(2, 100, 160);
    const Worksheet before = f->ws();
    const QImage image = f->planImage();
    const QByteArray snapshot = test::readBytes(f->snapshotFile());
    f->window->findChild<QPlainTextEdit *>("Text9")->setPlainText("x");

    f->press(2, 400, 400);
    QVERIFY(f->ws() == before);
    QCOMPARE(f->planImage(), image);
    QCOMPARE(test::readBytes(f->undoFile()), snapshot);
    QCOMPARE(f->help(), help4);
}

void TestCalibrationPanel::samePixelTwiceFails()
{
    f->box("Text4")->setText("10");
    f->press(2, 100, 100);
    const QByteArray snapshot = test::readBytes(f->snapshotFile());
    f->window->findChild<QPlainTextEdit *>("Text9")->setPlainText("x");
    f->press(2, 100, 100);
    QCOMPARE(f->text("Text4"), QString("0"));
    QCOMPARE(f->ws().calib2X, 100.0f);
    QCOMPARE(f->ws().metresPerPixel, 1.0f);
    QCOMPARE(f->text("Label16"), QString("pixel"));
    QCOMPARE(test::readBytes(f->snapshotFile()), snapshot);
    QCOMPARE(f->help(), QString("x"));
    f->press(2, 50, 60);
    QCOMPARE(f->ws().refX, 50.0f); // both points count as set
}

void TestCalibrationPanel::cancelReferenceWithNothingSet()
{
    greyBackground();
    const QByteArray snapshot = test::readBytes(f->snapshotFile());
    f->window->mcancrifClick();
    const QImage image = f->planImage();
    for (int i = 0; i <= 4; ++i) {
        QCOMPARE(image.pixelColor(i, 0), white);
        QCOMPARE(image.pixelColor(0, i), white);
    }
    QCOMPARE(image.pixelColor(5, 0), grey);
    QCOMPARE(image.pixelColor(1, 1), grey);
    QCOMPARE(test::readBytes(f->snapshotFile()), snapshot); // no snapshot
}

void TestCalibrationPanel::cancelCalibrationWithFirstPointOnly()
{
    greyBackground();
    f->press(2, 100, 100);
    const QString help = f->help();
    const QByteArray snapshot = test::readBytes(f->snapshotFile());
    f->window->findChild<QAction *>("mcanccal")->trigger();
    const QImage image = f->planImage();
    QCOMPARE(image.pixelColor(100, 100), white);
    QCOMPARE(image.pixelColor(104, 100), white);
    QCOMPARE(image.pixelColor(50, 50), white); // the line from the first point to (0, 0)
    QCOMPARE(image.pixelColor(60, 50), grey);
    QCOMPARE(f->ws().calib1X, 0.0f);
    QCOMPARE(f->help(), help);
    QCOMPARE(test::readBytes(f->snapshotFile()), snapshot);
}

void TestCalibrationPanel::readoutBackInPixelsAfterCancel()
{
    calibrate("10");
    f->press(2, 100, 160);
    f->window->mcanccalClick();
    QCOMPARE(f->text("Label16"), QString("pixel"));
    QCOMPARE(f->text("Label17"), QString("dist. dal rifer. (pixel)"));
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
    QCOMPARE(f->ws().levelRadius, 97.40152f); // 20 V/m: 4.87 m at 0.05 m per pixel
    QCOMPARE(f->text("Text5"), QString("4.9"));
    QCOMPARE(f->planImage().pixelColor(417, 240), QColor(255, 0, 0));
}

void TestCalibrationPanel::typedDirection_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("value");
    QTest::newRow("45") << "45"
                        << "45" << 45;
    QTest::newRow("360 wraps") << "360"
                               << "0" << 0;
    QTest::newRow("400") << "400"
                         << "0" << 0;
    QTest::newRow("minus sign") << "-"
                                << "0" << 0;
    QTest::newRow("letter") << "a"
                            << "0" << 0;
    QTest::newRow("empty") << ""
                           << "0" << 0;
}

void TestCalibrationPanel::typedDirection()
{
    QFETCH(QString, typed);
    f->box("Text2")->setText(typed);
    QTEST(f->text("Text2"), "shown");
    QTEST(f->window->findChild<QScrollBar *>("VScroll1")->value(), "value");
}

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
    f->window->picture2Mouse(1, 0, 14, 14);
    QCOMPARE(f->text("Text2"), QString("314"));
    QCOMPARE(f->text("Text10"), QString("-44"));
}

void TestCalibrationPanel::arrowForNinety()
{
    f->loadAntenna(test::axisAntenna("Settore", "15", "2"));
    f->box("Text2")->setText("90");
    const QImage dial = f->window->dialCanvas().image();
    const QColor blue(0, 0, 128);
    for (const QPoint p : {QPoint(30, 22), QPoint(39, 22), QPoint(40, 25), QPoint(40, 20),
                           QPoint(44, 22), QPoint(22, 19)})
        QVERIFY2(dial.pixelColor(p) == blue, qPrintable(QString("%1,%2").arg(p.x()).arg(p.y())));
    QCOMPARE(dial.pixelColor(22, 8), black); // the outer circle of the horizontal dial
}

QTEST_MAIN(TestCalibrationPanel)
#include "tst_calibrationpanel.moc"
