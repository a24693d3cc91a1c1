/*
 * Sends handmade mouse events to an ImageButton and checks which of its two faces shows and when
 * it emits clicked. Each test gets a new 32 × 32 button, shown on screen only where painting
 * matters. Events are handled before the sending call returns, so the state can be read straight
 * after each one. A press lowers the face, moves with the left button alone raise or lower it by
 * position, and a left release inside emits clicked once, after the raised face has been painted.
 */
#include "ui/imagebutton.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QtTest>

using namespace ondaviva;

namespace {

// One flat colour at the button's own size, so a single pixel is enough to tell which face was
// painted.
QImage face(QRgb colour)
{
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// `button` is the one that changed and `held` those down after the event, as Qt defines them: a
// press counts its own button, a release does not, a move has no changed button. Positions outside
// the widget are delivered too, as they are on a real screen while a button is held.
void send(QWidget *w, QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, pos, w->mapToGlobal(pos), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

void press(QWidget *w, QPointF pos, Qt::MouseButton button = Qt::LeftButton)
{
    send(w, QEvent::MouseButtonPress, pos, button, button);
}

void move(QWidget *w, QPointF pos, Qt::MouseButtons held = Qt::LeftButton)
{
    send(w, QEvent::MouseMove, pos, Qt::NoButton, held);
}

void release(QWidget *w, QPointF pos, Qt::MouseButton button = Qt::LeftButton)
{
    send(w, QEvent::MouseButtonRelease, pos, button, Qt::NoButton);
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // False lets the paint go on to the button; true would swallow it.
        return false;
    }
};

} // namespace

class TestImageButton : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void startsUp();
    void moveWithTheLeftButtonHeld_data();
    void moveWithTheLeftButtonHeld();
    void pressMoveOutAndBackThenRelease();
    void clickOnlyWhenReleasedInside_data();
    void clickOnlyWhenReleasedInside();
    void rightPressShowsDownUntilRelease();
    void raisedFaceIsPaintedBeforeTheCommand();

private:
    ImageButton *m_button = nullptr;
    const QImage m_up = face(qRgb(192, 192, 192));
    const QImage m_down = face(qRgb(128, 128, 128));
};

void TestImageButton::init()
{
    m_button = new ImageButton;
    m_button->setGeometry(100, 100, 32, 32);
    m_button->setPictures(m_up, m_down);
}

void TestImageButton::cleanup()
{
    // The button has no parent to delete it.
    delete m_button;
    m_button = nullptr;
}

void TestImageButton::startsUp()
{
    QVERIFY(!m_button->showsDown());
    QCOMPARE(m_button->picture(), m_up);
    m_button->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_button));
    // Looks at the pixels really drawn, where picture() tells only which face is chosen.
    QCOMPARE(m_button->grab().toImage().pixel(5, 5), m_up.pixel(5, 5));
}

void TestImageButton::moveWithTheLeftButtonHeld_data()
{
    QTest::addColumn<QPointF>("pos");
    QTest::addColumn<Qt::MouseButtons>("held");
    QTest::addColumn<bool>("down");

    // The column holds Qt::MouseButtons; a bare Qt::LeftButton is another type and would not match
    // it.
    const Qt::MouseButtons left = Qt::LeftButton;
    QTest::newRow("inside") << QPointF(16, 16) << left << true;
    // The edges are not alike: x = 0 is outside but y = 0 is inside, and both x = 32 and y = 32
    // are inside. So inside means 0 < x <= 32 and 0 <= y <= 32.
    QTest::newRow("left edge x = 0") << QPointF(0, 16) << left << false;
    QTest::newRow("first column inside") << QPointF(0.5, 16) << left << true;
    QTest::newRow("top edge y = 0") << QPointF(16, 0) << left << true;
    QTest::newRow("above") << QPointF(16, -0.5) << left << false;
    QTest::newRow("x = width") << QPointF(32, 16) << left << true;
    QTest::newRow("right of it") << QPointF(32.5, 16) << left << false;
    QTest::newRow("y = height") << QPointF(16, 32) << left << true;
    QTest::newRow("below") << QPointF(16, 33) << left << false;
    QTest::newRow("far left") << QPointF(-20, 16) << left << false;
    // Other buttons held: the face stays as the press left it.
    QTest::newRow("no button") << QPointF(-20, 16) << Qt::MouseButtons() << true;
    QTest::newRow("right button") << QPointF(-20, 16) << Qt::MouseButtons(Qt::RightButton) << true;
    // The face follows the pointer only when the left button is the sole one held.
    QTest::newRow("left and right")
        << QPointF(-20, 16) << (Qt::LeftButton | Qt::RightButton) << true;
}

