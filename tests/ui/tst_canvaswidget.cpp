/*
 * Checks the widget that shows a canvas inside a border, from both directions. Mouse events sent
 * to the widget must come out as signals with button bits and positions counted from the canvas's
 * corner, and changes to the canvas must show up in what the widget paints. Signals are caught
 * with spies or lambdas, painting with grab() or a PaintCounter. The tests declare the canvas
 * before its widget so that it is destroyed after it; only the last one reverses this on purpose.
 */
#include "surface/canvas.h"
#include "ui/canvaswidget.h"

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace ondaviva;

namespace {

// Counts the paint events a widget gets and the area they cover.
class PaintCounter : public QObject
{
public:
    int count = 0;
    // The union of the painted regions, in widget coordinates, so the border is included in its
    // offsets.
    QRegion area;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            ++count;
            area += static_cast<QPaintEvent *>(event)->region();
        }
        // The base class returns false, so the event still reaches the widget and it paints as
        // usual while being counted.
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

class TestCanvasWidget : public QObject
{
    Q_OBJECT

private slots:
    void sizeHintAddsBorder_data();
    void sizeHintAddsBorder();
    void pressReportsButtonAndCanvasPosition_data();
    void pressReportsButtonAndCanvasPosition();
    void pressKeepsFractionsOfPixels();
    void moveReportsButtonsHeld_data();
    void moveReportsButtonsHeld();
    void showsCanvasInsideBorder();
    void previewIsShownOverTheCanvasNotInIt();
    void doubleClickIsAPressThenADoubleClick();
    void manyPointsRepaintOnceOnlyTheirArea();
    void outlivesItsCanvas();
};

void TestCanvasWidget::sizeHintAddsBorder_data()
{
    QTest::addColumn<QSize>("canvasSize");
    QTest::addColumn<int>("border");
    QTest::addColumn<QSize>("expected");
    // The border counts on both sides of each dimension: 640 + 2 * 2 = 644 and 480 + 2 * 2 = 484.
    QTest::newRow("plan") << QSize(640, 480) << 2 << QSize(644, 484);
    QTest::newRow("dial") << QSize(45, 45) << 0 << QSize(45, 45);
    QTest::newRow("preview") << QSize(76, 64) << 2 << QSize(80, 68);
}

void TestCanvasWidget::sizeHintAddsBorder()
{
    QFETCH(QSize, canvasSize);
    QFETCH(int, border);
    QFETCH(QSize, expected);
    Canvas canvas(canvasSize, Qt::white, true);
    CanvasWidget widget(&canvas, border);
    QCOMPARE(widget.sizeHint(), expected);
    QCOMPARE(widget.border(), border);
    QCOMPARE(widget.canvas(), &canvas);
}

void TestCanvasWidget::pressReportsButtonAndCanvasPosition_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("border");
    QTest::addColumn<int>("buttonBits");
    QTest::addColumn<int>("shiftBits");
    QTest::addColumn<QPointF>("expected");
    // The click is made at (12, 22) in the widget, so a border of 2 gives (10, 20) on the canvas,
    // and the last row, with no border, keeps (12, 22).
    QTest::newRow("left") << Qt::LeftButton << Qt::KeyboardModifiers() << 2 << 1 << 0
                          << QPointF(10, 20);
    QTest::newRow("right") << Qt::RightButton << Qt::KeyboardModifiers() << 2 << 2 << 0
                           << QPointF(10, 20);
    QTest::newRow("middle") << Qt::MiddleButton << Qt::KeyboardModifiers() << 2 << 4 << 0
                            << QPointF(10, 20);
    QTest::newRow("shift") << Qt::LeftButton << Qt::KeyboardModifiers(Qt::ShiftModifier) << 2 << 1
                           << 1 << QPointF(10, 20);
    // Modifiers add up as bits next to Shift's 1: Control and Alt together give 6, that is 2 + 4.
    QTest::newRow("ctrl alt") << Qt::RightButton
                              << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::AltModifier) << 2
                              << 2 << 6 << QPointF(10, 20);
    QTest::newRow("no border") << Qt::LeftButton << Qt::KeyboardModifiers() << 0 << 1 << 0
                               << QPointF(12, 22);
}

