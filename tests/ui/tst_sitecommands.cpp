// The site in the main window: each left click adds the source it drew, Undo and a new plan
// move the site with the canvas, the "Sito" menu, the field at the pointer and the
// verification points.

#include "model/field.h"
#include "model/mapprojection.h"
#include "model/report.h"
#include "model/section.h"
#include "surface/sitedrawing.h"
#include "tests/circlesite.h"
#include "tests/ui/windowfixture.h"
#include "ui/commands/sitecommands.h"
#include "ui/commands/sitefilecommands.h"
#include "ui/puntiverifica.h"
#include "ui/sezione.h"
#include "ui/sorgenti.h"
#include "ui/texts.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace ondaviva;

namespace {

const QColor red(255, 0, 0);
const QColor blue(0, 0, 255);
const QColor black(0, 0, 0);
const QColor lightGreen(0, 255, 0);

} // namespace

class TestSiteCommands : public QObject
{
    Q_OBJECT
private slots:
    void init() { f = std::make_unique<test::WindowFixture>(); }
    void cleanup()
    {
        f.reset();
        QLocale::setDefault(QLocale::c());
    }

    void fieldBoxInThePanel();
    void leftClickAddsItsSource();
    void refusedClickAddsNothing();
    void clickThatDrawsNothingAddsNothing();
    void calibrationAppliesToPlacedSources();
    void failedSnapshotSaidOnceAndPrintKeepsTheDrawing();
    void pointsWindowShowsTheVerdicts();
    void verificationPaintsTheLimitAndTheAttentionValue();
    void verificationPaintsEachBuildingInItsVerdict();
    void evaluationHeightsAndTheEnvelope();
    void sectionFromTheWindow();
    void undoTakesTheSourceAway();
    void fieldFollowsEachEditedSource();
    void newPlanEmptiesTheSiteAndUndoBringsItBack_data();
    void newPlanEmptiesTheSiteAndUndoBringsItBack();
    void pointerReadout_data();
    void pointerReadout();
    void pointerReadoutFollowsTheSite();
    void ctrlClickMarksAVerificationPoint();
    void totalFieldWithoutSourcesSaysWhatToDo();
    void totalFieldPaintsTheLevelsInTheLobeColours();
    void sourcesWindowListsAndRemoves();
    void sourcesWindowAzimuthsFromNorth_data();
    void sourcesWindowAzimuthsFromNorth();
    void clearSiteIsUndoable();
    void heightsFromTheSourcesWindow();
    void heightsRefused_data();
    void heightsRefused();

private:
    void placeCircle(float x, float y, const char *power = "10")
    {
        f->box("Text3")->setText(power);
        f->press(1, x, y);
    }

    std::unique_ptr<test::WindowFixture> f;
};

void TestSiteCommands::fieldBoxInThePanel()
{
    auto *label = f->window->findChild<QLabel *>("Label25");
    QVERIFY(label);
    QCOMPARE(label->text(), QString("Campo V/m"));
    QCOMPARE(label->geometry(), QRect(4, 322, 60, 17));
    QLineEdit *box = f->box("Text11");
    QVERIFY(box);
    QCOMPARE(box->geometry(), QRect(99, 320, 49, 19));
    QVERIFY(box->isReadOnly());
    QVERIFY(box->alignment() & Qt::AlignRight);
    QCOMPARE(box->palette().color(QPalette::Base),
             f->box("Text1")->palette().color(QPalette::Base));
    QCOMPARE(box->text(), QString()); // no source yet
}

void TestSiteCommands::leftClickAddsItsSource()
{
    f->loadAntenna(test::circleAntenna());
    f->box("Text2")->setText("200"); // a mirrored direction
    placeCircle(300, 200, "12.5");
    const Site &site = f->window->document().site();
    QCOMPARE(site.sources.size(), std::size_t(1));
    const Source &source = site.sources.front();
    QCOMPARE(source.antennaName, QString("Cerchio"));
    QCOMPARE(source.gainDbi, 0.0f);
    QCOMPARE(source.lobeKind, QString("2"));
    QCOMPARE(source.powerW, 12.5f);
    QCOMPARE(source.direction, 200.0);
    QCOMPARE(source.originX, 300.0f);
    QCOMPARE(source.originY, std::int16_t(200));
    QCOMPARE(source.metresPerPixel, 1.0f);
    QCOMPARE(source.outline.size(), std::size_t(361)); // the origin and the 360 points
    QCOMPARE(source.outline.front(), QPointF(100, 100));

    placeCircle(400, 300);
    QCOMPARE(f->window->document().site().sources.size(), std::size_t(2));
    QVERIFY(f->window->document().site().verificationPoints.empty());
}

void TestSiteCommands::refusedClickAddsNothing()
{
    f->loadAntenna(test::circleAntenna());
    placeCircle(300, 200);
    const Site before = f->window->document().site();
    placeCircle(400, 300, "dieci");
    QCOMPARE(f->prompts->asked.last().title, QString("Attenzione"));
    QVERIFY(f->window->document().site() == before);
    // Without an antenna a click draws nothing, and adds nothing either.
    test::WindowFixture fresh;
    fresh.box("Text3")->setText("10");
    fresh.press(1, 300, 200);
    QVERIFY(fresh.window->document().site().sources.empty());
}

