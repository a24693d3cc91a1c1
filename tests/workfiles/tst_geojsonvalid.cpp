// The GeoJSON of a site whose field runs off the plan: every geometry valid by GDAL's own check,
// outlines cut where they would run along the plan's edge, and numbers to what they mean.

#include "model/georeference.h"
#include "model/mapcoordinates.h"
#include "model/mapprojection.h"
#include "model/sitefile.h"
#include "tests/circlesite.h"
#include "workfiles/sitegeojson.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace ondaviva;

namespace {

// Two round antennas at 0.5 m a pixel, one 10 pixels from the plan's left edge, one 9 pixels
// from its right and bottom edges. 1 V/m lies 34.6 pixels from each, past the corner, 3 V/m
// 11.5 (past the edges), 4 V/m 8.7 (within them); 0.01 V/m lies far beyond the plan, which it
// fills. The grid lies
// off UTM 32N's central meridian, so that the azimuths are not whole; heights, tilts and the
// building's measures have more digits than the file keeps.
SiteFile siteByTheEdge()
{
    SiteFile file;
    file.metresPerPixel = 0.5f;
    file.levels = {4.0f, 3.0f, 1.0f, 0.01f};
    file.georeference = Georeference{QStringLiteral("EPSG:32632"), 560000.0, 5000120.0, 0.0,
                                     Georeference::From::ControlPoints};
    Source left = test::circleSource(10, 240, 10.0f, 0.5f, 90.0);
    left.frequencyMHz = 900.0;
    left.height = 12.345678;
    left.mechanicalTilt = 2.345678;
    left.alpha24h = 0.3;
    Source corner = test::circleSource(630, 470, 10.0f, 0.5f, 33.3333);
    corner.frequencyMHz = 1800.0;
    file.site.sources = {left, corner};
    VerificationPoint point(40, 250);
    point.height = 1.234567;
    file.site.verificationPoints = {point, VerificationPoint(300, 100)};
    Building building;
    building.name = QStringLiteral("Casa");
    building.outline = {QPointF(20.25, 200.125), QPointF(60.5, 200.125), QPointF(60.5, 230.75),
                        QPointF(20.25, 230.75)};
    building.height = 9.87654;
    building.base = 0.123456;
    building.floors = 3;
    file.site.buildings = {building};
    return file;
}

// The decimals of a number as written ("12.35" has 2; "1e-05" counts as many as it means).
int decimalsOf(const QString &number)
{
    const qsizetype exponent = number.indexOf(QRegularExpression(QStringLiteral("[eE]")));
    const QString mantissa = exponent < 0 ? number : number.left(exponent);
    const int shift = exponent < 0 ? 0 : -number.mid(exponent + 1).toInt();
    const qsizetype dot = mantissa.indexOf(QLatin1Char('.'));
    return std::max(0, int(dot < 0 ? 0 : mantissa.size() - dot - 1) + shift);
}

QString written(const QTemporaryDir &dir)
{
    const Read<QByteArray> text = siteGeoJson(siteByTheEdge(), FieldChoice::plane());
    if (!text)
        return {};
    const QString path = dir.filePath(QStringLiteral("sito.geojson"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(*text) != text->size())
        return {};
    return path;
}

} // namespace

class TestGeoJsonValid : public QObject
{
    Q_OBJECT
private slots:
    void everyGeometryValidForGdal();
    void linesWithoutRepeatsAndNotAlongTheEdge();
    void outlinesSayWhetherTheyReachTheEdge();
    void numbersToWhatTheyMean_data();
    void numbersToWhatTheyMean();
};

// GDAL's check (GEOS's simple-features rules) over every feature that has a geometry.
void TestGeoJsonValid::everyGeometryValidForGdal()
{
    if (QStandardPaths::findExecutable(QStringLiteral("ogrinfo")).isEmpty())
        QSKIP("ogrinfo is missing");
    QTemporaryDir dir;
    const QString path = written(dir);
    QVERIFY(!path.isEmpty());
    QProcess ogrinfo;
    ogrinfo.start(QStringLiteral("ogrinfo"),
                  {QStringLiteral("-q"), QStringLiteral("-dialect"), QStringLiteral("SQLite"),
                   QStringLiteral("-sql"),
                   QStringLiteral("SELECT kind, ST_IsValid(geometry) AS valid FROM sito WHERE "
                                  "geometry IS NOT NULL"),
                   path});
    QVERIFY(ogrinfo.waitForFinished(60000));
    QCOMPARE(ogrinfo.exitCode(), 0);
    const QString out = QString::fromUtf8(ogrinfo.readAllStandardOutput());
    const QString err = QString::fromUtf8(ogrinfo.readAllStandardError());
    QVERIFY2(!err.contains(QStringLiteral("GEOS")), qPrintable(err));
    // 2 sources, 2 points, 3 outlines within the plan (0.01 V/m has none), 1 building.
    QCOMPARE(out.count(QStringLiteral("valid (Integer) = 1")), 8);
    QCOMPARE(out.count(QStringLiteral("valid (Integer) = 0")), 0);
}

// Every line of an outline has two positions or more, none repeating the one before it, and
// no piece of it between two positions beyond the outermost pixel centres.
void TestGeoJsonValid::linesWithoutRepeatsAndNotAlongTheEdge()
{
    const SiteFile file = siteByTheEdge();
    const Read<QByteArray> text = siteGeoJson(file, FieldChoice::plane());
    QVERIFY2(text, qPrintable(text.error()));
    const QJsonArray features = QJsonDocument::fromJson(*text).object().value("features").toArray();
    int lines = 0;
    int open = 0;
    for (const QJsonValue &feature : features) {
        const QJsonObject geometry = feature.toObject().value("geometry").toObject();
        const QString type = geometry.value("type").toString();
        if (type != QLatin1String("MultiLineString") && type != QLatin1String("Polygon"))
            continue;
        for (const QJsonValue &part : geometry.value("coordinates").toArray()) {
            const QJsonArray line = part.toArray();
            QVERIFY(line.size() >= 2);
            std::optional<QPointF> before;
            bool beforeOutside = false;
            for (const QJsonValue &position : line) {
                const QPointF p(position.toArray().at(0).toDouble(),
                                position.toArray().at(1).toDouble());
                QVERIFY2(!before || *before != p, qPrintable(type));
                const Read<QPointF> map = fromLongitudeLatitude("EPSG:32632", p);
                QVERIFY2(map, qPrintable(map.error()));
                const QPointF canvas = canvasPoint(*file.georeference, file.metresPerPixel, *map);
                // 1 cm of rounding at 0.5 m a pixel.
                const double slack = 0.03;
                const bool outside = canvas.x() < -slack || canvas.y() < -slack ||
                                     canvas.x() > 639 + slack || canvas.y() > 479 + slack;
                if (type == QLatin1String("MultiLineString"))
                    QVERIFY2(!(outside && beforeOutside),
                             qPrintable(QStringLiteral("%1 %2").arg(canvas.x()).arg(canvas.y())));
                before = p;
                beforeOutside = outside;
            }
            if (type == QLatin1String("MultiLineString")) {
                ++lines;
                if (line.first() != line.last())
                    ++open;
            }
        }
    }
    // The outlines the edge cuts are open lines; the 4 V/m ones close.
    QVERIFY(lines >= 4);
    QVERIFY(open >= 2);
    QVERIFY(open < lines);
}

void TestGeoJsonValid::outlinesSayWhetherTheyReachTheEdge()
{
    const Read<QByteArray> text = siteGeoJson(siteByTheEdge(), FieldChoice::plane());
    QVERIFY2(text, qPrintable(text.error()));
    const QJsonArray features = QJsonDocument::fromJson(*text).object().value("features").toArray();
    std::vector<std::pair<double, bool>> outlines;
    for (const QJsonValue &feature : features) {
        const QJsonObject properties = feature.toObject().value("properties").toObject();
        if (properties.value("kind").toString() != QLatin1String("outline"))
            continue;
        QVERIFY(properties.value("reachesPlanEdge").isBool());
        outlines.emplace_back(properties.value("level").toDouble(),
                              properties.value("reachesPlanEdge").toBool());
        // The level that fills the plan has no line of its own on it.
        if (properties.value("level").toDouble() == 0.01)
            QVERIFY(feature.toObject().value("geometry").isNull());
    }
    const std::vector<std::pair<double, bool>> expected{
        {0.01, true}, {1.0, true}, {3.0, true}, {4.0, false}};
    QCOMPARE(outlines, expected);
}

void TestGeoJsonValid::numbersToWhatTheyMean_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("decimals");
    for (const char *key : {"height", "azimuth", "mechanicalTilt", "base", "levelHeight"})
        QTest::newRow(key) << QString::fromLatin1(key) << 2;
    for (const char *key : {"field", "field24h", "level"})
        QTest::newRow(key) << QString::fromLatin1(key) << 4;
    QTest::newRow("exposureQuotient") << QStringLiteral("exposureQuotient") << 6;
    QTest::newRow("eirpW") << QStringLiteral("eirpW") << 2;
    QTest::newRow("alpha24h") << QStringLiteral("alpha24h") << 1;
}

