// Sources and points from a table on a georeferenced plan, against values worked out by hand:
// in EPSG:32632 (UTM 32N, central meridian 9°E) the point at 45°N 9°E lies at E 500000 and
// N 0.9996 × 4984944.378 (the meridian arc of WGS84 to 45°) = 4982950.400.
#include "model/mapprojection.h"
#include "model/sitetables.h"

#include <QtTest>

#include <cmath>

using namespace ondaviva;

namespace {

// Every georeference in these tests is in this system, so distances on the map are metres and the
// expected canvas positions are plain differences of eastings and northings.
const QString utm32 = QStringLiteral("EPSG:32632");

// 1 m a pixel, north up: canvas (x, y) is at E 499900 + x, N 4983000 − y.
Georeference northUp(double rotation = 0.0)
{
    // The origin is the map position of canvas (0, 0). No scale is stored here: the readers take
    // the metres per pixel as their last argument, which has to be 1.0f for the sums in these
    // tests to hold.
    return Georeference{utm32, 499900.0, 4983000.0, rotation, Georeference::From::ControlPoints};
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// fills the table for the slot of the same name, which then runs once for each row.
class TestSiteTables : public QObject
{
    Q_OBJECT

private slots:
    void sourcesWithDecimalCommas();
    void commasBetweenCells();
    void azimuthToDirection_data();
    void azimuthToDirection();
    void refusals_data();
    void refusals();
    void points();
    void pointRefusals_data();
    void pointRefusals();
    void exportReadsBack();
    void exportRefusesASection();
};

// ";" between the cells, decimal commas, columns in an order of their own and in any case;
// the second row by latitude and longitude. Blank lines count as rows of the spreadsheet.
void TestSiteTables::sourcesWithDecimalCommas()
{
    // The text starts with a UTF-8 byte order mark and its lines end in CR LF. The mark sits right
    // before "Potenza", so a reader that kept it would find no power column. Row A leaves lat and
    // lon empty and row B leaves est and nord empty: each row may choose its own pair.
    const QByteArray table = "\xEF\xBB\xBF"
                             "Potenza;NOME;est;nord;lat;lon;quota;azimut;antenna;tilt;frequenza;"
                             "alpha24h\r\n"
                             "12,5;Tetto A;500010,25;4982900,6;;;21,5;0;a.ant;4;;\r\n"
                             "\r\n"
                             "40;Tetto B;;;45;9;30;90,5;sub/b.ant;;900;0,5\r\n";
    const Read<std::vector<SourceRow>> rows = readSourcesTable(table, northUp(), 1.0f);
    QVERIFY2(rows, qPrintable(rows.error()));
    QCOMPARE(rows->size(), std::size_t(2));
    const SourceRow &a = rows->at(0);
    // The header is row 1, so A is row 2, the blank line is row 3 and B is row 4, the numbers a
    // spreadsheet would show beside them.
    QCOMPARE(a.row, 2);
    QCOMPARE(a.name, QString("Tetto A"));
    // E 500010.25 → x 110.25; N 4982900.6 → y 99.4, the click's row 99.
    QCOMPARE(a.originX, 110.25f);
    QCOMPARE(a.originY, std::int16_t(99));
    QCOMPARE(a.height, 21.5);
    QCOMPARE(a.powerW, 12.5);
    QCOMPARE(a.tilt, 4.0);
    QCOMPARE(a.antenna, QString("a.ant"));
    // An empty frequency cell reads as no value at all, while an empty alpha24h reads as 1 and an
    // empty tilt, as in row B, reads as 0.
    QVERIFY(!a.frequencyMHz);
    QCOMPARE(a.alpha24h, 1.0);
    const SourceRow &b = rows->at(1);
    QCOMPARE(b.row, 4);
    // 45°N 9°E: E 500000 → x 100; N 4982950.400 → y 49.600, row 50.
    QVERIFY2(std::abs(b.map.x() - 500000.0) < 0.001,
             qPrintable(QString::number(b.map.x(), 'f', 4)));
    QVERIFY2(std::abs(b.map.y() - 4982950.400) < 0.001,
             qPrintable(QString::number(b.map.y(), 'f', 4)));
    // The projected position carries a small rounding error, so x is compared with a tolerance.
    // The row can be compared exactly: 49.600 is a tenth of a pixel from 49.5, where the rounding
    // would change, far more than the millimetre allowed above.
    QVERIFY(std::abs(b.originX - 100.0f) < 0.001f);
    QCOMPARE(b.originY, std::int16_t(50));
    // On the central meridian geographic north is grid north.
    QVERIFY(std::abs(b.direction - 90.5) < 1e-6);
    QCOMPARE(b.tilt, 0.0);
    QCOMPARE(b.frequencyMHz, std::optional<double>(900.0));
    QCOMPARE(b.alpha24h, 0.5);
    QCOMPARE(b.antenna, QString("sub/b.ant"));
}

// "," between the cells: decimal points only, and a quoted cell may hold a comma.
void TestSiteTables::commasBetweenCells()
{
    // Inside a quoted cell two quotes stand for one, so the name comes out as Tetto, lato "nord"
    // with its comma kept and the cells after it stay in their columns.
    const QByteArray table = "nome,est,nord,quota,azimut,potenza,antenna\n"
                             "\"Tetto, lato \"\"nord\"\"\",500000.5,4982990,3,180,20,a.ant\n";
    const Read<std::vector<SourceRow>> rows = readSourcesTable(table, northUp(), 1.0f);
    QVERIFY2(rows, qPrintable(rows.error()));
    QCOMPARE(rows->front().name, QString("Tetto, lato \"nord\""));
    // E 500000.5 − 499900 gives x 100.5, and N 4983000 − 4982990 gives y 10.
    QCOMPARE(rows->front().originX, 100.5f);
    QCOMPARE(rows->front().originY, std::int16_t(10));
    QCOMPARE(rows->front().powerW, 20.0);

    // The quotes keep 20,5 together as one cell, so it reaches the number check whole. Without
    // them the comma would split it in two and push the antenna one column along.
    const QByteArray decimalComma = "nome,est,nord,quota,azimut,potenza,antenna\n"
                                    "A,500000,4982990,3,180,\"20,5\",a.ant\n";
    QCOMPARE(readSourcesTable(decimalComma, northUp(), 1.0f).error(),
             QString("Riga 2, colonna \"potenza\": \"20,5\" non è un numero"));
}

// A direction is A + β − θ: β is 0 on the central meridian; at 45°N 10°E geographic north has
// the grid bearing −(1° × sin 45°) = −0.70711° (the convergence, east of the meridian).
void TestSiteTables::azimuthToDirection_data()
{
    // The column names must match the QFETCH names in the test. Here rotation is θ, azimuth is A,
    // and direction is the expected result, wrapped into the range from 0 to 360.
    QTest::addColumn<double>("longitude");
    QTest::addColumn<double>("rotation");
    QTest::addColumn<double>("azimuth");
    QTest::addColumn<double>("direction");
    QTest::newRow("meridian, north up") << 9.0 << 0.0 << 30.0 << 30.0;
    // 30 − 40 = −10, which wraps to 350; the next row goes over the top instead, 350 + 15 = 365,
    // and wraps to 5.
    QTest::newRow("meridian, plan turned 40") << 9.0 << 40.0 << 30.0 << 350.0;
    QTest::newRow("meridian, plan turned -15") << 9.0 << -15.0 << 350.0 << 5.0;
    // 90 − 0.70711 = 89.29289. With the plan turned 10 as well, azimuth 0 gives −0.70711 − 10 =
    // −10.70711, which wraps to 349.29289.
    QTest::newRow("one degree east, north up") << 10.0 << 0.0 << 90.0 << 89.29289;
    QTest::newRow("one degree east, turned 10") << 10.0 << 10.0 << 0.0 << 349.29289;
}

void TestSiteTables::azimuthToDirection()
{
    QFETCH(double, longitude);
    QFETCH(double, rotation);
    QFETCH(double, azimuth);
    QFETCH(double, direction);
    // The plan's (100, 100) lies on the row's point.
    const Read<QPointF> map = fromLongitudeLatitude(utm32, QPointF(longitude, 45.0));
    // The map point is dereferenced below, so a failed projection has to stop the test here.
    QVERIFY(map);
    const double t = rotation * M_PI / 180.0;
    // A canvas point (x, y) lies at E0 + x cos t − y sin t and N0 − (x sin t + y cos t) when the
    // scale is 1. Solving for the origin with x = y = 100 puts the row's point at (100, 100)
    // whatever the rotation: unturned, the origin is 100 m west and 100 m north of it; turned 40,
    // it is 12.3 m west and 140.9 m north.
    const Georeference georeference{utm32, map->x() - (100 * std::cos(t) - 100 * std::sin(t)),
                                    map->y() + (100 * std::sin(t) + 100 * std::cos(t)), rotation,
                                    Georeference::From::ControlPoints};
    const QByteArray table = "nome;lat;lon;quota;azimut;potenza;antenna\nA;45;" +
                             QByteArray::number(longitude) + ";3;" + QByteArray::number(azimuth) +
                             ";10;a.ant\n";
    const Read<std::vector<SourceRow>> rows = readSourcesTable(table, georeference, 1.0f);
    QVERIFY2(rows, qPrintable(rows.error()));
    QVERIFY(std::abs(rows->front().originX - 100.0f) < 0.001f);
    QCOMPARE(rows->front().originY, std::int16_t(100));
    // The tolerance covers the expected values, which are rounded and use the first-order formula
    // for the convergence. A plain difference is enough because no expected direction lies next to
    // the wrap at 0 and 360.
    QVERIFY2(std::abs(rows->front().direction - direction) < 0.01,
             qPrintable(QString::number(rows->front().direction, 'f', 6)));
}

// Each mistake: one line naming the row and the column, nothing read.
void TestSiteTables::refusals_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QString>("message");
    // Ten columns, in the same order as the rows below. A good row ends in two empty cells,
    // frequency and alpha24h, both of which may be left out.
    const QByteArray header =
        "nome;est;nord;quota;azimut;tilt;potenza;antenna;frequenza;alpha24h\n";
    const QByteArray good = "A;500000;4982900;3;0;0;10;a.ant;;\n";
    // The header and two good rows come first, so the bad one is row 4. One bad cell refuses the
    // whole table, good rows included.
    QTest::newRow("bad number") << header + good + good + "C;500000;4982900;3;0;0;dieci;a.ant;;\n"
                                << "Riga 4, colonna \"potenza\": \"dieci\" non è un numero";
    QTest::newRow("negative power") << header + "A;500000;4982900;3;0;0;-1;a.ant;;\n"
                                    << "Riga 2, colonna \"potenza\": bisogna inserire un numero "
                                       "di watt maggiore o uguale a 0";
    // After the row and the column the message speaks of an input box ("casella") by its label,
    // not of a table cell. The tilt, frequency and alpha messages are built the same way.
    QTest::newRow("height") << header + "A;500000;4982900;-2;0;0;10;a.ant;;\n"
                            << "Riga 2, colonna \"quota\": Bisogna inserire nella casella 'Quota "
                               "antenna' un numero di metri da 0 a 10000";
    QTest::newRow("tilt") << header + "A;500000;4982900;3;0;91;10;a.ant;;\n"
                          << "Riga 2, colonna \"tilt\": Bisogna inserire nella casella 'Tilt "
                             "meccanico' un numero di gradi da -90 a 90 (positivo verso il basso)";
    // A written 0 is out of range, unlike an empty cell, which means that no frequency is given.
    QTest::newRow("frequency") << header + "A;500000;4982900;3;0;0;10;a.ant;0;\n"
                               << "Riga 2, colonna \"frequenza\": Bisogna inserire nella casella "
                                  "'Frequenza (MHz)' un numero di MHz oltre 0.1 e fino a 300000";
    // "1,5" is a valid number in a table split by semicolons, so it gets past the number check and
    // is refused for being over 1.
    QTest::newRow("alpha") << header + "A;500000;4982900;3;0;0;10;a.ant;;1,5\n"
                           << "Riga 2, colonna \"alpha24h\": Bisogna inserire nella casella "
                              "'α24h' un numero oltre 0 e fino a 1";
    // Azimuth has no default: an empty cell is an error here, whereas the tilt beside it could be
    // left empty.
    QTest::newRow("missing value") << header + "A;500000;4982900;3;;0;10;a.ant;;\n"
                                   << "Riga 2, colonna \"azimut\": manca il valore";
    QTest::newRow("missing antenna") << header + "A;500000;4982900;3;0;0;10;;;\n"
                                     << "Riga 2, colonna \"antenna\": manca il file antenna";
    // E 500540 is x 640, just past the right edge; exportReadsBack reads 639.9 back without
    // trouble.
    QTest::newRow("east of the canvas") << header + "A;500540;4982900;3;0;0;10;a.ant;;\n"
                                        << "Riga 2, colonna \"est\": il punto cade fuori dalla "
                                           "planimetria";
    // N 4982520.5 is y 479.5, which rounds to row 480, while 479 is still accepted. The message
    // names "est" although the northing is at fault: a point off the plan is reported under the
    // first column of its pair.
    QTest::newRow("half a row below the canvas")
        << header + "A;500000;4982520,5;3;0;0;10;a.ant;;\n"
        << "Riga 2, colonna \"est\": il punto cade fuori dalla planimetria";
    // A hundredth of a degree is about 1.1 km, so the point falls far above the top edge. The row
    // gave its place as lat and lon, so the message names "lat".
    QTest::newRow("latitude off the canvas")
        << QByteArray("nome;lat;lon;quota;azimut;potenza;antenna\nA;45,01;9;3;0;10;a.ant\n")
        << "Riga 2, colonna \"lat\": il punto cade fuori dalla planimetria";
    // 95 is refused as a latitude, with a message of its own, and not as a point off the plan.
    QTest::newRow("latitude beyond the pole")
        << QByteArray("nome;lat;lon;quota;azimut;potenza;antenna\nA;95;9;3;0;10;a.ant\n")
        << "Riga 2, colonna \"lat\": la latitudine va da -90 a 90 gradi";
    // The error is about the header, so it carries no row number and comes before any complaint
    // about the row below, which has more cells than this header has columns.
    QTest::newRow("no power column") << QByteArray("nome;est;nord;quota;azimut;antenna\n") + good
                                     << "Manca la colonna \"potenza\"";
    // One column from each pair does not make a place, so both possible pairs are named.
    QTest::newRow("no place columns")
        << QByteArray("nome;est;lat;quota;azimut;potenza;antenna\nA;1;2;3;0;10;a.ant\n")
        << "Mancano le colonne \"est\" e \"nord\" (o \"lat\" e \"lon\")";
    QTest::newRow("header alone") << header << "La tabella non ha righe oltre l'intestazione";
    QTest::newRow("empty") << QByteArray() << "La tabella è vuota: manca anche l'intestazione";
    // One row over the limit. The expected text spells out 10000, so it has to change together
    // with maxTableRows.
    QByteArray tooLong = header;
    for (int i = 0; i < maxTableRows + 1; ++i)
        tooLong += good;
    QTest::newRow("10001 rows") << tooLong
                                << "La tabella ha più di 10000 righe oltre l'intestazione";
}

void TestSiteTables::refusals()
{
    QFETCH(QByteArray, table);
    QFETCH(QString, message);
    const Read<std::vector<SourceRow>> rows = readSourcesTable(table, northUp(), 1.0f);
    QVERIFY(!rows);
    // The whole text is compared, accents and quotes included, so rewording a message in the
    // reader means changing the table above too.
    QCOMPARE(rows.error(), message);
}

// Points: the point itself (no whole row), the height when given, the environment by its
// Italian name or the site file's.
void TestSiteTables::points()
{
    // The second row leaves height and environment empty. The environments also differ in kind:
    // the first is an Italian name with a capital, though the refusal message lists it in lower
    // case, and the last is the site file's own word.
    const QByteArray table = "nome;est;nord;quota;ambiente\n"
                             "Balcone;500020,5;4982899,25;4,5;Interno con finestre\n"
                             "Giardino;500001;4982999;;\n"
                             "Terrazzo;500002;4982998;1,5;exposureOnly\n";
    const Read<std::vector<PointRow>> rows = readPointsTable(table, northUp(), 1.0f);
    QVERIFY2(rows, qPrintable(rows.error()));
    QCOMPARE(rows->size(), std::size_t(3));
    // N 4982899.25 gives y 100.75, kept as it is; a source at the same place would be rounded to
    // row 101.
    QCOMPARE(rows->at(0).point.at, QPointF(120.5, 100.75));
    QCOMPARE(rows->at(0).point.name, QString("Balcone"));
    QCOMPARE(rows->at(0).point.height, std::optional<double>(4.5));
    QCOMPARE(rows->at(0).point.environment, Environment::IndoorWithWindows);
    QCOMPARE(rows->at(1).point.at, QPointF(101, 1));
    // An empty height stays without a value instead of becoming 0, and an empty environment means
    // outdoors.
    QVERIFY(!rows->at(1).point.height);
    QCOMPARE(rows->at(1).point.environment, Environment::Outdoor);
    QCOMPARE(rows->at(2).point.environment, Environment::ExposureOnly);
}

void TestSiteTables::pointRefusals_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QString>("message");
    // This header has no height column and the rows below have no environment column: both columns
    // may be absent, not just their cells empty.
    QTest::newRow("environment") << QByteArray("nome;est;nord;ambiente\nP;500000;4982900;cantina\n")
                                 << "Riga 2, colonna \"ambiente\": \"cantina\" non è un ambiente: "
                                    "deve valere \"esterno\", \"interno con finestre\", \"interno "
                                    "senza finestre\" o \"solo limite di esposizione\"";
    QTest::newRow("height") << QByteArray("nome;est;nord;quota\nP;500000;4982900;x\n")
                            << "Riga 2, colonna \"quota\": \"x\" non è un numero";
    // E 499899 is x −1, one pixel left of the plan.
    QTest::newRow("off the canvas") << QByteArray("nome;est;nord\nP;499899;4982900\n")
                                    << "Riga 2, colonna \"est\": il punto cade fuori dalla "
                                       "planimetria";
    QTest::newRow("no name column")
        << QByteArray("est;nord\n500000;4982900\n") << "Manca la colonna \"nome\"";
}

