// File > Importa sorgenti..., Esporta sorgenti... and Importa punti... in the main window, on a
// plan georeferenced at 1 m a pixel, north up, its (0, 0) at E 499900, N 4983000 in EPSG:32632:
// canvas (x, y) lies at E 499900 + x, N 4983000 − y, and 45°N 9°E (E 500000, N 4982950.400) at
// (100, 49.6), the click's row 50.
#include "model/georeference.h"
#include "tests/ui/windowfixture.h"
#include "ui/texts.h"

#include <QAction>
#include <QDir>
#include <QSignalBlocker>
#include <QtTest>

#include <cmath>

using namespace ondaviva;

namespace {

Georeference northUp()
{
    return Georeference{QStringLiteral("EPSG:32632"), 499900.0, 4983000.0, 0.0,
                        Georeference::From::ControlPoints};
}

// Two rows on the sector antenna (see init()), the second by latitude and longitude.
const QByteArray sectorTable = "nome;est;nord;lat;lon;quota;azimut;tilt;potenza;antenna;frequenza;"
                               "alpha24h\n"
                               "Tetto A;500010,25;4982900,6;;;21,5;0;4;12,5;settore.ant;900;\n"
                               "Tetto B;;;45;9;30;90;;40;settore.ant;1800;0,5\n";

} // namespace

class TestTableCommands : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        f = std::make_unique<test::WindowFixture>();
        georeference(*f);
        test::writeBytes(f->home->path("antenne/settore.ant"), test::axisAntenna());
    }
    void cleanup() { f.reset(); }

    void importPlacesSourcesAsClicks();
    void oneAnnullaRemovesTheTable();
    void refusedTablesChangeNothing_data();
    void refusedTablesChangeNothing();
    void notGeoreferenced();
    void exportThenImportGivesTheSameSite();
    void manufacturersFileByPath();
    void importPoints();

private:
    static void georeference(test::WindowFixture &window)
    {
        window.ws().georeference = northUp();
        window.ws().metresPerPixel = 1.0f;
    }
    QString writeTable(const QByteArray &bytes, const QString &name = "tabella.csv")
    {
        const QString path = f->home->path(name);
        test::writeBytes(path, bytes);
        return path;
    }
    void trigger(const char *action, const QString &file)
    {
        f->prompts->fileAnswers = {file};
        QAction *item = f->window->findChild<QAction *>(QString::fromLatin1(action));
        QVERIFY(item);
        item->trigger();
    }

    std::unique_ptr<test::WindowFixture> f;
};

// Each row gives the source its antenna, typed power and direction and a click at its pixel
// give: the same source and the same lobes on the plan.
void TestTableCommands::importPlacesSourcesAsClicks()
{
    trigger("mimportasorgenti", writeTable(sectorTable));
    QVERIFY2(f->prompts->asked.size() == 1, qPrintable(f->prompts->asked.last().text));
    const std::vector<Source> &sources = f->window->document().site().sources;
    QCOMPARE(sources.size(), std::size_t(2));
    QCOMPARE(sources[0].originX, 110.25f);
    QCOMPARE(sources[0].originY, std::int16_t(99));
    QCOMPARE(sources[0].powerW, 12.5f);
    QCOMPARE(sources[0].height, 21.5);
    QCOMPARE(sources[0].mechanicalTilt, 4.0);
    QCOMPARE(sources[0].frequencyMHz, 900.0);
    QCOMPARE(sources[0].alpha24h, 1.0);
    QCOMPARE(sources[0].antennaFile, QString("settore.ant"));
    QCOMPARE(sources[0].antennaName, QString("Settore"));
    QVERIFY(std::abs(sources[1].originX - 100.0f) < 0.001f);
    QCOMPARE(sources[1].originY, std::int16_t(50));
    QVERIFY(std::abs(sources[1].direction - 90.0) < 0.01);
    QCOMPARE(sources[1].frequencyMHz, 1800.0);
    QCOMPARE(sources[1].alpha24h, 0.5);
    QCOMPARE(f->help(), texts::sourcesImported.arg(2));

    // The same by hand in a second window: open the antenna, type, click.
    test::WindowFixture byHand;
    georeference(byHand);
    byHand.loadAntenna(test::axisAntenna(), "settore.ant");
    const auto click = [&](const Source &source, const char *power, const char *height,
                           const char *tilt) {
        byHand.box("Text3")->setText(power);
        byHand.box("Text12")->setText(height);
        byHand.box("Text13")->setText(tilt);
        // Typed past the box's whole degrees, as the table gives it.
        byHand.box("Text2")->setMaxLength(32767);
        const QSignalBlocker asTyped(byHand.box("Text2"));
        byHand.box("Text2")->setText(QString::number(source.direction, 'g', 17));
        byHand.press(1, source.originX, source.originY);
    };
    click(sources[0], "12.5", "21.5", "4");
    click(sources[1], "40", "30", "0");
    const std::vector<Source> &clicked = byHand.window->document().site().sources;
    QCOMPARE(clicked.size(), std::size_t(2));
    for (std::size_t i = 0; i < 2; ++i) {
        Source expected = clicked[i];
        expected.frequencyMHz = sources[i].frequencyMHz; // typed in the table only
        expected.alpha24h = sources[i].alpha24h;
        expected.label = sources[i].label; // named in the table only
        QCOMPARE(sources[i].antennaFile, expected.antennaFile);
        QCOMPARE(sources[i].direction, expected.direction);
        QCOMPARE(sources[i].originX, expected.originX);
        QCOMPARE(sources[i].originY, expected.originY);
        QCOMPARE(sources[i].powerW, expected.powerW);
        QCOMPARE(sources[i].metresPerPixel, expected.metresPerPixel);
        QCOMPARE(sources[i].height, expected.height);
        QCOMPARE(sources[i].mechanicalTilt, expected.mechanicalTilt);
        QCOMPARE(sources[i].lobeKind, expected.lobeKind);
        QCOMPARE(sources[i].gainDbi, expected.gainDbi);
        QCOMPARE(sources[i].electricalTilt, expected.electricalTilt);
        QVERIFY(sources[i].outline == expected.outline);
        QVERIFY(sources[i].verticalOutline == expected.verticalOutline);
        QCOMPARE(sources[i], expected);
    }
    QCOMPARE(f->planImage(), byHand.planImage());
}