// An antenna file of its header alone draws no lobe: the click places no antenna, and the
// site saved afterwards opens again.
void TestSiteCommands::clickThatDrawsNothingAddsNothing()
{
    f->loadAntenna("\"Vuota\",3,\"2\"\n1,2,3,4,5,6,7,8,9,10,0.5\n");
    QCOMPARE(f->ws().antennaName, QString("Vuota"));
    placeCircle(300, 200);
    QVERIFY(f->window->document().site().sources.empty());
    const QString path = f->home->path("Elaborati/Vuoto.ondaviva");
    f->prompts->fileAnswers = {path};
    f->window->msalvasitoClick();
    const Read<SiteFile> back = readSiteFile(path);
    QVERIFY2(back.ok(), qPrintable(back.error()));
}

// One scale for the whole site: 10 W at 0 dBi is 1 V/m at 17.32071 m. Calibrated at 0.1 m a
// pixel, 5 pixels east is 0.5 m away: 34.64 V/m; calibrated again at 0.2 m a pixel, the same
// source 1 m away reads 17.32 V/m, and so does every copy of the site.
void TestSiteCommands::calibrationAppliesToPlacedSources()
{
    const auto calibrate = [this](const char *metres) {
        f->window->mcanccalClick();
        f->calibrate(metres, {100, 400}, {200, 400});
    };
    calibrate("10");
    f->loadAntenna(test::circleAntenna());
    placeCircle(300, 200);
    f->move(305, 200);
    QCOMPARE(f->text("Text11"), QString("34.64"));
    calibrate("20");
    QCOMPARE(f->ws().metresPerPixel, 0.2f);
    QCOMPARE(f->text("Text11"), QString("17.32")); // at once, where the pointer stands
    const SiteFile file = f->window->siteFileCommands().currentSite();
    QCOMPARE(file.metresPerPixel, 0.2f);
    QCOMPARE(file.site.sources.front().metresPerPixel, 0.2f);
    const TextTable sources = reportText(reportInputOf(file, {}, {})).sources;
    QCOMPARE(sources.rows.front().at(sources.headers.indexOf("x dal rif. (m)")), QString("60"));
    // Undo takes the marks away, not the scale: the field stays the scale's.
    f->window->mannullaClick();
    f->move(305, 200);
    QCOMPARE(f->text("Text11"), QString("17.32"));
}

// A full disk: the snapshot of a click cannot be written. The help box says so once, and
// Stampa never puts the older snapshot back over the lobes drawn since.
void TestSiteCommands::failedSnapshotSaidOnceAndPrintKeepsTheDrawing()
{
    f->loadAntenna(test::circleAntenna());
    f->plan().setBackground(test::whitePlan());
    const QByteArray snapshot = test::readBytes(f->snapshotFile());
    auto *help = f->window->findChild<QPlainTextEdit *>("Text9");
    const test::FileSizeLimit full(1024);
    placeCircle(300, 200);
    QCOMPARE(f->help(), texts::snapshotNotKept);
    QCOMPARE(f->window->document().site().sources.size(), std::size_t(1));
    help->setPlainText("altro");
    placeCircle(400, 300);
    QCOMPARE(f->help(), QString("altro"));
    const QImage drawn = f->planImage();
    f->window->mstampaClick();
    QCOMPARE(f->planImage(), drawn);
    QCOMPARE(test::readBytes(f->snapshotFile()), snapshot);
}

// A 900 MHz antenna of 10 W at 0 dBi, a point 1 m away: 17.32 V/m, quotient
// (17.32 / 20)^2 = 0.750, above the attention value of 15 V/m outdoors; indoors without
// windows (6 dB) 8.66 V/m over 24 hours; 3 m above the plane, 17.32 / sqrt(10) = 5.48 V/m.
void TestSiteCommands::pointsWindowShowsTheVerdicts()
{
    f->calibrate("10", {100, 400}, {300, 400}); // 0.05 m a pixel
    f->loadAntenna(test::circleAntenna());
    placeCircle(300, 200);
    f->window->picture1MouseDown(1, 2, 320, 200); // a point 1 m east
    f->window->mpuntiClick();
    auto *window = f->window->findChild<PuntiVerifica *>();
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QString("Punti di verifica"));
    auto *table = window->findChild<QTableWidget *>();
    auto *summary = window->findChild<QLabel *>("esito");
    // No frequency yet: no verdict, and the window says why.
    QCOMPARE(summary->text(), QString("La sorgente 1 (Cerchio) non ha la frequenza: inserirla in "
                                      "'Frequenza (MHz)' nella finestra Sorgenti."));
    QCOMPARE(table->item(0, 7)->text(), QString());

    f->window->msorgentiClick();
    f->window->findChild<Sorgenti *>()->findChild<QTableWidget *>()->item(0, 14)->setText("900");
    const auto row = [table] {
        QStringList texts;
        for (int c = 0; c < table->columnCount(); ++c)
            texts << (table->item(0, c) ? table->item(0, c)->text() : QString());
        return texts;
    };
    // No reference point: the metres are from the corner, as in the panel.
    // Last, after the name, the highest drawing level the point reaches.
    QCOMPARE(row(), (QStringList{"1", "320", "200", "16", "10", "0", "esterno", "17.32", "17.32",
                                 "0.750", "supera il valore di attenzione", "1", "", "6 V/m"}));
    QVERIFY(summary->text().startsWith("Non sono conformi"));

    auto *environment = table->cellWidget(0, 6)->findChild<QComboBox *>();
    if (!environment)
        environment = qobject_cast<QComboBox *>(table->cellWidget(0, 6));
    QVERIFY(environment);
    environment->setCurrentIndex(2);
    emit environment->activated(2);
    QCOMPARE(f->window->document().site().verificationPoints.front().environment,
             Environment::IndoorNoWindows);
    QCOMPARE(row().mid(6, 5),
             (QStringList{"interno senza finestre", "17.32", "8.68", "0.750", "conforme"}));
    table->item(0, 5)->setText("3");
    QCOMPARE(row().at(7), QString("5.48"));
    // Undo takes the height back, then the environment.
    f->window->mannullaClick();
    QCOMPARE(row().at(5), QString("0"));
    QCOMPARE(row().at(6), QString("interno senza finestre"));
}

