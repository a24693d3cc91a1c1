// Buildings from a map layer: placed on the canvas, their values read from the attributes
// named, the ones off the canvas left out, a wrong value refused by its row and attribute.

#include "model/buildingimport.h"
#include "model/buildings.h"

#include <QTest>

using namespace ondaviva;

namespace {

// The canvas at 1 m a pixel, north up, its point (0, 0) at E 514000, N 5034480 in UTM 32N:
// canvas (x, y) is E 514000 + x, N 5034480 - y.
Georeference utmPlan()
{
    return Georeference{QStringLiteral("EPSG:32632"), 514000.0, 5034480.0, 0.0,
                        Georeference::From::GeoTiff};
}

// A rectangle of the layer from canvas (x1, y1) to (x2, y2), in map coordinates.
std::vector<QPointF> rectangle(double x1, double y1, double x2, double y2)
{
    return {QPointF(514000 + x1, 5034480 - y1), QPointF(514000 + x2, 5034480 - y1),
            QPointF(514000 + x2, 5034480 - y2), QPointF(514000 + x1, 5034480 - y2)};
}

// Attributes: a name, a height and a count of floors.
MapLayer layerOf(std::vector<MapLayer::Shape> shapes, QString crs = QStringLiteral("EPSG:32632"))
{
    MapLayer layer;
    layer.crs = std::move(crs);
    layer.fields = {QStringLiteral("nome"), QStringLiteral("altezza"), QStringLiteral("piani")};
    layer.shapes = std::move(shapes);
    return layer;
}

const BuildingFields allFields{QStringLiteral("altezza"), QStringLiteral("piani"),
                               QStringLiteral("nome")};

} // namespace

class TestBuildingImport : public QObject
{
    Q_OBJECT
private slots:
    void buildingsOnTheCanvas();
    void offTheCanvasSkipped();
    void layerWithoutSystemIsTheSite();
    void badValuesRefused_data();
    void badValuesRefused();
    void missingAttributeRefusedByName();
    void notGeoreferencedRefused();
    void cornerTooFarRefused();
    void guessedFields_data();
    void guessedFields();
};

void TestBuildingImport::buildingsOnTheCanvas()
{
    const MapLayer layer = layerOf({
        {rectangle(100, 80, 120, 100), {QStringLiteral("Scuola"), 12.0, 3}, 1},
        // Floors not given: round(12.5 / 3) = 4; the height as a text with a comma; no name.
        {rectangle(200, 50, 230, 60), {QVariant(), QStringLiteral("12,5"), QVariant()}, 2},
    });
    const Read<ImportedBuildings> read = importBuildings(layer, allFields, utmPlan(), 1.0f);
    QVERIFY2(read, qPrintable(read.error()));
    QCOMPARE(read->skipped, 0);
    QCOMPARE(read->buildings.size(), std::size_t(2));

    const Building &school = read->buildings[0];
    QCOMPARE(school.name, QString("Scuola"));
    const std::vector<QPointF> corners{QPointF(100, 80), QPointF(120, 80), QPointF(120, 100),
                                       QPointF(100, 100)};
    QCOMPARE(school.outline, corners);
    QCOMPARE(school.height, 12.0);
    QCOMPARE(school.floors, 3);
    QCOMPARE(school.base, 0.0);
    QCOMPARE(school.environment, Environment::IndoorWithWindows);
    QCOMPARE(school.roof, false);

    const Building &other = read->buildings[1];
    QCOMPARE(other.name, QString("Edificio 2"));
    QCOMPARE(other.height, 12.5);
    QCOMPARE(other.floors, 4);
}

void TestBuildingImport::offTheCanvasSkipped()
{
    const MapLayer layer = layerOf({
        // Wholly to the right of the canvas, and wholly above it.
        {rectangle(700, 10, 720, 30), {QStringLiteral("Fuori"), 9.0, 3}, 1},
        {rectangle(10, -60, 30, -20), {QStringLiteral("Sopra"), 9.0, 3}, 2},
        // A corner on the canvas, the rest off it.
        {rectangle(630, 470, 700, 520), {QStringLiteral("Angolo"), 9.0, 3}, 3},
        // No corner on the canvas, but around all of it.
        {rectangle(-100, -100, 800, 600), {QStringLiteral("Intorno"), 9.0, 3}, 4},
        // No corner on the canvas, across it from top to bottom.
        {rectangle(300, -50, 310, 530), {QStringLiteral("Attraverso"), 9.0, 3}, 5},
    });
    const Read<ImportedBuildings> read = importBuildings(layer, allFields, utmPlan(), 1.0f);
    QVERIFY2(read, qPrintable(read.error()));
    QCOMPARE(read->skipped, 2);
    QStringList names;
    for (const Building &building : read->buildings)
        names << building.name;
    QCOMPARE(names, QStringList({"Angolo", "Intorno", "Attraverso"}));
}

void TestBuildingImport::layerWithoutSystemIsTheSite()
{
    // A DXF names no system: its points are the site's own.
    const MapLayer layer =
        layerOf({{rectangle(10, 10, 20, 20), {QStringLiteral("A"), 6.0, 2}, 1}}, QString());
    const Read<ImportedBuildings> read = importBuildings(layer, allFields, utmPlan(), 1.0f);
    QVERIFY2(read, qPrintable(read.error()));
    QCOMPARE(read->buildings.at(0).outline.at(2), QPointF(20, 20));
}

