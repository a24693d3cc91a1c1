// A building with a courtyard and a use on the map: its polygon has the courtyard as its inner
// ring, a school says it is a sensitive receiver, and the report's map leaves the courtyard.

#include "model/georeference.h"
#include "model/mapprojection.h"
#include "model/sitefile.h"
#include "surface/sitemap.h"
#include "tests/circlesite.h"
#include "workfiles/sitegeojson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace ondaviva;

namespace {

// One 10 W round antenna at 900 MHz at canvas (320, 240), 0.5 m a pixel, on UTM 32N; a
// building around a courtyard east of it.
SiteFile courtyardSiteOnTheMap(const QString &use)
{
    SiteFile file;
    file.metresPerPixel = 0.5f;
    file.levels = {4.0f, 3.0f, 2.0f, 1.0f};
    // With the plan's origin at E 499840, N 5000120 and 0.5 m a pixel, canvas (320, 240) lies 160
    // m east and 120 m south of it, at E 500000, N 5000000: the antenna stands on the zone's
    // central meridian.
    file.georeference = Georeference{QStringLiteral("EPSG:32632"), 499840.0, 5000120.0, 0.0,
                                     Georeference::From::ControlPoints};
    Source source = test::circleSource(320, 240, 10.0f, 0.5f, 90.0);
    source.frequencyMHz = 900.0;
    file.site.sources = {source};
    Building building;
    building.name = QStringLiteral("Corte");
    building.outline = {QPointF(330, 220), QPointF(370, 220), QPointF(370, 260), QPointF(330, 260)};
    // The hole keeps 10 pixels, 5 m, from the outline on every side, so the two rings never touch.
    building.holes = {{QPointF(340, 230), QPointF(360, 230), QPointF(360, 250), QPointF(340, 250)}};
    building.height = 7.5;
    building.floors = 2;
    building.use = use;
    file.site.buildings = {building};
    return file;
}

QVariant propertyOf(const GeoFeature &feature, const QString &key)
{
    // The properties are a list of pairs, so the key is searched in order and the first match
    // wins. An absent key gives a text instead of an invalid QVariant, which makes a failed text
    // comparison say what happened.
    for (const auto &[name, value] : feature.properties)
        if (name == key)
            return value;
    return QVariant(QStringLiteral("(missing)"));
}

} // namespace

class TestCourtyardGeoJson : public QObject
{
    Q_OBJECT
private slots:
    void courtyardIsTheInnerRing()
    {
        const SiteFile file = courtyardSiteOnTheMap(QStringLiteral("Scuola media"));
        const Read<std::vector<GeoFeature>> features = siteFeatures(file, FieldChoice::plane());
        QVERIFY2(features, qPrintable(features.error()));
        // The building is expected to be the last feature; the check of its kind stops the test if
        // that order changes.
        const GeoFeature &feature = features->back();
        QCOMPARE(propertyOf(feature, "kind").toString(), QString("building"));
        QCOMPARE(feature.parts.size(), std::size_t(2));
        const Building &building = file.site.buildings.front();
        // Corners are compared index by index, so the hole must keep its starting corner and its
        // direction as well as its shape.
        for (std::size_t i = 0; i < building.holes[0].size(); ++i) {
            const Read<QPointF> map = fromLongitudeLatitude("EPSG:32632", feature.parts[1][i]);
            QVERIFY2(map, qPrintable(map.error()));
            // Each corner goes back from degrees to UTM metres and then to canvas pixels. The 1e-4
            // pixels allowed for the round trip are 0.05 mm at this scale.
            const QPointF canvas = canvasPoint(*file.georeference, file.metresPerPixel, *map);
            QVERIFY(QLineF(canvas, building.holes[0][i]).length() < 1e-4);
        }
        QCOMPARE(propertyOf(feature, "use").toString(), QString("Scuola media"));
        QCOMPARE(propertyOf(feature, "sensitive").toBool(), true);

        const Read<QByteArray> text = siteGeoJson(file, FieldChoice::plane());
        QVERIFY2(text, qPrintable(text.error()));
        const QJsonArray all = QJsonDocument::fromJson(*text).object().value("features").toArray();
        const QJsonObject last = all.last().toObject();
        const QJsonArray rings = last.value("geometry").toObject().value("coordinates").toArray();
        QCOMPARE(rings.size(), 2);
        // GeoJSON closes its rings, so the four corners and the first one repeated make five
        // positions.
        QCOMPARE(rings.at(1).toArray().size(), 5);
        QCOMPARE(last.value("properties").toObject().value("sensitive"), QJsonValue(true));
    }

    void houseIsNoSensitiveReceiver()
    {
        const SiteFile file = courtyardSiteOnTheMap(QStringLiteral("residenziale"));
        const Read<std::vector<GeoFeature>> features = siteFeatures(file, FieldChoice::plane());
        QVERIFY2(features, qPrintable(features.error()));
        // An absent property would come back as "(missing)", a text QVariant converts to true, so
        // this also fails when the key is not written.
        QCOMPARE(propertyOf(features->back(), "sensitive").toBool(), false);
    }

    // The report's map washes the building, not its courtyard.
    void mapLeavesTheCourtyard()
    {
        const SiteFile file = courtyardSiteOnTheMap(QString());
        SiteMap map;
        map.site = file.site;
        const std::vector<MapBuilding> buildings = siteMapBuildings(map);
        QCOMPARE(buildings.size(), std::size_t(1));
        QCOMPARE(buildings.front().holes.size(), std::size_t(1));
        // Four and not five: the map's holes do not repeat their first corner, unlike the rings of
        // the GeoJSON.
        QCOMPARE(buildings.front().holes.front().size(), 4);
    }
};

QTEST_GUILESS_MAIN(TestCourtyardGeoJson)
#include "tst_courtyardgeojson.moc"
