// The side panel on its own: each control under its old object name, the controls of a lobe
// kind, and the direction's spin arrows, angle box and tilt following one another.

#include "model/calibration.h"
#include "model/worksheet.h"
#include "ui/canvaswidget.h"
#include "ui/sidepanel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QtTest>

#include <functional>

using namespace ondaviva;

// Builds the panel from a Worksheet alone, with no main window. The panel is never shown, which is
// why these tests ask isHidden() and not isVisible().
class TestSidePanel : public QObject
{
    Q_OBJECT
private slots:
    void controlsKeepTheirNames_data();
    void controlsKeepTheirNames();
    void lobeKindShowsItsControls_data();
    void lobeKindShowsItsControls();
    void directionControlsFollowOneAnother();
};

// Pairs each accessor of the panel with the object name its control must carry. Code that finds
// controls by name, as other tests do with "Text3" or "Text9", depends on these names.
void TestSidePanel::controlsKeepTheirNames_data()
{
    QTest::addColumn<std::function<QWidget *(const SidePanel &)>>("control");
    QTest::addColumn<QString>("name");
    using Get = std::function<QWidget *(const SidePanel &)>;
    // The parameter type turns each lambda into the std::function declared for the column. A bare
    // lambda has a type of its own, which Qt Test would not accept as data for that column.
    const auto row = [](const char *tag, Get get, const char *name) {
        QTest::newRow(tag) << get << QString::fromLatin1(name);
    };
    row(
        "toolbarStrip", [](const SidePanel &p) { return p.toolbarStrip(); }, "v");
    row(
        "readoutUnit", [](const SidePanel &p) { return p.readoutUnit(); }, "Label16");
    row(
        "pointerX", [](const SidePanel &p) { return p.pointerX(); }, "Label12");
    row(
        "pointerY", [](const SidePanel &p) { return p.pointerY(); }, "Label13");
    row(
        "distanceCaption", [](const SidePanel &p) { return p.distanceCaption(); }, "Label17");
    row(
        "pointerDistance", [](const SidePanel &p) { return p.pointerDistance(); }, "Label14");
    row(
        "calibrationDistance", [](const SidePanel &p) { return p.calibrationDistance(); }, "Text4");
    row(
        "mapPoint", [](const SidePanel &p) { return p.mapPoint(); }, "LabelEN");
    row(
        "antennaName", [](const SidePanel &p) { return p.antennaName(); }, "Label8");
    row(
        "lobeKind", [](const SidePanel &p) { return p.lobeKind(); }, "Label22");
    row(
        "gain", [](const SidePanel &p) { return p.gain(); }, "Text1");
    row(
        "power", [](const SidePanel &p) { return p.power(); }, "Text3");
    row(
        "dial", [](const SidePanel &p) { return p.dial(); }, "Picture2");
    // The letters are stored in the order north, south, west, east, which is not the order round
    // the compass; index and name suffix run together from 0 to 3.
    row(
        "north", [](const SidePanel &p) { return p.compassLetters()[0]; }, "Label5_0");
    row(
        "south", [](const SidePanel &p) { return p.compassLetters()[1]; }, "Label5_1");
    row(
        "west", [](const SidePanel &p) { return p.compassLetters()[2]; }, "Label5_2");
    row(
        "east", [](const SidePanel &p) { return p.compassLetters()[3]; }, "Label5_3");
    row(
        "directionArrows", [](const SidePanel &p) { return p.directionArrows(); }, "VScroll1");
    row(
        "direction", [](const SidePanel &p) { return p.direction(); }, "Text2");
    row(
        "tilt", [](const SidePanel &p) { return p.tilt(); }, "Text10");
    row(
        "tiltCaption", [](const SidePanel &p) { return p.tiltCaption(); }, "Label24");
    row(
        "nextHeightCaption", [](const SidePanel &p) { return p.nextHeightCaption(); }, "Label26");
    row(
        "nextHeight", [](const SidePanel &p) { return p.nextHeight(); }, "Text12");
    row(
        "nextTiltCaption", [](const SidePanel &p) { return p.nextTiltCaption(); }, "Label27");
    row(
        "nextTilt", [](const SidePanel &p) { return p.nextTilt(); }, "Text13");
    row(
        "fieldAtPointer", [](const SidePanel &p) { return p.fieldAtPointer(); }, "Text11");
    row(
        "first level's distance", [](const SidePanel &p) { return p.levelDistances()[0]; },
        "Text8");
    // The names run down as the index goes up, from Text8 at index 0 to Text5 at index 3.
    row(
        "last level's distance", [](const SidePanel &p) { return p.levelDistances()[3]; }, "Text5");
    row(
        "highest level's caption", [](const SidePanel &p) { return p.levelCaptions()[0]; },
        "Label18");
    // Captions run the other way from the distances: the name's number rises with the index, from
    // Label18 for the highest level to Label21 for the lowest.
    row(
        "lowest level's caption", [](const SidePanel &p) { return p.levelCaptions()[3]; },
        "Label21");
    row(
        "help", [](const SidePanel &p) { return p.help(); }, "Text9");
}

