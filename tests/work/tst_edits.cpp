// The edits of the work, as the window and --crea-sito call them, with no window: each an undo
// step and one change, the site's room asked by every adder, lobes from numbers as from text.
#include "model/compliance.h"
#include "model/exposure.h"
#include "model/report.h"
#include "surface/canvas.h"
#include "surface/sitemap.h"
#include "tests/testutils.h"
#include "work/antennaimport.h"
#include "work/document.h"
#include "work/lobeedits.h"
#include "work/planedits.h"
#include "work/siteimport.h"
#include "workfiles/installpaths.h"

#include <QLocale>
#include <QSignalSpy>
#include <QtTest>

#include <limits>

using namespace ondaviva;

namespace {

// 1 m a pixel, north up, canvas (0, 0) at E 514000, N 5034480.
const Georeference placed{QStringLiteral("EPSG:32632"), 514000.0, 5034480.0, 0.0,
                          Georeference::From::ControlPoints};

// The antenna file that init writes as settore.ant before each test. The tables below name it in
// their antenna column, so a source row can be read only while this file lies in the installation.
const QByteArray sector = "\"Settore\",15,2\n1,2,3,4,5,6,7,8,9,10,0.5\n100,100\n150,100\n100,130\n";

// A fresh work on a white canvas, its undo snapshots counted rather than written.
struct Work
{
    // The snapshot writer captures this, so a Work must stay where it was built: a copy or a move
    // would go on counting in the old object. The tests keep it as a local variable.
    Work()
    {
        // Returning true tells the document that the snapshot was written, so an edit goes on as
        // it would with a real file behind it.
        document.setSnapshotWriter([this](const Canvas &) {
            ++snapshots;
            return true;
        });
    }
    // Call it before importing a table, whose E and N need a georeference to become canvas places.
    // With this one E 514050, N 5034440 falls on canvas (50, 40), since 5034480 − 5034440 = 40.
    void placeOnMap()
    {
        document.ws().georeference = placed;
        document.ws().metresPerPixel = 1.0f;
        // The two fields above are written straight into the workspace, which tells nobody; this
        // call lets the document follow the new scale.
        document.scaleChanged();
    }
    // Declared before the document, which is built from it: members are initialised in this order
    // and destroyed in reverse, so the canvas outlives the document that uses it.
    Canvas plan{planCanvasSize, Qt::white, true};
    Document document{plan};
    int snapshots = 0;
};

// A site of default sources, points and buildings, for tests where just the counts matter. The
// counts are cast to unsigned, so they must not be negative.
Site siteHolding(int sources, int points, int buildings)
{
    Site site;
    site.sources.resize(std::size_t(sources));
    site.verificationPoints.resize(std::size_t(points));
    site.buildings.resize(std::size_t(buildings));
    return site;
}

} // namespace

class TestEdits : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function and each data row, so no row sees the files of
    // another. If a check here fails, the row is not run.
    void init()
    {
        // The temporary installation has to stand before prepareInstallation, which takes no path
        // and so works on whichever installation is current.
        m_home = std::make_unique<test::TemporaryInstallation>();
        prepareInstallation();
        QVERIFY(test::writeBytes(m_home->path("settore.ant"), sector));
    }
    void cleanup() { m_home.reset(); }

    void freshWork();
    void roomFor_data();
    void roomFor();
    void lobesFromNumbersAsFromText_data();
    void lobesFromNumbersAsFromText();
    void aFullSiteTakesNoClick();
    void tableImports_data();
    void tableImports();
    void pointLabelsAtTheirOwnHeight();
    void buildingsOneStepWithinRoom();
    void calibrateFromScale_data();
    void calibrateFromScale();

private:
    std::unique_ptr<test::TemporaryInstallation> m_home;
};

// One place sets a new work up: one pixel a metre, the plots' pi, the default levels and norm.
void TestEdits::freshWork()
{
    Work work;
    QCOMPARE(work.document.ws().piValue, singlePi());
    QCOMPARE(work.document.ws().metresPerPixel, 1.0f);
    QCOMPARE(work.document.levels(), dpcm2003Levels);
    QCOMPARE(work.document.norm(), Norm::It2024);
    // The defaults must also reach the site file, so that saving a work nobody has touched keeps
    // the same scale and levels.
    const SiteFile file = work.document.siteFile();
    QCOMPARE(file.metresPerPixel, 1.0f);
    QCOMPARE(file.levels, dpcm2003Levels);
}