void TestCanvasWidget::pressReportsButtonAndCanvasPosition()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, border);
    QFETCH(int, buttonBits);
    QFETCH(int, shiftBits);
    QFETCH(QPointF, expected);
    Canvas canvas(QSize(640, 480), Qt::white, true);
    CanvasWidget widget(&canvas, border);
    widget.resize(widget.sizeHint());
    QSignalSpy pressed(&widget, &CanvasWidget::mousePressed);

    QTest::mouseClick(&widget, button, modifiers, QPoint(12, 22));
    // mouseClick() sends a press and a release; exactly one signal means that the release does not
    // report a second press.
    QCOMPARE(pressed.count(), 1);
    const QList<QVariant> args = pressed.takeFirst();
    QCOMPARE(args.at(0).toInt(), buttonBits);
    QCOMPARE(args.at(1).toInt(), shiftBits);
    QCOMPARE(args.at(2).toFloat(), float(expected.x()));
    QCOMPARE(args.at(3).toFloat(), float(expected.y()));
}

void TestCanvasWidget::pressKeepsFractionsOfPixels()
{
    Canvas canvas(QSize(640, 480), Qt::white, true);
    CanvasWidget widget(&canvas, 2);
    QSignalSpy pressed(&widget, &CanvasWidget::mousePressed);
    // The event is built by hand because QTest's mouse functions take whole pixels. Taking off the
    // border gives 12.5 - 2 = 10.5 and 22.25 - 2 = 20.25, values a float holds exactly.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(12.5, 22.25), QPointF(12.5, 22.25),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
    QCOMPARE(pressed.count(), 1);
    QCOMPARE(pressed.at(0).at(2).toFloat(), 10.5f);
    QCOMPARE(pressed.at(0).at(3).toFloat(), 20.25f);
}

void TestCanvasWidget::moveReportsButtonsHeld_data()
{
    QTest::addColumn<Qt::MouseButtons>("buttons");
    QTest::addColumn<int>("buttonBits");
    QTest::newRow("none") << Qt::MouseButtons() << 0;
    QTest::newRow("left") << Qt::MouseButtons(Qt::LeftButton) << 1;
    QTest::newRow("right") << Qt::MouseButtons(Qt::RightButton) << 2;
    // Buttons held together add their bits: 1 for left and 4 for middle make 5.
    QTest::newRow("left and middle") << (Qt::LeftButton | Qt::MiddleButton) << 5;
}

void TestCanvasWidget::moveReportsButtonsHeld()
{
    QFETCH(Qt::MouseButtons, buttons);
    QFETCH(int, buttonBits);
    Canvas canvas(QSize(45, 45), Qt::white, false);
    CanvasWidget widget(&canvas, 0);
    QSignalSpy moved(&widget, &CanvasWidget::mouseMoved);
    // A move has no button of its own, so its button argument is NoButton and the bits can only
    // come from the set of buttons held.
    QMouseEvent move(QEvent::MouseMove, QPointF(30, 14), QPointF(30, 14), Qt::NoButton, buttons,
                     Qt::ShiftModifier);
    QApplication::sendEvent(&widget, &move);
    QCOMPARE(moved.count(), 1);
    QCOMPARE(moved.at(0).at(0).toInt(), buttonBits);
    QCOMPARE(moved.at(0).at(1).toInt(), 1);
    QCOMPARE(moved.at(0).at(2).toFloat(), 30.0f);
    QCOMPARE(moved.at(0).at(3).toFloat(), 14.0f);
    // Without mouse tracking Qt sends moves only while a button is down. sendEvent() bypasses that
    // rule, so the setting needs a check of its own.
    QVERIFY(widget.hasMouseTracking());
}

void TestCanvasWidget::showsCanvasInsideBorder()
{
    Canvas canvas(QSize(30, 20), QColor(200, 210, 220), true);
    canvas.setPoint(QPointF(0, 0), Qt::red);
    canvas.box(QPointF(5, 6), QPointF(9, 8), QColor(0, 0, 128), true);
    CanvasWidget widget(&canvas, 2);
    widget.setCursor(Qt::CrossCursor);
    widget.resize(widget.sizeHint());

    const QImage shown = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), QSize(34, 24));
    QCOMPARE(shown.copy(2, 2, 30, 20), canvas.image().copy());
    // The frame is drawn in the widget's palette, not taken from the canvas.
    QVERIFY(shown.pixel(0, 0) != canvas.image().pixel(0, 0));
    QVERIFY(shown.pixel(1, 1) != canvas.image().pixel(0, 0));
    QCOMPARE(widget.cursor().shape(), Qt::CrossCursor);
}

