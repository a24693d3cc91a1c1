// GIS vector layers read through GDAL: their polygons, attributes and system, whatever the
// format, and the same buildings on the same pixels from a GeoPackage in UTM 32N and from
// GeoJSON in WGS84. The layers are made by ogr2ogr from one GeoJSON text.

#include "model/buildingimport.h"
#include "tests/maplayersample.h"
#include "workfiles/geofiles.h"

#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace ondaviva;

namespace {

Georeference utmPlan()
{
    // The plan's origin lies at E 514000, N 5034480 and northings fall as canvas y grows. At 1 m a
    // pixel, E 514100.25, N 5034400.5 therefore lands on canvas (100.25, 79.5).
    return Georeference{QStringLiteral("EPSG:32632"), 514000.0, 5034480.0, 0.0,
                        Georeference::From::GeoTiff};
}

// The order is the struct's own, height, floors and name, and not the order of the attributes in
// the layer, which is nome, altezza, piani.
const BuildingFields italianFields{QStringLiteral("altezza"), QStringLiteral("piani"),
                                   QStringLiteral("nome")};

} // namespace

class TestGeoFiles : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void formats_data();
    void formats();
    void geoPackageRead();
    void sameBuildingsFromWgs84();
    void refused_data();
    void refused();

private:
    // The folder is shared by all the tests and deleted with the test object, so each layer
    // written into it needs a name of its own.
    QTemporaryDir m_folder;
    // Written once by initTestCase and then only read, by the tests that need a layer in UTM.
    QString m_geoPackage;
};

void TestGeoFiles::initTestCase()
{
    QVERIFY(m_folder.isValid());
    m_geoPackage = test::writeLayer(m_folder.path(), "edifici.gpkg", test::utmBuildingsText(),
                                    {"-f", "GPKG", "-a_srs", "EPSG:32632"});
    // An empty path means that no layer was written. A skip here, in initTestCase, makes Qt Test
    // skip the whole class, so the other tests can count on ogr2ogr.
    if (m_geoPackage.isEmpty())
        QSKIP("ogr2ogr is not installed");
}

void TestGeoFiles::formats_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("crs");
    // Used only as a switch: a negative value leaves out the comparison of the attribute names, as
    // for DXF.
    QTest::addColumn<int>("fields");
    QTest::addColumn<int>("lastFeature"); // the row of the second triangle

    QTest::newRow("GeoPackage") << "a.gpkg" << QStringList{"-f", "GPKG", "-a_srs", "EPSG:32632"}
                                << "EPSG:32632" << 3 << 2;
    // The attribute names have at most seven letters, within the ten a Shapefile's table can hold,
    // so they come back uncut.
    QTest::newRow("Shapefile") << "a.shp"
                               << QStringList{"-f", "ESRI Shapefile", "-a_srs", "EPSG:32632"}
                               << "EPSG:32632" << 3 << 2;
    // This row is reprojected to degrees and not only relabelled, so the reader must find a
    // different system in the file while the shapes keep their count and corners.
    QTest::newRow("GeoJSON in WGS84")
        << "a.geojson"
        << QStringList{"-f", "GeoJSON", "-s_srs", "EPSG:32632", "-t_srs", "EPSG:4326"}
        << "EPSG:4326" << 3 << 2;
    // A DXF names no system, keeps none of the attributes, only its own, and draws each part
    // of a multipolygon as an entity of its own.
    QTest::newRow("DXF") << "a.dxf" << QStringList{"-f", "DXF"} << "" << -1 << 3;
}

void TestGeoFiles::formats()
{
    QFETCH(QString, name);
    QFETCH(QStringList, options);
    QFETCH(QString, crs);
    QFETCH(int, fields);
    QFETCH(int, lastFeature);
    const QString path = test::writeLayer(m_folder.path(), name, test::utmBuildingsText(), options);
    QVERIFY(!path.isEmpty());
    const Read<MapLayer> layer = readMapLayer(path);
    QVERIFY2(layer, qPrintable(layer.error()));
    QCOMPARE(layer->crs, crs);
    if (fields >= 0)
        QCOMPARE(layer->fields, QStringList({"nome", "altezza", "piani"}));
    // The rectangle and the two parts of the second feature, as outer rings not closed.
    QCOMPARE(layer->shapes.size(), std::size_t(3));
    // A closed ring would have one corner more: 5 for the rectangle and 4 for each triangle.
    QCOMPARE(layer->shapes[0].ring.size(), std::size_t(4));
    QCOMPARE(layer->shapes[1].ring.size(), std::size_t(3));
    QCOMPARE(layer->shapes[2].ring.size(), std::size_t(3));
    // Rows count from 1, so the rectangle is row 1 and the multipolygon row 2. Both of its parts
    // carry row 2, except in DXF, where the second part is an entity of its own and becomes row 3.
    QCOMPARE(layer->shapes[1].feature, 2);
    QCOMPARE(layer->shapes[2].feature, lastFeature);
}

void TestGeoFiles::geoPackageRead()
{
    const Read<MapLayer> layer = readMapLayer(m_geoPackage);
    QVERIFY2(layer, qPrintable(layer->crs));
    const MapLayer::Shape &school = layer->shapes.at(0);
    QCOMPARE(school.feature, 1);
    // The coordinates end in quarters and halves, which a double holds exactly. The last corner
    // lies 20 m south of the first and does not repeat it, so the ring is open.
    QCOMPARE(school.ring.front(), QPointF(514100.25, 5034400.5));
    QCOMPARE(school.ring.back(), QPointF(514100.25, 5034380.5));
    QCOMPARE(school.values, QVariantList({QStringLiteral("Scuola"), 12.5, qlonglong(4)}));
    // An attribute without a value is null.
    QVERIFY(layer->shapes.at(1).values.at(2).isNull());
}