void TestEdits::roomFor_data()
{
    QTest::addColumn<Site>("site");
    QTest::addColumn<int>("sources");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("buildings");
    QTest::addColumn<bool>("room");
    QTest::newRow("empty, one of each") << Site() << 1 << 1 << 1 << true;
    // 999 + 1 = 1000, and the limit itself is still allowed; the next row, 1000 + 1 = 1001, is the
    // first to be refused.
    QTest::newRow("sources to the last") << siteHolding(999, 0, 0) << 1 << 0 << 0 << true;
    QTest::newRow("one source too many") << siteHolding(1000, 0, 0) << 1 << 0 << 0 << false;
    // The site is empty, yet 1001 sources asked at once go over the limit: the rule looks at the
    // sum, not at whether the site is full already.
    QTest::newRow("a table too long") << siteHolding(0, 0, 0) << 1001 << 0 << 0 << false;
    QTest::newRow("points to the last") << siteHolding(0, 9999, 0) << 0 << 1 << 0 << true;
    QTest::newRow("one point too many") << siteHolding(0, 10000, 0) << 0 << 1 << 0 << false;
    QTest::newRow("buildings full") << siteHolding(0, 0, 10000) << 0 << 0 << 1 << false;
    // The three lists are counted apart. 10000 points and none asked is still within the limit, so
    // full points do not stop a source.
    QTest::newRow("full of points, a source") << siteHolding(0, 10000, 0) << 1 << 0 << 0 << true;
}

void TestEdits::roomFor()
{
    QFETCH(Site, site);
    QFETCH(int, sources);
    QFETCH(int, points);
    QFETCH(int, buildings);
    QFETCH(bool, room);
    // The namespace is spelled out because inside this class the plain name finds the test method
    // of the same name first. The same holds for calibrateFromScale below.
    QCOMPARE(
        ondaviva::roomFor(site, std::size_t(sources), std::size_t(points), std::size_t(buildings)),
        room);
}

void TestEdits::lobesFromNumbersAsFromText_data()
{
    QTest::addColumn<double>("watts");
    QTest::addColumn<double>("degrees");
    QTest::newRow("round") << 20.0 << 90.0;
    // These values need up to 17 significant digits, so a text rounded to fewer would give another
    // number and part the two ways.
    QTest::newRow("every digit") << 12.345678901234567 << 33.33333333333333;
    // In the 'g' format so small a power is written with an exponent, and the direction is
    // negative: both must survive the way through text.
    QTest::newRow("tiny") << 1e-6 << -170.25;
    QTest::newRow("large") << 1234.5 << 359.999;
}

// A table's power and direction reach the lobes as numbers: the same source as the boxes'
// text gives, bit for bit.
void TestEdits::lobesFromNumbersAsFromText()
{
    QFETCH(double, watts);
    QFETCH(double, degrees);
    Work work;
    // The lobes are computed from the antenna held in the workspace, so it is stored before either
    // way is tried. The read is dereferenced unchecked because init has just written the file.
    storeAntenna(work.document.ws(), readAntennaQuietly(m_home->path("settore.ant"))->antenna,
                 m_home->path("settore.ant"));
    QLocale locale;
    // Without this a locale that groups thousands would write 1234.5 with a separator inside the
    // number, and the text would no longer be the plain number a user types in the box.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    const auto text = [&](double v) {
        // max_digits10 is 17 for a double, the number of digits that brings any double back
        // unchanged. With fewer, a difference could come from this conversion instead of the code
        // under test.
        return locale.toString(v, 'g', std::numeric_limits<double>::max_digits10);
    };
    // Computed first, from the same workspace and the same centre. It returns a plot without
    // adding a source: after both calls the site holds just the one from drawLobes.
    const LobePlotResult fromText =
        computeLobePlot(work.document.ws(), text(watts), text(degrees), QPointF(200, 150));
    const LobePlotResult drawn = drawLobes(work.document, watts, degrees, QPointF(200, 150));
    // The plot is empty on a refusal, so this check comes before the dereferences and prints the
    // reason when it fails.
    QVERIFY2(drawn.plot, qPrintable(drawn.error));
    QVERIFY(fromText.plot);
    QCOMPARE(drawn.plot->powerW, fromText.plot->powerW);
    QCOMPARE(drawn.plot->direction, fromText.plot->direction);
    QCOMPARE(drawn.plot->rotation, fromText.plot->rotation);
    for (std::size_t level = 0; level < drawn.plot->levels.size(); ++level)
        QCOMPARE(drawn.plot->levels[level].shownText, fromText.plot->levels[level].shownText);
    QCOMPARE(work.document.site().sources.size(), std::size_t(1));
    // Drawing makes no step of its own: the action that draws ends with one.
    QCOMPARE(work.snapshots, 0);
}

