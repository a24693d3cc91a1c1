// The plan's click modes: one tool at a time takes the presses, Esc and Enter; the default
// tool draws lobes and marks points, a command arms a tool for the clicks it awaits, and
// giving up (Esc, another plan, another tool armed) gives the clicks back to the default.

#include "tests/ui/windowfixture.h"
#include "ui/commands/buildingcommands.h"
#include "ui/commands/sitecommands.h"
#include "ui/texts.h"
#include "ui/tools/buildingtool.h"
#include "ui/tools/controlpointstool.h"
#include "ui/tools/lobestool.h"
#include "ui/tools/sectiontool.h"
#include "ui/tools/toolmanager.h"

#include <QShortcut>
#include <QtTest>

using namespace ondaviva;

namespace {

// The first three are button codes and ctrl is a bit of the shift argument. right and ctrl are
// both 2 without clashing, since they travel in separate arguments of picture1MouseDown.
constexpr int left = 1;
constexpr int right = 2;
constexpr int middle = 4;
constexpr int ctrl = 2;

// Names a tool by its dynamic type, with the same words arm() accepts, so a test can compare
// active() with the name it armed. A type not listed gives "?", which matches no expected name.
QString toolName(const Tool &tool)
{
    if (dynamic_cast<const LobesTool *>(&tool))
        return QStringLiteral("lobes");
    if (dynamic_cast<const BuildingTool *>(&tool))
        return QStringLiteral("building");
    if (dynamic_cast<const SectionTool *>(&tool))
        return QStringLiteral("section");
    if (dynamic_cast<const ControlPointsTool *>(&tool))
        return QStringLiteral("controlPoints");
    return QStringLiteral("?");
}

// A tool that writes down what reaches it.
class FakeTool : public Tool
{
public:
    // The log is held by reference: several fakes write to one list, which shows the order of
    // calls across tools. The list must outlive them.
    FakeTool(QString name, QStringList &log, bool takesPresses)
        : m_name(std::move(name)), m_log(log), m_takesPresses(takesPresses)
    {
    }

    // The result tells the manager whether the press is used up. On false it goes on to the
    // default tool, as the "points" fake shows.
    bool press(int button, int, QPointF) override
    {
        m_log << QStringLiteral("%1 press %2").arg(m_name).arg(button);
        return m_takesPresses;
    }
    void escape() override
    {
        m_log << m_name + QStringLiteral(" escape");
        awaiting = false;
    }
    void enter() override { m_log << m_name + QStringLiteral(" enter"); }
    bool takesEnter() const override { return true; }
    bool armed() const override { return awaiting; }
    // Reports whether the tool was awaiting clicks and disarms it in the same step, so a second
    // call returns false.
    bool drop() override
    {
        m_log << m_name + QStringLiteral(" drop");
        return std::exchange(awaiting, false);
    }

    // Public, so that a test can arm or end the tool behind the manager's back, as a command
    // would.
    bool awaiting = false;

private:
    QString m_name;
    QStringList &m_log;
    bool m_takesPresses;
};

} // namespace

// Except for the last test, which runs a ToolManager on fake tools, these drive the real window:
// arm() starts a command, presses go through the window's mouse handler, and the result is read
// from the help text, the site, the worksheet and the plan image. active() then tells which tool
// holds the clicks.
class TestTools : public QObject
{
    Q_OBJECT
private slots:
    // A left click of the default tool draws from the open antenna and the typed power, so both
    // are set before any test clicks.
    void init()
    {
        f = std::make_unique<test::WindowFixture>();
        f->loadAntenna(test::axisAntenna());
        f->box("Text3")->setText("10");
    }
    void cleanup() { f.reset(); }

    void pressInEachArmedState_data();
    void pressInEachArmedState();
    void escapeGivesBackTheDefaultTool_data();
    void escapeGivesBackTheDefaultTool();
    void planTakenGivesUpTheArmedTool_data();
    void planTakenGivesUpTheArmedTool();
    void armingAnotherToolGivesUpTheFirst_data();
    void armingAnotherToolGivesUpTheFirst();
    void managerGivesEachEventToOneTool();

private:
    // An empty name matches no branch and leaves the default tool active; the "none" rows rely on
    // it.
    void arm(const QString &tool)
    {
        if (tool == "building")
            f->window->buildingCommands().startDrawing();
        else if (tool == "section")
            f->window->msezioneClick();
        else if (tool == "controlPoints")
            f->window->mgeorefClick();
    }
    QString active() const { return toolName(f->window->tools().activeTool()); }
    // Emits the shortcut's signal directly, so the test needs neither keyboard focus nor a shown
    // window. This also skips the shortcut's enabled state.
    void escape()
    {
        for (QShortcut *shortcut : f->window->findChildren<QShortcut *>())
            if (shortcut->key() == QKeySequence(Qt::Key_Escape))
                emit shortcut->activated();
    }
    // Gives the state of the first Return shortcut, or false if there is none. The building case
    // of armingAnotherToolGivesUpTheFirst, which expects true, shows that it exists.
    bool enterEnabled() const
    {
        for (QShortcut *shortcut : f->window->findChildren<QShortcut *>())
            if (shortcut->key() == QKeySequence(Qt::Key_Return))
                return shortcut->isEnabled();
        return false;
    }
    std::unique_ptr<test::WindowFixture> f;
};

