// The "Sito" menu as a user meets it: Cancella sito asks first and gives the plan back,
// the norm is an edit that Annulla takes back, Campo totale chooses its field in a list that
// Verifica limiti follows, and a site that does not comply says so with the warning icon.

#include "model/compliance.h"
#include "model/fieldchoice.h"
#include "model/report.h"
#include "model/sitefile.h"
#include "surface/canvas.h"
#include "surface/sitecanvas.h"
#include "surface/sitedrawing.h"
#include "tests/circlesite.h"
#include "tests/ui/windowfixture.h"
#include "ui/commands/sitecommands.h"
#include "ui/commands/sitefilecommands.h"
#include "ui/puntiverifica.h"
#include "ui/sessionguard.h"
#include "ui/sorgenti.h"
#include "ui/texts.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace ondaviva;

namespace {

// The window's plan on white with the outlines painted as Campo totale or Verifica limiti
// paint them: what the window must show after the same command.
QImage paintedOnWhite(const FieldMap &map, std::span<const FieldLevel> levels)
{
    Canvas canvas(planCanvasSize, Qt::white, true);
    canvas.setBackground(test::whitePlan());
    paintFieldOutlines(canvas, map, levels);
    return canvas.image().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestSiteMenu : public QObject
{
    Q_OBJECT
private slots:
    void init() { f = std::make_unique<test::WindowFixture>(); }
    void cleanup() { f.reset(); }

    void clearSiteAsksFirst_data();
    void clearSiteAsksFirst();
    void clearingAnEmptySiteAsksNothing();
    void normChangeIsUndoneAndKept();
    void totalFieldChoosesInAList();
    void verificationFollowsTheChosenField();
    void verificationIconFollowsTheVerdict_data();
    void verificationIconFollowsTheVerdict();
    void editingACellPrintsNothing_data();
    void editingACellPrintsNothing();
    void pointsWindowNamesTheDrawingLevel();
    void tablesOpenWideEnough_data();
    void tablesOpenWideEnough();

private:
    // A white plan opened from a file, so that the site keeps it as opened.
    void openWhitePlan()
    {
        const QString path = f->home->path("planimetrie/bianca.png");
        QVERIFY(test::whitePlan().save(path));
        f->prompts->fileAnswers = {path};
        f->window->maprimappaClick();
    }
    void placeCircle(float x, float y, const char *power = "10")
    {
        f->box("Text3")->setText(power);
        f->press(1, x, y);
    }
    // Every source at 900 MHz, so that the site can be verified.
    void setFrequencies()
    {
        Site next = f->window->document().site();
        for (Source &source : next.sources)
            source.frequencyMHz = 900;
        f->window->document().replaceSite(next);
    }

    // The points window, or the sources window.
    QWidget *openTable(bool points)
    {
        if (points) {
            f->window->mpuntiClick();
            return f->window->findChild<PuntiVerifica *>();
        }
        f->window->msorgentiClick();
        return f->window->findChild<Sorgenti *>();
    }

    std::unique_ptr<test::WindowFixture> f;
};

void TestSiteMenu::clearSiteAsksFirst_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("No changes nothing") << false;
    QTest::newRow("Sì empties the site") << true;
}

void TestSiteMenu::clearSiteAsksFirst()
{
    QFETCH(bool, yes);
    openWhitePlan();
    f->loadAntenna(test::circleAntenna());
    placeCircle(300, 200);
    placeCircle(400, 300);
    f->window->picture1MouseDown(1, 2, 350, 200);
    const Site placed = f->window->document().site();
    QVERIFY(!placed.planPng.isEmpty());
    const QImage drawn = f->planImage();
    const QByteArray snapshot = test::readBytes(f->snapshotFile());

    f->prompts->asked.clear();
    f->prompts->yesNoAnswers = {yes};
    f->window->findChild<QAction *>("mcancsito")->trigger();
    QCOMPARE(f->prompts->asked.size(), 1);
    const auto &asked = f->prompts->asked.first();
    QCOMPARE(asked.kind, QString("yesno"));
    QCOMPARE(asked.title, QString("Attenzione"));
    QCOMPARE(asked.text, QString("Cancellare le 2 sorgenti e gli 1 punti del sito?"));
    QVERIFY(asked.noIsDefault);
    QVERIFY(asked.icon == Prompts::Icon::Warning);
    if (!yes) {
        QVERIFY(f->window->document().site() == placed);
        QCOMPARE(f->planImage(), drawn);
        QCOMPARE(test::readBytes(f->snapshotFile()), snapshot);
        return;
    }
    // The site keeps its plan as opened, which is on the canvas again.
    const Site &cleared = f->window->document().site();
    QVERIFY(cleared.sources.empty());
    QVERIFY(cleared.verificationPoints.empty());
    QCOMPARE(cleared.planPng, placed.planPng);
    QCOMPARE(f->planImage(), test::whitePlan());
    QCOMPARE(f->text("Text11"), QString());

    // One Annulla brings back both the drawing and the site.
    f->window->mannullaClick();
    QVERIFY(f->window->document().site() == placed);
    QCOMPARE(f->planImage(), drawn);
}

void TestSiteMenu::clearingAnEmptySiteAsksNothing()
{
    f->loadAntenna(test::circleAntenna());
    placeCircle(300, 200);
    f->prompts->yesNoAnswers = {true};
    f->window->mcancsitoClick();
    const QImage drawn = f->planImage();
    const QByteArray snapshot = test::readBytes(f->snapshotFile());
    f->prompts->asked.clear();
    f->window->mcancsitoClick();
    QCOMPARE(f->prompts->asked.size(), 1);
    QCOMPARE(f->prompts->asked.first().kind, QString("message"));
    QCOMPARE(f->prompts->asked.first().text, texts::siteAlreadyEmpty);
    QCOMPARE(f->planImage(), drawn);
    QCOMPARE(test::readBytes(f->snapshotFile()), snapshot);
}

// The norm chosen in Verifica limiti is the site's, kept in the session; one Annulla puts the
// one before back together with the canvas.
void TestSiteMenu::normChangeIsUndoneAndKept()
{
    f->loadAntenna(test::circleAntenna());
    placeCircle(300, 200);
    setFrequencies();
    const QImage drawn = f->planImage();
    QCOMPARE(f->window->document().norm(), Norm::It2024);
    f->prompts->choiceAnswers = {2};
    f->window->mverificaClick();
    QCOMPARE(f->window->document().norm(), Norm::Icnirp2020);
    f->window->sessionGuard().flush();
    const Read<SiteFile> kept = readSiteFile(f->home->path("temp/sessione.ondaviva"));
    QVERIFY2(kept.ok(), qPrintable(kept.error()));
    QCOMPARE(kept->norm, Norm::Icnirp2020);

    f->window->mannullaClick();
    QCOMPARE(f->window->document().norm(), Norm::It2024);
    QCOMPARE(f->window->siteFileCommands().currentSite().norm, Norm::It2024);
    QCOMPARE(f->planImage(), drawn);
    f->window->sessionGuard().flush();
    const Read<SiteFile> undone = readSiteFile(f->home->path("temp/sessione.ondaviva"));
    QVERIFY2(undone.ok(), qPrintable(undone.error()));
    QCOMPARE(undone->norm, Norm::It2024);
}

// With heights, Campo totale asks in one list: the plan's plane, each height, the envelope,
// the envelope chosen to begin with; the next time it begins with the choice made.
void TestSiteMenu::totalFieldChoosesInAList()
{
    // 1 m a pixel: 100 W reach 20 V/m at 2.7 m around the antenna 6 m up, 9.1 V/m at most on
    // the plane under it.
    f->loadAntenna(test::circleAntenna());
    f->box("Text12")->setText("6");
    placeCircle(300, 200, "100");
    Site next = f->window->document().site();
    next.evaluationHeights = {1.5, 4.5, 6};
    f->window->document().replaceSite(next);
    const Site &site = f->window->document().site();
    const std::array<FieldLevel, 4> order = drawingOrder(f->window->document().levels());

    f->plan().setBackground(test::whitePlan());
    f->prompts->listAnswers = {test::FakePrompts::takeDefault};
    f->window->mcampoClick();
    QCOMPARE(f->prompts->asked.last().kind, QString("list"));
    QCOMPARE(f->prompts->asked.last().title, QString("Campo totale"));
    QCOMPARE(f->prompts->asked.last().dialog.filters.size(), 5);
    QCOMPARE(f->prompts->listDefaults.last(), 4);
    QCOMPARE(f->planImage(),
             paintedOnWhite(fieldChoiceMap(site, FieldChoice::envelope(), planCanvasSize), order));

    // At the antenna's own height the outlines are wider than on the plane.
    f->plan().setBackground(test::whitePlan());
    f->prompts->listAnswers = {3};
    f->window->mcampoClick();
    const QImage atSix =
        paintedOnWhite(fieldChoiceMap(site, FieldChoice::at(6), planCanvasSize), order);
    QCOMPARE(f->planImage(), atSix);
    QVERIFY(atSix !=
            paintedOnWhite(fieldChoiceMap(site, FieldChoice::plane(), planCanvasSize), order));
    QVERIFY(f->window->document().fieldChoice() == FieldChoice::at(6));

    // Annulla in the list paints nothing and keeps the choice.
    const QImage painted = f->planImage();
    f->prompts->listAnswers = {-1};
    f->window->mcampoClick();
    QCOMPARE(f->prompts->listDefaults.last(), 3);
    QCOMPARE(f->planImage(), painted);
    QVERIFY(f->window->document().fieldChoice() == FieldChoice::at(6));
}

// Verifica limiti paints its outlines at the field Campo totale chose, and names it.
void TestSiteMenu::verificationFollowsTheChosenField()
{
    f->calibrate("10", {100, 400}, {300, 400}); // 0.05 m a pixel
    f->loadAntenna(test::circleAntenna());
    f->box("Text12")->setText("6");
    placeCircle(300, 200, "100");
    setFrequencies();
    Site next = f->window->document().site();
    next.evaluationHeights = {1.5, 6};
    f->window->document().replaceSite(next);
    f->prompts->listAnswers = {2}; // 6 m
    f->window->mcampoClick();
    const Site &site = f->window->document().site();

    f->plan().setBackground(test::whitePlan());
    f->prompts->choiceAnswers = {0};
    f->window->mverificaClick();
    const FieldLevel limit{1.0f, fieldLevels[3].colour};
    const FieldLevel daily{15.0f, fieldLevels[2].colour};
    Canvas expected(planCanvasSize, Qt::white, true);
    expected.setBackground(test::whitePlan());
    const FieldChoice atSix = FieldChoice::at(6);
    paintFieldOutlines(
        expected, fieldChoiceMap(site, atSix, planCanvasSize, quotientScales(site, Norm::It2024)),
        std::span(&limit, 1));
    paintFieldOutlines(expected, fieldChoiceMap(site, atSix, planCanvasSize, dailyScales(site)),
                       std::span(&daily, 1));
    const QImage image = f->planImage();
    QCOMPARE(image, expected.image().convertToFormat(QImage::Format_RGB32));
    QVERIFY(image != test::whitePlan());
    QVERIFY2(f->prompts->asked.last().text.contains("Contorni disegnati: alla quota di 6 m."),
             qPrintable(f->prompts->asked.last().text));
}

void TestSiteMenu::verificationIconFollowsTheVerdict_data()
{
    QTest::addColumn<float>("pointX");
    QTest::addColumn<bool>("complies");
    // 10 W at 0 dBi, 0.05 m a pixel: 17.32 V/m at 1 m (above 15 V/m), 2.97 V/m at 5.83 m.
    QTest::newRow("over the attention value") << 320.0f << false;
    QTest::newRow("compliant") << 400.0f << true;
}

void TestSiteMenu::verificationIconFollowsTheVerdict()
{
    QFETCH(float, pointX);
    QFETCH(bool, complies);
    f->calibrate("10", {100, 400}, {300, 400});
    f->loadAntenna(test::circleAntenna());
    placeCircle(300, 200);
    f->window->picture1MouseDown(1, 2, pointX, 200);
    setFrequencies();
    f->prompts->choiceAnswers = {0};
    f->window->mverificaClick();
    const auto &told = f->prompts->asked.last();
    QCOMPARE(told.kind, QString("message"));
    QCOMPARE(told.title, QString("Verifica limiti"));
    QCOMPARE(told.text.startsWith("Tutti i punti di verifica sono conformi"), complies);
    QVERIFY(told.icon == (complies ? Prompts::Icon::Information : Prompts::Icon::Warning));
}

void TestSiteMenu::editingACellPrintsNothing_data()
{
    QTest::addColumn<bool>("points");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::newRow("source's height") << false << int(Sorgenti::HeightColumn) << "3";
    QTest::newRow("source's frequency") << false << int(Sorgenti::FrequencyColumn) << "900";
    QTest::newRow("source's bad tilt") << false << int(Sorgenti::TiltColumn) << "91";
    QTest::newRow("point's height") << true << int(PuntiVerifica::HeightColumn) << "1.5";
    QTest::newRow("point's name") << true << int(PuntiVerifica::NameColumn) << "Balcone";
}

// A cell typed in and confirmed with Enter, as a user does it: the site takes the value, the
// table shows it, and Qt has nothing to complain about.
void TestSiteMenu::editingACellPrintsNothing()
{
    QFETCH(bool, points);
    QFETCH(int, column);
    QFETCH(QString, typed);
    // Anything but what the headless test platform says of itself.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^(?!This plugin does not support).*")));
    f->loadAntenna(test::circleAntenna());
    placeCircle(300, 200);
    f->window->picture1MouseDown(1, 2, 350, 200);
    QWidget *window = openTable(points);
    QVERIFY(window);
    auto *table = window->findChild<QTableWidget *>();
    table->setFocus();
    table->setCurrentCell(0, column);
    table->editItem(table->item(0, column));
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    if (!editor)
        editor = table->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, typed);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    const Site &site = f->window->document().site();
    if (typed == "91") {
        // Refused with its message; the value it had comes back.
        QCOMPARE(f->prompts->asked.last().kind, QString("message"));
        QCOMPARE(site.sources.front().mechanicalTilt, 0.0);
        QCOMPARE(table->item(0, column)->text(), QString("0"));
        return;
    }
    QCOMPARE(table->item(0, column)->text(), typed);
    if (points && column == PuntiVerifica::NameColumn)
        QCOMPARE(site.verificationPoints.front().name, typed);
    else if (points)
        QCOMPARE(site.verificationPoints.front().height, std::optional<double>(1.5));
    else if (column == Sorgenti::HeightColumn)
        QCOMPARE(site.sources.front().height, 3.0);
    else
        QCOMPARE(site.sources.front().frequencyMHz, 900.0);
}