// One snapshot follows the whole table: one Annulla takes every source and lobe away.
void TestTableCommands::oneAnnullaRemovesTheTable()
{
    const QImage before = f->planImage();
    trigger("mimportasorgenti", writeTable(sectorTable));
    QCOMPARE(f->window->document().site().sources.size(), std::size_t(2));
    QVERIFY(f->planImage() != before);
    f->window->mannullaClick();
    QVERIFY(f->window->document().site().sources.empty());
    QCOMPARE(f->planImage(), before);
}

// A wrong row anywhere: the message names its row and column, and nothing is imported.
void TestTableCommands::refusedTablesChangeNothing_data()
{
    QTest::addColumn<QByteArray>("lastRow");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown antenna")
        << QByteArray("C;500000;4982900;;;3;0;;10;manca.ant;900;")
        << "Riga 4, colonna \"antenna\": il file \"manca.ant\" non c'è né nella cartella delle "
           "antenne né accanto alla tabella";
    QTest::newRow("vertical pattern")
        << QByteArray("C;500000;4982900;;;3;0;;10;sezione.ant;900;")
        << "Riga 4, colonna \"antenna\": \"sezione.ant\" è un diagramma verticale: una tabella "
           "porta solo le antenne di una pianta";
    QTest::newRow("no frequency anywhere")
        << QByteArray("C;500000;4982900;;;3;0;;10;settore.ant;;")
        << "Riga 4, colonna \"frequenza\": manca il valore, e il file antenna non indica la "
           "frequenza";
    QTest::newRow("bad power") << QByteArray("C;500000;4982900;;;3;0;;10 W;settore.ant;900;")
                               << "Riga 4, colonna \"potenza\": \"10 W\" non è un numero";
    QTest::newRow("off the canvas") << QByteArray("C;500000;4983001;;;3;0;;10;settore.ant;900;")
                                    << "Riga 4, colonna \"est\": il punto cade fuori dalla "
                                       "planimetria";
}

void TestTableCommands::refusedTablesChangeNothing()
{
    QFETCH(QByteArray, lastRow);
    QFETCH(QString, message);
    test::writeBytes(f->home->path("antenne/sezione.ant"), test::axisAntenna("Sezione", "15", "1"));
    const QImage before = f->planImage();
    trigger("mimportasorgenti", writeTable(sectorTable + lastRow + "\n"));
    QCOMPARE(f->prompts->asked.last().text, message);
    QVERIFY(f->window->document().site().sources.empty());
    QCOMPARE(f->planImage(), before);
}

// Without a georeference the commands say so in one line and ask for no file.
void TestTableCommands::notGeoreferenced()
{
    f->ws().georeference.reset();
    for (const char *action : {"mimportasorgenti", "mesportasorgenti", "mimportapunti"}) {
        f->prompts->asked.clear();
        trigger(action, writeTable(sectorTable));
        QCOMPARE(f->prompts->asked.size(), qsizetype(1));
        QCOMPARE(f->prompts->asked.front().text, texts::tableNeedsGeoreference);
    }
    QVERIFY(f->window->document().site().sources.empty());
}

