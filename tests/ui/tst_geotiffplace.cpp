// A GeoTIFF whose place the site could not keep opens as a plain picture, saying why as the
// GeoTIFF's fault: its system is geographic, or its corner lies outside the system's area.
#include "tests/geotiffsample.h"
#include "tests/ui/windowfixture.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace ondaviva;

class TestGeoTiffPlace : public QObject
{
    Q_OBJECT
private slots:
    void init() { f = std::make_unique<test::WindowFixture>(); }
    void cleanup() { f.reset(); }

    void unkeepablePlaceOpensUnplaced_data();
    void unkeepablePlaceOpensUnplaced();
    void placeOutsideTheAreaRefused();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<test::WindowFixture> f;
};

void TestGeoTiffPlace::unkeepablePlaceOpensUnplaced_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("why");
    QTest::newRow("degrees") << QStringList{"-a_srs",  "EPSG:4326", "-a_ullr", "9.0",
                                            "45.0048", "9.0064",    "45.0"}
                             << "EPSG:4326 è un sistema geografico: serve un sistema proiettato, "
                                "in metri, per esempio EPSG:32632.";
}

void TestGeoTiffPlace::unkeepablePlaceOpensUnplaced()
{
    QFETCH(QStringList, options);
    QFETCH(QString, why);
    const QString path = test::writeGeoTiff(m_dir.path(), "lontano.tif", QSize(640, 480), options);
    if (path.isEmpty())
        QSKIP("gdal_translate is not installed");
    f->prompts->fileAnswers = {path};
    f->window->maprimappaClick();
    QVERIFY(!f->ws().georeference);
    QCOMPARE(f->ws().metresPerPixel, 1.0f);
    QCOMPARE(f->ws().planPath, path);
    QCOMPARE(f->planImage().pixelColor(0, 0), QColor(0, 0, 0));
    QCOMPARE(f->prompts->asked.last().kind, QStringLiteral("message"));
    QCOMPARE(f->prompts->asked.last().text,
             "Il GeoTIFF non si può porre sulla carta: " + why +
                 " La planimetria è stata aperta senza georeferenziazione.");
}

// A corner outside the system's own area is the GeoTIFF's fault, found by its reader: the plan
// does not open and nothing changes.
void TestGeoTiffPlace::placeOutsideTheAreaRefused()
{
    const QString path = test::writeGeoTiff(
        m_dir.path(), "pacifico.tif", QSize(640, 480),
        {"-a_srs", "EPSG:32632", "-a_ullr", "-5000000", "5034480", "-4999360", "5034000"});
    if (path.isEmpty())
        QSKIP("gdal_translate is not installed");
    const QImage before = f->planImage();
    f->prompts->fileAnswers = {path};
    f->window->maprimappaClick();
    QVERIFY(!f->ws().georeference);
    QVERIFY(f->ws().planPath.isEmpty());
    QCOMPARE(f->planImage(), before);
    QCOMPARE(f->prompts->asked.last().kind, QStringLiteral("message"));
    QVERIFY2(f->prompts->asked.last().text.contains("è fuori dall'area d'uso del sistema"),
             qPrintable(f->prompts->asked.last().text));
}

QTEST_MAIN(TestGeoTiffPlace)
#include "tst_geotiffplace.moc"
