/*
 * Builds a toolbar on a strip inside an unshown window and checks where its buttons sit, how their
 * faces are drawn and which command a click sends. QtTest calls init() before a test row and
 * cleanup() after it, so the rows share no widgets. The positions and tool tips are written out
 * here as literals, while the face and click rows are taken from the toolbarButtons table, so a
 * new table entry is tested there without further work but also changes the fixed counts of 13.
 */
#include "ui/imagebutton.h"
#include "ui/toolbar.h"
#include "ui/toolbarart.h"

#include <QAction>
#include <QMouseEvent>
#include <QSet>
#include <QSignalSpy>
#include <QtTest>

using namespace ondaviva;

namespace {

// Sends press and release straight to the widget with sendEvent(), which returns only when they
// have been handled, so the window need not be shown. The point (16, 16) is the middle of a 32 x
// 32 button, and the release falls inside it as a click requires.
void click(QWidget *w)
{
    const QPointF pos(16, 16);
    QMouseEvent down(QEvent::MouseButtonPress, pos, w->mapToGlobal(pos), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &down);
    // The buttons argument is the state after the event: the left button is still listed for the
    // press and gone for the release.
    QMouseEvent up(QEvent::MouseButtonRelease, pos, w->mapToGlobal(pos), Qt::LeftButton,
                   Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &up);
}

const QRgb black = qRgb(0, 0, 0);
const QRgb white = qRgb(255, 255, 255);
const QRgb grey = qRgb(128, 128, 128);
const QRgb lightGrey = qRgb(192, 192, 192);

} // namespace

class TestToolbar : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void buttons_data();
    void buttons();
    void faces_data();
    void faces();
    void everySymbolDiffers();
    void unknownPictureIsNull();
    void clickRunsTheMenuCommand_data();
    void clickRunsTheMenuCommand();

private:
    QWidget *m_window = nullptr;
    QWidget *m_strip = nullptr;
    Toolbar *m_toolbar = nullptr;
};

void TestToolbar::init()
{
    m_window = new QWidget;
    m_strip = new QWidget(m_window);
    m_strip->setObjectName(QStringLiteral("v"));
    m_strip->setGeometry(0, 2, 466, 37);
    m_toolbar = new Toolbar(m_strip);
}

void TestToolbar::cleanup()
{
    // The strip is a child of the window and goes with it, as do the actions that
    // clickRunsTheMenuCommand() adds.
    delete m_window;
}

void TestToolbar::buttons_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("x");
    QTest::addColumn<QString>("toolTip");

    // Buttons are 32 pixels wide with one pixel between them, so x is 1 + 33 * index: the last,
    // index 12, starts at 397.
    QTest::newRow("bapripro") << "bapripro" << 1 << "Apri planimetria";
    QTest::newRow("bapriant") << "bapriant" << 34 << "Apri file antenna";
    QTest::newRow("bsalva") << "bsalva" << 67 << "Salva il lavoro";
    QTest::newRow("bstampa") << "bstampa" << 100 << "Stampa";
    QTest::newRow("besci") << "besci" << 133 << "Esci";
    QTest::newRow("bannulla") << "bannulla" << 166 << "Annulla ultima operazione";
    QTest::newRow("bincolla") << "bincolla" << 199 << "Incolla";
    QTest::newRow("bcalib") << "bcalib" << 232 << "Annulla calibrazione";
    QTest::newRow("brifer") << "brifer" << 265 << "Annulla riferimento";
    QTest::newRow("bbussola") << "bbussola" << 298 << "Inserisci punti cardinali";
    QTest::newRow("braggio") << "braggio" << 331 << "Inserisci area circolare";
    QTest::newRow("bscala") << "bscala" << 364 << "Inserisci scala";
    QTest::newRow("blegenda") << "blegenda" << 397 << "Inserisci legenda";
}

void TestToolbar::buttons()
{
    QFETCH(QString, name);
    QFETCH(int, x);
    QFETCH(QString, toolTip);
    ImageButton *button = m_toolbar->button(name);
    QVERIFY(button);
    QCOMPARE(button->parentWidget(), m_strip);
    QCOMPARE(button->geometry(), QRect(x, 3, 32, 32));
    QCOMPARE(button->toolTip(), toolTip);
    QVERIFY(!button->showsDown());
    // Counted in the strip itself, so a button that has no row above is noticed too.
    QCOMPARE(m_strip->findChildren<ImageButton *>().size(), 13);
}

void TestToolbar::faces_data()
{
    QTest::addColumn<QString>("up");
    QTest::addColumn<QString>("down");
    QTest::addColumn<QString>("button");
    for (const ToolbarButton &b : toolbarButtons)
        QTest::newRow(b.name) << QString::fromLatin1(b.upPicture)
                              << QString::fromLatin1(b.downPicture) << QString::fromLatin1(b.name);
}

