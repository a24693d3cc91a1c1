/*
 * Loads antenna patterns through a main window with scripted prompts, both manufacturers' MSI
 * texts and the program's own .ant files. An import asks which cut to use, fills the worksheet and
 * keeps the cuts as .ant files in the antenne folder, which the tests read back or open again.
 * Cancelled and broken imports must leave the worksheet as it was. Later tests place a source by a
 * click and follow its frequency, antenna file name and tilt into the saved site.
 */
#include "model/antennafile.h"
#include "model/sitefile.h"
#include "tests/ui/windowfixture.h"
#include "ui/commands/sitecommands.h"

#include <QtTest>

using namespace ondaviva;

namespace {

// The two cuts differ at 90 and 270 degrees, 3 against 20, so they cannot be mistaken for each
// other. Other tests edit this text: oneCutNeedsNoQuestion() cuts it off at VERTICAL, and
// brokenPatternSaysWhereAndChangesNothing() removes a run of lines that occurs only in the
// horizontal cut.
const QByteArray panel = "NAME Pannello MSI\r\n"
                         "MAKE Prova\r\n"
                         "GAIN 17.5 dBi\r\n"
                         "HORIZONTAL 4\r\n0 0\r\n90 3\r\n180 25\r\n270 3\r\n"
                         "VERTICAL 4\r\n0 0\r\n90 20\r\n180 25\r\n270 20\r\n";

} // namespace

class TestAntennaImport : public QObject
{
    Q_OBJECT
private slots:
    void init() { f = std::make_unique<test::WindowFixture>(); }
    void cleanup() { f.reset(); }

    void chosenCutBecomesTheAntenna_data();
    void chosenCutBecomesTheAntenna();
    void cancelledChoiceChangesNothing();
    void brokenPatternSaysWhereAndChangesNothing();
    void existingFileIsReplacedOnlyOnYes();
    void oneCutNeedsNoQuestion();
    void bothCutsAreKept_data();
    void bothCutsAreKept();
    void antennaPairFilesGiveBothCuts_data();
    void antennaPairFilesGiveBothCuts();
    void manufacturersFrequencyComesAlong();
    void sourceKnowsItsAntennaFile_data();
    void sourceKnowsItsAntennaFile();
    void shippedSamplesLoad_data();
    void shippedSamplesLoad();

private:
    std::unique_ptr<test::WindowFixture> f;
};

// The choice is the index of the button pressed. Lobe kind "2" goes with the horizontal cut and
// "1" with the vertical one, and the kept file is named after the NAME line plus the word for the
// cut.
void TestAntennaImport::chosenCutBecomesTheAntenna_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("lobeKind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("horizontal") << 0 << "2"
                                << "Lobo Orizzontale"
                                << "Pannello MSI orizzontale.ant";
    QTest::newRow("vertical") << 1 << "1"
                              << "Lobo Verticale"
                              << "Pannello MSI verticale.ant";
}

void TestAntennaImport::chosenCutBecomesTheAntenna()
{
    QFETCH(int, choice);
    QFETCH(QString, fileName);
    f->prompts->choiceAnswers = {choice};
    f->loadAntenna(panel, "pannello.msi");

    // Record 0 is the dialog that opens the file, record 1 the question about the cut.
    QCOMPARE(f->prompts->asked.size(), 2);
    const auto &question = f->prompts->asked[1];
    QCOMPARE(question.kind, QString("choose"));
    QVERIFY(question.text.contains("Pannello MSI"));
    // FakePrompts stores the button captions of a choice as dialog filters, so these are three
    // buttons, the first two being the cuts.
    QCOMPARE(question.dialog.filters.size(), 3);
    QCOMPARE(question.dialog.filters[0].description, QString("Orizzontale"));
    QCOMPARE(question.dialog.filters[1].description, QString("Verticale"));

    // QTEST reads the expected value straight from the data column of that name, which is why
    // lobeKind and caption are not fetched above.
    QTEST(f->ws().lobeKind, "lobeKind");
    QTEST(f->text("Label22"), "caption");
    QCOMPARE(f->text("Label8"), QString("Pannello MSI"));
    QCOMPARE(f->text("Text1"), QString("17.5"));
    QCOMPARE(f->ws().pointCount, 5);

    // Boresight lies on the pattern's +x axis: with direction 90 the farthest 3 V/m dot lands
    // right of the click, 43.3 m away for 10 W at 17.5 dBi.
    f->box("Text3")->setText("10");
    // The distance follows from the free-space field, sqrt(30 P G) / E. A gain of 17.5 dBi is a
    // factor of about 56.2, so sqrt(30 * 10 * 56.2) / 3 is about 43.3 m. The dot is looked for 43
    // pixels right of the click, at 100 + 43 = 143.
    f->press(1, 100, 240);
    QCOMPARE(f->text("Text8"), QString("43.3"));
    QCOMPARE(f->planImage().pixelColor(143, 240), QColor(0, 255, 0));

    // The imported cut is kept as an antenna file of the program's own.
    const QString kept = f->home->path("antenne/" + fileName);
    // Reading the file back with the program's own reader shows that it is a valid antenna file,
    // with the same five points as the worksheet.
    const Read<AntennaFile> again = readAntennaFile(kept);
    QVERIFY2(again.ok(), qPrintable(again.error()));
    QCOMPARE(again->name, QString("Pannello MSI"));
    QCOMPARE(again->x.size(), std::size_t(5));
}