void TestImageButton::moveWithTheLeftButtonHeld()
{
    QFETCH(QPointF, pos);
    QFETCH(Qt::MouseButtons, held);
    QFETCH(bool, down);
    press(m_button, {10, 10});
    QVERIFY(m_button->showsDown());
    move(m_button, pos, held);
    QCOMPARE(m_button->showsDown(), down);
    QCOMPARE(m_button->picture(), down ? m_down : m_up);
}

void TestImageButton::pressMoveOutAndBackThenRelease()
{
    QSignalSpy clicked(m_button, &ImageButton::clicked);
    press(m_button, {10, 10});
    QCOMPARE(m_button->picture(), m_down);
    move(m_button, {-3, 10});
    QCOMPARE(m_button->picture(), m_up);
    move(m_button, {40, 10});
    QCOMPARE(m_button->picture(), m_up);
    move(m_button, {12, 11});
    QCOMPARE(m_button->picture(), m_down);
    // Coming back inside lowers the face again but is no click until the release.
    QCOMPARE(clicked.count(), 0);
    release(m_button, {12, 11});
    QCOMPARE(m_button->picture(), m_up);
    QCOMPARE(clicked.count(), 1);
}

void TestImageButton::clickOnlyWhenReleasedInside_data()
{
    QTest::addColumn<QPointF>("releasedAt");
    QTest::addColumn<int>("clicks");

    // Releases follow the same edges as moves: y = 0 clicks, x = 0 does not.
    QTest::newRow("inside") << QPointF(10, 10) << 1;
    QTest::newRow("top edge") << QPointF(10, 0) << 1;
    QTest::newRow("left edge") << QPointF(0, 10) << 0;
    QTest::newRow("right of it") << QPointF(45, 10) << 0;
    QTest::newRow("below") << QPointF(10, 40) << 0;
}

void TestImageButton::clickOnlyWhenReleasedInside()
{
    QFETCH(QPointF, releasedAt);
    QFETCH(int, clicks);
    QSignalSpy clicked(m_button, &ImageButton::clicked);
    press(m_button, {10, 10});
    release(m_button, releasedAt);
    // The face goes up wherever the release falls, even when it is no click.
    QVERIFY(!m_button->showsDown());
    QCOMPARE(clicked.count(), clicks);

    // A release without a press on the button is no click.
    release(m_button, {10, 10});
    QCOMPARE(clicked.count(), clicks);
}

void TestImageButton::rightPressShowsDownUntilRelease()
{
    QSignalSpy clicked(m_button, &ImageButton::clicked);
    press(m_button, {10, 10}, Qt::RightButton);
    QCOMPARE(m_button->picture(), m_down);
    // With the right button the face does not follow the pointer: it stays down outside too.
    move(m_button, {-5, 10}, Qt::RightButton);
    QCOMPARE(m_button->picture(), m_down);
    release(m_button, {10, 10}, Qt::RightButton);
    QCOMPARE(m_button->picture(), m_up);
    QCOMPARE(clicked.count(), 0);
}

void TestImageButton::raisedFaceIsPaintedBeforeTheCommand()
{
    m_button->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_button));
    PaintCounter counter;
    m_button->installEventFilter(&counter);
    press(m_button, {10, 10});
    // Lets the paint caused by the press happen now, so that it is not counted as the raised face.
    QCoreApplication::processEvents();

    int paintsBefore = -1;
    // These starting values make the checks fail if clicked never comes: -1 cannot exceed the
    // paints counted, and the face would still read as down.
    int paintsAtCommand = -1;
    bool downAtCommand = true;
    // Runs inside the release, at the moment of the command, so it records what had been painted
    // by then and not afterwards.
    connect(m_button, &ImageButton::clicked, this, [&] {
        paintsAtCommand = counter.paints;
        downAtCommand = m_button->showsDown();
    });
    paintsBefore = counter.paints;
    release(m_button, {10, 10});
    QVERIFY(!downAtCommand);
    QVERIFY2(paintsAtCommand > paintsBefore, "the up face was not painted before the command");
}

QTEST_MAIN(TestImageButton)
#include "tst_imagebutton.moc"