// Verifica limiti under L. 214/2023: the limit's outline (E = 20 V/m at 900 MHz, 0.866 m) in
// red, the attention value's (15 V/m, 1.155 m) in blue, and one sentence for the site.
void TestSiteCommands::verificationPaintsTheLimitAndTheAttentionValue()
{
    f->calibrate("10", {100, 400}, {300, 400}); // 0.05 m a pixel
    f->loadAntenna(test::circleAntenna());
    placeCircle(300, 200);
    f->window->picture1MouseDown(1, 2, 360, 100); // a point far enough: 5.83 m, 2.97 V/m
    f->window->msorgentiClick();
    f->window->findChild<Sorgenti *>()->findChild<QTableWidget *>()->item(0, 14)->setText("900");
    f->plan().setBackground(test::whitePlan());
    f->prompts->asked.clear();
    f->prompts->choiceAnswers = {0};
    f->window->findChild<QAction *>("mverifica")->trigger();
    QCOMPARE(f->prompts->asked.first().kind, QString("choose"));
    // The sentence, where the outlines stand, and that the norm is now the site's.
    QCOMPARE(f->prompts->asked.last().text,
             QString("Tutti i punti di verifica sono conformi (DPCM 8 luglio 2003 come modificato "
                     "dalla L. 214/2023 (valore di attenzione 15 V/m)).\n\n"
                     "Contorni disegnati: sul piano della planimetria (quota 0 m).\n"
                     "Da ora questa è la norma del sito: la usano i punti di verifica, la "
                     "relazione e Salva sito."));
    QVERIFY(f->prompts->asked.last().icon == Prompts::Icon::Information);
    const QImage image = f->planImage();
    QCOMPARE(image.pixelColor(317, 200), red);  // 20.38 V/m; 19.24 a pixel further
    QCOMPARE(image.pixelColor(323, 200), blue); // 15.06 V/m; 14.43 a pixel further
    QCOMPARE(image.pixelColor(320, 200), QColor(Qt::white));
    QCOMPARE(f->window->document().norm(), Norm::It2024);
    // ICNIRP has no attention value: the limit alone (27.7 V/m at 900 MHz: 0.625 m).
    f->plan().setBackground(test::whitePlan());
    f->prompts->choiceAnswers = {2};
    f->window->mverificaClick();
    QCOMPARE(f->window->document().norm(), Norm::Icnirp2020);
    const QImage icnirp = f->planImage();
    QCOMPARE(icnirp.pixelColor(323, 200), QColor(Qt::white));
    QCOMPARE(f->window->siteFileCommands().currentSite().norm, Norm::Icnirp2020);
}

// A 900 MHz antenna of 100 W at 0 dBi, 54.77 V/m at 1 m: a building whose floor, 1.5 m up,
// comes 0.5 m near it gets 54.77 / 1.581 = 34.64 V/m and fails, outlined in red; one 10 m away
// and more (5.48 V/m at most) complies, outlined in green; each with its name at its right.
void TestSiteCommands::verificationPaintsEachBuildingInItsVerdict()
{
    f->calibrate("10", {100, 400}, {300, 400}); // 0.05 m a pixel
    f->loadAntenna(test::circleAntenna());
    placeCircle(300, 200, "100");
    f->window->msorgentiClick();
    f->window->findChild<Sorgenti *>()->findChild<QTableWidget *>()->item(0, 14)->setText("900");
    Building near;
    near.name = QStringLiteral("Vicino");
    near.outline = {{309.5, 169.5}, {359.5, 169.5}, {359.5, 229.5}, {309.5, 229.5}};
    near.height = 3.0;
    Building far = near;
    far.name = QStringLiteral("Lontano");
    far.outline = {{499.5, 99.5}, {539.5, 99.5}, {539.5, 139.5}, {499.5, 139.5}};
    Site next = f->window->document().site();
    next.buildings = {near, far};
    f->window->document().setSite(next);
    f->plan().setBackground(test::whitePlan());
    f->window->document().edited();
    f->prompts->choiceAnswers = {0};
    f->window->mverificaClick();
    QVERIFY(f->prompts->asked.last().icon == Prompts::Icon::Warning);
    const QImage image = f->planImage();
    const QColor green(0, 128, 0);
    // The edges, each corner rounded to its nearest pixel, away from the field's outlines (20
    // V/m at 55 pixels, 15 V/m at 73).
    for (const QPoint failing : {QPoint(340, 170), QPoint(360, 200), QPoint(310, 230)})
        QCOMPARE(image.pixelColor(failing), red);
    for (const QPoint complying : {QPoint(520, 100), QPoint(540, 120), QPoint(500, 140)})
        QCOMPARE(image.pixelColor(complying), green);
    // Inside, the plan as it was.
    QCOMPARE(image.pixelColor(520, 120), QColor(Qt::white));
    // The names, in black, at the right of each outline.
    const auto blackIn = [&image](const QRect &area) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (image.pixelColor(x, y) == black)
                    return true;
        return false;
    };
    QVERIFY(blackIn(QRect(364, 190, 60, 20)));
    QVERIFY(blackIn(QRect(544, 110, 60, 20)));
    QVERIFY(!blackIn(QRect(380, 60, 60, 20)));
    // One Annulla takes the colours away with the rest of the verification.
    f->window->mannullaClick();
    QCOMPARE(f->planImage().pixelColor(520, 100), QColor(Qt::white));
}

