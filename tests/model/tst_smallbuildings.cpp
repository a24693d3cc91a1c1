// Buildings too small or too thin to hold a pixel centre are verified at their own outline,
// and an outline without area is refused: by the buildings' rule, the site file and the import.
// Values worked out by hand: the antenna radiating alike all round at 0 dBi gives
// E = d / sqrt(r^2 + dh^2), d = 173.20711 m at 1000 W.

#include "model/buildingimport.h"
#include "model/buildings.h"
#include "model/compliance.h"
#include "model/sitefile.h"
#include "tests/buildingsample.h"

#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace ondaviva;

Q_DECLARE_METATYPE(std::vector<QPointF>)

namespace {

constexpr float scale = 0.25f;  // metres a pixel
const double d1000 = 173.20711; // metres at which 1000 W at 0 dBi is 1 V/m

// A technical room of 1.9 x 0.15 m (7.6 x 0.6 pixels) beside a mast standing at (100, 240),
// 3 m up: between the rows 240 and 241 it holds no pixel centre.
Site roomBesideAMast()
{
    Site site;
    site.sources = {test::raisedCircleSource(100.0f, 240, 1000.0f, scale, 3.0, 900.0)};
    Building room;
    room.name = QStringLiteral("Locale tecnico");
    room.outline = {{110.2, 240.2}, {117.8, 240.2}, {117.8, 240.8}, {110.2, 240.8}};
    room.height = 3.0;
    room.floors = 1;
    site.buildings = {room};
    return site;
}

// What a verification point at `at`, `height` up, indoors with windows, reads: what --campo
// with --quota prints.
PointVerdict pointVerdict(Site site, QPointF at, double height)
{
    VerificationPoint point(at);
    point.height = height;
    point.environment = Environment::IndoorWithWindows;
    site.verificationPoints = {point};
    return verifySite(site, Norm::It2024).points.front();
}

bool near(double a, double b)
{
    return std::abs(a - b) <= 1e-4 * std::abs(b);
}

// A square of 20 pixels and the outlines without area made from it.
std::vector<QPointF> flatOutline(const QString &kind)
{
    if (kind == QLatin1String("collinear"))
        return {{100, 100}, {110, 105}, {120, 110}, {105, 102.5}};
    if (kind == QLatin1String("repeated"))
        return {{100, 100}, {100, 100}, {100, 100}, {100, 100}};
    if (kind == QLatin1String("two corners"))
        return {{100, 100}, {120, 100}, {100, 100}};
    return {{100, 100}, {120, 100}, {120, 120}, {100, 120}};
}

} // namespace

