/*
 * Drives a whole main window through menu handlers, typed text and canvas clicks, then reads the
 * outcome back from labels, pixels, the worksheet, the site document and the snapshot files.
 * Dialogs go to the fixture's prompts, which take queued answers and record what was asked in
 * order; loading an antenna adds a record of its own, so a test may clear the list before counting
 * messages. The order of calls matters: antenna first, then the panel's values, then the click,
 * which draws with the panel as it stands and draws nothing without an antenna. Pixel positions
 * rest on the starting scale of one metre per pixel.
 */
#include "model/numbers.h"
#include "model/site.h"
#include "model/sitefile.h"
#include "tests/ui/windowfixture.h"
#include "ui/commands/sitecommands.h"
#include "ui/commands/sitefilecommands.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include <limits>

using namespace ondaviva;

namespace {

// Shown from start-up until an antenna loads or the power changes, so finding it again after a
// cancelled or refused action shows that the help did not move on.
const QString help1 = QStringLiteral("Dal menù 'file' scegliere 'apri planimetria' e selezionare "
                                     "la pianta orizzontale o verticale da usare");
// Follows a successful antenna load, of either lobe kind.
const QString help3 = QStringLiteral(
    "inserisci il valore di una distanza nota nella casella 'Distanza di calibrazione', poi con "
    "il pulsante destro del mouse clicca sui due estremi");
// Follows a change in the power box, the last value wanted before the click that places the
// antenna.
const QString help5 = QStringLiteral("Posiziona il cursore nel punto in cui è posizionata "
                                     "l'antenna e premi il tasto sinistro del mouse");

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function and again before each data row, so an antenna or
    // a source placed in one row cannot reach the next.
    void init() { f = std::make_unique<test::WindowFixture>(); }
    // Dropped here rather than left to the next init: the assignment there builds the new fixture
    // before it deletes the old one, and two windows would be alive at once.
    void cleanup() { f.reset(); }

    void startUpState();
    // Qt Test pairs a slot ending in _data with the slot of the same name and runs the latter once
    // per row.
    void layout_data();
    void layout();
    void wholeCanvasShowsAtTheStartingSize();
    void panelHeightAndTiltReachTheSource_data();
    void panelHeightAndTiltReachTheSource();
    void menus();
    void exitAsksAndEndsOnlyOnYes();
    void generalInformation();
    void typingThePowerMovesTheHelpOn();

    void loadAntennaSetsPanel_data();
    void loadAntennaSetsPanel();
    void otherLobeKindRefused();
    void failedLoadChangesNothing();
    void cancelledLoadDoesNothing();

    void clickWithoutAntennaChangesNothingVisible();
    void clickDrawsTheFourLobes();
    void powerZeroPutsLightRedOnTop();
    void undoRemovesTheLobes();

private:
    // Owns the window under test and is null outside the span from init to cleanup.
    std::unique_ptr<test::WindowFixture> f;
};

