// A georeferenced site as GeoJSON features: its sources, its points with their verdicts and the
// outlines of the field. WGS84 values computed apart with gdaltransform (EPSG:32632).

#include "model/compliance.h"
#include "model/georeference.h"
#include "model/mapprojection.h"
#include "model/sitefile.h"
#include "tests/circlesite.h"
#include "workfiles/sitegeojson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <cmath>

using namespace ondaviva;

namespace {

// One 10 W round antenna at 900 MHz, turned to 90°, at canvas (320, 240), which lies on UTM
// 32N's central meridian at 500000, 5000000 (9° E, 45.153477183356° N); 0.5 m a pixel, north
// up. Its field is 1 V/m at 17.32 m. Two points: (420, 280) is 500050, 4999980
// (9.00063609308696° E, 45.1532971478985° N), 53.85 m from the antenna; the other named,
// indoors, at 1.5 m.
SiteFile roundSiteOnTheMap()
{
    SiteFile file;
    file.metresPerPixel = 0.5f;
    file.levels = {4.0f, 3.0f, 2.0f, 1.0f};
    file.georeference = Georeference{QStringLiteral("EPSG:32632"), 499840.0, 5000120.0, 0.0,
                                     Georeference::From::ControlPoints};
    Source source = test::circleSource(320, 240, 10.0f, 0.5f, 90.0);
    source.frequencyMHz = 900.0;
    file.site.sources = {source};
    VerificationPoint named(300, 100);
    named.name = QStringLiteral("Balcone");
    named.height = 1.5;
    named.environment = Environment::IndoorWithWindows;
    file.site.verificationPoints = {VerificationPoint(420, 280), named};
    return file;
}

QVariant propertyOf(const GeoFeature &feature, const QString &key)
{
    for (const auto &[name, value] : feature.properties)
        if (name == key)
            return value;
    return QVariant(QStringLiteral("(missing)"));
}

} // namespace

class TestSiteGeoJson : public QObject
{
    Q_OBJECT
private slots:
    void sourcesPointsAndOutlines();
    void outlinesLieOnTheField();
    void pointsWithoutAVerdict();
    void buildingsWithTheirWorstFloor();
    void geoJsonText();
    void notOnTheMapRefused();
};

void TestSiteGeoJson::sourcesPointsAndOutlines()
{
    const SiteFile file = roundSiteOnTheMap();
    const Read<std::vector<GeoFeature>> features = siteFeatures(file, FieldChoice::plane());
    QVERIFY2(features, qPrintable(features.error()));
    // One source, two points, four levels.
    QCOMPARE(features->size(), std::size_t(7));

    const GeoFeature &source = (*features)[0];
    QCOMPARE(source.shape, GeoFeature::Shape::Point);
    QCOMPARE(propertyOf(source, "kind").toString(), QString("source"));
    QCOMPARE(propertyOf(source, "name").toString(), QString("S1"));
    QCOMPARE(propertyOf(source, "frequencyMHz").toDouble(), 900.0);
    QCOMPARE(propertyOf(source, "powerW").toDouble(), 10.0);
    QCOMPARE(propertyOf(source, "eirpW").toDouble(), 10.0);
    QCOMPARE(propertyOf(source, "height").toDouble(), 0.0);
    // On the central meridian geographic north is grid north: the canvas's 90°.
    QVERIFY(std::fabs(propertyOf(source, "azimuth").toDouble() - 90.0) < 1e-6);
    QVERIFY(std::fabs(source.parts[0][0].x() - 9.0) < 1e-7);
    QVERIFY(std::fabs(source.parts[0][0].y() - 45.153477183356) < 1e-7);

    const GeoFeature &first = (*features)[1];
    QCOMPARE(first.shape, GeoFeature::Shape::Point);
    QCOMPARE(propertyOf(first, "kind").toString(), QString("point"));
    QCOMPARE(propertyOf(first, "name").toString(), QString("P1"));
    QVERIFY(std::fabs(first.parts[0][0].x() - 9.00063609308696) < 1e-7);
    QVERIFY(std::fabs(first.parts[0][0].y() - 45.1532971478985) < 1e-7);
    QCOMPARE(propertyOf(first, "environment").toString(), QString("outdoor"));
    QCOMPARE(propertyOf(first, "height").toDouble(), 0.0);
    // sqrt(30 * 10) / 53.85 = 0.3216 V/m, the same over 24 hours; (0.3216 / 20)^2.
    const double field = std::sqrt(300.0) / std::hypot(50.0, 20.0);
    QVERIFY(std::fabs(propertyOf(first, "field").toDouble() - field) < 1e-3);
    QVERIFY(std::fabs(propertyOf(first, "field24h").toDouble() - field) < 1e-3);
    QVERIFY(std::fabs(propertyOf(first, "exposureQuotient").toDouble() -
                      std::pow(field / 20.0, 2)) < 1e-6);
    QCOMPARE(propertyOf(first, "complies").toBool(), true);
    // The values of --verifica, fields to 0.0001 V/m and the quotient to 0.000001.
    const PointVerdict verdict = verifySite(file.site, file.norm).points[0];
    QCOMPARE(propertyOf(first, "field").toDouble(), std::round(verdict.field * 1e4) / 1e4);
    QCOMPARE(propertyOf(first, "exposureQuotient").toDouble(),
             std::round(verdict.exposureQuotient * 1e6) / 1e6);

    const GeoFeature &second = (*features)[2];
    QCOMPARE(propertyOf(second, "name").toString(), QString("Balcone"));
    QCOMPARE(propertyOf(second, "height").toDouble(), 1.5);
    QCOMPARE(propertyOf(second, "environment").toString(), QString("indoorWithWindows"));

    // The outlines, lowest level first, as the map draws them.
    const double levels[] = {1.0, 2.0, 3.0, 4.0};
    for (std::size_t i = 0; i < 4; ++i) {
        const GeoFeature &outline = (*features)[3 + i];
        QCOMPARE(outline.shape, GeoFeature::Shape::MultiLineString);
        QCOMPARE(propertyOf(outline, "kind").toString(), QString("outline"));
        QCOMPARE(propertyOf(outline, "level").toDouble(), levels[i]);
    }
}