void TestGeoFiles::sameBuildingsFromWgs84()
{
    const QString wgs84 = m_folder.path() + "/wgs84.geojson";
    // The WGS84 copy is made from the GeoPackage itself, so the two layers differ in system and
    // format but not in origin. ogr2ogr takes the destination before the source.
    QVERIFY(test::ogr2ogr({"-f", "GeoJSON", "-t_srs", "EPSG:4326", wgs84, m_geoPackage}));
    const Read<MapLayer> utm = readMapLayer(m_geoPackage);
    const Read<MapLayer> geographic = readMapLayer(wgs84);
    QVERIFY2(utm, qPrintable(utm.error()));
    QVERIFY2(geographic, qPrintable(geographic.error()));
    // Both imports get the same fields, plan and scale, so a difference between their buildings
    // can come only from the layers.
    const Read<ImportedBuildings> a = importBuildings(*utm, italianFields, utmPlan(), 1.0f);
    const Read<ImportedBuildings> b = importBuildings(*geographic, italianFields, utmPlan(), 1.0f);
    QVERIFY2(a, qPrintable(a.error()));
    QVERIFY2(b, qPrintable(b.error()));
    QCOMPARE(a->buildings.size(), std::size_t(3));
    QCOMPARE(b->buildings.size(), std::size_t(3));
    // Canvas (100.25, 79.5) is the school's first corner.
    QCOMPARE(a->buildings[0].outline.front(), QPointF(100.25, 79.5));
    for (std::size_t i = 0; i < 3; ++i) {
        const Building &x = a->buildings[i];
        const Building &y = b->buildings[i];
        QCOMPARE(y.name, x.name);
        QCOMPARE(y.height, x.height);
        QCOMPARE(y.floors, x.floors);
        // Checked before the loop below, which uses the indices of one outline on the other.
        QCOMPARE(y.outline.size(), x.outline.size());
        for (std::size_t k = 0; k < x.outline.size(); ++k) {
            const QPointF d = y.outline[k] - x.outline[k];
            // Corners that went to degrees and back are not bit for bit the same, so their
            // distance is measured: 0.05 pixels are 5 cm at 1 m a pixel.
            QVERIFY2(std::hypot(d.x(), d.y()) < 0.05,
                     qPrintable(QString("building %1 corner %2 is %3, %4 pixels apart")
                                    .arg(i)
                                    .arg(k)
                                    .arg(d.x())
                                    .arg(d.y())));
        }
    }
    QCOMPARE(b->buildings[1].name, QString("Due corpi"));
    // The second feature has no value for piani, so its floors come from its height of 6 m.
    QCOMPARE(b->buildings[1].floors, 2); // round(6 / 3)

    // The layer has no "height": refused by the name asked for.
    const Read<ImportedBuildings> missing =
        importBuildings(*geographic, BuildingFields{"height", "", ""}, utmPlan(), 1.0f);
    QVERIFY(!missing);
    QCOMPARE(missing.error(), QString("L'attributo \"height\" non è nel livello."));
}

void TestGeoFiles::refused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("options"); // empty: the content is the file itself
    QTest::addColumn<QString>("says");

    // With neither content nor options nothing is written, so the path names a file that does not
    // exist.
    QTest::newRow("missing") << "nessuno.gpkg" << QByteArray() << QStringList()
                             << "non è un livello";
    QTest::newRow("not a layer") << "testo.geojson" << QByteArray("non sono un livello")
                                 << QStringList() << "non è un livello";
    // Valid GeoJSON that GDAL can open, so the refusal must come from the lack of polygons and not
    // from a failed opening.
    QTest::newRow("points only")
        << "punti.geojson"
        << QByteArray(R"({"type":"FeatureCollection","features":[{"type":"Feature",)"
                      R"("properties":{},"geometry":{"type":"Point","coordinates":[9,45]}}]})")
        << QStringList() << "non ha poligoni";
    // The polygons are good and the file has a system, but one with a central meridian of its own
    // at 10.3°, which no code names.
    QTest::newRow("system without EPSG code")
        << "proprio.gpkg" << test::utmBuildingsText()
        << QStringList{"-f", "GPKG", "-a_srs",
                       "+proj=tmerc +lat_0=0 +lon_0=10.3 +k=0.9996 +x_0=0 +y_0=0 +ellps=GRS80 "
                       "+units=m +no_defs"}
        << "non ha un codice EPSG";
}

void TestGeoFiles::refused()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, options);
    QFETCH(QString, says);
    QString path = m_folder.path() + "/" + name;
    if (!options.isEmpty()) {
        path = test::writeLayer(m_folder.path(), name, content, options);
        QVERIFY(!path.isEmpty());
    } else if (!content.isEmpty()) {
        // The file lives only in this block: its destructor writes out and closes it before the
        // layer is read below.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    const Read<MapLayer> layer = readMapLayer(path);
    QVERIFY(!layer);
    QVERIFY2(layer.error().contains(says), qPrintable(layer.error()));
    QVERIFY2(layer.error().contains(name), qPrintable(layer.error()));
    // The message must stay on one line, whatever text the library gave.
    QVERIFY(!layer.error().contains('\n'));
}

QTEST_GUILESS_MAIN(TestGeoFiles)
#include "tst_geofiles.moc"