void TestAntennaImport::cancelledChoiceChangesNothing()
{
    f->loadAntenna(test::axisAntenna("Primo"));
    const Worksheet before = f->ws();
    // Forgets the questions of the first load, so that the count below concerns the cancelled
    // import alone.
    f->prompts->asked.clear();
    f->prompts->choiceAnswers = {-1};
    f->loadAntenna(panel, "pannello.msi");
    QVERIFY(f->ws() == before);
    QCOMPARE(f->text("Label8"), QString("Primo"));
    QCOMPARE(f->prompts->asked.size(), 2); // the dialog and the question, no message
    // Cancelling must also come before anything is written to the antenna folder.
    QVERIFY(!QFileInfo::exists(f->home->path("antenne/Pannello MSI orizzontale.ant")));
}

// A good antenna is loaded first, so that a half-finished import would show up as a change in the
// worksheet.
void TestAntennaImport::brokenPatternSaysWhereAndChangesNothing()
{
    f->loadAntenna(test::axisAntenna("Primo"));
    const Worksheet before = f->ws();
    f->prompts->asked.clear();
    QByteArray cut = panel;
    cut.replace("90 3\r\n180 25\r\n", ""); // two lines fewer than announced
    f->loadAntenna(cut, "rotto.msi");
    QVERIFY(f->ws() == before);
    QCOMPARE(f->prompts->asked.size(), 2);
    const auto &message = f->prompts->asked[1];
    QCOMPARE(message.title, QString("Attenzione"));
    QVERIFY(message.icon == Prompts::Icon::Critical);
    // The message has to name the file and point to a line ("riga"), so that the user can find the
    // fault.
    QVERIFY2(message.text.contains("rotto.msi") && message.text.contains("riga"),
             qPrintable(message.text));
}

// Imports the same pattern three times over an existing file: the first answer is No, the second
// Yes, and the third time the content is already the same.
void TestAntennaImport::existingFileIsReplacedOnlyOnYes()
{
    const QString kept = f->home->path("antenne/Pannello MSI orizzontale.ant");
    // Content that differs from what the import would write, which is what makes the program ask.
    QVERIFY(test::writeBytes(kept, "a file of the user's"));
    f->prompts->choiceAnswers = {0, 0};
    f->prompts->yesNoAnswers = {false, true};
    f->loadAntenna(panel, "pannello.msi");
    QCOMPARE(f->ws().antennaName, QString("Pannello MSI")); // loaded all the same
    // No protects the file on disk but does not stop the antenna from being loaded.
    QCOMPARE(test::readBytes(kept), QByteArray("a file of the user's"));
    QCOMPARE(f->prompts->asked[2].kind, QString("yesno"));
    // No is the default button, so pressing Enter without reading does not overwrite the user's
    // file.
    QVERIFY(f->prompts->asked[2].noIsDefault);

    // Takes the second answers from both scripts, cut 0 and Yes, after which the file holds a
    // readable antenna.
    f->loadAntenna(panel, "pannello.msi");
    QVERIFY(readAntennaFile(kept).ok());
    f->prompts->asked.clear();
    f->prompts->choiceAnswers = {0};
    f->loadAntenna(panel, "pannello.msi"); // the same content again: nothing to ask
    // Only the file dialog and the choice of cut. A question about replacing would be a third
    // record.
    QCOMPARE(f->prompts->asked.size(), 2);
}

// With a single cut there is nothing to choose, so the file dialog is the only record and the lobe
// kind is the horizontal "2".
void TestAntennaImport::oneCutNeedsNoQuestion()
{
    QByteArray horizontalOnly = panel.left(panel.indexOf("VERTICAL"));
    f->loadAntenna(horizontalOnly, "solo.txt");
    QCOMPARE(f->prompts->asked.size(), 1);
    QCOMPARE(f->ws().lobeKind, QString("2"));
}

void TestAntennaImport::bothCutsAreKept_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<int>("verticalPoints"); // of the cut kept with the loaded antenna
    QTest::newRow("horizontal chosen: the vertical comes along") << 0 << 5;
    QTest::newRow("vertical chosen: a section needs no other cut") << 1 << 0;
}