// The 1 V/m outline of a round antenna is one closed line 17.32 m around it, whatever the
// small steps of the marching squares.
void TestSiteGeoJson::outlinesLieOnTheField()
{
    const SiteFile file = roundSiteOnTheMap();
    const Read<std::vector<GeoFeature>> features = siteFeatures(file, FieldChoice::plane());
    QVERIFY2(features, qPrintable(features.error()));
    const GeoFeature &outline = (*features)[3];
    QCOMPARE(outline.parts.size(), std::size_t(1));
    const std::vector<QPointF> &line = outline.parts.front();
    QVERIFY(line.size() > 50);
    QCOMPARE(line.front(), line.back());
    for (const QPointF &corner : line) {
        const Read<QPointF> eastNorth = fromLongitudeLatitude("EPSG:32632", corner);
        QVERIFY2(eastNorth, qPrintable(eastNorth.error()));
        const double d = std::hypot(eastNorth->x() - 500000.0, eastNorth->y() - 5000000.0);
        QVERIFY2(std::fabs(d - 17.3205) < 0.25, qPrintable(QString::number(d)));
    }
}

// A source without its frequency leaves the verdicts out, as null; the field is still there.
void TestSiteGeoJson::pointsWithoutAVerdict()
{
    SiteFile file = roundSiteOnTheMap();
    file.site.sources[0].frequencyMHz = 0.0;
    file.site.sources[0].lobeKind = QStringLiteral("1");
    const Read<std::vector<GeoFeature>> features = siteFeatures(file, FieldChoice::plane());
    QVERIFY2(features, qPrintable(features.error()));
    QVERIFY(propertyOf((*features)[0], "frequencyMHz").isNull());
    QVERIFY(propertyOf((*features)[0], "azimuth").isNull()); // a vertical pattern's is a tilt
    const GeoFeature &first = (*features)[1];
    QVERIFY(propertyOf(first, "field").toDouble() > 0.0);
    for (const char *key : {"field24h", "exposureQuotient", "complies"})
        QVERIFY2(propertyOf(first, key).isNull(), key);
}