// Three floors from the ground, 3 m apart: 1.5, 4.5 and 7.5 m; a bad height keeps the dialog
// open; Undo takes the heights back; Campo totale then asks where.
void TestSiteCommands::evaluationHeightsAndTheEnvelope()
{
    f->prompts->inDialog = [](QDialog &dialog) {
        dialog.findChild<QLineEdit *>("piani")->setText("3");
        dialog.findChild<QPushButton *>("riempi")->click();
        QCOMPARE(dialog.findChild<QLineEdit *>("quote")->text(), QString("1.5; 4.5; 7.5"));
        dialog.accept();
    };
    f->window->findChild<QAction *>("mquote")->trigger();
    QCOMPARE(f->window->document().site().evaluationHeights, (std::vector<double>{1.5, 4.5, 7.5}));
    f->window->mannullaClick();
    QVERIFY(f->window->document().site().evaluationHeights.empty());
    f->window->mquoteClick();
    QCOMPARE(f->window->document().site().evaluationHeights.size(), std::size_t(3));

    f->prompts->inDialog = [](QDialog &dialog) {
        dialog.findChild<QLineEdit *>("quote")->setText("1.5; alto");
        dialog.accept();
        QVERIFY(dialog.isVisible() || dialog.result() != QDialog::Accepted);
        dialog.reject();
    };
    f->prompts->asked.clear();
    f->window->mquoteClick();
    QCOMPARE(f->prompts->asked.last().text,
             QString("Nella casella 'Quote (m)' \"alto\" non è una quota in metri da 0 a 10000"));
    QCOMPARE(f->window->document().site().evaluationHeights.size(), std::size_t(3));

    f->loadAntenna(test::circleAntenna());
    placeCircle(300, 200);
    f->plan().setBackground(test::whitePlan());
    const QImage before = f->planImage();
    f->prompts->asked.clear();
    f->prompts->listAnswers = {-1}; // Annulla
    f->window->mcampoClick();
    const auto &asked = f->prompts->asked.last();
    QCOMPARE(asked.kind, QString("list"));
    QStringList items;
    for (const FileFilter &item : asked.dialog.filters)
        items << item.description;
    QCOMPARE(items,
             (QStringList{"Piano della planimetria", "1.5 m", "4.5 m", "7.5 m", "Inviluppo"}));
    QCOMPARE(f->prompts->listDefaults.last(), 4); // the envelope to begin with
    QCOMPARE(f->planImage(), before);
    // The envelope: here the plan's plane, where the antenna stands. At 1 m a pixel 10 W
    // reaches 3 V/m at 5.77 pixels: the pixel 5 east (3.46 V/m) is on that outline.
    f->prompts->listAnswers = {4};
    f->window->mcampoClick();
    QCOMPARE(f->planImage().pixelColor(305, 200), lightGreen);
    QCOMPARE(f->planImage().pixelColor(300, 200), red);
}

// Sezione verticale...: two left clicks are A and B, not antennas; the range is asked; the
// section opens in its own window, which saves it as PNG. A right click gives up.
void TestSiteCommands::sectionFromTheWindow()
{
    f->calibrate("10", {100, 400}, {300, 400}); // 0.05 m a pixel
    f->loadAntenna(test::circleAntenna());
    placeCircle(300, 200);
    f->window->findChild<QAction *>("msezione")->trigger();
    QVERIFY(f->help().startsWith("Sezione verticale: cliccare"));
    f->press(1, 100, 200);
    QVERIFY(f->help().contains("punto B"));
    f->prompts->inputAnswers = {"0; 30"};
    f->press(1, 500, 200);
    QCOMPARE(f->window->document().site().sources.size(), std::size_t(1)); // no antenna added
    QCOMPARE(f->window->siteCommands().sections().size(), std::size_t(1));
    // The range offered is the one --sezione takes without --quote.
    const auto input = std::find_if(f->prompts->asked.rbegin(), f->prompts->asked.rend(),
                                    [](const auto &asked) { return asked.kind == "input"; });
    QVERIFY(input != f->prompts->asked.rend());
    QCOMPARE(input->dialog.fileName, heightsText({defaultSectionZMin, defaultSectionZMax}));
    auto *window = f->window->findChild<Sezione *>();
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QString("Sezione verticale 1"));
    const QString png = f->home->path("Elaborati/Sezione_1.png");
    f->prompts->fileAnswers = {png};
    window->save();
    QCOMPARE(QImage(png), window->picture());
    QCOMPARE(QImage(png).size(), QSize(640, 480));
    // The site keeps the section as data; its picture is drawn from them.
    const SiteSection &kept = f->window->siteCommands().sections().front();
    QVERIFY((kept == SiteSection{QPointF(100, 200), QPointF(500, 200), 0.0, 30.0}));
    QCOMPARE(window->picture(),
             sectionPicture(f->window->document().site(), kept, f->ws().metresPerPixel,
                            f->window->document().levels()));

    f->window->msezioneClick();
    f->press(1, 100, 200);
    f->press(2, 300, 300); // gives up, and sets no calibration point
    QCOMPARE(f->help(), QString("Sezione verticale annullata."));
    QCOMPARE(f->ws().calib1X, 100.0f);
    f->press(1, 200, 200); // an antenna again
    QCOMPARE(f->window->document().site().sources.size(), std::size_t(2));
    QCOMPARE(f->window->siteCommands().sections().size(), std::size_t(1));
}