// Both cuts are written to disk whichever one is chosen. Only a horizontal choice also keeps the
// vertical cut in the document.
void TestAntennaImport::bothCutsAreKept()
{
    QFETCH(int, choice);
    QFETCH(int, verticalPoints);
    f->prompts->choiceAnswers = {choice};
    f->loadAntenna(panel, "pannello.msi");
    QCOMPARE(int(f->window->document().verticalCut().size()), verticalPoints);

    const Read<AntennaFile> horizontal =
        readAntennaFile(f->home->path("antenne/Pannello MSI orizzontale.ant"));
    const Read<AntennaFile> vertical =
        readAntennaFile(f->home->path("antenne/Pannello MSI verticale.ant"));
    QVERIFY2(horizontal.ok(), qPrintable(horizontal.error()));
    QVERIFY2(vertical.ok(), qPrintable(vertical.error()));
    QCOMPARE(horizontal->lobeKind, QString("2"));
    QCOMPARE(vertical->lobeKind, QString("1"));
    // The first and last points must equal those in the kept vertical file, so the document holds
    // that very cut and not merely one of the same length.
    if (verticalPoints) {
        QCOMPARE(f->window->document().verticalCut().front(),
                 QPointF(vertical->x[0], vertical->y[0]));
        QCOMPARE(f->window->document().verticalCut().back(),
                 QPointF(vertical->x.back(), vertical->y.back()));
    }

    // Opening the kept horizontal file later gives both cuts again.
    f->prompts->fileAnswers = {f->home->path("antenne/Pannello MSI orizzontale.ant")};
    // In the row where the vertical cut was chosen the document held no other cut until now, so
    // the five points can only come from opening the horizontal file with the vertical one beside
    // it.
    f->window->mapriantennaClick();
    QCOMPARE(f->ws().lobeKind, QString("2"));
    QCOMPARE(f->window->document().verticalCut().size(), std::size_t(5));
}

// Two files form a pair when their names differ only in the words orizzontale and verticale, in
// capitals or not, and the second one really has lobe kind "1". The last two rows break one
// condition each.
void TestAntennaImport::antennaPairFilesGiveBothCuts_data()
{
    QTest::addColumn<QString>("horizontalName");
    QTest::addColumn<QString>("verticalName");
    QTest::addColumn<QByteArray>("verticalKind");
    QTest::addColumn<bool>("paired");
    QTest::newRow("a pair") << "Yagi orizzontale.ant"
                            << "Yagi verticale.ant" << QByteArray("1") << true;
    QTest::newRow("case of the words") << "Yagi ORIZZONTALE.ant"
                                       << "Yagi Verticale.ant" << QByteArray("1") << true;
    QTest::newRow("the other file is not a vertical cut")
        << "Yagi orizzontale.ant"
        << "Yagi verticale.ant" << QByteArray("2") << false;
    QTest::newRow("no pair by name") << "Yagi.ant"
                                     << "Yagi verticale.ant" << QByteArray("1") << false;
}

void TestAntennaImport::antennaPairFilesGiveBothCuts()
{
    QFETCH(QString, horizontalName);
    QFETCH(QString, verticalName);
    QFETCH(QByteArray, verticalKind);
    QFETCH(bool, paired);
    // The vertical file has to exist before the horizontal one is loaded, because that load is
    // what looks for its partner.
    QVERIFY(test::writeBytes(f->home->path("antenne/" + verticalName),
                             test::axisAntenna("Yagi V", "12", verticalKind.constData())));
    f->loadAntenna(test::axisAntenna("Yagi H", "12", "2"), horizontalName);
    QCOMPARE(f->ws().antennaName, QString("Yagi H"));
    // Three points when the pair is recognised, none otherwise.
    QCOMPARE(f->window->document().verticalCut().size(), paired ? std::size_t(3) : std::size_t(0));

    // A vertical antenna of its own brings no other cut.
    f->loadAntenna(test::axisAntenna("Sezione", "12", "1"), "sezione.ant");
    // In the paired rows this also shows that the cut from the previous antenna is dropped and
    // does not stay with the new one.
    QVERIFY(f->window->document().verticalCut().empty());
}

// 361 points fit one per degree with both 0 and 360 counted. The vertical sample has 90 more
// because of its finer steps.
void TestAntennaImport::shippedSamplesLoad_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("points");
    QTest::newRow("horizontal") << "pannello_orizzontale.ant"
                                << "Lobo Orizzontale" << 361;
    // The narrow vertical beam has a point every quarter degree near it.
    QTest::newRow("vertical") << "pannello_verticale.ant"
                              << "Lobo Verticale" << 451;
}

void TestAntennaImport::shippedSamplesLoad()
{
    QFETCH(QString, file);
    f->prompts->fileAnswers = {f->home->path("antenne/" + file)};
    f->window->mapriantennaClick();
    QTEST(f->text("Label22"), "caption");
    QTEST(int(f->ws().pointCount), "points");
    QCOMPARE(f->text("Text1"), QString("17"));
}