void TestEdits::aFullSiteTakesNoClick()
{
    Work work;
    storeAntenna(work.document.ws(), readAntennaQuietly(m_home->path("settore.ant"))->antenna,
                 m_home->path("settore.ant"));
    Site full;
    // Starts from one default source and copies it until the list is at its limit. The conditional
    // yields a copy, so nothing refers into the vector while it grows.
    for (int i = 0; i < maxSiteSources; ++i)
        full.sources.push_back(full.sources.empty() ? Source() : full.sources.front());
    work.document.setSite(full);
    // Taken after setSite, so that the comparison below sees just what the refused click does to
    // the pixels.
    const QImage before = work.plan.image();
    const LobePlotResult refused = drawLobes(work.document, 20.0, 90.0, QPointF(200, 150));
    QVERIFY(!refused.plot);
    QCOMPARE(refused.error, QString("Il sito ha già 1000 sorgenti, quante ne può conservare."));
    QCOMPARE(work.document.site().sources.size(), std::size_t(maxSiteSources));
    QCOMPARE(work.plan.image(), before);
    // A point's click asks the same rule.
    work.document.setSite(siteHolding(0, maxSitePoints, 0));
    // addPoint returns the refusal as text and nullopt on success, the reverse of a result that is
    // true when all went well.
    QCOMPARE(addPoint(work.document, QPointF(10, 10)),
             QString("Il sito ha già 10000 punti di verifica, quanti ne può conservare."));
    // Neither refusal has taken a snapshot, and neither has setSite.
    QCOMPARE(work.snapshots, 0);
    work.document.setSite(Site());
    // The same click on an emptied site goes through. Unlike drawLobes, addPoint makes its own
    // undo step, hence the one snapshot below.
    QCOMPARE(addPoint(work.document, QPointF(10, 10)), std::nullopt);
    QCOMPARE(work.document.site().verificationPoints.size(), std::size_t(1));
    QCOMPARE(work.snapshots, 1);
}

void TestEdits::tableImports_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<int>("added");
    QTest::addColumn<QString>("refusal");
    // Semicolons part the columns here, which leaves the comma free as decimal mark: 21,5 is 21.5.
    // The points table below uses commas between columns and so writes 4.5 with a point.
    QTest::newRow("sources") << "sorgenti"
                             << QByteArray("nome;est;nord;quota;azimut;potenza;antenna;frequenza\n"
                                           "A;514050;5034440;21,5;90;12,5;settore.ant;900\n"
                                           "B;514150;5034340;10;180;5;settore.ant;1800\n")
                             << 2 << "";
    // Q leaves its height empty and is still imported, so two points are expected.
    QTest::newRow("points") << "punti"
                            << QByteArray("nome,est,nord,quota\nP,514030,5034450,4.5\n"
                                          "Q,514070,5034420,\n")
                            << 2 << "";
    // altra.ant is never written to the installation, so the row is refused and the message must
    // speak of the antenna.
    QTest::newRow("a source's antenna missing")
        << "sorgenti"
        << QByteArray("nome;est;nord;quota;azimut;potenza;antenna;frequenza\n"
                      "A;514050;5034440;21,5;90;12,5;altra.ant;900\n")
        << 0 << "antenna";
}

// Each table one undo step and one change; a refused table changes nothing.
void TestEdits::tableImports()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, table);
    QFETCH(int, added);
    QFETCH(QString, refusal);
    Work work;
    work.placeOnMap();
    const QString path = m_home->path("tabella.csv");
    QVERIFY(test::writeBytes(path, table));
    // Attached after placeOnMap, so a change signalled by the calibration is not counted as the
    // import's.
    QSignalSpy changed(&work.document, &Document::changed);
    const Read<Imported> imported =
        kind == "sorgenti" ? importSources(work.document, path) : importPoints(work.document, path);
    const std::size_t count = kind == "sorgenti" ? work.document.site().sources.size()
                                                 : work.document.site().verificationPoints.size();
    // Checked before the two cases part: a refused table expects 0, which shows that no row
    // slipped in before the error was found.
    QCOMPARE(count, std::size_t(added));
    if (!refusal.isEmpty()) {
        QVERIFY(!imported);
        QVERIFY2(imported.error().contains(refusal), qPrintable(imported.error()));
        QCOMPARE(work.snapshots, 0);
        QCOMPARE(changed.count(), 0);
        // A refused import holds an error and no value, so the lines below, which dereference it,
        // must not be reached.
        return;
    }
    QVERIFY2(imported, qPrintable(imported.error()));
    QCOMPARE(imported->count, std::size_t(added));
    QCOMPARE(work.snapshots, 1);
    // The sources table adds two rows and still signals once: the change belongs to the table, not
    // to the row.
    QCOMPARE(changed.count(), 1);
}