void TestGeoJsonValid::numbersToWhatTheyMean()
{
    QFETCH(QString, key);
    QFETCH(int, decimals);
    const Read<QByteArray> text = siteGeoJson(siteByTheEdge(), FieldChoice::plane());
    QVERIFY2(text, qPrintable(text.error()));
    const QString json = QString::fromUtf8(*text);
    const QRegularExpression value(QStringLiteral("\"%1\": (-?[0-9.eE+-]+)").arg(key));
    int found = 0;
    for (auto match = value.globalMatch(json); match.hasNext(); ++found) {
        const QString number = match.next().captured(1);
        QVERIFY2(decimalsOf(number) <= decimals, qPrintable(key + QLatin1Char(' ') + number));
    }
    QVERIFY2(found > 0, qPrintable(key));
    // Coordinates to 7 decimals.
    const QRegularExpression coordinates(QStringLiteral("\"coordinates\": ([^}]*)"));
    const QRegularExpression number(QStringLiteral("-?[0-9][0-9.eE+-]*"));
    int positions = 0;
    for (auto match = coordinates.globalMatch(json); match.hasNext();) {
        const QString list = match.next().captured(1);
        for (auto n = number.globalMatch(list); n.hasNext(); ++positions) {
            const QString written = n.next().captured(0);
            QVERIFY2(decimalsOf(written) <= 7, qPrintable(written));
        }
    }
    QVERIFY(positions > 100);
}

QTEST_GUILESS_MAIN(TestGeoJsonValid)
#include "tst_geojsonvalid.moc"