void TestSiteCommands::undoTakesTheSourceAway()
{
    f->loadAntenna(test::circleAntenna());
    placeCircle(300, 200);
    placeCircle(400, 300);
    f->window->findChild<QAction *>("mannulla")->trigger();
    const Site &site = f->window->document().site();
    QCOMPARE(site.sources.size(), std::size_t(1));
    QCOMPARE(site.sources.front().originX, 300.0f);
    // One level deep, like the canvas: a second Undo brings back the same step.
    f->window->findChild<QAction *>("mannulla")->trigger();
    QCOMPARE(f->window->document().site().sources.size(), std::size_t(1));
}

void TestSiteCommands::newPlanEmptiesTheSiteAndUndoBringsItBack_data()
{
    QTest::addColumn<bool>("paste");
    QTest::newRow("open a plan") << false;
    QTest::newRow("paste a plan") << true;
}

void TestSiteCommands::newPlanEmptiesTheSiteAndUndoBringsItBack()
{
    QFETCH(bool, paste);
    f->loadAntenna(test::circleAntenna());
    placeCircle(300, 200);
    f->press(1, 200, 100); // a second click is the undo step's site
    const Site placed = f->window->document().site();
    f->move(310, 200);
    QVERIFY(!f->text("Text11").isEmpty());

    if (paste) {
        QGuiApplication::clipboard()->setImage(test::whitePlan());
        f->window->mincollaClick();
    } else {
        const QString path = f->home->path("planimetrie/bianca.png");
        QVERIFY(test::whitePlan().save(path));
        f->prompts->fileAnswers = {path};
        f->window->maprimappaClick();
    }
    QVERIFY(f->window->document().site().sources.empty());
    QCOMPARE(f->text("Text11"), QString()); // no field on the new plan

    f->window->mannullaClick();
    QVERIFY(f->window->document().site() == placed);
    // 1.732 V/m from the first source 10 px away, 0.116 from the second 148.7 px away.
    QCOMPARE(f->text("Text11"), QString("1.74"));
}

void TestSiteCommands::pointerReadout_data()
{
    QTest::addColumn<bool>("italian");
    QTest::addColumn<QString>("power"); // each of two sources at (300, 200)
    QTest::addColumn<int>("sources");
    QTest::addColumn<QPointF>("pointer");
    QTest::addColumn<QString>("shown");

    // 10 W at 0 dBi: 17.32075 V/m at 1 pixel on a plan not calibrated.
    QTest::newRow("5 px east") << false << "10" << 1 << QPointF(305, 200) << "3.46";
    QTest::newRow("5 px north") << false << "10" << 1 << QPointF(300, 195) << "3.46";
    QTest::newRow("Italian comma") << true << "10" << 1 << QPointF(305, 200) << "3,46";
    QTest::newRow("100 px west") << false << "10" << 1 << QPointF(200, 200) << "0.17";
    // Two equal sources at one point add in power: sqrt(2) as much.
    QTest::newRow("two sources") << false << "10" << 2 << QPointF(305, 200) << "4.90";
    QTest::newRow("on the antenna") << false << "10" << 1 << QPointF(300, 200) << "> 9999";
    // 1e8 W: 54772.9 V/m at 1 pixel, 9958.71 at 5.5 pixels, 10954.6 at 5.
    QTest::newRow("just below the limit")
        << false << "1e8" << 1 << QPointF(305.5, 200) << "9958.71";
    QTest::newRow("above the limit") << false << "1e8" << 1 << QPointF(305, 200) << "> 9999";
}

void TestSiteCommands::pointerReadout()
{
    QFETCH(bool, italian);
    QFETCH(QString, power);
    QFETCH(int, sources);
    QFETCH(QPointF, pointer);

    f->loadAntenna(test::circleAntenna());
    for (int i = 0; i < sources; ++i)
        placeCircle(300, 200, power.toLatin1().constData());
    if (italian)
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    f->move(float(pointer.x()), float(pointer.y()));
    QTEST(f->text("Text11"), "shown");
    // The pointer leaves the plan for the panel: the box keeps its last value.
    QWidget *plan = f->control("Picture1");
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(plan, &leave);
    QTest::mouseMove(f->box("Text1"));
    QTEST(f->text("Text11"), "shown");
}

void TestSiteCommands::pointerReadoutFollowsTheSite()
{
    f->loadAntenna(test::circleAntenna());
    f->move(305, 200);
    QCOMPARE(f->text("Text11"), QString());
    placeCircle(300, 200);
    QCOMPARE(f->text("Text11"), QString("3.46")); // at once, where the pointer stands
    f->window->mannullaClick();
    QCOMPARE(f->text("Text11"), QString());
}

void TestSiteCommands::ctrlClickMarksAVerificationPoint()
{
    f->loadAntenna(test::circleAntenna());
    placeCircle(300, 200);
    f->plan().setBackground(test::whitePlan());
    const QByteArray snapshot = test::readBytes(f->snapshotFile());
    f->window->picture1MouseDown(1, 2, 350, 200); // Ctrl + left button

    const Site &site = f->window->document().site();
    QCOMPARE(site.sources.size(), std::size_t(1)); // no source added
    QCOMPARE(site.verificationPoints, (std::vector<VerificationPoint>{QPointF(350, 200)}));
    const QImage image = f->planImage();
    // The black square, 5 x 5 around the point, and the text at its right.
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            QCOMPARE(image.pixelColor(350 + dx, 200 + dy), black);
    QCOMPARE(image.pixelColor(347, 200), QColor(Qt::white));
    int inked = 0;
    for (int y = 190; y < 212; ++y)
        for (int x = 355; x < 420; ++x)
            inked += image.pixelColor(x, y) == black;
    QVERIFY(inked > 20);
    // Undoable like any drawing: the point goes with its mark.
    QCOMPARE(test::readBytes(f->undoFile()), snapshot);
    f->window->mannullaClick();
    QVERIFY(f->window->document().site().verificationPoints.empty());
    QCOMPARE(f->window->document().site().sources.size(), std::size_t(1));
}