// Esporta sorgenti writes the table that Importa sorgenti reads back to the same sources, on a
// plan turned off north.
void TestTableCommands::exportThenImportGivesTheSameSite()
{
    Georeference turned = northUp();
    turned.rotation = 31.5;
    f->ws().georeference = turned;
    trigger("mimportasorgenti",
            writeTable("nome;est;nord;quota;azimut;tilt;potenza;antenna;frequenza;alpha24h\n"
                       "A;500100;4982800;12;10;2;7,25;settore.ant;900;0,25\n"
                       "B;500000,7;4982900;3;300;-1,5;20;settore.ant;1800;\n"));
    QCOMPARE(f->window->document().site().sources.size(), std::size_t(2));
    const QString exported = f->home->path("Elaborati/sorgenti.csv");
    trigger("mesportasorgenti", exported);
    QCOMPARE(f->help(), texts::sourcesExported.arg(2).arg(QDir::toNativeSeparators(exported)));

    test::WindowFixture again;
    again.ws().georeference = turned;
    again.ws().metresPerPixel = 1.0f;
    test::writeBytes(again.home->path("antenne/settore.ant"), test::axisAntenna());
    again.prompts->fileAnswers = {exported};
    again.window->findChild<QAction *>("mimportasorgenti")->trigger();
    QCOMPARE(again.window->document().site().sources, f->window->document().site().sources);
    QCOMPARE(again.planImage(), f->planImage());
}

// A manufacturer's file named by its path under the table's folder: its horizontal cut with
// the vertical one, its frequency, the file's name for the report; both cuts kept in the
// antenna folder.
void TestTableCommands::manufacturersFileByPath()
{
    const QString real = test::realPatternFile("AMB4520R8v06_1845_M45_04T_y1.msi");
    if (real.isEmpty())
        QSKIP("the manufacturers' pattern files are not beside the project");
    QVERIFY(QDir(f->home->root()).mkpath("produttori"));
    QVERIFY(QFile::copy(real, f->home->path("produttori/AMB4520R8v06_1845_M45_04T_y1.msi")));
    const QDir antennaFolder(f->home->path("antenne"));
    const QStringList cuts = {"*orizzontale.ant", "*verticale.ant"};
    const QStringList before = antennaFolder.entryList(cuts);
    trigger("mimportasorgenti", writeTable("nome;est;nord;quota;azimut;potenza;antenna\n"
                                           "A;500000;4982900;20;0;20;"
                                           "produttori/AMB4520R8v06_1845_M45_04T_y1.msi\n"));
    QVERIFY2(f->prompts->asked.size() == 1, qPrintable(f->prompts->asked.last().text)); // the file
    const Source &source = f->window->document().site().sources.at(0);
    QCOMPARE(source.lobeKind, QString("2"));
    QVERIFY(!source.verticalOutline.empty());
    QCOMPARE(source.frequencyMHz, 1845.0);
    QCOMPARE(source.antennaFile, QString("AMB4520R8v06_1845_M45_04T_y1.msi"));
    QStringList kept = antennaFolder.entryList(cuts);
    for (const QString &name : before)
        kept.removeOne(name);
    QCOMPARE(kept.size(), qsizetype(2));
    QVERIFY(kept.filter("orizzontale").size() == 1 && kept.filter("verticale").size() == 1);
}

// Points join the site's verification points, marked on the plan; one Annulla removes them.
void TestTableCommands::importPoints()
{
    const QImage before = f->planImage();
    trigger("mimportapunti",
            writeTable("nome;est;nord;quota;ambiente\n"
                       "Balcone;500020,5;4982899,25;4,5;interno con finestre\n"
                       ";;;;\n" // a blank row is skipped
                       "Tetto;500001;4982999;;exposureOnly\n"));
    const std::vector<VerificationPoint> &points = f->window->document().site().verificationPoints;
    QCOMPARE(points.size(), std::size_t(2));
    QCOMPARE(points[0].at, QPointF(120.5, 100.75));
    QCOMPARE(points[0].name, QString("Balcone"));
    QCOMPARE(points[0].height, std::optional<double>(4.5));
    QCOMPARE(points[0].environment, Environment::IndoorWithWindows);
    QCOMPARE(points[1].at, QPointF(101, 1));
    QCOMPARE(points[1].environment, Environment::ExposureOnly);
    QCOMPARE(f->help(), texts::pointsImported.arg(2));
    QVERIFY(f->planImage() != before);
    f->window->mannullaClick();
    QVERIFY(f->window->document().site().verificationPoints.empty());
    QCOMPARE(f->planImage(), before);
}

QTEST_MAIN(TestTableCommands)
#include "tst_tablecommands.moc"