// Which tool takes a press, told by what the press does; the active tool after it.
void TestTools::pressInEachArmedState_data()
{
    QTest::addColumn<QString>("armed");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("shift");
    QTest::addColumn<QPointF>("at");
    // The words pressInEachArmedState() builds from what changed. Two effects would be joined by a
    // comma and match no row, so a row also demands that nothing else on that list happened.
    QTest::addColumn<QString>("taken");
    QTest::addColumn<QString>("activeAfter");
    const QPointF on(200, 150);
    // One pixel left of the canvas, whose x starts at 0.
    const QPointF off(-1, 150);
    QTest::newRow("none, left") << "" << left << 0 << on << "lobe"
                                << "lobes";
    QTest::newRow("none, Ctrl+left") << "" << left << ctrl << on << "verification point"
                                     << "lobes";
    QTest::newRow("none, right") << "" << right << 0 << on << "calibration point"
                                 << "lobes";
    QTest::newRow("none, middle") << "" << middle << 0 << on << "nothing"
                                  << "lobes";
    QTest::newRow("none, off the canvas") << "" << left << 0 << off << "nothing"
                                          << "lobes";
    QTest::newRow("building, left") << "building" << left << 0 << on << "corner"
                                    << "building";
    // Ctrl changes the press for the default tool; the armed tools take it as a plain left click,
    // here and in the section and control point rows.
    QTest::newRow("building, Ctrl+left") << "building" << left << ctrl << on << "corner"
                                         << "building";
    // No corner has been clicked yet, so the count stays at 0 and the help text alone shows that
    // the tool took the press. The middle button row below expects "nothing", which means the help
    // shown on arming must not begin with the 0 vertici text.
    QTest::newRow("building, right") << "building" << right << 0 << on << "corner taken back"
                                     << "building";
    QTest::newRow("building, middle") << "building" << middle << 0 << on << "nothing"
                                      << "building";
    QTest::newRow("building, off the canvas") << "building" << left << 0 << off << "nothing"
                                              << "building";
    QTest::newRow("section, left") << "section" << left << 0 << on << "section A"
                                   << "section";
    QTest::newRow("section, Ctrl+left") << "section" << left << ctrl << on << "section A"
                                        << "section";
    // Giving up ends the tool within the press itself, so the default tool is active straight
    // after; the middle button does the same.
    QTest::newRow("section, right") << "section" << right << 0 << on << "section given up"
                                    << "lobes";
    QTest::newRow("section, middle") << "section" << middle << 0 << on << "section given up"
                                     << "lobes";
    // One point is not enough: the tool stays active and asks for the second.
    QTest::newRow("controlPoints, left") << "controlPoints" << left << 0 << on << "control point"
                                         << "controlPoints";
    QTest::newRow("controlPoints, Ctrl+left")
        << "controlPoints" << left << ctrl << on << "control point"
        << "controlPoints";
    // The right button keeps marking the calibration while the points are awaited.
    QTest::newRow("controlPoints, right")
        << "controlPoints" << right << 0 << on << "calibration point"
        << "controlPoints";
    QTest::newRow("controlPoints, middle") << "controlPoints" << middle << 0 << on << "nothing"
                                           << "controlPoints";
}