// The points window's last column: the highest drawing level the total field at the point's
// height reaches, after the columns it had.
void TestSiteMenu::pointsWindowNamesTheDrawingLevel()
{
    f->loadAntenna(test::circleAntenna());
    placeCircle(300, 200, "100");                 // 1 V/m at 54.77 pixels
    f->window->picture1MouseDown(1, 2, 305, 200); // 10.95 V/m
    f->window->picture1MouseDown(1, 2, 600, 200); // 0.18 V/m
    f->window->mpuntiClick();
    auto *table = f->window->findChild<PuntiVerifica *>()->findChild<QTableWidget *>();
    QCOMPARE(table->columnCount(), 14);
    QCOMPARE(table->horizontalHeaderItem(12)->text(), QString("Nome"));
    QCOMPARE(table->horizontalHeaderItem(13)->text(), QString("Livello di disegno"));
    const std::vector<double> totals = totalFieldsAtPoints(f->window->document().site());
    for (int row = 0; row < 2; ++row)
        QCOMPARE(table->item(row, 13)->text(),
                 drawingLevelText(totals[std::size_t(row)], f->window->document().levels()));
    QCOMPARE(table->item(0, 13)->text(), QString("6 V/m"));
    QCOMPARE(table->item(1, 13)->text(), QString("nessuno"));
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < table->columnCount(); ++column)
            QVERIFY(!table->item(row, column) ||
                    !table->item(row, column)->text().contains("superato"));
}