class TestSmallBuildings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    // Its floor reads the largest field of its own outline, exactly as a point there would.
    void smallBuildingVerifiedAtItsOutline()
    {
        const Site site = roomBesideAMast();
        QVERIFY(pixelsInside(site.buildings[0].outline).empty());
        const std::vector<BuildingVerdict> verdicts = verifyBuildings(site, Norm::It2024);
        QCOMPARE(verdicts.size(), std::size_t(1));
        const LevelVerdict &floor = verdicts[0].levels.at(0);
        QCOMPARE(floor.pixels, 0);
        // 4 corners, 7 points along each long edge, the centroid.
        QCOMPARE(floor.points, 4 + 7 + 7 + 1);

        // The corner nearest the mast: 10.2 and 0.2 pixels off it, 1.5 m under it.
        const QPointF corner(110.2, 240.2);
        QCOMPARE(floor.fieldAt, corner);
        QCOMPARE(floor.quotientAt, corner);
        QCOMPARE(floor.field24hAt, corner);
        const double r = std::hypot(10.2, 0.2) * scale;
        const double e = d1000 / std::sqrt(r * r + 1.5 * 1.5);
        QVERIFY2(near(floor.field, e), qPrintable(QString::number(floor.field)));
        QVERIFY(floor.field > 20.0);

        const PointVerdict atCorner = pointVerdict(site, corner, 1.5);
        QCOMPARE(floor.field, atCorner.field);
        QCOMPARE(floor.exposureQuotient, atCorner.exposureQuotient);
        QCOMPARE(floor.field24h, atCorner.field24h);
        QVERIFY(!floor.limitHolds);
        QVERIFY(!floor.complies);
        QVERIFY(!verdicts[0].complies);
        QVERIFY(!verifySite(site, Norm::It2024).complies);

        // No other point of its outline reads more.
        for (const QPointF &at : outlinePoints(site.buildings[0].outline))
            QVERIFY(pointVerdict(site, at, 1.5).field <= floor.field);
    }

    // A building wholly off the canvas holds no pixel either: its outline, not (0, 0), is where
    // its largest values lie.
    void noFloorReadsAtTheCanvasCorner()
    {
        Site site = roomBesideAMast();
        site.buildings[0].outline = {{-40, 200}, {-20, 200}, {-20, 220}, {-40, 220}};
        site.buildings[0].roof = true;
        const std::vector<BuildingVerdict> verdicts = verifyBuildings(site, Norm::It2024);
        const std::vector<QPointF> points = outlinePoints(site.buildings[0].outline);
        QCOMPARE(verdicts[0].levels.size(), std::size_t(2));
        for (const LevelVerdict &level : verdicts[0].levels) {
            QCOMPARE(level.pixels, 0);
            QCOMPARE(level.points, int(points.size()));
            QVERIFY(level.field > 0.0);
            for (const QPointF at : {level.fieldAt, level.quotientAt, level.field24hAt})
                QVERIFY(std::find(points.begin(), points.end(), at) != points.end());
            // The corner nearest the mast, (-20, 220).
            QCOMPARE(level.quotientAt, QPointF(-20, 220));
            QCOMPARE(level.field, pointVerdict(site, level.quotientAt, level.level.height).field);
        }
    }

    // Corners, points along the edges at most a pixel apart, the centroid last.
    void pointsOfAnOutline()
    {
        const std::vector<QPointF> triangle{{0, 0}, {3, 0}, {0, 4}};
        const std::vector<QPointF> points = outlinePoints(triangle);
        // Edges of 3, 5 and 4 pixels: 2, 4 and 3 points between their corners.
        QCOMPARE(points.size(), std::size_t(3 + 2 + 4 + 3 + 1));
        QCOMPARE(points[0], QPointF(0, 0));
        QCOMPARE(points[1], QPointF(1, 0));
        QCOMPARE(points[3], QPointF(3, 0));
        QCOMPARE(points.back(), QPointF(1, 4.0 / 3.0));
        for (std::size_t i = 0; i + 2 < points.size(); ++i) {
            const QPointF step = points[i + 1] - points[i];
            QVERIFY(std::hypot(step.x(), step.y()) <= 1.0 + 1e-12);
        }

        // An outline of millions of pixels, far beyond the canvas: a bounded number of points.
        const std::vector<QPointF> huge{{-1e6, -1e6}, {1e6, -1e6}, {0, 1e6}};
        QVERIFY(outlinePoints(huge).size() <= std::size_t(maxOutlinePoints) + 7);
    }

    void noAreaRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("refused");
        QTest::newRow("collinear") << "collinear" << true;
        QTest::newRow("repeated corners") << "repeated" << true;
        QTest::newRow("two distinct corners") << "two corners" << true;
        QTest::newRow("a square") << "square" << false;
    }

    // By the buildings' rule, naming the building.
    void noAreaRefused()
    {
        QFETCH(QString, kind);
        QFETCH(bool, refused);
        Building building = test::buildingOver(QStringLiteral("Cabina"), 0, 0, 1, 1, 3.0, 1);
        building.outline = flatOutline(kind);
        QCOMPARE(hasNoArea(building.outline), refused);
        const std::optional<QString> problem = buildingProblem(building);
        QCOMPARE(problem.has_value(), refused);
        if (refused)
            QCOMPARE(*problem,
                     QString("L'edificio \"Cabina\" non ha area: i suoi vertici sono ripetuti o "
                             "allineati."));
    }

    void noAreaRefusedInTheSiteFile_data() { noAreaRefused_data(); }

    // The reader refuses the file by the building's key and name.
    void noAreaRefusedInTheSiteFile()
    {
        QFETCH(QString, kind);
        QFETCH(bool, refused);
        SiteFile file;
        file.metresPerPixel = scale;
        file.site = roomBesideAMast();
        file.site.buildings[0].name = QStringLiteral("Cabina");
        file.site.buildings[0].outline = flatOutline(kind);
        const Read<SiteFile> read = parseSiteFile(siteFileText(file), QStringLiteral("sito"));
        QCOMPARE(!read, refused);
        if (refused)
            QVERIFY2(read.error().contains(QStringLiteral("\"Cabina\" non ha area")),
                     qPrintable(read.error()));
    }

    void noAreaRefusedInTheImport_data() { noAreaRefused_data(); }

    // The import refuses the layer by the feature's row and the building's name.
    void noAreaRefusedInTheImport()
    {
        QFETCH(QString, kind);
        QFETCH(bool, refused);
        // 1 m a pixel, north up: canvas (x, y) is E 514000 + x, N 5034480 - y.
        const Georeference plan{QStringLiteral("EPSG:32632"), 514000.0, 5034480.0, 0.0,
                                Georeference::From::GeoTiff};
        std::vector<QPointF> ring;
        for (const QPointF &corner : flatOutline(kind))
            ring.emplace_back(514000 + corner.x(), 5034480 - corner.y());
        MapLayer layer;
        layer.crs = QStringLiteral("EPSG:32632");
        layer.fields = {QStringLiteral("nome"), QStringLiteral("altezza")};
        layer.shapes = {{ring, {QStringLiteral("Cabina"), 3.0}, 7}};
        const Read<ImportedBuildings> read = importBuildings(
            layer, BuildingFields{QStringLiteral("altezza"), {}, QStringLiteral("nome")}, plan,
            1.0f);
        QCOMPARE(!read, refused);
        if (refused)
            QCOMPARE(read.error(), QString("Elemento 7 del livello: L'edificio \"Cabina\" non ha "
                                           "area: i suoi vertici sono ripetuti o allineati."));
    }

    // A name in a message is quoted as every value from outside is: cut and on one line.
    void longNameQuoted()
    {
        Building building = test::buildingOver(QString(80, QLatin1Char('a')) + QStringLiteral("\n"),
                                               0, 0, 1, 1, 3.0, 0);
        const std::optional<QString> problem = buildingProblem(building);
        QVERIFY(problem);
        QVERIFY2(!problem->contains(QLatin1Char('\n')) && problem->size() < 140,
                 qPrintable(*problem));
    }
};

QTEST_GUILESS_MAIN(TestSmallBuildings)
#include "tst_smallbuildings.moc"
