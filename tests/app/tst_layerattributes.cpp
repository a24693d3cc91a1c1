// --crea-sito takes every attribute a building has from its layer: a courtyard from the
// polygon's inner ring, the base, the walkable roof and the use, by --base, --tetto and --uso
// or by their common names; a school is then a sensitive receiver in --verifica and --geojson.

#include "model/mapprojection.h"
#include "model/sitefile.h"
#include "tests/geotiffsample.h"
#include "tests/programrun.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace ondaviva;

namespace {

// A ring of canvas (x1, y1) ... (x2, y2) on the GeoTIFF plan (canvas point (x, y) at
// E 514000.5 + x, N 5034479.5 - y) in WGS84, as GeoJSON.
QString ringText(double x1, double y1, double x2, double y2)
{
    const std::vector<QPointF> corners{{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}};
    std::vector<QPointF> map;
    for (const QPointF c : corners)
        map.emplace_back(514000.5 + c.x(), 5034479.5 - c.y());
    const Read<std::vector<QPointF>> wgs84 = toLongitudeLatitude("EPSG:32632", map);
    QStringList text;
    for (const QPointF p : *wgs84)
        text << QString("[%1,%2]").arg(p.x(), 0, 'f', 10).arg(p.y(), 0, 'f', 10);
    return QString("[%1]").arg(text.join(','));
}

// One building from canvas (100, 80) to (160, 120) around a courtyard from (120, 90) to
// (140, 110), with attributes of the national database's names and others of its own.
QByteArray layerText()
{
    return QString("{\"type\":\"FeatureCollection\",\"features\":["
                   "{\"type\":\"Feature\",\"properties\":{\"nome\":\"Media\",\"UN_VOL_AV\":12,"
                   "\"n_piani\":4,\"quota_base\":1.5,\"terrazzo\":\"sì\",\"EDIFC_USO\":\"Scuola "
                   "media\",\"gronda\":9,\"piede\":-2,\"praticabile\":\"no\",\"destinazione\":"
                   "\"residenziale\"},\"geometry\":{\"type\":\"Polygon\",\"coordinates\":[%1,%2]}}"
                   "]}")
        .arg(ringText(100, 80, 160, 120), ringText(120, 90, 140, 110))
        .toUtf8();
}

} // namespace

class TestLayerAttributes : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(!test::programUnderTest().isEmpty());
        m_plan = test::writeGeoTiff(m_dir.path(), "pianta.tif", QSize(1280, 960),
                                    test::utmPlanOptions());
        if (m_plan.isEmpty())
            QSKIP("gdal_translate made no GeoTIFF");
        m_layer = m_dir.filePath("edifici.geojson");
        QFile file(m_layer);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(layerText()) > 0);
    }

    void commonNamesTaken();
    void namedAttributesTaken();

private:
    Building made(const QStringList &options, const QString &name)
    {
        const QString out = m_dir.filePath(name);
        const test::ProgramRun run = test::runProgram(
            test::programUnderTest(),
            QStringList{"--crea-sito", out, "--planimetria", m_plan, "--edifici", m_layer} +
                options,
            m_home.path());
        if (run.code != 0)
            qWarning("%s", qPrintable(run.err));
        const Read<SiteFile> site = readSiteFile(out);
        if (!site || site->site.buildings.size() != 1)
            return {};
        m_site = out;
        return site->site.buildings.front();
    }

    QTemporaryDir m_dir, m_home;
    QString m_plan, m_layer, m_site;
};

// Unnamed: UN_VOL_AV, n_piani, quota_base, terrazzo and EDIFC_USO; the courtyard kept. The
// school is sensitive in --verifica and in --geojson, its polygon has two rings.
void TestLayerAttributes::commonNamesTaken()
{
    const Building building = made({}, "comuni.ondaviva");
    QCOMPARE(building.height, 12.0);
    QCOMPARE(building.floors, 4);
    QCOMPARE(building.base, 1.5);
    QVERIFY(building.roof);
    QCOMPARE(building.use, QString("Scuola media"));
    QCOMPARE(building.holes.size(), std::size_t(1));
    QCOMPARE(building.holes.front().size(), std::size_t(4));

    const test::ProgramRun verified =
        test::runProgram(test::programUnderTest(), {"--verifica", m_site}, m_home.path());
    QVERIFY2(verified.code == 0 || verified.code == 1, qPrintable(verified.err));
    const QJsonObject first = QJsonDocument::fromJson(verified.out.toUtf8())
                                  .object()
                                  .value("buildings")
                                  .toArray()
                                  .at(0)
                                  .toObject();
    QCOMPARE(first.value("name").toString(), QString("Media"));
    QCOMPARE(first.value("sensitive"), QJsonValue(true));

    const QString geojson = m_dir.filePath("comuni.geojson");
    const test::ProgramRun written =
        test::runProgram(test::programUnderTest(), {"--geojson", m_site, geojson}, m_home.path());
    QVERIFY2(written.code == 0, qPrintable(written.err));
    QFile file(geojson);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonArray features =
        QJsonDocument::fromJson(file.readAll()).object().value("features").toArray();
    const QJsonObject building84 = features.last().toObject();
    QCOMPARE(building84.value("properties").toObject().value("kind").toString(),
             QString("building"));
    QCOMPARE(building84.value("properties").toObject().value("sensitive"), QJsonValue(true));
    QCOMPARE(building84.value("geometry").toObject().value("coordinates").toArray().size(), 2);
}

// Named: --altezza, --base, --tetto and --uso over the common names.
void TestLayerAttributes::namedAttributesTaken()
{
    const Building building = made({"--altezza", "gronda", "--base", "piede", "--tetto",
                                    "praticabile", "--uso", "destinazione"},
                                   "nominati.ondaviva");
    QCOMPARE(building.height, 9.0);
    QCOMPARE(building.floors, 4); // n_piani still found by its name
    QCOMPARE(building.base, -2.0);
    QVERIFY(!building.roof);
    QCOMPARE(building.use, QString("residenziale"));

    // Each goes with --edifici.
    for (const char *option : {"--base", "--tetto", "--uso"}) {
        const test::ProgramRun run = test::runProgram(
            test::programUnderTest(),
            {"--crea-sito", m_dir.filePath("no.ondaviva"), "--planimetria", m_plan, option, "x"},
            m_home.path());
        QCOMPARE(run.code, 2);
        QVERIFY2(run.err.contains(QString("%1 va con --edifici").arg(option)), qPrintable(run.err));
    }
}

QTEST_GUILESS_MAIN(TestLayerAttributes)
#include "tst_layerattributes.moc"