void TestMainWindow::startUpState()
{
    const Worksheet &ws = f->ws();
    // With one metre per pixel a lobe radius in metres is also its length on the canvas, which is
    // why the captions below speak of pixels before any calibration.
    QCOMPARE(ws.metresPerPixel, 1.0f);
    QCOMPARE(ws.piValue, 3.1415927f);
    QCOMPARE(ws.antennaName, QString());
    QCOMPARE(ws.calib1X, 0.0f);
    QCOMPARE(ws.refX, 0.0f);
    QCOMPARE(ws.pointCount, 0);

    QCOMPARE(f->window->windowTitle(), QString("Ondaviva"));
    QCOMPARE(f->window->objectName(), QString("ondaviva"));
    QCOMPARE(f->text("Label16"), QString("pixel"));
    QCOMPARE(f->text("Label17"), QString("dist. dal rifer. (pixel)"));
    for (const char *box : {"Text5", "Text6", "Text7", "Text8", "Text1", "Text3", "Text4"})
        QCOMPARE(f->text(box), QString("0"));
    // Direction 90 points to the right of the canvas, as the lobe pixels in clickDrawsTheFourLobes
    // show; the scroll bar has to start at the same value.
    QCOMPARE(f->text("Text2"), QString("90"));
    QCOMPARE(f->text("Text10"), QString("0"));
    QCOMPARE(f->text("Label26"), QString("Quota (m)"));
    QCOMPARE(f->text("Label27"), QString("Tilt meccanico"));
    QCOMPARE(f->text("Text12"), QString("0"));
    QCOMPARE(f->text("Text13"), QString("0"));
    QCOMPARE(f->window->findChild<QScrollBar *>("VScroll1")->value(), 90);
    QCOMPARE(f->help(), help1);

    // What the panel shows here depends on the lobe kind, so it stays hidden until a file is
    // loaded; loadAntennaSetsPanel checks which part then appears.
    for (const char *hidden :
         {"Label5_0", "Label5_1", "Label5_2", "Label5_3", "Label24", "Picture2", "VScroll1",
          "Text2", "Text10", "Label26", "Label27", "Text12", "Text13"})
        QVERIFY2(f->control(hidden)->isHidden(), hidden);
    for (const char *shown : {"Picture1", "Text9", "Label8", "Label22", "Text3", "Text5"})
        QVERIFY2(!f->control(shown)->isHidden(), shown);

    // The blank canvas is the first snapshot; no undo file is made.
    const QImage snapshot = QImage(f->home->path("temp/map.BMP"));
    // The canvas control is 644 by 484 in layout_data: 2 pixels of border on each side around this
    // drawing area.
    QCOMPARE(snapshot.size(), QSize(640, 480));
    // QImage equality also compares the pixel format, and a BMP read from disk need not come back
    // in the canvas's own, so both sides are converted first.
    QCOMPARE(snapshot.convertToFormat(QImage::Format_RGB32),
             f->plan().image().convertToFormat(QImage::Format_RGB32));
    QVERIFY(!QFileInfo::exists(f->home->path("temp/tmp.BMP")));
}

void TestMainWindow::layout_data()
{
    QTest::addColumn<QRect>("geometry");
    const struct
    {
        // The name serves twice: as the row's tag in the test output and as the object name by
        // which layout() finds the control.
        const char *name;
        QRect rect;
    } places[] = {
        // Last, the next source's height and tilt, in the band under the dial.
        {"v", {0, 2, 466, 37}},           {"Picture1", {152, 44, 644, 484}},
        {"Label4", {55, 48, 25, 17}},     {"Label11", {111, 44, 25, 17}},
        {"Label16", {6, 60, 33, 17}},     {"Label12", {43, 60, 49, 17}},
        {"Label13", {99, 60, 49, 17}},    {"Label17", {5, 82, 93, 17}},
        {"Label14", {99, 81, 49, 17}},    {"Label10", {5, 100, 105, 25}},
        {"Text4", {107, 104, 41, 19}},    {"Label7", {5, 129, 49, 17}},
        {"Label8", {51, 129, 97, 17}},    {"Label22", {4, 151, 145, 17}},
        {"Label6", {5, 175, 81, 17}},     {"Text1", {115, 173, 33, 19}},
        {"Label9", {4, 199, 105, 17}},    {"Text3", {115, 197, 33, 19}},
        {"Label5_0", {54, 228, 17, 17}},  {"Picture2", {40, 240, 45, 45}},
        {"Label5_2", {26, 256, 17, 17}},  {"Label5_3", {80, 257, 17, 17}},
        {"Label5_1", {53, 283, 17, 17}},  {"Label24", {13, 256, 24, 18}},
        {"VScroll1", {109, 239, 25, 49}}, {"Text2", {109, 255, 25, 19}},
        {"Text10", {109, 255, 25, 19}},   {"Label15", {19, 349, 113, 17}},
        {"Label18", {3, 369, 33, 17}},    {"Text5", {43, 369, 33, 19}},
        {"Label19", {83, 369, 33, 17}},   {"Text6", {115, 369, 33, 19}},
        {"Label20", {3, 401, 33, 17}},    {"Text7", {43, 401, 33, 19}},
        {"Label21", {83, 401, 33, 17}},   {"Text8", {115, 401, 33, 19}},
        {"Label23", {4, 431, 56, 18}},    {"Text9", {1, 448, 149, 80}},
        {"Label26", {4, 288, 48, 14}},    {"Text12", {4, 302, 44, 17}},
        {"Label27", {74, 289, 74, 14}},   {"Text13", {74, 302, 44, 17}},
    };
    for (const auto &p : places)
        QTest::newRow(p.name) << p.rect;
}