void TestTools::pressInEachArmedState()
{
    QFETCH(QString, armed);
    QFETCH(int, button);
    QFETCH(int, shift);
    QFETCH(QPointF, at);
    QFETCH(QString, taken);
    QFETCH(QString, activeAfter);
    arm(armed);
    QCOMPARE(active(), armed.isEmpty() ? QString("lobes") : armed);
    // A copy, since the document's own site changes under the press; the help, calibration and
    // image are likewise taken before it.
    const Site before = f->window->document().site();
    const float calibration = f->ws().calib1X;
    const QString help = f->help();
    const QImage canvas = f->planImage();
    // Called directly because the fixture's press() passes 0 for shift and could not send Ctrl.
    f->window->picture1MouseDown(button, shift, float(at.x()), float(at.y()));

    QStringList done;
    const Site &after = f->window->document().site();
    if (after.sources.size() > before.sources.size())
        done << "lobe";
    if (after.verificationPoints.size() > before.verificationPoints.size())
        done << "verification point";
    // Only x of the first calibration point is watched, so the click's x, 200, has to differ from
    // the value held before.
    if (f->ws().calib1X != calibration)
        done << "calibration point";
    if (f->help().startsWith("Disegna edificio: 1 vertici"))
        done << "corner";
    if (f->help().startsWith("Disegna edificio: 0 vertici"))
        done << "corner taken back";
    if (f->help() == "Sezione verticale: ora cliccare il punto B.")
        done << "section A";
    if (f->help() == "Sezione verticale annullata.")
        done << "section given up";
    if (f->help() == texts::secondControlPoint)
        done << "control point";
    // "nothing" needs the site, the help and the image all unchanged. A change that none of the
    // tests above recognises leaves the list empty, and the empty string fails against any
    // expected word.
    if (done.isEmpty() && after == before && f->help() == help && f->planImage() == canvas)
        done << "nothing";
    QCOMPARE(done.join(", "), taken);
    QCOMPARE(active(), activeAfter);
}

void TestTools::escapeGivesBackTheDefaultTool_data()
{
    QTest::addColumn<QString>("armed");
    QTest::addColumn<int>("clicksBefore");
    QTest::addColumn<QString>("help"); // after Esc; empty: as before
    const QString building("Disegno dell'edificio annullato: il sito non è cambiato.");
    QTest::newRow("none") << "" << 0 << "";
    QTest::newRow("building") << "building" << 0 << building;
    // One Esc gives up the whole drawing, not just the last corner.
    QTest::newRow("building, a corner clicked") << "building" << 1 << building;
    QTest::newRow("section") << "section" << 0 << "Sezione verticale annullata.";
    QTest::newRow("section, A clicked") << "section" << 1 << "Sezione verticale annullata.";
    QTest::newRow("controlPoints") << "controlPoints" << 0 << texts::georeferenceGivenUp;
    QTest::newRow("controlPoints, one clicked")
        << "controlPoints" << 1 << texts::georeferenceGivenUp;
}

void TestTools::escapeGivesBackTheDefaultTool()
{
    QFETCH(QString, armed);
    QFETCH(int, clicksBefore);
    QFETCH(QString, help);
    arm(armed);
    if (clicksBefore > 0)
        f->press(1, 100, 100);
    // Read after the click, which may itself have changed the help; the "none" row expects this
    // same text after Esc.
    const QString waiting = f->help();
    const Site before = f->window->document().site();
    escape();
    QCOMPARE(f->help(), help.isEmpty() ? waiting : help);
    QCOMPARE(active(), QString("lobes"));
    QVERIFY(!f->window->buildingCommands().isDrawing());
    QVERIFY(!f->window->siteCommands().isPickingSection());
    QVERIFY(!enterEnabled());
    // The preview of a half-made shape must go with the tool, or it would stay drawn on the plan.
    QVERIFY(f->plan().preview().empty());
    QCOMPARE(f->window->document().site(), before);
    // The next left click draws lobes: no point of known coordinates is awaited.
    f->press(1, 300, 200);
    // Exactly one more source: the click reached the default tool and was not taken as a corner, a
    // section end or a control point.
    QCOMPARE(f->window->document().site().sources.size(), before.sources.size() + 1);
}

void TestTools::planTakenGivesUpTheArmedTool_data()
{
    QTest::addColumn<QString>("armed");
    QTest::newRow("none") << "";
    QTest::newRow("building") << "building";
    QTest::newRow("section") << "section";
    QTest::newRow("controlPoints") << "controlPoints";
}

void TestTools::planTakenGivesUpTheArmedTool()
{
    QFETCH(QString, armed);
    arm(armed);
    // With no tool armed this click belongs to the default tool, so the "none" row checks that a
    // new plan leaves its help text alone.
    f->press(1, 100, 100);
    const QString waiting = f->help();
    // The signal is emitted by hand and no plan is opened, so the test covers the window's answer
    // to it and nothing of the loading.
    emit f->window->document().planTaken();
    QCOMPARE(f->help(), armed.isEmpty() ? waiting : texts::help2);
    QCOMPARE(active(), QString("lobes"));
    QVERIFY(!f->window->buildingCommands().isDrawing());
    QVERIFY(!f->window->siteCommands().isPickingSection());
    QVERIFY(!enterEnabled());
    QVERIFY(f->plan().preview().empty());
}

// One tool at a time: a tool armed while another awaits its clicks takes them, and the other
// gives up without a word.
void TestTools::armingAnotherToolGivesUpTheFirst_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    // The ordered pairs of different tools: 3 × 3 less the 3 equal ones gives 6 rows. Both orders
    // count, since each tool must be able to give up as well as take over.
    const char *tools[] = {"building", "section", "controlPoints"};
    for (const char *first : tools)
        for (const char *second : tools)
            if (QByteArray(first) != second)
                QTest::addRow("%s, then %s", first, second) << first << second;
}

