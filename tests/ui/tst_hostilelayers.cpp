// Hostile GIS files opened from the window: a layer read past its bound, or stopped with
// Annulla, and a GeoTIFF whose header declares 100,000 × 100,000 pixels, each leave the site,
// the plan and the snapshot as they were, while the window keeps painting.

#include "tests/hostilegis.h"
#include "tests/ui/readerwatch.h"
#include "tests/ui/windowfixture.h"
#include "ui/edifici.h"
#include "workfiles/gisreader.h"

#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

using namespace ondaviva;

// Each test takes a copy of the image, worksheet, snapshot bytes and help text, opens one hostile
// file through the window as a user would, and compares everything again afterwards. The layer
// test runs once per data row, with the reader's bounds set from the row, and watches the window
// while the reading goes on. The GeoTIFF test expects a refusal by declared size and no progress
// dialog left behind. Both rely on a new window fixture for each run.
class TestHostileLayers : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void hostileLayerLeavesEverything_data();
    void hostileLayerLeavesEverything();
    void geoTiffBombLeavesEverything();

private:
    std::unique_ptr<test::WindowFixture> f;
};

void TestHostileLayers::init()
{
    f = std::make_unique<test::WindowFixture>();
    // The bounds are shared state reached through a reference, and the layer test tightens them.
    // Setting them here for each run keeps a 3 second limit from one row out of the next.
    gisBounds() = ChildBounds{{}, std::chrono::seconds(60), 2'000'000'000};
}

void TestHostileLayers::cleanup()
{
    f.reset();
}

void TestHostileLayers::hostileLayerLeavesEverything_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("annulla");
    // Each kind of layer runs twice, once to the reader's own limit and once stopped by hand,
    // since the two endings differ in whether a message follows.
    QTest::newRow("DXF of nested blocks, past the bound") << "dxf" << false;
    QTest::newRow("DXF of nested blocks, Annulla") << "dxf" << true;
    QTest::newRow("GeoPackage view without end, past the bound") << "gpkg" << false;
    QTest::newRow("GeoPackage view without end, Annulla") << "gpkg" << true;
}

void TestHostileLayers::hostileLayerLeavesEverything()
{
    QFETCH(QString, kind);
    QFETCH(bool, annulla);
    QString layer;
    if (kind == QLatin1String("dxf")) {
        layer = f->home->path("blocchi.dxf");
        QVERIFY(test::writeBytes(layer, test::nestedBlocksDxf()));
    } else {
        // An empty path means the GDAL tools that build the view are absent, so the row is skipped
        // rather than failed.
        layer = test::writeEndlessView(f->home->path(""), "vista.gpkg");
        if (layer.isEmpty())
            QSKIP("ogr2ogr or ogrinfo is not installed");
    }
    // The site gets its place and scale before the copies below are taken, so the later comparison
    // also shows that the import left the georeference alone.
    f->ws().georeference = Georeference{QStringLiteral("EPSG:32632"), 514000.0, 5034480.0, 0.0};
    f->ws().metresPerPixel = 1.0f;
    f->window->findChild<QAction *>("medifici")->trigger();
    auto *buildings = f->window->findChild<Edifici *>();
    QVERIFY(buildings);
    const QImage image = f->planImage();
    const Worksheet before = f->ws();
    const QByteArray snapshot = test::readBytes(f->snapshotFile());
    const QString help = f->help();
    // Only the growth of this count matters: one entry for the file dialog, and a second when the
    // reading ends in an error.
    const qsizetype asked = f->prompts->asked.size();
    // With Annulla the time limit stays at 60 seconds so that it cannot end the reading first;
    // otherwise 3 seconds make the limit itself the thing tested.
    gisBounds().time = std::chrono::seconds(annulla ? 60 : 3);
    gisBounds().memory = 400'000'000;

    // The watch has to exist before the click, because the import runs inside click() and what it
    // shows can only be observed meanwhile.
    test::ReaderWatch watch(f->window.get(), f->control("Picture1"), annulla);
    QElapsedTimer clock;
    clock.start();
    f->prompts->fileAnswers = {layer};
    buildings->findChild<QPushButton *>("Importa")->click();
    watch.stop();

    QVERIFY(watch.clicked);
    QVERIFY(watch.shown);
    QCOMPARE(watch.title, QString("Importa edifici"));
    QCOMPARE(watch.label, "Lettura del livello \"" + QFileInfo(layer).fileName() + "\"...");
    QCOMPARE(watch.button, QString("Annulla"));
    QVERIFY2(watch.paintings >= 3, qPrintable(QString::number(watch.paintings)));
    // Fifteen seconds is far below the 60 second limit of the Annulla rows, so passing there means
    // the limit did not end the reading. The other rows have 12 seconds to spare beyond their 3.
    QVERIFY(clock.elapsed() < 15'000);
    QVERIFY(!f->window->findChild<QProgressDialog *>());
    QVERIFY(f->window->document().site().buildings.empty());
    QCOMPARE(f->planImage(), image);
    // The whole worksheet is compared, so a change to any field its equality covers fails here,
    // not only one to the plan.
    QVERIFY(f->ws() == before);
    QCOMPARE(test::readBytes(f->snapshotFile()), snapshot);
    QCOMPARE(f->help(), help);
    if (annulla) {
        QCOMPARE(f->prompts->asked.size(), asked + 1); // the file dialog, no message
        return;
    }
    QCOMPARE(f->prompts->asked.size(), asked + 2);
    const auto &message = f->prompts->asked.last();
    QCOMPARE(message.kind, QString("message"));
    QVERIFY(message.icon == Prompts::Icon::Critical);
    const QString start = "Il livello GIS non si può leggere: la lettura di \"" +
                          QDir::toNativeSeparators(layer) + "\" ";
    // Time or memory may run out first depending on the machine, so either reason passes. The
    // texts repeat the limits set above, 3 seconds and 400,000,000 bytes as 0.4 GB, and must
    // change with them.
    const QStringList reasons = {start + "ha superato i 3 secondi.",
                                 start + "richiede più di 0.4 GB di memoria."};
    QVERIFY2(reasons.contains(message.text), qPrintable(message.text));
}

void TestHostileLayers::geoTiffBombLeavesEverything()
{
    const QString bomb = f->home->path("planimetrie/bomba.tif");
    // Both declared sides, 100000, exceed the 16000 limit quoted in the message expected below.
    QVERIFY(test::writeBytes(bomb, test::tiffBytes(100000, 100000)));
    const QImage image = f->planImage();
    const Worksheet before = f->ws();
    const QByteArray snapshot = test::readBytes(f->snapshotFile());
    const QString help = f->help();
    f->prompts->fileAnswers = {bomb};
    f->window->maprimappaClick();
    QCOMPARE(f->prompts->asked.last().kind, QString("message"));
    QCOMPARE(f->prompts->asked.last().text,
             "Il GeoTIFF \"" + QDir::toNativeSeparators(bomb) +
                 "\" è di 100000 × 100000 pixel, oltre i 16000 × 16000 che si possono aprire: la "
                 "planimetria non è cambiata.");
    QVERIFY(!f->window->findChild<QProgressDialog *>());
    QCOMPARE(f->planImage(), image);
    QVERIFY(f->ws() == before);
    QCOMPARE(test::readBytes(f->snapshotFile()), snapshot);
    QCOMPARE(f->help(), help);
}

QTEST_MAIN(TestHostileLayers)
#include "tst_hostilelayers.moc"