void TestSiteCommands::totalFieldWithoutSourcesSaysWhatToDo()
{
    const QImage before = f->planImage();
    const QByteArray snapshot = test::readBytes(f->snapshotFile());
    f->window->findChild<QAction *>("mcampo")->trigger();
    QCOMPARE(f->prompts->asked.size(), 1);
    QCOMPARE(f->prompts->asked.first().kind, QString("message"));
    QVERIFY2(f->prompts->asked.first().text.contains("ciascuna antenna"),
             qPrintable(f->prompts->asked.first().text));
    QCOMPARE(f->planImage(), before);
    QCOMPARE(test::readBytes(f->snapshotFile()), snapshot);
}

void TestSiteCommands::totalFieldPaintsTheLevelsInTheLobeColours()
{
    // 100 W at 0 dBi: 1 V/m at 54.77 pixels. Along the row of the antenna the last pixel at
    // or above each level is 2 (27.4 V/m) for 20, 9 (6.09) for 6, 13 (4.21) for 4 and 18
    // (3.04) for 3 V/m, the next one below it.
    f->loadAntenna(test::circleAntenna());
    placeCircle(300, 200, "100");
    f->plan().setBackground(test::whitePlan()); // the lobes out of the way
    const QByteArray lobes = test::readBytes(f->snapshotFile());
    f->window->findChild<QAction *>("mcampo")->trigger();
    QVERIFY(f->prompts->asked.size() == 1); // the antenna's dialog only: no message
    const QImage image = f->planImage();
    for (int sign : {1, -1}) {
        QCOMPARE(image.pixelColor(300 + sign * 2, 200), red);
        QCOMPARE(image.pixelColor(300 + sign * 9, 200), blue);
        QCOMPARE(image.pixelColor(300 + sign * 13, 200), black);
        QCOMPARE(image.pixelColor(300 + sign * 18, 200), lightGreen);
        QCOMPARE(image.pixelColor(300 + sign * 19, 200), QColor(Qt::white));
        QCOMPARE(image.pixelColor(300, 200 + sign * 18), lightGreen);
    }
    QCOMPARE(image.pixelColor(300 + 15, 200), QColor(Qt::white)); // inside, between outlines
    QCOMPARE(QImage(f->snapshotFile()).convertToFormat(QImage::Format_RGB32), image);
    QCOMPARE(test::readBytes(f->undoFile()), lobes);
}

void TestSiteCommands::sourcesWindowListsAndRemoves()
{
    f->loadAntenna(test::circleAntenna("Primo"));
    placeCircle(300, 200);
    f->loadAntenna(test::circleAntenna("Secondo"));
    f->box("Text2")->setText("45");
    placeCircle(100, 50, "2");
    f->window->findChild<QAction *>("msorgenti")->trigger();
    auto *window = f->window->findChild<Sorgenti *>();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QString("Sorgenti"));
    auto *table = window->findChild<QTableWidget *>();
    QCOMPARE(table->rowCount(), 2);
    QStringList headers;
    for (int c = 0; c < table->columnCount(); ++c)
        headers << table->horizontalHeaderItem(c)->text();
    QCOMPARE(headers,
             (QStringList{"N.", "Antenna", "Guadagno (dBi)", "Potenza (W)", "Direzione o tilt (°)",
                          "x (pixel)", "y (pixel)", "20 V/m (m)", "6 V/m (m)", "4 V/m (m)",
                          "3 V/m (m)", "Quota antenna (m)", "Tilt meccanico (°)",
                          "Diagramma verticale", "Frequenza (MHz)", "α24h"}));
    QStringList second;
    for (int c = 0; c < table->columnCount(); ++c)
        second << table->item(1, c)->text();
    // 2 W at 0 dBi: d = 7.75 m.
    QCOMPARE(second, (QStringList{"2", "Secondo", "0", "2", "45", "100", "50", "0.4", "1.3", "1.9",
                                  "2.6", "0", "0", "no", "", "1"}));

    // A second showing is the same window.
    f->window->msorgentiClick();
    QCOMPARE(f->window->findChildren<Sorgenti *>().size(), 1);

    // Remove the first row: the lobes stay painted, the source goes, Undo brings it back.
    const QImage painted = f->planImage();
    table->selectRow(0);
    auto *elimina = window->findChild<QPushButton *>("Elimina");
    QVERIFY(elimina->isEnabled());
    elimina->click();
    QCOMPARE(f->window->document().site().sources.size(), std::size_t(1));
    QCOMPARE(f->window->document().site().sources.front().antennaName, QString("Secondo"));
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->item(0, 0)->text(), QString("1"));
    QCOMPARE(f->planImage(), painted);
    f->window->mannullaClick();
    QCOMPARE(table->rowCount(), 2);

    // Calibrated: positions in metres.
    f->box("Text4")->setText("10");
    f->press(2, 100, 400);
    f->press(2, 300, 400);
    QCOMPARE(table->horizontalHeaderItem(5)->text(), QString("x (m)"));
    QCOMPARE(table->item(1, 5)->text(), QString("5"));
    QCOMPARE(table->item(1, 6)->text(), QString("2.5"));
}