void TestTools::armingAnotherToolGivesUpTheFirst()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    arm(first);
    // Leaves the first tool half done, with a corner, end A or one control point to be thrown
    // away.
    f->press(1, 100, 100);
    arm(second);
    const QString help = f->help();
    QCOMPARE(active(), second);
    // Each state is true for the second tool alone, which catches a first tool that lost the
    // clicks but still believes it is at work.
    QCOMPARE(f->window->buildingCommands().isDrawing(), second == "building");
    QCOMPARE(f->window->siteCommands().isPickingSection(), second == "section");
    QCOMPARE(enterEnabled(), second == "building");
    // The second's first click, as if it had been armed alone.
    f->press(1, 200, 150);
    // 1 vertici and not 2, whatever was clicked for the first tool: its point is not carried over.
    if (second == "building")
        QVERIFY(f->help().startsWith("Disegna edificio: 1 vertici"));
    else if (second == "section")
        QCOMPARE(f->help(), QString("Sezione verticale: ora cliccare il punto B."));
    else
        QCOMPARE(f->help(), texts::secondControlPoint);
    QVERIFY(f->help() != help);
    // Neither the abandoned tool nor the single click of the second may have completed anything.
    QVERIFY(f->window->document().site().buildings.empty());
    QVERIFY(f->window->document().site().sections.empty());
    QVERIFY(!f->ws().georeference);
}

void TestTools::managerGivesEachEventToOneTool()
{
    QStringList log;
    // The fakes are declared before the manager and so outlive it. Only "points" refuses its
    // presses, to show them passed on.
    FakeTool lobes("default", log, true);
    FakeTool corners("corners", log, true);
    FakeTool points("points", log, false);
    ToolManager tools(lobes);
    int changes = 0;
    connect(&tools, &ToolManager::activeToolChanged, this, [&changes] { ++changes; });
    QCOMPARE(&tools.activeTool(), &lobes);

    // Not armed, a tool is not followed.
    tools.follow(corners);
    QCOMPARE(&tools.activeTool(), &lobes);
    corners.awaiting = true;
    tools.follow(corners);
    QCOMPARE(&tools.activeTool(), &corners);
    tools.press(1, 0, QPointF(5, 5));
    tools.enter();
    // The default tool is absent from the log: a press that the armed tool takes goes no further.
    QCOMPARE(log, (QStringList{"corners press 1", "corners enter"}));

    // Another armed: the first gives up without a word.
    log.clear();
    points.awaiting = true;
    tools.follow(points);
    QCOMPARE(&tools.activeTool(), &points);
    // The manager calls drop() and not escape(), which is how the first tool gives up without its
    // message.
    QCOMPARE(log, QStringList{"corners drop"});
    QVERIFY(!corners.awaiting);
    // What the armed tool leaves is the default tool's.
    log.clear();
    tools.press(2, 0, QPointF(5, 5));
    QCOMPARE(log, (QStringList{"points press 2", "default press 2"}));
    // Refusing a press does not disarm: the right click went to the default tool and "points"
    // still awaits its own.
    QCOMPARE(&tools.activeTool(), &points);

    // Esc ends it: the default tool again, and Esc reaches no other tool.
    log.clear();
    tools.escape();
    QCOMPARE(log, QStringList{"points escape"});
    QCOMPARE(&tools.activeTool(), &lobes);
    tools.press(1, 0, QPointF(5, 5));
    // The log was not cleared after Esc, so its first entry is still there; the new press adds the
    // default tool alone.
    QCOMPARE(log, (QStringList{"points escape", "default press 1"}));
    // Default to corners, corners to points, points to default. Following corners while it was not
    // armed changed nothing and sent no signal.
    QCOMPARE(changes, 3);

    // A tool that ended by its command gives the events back at its next event.
    corners.awaiting = true;
    tools.follow(corners);
    // The manager is not told. It finds the tool no longer armed when the next press arrives, and
    // makes the default active again.
    corners.awaiting = false;
    log.clear();
    tools.press(1, 0, QPointF(5, 5));
    QCOMPARE(&tools.activeTool(), &lobes);
    // False because nothing is armed any more; below, with corners armed again, the same call
    // drops it and returns true.
    QVERIFY(!tools.dropArmed());
    corners.awaiting = true;
    tools.follow(corners);
    QVERIFY(tools.dropArmed());
    QCOMPARE(&tools.activeTool(), &lobes);
}

QTEST_MAIN(TestTools)
#include "tst_tools.moc"