void TestSidePanel::controlsKeepTheirNames()
{
    QFETCH(std::function<QWidget *(const SidePanel &)>, control);
    QFETCH(QString, name);
    // Declared before the panel that is built on it, so it is destroyed after the panel.
    const Worksheet ws;
    const SidePanel panel(ws);
    QCOMPARE(panel.objectName(), QString("client"));
    QWidget *w = control(panel);
    QVERIFY(w);
    QCOMPARE(w->objectName(), name);
    // The control has to be a direct child of the panel; one nested in an inner container would
    // fail here.
    QCOMPARE(w->parentWidget(), &panel);
}

// The lobe kind is text, "1" or "2", as in the worksheet. The flag says which set of controls must
// be showing.
void TestSidePanel::lobeKindShowsItsControls_data()
{
    QTest::addColumn<QString>("lobeKind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("horizontal");
    QTest::newRow("vertical") << "1"
                              << "Lobo Verticale" << false;
    QTest::newRow("horizontal") << "2"
                                << "Lobo Orizzontale" << true;
}

// The worksheet is filled before the panel is built, and showAntenna() then puts its values into
// the controls. The dial and the arrows stay for both kinds, while the tilt controls and the floor
// plan controls take turns.
void TestSidePanel::lobeKindShowsItsControls()
{
    QFETCH(QString, lobeKind);
    QFETCH(QString, caption);
    QFETCH(bool, horizontal);
    Worksheet ws;
    ws.antennaName = "Settore";
    ws.gainDbi = 15;
    ws.lobeKind = lobeKind;
    SidePanel panel(ws);
    panel.showAntenna();
    QCOMPARE(panel.antennaName()->text(), QString("Settore"));
    QCOMPARE(panel.gain()->text(), QString("15"));
    QCOMPARE(panel.lobeKind()->text(), caption);
    // isVisible() would be false for every control of a panel that is not on screen; isHidden()
    // tells whether the control itself was hidden.
    QVERIFY(!panel.dial()->isHidden());
    QVERIFY(!panel.directionArrows()->isHidden());
    // For kind "2" the tilt and its caption are hidden; for kind "1" they show and the controls
    // listed below are hidden instead.
    QCOMPARE(panel.tiltCaption()->isHidden(), horizontal);
    QCOMPARE(panel.tilt()->isHidden(), horizontal);
    // Controls that go with the horizontal lobe alone. The first compass letter stands for all
    // four here.
    const std::initializer_list<QWidget *> floorPlanOnly{
        panel.direction(),         panel.nextHeight(),      panel.nextTilt(),
        panel.nextHeightCaption(), panel.nextTiltCaption(), panel.compassLetters()[0]};
    for (QWidget *w : floorPlanOnly)
        QCOMPARE(w->isHidden(), !horizontal);
}

// Changes one control at a time and reads the others at once, with no event loop in between, so
// the panel must update them directly from the change signals.
void TestSidePanel::directionControlsFollowOneAnother()
{
    Worksheet ws;
    ws.piValue = singlePi();
    SidePanel panel(ws);
    // setText() emits textChanged but not textEdited, so the arrows follow a direction set by code
    // as well as one typed by hand.
    panel.direction()->setText("90");
    QCOMPARE(panel.directionArrows()->value(), 90);
    QCOMPARE(panel.tilt()->text(), QString::number(tiltFor(90)));
    // Below 0 the arrows wrap to 359.
    panel.directionArrows()->setValue(-1);
    // A scroll bar clamps what it is given to its range, so the range must reach below 0: with a
    // minimum of 0, the -1 would become 0 and the angle would read 0, not 359.
    QCOMPARE(panel.direction()->text(), QString("359"));
    QCOMPARE(panel.directionArrows()->value(), 359);
    // What the angle box cannot take is 0.
    panel.direction()->setText("x");
    // The box itself is rewritten, not just read as 0, so the text and the arrows agree again
    // after bad input.
    QCOMPARE(panel.direction()->text(), QString("0"));
    QCOMPARE(panel.directionArrows()->value(), 0);
    // Typing the power moves the help on.
    panel.power()->setText("5");
    QVERIFY(panel.help()->toPlainText().startsWith("Posiziona il cursore"));
}

QTEST_MAIN(TestSidePanel)
#include "tst_sidepanel.moc"