void TestSiteCommands::clearSiteIsUndoable()
{
    f->loadAntenna(test::circleAntenna());
    placeCircle(300, 200);
    f->window->picture1MouseDown(1, 2, 350, 200);
    const Site placed = f->window->document().site();
    const QImage image = f->planImage();
    f->prompts->yesNoAnswers = {true};
    f->window->findChild<QAction *>("mcancsito")->trigger();
    QVERIFY(f->window->document().site() == Site{});
    QCOMPARE(f->planImage(), image); // what was painted stays
    f->window->mannullaClick();
    QVERIFY(f->window->document().site() == placed);
}

// A site replaced by an edit keeps the outlines of the sources it leaves as they were and
// makes the others again: the field read at a point is the new site's, whichever one changed.
void TestSiteCommands::fieldFollowsEachEditedSource()
{
    f->calibrate("10", {100, 400}, {200, 400});
    f->loadAntenna(test::circleAntenna());
    placeCircle(300, 200);
    placeCircle(400, 200);
    const QPointF at(350, 260);
    const double before = totalFieldAt(unitOutlines(f->window->document().site()), at);
    QVERIFY(before > 0.0);
    for (const std::size_t edited : {std::size_t(1), std::size_t(0)}) {
        Site next = f->window->document().site();
        next.sources[edited].powerW *= 4.0f;
        f->window->document().replaceSite(next);
        f->move(at.x(), at.y());
        const Site &site = f->window->document().site();
        QCOMPARE(f->text("Text11"), fieldValueText(totalFieldAt(unitOutlines(site), at)));
    }
    // Both sources at four times the power: twice the field.
    const double after = totalFieldAt(unitOutlines(f->window->document().site()), at);
    QVERIFY2(std::abs(after - 2 * before) <= 1e-6 * after, qPrintable(QString::number(after)));
}

void TestSiteCommands::heightsFromTheSourcesWindow()
{
    // Both cuts circles: 10 W at 0 dBi is 17.32 V/m at 1 m in every direction, so with the
    // antenna 3 m above the plan, 4 m away on the plan the field is 17.32 / 5 = 3.464 V/m.
    QVERIFY(test::writeBytes(f->home->path("antenne/Cerchio verticale.ant"),
                             test::circleAntenna("Cerchio V").replace(",0,2\n", ",0,1\n")));
    f->loadAntenna(test::circleAntenna(), "Cerchio orizzontale.ant");
    QCOMPARE(f->window->document().verticalCut().size(), std::size_t(361));
    f->box("Text4")->setText("10");
    f->press(2, 100, 400);
    f->press(2, 300, 400); // 0.05 m per pixel
    placeCircle(300, 200);
    QCOMPARE(f->window->document().site().sources.front().verticalOutline.size(), std::size_t(361));
    f->move(380, 200); // 4 m east
    QCOMPARE(f->text("Text11"), QString("4.33"));

    f->window->msorgentiClick();
    auto *window = f->window->findChild<Sorgenti *>();
    auto *table = window->findChild<QTableWidget *>();
    QCOMPARE(table->horizontalHeaderItem(11)->text(), QString("Quota antenna (m)"));
    QCOMPARE(table->horizontalHeaderItem(12)->text(), QString("Tilt meccanico (°)"));
    QCOMPARE(table->horizontalHeaderItem(13)->text(), QString("Diagramma verticale"));
    QCOMPARE(table->item(0, 13)->text(), QString("sì"));
    QVERIFY(table->item(0, 11)->flags() & Qt::ItemIsEditable);
    QVERIFY(!(table->item(0, 13)->flags() & Qt::ItemIsEditable));

    table->item(0, 11)->setText("3");
    QCOMPARE(f->window->document().site().sources.front().height, 3.0);
    QCOMPARE(f->text("Text11"), QString("3.46")); // at once
    // The plan's plane at the antenna's height: the plane of the lobes again.
    auto *plane = window->findChild<QLineEdit *>("quotaPiano");
    QCOMPARE(plane->text(), QString("0"));
    plane->setText("3");
    emit plane->editingFinished();
    QCOMPARE(f->window->document().site().planeHeight, 3.0);
    QCOMPARE(f->text("Text11"), QString("4.33"));
    // Undo takes the last change back.
    f->window->mannullaClick();
    QCOMPARE(f->window->document().site().planeHeight, 0.0);
    QCOMPARE(f->text("Text11"), QString("3.46"));

    // The frequency and alpha24h, checked as typed and undoable.
    QCOMPARE(table->horizontalHeaderItem(14)->text(), QString("Frequenza (MHz)"));
    QCOMPARE(table->horizontalHeaderItem(15)->text(), QString("α24h"));
    table->item(0, 14)->setText("3700");
    QCOMPARE(f->window->document().site().sources.front().frequencyMHz, 3700.0);
    table->item(0, 15)->setText("0.25");
    QCOMPARE(f->window->document().site().sources.front().alpha24h, 0.25);
    f->prompts->asked.clear();
    table->item(0, 15)->setText("1.5");
    QCOMPARE(f->prompts->asked.last().text,
             QString("Bisogna inserire nella casella 'α24h' un numero oltre 0 e fino a 1"));
    QCOMPARE(f->window->document().site().sources.front().alpha24h, 0.25);
    table->item(0, 14)->setText("0.05");
    QVERIFY(f->prompts->asked.last().text.startsWith(
        "Bisogna inserire nella casella 'Frequenza (MHz)'"));
    QCOMPARE(f->window->document().site().sources.front().frequencyMHz, 3700.0);
    f->window->mannullaClick();
    QCOMPARE(f->window->document().site().sources.front().alpha24h, 1.0);
}

