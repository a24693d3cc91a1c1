// Buildings with a courtyard and with a use: the courtyard's pixels are no floor, a layer's
// inner rings become courtyards and its common attributes are read, a school is a sensitive
// receiver. Fields worked out by hand as in tst_buildings: E = d / sqrt(r^2 + dh^2).

#include "model/buildingimport.h"
#include "model/buildings.h"
#include "model/compliance.h"
#include "model/report.h"
#include "model/sitefile.h"
#include "tests/buildingsample.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTest>

#include <cmath>

using namespace ondaviva;

namespace {

// Puts the mast over a hole in a building and checks that the hole counts as outside wherever the
// building is used: in its pixels, its largest field, the site file and the import from a layer.
// The expected field comes from a plain scan over the pixels, independent of the code under test.
// The use of a building is followed in the same way, from a layer's attribute or the site file to
// the sensitive mark in the JSON and the report. The scene is rebuilt for the tests that need it,
// so they can change it freely.
constexpr float scale = 0.1f;   // metres a pixel
const double d1000 = 173.20711; // metres at which 1000 W at 0 dBi is 1 V/m
constexpr double antennaAt = 20.0;

// Pixels 140 ... 199 across and 220 ... 259 down, around a courtyard of pixels 160 ... 179 and
// 230 ... 249; the mast stands over the courtyard's middle, (170, 240).
Building courtyardBuilding()
{
    Building building = test::buildingOver(QStringLiteral("Corte"), 140, 220, 199, 259, 9.0, 3);
    // A hole is an outline of its own in the same canvas coordinates. This one takes 20 x 20
    // pixels out of 60 x 40, leaving 2000.
    building.holes = {test::pixelRectangle(160, 230, 179, 249)};
    return building;
}

// The mast's foot is inside the courtyard, so the point with the highest field of all is one that
// must not be counted.
Site courtyardSite()
{
    Site site;
    site.sources = {test::raisedCircleSource(170.0f, 240, 1000.0f, scale, antennaAt, 900.0)};
    site.buildings = {courtyardBuilding()};
    return site;
}

// JSON written with single quotes, read with double ones.
QByteArray json(const char *text)
{
    // Every single quote is turned into a double one, so the text cannot contain an apostrophe of
    // its own.
    return QByteArray(text).replace('\'', '"');
}

bool inCourtyard(int x, int y)
{
    // Both ends are included, to match the pixels named in courtyardBuilding(): 20 columns and 20
    // rows.
    return x >= 160 && x <= 179 && y >= 230 && y <= 249;
}

bool near(double a, double b)
{
    return std::abs(a - b) <= 1e-4 * std::abs(b);
}

// A rectangle of a layer from canvas (x1, y1) to (x2, y2), at 1 m a pixel from E 514000,
// N 5034480.
std::vector<QPointF> mapRectangle(double x1, double y1, double x2, double y2)
{
    // The canvas counts y downwards and the map counts north upwards, hence the minus: canvas
    // (100, 100) is E 514100, N 5034380.
    return {QPointF(514000 + x1, 5034480 - y1), QPointF(514000 + x2, 5034480 - y1),
            QPointF(514000 + x2, 5034480 - y2), QPointF(514000 + x1, 5034480 - y2)};
}

} // namespace