void TestMainWindow::layout()
{
    QFETCH(QRect, geometry);
    // The row carries only the rectangle; the control's name is taken from the tag.
    QWidget *w = f->control(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(w);
    // Places are measured from the client area below the menu bar.
    QCOMPARE(w->parentWidget(), f->window->centralWidget());
    // A widget's geometry is relative to its parent, so these numbers mean something only because
    // the parent was checked just before.
    QCOMPARE(w->geometry(), geometry);
}

// Restored, the window shows all of the canvas, its border included.
void TestMainWindow::wholeCanvasShowsAtTheStartingSize()
{
    // Leaves any maximized state, where the extra room would hide a starting size that is too
    // small.
    f->window->showNormal();
    QWidget *canvas = f->control("Picture1");
    QVERIFY(f->window->centralWidget()->rect().contains(canvas->geometry()));
    QCOMPARE(canvas->visibleRegion().boundingRect(), canvas->rect());
    // The bounding rectangle alone would still match if another control covered a patch inside the
    // canvas; comparing the exact region catches that.
    QCOMPARE(canvas->visibleRegion(), QRegion(canvas->rect()));
    // The canvas ends at 44 + 484 = 528, which leaves 7 pixels below it.
    QCOMPARE(f->window->centralWidget()->height(), 535);
}

void TestMainWindow::panelHeightAndTiltReachTheSource_data()
{
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("tilt");
    QTest::addColumn<QString>("refused"); // the message, or empty when the source is drawn
    // Height 0 and tilt 0 are what the panel starts with, so an untouched panel has to be
    // accepted.
    QTest::newRow("on the plane") << "0"
                                  << "0" << QString();
    QTest::newRow("raised and tilted") << "12.5"
                                       << "6" << QString();
    QTest::newRow("tilted up") << "3"
                               << "-4" << QString();
    // Text that is not a number is expected to give the message for NaN, and the empty tilt in the
    // last row does likewise. The expected text comes from the model's own check, so a change of
    // wording there needs no change here; the check must report a problem, since its result is
    // dereferenced.
    QTest::newRow("height not a number")
        << "alta"
        << "0" << *antennaHeightProblem(std::numeric_limits<double>::quiet_NaN());
    QTest::newRow("height below the plane") << "-1"
                                            << "0" << *antennaHeightProblem(-1);
    QTest::newRow("height too high") << "10001"
                                     << "0" << *antennaHeightProblem(10001);
    // The bad tilts come with a good height, so the single message expected can only be about the
    // tilt.
    QTest::newRow("tilt beyond 90") << "5"
                                    << "91" << *tiltProblem(91);
    QTest::newRow("tilt empty") << "5"
                                << "" << *tiltProblem(std::numeric_limits<double>::quiet_NaN());
}

// The panel's height and tilt are those of the next horizontal source from its click; a bad
// one is refused with the sources window's message, and nothing is drawn.
void TestMainWindow::panelHeightAndTiltReachTheSource()
{
    QFETCH(QString, height);
    QFETCH(QString, tilt);
    QFETCH(QString, refused);
    f->loadAntenna(test::axisAntenna());
    f->box("Text3")->setText("10");
    f->box("Text12")->setText(height);
    f->box("Text13")->setText(tilt);
    const QImage before = f->planImage();
    // Forgets the file dialog that loading the antenna recorded, so that what is counted below
    // comes from the click alone.
    f->prompts->asked.clear();
    f->press(1, 320, 240);
    const std::vector<Source> &sources = f->window->document().site().sources;
    if (!refused.isEmpty()) {
        QCOMPARE(f->prompts->asked.size(), 1);
        QCOMPARE(f->prompts->asked.first().text, refused);
        QVERIFY(f->prompts->asked.first().icon == Prompts::Icon::Critical);
        // A refused value must leave no source behind, not even one with the bad value replaced:
        // the site and the picture both stay as they were.
        QVERIFY(sources.empty());
        QCOMPARE(f->planImage(), before);
        return;
    }
    QVERIFY(f->prompts->asked.isEmpty());
    QCOMPARE(sources.size(), std::size_t(1));
    // Exact equality is fair here, because the expected value is parsed from the same text that
    // was typed, with \"12.5\" giving 12.5.
    QCOMPARE(sources.front().height, userNumber(height).value());
    QCOMPARE(sources.front().mechanicalTilt, userNumber(tilt).value());
    QVERIFY(f->planImage() != before);
    // A site file keeps them as they were given.
    const SiteFile written = f->window->siteFileCommands().currentSite();
    // The round trip goes through the file's text in memory: written out, parsed again, and
    // compared with the source in the document.
    const Read<SiteFile> read = parseSiteFile(siteFileText(written), "sito.ondaviva");
    QVERIFY2(read.ok(), qPrintable(read.error()));
    QCOMPARE(read->site.sources.front().height, sources.front().height);
    QCOMPARE(read->site.sources.front().mechanicalTilt, sources.front().mechanicalTilt);
}

void TestMainWindow::menus()
{
    // Flattens the menu bar into one list, so a single comparison covers names, captions,
    // shortcuts and order. A menu becomes \"name=caption\" and an entry \"name=caption=shortcut\";
    // an unnamed separator would show up as \"==\" and fail the comparison.
    QStringList seen;
    for (QAction *top : f->window->menuBar()->actions()) {
        // The menu is used without a check, so every entry on the bar itself must open a menu.
        seen << top->menu()->objectName() + "=" + top->text();
        // The portable form of a shortcut reads Ctrl+Z whatever the platform or language, unlike
        // the native form.
        for (QAction *item : top->menu()->actions())
            seen << item->objectName() + "=" + item->text() + "=" +
                        item->shortcut().toString(QKeySequence::PortableText);
    }
    // A trailing equals sign means no shortcut; only Annulla and Incolla immagine have one.
    const QStringList expected = {
        "mfile=File",
        "maprimappa=Apri planimetria o sezione=",
        "mapriantenna=Apri antenna=",
        "msalva=Salva=",
        "mstampa=Stampa=",
        "mapresito=Apri sito...=",
        "msalvasito=Salva sito...=",
        "mrelazione=Relazione PDF...=",
        "mexit=Exit=",
        "mimportasorgenti=Importa sorgenti...=",
        "mesportasorgenti=Esporta sorgenti...=",
        "mimportapunti=Importa punti...=",
        "mgeojson=Esporta GeoJSON...=",
        "msettings=Modifica",
        "mannulla=Annulla=Ctrl+Z",
        "mincolla=Incolla immagine=Ctrl+V",
        "mcanccal=Cancella calibrazione=",
        "mcancrif=Cancella riferimento=",
        "mscaladisegno=Calibra con la scala del disegno...=",
        "mgeoref=Georeferenzia planimetria...=",
        "minser=Inserisci",
        "mbuss=Punti Cardinali=",
        "mraggio=Circonferenza=",
        "mscala=Scala=",
        "mlegenda=Legenda=",
        "msito=Sito",
        "msorgenti=Sorgenti...=",
        "mcampo=Campo totale=",
        "mcancsito=Cancella sito=",
        "mlivelli=Livelli di campo...=",
        "mpunti=Punti di verifica...=",
        "mverifica=Verifica limiti...=",
        "mquote=Quote di valutazione...=",
        "msezione=Sezione verticale...=",
        "mridisegna=Ridisegna dal sito=",
        "mdati=Dati del sito...=",
        "medifici=Edifici...=",
        "melp=Help",
        "mabaut=About=",
        "minfoant=Informazioni antenna=",
        "minfo=Informazioni generali=",
        "mlicenza=Licenza=",
    };
    QCOMPARE(seen, expected);
}

void TestMainWindow::exitAsksAndEndsOnlyOnYes()
{
    // The window asks to exit through a signal, so the test can count the requests without the
    // program ending.
    QSignalSpy exits(f->window.get(), &MainWindow::exitRequested);
    // Answers are used in order: No for the first click, Yes for the second.
    f->prompts->yesNoAnswers = {false, true};
    f->window->mexitClick();
    QCOMPARE(exits.count(), 0);
    QCOMPARE(f->help(), help1);
    f->window->mexitClick();
    QCOMPARE(exits.count(), 1);

    QCOMPARE(f->prompts->asked.size(), 2);
    const auto &asked = f->prompts->asked.first();
    QCOMPARE(asked.kind, QString("yesno"));
    QCOMPARE(asked.title, QString("Uscita dal programma"));
    QCOMPARE(asked.text, QString("Sei sicuro di voler uscire dal programma ?"));
    QVERIFY(asked.icon == Prompts::Icon::Critical);
    // With No as the default button, a stray Enter keeps the program open.
    QVERIFY(asked.noIsDefault);
}

void TestMainWindow::generalInformation()
{
    f->window->minfoClick();
    QCOMPARE(f->prompts->asked.size(), 1);
    const auto &asked = f->prompts->asked.first();
    QVERIFY(asked.icon == Prompts::Icon::Information);
    QCOMPARE(asked.title, QString("Informazioni"));
    // Only the opening words and the final full stop are fixed, which leaves the address free to
    // change.
    QVERIFY(asked.text.startsWith(
        "Per informazioni su questo software o sul tema inquinamento da campi "
        "elettromagnetici, visitare il sito web all'indirizzo http"));
    QVERIFY(asked.text.endsWith('.'));
}

void TestMainWindow::typingThePowerMovesTheHelpOn()
{
    auto *power = f->box("Text3");
    // Emptying the box is already a change from \"0\", so the help moves on before any digit is
    // typed.
    power->clear();
    QCOMPARE(f->help(), help5);
    // Wipes the help with a marker; otherwise the next check would pass on the text left by the
    // clearing.
    f->window->findChild<QPlainTextEdit *>("Text9")->setPlainText("x");
    // Sends real key events to the box, where the other tests set its text directly.
    QTest::keyClicks(power, "1");
    QCOMPARE(f->help(), help5);
    QCOMPARE(power->text(), QString("1"));
}

void TestMainWindow::loadAntennaSetsPanel_data()
{
    QTest::addColumn<QByteArray>("lobeKind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("vertical");
    // The two lobe kinds accepted, as they stand in the antenna file: 1 for vertical, 2 for
    // horizontal.
    QTest::newRow("vertical") << QByteArray("1") << "Lobo Verticale" << true;
    QTest::newRow("horizontal") << QByteArray("2") << "Lobo Orizzontale" << false;
}

void TestMainWindow::loadAntennaSetsPanel()
{
    QFETCH(QByteArray, lobeKind);
    QFETCH(QString, caption);
    QFETCH(bool, vertical);
    // The comma in the name must not split it into two fields, and the degree sign must survive
    // the reading of the file.
    f->loadAntenna(test::axisAntenna("Pannello, 65°", "2.15", lobeKind));

    const auto &asked = f->prompts->asked.first();
    QCOMPARE(asked.kind, QString("open"));
    QCOMPARE(asked.title, QString("Apri File Antenna"));
    QCOMPARE(asked.dialog.folder, f->home->root() + "/antenne");
    QCOMPARE(asked.dialog.filters.size(), 3);
    QCOMPARE(asked.dialog.filters[0].description, QString("*.ant"));
    QCOMPARE(asked.dialog.filters[1].description, QString("Tutti i file (*.*)"));
    QCOMPARE(asked.dialog.filters[2].description,
             QString("File del costruttore (*.msi;*.pln;*.txt)"));

    QCOMPARE(f->text("Label8"), QString("Pannello, 65°"));
    QCOMPARE(f->text("Text1"), QString("2.15"));
    QCOMPARE(f->text("Label22"), caption);
    QCOMPARE(f->help(), help3);
    QCOMPARE(f->control("Label24")->isHidden(), !vertical);
    // Text10 and Text2 occupy the same rectangle in layout_data, so exactly one of them may show:
    // Text10 for a vertical lobe, Text2 for a horizontal one.
    QCOMPARE(f->control("Text10")->isHidden(), !vertical);
    QCOMPARE(f->control("Text2")->isHidden(), vertical);
    for (const char *letter : {"Label5_0", "Label5_1", "Label5_2", "Label5_3"})
        QCOMPARE(f->control(letter)->isHidden(), vertical);
    // Height and tilt belong to a floor plan's source.
    for (const char *heightOrTilt : {"Label26", "Label27", "Text12", "Text13"})
        QCOMPARE(f->control(heightOrTilt)->isHidden(), vertical);
    // The dial and its scroll bar serve both kinds, so they show whichever was loaded.
    QVERIFY(!f->control("Picture2")->isHidden());
    QVERIFY(!f->control("VScroll1")->isHidden());
    QCOMPARE(f->ws().pointCount, 3);
    // The farthest of the three points lies at 50, and lobes are drawn in proportion to it: a
    // point at 30 lands at 30/50 of the level's radius.
    QCOMPARE(f->ws().maxRadius, 50.0f);
}

// A lobe kind that is neither vertical nor horizontal would be drawn once and then stop the
// site from being saved: refused at load, as any bad antenna file.
void TestMainWindow::otherLobeKindRefused()
{
    f->loadAntenna(test::axisAntenna("Primo", "15", "2"), "first.ant");
    // A copy, so that the second load cannot alter what it is compared with.
    const Worksheet before = f->ws();
    f->prompts->asked.clear();
    f->loadAntenna(test::axisAntenna("Secondo", "15", "3"), "second.ant");
    QCOMPARE(f->prompts->asked.size(), 2); // the dialog, then the message
    QCOMPARE(f->prompts->asked.last().title, QString("Attenzione"));
    QVERIFY2(f->prompts->asked.last().text.contains("second.ant") &&
                 f->prompts->asked.last().text.contains("il tipo di lobo deve valere 1"),
             qPrintable(f->prompts->asked.last().text));
    // Compares the whole worksheet: the refusal has to come before any value of the second antenna
    // is stored.
    QVERIFY(f->ws() == before);
    QCOMPARE(f->text("Label8"), QString("Primo"));
    QCOMPARE(f->text("Label22"), QString("Lobo Orizzontale"));
}

void TestMainWindow::failedLoadChangesNothing()
{
    // A good antenna goes first, so there are real values and captions for the failed load to
    // spoil.
    f->loadAntenna(test::axisAntenna("Primo", "15", "2"), "good.ant");
    f->prompts->asked.clear();
    const Worksheet before = f->ws();
    const QString help = f->help();

    // The text starts with a readable name and stops on a lone 5 after a line with a pair. A
    // loader that filled the worksheet as it read would leave \"Rotto\" and part of the values
    // behind.
    f->loadAntenna("\"Rotto\",3,1\n1,2,3,4,5,6,7,8,9,10,0\n0,0\n5\n", "broken.ant");
    QCOMPARE(f->prompts->asked.size(), 2);
    const auto &message = f->prompts->asked.last();
    QCOMPARE(message.kind, QString("message"));
    QVERIFY(message.icon == Prompts::Icon::Critical);
    QCOMPARE(message.title, QString("Attenzione"));
    QVERIFY2(message.text.contains("broken.ant"), qPrintable(message.text));

    // A reference to the live worksheet this time, set against the copy taken before the load.
    const Worksheet &after = f->ws();
    QCOMPARE(after.antennaName, before.antennaName);
    QCOMPARE(after.antennaPath, before.antennaPath);
    QCOMPARE(after.gainDbi, before.gainDbi);
    QCOMPARE(after.pointCount, before.pointCount);
    QCOMPARE(after.maxRadius, before.maxRadius);
    QVERIFY(after.patternX == before.patternX && after.patternRadius == before.patternRadius);
    QCOMPARE(f->text("Label8"), QString("Primo"));
    QCOMPARE(f->text("Label22"), QString("Lobo Orizzontale"));
    QCOMPARE(f->help(), help);
}

void TestMainWindow::cancelledLoadDoesNothing()
{
    // No file answer is queued, which stands for the user cancelling the dialog.
    f->window->mapriantennaClick();
    QCOMPARE(f->prompts->asked.size(), 1); // the dialog, and no message after it
    QCOMPARE(f->ws().antennaPath, QString());
    QCOMPARE(f->help(), help1);
}

void TestMainWindow::clickWithoutAntennaChangesNothingVisible()
{
    const QImage before = f->plan().image();
    const QByteArray snapshot = test::readBytes(f->home->path("temp/map.BMP"));
    f->press(1, 320, 240);
    QCOMPARE(f->plan().image(), before);
    // The click does move the canvas's current position; only what the user can see stays the
    // same.
    QCOMPARE(f->plan().currentPosition(), QPointF(320, 240));
    // Compared byte for byte, so a stray mark saved into the snapshot would be noticed.
    QCOMPARE(test::readBytes(f->home->path("temp/map.BMP")), snapshot);
    QCOMPARE(f->text("Text8"), QString("0"));
    QCOMPARE(f->help(), help1);
    QVERIFY(f->prompts->asked.isEmpty());
}

void TestMainWindow::clickDrawsTheFourLobes()
{
    f->loadAntenna(test::axisAntenna());
    f->box("Text3")->setText("10");
    // The snapshot as it stands before the click; the undo file must later hold these same bytes.
    const QByteArray blank = test::readBytes(f->home->path("temp/map.BMP"));
    f->press(1, 320, 240);

    // The field falls with distance: 10 W at 15 dBi gives 1 V/m at 97.4 m, so 3, 4, 6 and 20 V/m
    // are reached at 32.5, 24.4, 16.2 and 4.9 m. The boxes run from the highest level in Text5 to
    // the lowest in Text8.
    QCOMPARE(f->text("Text8"), QString("32.5"));
    QCOMPARE(f->text("Text7"), QString("24.4"));
    QCOMPARE(f->text("Text6"), QString("16.2"));
    QCOMPARE(f->text("Text5"), QString("4.9"));
    const Worksheet &ws = f->ws();
    QCOMPARE(ws.originX, 320.0f);
    QCOMPARE(ws.originY, std::int16_t(240));
    // The power is taken from the box when the click comes, not when the antenna is loaded.
    QCOMPARE(ws.powerW, 10.0f);
    QCOMPARE(ws.mirrorSign, std::int16_t(1));

    // Direction 90: the farthest point, on the pattern's +x axis, lands right of the click
    // at each level's radius, in the level's colour.
    const QImage &image = f->plan().image();
    // Positions round to the nearest pixel: 320 + 32.47 falls on 352, while 320 + 4.87 falls on
    // 325.
    QCOMPARE(image.pixelColor(352, 240), QColor(0, 255, 0)); // 3 V/m, 32.47 px
    QCOMPARE(image.pixelColor(344, 240), QColor(0, 0, 0));   // 4 V/m, 24.35 px
    QCOMPARE(image.pixelColor(336, 240), QColor(0, 0, 255)); // 6 V/m, 16.23 px
    QCOMPARE(image.pixelColor(325, 240), QColor(255, 0, 0)); // 20 V/m, 4.87 px
    // The point 30 units below the origin (angle pi/2, radius 30 of 50) lands below it.
    QCOMPARE(image.pixelColor(320, 240 + qRound(32.46717 * 30 / 50)), QColor(0, 255, 0));

    // Before drawing, the earlier snapshot becomes the undo file, and only then does map.BMP take
    // the new picture. In the other order Annulla would bring back the lobes it should remove.
    QCOMPARE(test::readBytes(f->home->path("temp/tmp.BMP")), blank);
    QCOMPARE(QImage(f->home->path("temp/map.BMP")).convertToFormat(QImage::Format_RGB32),
             image.convertToFormat(QImage::Format_RGB32));
}

void TestMainWindow::powerZeroPutsLightRedOnTop()
{
    f->loadAntenna(test::axisAntenna());
    f->box("Text3")->setText("0");
    f->press(1, 100, 50);
    // No power means a radius of 0 at every level, so all four lobes shrink onto the clicked
    // pixel.
    for (const char *box : {"Text5", "Text6", "Text7", "Text8"})
        QCOMPARE(f->text(box), QString("0"));
    const QImage &image = f->plan().image();
    // The 20 V/m lobe is drawn last, so its red covers the green, black and blue put on the same
    // pixel before it.
    QCOMPARE(image.pixelColor(100, 50), QColor(255, 0, 0));
    // The neighbouring pixel keeps the background, which shows that the lobes really have no
    // extent.
    QCOMPARE(image.pixelColor(101, 50), f->plan().backgroundColor());
}

void TestMainWindow::undoRemovesTheLobes()
{
    f->loadAntenna(test::axisAntenna());
    f->box("Text3")->setText("10");
    const QImage blank = f->plan().image().convertToFormat(QImage::Format_RGB32);
    f->press(1, 320, 240);
    // Makes sure the click drew something; otherwise the comparison after the undo would pass with
    // nothing undone.
    QVERIFY(f->plan().image().convertToFormat(QImage::Format_RGB32) != blank);
    // Goes through the menu action rather than a direct call, so its connection to the undo is
    // covered too.
    f->window->findChild<QAction *>("mannulla")->trigger();
    QCOMPARE(f->plan().image().convertToFormat(QImage::Format_RGB32), blank);
    QCOMPARE(f->text("Text8"), QString("32.5")); // undo touches the canvas alone
}

// Supplies main() with the application object that widgets need. The generated moc code is
// included after it because the Q_OBJECT class is declared in this source rather than in a header.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