// A building east of the antenna, its pixels from x 330 to 350 and y 230 to 250: 7.5 m on two
// floors and a walkable roof. The antenna stands on the plan's plane, so the worst floor is the
// lowest, verified at 1.5 m; its worst pixel (330, 240) is 10 pixels, 5 m, from the antenna:
// sqrt(30 * 10) / sqrt(5^2 + 1.5^2) = 3.3181 V/m, (3.3181 / 20)^2 = 0.0275.
void TestSiteGeoJson::buildingsWithTheirWorstFloor()
{
    SiteFile file = roundSiteOnTheMap();
    Building building;
    building.name = QStringLiteral("Scuola");
    building.outline = {QPointF(329.5, 229.5), QPointF(350.5, 229.5), QPointF(350.5, 250.5),
                        QPointF(329.5, 250.5)};
    building.height = 7.5;
    building.floors = 2;
    building.roof = true;
    file.site.buildings = {building};
    for (const bool verifiable : {true, false}) {
        if (!verifiable)
            file.site.sources[0].frequencyMHz = 0.0;
        const Read<std::vector<GeoFeature>> features = siteFeatures(file, FieldChoice::plane());
        QVERIFY2(features, qPrintable(features.error()));
        QCOMPARE(features->size(), std::size_t(8));
        const GeoFeature &feature = features->back();
        QCOMPARE(feature.shape, GeoFeature::Shape::Polygon);
        QCOMPARE(propertyOf(feature, "kind").toString(), QString("building"));
        QCOMPARE(propertyOf(feature, "name").toString(), QString("Scuola"));
        QCOMPARE(propertyOf(feature, "height").toDouble(), 7.5);
        QCOMPARE(propertyOf(feature, "floors").toInt(), 2);
        QCOMPARE(propertyOf(feature, "base").toDouble(), 0.0);
        QCOMPARE(propertyOf(feature, "environment").toString(), QString("indoorWithWindows"));
        QCOMPARE(propertyOf(feature, "roof").toBool(), true);
        // The outline in WGS84, back on the canvas where it was.
        QCOMPARE(feature.parts.size(), std::size_t(1));
        QCOMPARE(feature.parts[0].size(), building.outline.size());
        for (std::size_t i = 0; i < building.outline.size(); ++i) {
            const Read<QPointF> map = fromLongitudeLatitude("EPSG:32632", feature.parts[0][i]);
            QVERIFY2(map, qPrintable(map.error()));
            const QPointF canvas = canvasPoint(*file.georeference, file.metresPerPixel, *map);
            QVERIFY(QLineF(canvas, building.outline[i]).length() < 1e-4);
        }
        if (verifiable) {
            const double field = std::sqrt(300.0) / std::hypot(5.0, 1.5);
            QVERIFY(std::fabs(propertyOf(feature, "field").toDouble() - field) < 1e-3 * field);
            QVERIFY(std::fabs(propertyOf(feature, "field24h").toDouble() - field) < 1e-3 * field);
            QVERIFY(std::fabs(propertyOf(feature, "exposureQuotient").toDouble() -
                              std::pow(field / 20.0, 2)) < 1e-5);
            QCOMPARE(propertyOf(feature, "levelHeight").toDouble(), 1.5);
            QCOMPARE(propertyOf(feature, "complies").toBool(), true);
            // The values of --verifica, the quotient to 0.000001.
            const BuildingVerdict verdict = verifySite(file.site, file.norm).buildings.at(0);
            QCOMPARE(
                propertyOf(feature, "exposureQuotient").toDouble(),
                std::round(verdict.levels.at(std::size_t(verdict.worst.value())).exposureQuotient *
                           1e6) /
                    1e6);
        } else {
            for (const char *key :
                 {"field", "field24h", "exposureQuotient", "complies", "levelHeight"})
                QVERIFY2(propertyOf(feature, key).isNull(), key);
        }
    }
    // As GeoJSON text: a Polygon, closed, anticlockwise.
    file.site.sources[0].frequencyMHz = 900.0;
    const Read<QByteArray> text = siteGeoJson(file, FieldChoice::plane());
    QVERIFY2(text, qPrintable(text.error()));
    const QJsonArray features = QJsonDocument::fromJson(*text).object().value("features").toArray();
    const QJsonObject geometry = features.at(7).toObject().value("geometry").toObject();
    QCOMPARE(geometry.value("type").toString(), QString("Polygon"));
    const QJsonArray ring = geometry.value("coordinates").toArray().at(0).toArray();
    QCOMPARE(ring.size(), 5);
    QCOMPARE(ring.first(), ring.last());
    QCOMPARE(features.at(7).toObject().value("properties").toObject().value("roof").toBool(), true);
}

void TestSiteGeoJson::geoJsonText()
{
    const Read<QByteArray> text = siteGeoJson(roundSiteOnTheMap(), FieldChoice::plane());
    QVERIFY2(text, qPrintable(text.error()));
    const QJsonObject root = QJsonDocument::fromJson(*text).object();
    QCOMPARE(root.value("type").toString(), QString("FeatureCollection"));
    const QJsonArray features = root.value("features").toArray();
    QCOMPARE(features.size(), 7);
    const QJsonObject point = features.at(1).toObject();
    QCOMPARE(point.value("geometry").toObject().value("type").toString(), QString("Point"));
    const QJsonArray at = point.value("geometry").toObject().value("coordinates").toArray();
    QCOMPARE(at.at(0).toDouble(), 9.0006361);
    QCOMPARE(at.at(1).toDouble(), 45.1532971);
    QCOMPARE(point.value("properties").toObject().value("complies").toBool(), true);
    QCOMPARE(features.at(6).toObject().value("geometry").toObject().value("type").toString(),
             QString("MultiLineString"));
}

void TestSiteGeoJson::notOnTheMapRefused()
{
    SiteFile file = roundSiteOnTheMap();
    file.georeference.reset();
    const Read<QByteArray> text = siteGeoJson(file, FieldChoice::plane());
    QVERIFY(!text);
    QVERIFY2(text.error().contains("non è georeferenziato"), qPrintable(text.error()));
    QVERIFY(!text.error().contains('\n'));
}

QTEST_GUILESS_MAIN(TestSiteGeoJson)
#include "tst_sitegeojson.moc"