void TestBuildingImport::badValuesRefused_data()
{
    QTest::addColumn<QVariant>("height");
    QTest::addColumn<QVariant>("floors");
    QTest::addColumn<QString>("starts");

    const QString height = QStringLiteral("Elemento 2 del livello, attributo \"altezza\": ");
    const QString floors = QStringLiteral("Elemento 2 del livello, attributo \"piani\": ");
    QTest::newRow("no height") << QVariant() << QVariant(2) << height;
    QTest::newRow("height 0") << QVariant(0.0) << QVariant(2) << height;
    QTest::newRow("height negative")
        << QVariant(-3) << QVariant(2)
        << height + "\"-3\" non è un numero oltre 0 e fino a 1000 metri.";
    QTest::newRow("height over 1000 m") << QVariant(1000.5) << QVariant(2) << height;
    QTest::newRow("height not a number") << QVariant("alto") << QVariant(2) << height;
    QTest::newRow("floors 0") << QVariant(9.0) << QVariant(0)
                              << floors + "\"0\" non è un numero intero da 1 a 200.";
    QTest::newRow("floors over 200") << QVariant(900.0) << QVariant(201) << floors;
    QTest::newRow("floors not whole") << QVariant(9.0) << QVariant(2.5) << floors;
    QTest::newRow("floors a word") << QVariant(9.0) << QVariant("tre") << floors;
}

void TestBuildingImport::badValuesRefused()
{
    QFETCH(QVariant, height);
    QFETCH(QVariant, floors);
    QFETCH(QString, starts);
    const MapLayer layer = layerOf({
        {rectangle(10, 10, 20, 20), {QStringLiteral("Buono"), 9.0, 3}, 1},
        {rectangle(30, 10, 40, 20), {QStringLiteral("Cattivo"), height, floors}, 2},
    });
    const Read<ImportedBuildings> read = importBuildings(layer, allFields, utmPlan(), 1.0f);
    QVERIFY(!read);
    QVERIFY2(read.error().startsWith(starts), qPrintable(read.error()));
    QVERIFY(!read.error().contains(QLatin1Char('\n')));
}

void TestBuildingImport::missingAttributeRefusedByName()
{
    const MapLayer layer = layerOf({{rectangle(10, 10, 20, 20), {"A", 9.0, 3}, 1}});
    for (const BuildingFields &fields :
         {BuildingFields{"alt", "", ""}, BuildingFields{"altezza", "floors", ""},
          BuildingFields{"altezza", "", "name"}}) {
        const QString missing = fields.name.isEmpty()
                                    ? fields.floors.isEmpty() ? fields.height : fields.floors
                                    : fields.name;
        const Read<ImportedBuildings> read = importBuildings(layer, fields, utmPlan(), 1.0f);
        QVERIFY(!read);
        QCOMPARE(read.error(),
                 QStringLiteral("L'attributo \"%1\" non è nel livello.").arg(missing));
    }
    // The height cannot be left out.
    QVERIFY(!importBuildings(layer, BuildingFields{}, utmPlan(), 1.0f));
    // A Shapefile's attribute in capitals is found by its name in any case.
    MapLayer capitals = layer;
    capitals.fields = QStringList{"NOME", "ALTEZZA", "PIANI"};
    const Read<ImportedBuildings> read = importBuildings(capitals, allFields, utmPlan(), 1.0f);
    QVERIFY2(read, qPrintable(read.error()));
    QCOMPARE(read->buildings.at(0).floors, 3);
}

void TestBuildingImport::notGeoreferencedRefused()
{
    const MapLayer layer = layerOf({{rectangle(10, 10, 20, 20), {"A", 9.0, 3}, 1}});
    const Read<ImportedBuildings> read = importBuildings(layer, allFields, std::nullopt, 1.0f);
    QVERIFY(!read);
    QVERIFY(read.error().contains(QStringLiteral("non è georeferenziato")));
}

void TestBuildingImport::guessedFields_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("floors");
    QTest::addColumn<QString>("name");

    QTest::newRow("Italian") << QStringList{"id", "nome", "piani", "altezza"} << "altezza"
                             << "piani"
                             << "nome";
    QTest::newRow("English, capitals") << QStringList{"NAME", "HEIGHT", "FLOORS"} << "HEIGHT"
                                       << "FLOORS"
                                       << "NAME";
    QTest::newRow("h, altezza first") << QStringList{"h", "altezza"} << "altezza"
                                      << ""
                                      << "";
    QTest::newRow("none") << QStringList{"quota", "uso"} << ""
                          << ""
                          << "";
}

void TestBuildingImport::guessedFields()
{
    QFETCH(QStringList, fields);
    QFETCH(QString, height);
    QFETCH(QString, floors);
    QFETCH(QString, name);
    QCOMPARE(guessedBuildingFields(fields), (BuildingFields{height, floors, name}));
}

// A building that reaches the plan but has a corner 2,000 km off (a region's outline, say)
// would make a site file that cannot be read again: refused, naming the feature.
void TestBuildingImport::cornerTooFarRefused()
{
    const MapLayer layer = layerOf({
        {{QPointF(514010, 5034470), QPointF(514020, 5034470), QPointF(2514020, 5034470)},
         {QStringLiteral("Regione"), 9.0, 3},
         4},
    });
    const Read<ImportedBuildings> read = importBuildings(layer, allFields, utmPlan(), 1.0f);
    QVERIFY(!read);
    QVERIFY2(read.error().startsWith("Elemento 4 del livello: ") &&
                 read.error().contains("a più di 1000000 pixel"),
             qPrintable(read.error()));
}

QTEST_APPLESS_MAIN(TestBuildingImport)
#include "tst_buildingimport.moc"
