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
    QTest::newRow("in the Pacific")
        << QStringList{"-a_srs",  "EPSG:32632", "-a_ullr", "-5000000",
                       "5034480", "-4999360",   "5034000"}
        << "L'angolo della planimetria, E -4999999.5 N 5034479.5, è fuori dall'area d'uso del "
           "sistema \"EPSG:32632\" (est da -501936 a 1501936 m, nord da -9329005 a 18658010 m).";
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

QTEST_MAIN(TestGeoTiffPlace)
#include "tst_geotiffplace.moc"