// The canvas after the imports is the site drawn afresh, which marks each point with its value
// at its own height.
void TestEdits::pointLabelsAtTheirOwnHeight()
{
    Work work;
    work.placeOnMap();
    QVERIFY(test::writeBytes(m_home->path("s.csv"),
                             "nome;est;nord;quota;azimut;potenza;antenna;frequenza\n"
                             "A;514050;5034440;21,5;90;12,5;settore.ant;900\n"));
    // Both points lie 60 m south of the canvas origin, at (70, 60) and (75, 60). Alto gives its
    // own height of 20 and Basso leaves it empty, so the two are valued at different heights.
    QVERIFY(test::writeBytes(m_home->path("p.csv"), "nome,est,nord,quota\nAlto,514070,5034420,"
                                                    "20\nBasso,514075,5034420,\n"));
    // The source goes in before the points, so there is a field to write beside them when they are
    // drawn.
    QVERIFY(importSources(work.document, m_home->path("s.csv")));
    QVERIFY(importPoints(work.document, m_home->path("p.csv")));
    Canvas redrawn(planCanvasSize, Qt::white, true);
    QImage white(planCanvasSize, QImage::Format_RGB32);
    white.fill(Qt::white);
    // Draws the finished site in one go over a white plan. The work's canvas was built up import
    // by import, and the two must end with the same pixels.
    redrawSite(redrawn, white, work.document.site(), work.document.levels());
    // Both images are brought to one format first, so that they are compared by their colours and
    // not by how each canvas stores them.
    QCOMPARE(work.plan.image().convertToFormat(QImage::Format_RGB32),
             redrawn.image().convertToFormat(QImage::Format_RGB32));
    // The two heights give two values: the label is no plane's.
    const std::vector<double> totals = totalFieldsAtPoints(work.document.site());
    QVERIFY(totals[0] > 0.0);
    // (70, 60) is where Alto lies. The field taken there from the outlines alone knows nothing of
    // Alto's height, so it must differ from the point's own total.
    QVERIFY(totals[0] != totalFieldAt(work.document.outlines(), QPointF(70, 60)));
}

void TestEdits::buildingsOneStepWithinRoom()
{
    Work work;
    Building building;
    building.name = "A";
    building.outline = {{10, 10}, {40, 10}, {40, 40}};
    building.height = 9;
    QSignalSpy changed(&work.document, &Document::changed);
    // The same building given twice is added twice: equal buildings are not merged. The pair makes
    // one snapshot and one signal.
    QCOMPARE(addBuildings(work.document, {building, building}), std::nullopt);
    QCOMPARE(work.document.site().buildings.size(), std::size_t(2));
    QCOMPARE(work.snapshots, 1);
    QCOMPARE(changed.count(), 1);
    work.document.setSite(siteHolding(0, 0, maxSiteBuildings - 1));
    // 9999 + 2 = 10001 goes over the limit, and the pair is refused whole although one building
    // would still fit.
    const std::optional<QString> full = addBuildings(work.document, {building, building});
    QCOMPARE(full, QString("Un sito conserva al massimo 10000 edifici: ne ha già 9999, non se ne "
                           "possono aggiungere altri 2."));
    QCOMPARE(work.snapshots, 1);
}

void TestEdits::calibrateFromScale_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("dpi");
    QTest::addColumn<bool>("taken");
    // At 100 dpi a pixel covers 0.000254 m of paper, which at 1:100 is 0.0254 m on the ground. The
    // next row gives 0.0254 / 300 × 2000, about 0.169 m.
    QTest::newRow("1:100 at 100 dpi") << 100.0 << 100.0 << true;
    QTest::newRow("1:2000 at 300 dpi") << 2000.0 << 300.0 << true;
    // So fine a resolution gives 0.00000000254 m a pixel, too small to be taken as a scale.
    QTest::newRow("out of range") << 1.0 << 1.0e7 << false;
}

void TestEdits::calibrateFromScale()
{
    QFETCH(double, scale);
    QFETCH(double, dpi);
    QFETCH(bool, taken);
    Work work;
    // The work starts with a georeference, otherwise its absence after a calibration would prove
    // nothing.
    work.placeOnMap();
    const DrawingScale drawing{scale, dpi};
    QCOMPARE(ondaviva::calibrateFromScale(work.document, drawing), taken);
    if (taken) {
        QCOMPARE(work.document.ws().metresPerPixel, *drawingScaleMetresPerPixel(drawing));
        // A calibration of its own takes the place on the map away.
        QVERIFY(!work.document.ws().georeference);
    } else {
        // A refused scale leaves both the metres per pixel and the place on the map as placeOnMap
        // set them.
        QCOMPARE(work.document.ws().metresPerPixel, 1.0f);
        QVERIFY(work.document.ws().georeference);
    }
}

// Provides main with a Qt application, which the images and canvas need. The moc file is included
// below because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestEdits)
#include "tst_edits.moc"
