// Buildings verified floor by floor. Values worked out by hand: an antenna radiating alike all
// round at 0 dBi, raised above the plane, gives E = d / sqrt(r^2 + dh^2), d = 173.20711 m at
// 1000 W, and straight under it d / dh.

#include "model/buildings.h"
#include "model/compliance.h"
#include "model/sitefile.h"
#include "tests/buildingsample.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTest>

#include <cmath>

using namespace ondaviva;

// Follows buildings from geometry to verdict to text: an outline becomes floors and pixels, the
// pixels a largest field for each floor, the floors a verdict, and the verdict JSON. The scenes
// start from the same mast and square of 400 pixels, so the expected fields come from one formula
// and two distances. Tests build their own Site and share nothing but the default locale. Site
// files are written, read back and compared, and damaged ones must be refused with a message that
// names the problem. The metatype lets a Building travel through a test table.
Q_DECLARE_METATYPE(ondaviva::Building)
Q_DECLARE_METATYPE(ondaviva::Environment)

namespace {

// Ten pixels make a metre, so a gap of 50 pixels between mast and wall is the 5 m used in the
// expected fields.
constexpr float scale = 0.1f;      // metres a pixel
const double d1000 = 173.20711;    // metres at which 1000 W at 0 dBi is 1 V/m
constexpr double antennaAt = 20.0; // metres above the plane

// The isotropic antenna at (100, 240), 20 m up, 1000 W at 900 MHz (limit 20 V/m).
Source mast(float x = 100.0f, std::int16_t y = 240, double height = antennaAt)
{
    // The height can be changed without moving the foot. At the default 20 m the antenna is clear
    // of a 9 m building; underTheMast() passes 4 m to bring it inside.
    return test::raisedCircleSource(x, y, 1000.0f, scale, height, 900.0);
}

// Pixels 150 ... 169 across and 230 ... 249 down: 5 m from the mast at its nearest, (150, 240).
Building square(double height = 9.0, int floors = 3)
{
    // 20 x 20 pixels, and by default 9 m over 3 floors: 3 m each, which puts the receiving heights
    // at 1.5, 4.5 and 7.5 m.
    return test::buildingOver(QStringLiteral("Scuola"), 150, 230, 169, 249, height, floors);
}

// Both distances are in metres, not pixels; dh is the antenna's height less that of the receiving
// point. For the ground floor, 5 m away: 173.20711 / sqrt(25 + 18.5^2) = 9.04 V/m.
double fieldAtDistance(double horizontal, double dh)
{
    return d1000 / std::sqrt(horizontal * horizontal + dh * dh);
}

// The tolerance is relative to b, so the expected value goes second: around 9 V/m it allows about
// 0.0009 V/m. A NaN on either side fails.
bool near(double a, double b)
{
    return std::abs(a - b) <= 1e-4 * std::abs(b);
}

} // namespace