class TestCourtyards : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void courtyardPixelsLeftOut()
    {
        const Building building = courtyardBuilding();
        const std::vector<QPoint> pixels = pixelsInside(building);
        QCOMPARE(int(pixels.size()), 60 * 40 - 20 * 20);
        for (const QPoint &pixel : pixels)
            QVERIFY(!inCourtyard(pixel.x(), pixel.y()));
        // The middle of the courtyard is within the outer outline, yet outside the building; the
        // next point is in the wing to its left.
        QVERIFY(!insideBuilding(building, QPointF(170, 240)));
        QVERIFY(insideBuilding(building, QPointF(150, 240)));
        // Without its courtyard the building has them all.
        Building whole = building;
        // The same outline without its hole gets the 400 pixels back, which shows that the hole
        // alone removed them.
        whole.holes.clear();
        QCOMPARE(int(pixelsInside(whole).size()), 60 * 40);
    }

    // Each floor's largest field is the largest over the pixels outside the courtyard, found
    // here pixel by pixel: (180, 240), 1 m from the mast's foot, not the courtyard under it.
    void largestFieldOutsideTheCourtyard()
    {
        const Site site = courtyardSite();
        const std::vector<BuildingVerdict> verdicts = verifyBuildings(site, Norm::It2024);
        QCOMPARE(int(verdicts.size()), 1);
        const double floorHeights[] = {1.5, 4.5, 7.5};
        for (int k = 0; k < 3; ++k) {
            double largest = 0.0;
            QPoint at;
            for (int y = 220; y <= 259; ++y)
                for (int x = 140; x <= 199; ++x) {
                    if (inCourtyard(x, y))
                        continue;
                    // The distance is counted in pixels and then scaled: 10 pixels from the mast's
                    // foot are 1 m.
                    const double r = std::hypot(x - 170, y - 240) * scale;
                    const double dh = antennaAt - floorHeights[k];
                    const double e = d1000 / std::sqrt(r * r + dh * dh);
                    // Two pixels tie at 10 pixels from the foot, (180, 240) and (170, 250). The
                    // strict comparison keeps the first in row order, (180, 240), and
                    // verifyBuildings() has to settle the tie in the same way for fieldAt to
                    // match.
                    if (e > largest) {
                        largest = e;
                        at = QPoint(x, y);
                    }
                }
            const LevelVerdict &level = verdicts.front().levels[std::size_t(k)];
            QCOMPARE(at, QPoint(180, 240));
            // The margin is small but enough: on the ground floor 173.20711 / sqrt(1 + 18.5^2) =
            // 9.349 V/m against 9.363 in the courtyard, 0.15 % apart, while near() allows 0.01 %.
            QVERIFY2(near(level.field, largest), qPrintable(QString::number(level.field)));
            QCOMPARE(level.fieldAt, QPointF(at));
            QCOMPARE(level.pixels, 2000);
            // The courtyard's own field, straight under the mast, is higher.
            QVERIFY(largest < d1000 / (antennaAt - floorHeights[k]));
        }
    }

    void siteFileKeepsCourtyardAndUse()
    {
        SiteFile file;
        file.site = courtyardSite();
        file.site.sources.front().metresPerPixel = file.metresPerPixel;
        // The quotation marks inside the text check that it is escaped on writing and restored on
        // reading.
        file.site.buildings.front().use = QStringLiteral("Scuola media \"Dante\"");
        // Has neither courtyard nor use, so neither key may appear for it in the text.
        Building plain = test::buildingOver(QStringLiteral("Casa"), 10, 10, 19, 19, 6.0, 2);
        file.site.buildings.push_back(plain);
        const QByteArray text = siteFileText(file);
        const Read<SiteFile> read = parseSiteFile(text, QStringLiteral("sito.ondaviva"));
        QVERIFY2(read.ok(), qPrintable(read.error()));
        QVERIFY(read->site.buildings == file.site.buildings);
        const QJsonArray buildings =
            QJsonDocument::fromJson(text).object().value("buildings").toArray();
        const QJsonObject first = buildings.at(0).toObject();
        QCOMPARE(first.value("holes").toArray().size(), 1);
        // The ring is written with its four corners, without repeating the first one to close it.
        QCOMPARE(first.value("holes").toArray().at(0).toArray().size(), 4);
        QCOMPARE(first.value("use").toString(), QStringLiteral("Scuola media \"Dante\""));
        // Only what is set.
        QCOMPARE(buildings.at(1).toObject().keys(),
                 (QStringList{"floors", "height", "name", "outline"}));
    }

    // The outline, height and floors are good in all the rows, so what is refused is the courtyard
    // or the use.
    void siteFileRefusesBadCourtyards_data()
    {
        QTest::addColumn<QByteArray>("building");
        QTest::newRow("holes not a list")
            << json("{'outline':[[0,0],[10,0],[10,10]],'height':3,'floors':1,'holes':5}");
        QTest::newRow("two corners") << json(
            "{'outline':[[0,0],[10,0],[10,10]],'height':3,'floors':1,'holes':[[[1,1],[2,2]]]}");
        QTest::newRow("use not a text")
            << json("{'outline':[[0,0],[10,0],[10,10]],'height':3,'floors':1,'use':1}");
        // json() opens the quote of the use and the last piece closes it, so the text stays valid
        // JSON and the refusal is about its 501 characters, not its syntax.
        QTest::newRow("use too long")
            << (json("{'outline':[[0,0],[10,0],[10,10]],'height':3,'floors':1,'use':'") +
                QByteArray(501, 'a') + QByteArray("\"}"));
    }

    void siteFileRefusesBadCourtyards()
    {
        QFETCH(QByteArray, building);
        SiteFile file;
        QByteArray text = siteFileText(file);
        // The last brace is the root object's; the list of buildings goes in just before it, as
        // one more key of a good file.
        const qsizetype brace = text.lastIndexOf('}');
        text.insert(brace, QByteArray(",\"buildings\":[") + building + "]");
        const Read<SiteFile> read = parseSiteFile(text, QStringLiteral("sito.ondaviva"));
        QVERIFY(!read.ok());
        QVERIFY2(read.error().contains("buildings"), qPrintable(read.error()));
    }

    // Capitals do not matter, and the word may be one of several. "RSA" has to stand as a word:
    // "Borsa" contains the same three letters and is not sensitive. An empty use is not sensitive
    // either.
    void sensitiveUses_data()
    {
        QTest::addColumn<QString>("use");
        QTest::addColumn<bool>("sensitive");
        QTest::newRow("school") << "Scuola media" << true;
        QTest::newRow("kindergarten") << "ASILO nido" << true;
        QTest::newRow("hospital") << "Ospedale civile" << true;
        QTest::newRow("clinic") << "clinica privata" << true;
        QTest::newRow("care home") << "Casa di cura" << true;
        QTest::newRow("RSA") << "RSA San Luca" << true;
        QTest::newRow("rsa inside a word") << "Borsa merci" << false;
        QTest::newRow("house") << "residenziale" << false;
        QTest::newRow("none") << "" << false;
    }

    void sensitiveUses()
    {
        QFETCH(QString, use);
        QFETCH(bool, sensitive);
        QCOMPARE(isSensitiveUse(use), sensitive);
    }

    // A school says so in --verifica's buildings and in the report's table; a house does not.
    void schoolIsASensitiveReceiver()
    {
        Site site = courtyardSite();
        site.buildings.front().use = QStringLiteral("Scuola media");
        Building house = test::buildingOver(QStringLiteral("Casa"), 10, 10, 19, 19, 6.0, 2);
        // The house has a use as well, so the missing mark is due to what the use says and not to
        // its absence.
        house.use = QStringLiteral("residenziale");
        site.buildings.push_back(house);
        const SiteVerification verification = verifySite(site, Norm::It2024);
        const QJsonArray buildings = QJsonDocument::fromJson(verificationJson(site, verification))
                                         .object()
                                         .value("buildings")
                                         .toArray();
        QCOMPARE(buildings.size(), 2);
        QCOMPARE(buildings.at(0).toObject().value("sensitive"), QJsonValue(true));
        // For a use that is not sensitive the key is left out, not written as false.
        QVERIFY(!buildings.at(1).toObject().contains("sensitive"));

        const TextTable table = buildingsTable(site, &verification, scale, QPointF());
        // One row a floor: three for the first building and two for the house, which therefore
        // starts at row 3.
        QCOMPARE(table.rows.size(), 5);
        QCOMPARE(table.rows.at(0).at(1), QStringLiteral("Corte (ricettore sensibile)"));
        QCOMPARE(table.rows.at(3).at(1), QStringLiteral("Casa"));
    }

    // A layer's inner ring is the building's courtyard on the canvas; the common names give
    // the base, the roof and the use.
    void layerCourtyardAndCommonNames()
    {
        MapLayer layer;
        layer.crs = QStringLiteral("EPSG:32632");
        layer.fields = {QStringLiteral("UN_VOL_AV"), QStringLiteral("N_PIANI"),
                        QStringLiteral("quota_base"), QStringLiteral("terrazzo"),
                        QStringLiteral("EDIFC_USO")};
        MapLayer::Shape shape;
        shape.ring = mapRectangle(100, 100, 160, 140);
        shape.holes = {mapRectangle(120, 110, 140, 130)};
        // Values go with the fields by position. The base is a text with a decimal comma and the
        // roof an accented word, two forms that the import has to understand.
        shape.values = {12.0, 4, QStringLiteral("2,5"), QStringLiteral("Sì"),
                        QStringLiteral("Scuola media")};
        shape.feature = 1;
        layer.shapes = {shape};
        const BuildingFields fields = guessedAllBuildingFields(layer.fields);
        // The shorter guess leaves the use empty even though the layer has such an attribute;
        // guessedAllBuildingFields() is the one that fills it.
        QCOMPARE(guessedBuildingFields(layer.fields).use, QString());
        QCOMPARE(fields.height, QStringLiteral("UN_VOL_AV"));
        QCOMPARE(fields.floors, QStringLiteral("N_PIANI"));
        QCOMPARE(fields.base, QStringLiteral("quota_base"));
        QCOMPARE(fields.roof, QStringLiteral("terrazzo"));
        QCOMPARE(fields.use, QStringLiteral("EDIFC_USO"));
        const Georeference plan{QStringLiteral("EPSG:32632"), 514000.0, 5034480.0, 0.0,
                                Georeference::From::GeoTiff};
        const Read<ImportedBuildings> read = importBuildings(layer, fields, plan, 1.0f);
        QVERIFY2(read, qPrintable(read.error()));
        QCOMPARE(read->buildings.size(), std::size_t(1));
        const Building &building = read->buildings.front();
        QCOMPARE(building.height, 12.0);
        QCOMPARE(building.floors, 4);
        // The text "2,5" has been read as a number, comma included.
        QCOMPARE(building.base, 2.5);
        QVERIFY(building.roof);
        QCOMPARE(building.use, QStringLiteral("Scuola media"));
        QCOMPARE(building.holes.size(), std::size_t(1));
        // The inner ring runs from (120, 110) to (140, 130) on the canvas, so this is its middle;
        // (110, 120) is between the two rings.
        QVERIFY(!insideBuilding(building, QPointF(130, 120)));
        QVERIFY(insideBuilding(building, QPointF(110, 120)));
        // Here the edges pass through pixel centres. Columns 100 to 160 would be 61 if both edges
        // counted; the 60 expected means that one of the two is left out, and likewise for rows
        // and for the courtyard.
        QCOMPARE(int(pixelsInside(building).size()), 60 * 40 - 20 * 20);
    }

    // Numbers and words are both accepted, in any mix of capitals. A null is a roof that is not
    // walkable, not an error.
    void walkableRoofWords_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("walkable");
        QTest::newRow("1") << QVariant(1) << true;
        QTest::newRow("si") << QVariant(QStringLiteral("SI")) << true;
        QTest::newRow("true") << QVariant(QStringLiteral("True")) << true;
        QTest::newRow("yes") << QVariant(QStringLiteral("yes")) << true;
        QTest::newRow("0") << QVariant(0) << false;
        QTest::newRow("no") << QVariant(QStringLiteral("no")) << false;
        QTest::newRow("null") << QVariant() << false;
    }

    void walkableRoofWords()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, walkable);
        MapLayer layer;
        layer.crs = QStringLiteral("EPSG:32632");
        layer.fields = {QStringLiteral("h"), QStringLiteral("copertura")};
        MapLayer::Shape shape;
        shape.ring = mapRectangle(100, 100, 160, 140);
        shape.values = {6.0, value};
        shape.feature = 1;
        layer.shapes = {shape};
        BuildingFields fields = guessedAllBuildingFields(layer.fields);
        // "copertura" is not taken for the walkable roof by the guess, so the test names the
        // attribute itself before importing.
        QVERIFY(fields.roof.isEmpty());
        fields.roof = QStringLiteral("copertura");
        const Georeference plan{QStringLiteral("EPSG:32632"), 514000.0, 5034480.0, 0.0,
                                Georeference::From::GeoTiff};
        const Read<ImportedBuildings> read = importBuildings(layer, fields, plan, 1.0f);
        QVERIFY2(read, qPrintable(read.error()));
        QCOMPARE(read->buildings.front().roof, walkable);
    }
};

// Runs the tests without creating an application object, which nothing here asks for.
QTEST_APPLESS_MAIN(TestCourtyards)
#include "tst_courtyards.moc"