// The manufacturer's file names 1845 MHz: a source drawn with its antenna starts with it, the
// saved site keeps it, and the imported antenna file brings it again after a restart.
void TestAntennaImport::manufacturersFrequencyComesAlong()
{
    const QString path = test::realPatternFile("AMB4520R8v06_1845_M45_04T_y1.msi");
    // The test is skipped, not failed, on machines that lack these pattern files.
    if (path.isEmpty())
        QSKIP("the manufacturers' pattern files are not beside the project");
    f->prompts->choiceAnswers = {0};
    QVERIFY(f->window->openAntenna(path));
    f->box("Text3")->setText("20");
    f->press(1, 320, 240);
    QCOMPARE(f->window->document().site().sources.front().frequencyMHz, 1845.0);
    const QString site = f->home->path("Elaborati/Settore.ondaviva");
    f->prompts->fileAnswers = {site};
    // The save command asks for a file name and gets the path scripted just above.
    f->window->msalvasitoClick();
    const Read<SiteFile> read = readSiteFile(site);
    QVERIFY2(read.ok(), qPrintable(read.error()));
    QCOMPARE(read->site.sources.front().frequencyMHz, 1845.0);

    const QStringList imported =
        QDir(f->home->path("antenne")).entryList({QStringLiteral("HUAWEI*orizzontale.ant")});
    // Exactly one match, so that imported.first() below is surely the file this import made.
    QCOMPARE(imported.size(), 1);
    // A second window with prompts of its own, which has not seen the import. The frequency it
    // gives to a new source can therefore come only from the .ant file.
    MainWindow restarted(std::make_unique<test::FakePrompts>());
    restarted.startUp();
    QVERIFY(restarted.openAntenna(f->home->path("antenne/" + imported.first())));
    restarted.findChild<QLineEdit *>("Text3")->setText("20");
    restarted.picture1MouseDown(1, 0, 100, 100);
    QCOMPARE(restarted.document().site().sources.front().frequencyMHz, 1845.0);
}

// The second file has 04T in its name but gives no angle in its text. It must count as having no
// tilt, so the name is not used as a source; the 0.0 in that row is never compared.
void TestAntennaImport::sourceKnowsItsAntennaFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("tiltNamed");
    QTest::addColumn<double>("tilt");
    QTest::newRow("ELECTRICAL_TILT 04") << "merged_04T.msi" << true << 4.0;
    QTest::newRow("TILT ELECTRICAL, no angle")
        << "AMB4520R8v06_1845_M45_04T_y1.msi" << false << 0.0;
}

// A source placed with a manufacturer's antenna names the file the user opened and the
// electrical tilt the file names, for the report's antenna page; the saved site keeps both.
void TestAntennaImport::sourceKnowsItsAntennaFile()
{
    QFETCH(QString, file);
    QFETCH(bool, tiltNamed);
    QFETCH(double, tilt);
    const QString path = test::realPatternFile(file.toUtf8().constData());
    if (path.isEmpty())
        QSKIP("the manufacturers' pattern files are not beside the project");
    f->prompts->choiceAnswers = {0};
    QVERIFY(f->window->openAntenna(path));
    f->box("Text3")->setText("20");
    f->press(1, 320, 240);
    // A reference into the site's list of sources. Use it before the second press below, since
    // adding a source may move the elements.
    const Source &source = f->window->document().site().sources.front();
    QCOMPARE(source.antennaFile, file);
    // No tilt named is an empty optional, which is different from a tilt of 0 degrees.
    QCOMPARE(source.electricalTilt, tiltNamed ? std::optional<double>(tilt) : std::nullopt);

    const QString site = f->home->path("Elaborati/Antenna.ondaviva");
    f->prompts->fileAnswers = {site};
    f->window->msalvasitoClick();
    const Read<SiteFile> read = readSiteFile(site);
    QVERIFY2(read.ok(), qPrintable(read.error()));
    // The name and the tilt must survive saving and reading, the tilt also when it is absent.
    QCOMPARE(read->site.sources.front().antennaFile, file);
    QCOMPARE(read->site.sources.front().electricalTilt, source.electricalTilt);

    // The program's own antenna file names itself and no tilt.
    f->loadAntenna(test::axisAntenna("Primo"), "primo.ant");
    // Places a second source, so the checks look at back(). Its empty tilt shows that nothing is
    // carried over from the manufacturer's antenna loaded before.
    f->press(1, 100, 100);
    QCOMPARE(f->window->document().site().sources.back().antennaFile, QString("primo.ant"));
    QVERIFY(!f->window->document().site().sources.back().electricalTilt);
}

QTEST_MAIN(TestAntennaImport)
#include "tst_antennaimport.moc"