class TestBuildings : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests. With the C locale as default, numbers that go through a default
    // QLocale read the same on any machine.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    // The expected heights are base + k * height / floors + 1.5, and base + height + 1.5 for the
    // roof. Raised by 2 m, 9 m in 3 floors gives 3.5, 6.5 and 9.5, then 2 + 9 + 1.5 = 12.5. The
    // 1.5 m are counted from the floor and are not half the storey: one floor of 4 m still gives
    // 1.5. A negative base is accepted and gives heights below the plane.
    void levels_data()
    {
        QTest::addColumn<double>("base");
        QTest::addColumn<double>("height");
        QTest::addColumn<int>("floors");
        QTest::addColumn<bool>("roof");
        QTest::addColumn<QList<double>>("heights");
        QTest::newRow("three floors") << 0.0 << 9.0 << 3 << false << QList<double>{1.5, 4.5, 7.5};
        QTest::newRow("raised, with its roof")
            << 2.0 << 9.0 << 3 << true << QList<double>{3.5, 6.5, 9.5, 12.5};
        QTest::newRow("one floor") << 0.0 << 4.0 << 1 << false << QList<double>{1.5};
        QTest::newRow("down a slope") << -3.0 << 6.0 << 2 << false << QList<double>{-1.5, 1.5};
    }

    void levels()
    {
        QFETCH(double, base);
        QFETCH(double, height);
        QFETCH(int, floors);
        QFETCH(bool, roof);
        QFETCH(QList<double>, heights);
        Building building = square(height, floors);
        building.base = base;
        building.roof = roof;
        const std::vector<BuildingLevel> levels = buildingLevels(building);
        // Must come before the loop: a failed QCOMPARE leaves the function, so the indexing below
        // cannot run past a list that is too short.
        QCOMPARE(int(levels.size()), int(heights.size()));
        for (int k = 0; k < heights.size(); ++k) {
            QCOMPARE(levels[std::size_t(k)].height, heights[k]);
            // The roof is the last level, after the ordinary floors, and takes ExposureOnly
            // whatever the environment of the building.
            const bool isRoof = roof && k + 1 == heights.size();
            QCOMPARE(levels[std::size_t(k)].roof, isRoof);
            QCOMPARE(levels[std::size_t(k)].environment,
                     isRoof ? Environment::ExposureOnly : Environment::IndoorWithWindows);
        }
        // The plan's plane raises them all.
        QCOMPARE(buildingLevels(building, 10.0).front().height, heights.front() + 10.0);
    }

    // The rows fit height / 3 rounded and then held between 1 and 200: 4.5 / 3 = 1.5 gives 2, 3000
    // / 3 = 1000 is cut to 200, and both 0.33 and a negative height end at 1.
    void defaultFloorsFromHeight_data()
    {
        QTest::addColumn<double>("height");
        QTest::addColumn<int>("floors");
        QTest::newRow("low") << 1.0 << 1;
        QTest::newRow("a half rounds away") << 4.5 << 2;
        QTest::newRow("eight floors") << 24.0 << 8;
        QTest::newRow("beyond 200 floors") << 3000.0 << 200;
        QTest::newRow("not a height") << -9.0 << 1;
    }

    void defaultFloorsFromHeight()
    {
        QFETCH(double, height);
        QFETCH(int, floors);
        QCOMPARE(defaultFloors(height), floors);
    }

    // A row spoils one property of a good building, so the message can be tied to it. An empty
    // problem marks a building that must be accepted.
    void problems_data()
    {
        QTest::addColumn<Building>("building");
        QTest::addColumn<QString>("problem");
        Building two = square();
        two.outline.resize(2);
        QTest::newRow("two corners") << two << "meno di 3 vertici";
        QTest::newRow("no height") << square(0.0) << "Altezza (m)";
        QTest::newRow("over 1000 m") << square(1000.5) << "Altezza (m)";
        QTest::newRow("no floor") << square(9.0, 0) << "Piani";
        // 900 m keeps the height within its own limit, leaving the count of floors as the one
        // thing wrong.
        QTest::newRow("201 floors") << square(900.0, 201) << "Piani";
        Building corner = square();
        // A NaN compares false with everything, so a plain "too far" comparison would let it
        // through; it has a message of its own.
        corner.outline[1].setX(std::nan(""));
        QTest::newRow("a corner not a number") << corner << "non è un numero";
        Building far = square();
        // One pixel beyond the limit on the negative side: the distance counts in both directions.
        far.outline[2].setY(-1e6 - 1);
        QTest::newRow("a corner far off") << far << "a più di 1000000 pixel";
        Building named = square();
        named.name = QString(501, QLatin1Char('a'));
        QTest::newRow("a name of 501 characters") << named << "più di 500 caratteri";
        // Both upper limits are inclusive: 1000 m and 200 floors are still usable.
        QTest::newRow("usable") << square(1000.0, 200) << "";
    }

    void problems()
    {
        QFETCH(Building, building);
        QFETCH(QString, problem);
        // An empty optional means that the building can be used; otherwise it holds the message to
        // show.
        const std::optional<QString> found = buildingProblem(building);
        QCOMPARE(found.has_value(), !problem.isEmpty());
        // The message names the building, unless its name is what is wrong.
        if (found)
            QVERIFY2(found->contains(problem) && (building.name != QStringLiteral("Scuola") ||
                                                  found->contains(QStringLiteral("Scuola"))),
                     qPrintable(*found));
    }

    // The even-odd rule, pixel centres: an L of 10 x 4 and 4 x 6 pixels, the notch outside.
    void pixelsOfAnL()
    {
        // The corners lie on half pixels, so no pixel centre falls on an edge and the count leaves
        // no doubt: 9.5 to 19.5 takes in the centres 10 to 19.
        const std::vector<QPointF> l{{9.5, 9.5},   {19.5, 9.5},  {19.5, 13.5},
                                     {13.5, 13.5}, {13.5, 19.5}, {9.5, 19.5}};
        const std::vector<QPoint> pixels = pixelsInside(l);
        QCOMPARE(int(pixels.size()), 10 * 4 + 4 * 6);
        // The pixels come row by row from the top, left to right within a row. The first is the
        // top left corner and the last is the end of the lower leg, whose columns are 10 to 13.
        QCOMPARE(pixels.front(), QPoint(10, 10));
        QCOMPARE(pixels.back(), QPoint(13, 19));
        QVERIFY(insideOutline(l, QPointF(12, 18)));
        // Inside the rectangle around the L but in its notch, so a test against the bounds alone
        // would get it wrong.
        QVERIFY(!insideOutline(l, QPointF(16, 16)));
        // The list of pixels and the test of a single point must agree on the same outline.
        for (const QPoint &p : pixels)
            QVERIFY(insideOutline(l, p));
        // Cut by the canvas's edges.
        QCOMPARE(int(pixelsInside(test::pixelRectangle(-5, -5, 4, 4)).size()), 25);
        // Negative pixels are dropped even without a size; the size also cuts on the right and
        // below. 3 x 2 leaves columns 0 to 2 and rows 0 to 1.
        QCOMPARE(int(pixelsInside(test::pixelRectangle(-5, -5, 4, 4), QSize(3, 2)).size()), 6);
    }

    // Each floor's largest field at the pixel nearest the mast, 5 m away; the quotient and the
    // 24-hour field there too.
    void squareBesideTheMast()
    {
        Site site;
        site.sources = {mast()};
        site.buildings = {square()};
        const std::vector<BuildingVerdict> verdicts = verifyBuildings(site, Norm::It2024);
        QCOMPARE(int(verdicts.size()), 1);
        const BuildingVerdict &verdict = verdicts.front();
        QCOMPARE(int(verdict.levels.size()), 3);
        const double floorHeights[] = {1.5, 4.5, 7.5};
        for (int k = 0; k < 3; ++k) {
            const LevelVerdict &level = verdict.levels[std::size_t(k)];
            // The nearest pixel is in the mast's own row, so the horizontal distance is (150 -
            // 100) * 0.1 = 5 m on every floor and only the height difference changes: 18.5, 15.5
            // and 12.5 m.
            const double e = fieldAtDistance(5.0, antennaAt - floorHeights[k]);
            QVERIFY2(near(level.field, e), qPrintable(QString::number(level.field)));
            QCOMPARE(level.fieldAt, QPoint(150, 240));
            // The quotient is the square of field over limit: (9.04 / 20)^2 = 0.20 on the ground
            // floor.
            QVERIFY(near(level.exposureQuotient, e * e / 400.0));
            QCOMPARE(level.quotientAt, QPoint(150, 240));
            // The 24-hour field is optional, so it is tested before it is read. Walls with windows
            // take nothing off it: it equals the plain field.
            QVERIFY(level.field24h && near(*level.field24h, e));
            QCOMPARE(level.pixels, 400);
            QVERIFY(!level.antennaInside);
        }
        // 9.04, 10.49 and 12.86 V/m: within the attention value of 15 V/m.
        QVERIFY(verdict.complies);
        // An index into the levels, counted from 0: the top floor, closest in height to the
        // antenna.
        QCOMPARE(*verdict.worst, 2);
        // Against 6 V/m every floor exceeds it.
        const BuildingVerdict old = verifyBuildings(site, Norm::It2003).front();
        QVERIFY(!old.complies);
        for (const LevelVerdict &level : old.levels) {
            // The limit still holds here; it is the attention value alone that makes the floors
            // fail, and the text has to say which of the two it was.
            QVERIFY(level.limitHolds && !level.attentionHolds);
            QCOMPARE(levelVerdictText(level), QStringLiteral("supera il valore di attenzione"));
        }
        // ICNIRP has no attention value: no 24-hour field.
        QVERIFY(!verifyBuildings(site, Norm::Icnirp2020).front().levels.front().field24h);
    }

    // A walkable roof 10.5 m up, 9.5 m under the antenna: 16.13 V/m exceeds 15 V/m, but only the
    // limit counts there (a quotient of 0.65).
    void walkableRoofJudgedByTheLimit()
    {
        Site site;
        site.sources = {mast()};
        Building building = square();
        // Adds a fourth level to the three floors, at 9 + 1.5 = 10.5 m.
        building.roof = true;
        site.buildings = {building};
        const BuildingVerdict verdict = verifyBuildings(site, Norm::It2024).front();
        QCOMPARE(int(verdict.levels.size()), 4);
        const LevelVerdict &roof = verdict.levels.back();
        QVERIFY(roof.level.roof);
        QCOMPARE(roof.level.height, 10.5);
        const double e = fieldAtDistance(5.0, 9.5);
        QVERIFY(near(roof.field, e));
        QVERIFY(near(*roof.field24h, e));
        // Keeps the test meaningful: if the field were below 15 V/m, attentionHolds would be true
        // for an ordinary floor as well and the roof's exemption would go untested.
        QVERIFY(*roof.field24h > 15.0);
        QVERIFY(near(roof.exposureQuotient, e * e / 400.0));
        QVERIFY(roof.attentionHolds && roof.complies);
        QVERIFY(verdict.complies);
        // For a roof the index does not matter, the name is the same word; for floors it counts
        // from 0, the ground floor.
        QCOMPARE(levelName(roof.level, 3), QStringLiteral("Copertura"));
        QCOMPARE(levelName(verdict.levels[0].level, 0), QStringLiteral("Piano terra"));
        QCOMPARE(levelName(verdict.levels[2].level, 2), QStringLiteral("Piano 2"));
        // The same place as an ordinary floor would not comply.
        building.roof = false;
        // 12 m in 4 floors keeps 3 m a floor, so the top one is at 9 + 1.5 = 10.5 m: the roof's
        // height and field, judged this time as a place where people stay.
        building.height = 12.0;
        building.floors = 4; // floors at 1.5, 4.5, 7.5 and 10.5 m
        site.buildings = {building};
        const LevelVerdict top = verifyBuildings(site, Norm::It2024).front().levels.back();
        QVERIFY(near(*top.field24h, e));
        QVERIFY(!top.attentionHolds && !top.complies);
    }

    // Walls without windows take 6 dB above 400 MHz from the 24-hour field, not the quotient.
    void wallsWithoutWindows()
    {
        Site site;
        site.sources = {mast()};
        Building building = square();
        building.environment = Environment::IndoorNoWindows;
        building.roof = true;
        site.buildings = {building};
        const BuildingVerdict verdict = verifyBuildings(site, Norm::It2024).front();
        const double e = fieldAtDistance(5.0, antennaAt - 1.5);
        // 6 dB on a field is a factor of 10^(-6/20) = 0.501, so 9.04 V/m outside counts as about
        // 4.53 V/m inside.
        QVERIFY(near(*verdict.levels.front().field24h, e * std::pow(10.0, -0.3)));
        // The plain field keeps its outdoor value; the walls enter the 24-hour field alone.
        QVERIFY(near(verdict.levels.front().field, e));
        // The roof stays outdoors.
        QVERIFY(near(*verdict.levels.back().field24h, fieldAtDistance(5.0, 9.5)));
    }

    // The building under the mast: straight under it the field is d / dh; an antenna within a
    // floor's volume makes that floor fail.
    void underTheMast()
    {
        Site site;
        // Column 160 is within the building's 150 to 169. The horizontal distance is then 0 and
        // the ground floor gets 173.20711 / 18.5 = 9.36 V/m.
        site.sources = {mast(160.0f, 240)};
        site.buildings = {square()};
        const BuildingVerdict verdict = verifyBuildings(site, Norm::It2024).front();
        const LevelVerdict &ground = verdict.levels.front();
        QCOMPARE(ground.fieldAt, QPoint(160, 240));
        QVERIFY2(near(ground.field, d1000 / 18.5), qPrintable(QString::number(ground.field)));
        QVERIFY(!ground.antennaInside);

        // The floors fill 0 to 3, 3 to 6 and 6 to 9 m, so an antenna at 4 m is in the second one,
        // index 1, and not in the ground floor.
        site.sources = {mast(160.0f, 240, 4.0)};
        const BuildingVerdict inside = verifyBuildings(site, Norm::It2024).front();
        QVERIFY(!inside.levels[0].antennaInside);
        // Compared as an optional because 0 is a hit here: no antenna is an empty optional, not a
        // zero.
        QCOMPARE(inside.levels[1].antennaInside, std::optional<int>(0));
        QVERIFY(!inside.levels[1].complies);
        QVERIFY(levelVerdictText(inside.levels[1])
                    .contains(QStringLiteral("antenna nel volume dell'edificio")));
        QVERIFY(!inside.complies);
    }

    // --verifica counts the buildings: their floors, and "complies" at the top.
    void verificationJsonNamesTheBuildings()
    {
        Site site;
        site.sources = {mast()};
        Building building = square();
        building.roof = true;
        site.buildings = {building};
        const SiteVerification passing = verifySite(site, Norm::It2024);
        QVERIFY(passing.complies);
        // The text is parsed again rather than searched, so the test depends on keys and values
        // and not on layout.
        const QJsonObject root = QJsonDocument::fromJson(verificationJson(site, passing)).object();
        QVERIFY(root.value("complies").toBool());
        const QJsonArray buildings = root.value("buildings").toArray();
        QCOMPARE(buildings.size(), 1);
        const QJsonObject first = buildings.at(0).toObject();
        QCOMPARE(first.value("name").toString(), QStringLiteral("Scuola"));
        const QJsonArray floors = first.value("floors").toArray();
        // Three floors and the roof, which is listed with them as the last.
        QCOMPARE(floors.size(), 4);
        const QJsonObject ground = floors.at(0).toObject();
        QCOMPARE(ground.value("height").toDouble(), 1.5);
        QCOMPARE(ground.value("environment").toString(), QStringLiteral("indoorWithWindows"));
        QCOMPARE(ground.value("x").toInt(), 150);
        QCOMPARE(ground.value("y").toInt(), 240);
        QVERIFY(near(ground.value("field").toDouble(), fieldAtDistance(5.0, 18.5)));
        QCOMPARE(floors.at(3).toObject().value("environment").toString(),
                 QStringLiteral("exposureOnly"));

        const SiteVerification failing = verifySite(site, Norm::It2003);
        QVERIFY(!failing.complies);
        // With no single points to verify, the failure can come from the building alone.
        QVERIFY(failing.points.empty());
        const QJsonObject failed =
            QJsonDocument::fromJson(verificationJson(site, failing)).object();
        QVERIFY(!failed.value("complies").toBool());
        QVERIFY(!failed.value("buildings").toArray().at(0).toObject().value("complies").toBool());
        // Buildings are numbered from 1 in the sentence, while floors keep their names.
        QVERIFY(complianceSentence(failing).contains(QStringLiteral("E1 piano terra")));

        // Without buildings nothing is added.
        site.buildings.clear();
        const QJsonObject none =
            QJsonDocument::fromJson(verificationJson(site, verifySite(site, Norm::It2024)))
                .object();
        QVERIFY(!none.contains("buildings"));
    }

    void siteFileKeepsBuildings()
    {
        SiteFile file;
        file.site.sources = {mast()};
        // The mast was made at 0.1 m a pixel; it takes the file's own scale, so that source and
        // file agree before writing.
        file.site.sources.front().metresPerPixel = file.metresPerPixel;
        QVERIFY(!siteFileText(file).contains("buildings"));
        Building plain = square();
        plain.name.clear();
        // 700.3 has no exact binary form, so the text must carry enough digits for the corner to
        // compare equal after reading.
        plain.outline.push_back(QPointF(-1234.125, 700.3)); // beyond the canvas
        // Sets base, environment and roof away from their defaults, so a property lost in writing
        // or reading would show in the comparison.
        Building full = square(24.0, 8);
        full.base = 2.5;
        full.environment = Environment::IndoorNoWindows;
        full.roof = true;
        file.site.buildings = {plain, full};
        const QByteArray text = siteFileText(file);
        const Read<SiteFile> read = parseSiteFile(text, QStringLiteral("sito.ondaviva"));
        QVERIFY2(read.ok(), qPrintable(read.error()));
        QVERIFY(read->site.buildings == file.site.buildings);
        // The plain building has no name, a base of 0, windows and no walkable roof. These are
        // left out of the text, and the reader has to put the same defaults back.
        const QJsonObject first =
            QJsonDocument::fromJson(text).object().value("buildings").toArray().at(0).toObject();
        // Only what is set.
        QCOMPARE(first.keys(), (QStringList{"floors", "height", "outline"}));
    }

    // Written as raw JSON, since several of these values, such as 2.5 floors or a roof of 1, could
    // not be held by a Building at all.
    void siteFileRefusesBadBuildings_data()
    {
        QTest::addColumn<QByteArray>("building");
        QTest::addColumn<QString>("problem");
        QTest::newRow("two corners") << QByteArray(R"({"outline": [[0, 0], [1, 1]], "height": 9,
                                                       "floors": 3})")
                                     << "meno di 3 vertici";
        QTest::newRow("no height") << QByteArray(R"({"outline": [[0, 0], [1, 1], [0, 1]],
                                                     "floors": 3})")
                                   << "manca";
        QTest::newRow("half a floor") << QByteArray(R"({"outline": [[0, 0], [1, 1], [0, 1]],
                                                        "height": 9, "floors": 2.5})")
                                      << "Piani";
        QTest::newRow("far away") << QByteArray(R"({"outline": [[0, 0], [1, 1], [0, 1e7]],
                                                    "height": 9, "floors": 3})")
                                  << "a più di 1000000 pixel";
        QTest::newRow("unknown environment")
            << QByteArray(R"({"outline": [[0, 0], [1, 1], [0, 1]], "height": 9, "floors": 3,
                              "environment": "cantina"})")
            << "cantina";
        QTest::newRow("roof not a boolean")
            << QByteArray(R"({"outline": [[0, 0], [1, 1], [0, 1]], "height": 9, "floors": 3,
                              "roof": 1})")
            << "roof";
    }

    void siteFileRefusesBadBuildings()
    {
        QFETCH(QByteArray, building);
        QFETCH(QString, problem);
        SiteFile file;
        QByteArray text = siteFileText(file);
        // The last brace closes the root object. Inserting just before it adds one more key to a
        // file that is otherwise good, so a refusal comes from the building.
        const qsizetype end = text.lastIndexOf('}');
        text.insert(end, QByteArray(", \"buildings\": [") + building + "]");
        const Read<SiteFile> read = parseSiteFile(text, QStringLiteral("sito.ondaviva"));
        QVERIFY(!read.ok());
        // The message has to give the building's place in the list, from 0, besides the problem
        // itself.
        QVERIFY2(read.error().contains(problem) && read.error().contains("buildings[0]"),
                 qPrintable(read.error()));
    }
};

// Starts a QCoreApplication without a GUI, so no display is needed.
QTEST_GUILESS_MAIN(TestBuildings)
#include "tst_buildings.moc"