void TestSiteMenu::tablesOpenWideEnough_data()
{
    QTest::addColumn<bool>("points");
    QTest::newRow("Sorgenti") << false;
    QTest::newRow("Punti di verifica") << true;
}

// Every column in sight without scrolling, unless the screen itself is narrower.
void TestSiteMenu::tablesOpenWideEnough()
{
    QFETCH(bool, points);
    f->calibrate("10", {100, 400}, {300, 400});
    f->loadAntenna(test::circleAntenna("Un'antenna dal nome lungo, settore 3"));
    placeCircle(300, 200);
    setFrequencies();
    f->window->picture1MouseDown(1, 2, 350, 200);
    QWidget *window = openTable(points);
    QVERIFY(window);
    window->layout()->activate();
    auto *table = window->findChild<QTableWidget *>();
    const bool allColumns = table->viewport()->width() >= table->horizontalHeader()->length();
    const bool wholeScreen = window->width() >= window->screen()->availableGeometry().width();
    QVERIFY2(allColumns || wholeScreen, qPrintable(QString("%1 < %2")
                                                       .arg(table->viewport()->width())
                                                       .arg(table->horizontalHeader()->length())));
}

// The headless platform's screen is 800 pixels wide unless told otherwise: a desktop's is
// wider, so that a window can open as wide as its table.
int main(int argc, char **argv)
{
    QTemporaryDir folder;
    const QString config = folder.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (file.open(QIODevice::WriteOnly))
        file.write(R"({"screens": [{"name": "desktop", "x": 0, "y": 0, "width": 1920,
                       "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    QApplication app(argc, argv);
    TestSiteMenu test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_sitemenu.moc"