void TestSiteTables::pointRefusals()
{
    QFETCH(QByteArray, table);
    QFETCH(QString, message);
    const Read<std::vector<PointRow>> rows = readPointsTable(table, northUp(), 1.0f);
    QVERIFY(!rows);
    QCOMPARE(rows.error(), message);
}

// The table written reads back to the same clicks, directions, powers, heights, tilts,
// frequencies and alphas, on a plan turned off north and away from the central meridian.
void TestSiteTables::exportReadsBack()
{
    // At 2.3° east of the central meridian the convergence is about 2.3 × sin 44.5° = 1.6°. With
    // the plan turned 23.75 a direction of 0 is written as an azimuth near 25.4, so the reader has
    // to undo both angles.
    const Read<QPointF> map = fromLongitudeLatitude(utm32, QPointF(11.3, 44.5));
    QVERIFY(map);
    const Georeference georeference{utm32, map->x(), map->y(), 23.75,
                                    Georeference::From::ControlPoints};
    Site site;
    // Builds a source of a horizontal plan, the kind the export accepts. The semicolon in the
    // antenna's file name is the table's own separator, so the name survives only if the writer
    // quotes the cell.
    const auto source = [](float x, std::int16_t y, double direction, float power) {
        Source s;
        s.lobeKind = QStringLiteral("2");
        s.antennaName = QStringLiteral("Settore");
        s.antennaFile = QStringLiteral("settore; 1800.ant");
        s.originX = x;
        s.originY = y;
        s.direction = direction;
        s.powerW = power;
        s.metresPerPixel = 0.37f;
        return s;
    };
    site.sources.push_back(source(101.3f, 57, 0.0, 12.7f));
    // Nearly the far corner of the canvas, with a direction just below the wrap. This source alone
    // sets height, tilt, frequency and alpha; the others go through with the values a new Source
    // has.
    site.sources.push_back(source(639.9f, 479, 359.99, 0.1f));
    site.sources.back().height = 33.3;
    site.sources.back().mechanicalTilt = -2.5;
    site.sources.back().frequencyMHz = 1842.6;
    site.sources.back().alpha24h = 0.33;
    // The near corner. QCOMPARE allows doubles and floats a difference relative to their size, so
    // nothing at all at zero: this x and the first source's direction must come back as exactly 0.
    site.sources.push_back(source(0.0f, 0, 123.456789, 1234.5678f));

    const Read<QByteArray> text = sourcesTableText(site, georeference, 0.37f);
    QVERIFY2(text, qPrintable(text.error()));
    QVERIFY(
        text->startsWith("nome;est;nord;quota;azimut;tilt;potenza;antenna;frequenza;alpha24h\n"));
    const Read<std::vector<SourceRow>> rows = readSourcesTable(*text, georeference, 0.37f);
    QVERIFY2(rows, qPrintable(rows.error()));
    QCOMPARE(rows->size(), site.sources.size());
    for (std::size_t i = 0; i < rows->size(); ++i) {
        const Source &s = site.sources[i];
        const SourceRow &r = rows->at(i);
        // The sources were given no name of their own, so the rows are named by position: S1, S2,
        // S3.
        QCOMPARE(r.name, QStringLiteral("S%1").arg(i + 1));
        QCOMPARE(r.originX, s.originX);
        QCOMPARE(r.originY, s.originY);
        QCOMPARE(r.direction, s.direction);
        // The source keeps its power as a float and the row as a double. Narrowed again, the
        // number must give the very same float, so the table has to carry enough digits for it.
        QCOMPARE(float(r.powerW), s.powerW);
        QCOMPARE(r.height, s.height);
        QCOMPARE(r.tilt, s.mechanicalTilt);
        // A source with frequency 0 comes back with no value, and the two count as equal here.
        QCOMPARE(r.frequencyMHz.value_or(0.0), s.frequencyMHz);
        QCOMPARE(r.alpha24h, s.alpha24h);
        QCOMPARE(r.antenna, s.antennaFile);
    }
}

void TestSiteTables::exportRefusesASection()
{
    Site site;
    // The plan source comes first, so the refusal has to name the second one, counting from 1. One
    // vertical section is enough to refuse the whole table.
    site.sources.resize(2);
    site.sources[0].lobeKind = QStringLiteral("2");
    site.sources[1].lobeKind = QStringLiteral("1");
    QCOMPARE(sourcesTableText(site, northUp(), 1.0f).error(),
             QString("La sorgente 2 è di una sezione verticale: una tabella porta solo le "
                     "sorgenti di una pianta"));
}

// Runs with a core application only: nothing here draws, so no display is needed.
QTEST_GUILESS_MAIN(TestSiteTables)
#include "tst_sitetables.moc"