void TestToolbar::faces()
{
    QFETCH(QString, up);
    QFETCH(QString, down);
    QFETCH(QString, button);
    const QImage upFace = toolbarPicture(up);
    const QImage downFace = toolbarPicture(down);
    for (const QImage &face : {upFace, downFace}) {
        QCOMPARE(face.size(), QSize(32, 32));
        QCOMPARE(face.format(), QImage::Format_Indexed8);
        QCOMPARE(face.colorCount(), 16);
    }
    QCOMPARE(m_toolbar->button(button)->upPicture(), upFace);
    QCOMPARE(m_toolbar->button(button)->downPicture(), downFace);

    // Black outline; white top and left edges and grey bottom and right ones when up,
    // swapped when down.
    for (int i = 0; i < 32; ++i) {
        for (const QImage &face : {upFace, downFace}) {
            QCOMPARE(face.pixel(i, 0), black);
            QCOMPARE(face.pixel(i, 31), black);
            QCOMPARE(face.pixel(0, i), black);
            QCOMPARE(face.pixel(31, i), black);
        }
    }
    // Stops at 28: the pixels at 1, 29 and 30, near the corners where light and dark edges meet,
    // are left unchecked.
    for (int i = 2; i < 29; ++i) {
        QCOMPARE(upFace.pixel(i, 1), white);
        QCOMPARE(upFace.pixel(1, i), white);
        QCOMPARE(upFace.pixel(i, 30), grey);
        QCOMPARE(upFace.pixel(30, i), grey);
        QCOMPARE(downFace.pixel(i, 1), grey);
        QCOMPARE(downFace.pixel(1, i), grey);
        QCOMPARE(downFace.pixel(i, 30), white);
        QCOMPARE(downFace.pixel(30, i), white);
    }
    // The symbol lies on a light grey face, one pixel further right and down when down.
    int symbolPixels = 0;
    // Inside the edges the face runs from 2 to 29. The shift leaves column and row 2 bare when
    // down, and column and row 29 bare when up; up pixel (10, 10) must reappear at (11, 11) when
    // down.
    for (int y = 2; y <= 29; ++y) {
        for (int x = 2; x <= 29; ++x) {
            if (x == 2 || y == 2)
                QCOMPARE(downFace.pixel(x, y), lightGrey);
            if (x == 29 || y == 29)
                QCOMPARE(upFace.pixel(x, y), lightGrey);
            // Ends at 28 so that x + 1 and y + 1 stay on the face and do not reach the edge at 30.
            if (x <= 28 && y <= 28) {
                QCOMPARE(downFace.pixel(x + 1, y + 1), upFace.pixel(x, y));
                symbolPixels += upFace.pixel(x, y) != lightGrey;
            }
        }
    }
    // Two blank faces would pass the comparisons above, so some of the 27 x 27 compared pixels
    // must differ from the background.
    QVERIFY2(symbolPixels > 40, "the face has hardly any symbol");
}

void TestToolbar::everySymbolDiffers()
{
    QSet<QByteArray> seen;
    for (const ToolbarButton &b : toolbarButtons) {
        const QImage face = toolbarPicture(QString::fromLatin1(b.upPicture));
        // Equal faces collapse into one entry and bring the count below 13. The bytes are palette
        // indexes, so faces differing only in their palette would count as equal. At 32 bytes a
        // line there is no padding to disturb the comparison.
        seen.insert(
            QByteArray(reinterpret_cast<const char *>(face.constBits()), face.sizeInBytes()));
    }
    QCOMPARE(seen.size(), 13);
}

void TestToolbar::unknownPictureIsNull()
{
    QVERIFY(toolbarPicture(QStringLiteral("bapriproup")).isNull());
    QVERIFY(toolbarPicture(QString()).isNull());
}

void TestToolbar::clickRunsTheMenuCommand_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("menuItem");
    for (const ToolbarButton &b : toolbarButtons)
        QTest::newRow(b.name) << QString::fromLatin1(b.name) << QString::fromLatin1(b.menuItem);
}

void TestToolbar::clickRunsTheMenuCommand()
{
    QFETCH(QString, button);
    QFETCH(QString, menuItem);
    // The window's menu items, each an action named like the item.
    QStringList ran;
    for (const ToolbarButton &b : toolbarButtons) {
        auto *action = new QAction(m_window);
        action->setObjectName(QString::fromLatin1(b.menuItem));
        connect(action, &QAction::triggered, this, [&ran, action] { ran << action->objectName(); });
    }
    m_toolbar->runMenuCommandsOf(m_window);
    // A spy records only what is emitted after it is made, so it has to come before the click.
    QSignalSpy requested(m_toolbar, &Toolbar::commandRequested);

    click(m_toolbar->button(button));
    QCOMPARE(requested.count(), 1);
    QCOMPARE(requested.at(0).at(0).toString(), menuItem);
    // Compares the whole list, so a second action running, or the right one running twice, fails
    // as well.
    QCOMPARE(ran, QStringList{menuItem});
}

QTEST_MAIN(TestToolbar)
#include "tst_toolbar.moc"