// An outline being drawn: a line through its points over the picture, which stays as it was.
void TestCanvasWidget::previewIsShownOverTheCanvasNotInIt()
{
    Canvas canvas(QSize(60, 40), Qt::white, true);
    const QImage before = canvas.image().copy();
    QSignalSpy changes(&canvas, &Canvas::changed);
    canvas.setPreview({{10, 10}, {40, 10}, {40, 30}});
    // Setting a preview reports one change although the image stays the same; the widget must be
    // told, as what it shows does differ.
    QCOMPARE(changes.count(), 1);
    QCOMPARE(canvas.image(), before);
    CanvasWidget widget(&canvas, 2);
    widget.resize(widget.sizeHint());
    const QColor magenta(255, 0, 255);
    QImage shown = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (const QPoint p : {QPoint(25, 10), QPoint(40, 20), QPoint(40, 30)})
        QCOMPARE(shown.pixelColor(p + QPoint(2, 2)), magenta);
    // The point (25, 20) lies on the straight line from the last point (40, 30) back to the first
    // (10, 10), so white here shows that the outline is left open.
    QCOMPARE(shown.pixelColor(QPoint(25, 20) + QPoint(2, 2)), QColor(Qt::white));
    canvas.setPreview({});
    shown = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.copy(2, 2, 60, 40), before);
}

void TestCanvasWidget::doubleClickIsAPressThenADoubleClick()
{
    Canvas canvas(QSize(60, 40), Qt::white, true);
    CanvasWidget widget(&canvas, 2);
    widget.resize(widget.sizeHint());
    // Both lambdas append to one list, so the order of the two signals is checked as well, which
    // separate spies would not show.
    QStringList events;
    connect(&widget, &CanvasWidget::mousePressed, &widget, [&](int button, int, float x, float y) {
        events << QStringLiteral("press %1 %2 %3").arg(button).arg(x).arg(y);
    });
    connect(&widget, &CanvasWidget::doubleClicked, &widget, [&](int button, float x, float y) {
        events << QStringLiteral("double %1 %2 %3").arg(button).arg(x).arg(y);
    });
    QTest::mouseDClick(&widget, Qt::LeftButton, {}, QPoint(12, 7));
    // The double click is still the press it always was, then the double click.
    QCOMPARE(events, (QStringList{"press 1 10 5", "double 1 10 5"}));
}

void TestCanvasWidget::manyPointsRepaintOnceOnlyTheirArea()
{
    Canvas canvas(QSize(640, 480), Qt::white, true);
    CanvasWidget widget(&canvas, 2);
    widget.resize(widget.sizeHint());
    widget.show();
    // The first full paint must be over before the counter is installed, or it would be counted
    // and its area would cover the whole widget.
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QCoreApplication::processEvents();
    PaintCounter counter;
    widget.installEventFilter(&counter);

    // A lobe plot sets tens of thousands of points inside one click.
    QElapsedTimer timer;
    timer.start();
    // The points fill x 100 to 149 and y 200 to 229 again and again, 1500 places in all. No events
    // are processed inside the loop, so the repaint requests pile up and can be merged into one.
    for (int i = 0; i < 40000; ++i)
        canvas.setPoint(QPointF(100 + i % 50, 200 + (i / 50) % 30), Qt::blue);
    const qint64 elapsed = timer.elapsed();
    qInfo("40000 points with the widget shown: %lld ms", elapsed);
    QVERIFY2(elapsed < 500, qPrintable(QString::number(elapsed)));

    QTRY_VERIFY(counter.count > 0);
    // Leaves time for a further paint to arrive, so that a count of 1 means there was just one and
    // not merely a first.
    QTest::qWait(20);
    QCOMPARE(counter.count, 1);
    // The filled 50 by 30 block, moved by the border of 2.
    QCOMPARE(counter.area.boundingRect(), QRect(102, 202, 50, 30));
    // grab() makes the widget paint again, which the counter would see, so it has to come after
    // the counts are compared.
    const QImage shown = widget.grab().toImage();
    QCOMPARE(QColor(shown.pixel(102, 202)), QColor(Qt::blue));
}

void TestCanvasWidget::outlivesItsCanvas()
{
    auto canvas = std::make_unique<Canvas>(QSize(20, 20), Qt::white, true);
    CanvasWidget widget(canvas.get(), 2);
    widget.resize(widget.sizeHint());
    canvas.reset();
    // The widget must notice the canvas's destruction by itself and report null, not a dangling
    // pointer.
    QCOMPARE(widget.canvas(), nullptr);
    // With no canvas only the border is left: 2 * 2 = 4 each way.
    QCOMPARE(widget.sizeHint(), QSize(4, 4));
    // Forces a paint with no canvas, which must still give a picture instead of reading the
    // destroyed one.
    QVERIFY(!widget.grab().isNull());
}

QTEST_MAIN(TestCanvasWidget)
#include "tst_canvaswidget.moc"