// On a plan placed on the map the direction column gives each source's azimuth from
// geographic north at its own point: the direction typed, plus the plan's turn θ, less the
// grid bearing β of geographic north there. In UTM 32N at 45°N, β is 0 on the central meridian
// (9°E) and ∓0.7071° one degree east or west of it (tan γ = sin 45° · tan 1°, the ellipsoid
// adding 0.00004°). A vertical pattern's column stays its tilt.
void TestSiteCommands::sourcesWindowAzimuthsFromNorth_data()
{
    QTest::addColumn<bool>("georeferenced");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<double>("rotation");
    QTest::addColumn<QByteArray>("lobeKind");
    QTest::addColumn<QString>("direction");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("shown");
    const QString fromNorth = "Azimut dal nord geografico o tilt (°)";
    QTest::newRow("non georeferenziata") << false << 9.0 << 0.0 << QByteArray("2") << "90"
                                         << "Direzione o tilt (°)"
                                         << "90";
    QTest::newRow("meridiano centrale")
        << true << 9.0 << 0.0 << QByteArray("2") << "90" << fromNorth << "90.0";
    QTest::newRow("planimetria ruotata")
        << true << 9.0 << 31.5 << QByteArray("2") << "340" << fromNorth << "11.5";
    QTest::newRow("un grado a est")
        << true << 10.0 << 0.0 << QByteArray("2") << "90" << fromNorth << "90.7";
    QTest::newRow("un grado a ovest")
        << true << 8.0 << 0.0 << QByteArray("2") << "0" << fromNorth << "359.3";
    QTest::newRow("diagramma verticale")
        << true << 10.0 << 31.5 << QByteArray("1") << "100" << fromNorth << "10";
}

void TestSiteCommands::sourcesWindowAzimuthsFromNorth()
{
    QFETCH(bool, georeferenced);
    QFETCH(double, longitude);
    QFETCH(double, rotation);
    QFETCH(QByteArray, lobeKind);
    QFETCH(QString, direction);
    QFETCH(QString, header);
    QFETCH(QString, shown);
    // Canvas (100, 50) at 45°N on the given meridian, 1 m a pixel, the plan's up at θ.
    const QPointF at(100, 50);
    const Read<QPointF> map = fromLongitudeLatitude("EPSG:32632", QPointF(longitude, 45.0));
    QVERIFY(map);
    const double t = rotation * std::numbers::pi / 180.0;
    if (georeferenced) {
        f->ws().georeference =
            Georeference{"EPSG:32632", map->x() - (at.x() * std::cos(t) - at.y() * std::sin(t)),
                         map->y() + (at.x() * std::sin(t) + at.y() * std::cos(t)), rotation,
                         Georeference::From::ControlPoints};
        f->ws().metresPerPixel = 1.0f;
        QVERIFY(std::abs(mapPoint(*f->ws().georeference, 1.0f, at).x() - map->x()) < 1e-6);
    }
    f->loadAntenna(test::axisAntenna("Settore", "15", lobeKind.constData()));
    f->box("Text2")->setText(direction);
    placeCircle(float(at.x()), float(at.y()));
    QCOMPARE(f->window->document().site().sources.size(), std::size_t(1));
    f->window->msorgentiClick();
    auto *table = f->window->findChild<Sorgenti *>()->findChild<QTableWidget *>();
    QCOMPARE(table->horizontalHeaderItem(4)->text(), header);
    QCOMPARE(table->item(0, 4)->text(), shown);
    // Shown, not edited: the direction is typed in the panel before the click.
    QVERIFY(!(table->item(0, 4)->flags() & Qt::ItemIsEditable));
}

void TestSiteCommands::heightsRefused_data()
{
    QTest::addColumn<QString>("where"); // "plane", or the column of the source's row
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("named");
    QTest::newRow("negative antenna height") << "11"
                                             << "-3"
                                             << "Quota antenna";
    QTest::newRow("antenna height not a number") << "11"
                                                 << "alta"
                                                 << "Quota antenna";
    QTest::newRow("tilt beyond 90") << "12"
                                    << "95"
                                    << "Tilt meccanico";
    QTest::newRow("negative plane") << "plane"
                                    << "-1"
                                    << "Quota del piano";
    QTest::newRow("absurd plane") << "plane"
                                  << "1e6"
                                  << "Quota del piano";
}

void TestSiteCommands::heightsRefused()
{
    QFETCH(QString, where);
    QFETCH(QString, typed);
    QFETCH(QString, named);
    f->loadAntenna(test::circleAntenna());
    placeCircle(300, 200);
    const Site before = f->window->document().site();
    f->window->msorgentiClick();
    auto *window = f->window->findChild<Sorgenti *>();
    auto *table = window->findChild<QTableWidget *>();
    f->prompts->asked.clear();
    if (where == "plane") {
        auto *plane = window->findChild<QLineEdit *>("quotaPiano");
        plane->setText(typed);
        emit plane->editingFinished();
        QCOMPARE(plane->text(), QString("0")); // the value it had comes back
    } else {
        table->item(0, where.toInt())->setText(typed);
        QCOMPARE(table->item(0, where.toInt())->text(), QString("0"));
    }
    QCOMPARE(f->prompts->asked.size(), 1);
    QCOMPARE(f->prompts->asked.first().title, QString("Attenzione"));
    QVERIFY2(f->prompts->asked.first().text.contains(named),
             qPrintable(f->prompts->asked.first().text));
    QVERIFY(f->window->document().site() == before);
}

QTEST_MAIN(TestSiteCommands)
#include "tst_sitecommands.moc"
