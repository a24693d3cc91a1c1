#include "model/buildings.h"
#include "model/calibration.h"
#include "model/compliance.h"
#include "model/field.h"
#include "model/numbers.h"
#include "model/report.h"
#include "tests/buildingsample.h"
#include "tests/circlesite.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTest>

#include <cmath>

using namespace ondaviva;

Q_DECLARE_METATYPE(ondaviva::Norm)
Q_DECLARE_METATYPE(ondaviva::FieldLevelSet)

class TestReport : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void sourcesTableCalibrated();
    void sourcesTableInPixelsShowsTheTilt();
    void positionsRoundedAsThePanelRoundsThem_data();
    void positionsRoundedAsThePanelRoundsThem();
    void pointsReachTheirHighestLevel_data();
    void pointsReachTheirHighestLevel();
    void methodNamesTheNormsValues_data();
    void methodNamesTheNormsValues();
    void headingAndMethod();
    void calibrationFromTheScaleNamed();
    void complianceSection();
    void unverifiableSiteSaysWhy();
    void largestFieldPerHeight();
    void heightsMarkWhereTheyExceed_data();
    void heightsMarkWhereTheyExceed();
    void captionsNameTheirField();
    void heightMapsOfTheWorstHeights();
    void mapSourcesWithTheirEirp();
    void mapPointsNumberedAndNamed();
    void mergedTablesHoldEveryColumn();
    void sectionsPlacedFromTheReference_data();
    void sectionsPlacedFromTheReference();
    void conventionsSaidOnce();
    void siteDataOnTheFirstPage();
    void calibrationOnTwoPointsNamed();
    void coordinatesOfSourcesAndPoints();
    void georeferencedSiteSaysWhereItIs_data();
    void georeferencedSiteSaysWhereItIs();
    void buildingFloorsInTheTable_data();
    void buildingFloorsInTheTable();
    void buildingsSentenceNamesWhatFails();
    void noBuildingsNoWordOnThem();
    void unverifiedBuildingsListedWithoutValues();
};

void TestReport::sourcesTableCalibrated()
{
    Site site;
    site.sources.push_back(test::circleSource(200, 100, 10.0f, 0.05f));
    const TextTable table = sourcesTable(site, 0.05f, law2023Levels);
    QCOMPARE(table.headers,
             (QStringList{"N.", "Antenna", "Guadagno (dBi)", "Potenza (W)", "Direzione o tilt (°)",
                          "x (m)", "y (m)", "20 V/m (m)", "15 V/m (m)", "6 V/m (m)", "3 V/m (m)"}));
    QCOMPARE(table.rows.size(), 1);
    // 17.32 m for 1 V/m: 0.9, 1.2, 2.9 and 5.8 m; the position 200 x 100 pixels is 10 x 5 m.
    QCOMPARE(table.rows[0],
             (QStringList{"1", "Cerchio", "0", "10", "90", "10", "5", "0.9", "1.2", "2.9", "5.8"}));
}

void TestReport::sourcesTableInPixelsShowsTheTilt()
{
    Site site;
    Source vertical = test::circleSource(30, 40, 2.5f, 1.0f, 100);
    vertical.lobeKind = QStringLiteral("1");
    site.sources.push_back(vertical);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    const TextTable table = sourcesTable(site, 1.0f, dpcm2003Levels);
    QCOMPARE(table.headers[5], QString("x (pixel)"));
    // Direction 100 is a tilt of 10 degrees; 2.5 W in the user's number format.
    QCOMPARE(table.rows[0].mid(3, 4), (QStringList{"2,5", "10", "30", "40"}));
}

// The panel shows the pointer's position rounded down to hundredths; the report and the
// sources window show a source or a point there the same, not 10 where the panel said 9.99.
void TestReport::positionsRoundedAsThePanelRoundsThem_data()
{
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("metresPerPixel");
    QTest::addColumn<QString>("shown");
    QTest::newRow("9.9975 m") << 199.95f << 0.05f << "9.99";
    QTest::newRow("whole metres") << 200.0f << 0.05f << "10";
    QTest::newRow("pixels") << 30.25f << 1.0f << "30.25";
}

void TestReport::positionsRoundedAsThePanelRoundsThem()
{
    QFETCH(float, x);
    QFETCH(float, metresPerPixel);
    QFETCH(QString, shown);
    Worksheet ws;
    ws.metresPerPixel = metresPerPixel;
    const QString panel = pointerReadout(ws, QPointF(x, 100)).x;
    QCOMPARE(panel, shown);
    Site site;
    site.sources.push_back(test::circleSource(x, 100, 10.0f, metresPerPixel));
    site.verificationPoints.emplace_back(x, 100);
    QCOMPARE(sourcesTable(site, metresPerPixel, dpcm2003Levels).rows[0][5], shown);
    // The report's tables, from a reference point in the canvas's corner.
    const TextTable sources =
        reportSourcesTable(site, metresPerPixel, QPointF(), dpcm2003Levels, Norm::It2024);
    QCOMPARE(sources.rows[0][sources.headers.indexOf(sources.headers.filter("x ").first())], shown);
    QCOMPARE(
        reportPointsTable(site, metresPerPixel, QPointF(), dpcm2003Levels, Norm::It2024).rows[0][2],
        shown);
}

void TestReport::pointsReachTheirHighestLevel_data()
{
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("reached");
    // One source of 10 W at (300, 200), not calibrated: 17.32 V/m at 1 pixel.
    QTest::newRow("0.5 px away: above 20") << QPointF(300.5, 200) << "34.64"
                                           << "20 V/m";
    QTest::newRow("1 px: between 15 and 20") << QPointF(301, 200) << "17.32"
                                             << "15 V/m";
    QTest::newRow("5 px: between 3 and 6") << QPointF(305, 200) << "3.46"
                                           << "3 V/m";
    QTest::newRow("10 px: none") << QPointF(310, 200) << "1.73"
                                 << "nessuno";
    QTest::newRow("on the antenna") << QPointF(300, 200) << "> 9999"
                                    << "20 V/m";
}

void TestReport::pointsReachTheirHighestLevel()
{
    QFETCH(QPointF, point);
    Site site;
    site.sources.push_back(test::circleSource(300, 200, 10.0f, 1.0f));
    site.verificationPoints.push_back(point);
    const TextTable table = reportPointsTable(site, 1.0f, QPointF(), law2023Levels, Norm::It2024);
    QCOMPARE(table.headers, (QStringList{"N.", "Nome", "x (pixel)", "y (pixel)", "Quota (m)",
                                         "Ambiente", "Campo (V/m)", "Livello di disegno"}));
    QCOMPARE(table.rows.size(), 1);
    QTEST(table.rows[0][6], "field");
    QTEST(table.rows[0][7], "reached");
}

// The drawing levels are named as such; every value of the law comes from the norm, whatever
// the levels: the attention value of the 2024 law is 15 V/m, never the 6 V/m of the levels.
void TestReport::methodNamesTheNormsValues_data()
{
    QTest::addColumn<Norm>("norm");
    QTest::addColumn<FieldLevelSet>("levels");
    QTest::addColumn<QString>("levelsLine");
    QTest::addColumn<QString>("forbidden");
    QTest::newRow("it-2024, levels 20 6 4 3")
        << Norm::It2024 << dpcm2003Levels << "Livelli di disegno: 20, 6, 4, 3 V/m"
        << "6 V/m";
    QTest::newRow("it-2024, levels 20 15 6 3")
        << Norm::It2024 << law2023Levels << "Livelli di disegno: 20, 15, 6, 3 V/m"
        << "6 V/m";
    QTest::newRow("it-2003, levels 20 15 6 3")
        << Norm::It2003 << law2023Levels << "Livelli di disegno: 20, 15, 6, 3 V/m"
        << "15 V/m";
    QTest::newRow("icnirp-2020, levels 50 10 5 1")
        << Norm::Icnirp2020 << FieldLevelSet{50, 10, 5, 1} << "Livelli di disegno: 50, 10, 5, 1 V/m"
        << "10 V/m";
}

void TestReport::methodNamesTheNormsValues()
{
    QFETCH(Norm, norm);
    QFETCH(FieldLevelSet, levels);
    QFETCH(QString, levelsLine);
    QFETCH(QString, forbidden);
    ReportInput input;
    input.norm = norm;
    input.levels = levels;
    input.site.sources = {test::circleSource(100, 100, 10.0f, 1.0f)};
    input.site.sources.front().frequencyMHz = 900.0;
    const ReportText text = reportText(input);
    QStringList rest;
    int levelLines = 0;
    for (const QString &line : text.method) {
        if (line.startsWith(QStringLiteral("Livelli di disegno"))) {
            QVERIFY2(line.startsWith(levelsLine), qPrintable(line));
            ++levelLines;
        } else {
            rest.append(line);
        }
    }
    QCOMPARE(levelLines, 1);
    const QString law = rest.join(' ');
    // The norm, its limit by frequency and its attention value, once, as the norm holds them.
    QCOMPARE(law.count(QStringLiteral("Norma: ") + normTitle(norm)), 1);
    if (norm != Norm::Icnirp2020)
        QVERIFY2(law.contains(QStringLiteral("%1 V/m fino a 3 MHz, %2 V/m fino a 3000 MHz, %3 V/m "
                                             "oltre")
                                  .arg(plainNumber(exposureLimit(norm, 1.0)),
                                       plainNumber(exposureLimit(norm, 100.0)),
                                       plainNumber(exposureLimit(norm, 5000.0)))),
                 qPrintable(law));
    if (const std::optional<double> attention = attentionValue(norm)) {
        QCOMPARE(law.count(QStringLiteral("Valore di attenzione e obiettivo di qualità: %1 V/m")
                               .arg(plainNumber(*attention))),
                 1);
    } else {
        QVERIFY(law.contains(QStringLiteral("Nessun valore di attenzione")));
    }
    // No value of the drawing levels passes for the law's.
    const QRegularExpression levelValue(QStringLiteral("(?<![0-9.])") +
                                        QRegularExpression::escape(forbidden));
    QVERIFY2(!law.contains(levelValue), qPrintable(law));
    // The verification names the norm (whose name holds its attention value) and leaves its
    // values to the method.
    for (const QString &line : text.compliance)
        QVERIFY2(!QString(line).remove(normTitle(norm)).contains(QStringLiteral("V/m")),
                 qPrintable(line));
}

void TestReport::headingAndMethod()
{
    ReportInput input;
    input.date = QDate(2026, 12, 13);
    input.programVersion = QStringLiteral("1.0.0");
    ReportText text = reportText(input);
    QCOMPARE(text.title, QString("Valutazione previsionale del campo elettrico"));
    QCOMPARE(text.heading, QStringList{"Data: 13/12/2026"});
    QCOMPARE(text.legend, (QStringList{"20 V/m", "6 V/m", "4 V/m", "3 V/m"}));
    QVERIFY(text.method.join(' ').contains("E = √(30·P·G) / d"));
    QVERIFY(text.method.join(' ').contains("somma dei quadrati"));
    QVERIFY(text.method.join(' ').contains("Livelli di disegno: 20, 6, 4, 3 V/m, i valori del "
                                           "campo a cui sono tracciate le curve"));
    QVERIFY(text.method.join(' ').contains("Ondaviva 1.0.0"));
    input.siteFileName = QStringLiteral("Tetto via Roma.ondaviva");
    text = reportText(input);
    QCOMPARE(text.heading, (QStringList{"Data: 13/12/2026", "Sito: Tetto via Roma.ondaviva"}));
}

// A 3,700 MHz antenna (10 W, alpha24h 0.5) 0.75 m from a point: 23.09 V/m, quotient 0.333,
// 16.33 V/m over 24 hours. The section names the norm; its values are the method's.
void TestReport::complianceSection()
{
    ReportInput input;
    input.metresPerPixel = 0.05f;
    input.site.sources = {test::circleSource(100, 100, 10.0f, 0.05f)};
    input.site.verificationPoints = {VerificationPoint(115, 100)};
    input.site.sources.front().frequencyMHz = 3700.0;
    input.site.sources.front().alpha24h = 0.5;
    const ReportText text = reportText(input);
    QCOMPARE(text.compliance,
             QStringList{"Norma: DPCM 8 luglio 2003 come modificato dalla L. 214/2023 (valore di "
                         "attenzione 15 V/m), come descritta nel Metodo."});
    QCOMPARE(text.sources.headers.mid(0, 5),
             (QStringList{"N.", "Antenna", "Freq. (MHz)", "Limite (V/m)", "α24h"}));
    QCOMPARE(text.sources.rows.front().mid(0, 5),
             (QStringList{"S1", "Cerchio", "3700", "40", "0.5"}));
    QCOMPARE(text.points.headers.mid(6),
             (QStringList{"Campo (V/m)", "Livello di disegno", "Campo 24 h (V/m)", "Quoziente",
                          "Esito", "Sorgente dominante"}));
    QCOMPARE(
        text.points.rows.front().mid(6),
        (QStringList{"23.09", "20 V/m", "16.33", "0.333", "supera il valore di attenzione", "S1"}));
    QCOMPARE(text.complianceSentence,
             QString("Non sono conformi (DPCM 8 luglio 2003 come modificato dalla L. 214/2023 "
                     "(valore di attenzione 15 V/m)): P1 supera il valore di attenzione."));
}

// 10 W at 0 dBi in the plan's plane: unbounded where it stands; 3 m above, the largest is
// straight over it, 17.32 / 3 = 5.77 V/m; 12 m above, 1.44 V/m.
void TestReport::largestFieldPerHeight()
{
    ReportInput input;
    input.metresPerPixel = 0.05f;
    input.site.sources = {test::circleSource(320, 240, 10.0f, 0.05f)};
    QVERIFY(reportText(input).heights.rows.isEmpty());
    input.site.evaluationHeights = {3.0, 12.0};
    const TextTable table = reportText(input).heights;
    QCOMPARE(table.headers, (QStringList{"Quota (m)", "Campo massimo (V/m)"}));
    QCOMPARE(table.rows,
             (QList<QStringList>{{"0 (piano)", "> 9999"}, {"3", "5.77"}, {"12", "1.44"}}));
}

// An isotropic 10 W source at 900 MHz (limit 20 V/m) 10 m above the plane, 17.32 V/m at 1 m:
// straight under it the field is 17.32 / distance. At 9.5 m, 34.64 V/m exceeds the limit and
// any attention value; at 8.9 m, 15.75 V/m the attention value of either Italian norm; at
// 7.5 m, 6.93 V/m that of 2003 only; at 3 m, 2.47 V/m nothing. The worst pixel is the
// source's own, (320, 240): 1 m and 2 m from the reference point (300, 200).
void TestReport::heightsMarkWhereTheyExceed_data()
{
    QTest::addColumn<Norm>("norm");
    QTest::addColumn<QStringList>("verdicts");
    const QString holds = QStringLiteral("conforme");
    const QString both =
        QStringLiteral("supera il limite di esposizione e il valore di attenzione");
    const QString attention = QStringLiteral("supera il valore di attenzione");
    QTest::newRow("it-2024") << Norm::It2024 << QStringList{holds, holds, holds, both, attention};
    QTest::newRow("it-2003") << Norm::It2003
                             << QStringList{holds, holds, attention, both, attention};
    // ICNIRP at 900 MHz: 1.375 * 30 = 41.25 V/m, and no attention value.
    QTest::newRow("icnirp-2020") << Norm::Icnirp2020
                                 << QStringList{holds, holds, holds, holds, holds};
}

void TestReport::heightsMarkWhereTheyExceed()
{
    QFETCH(Norm, norm);
    QFETCH(QStringList, verdicts);
    ReportInput input;
    input.norm = norm;
    input.metresPerPixel = 0.05f;
    input.reference = QPointF(300, 200);
    Source source = test::circleSource(320, 240, 10.0f, 0.05f);
    source.height = 10.0;
    source.frequencyMHz = 900.0;
    input.site.sources = {source};
    input.site.evaluationHeights = {3.0, 7.5, 9.5, 8.9};
    const TextTable table = reportText(input).heights;
    QCOMPARE(table.headers, (QStringList{"Quota (m)", "Campo massimo (V/m)", "Esito",
                                         "x dal rif. (m)", "y dal rif. (m)"}));
    QCOMPARE(table.rows.size(), verdicts.size());
    const QString x = positionText(320 - 300, 0.05f);
    const QString y = positionText(240 - 200, 0.05f);
    QCOMPARE(x, QString("1"));
    for (qsizetype i = 0; i < verdicts.size(); ++i) {
        QCOMPARE(table.rows[i].at(2), verdicts[i]);
        const bool exceeds = verdicts[i] != QStringLiteral("conforme");
        const QStringList where = exceeds ? QStringList{x, y} : QStringList{"", ""};
        QCOMPARE(table.rows[i].mid(3), where);
    }
    QCOMPARE(table.rows[3].at(1), QString("34.64"));

    // A source without its frequency: the largest fields alone.
    input.site.sources.front().frequencyMHz = 0.0;
    QCOMPARE(reportText(input).heights.headers, (QStringList{"Quota (m)", "Campo massimo (V/m)"}));
}

// Each map's caption names the field it shows: the plan's plane for a site without heights,
// the envelope for one with them, and each height's own map its height.
void TestReport::captionsNameTheirField()
{
    ReportInput input;
    input.metresPerPixel = 0.05f;
    input.site.sources = {test::circleSource(320, 240, 10.0f, 0.05f)};
    input.site.sources.front().frequencyMHz = 900.0;
    ReportText text = reportText(input);
    QCOMPARE(text.mapChoice, FieldChoice::plane());
    QVERIFY2(text.mapCaption.contains(fieldChoiceText(input.site, FieldChoice::plane())),
             qPrintable(text.mapCaption));
    QVERIFY(text.limitsMapCaption.contains(fieldChoiceText(input.site, FieldChoice::plane())));
    QCOMPARE(text.limitsMapNorm, std::optional<Norm>(Norm::It2024));
    QVERIFY(text.heightMaps.empty());

    input.site.evaluationHeights = {1.5, 4.5};
    text = reportText(input);
    QCOMPARE(text.mapChoice, FieldChoice::envelope());
    const QString envelope = fieldChoiceText(input.site, FieldChoice::envelope());
    QVERIFY2(text.mapCaption.contains(envelope), qPrintable(text.mapCaption));
    QVERIFY2(text.limitsMapCaption.contains(envelope), qPrintable(text.limitsMapCaption));
    QVERIFY(text.limitsMapCaption.contains(normTitle(Norm::It2024)));
    QCOMPARE(text.heightMaps, (std::vector<FieldChoice>{FieldChoice::plane(), FieldChoice::at(1.5),
                                                        FieldChoice::at(4.5)}));
    QCOMPARE(text.heightMapCaptions.size(), 3);
    for (std::size_t i = 0; i < text.heightMaps.size(); ++i)
        QVERIFY2(text.heightMapCaptions[qsizetype(i)].contains(
                     fieldChoiceText(input.site, text.heightMaps[i])),
                 qPrintable(text.heightMapCaptions[qsizetype(i)]));
    QVERIFY(text.heightMapsNote.isEmpty());

    // Without a verdict there is no map of the limits.
    input.site.sources.front().frequencyMHz = 0.0;
    text = reportText(input);
    QVERIFY(!text.limitsMapNorm);
    QVERIFY(text.limitsMapCaption.isEmpty());
}

// Twenty heights and the plane around a source 10 m up: the twelve nearest it (4 ... 15 m) get
// a map, in the order of the list; the note names the others.
void TestReport::heightMapsOfTheWorstHeights()
{
    ReportInput input;
    input.metresPerPixel = 0.05f;
    Source source = test::circleSource(320, 240, 10.0f, 0.05f);
    source.height = 10.0;
    input.site.sources = {source};
    for (int h = 1; h <= 20; ++h)
        input.site.evaluationHeights.push_back(h);
    const ReportText text = reportText(input);
    std::vector<FieldChoice> expected;
    for (int h = 4; h <= 15; ++h)
        expected.push_back(FieldChoice::at(h));
    QCOMPARE(text.heightMaps, expected);
    QCOMPARE(std::size_t(text.heightMapCaptions.size()), maxHeightMaps);
    QCOMPARE(text.heightMapsNote,
             QString("Mappe delle 12 quote con il campo massimo più alto, su 21; le quote 0; 1; 2; "
                     "3; 16; 17; 18; 19; 20 m non hanno una mappa propria e sono comprese "
                     "nell'inviluppo."));
}

// A source without its frequency: the section says so, naming the source, and has no tables.
void TestReport::unverifiableSiteSaysWhy()
{
    ReportInput input;
    input.site.sources = {test::circleSource(100, 100, 10.0f, 0.05f),
                          test::circleSource(200, 100, 10.0f, 0.05f)};
    input.site.sources.front().frequencyMHz = 900.0;
    input.site.sources.back().antennaName = QStringLiteral("Pannello Nord");
    input.site.verificationPoints = {VerificationPoint(115, 100)};
    const ReportText text = reportText(input);
    const std::optional<QString> problem = unverifiableProblem(input.site);
    QVERIFY(problem);
    QCOMPARE(text.compliance, QStringList{"Il sito non si può verificare. " + *problem});
    QVERIFY(text.compliance.first().contains("La sorgente 2 (Pannello Nord)"));
    // The sources without their limits, the points without verdicts.
    QVERIFY(!text.sources.headers.contains("Limite (V/m)"));
    QCOMPARE(text.sources.rows.size(), 2);
    QCOMPARE(text.points.headers.last(), QString("Livello di disegno"));
    QCOMPARE(text.points.rows.front().size(), text.points.headers.size());
    QVERIFY(text.complianceSentence.isEmpty());
    // A site without sources has nothing to verify.
    input.site.sources.clear();
    QVERIFY(reportText(input).compliance.isEmpty());
}

void TestReport::calibrationFromTheScaleNamed()
{
    SiteFile file;
    file.metresPerPixel = 0.05f;
    ReportInput input = reportInputOf(file, {}, QDate(2026, 12, 13));
    const QStringList plain = reportText(input).method;
    QVERIFY(!plain.join(' ').contains("scala del disegno"));

    file.drawingScale = DrawingScale{200.0, 72.0 * 640 / 842};
    file.metresPerPixel = 0.09282813f;
    input = reportInputOf(file, {}, QDate(2026, 12, 13));
    const QStringList method = reportText(input).method;
    QCOMPARE(method.size(), plain.size() + 1);
    QCOMPARE(method.at(method.size() - 2),
             QString("Planimetria calibrata dalla scala del disegno 1:200 a 54.73 dpi: "
                     "0.09282813 m per pixel."));
}

// EIRP = P * 10^(G / 10): 20 W at 17 dBi is 20 * 50.1187 = 1002.37 W; 5 W at 0 dBi, 5 W.
void TestReport::mapSourcesWithTheirEirp()
{
    Site site;
    Source panel = test::circleSource(200, 100, 20.0f, 0.05f, 120.0);
    panel.antennaName = QStringLiteral("Pannello");
    panel.gainDbi = 17.0f;
    panel.frequencyMHz = 1842.5;
    panel.height = 24.5;
    panel.mechanicalTilt = 4.0;
    panel.alpha24h = 0.6;
    site.sources = {panel, test::circleSource(300, 100, 5.0f, 0.05f)};
    const TextTable table =
        reportSourcesTable(site, 0.05f, QPointF(100, 100), dpcm2003Levels, Norm::It2024);
    QCOMPARE(table.headers.mid(0, 3), (QStringList{"N.", "Antenna", "Freq. (MHz)"}));
    QCOMPARE(
        table.headers.mid(3, 10),
        (QStringList{"α24h", "P (W)", "G (dBi)", "EIRP (W)", "x dal rif. (m)", "y dal rif. (m)",
                     "Quota (m)", "Dir. o tilt (°)", "Tilt mecc. (°)", "20 V/m (m)"}));
    // Without the second's frequency no limit; 100 and 200 pixels right of the reference.
    QCOMPARE(table.rows.at(0).mid(0, 12),
             (QStringList{"S1", "Pannello", "1842.5", "0.6", "20", "17", "1002.37", "5", "0",
                          "24.5", "120", "4"}));
    QCOMPARE(table.rows.at(1).mid(0, 12),
             (QStringList{"S2", "Cerchio", "—", "1", "5", "0", "5.00", "10", "0", "0", "90", "0"}));
}

// P1, P2 as on the map, with their names; a 10 W isotropic source 10 m from P1 at 0.1 m a
// pixel: 1.73 V/m; the metres from the reference point (100, 100).
void TestReport::mapPointsNumberedAndNamed()
{
    Site site;
    site.sources = {test::circleSource(100, 100, 10.0f, 0.1f)};
    site.sources.front().frequencyMHz = 900.0;
    VerificationPoint balcony(200, 100);
    balcony.name = QStringLiteral("Balcone");
    site.verificationPoints = {balcony, VerificationPoint(100, 150)};
    const TextTable table =
        reportPointsTable(site, 0.1f, QPointF(100, 100), dpcm2003Levels, Norm::It2024);
    QCOMPARE(table.headers.mid(0, 7), (QStringList{"N.", "Nome", "x dal rif. (m)", "y dal rif. (m)",
                                                   "Quota (m)", "Ambiente", "Campo (V/m)"}));
    QCOMPARE(table.rows.at(0).mid(0, 7),
             (QStringList{"P1", "Balcone", "10", "0", "0", environmentText(Environment::Outdoor),
                          "1.73"}));
    QCOMPARE(table.rows.at(1).mid(0, 3), (QStringList{"P2", "", "0"}));
    QVERIFY(!table.rows.at(0).last().isEmpty()); // a verdict: the source has its frequency
}

// Two sources and two points, every column by hand. S1: 10 W at 0 dBi, 900 MHz (limit 20 V/m
// in the 2024 norm), alpha24h 0.5, at (150, 100) with the reference (100, 100) at 0.1 m a
// pixel: 5 m and 0 m, 17.32 m for 1 V/m. S2: a vertical pattern turned by direction 100 (a
// tilt of 10), 5 W at 3 dBi (EIRP 9.98 W), 2100 MHz (limit 20), at (100, 50): 0 m and -5 m,
// 12 m up, tilted 2 degrees down.
// P1 at S1's foot plus 1 m (160, 100): S1 gives 17.32 V/m; P2 at (100, 150).
void TestReport::mergedTablesHoldEveryColumn()
{
    Site site;
    Source first = test::circleSource(150, 100, 10.0f, 0.1f);
    first.frequencyMHz = 900.0;
    first.alpha24h = 0.5;
    Source second = test::circleSource(100, 50, 5.0f, 0.1f, 100);
    second.lobeKind = QStringLiteral("1");
    second.height = 12.0;
    second.mechanicalTilt = 2.0;
    second.antennaName = QStringLiteral("Pannello");
    second.gainDbi = 3.0f;
    second.frequencyMHz = 2100.0;
    site.sources = {first, second};
    VerificationPoint near(160, 100);
    near.name = QStringLiteral("Terrazzo");
    site.verificationPoints = {near, VerificationPoint(100, 150)};
    const QPointF reference(100, 100);

    const TextTable sources =
        reportSourcesTable(site, 0.1f, reference, law2023Levels, Norm::It2024);
    QCOMPARE(
        sources.headers,
        (QStringList{"N.", "Antenna", "Freq. (MHz)", "Limite (V/m)", "α24h", "P (W)", "G (dBi)",
                     "EIRP (W)", "x dal rif. (m)", "y dal rif. (m)", "Quota (m)", "Dir. o tilt (°)",
                     "Tilt mecc. (°)", "20 V/m (m)", "15 V/m (m)", "6 V/m (m)", "3 V/m (m)"}));
    const QStringList firstDistances =
        sourcesTable(site, 0.1f, law2023Levels).rows[0].mid(7); // the sources window's
    QCOMPARE(firstDistances, (QStringList{"0.9", "1.2", "2.9", "5.8"}));
    QCOMPARE(sources.rows.at(0), (QStringList{"S1", "Cerchio", "900", "20", "0.5", "10", "0",
                                              "10.00", "5", "0", "0", "90", "0"} +
                                  firstDistances));
    QCOMPARE(sources.rows.at(1).mid(0, 13), (QStringList{"S2", "Pannello", "2100", "20", "1", "5",
                                                         "3", "9.98", "0", "-5", "12", "10", "2"}));
    QCOMPARE(sources.rows.at(1).mid(13), sourcesTable(site, 0.1f, law2023Levels).rows[1].mid(7));

    const TextTable points = reportPointsTable(site, 0.1f, reference, law2023Levels, Norm::It2024);
    QCOMPARE(points.headers,
             (QStringList{"N.", "Nome", "x dal rif. (m)", "y dal rif. (m)", "Quota (m)", "Ambiente",
                          "Campo (V/m)", "Livello di disegno", "Campo 24 h (V/m)", "Quoziente",
                          "Esito", "Sorgente dominante"}));
    const SiteVerification verification = verifySite(site, Norm::It2024);
    QCOMPARE(points.rows.size(), 2);
    for (qsizetype i = 0; i < 2; ++i) {
        const PointVerdict &verdict = verification.points[std::size_t(i)];
        const QStringList row = points.rows[i];
        QCOMPARE(row.size(), points.headers.size());
        QCOMPARE(row[0], QString("P%1").arg(i + 1));
        QCOMPARE(row[4], QString("0"));
        QCOMPARE(row[5], environmentText(Environment::Outdoor));
        QCOMPARE(row[6], fieldValueText(verdict.field));
        QCOMPARE(row[7], drawingLevelText(verdict.field, law2023Levels));
        QCOMPARE(row[8], fieldValueText(*verdict.field24h));
        QCOMPARE(row[9], fixedNumber(verdict.exposureQuotient, 3));
        QCOMPARE(row[10], verdictText(verdict));
    }
    // P1, 1 m from S1 at 0 m: 17.32 V/m from S1 alone, over 15 V/m; S1 dominates.
    QCOMPARE(points.rows[0].mid(1, 3), (QStringList{"Terrazzo", "6", "0"}));
    QVERIFY(verification.points[0].field >= 17.32);
    QCOMPARE(points.rows[0][7], QString("15 V/m"));
    QCOMPARE(points.rows[0][11], QString("S1"));
    QCOMPARE(points.rows[1].mid(1, 3), (QStringList{"", "0", "5"}));
}

// A section from A to B, placed as the sources are, its length and heights.
void TestReport::sectionsPlacedFromTheReference_data()
{
    QTest::addColumn<float>("metresPerPixel");
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<QStringList>("row");
    QTest::newRow("calibrated") << 0.1f
                                << QStringList{"N.",
                                               "A: x dal rif. (m)",
                                               "A: y dal rif. (m)",
                                               "B: x dal rif. (m)",
                                               "B: y dal rif. (m)",
                                               "Lunghezza AB (m)",
                                               "Quota minima (m)",
                                               "Quota massima (m)"}
                                << QStringList{"1", "-10", "5", "20", "45", "50.00", "-2", "30"};
    QTest::newRow("in pixels") << 1.0f << QStringList{"N.",
                                                      "A: x (pixel)",
                                                      "A: y (pixel)",
                                                      "B: x (pixel)",
                                                      "B: y (pixel)",
                                                      "Lunghezza AB (pixel)",
                                                      "Quota minima (m)",
                                                      "Quota massima (m)"}
                               << QStringList{"1", "0", "150", "300", "550", "500.00", "-2", "30"};
}

void TestReport::sectionsPlacedFromTheReference()
{
    QFETCH(float, metresPerPixel);
    Site site;
    QVERIFY(sectionsTable(site, metresPerPixel, QPointF(100, 100)).rows.isEmpty());
    site.sections = {{QPointF(0, 150), QPointF(300, 550), -2.0, 30.0}};
    const TextTable table = sectionsTable(site, metresPerPixel, QPointF(100, 100));
    QTEST(table.headers, "headers");
    QCOMPARE(table.rows.size(), 1);
    QTEST(table.rows[0], "row");
}

// The conventions are said once, before the tables: the method does not repeat them.
void TestReport::conventionsSaidOnce()
{
    ReportInput input;
    input.metresPerPixel = 0.1f;
    Source source = test::circleSource(100, 100, 10.0f, 0.1f);
    source.height = 10.0;
    input.site.sources = {source};
    const ReportText text = reportText(input);
    for (const char *said :
         {"in senso orario dall'alto della planimetria", "tilt positivo verso il basso",
          "sopra il piano della planimetria", "dal punto di riferimento della calibrazione",
          "\"Rif.\"", "x verso destra e y verso il basso"})
        QVERIFY2(text.conventions.contains(QString::fromUtf8(said)), said);
    const QString method = text.method.join(' ');
    QVERIFY2(method.contains("tilt meccanico t"), qPrintable(method));
    QVERIFY2(!method.contains("verso il basso"), qPrintable(method));
    // Before calibration the tables give pixels from the canvas's corner.
    QVERIFY(conventionsText(1.0f).contains("in pixel dall'angolo in alto a sinistra della tela"));
    QVERIFY(!conventionsText(1.0f).contains("Rif."));
}

void TestReport::siteDataOnTheFirstPage()
{
    SiteFile file;
    QVERIFY(reportText(reportInputOf(file, "a.ondaviva", QDate(2026, 12, 13))).who.isEmpty());
    file.site.info.name = QStringLiteral("Colle Alto");
    file.site.info.author = QStringLiteral("Ing. Rossi");
    QCOMPARE(reportText(reportInputOf(file, "a.ondaviva", QDate(2026, 12, 13))).who,
             (QStringList{"Nome del sito: Colle Alto", "Tecnico: Ing. Rossi"}));
}

// Calibrated on two points 200 pixels apart at 0.05 m: 10 m.
void TestReport::calibrationOnTwoPointsNamed()
{
    SiteFile file;
    file.metresPerPixel = 0.05f;
    file.calibration = SiteCalibration{100, 100, 300, 100, 0, 0};
    const ReportText text = reportText(reportInputOf(file, "a.ondaviva", QDate(2026, 12, 13)));
    QVERIFY(text.method.contains(
        "Planimetria calibrata da una distanza di 10.00 m tra due punti: 0.05 m per pixel."));
    file.calibration.reset();
    file.metresPerPixel = 1.0f;
    for (const QString &line : reportText(reportInputOf(file, "a.ondaviva", QDate())).method)
        QVERIFY(!line.startsWith("Planimetria calibrata"));
}

// The places computed apart (gdaltransform, EPSG:32632 to WGS84): 500000, 5000000 is
// 9° E, 45.153477183356° N (9′ 12.518″); 500050, 4999980 is 9.00063609308696° E (2.290″),
// 45.1532971478985° N (9′ 11.870″).
void TestReport::coordinatesOfSourcesAndPoints()
{
    SiteCoordinates coordinates;
    coordinates.crs = QStringLiteral("EPSG:32632");
    coordinates.sources = {{QPointF(500000.0, 5000000.0), QPointF(9.0, 45.153477183356)},
                           {QPointF(500012.346, 4999990.004), QPointF(9.0001574, 45.1533872)}};
    coordinates.azimuths = {135.04, std::nullopt};
    coordinates.points = {
        {QPointF(500050.0, 4999980.0), QPointF(9.00063609308696, 45.1532971478985)}};
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    const TextTable table = coordinatesTable(coordinates);
    QCOMPARE(table.headers,
             (QStringList{"N.", "E (m)", "N (m)", "Latitudine", "Longitudine", "Azimut (°)"}));
    QCOMPARE(table.rows.size(), 3);
    QCOMPARE(table.rows[0], (QStringList{"S1", "500000,00", "5000000,00", "45° 09′ 12,5″ N",
                                         "9° 00′ 00,0″ E", "135,0"}));
    // A vertical pattern's direction is a tilt: no azimuth.
    QCOMPARE(table.rows[1][0], QString("S2"));
    QCOMPARE(table.rows[1][1], QString("500012,35"));
    QCOMPARE(table.rows[1][5], QString("—"));
    QCOMPARE(table.rows[2], (QStringList{"P1", "500050,00", "4999980,00", "45° 09′ 11,9″ N",
                                         "9° 00′ 02,3″ E", ""}));
}

void TestReport::georeferencedSiteSaysWhereItIs_data()
{
    QTest::addColumn<bool>("georeferenced");
    QTest::addColumn<bool>("fromGeoTiff");
    QTest::addColumn<QString>("how");
    QTest::newRow("not on the map") << false << false << QString();
    QTest::newRow("two control points")
        << true << false
        << QString("Planimetria georeferenziata da due punti di "
                   "coordinate note nel sistema di riferimento "
                   "EPSG:32632, con l'alto della planimetria a "
                   "12.5° dal nord di griglia, 0.5 m per pixel: E e N "
                   "in questo sistema");
    QTest::newRow("a GeoTIFF's tags") << true << true
                                      << QString("Planimetria georeferenziata dai riferimenti "
                                                 "geografici del file GeoTIFF nel sistema di "
                                                 "riferimento EPSG:32632");
}

// The table of coordinates, the conventions' word on azimuths and the method's on the
// georeference only for a site on the map; any other reads as before.
void TestReport::georeferencedSiteSaysWhereItIs()
{
    QFETCH(bool, georeferenced);
    QFETCH(bool, fromGeoTiff);
    QFETCH(QString, how);
    SiteFile file;
    file.metresPerPixel = 0.5f;
    file.site.sources = {test::circleSource(100, 100, 10.0f, 0.5f)};
    file.site.verificationPoints = {QPointF(100, 40), QPointF(300, 200)};
    // Left over from an earlier calibration: the georeference's scale is the one named.
    file.calibration = SiteCalibration{100, 100, 300, 100, 0, 0};
    if (georeferenced)
        file.georeference = Georeference{QStringLiteral("EPSG:32632"), 500000.0, 5000000.0, 12.5,
                                         fromGeoTiff ? Georeference::From::GeoTiff
                                                     : Georeference::From::ControlPoints};
    const ReportText text = reportText(reportInputOf(file, "a.ondaviva", QDate(2026, 12, 13)));
    const QString method = text.method.join(' ');
    QCOMPARE(text.conventions.contains("dal nord geografico"), georeferenced);
    QCOMPARE(method.contains("georeferenziata"), georeferenced);
    QCOMPARE(method.contains("Planimetria calibrata da una distanza"), !georeferenced);
    QCOMPARE(text.conventions, georeferenced
                                   ? conventionsText(0.5f) +
                                         " Nella tabella delle sorgenti (Az.) e in quella delle "
                                         "coordinate gli azimut sono in gradi in senso orario "
                                         "dal nord geografico."
                                   : conventionsText(0.5f));
    if (!georeferenced) {
        QVERIFY(text.coordinates.rows.isEmpty());
        QVERIFY(text.coordinates.headers.isEmpty());
        return;
    }
    QVERIFY2(method.contains(how), qPrintable(method));
    QVERIFY2(method.contains("WGS84 (EPSG:4326)"), qPrintable(method));
    // One source, two points; the source's 90° on the canvas turned by the plan's 12.5°.
    QCOMPARE(text.coordinates.rows.size(), 3);
    QCOMPARE(text.coordinates.rows[1][0], QString("P1"));
    const QPointF p1 = mapPoint(*file.georeference, 0.5f, QPointF(100, 40));
    QCOMPARE(text.coordinates.rows[1][1], QString::number(p1.x(), 'f', 2));
    QCOMPARE(text.coordinates.rows[1][2], QString::number(p1.y(), 'f', 2));
    QVERIFY2(text.coordinates.rows[0][5].startsWith("102."),
             qPrintable(text.coordinates.rows[0][5]));
    // The sources table gives the same azimuth, as the coordinates do.
    const qsizetype turn = text.sources.headers.indexOf("Az. o tilt (°)");
    QVERIFY(turn > 0);
    QCOMPARE(text.sources.rows[0][turn], text.coordinates.rows[0][5]);
}

namespace {

// A tower of two floors and a walkable roof, 6 m high, over the pixels 150 ... 169 by
// 230 ... 250, and an isotropic 900 MHz source 1.5 m up at (100, 240), 0.1 m a pixel: its
// nearest pixel, (150, 240), is 5 m away, 5 m right of and 14 m below the reference point
// (100, 100); the first floor is verified at the source's height, the second 3 m and the roof
// 6 m above it.
ReportInput towerSite(float powerW, Norm norm)
{
    ReportInput input;
    input.metresPerPixel = 0.1f;
    input.reference = QPointF(100, 100);
    input.norm = norm;
    input.site.sources = {test::raisedCircleSource(100, 240, powerW, 0.1f, 1.5, 900.0)};
    input.site.buildings = {
        test::buildingOver(QStringLiteral("Torre"), 150, 230, 169, 250, 6.0, 2, true)};
    return input;
}

} // namespace

// E = sqrt(30 P) / R, R = 5, sqrt(34) and sqrt(61) m. 10 W: 3.46, 2.97 and 2.22 V/m, quotients
// (E / 20)^2 = 0.030, 0.022, 0.012. 250 W: 17.32, 14.85, 11.09 V/m, 0.750, 0.551, 0.307: the
// first floor above the 15 V/m attention value, the second below it, the roof (only the limit)
// complies. ICNIRP's 41.25 V/m at 900 MHz: 0.176, 0.130, 0.072, no 24-hour field.
void TestReport::buildingFloorsInTheTable_data()
{
    QTest::addColumn<float>("powerW");
    QTest::addColumn<Norm>("norm");
    QTest::addColumn<QList<QStringList>>("values");
    const QString ok = QStringLiteral("conforme");
    QTest::newRow("conforme") << 10.0f << Norm::It2024
                              << QList<QStringList>{{"3.46", "3.46", "0.030", "5", "14", ok},
                                                    {"2.97", "2.97", "0.022", "5", "14", ok},
                                                    {"2.22", "2.22", "0.012", "5", "14", ok}};
    QTest::newRow("attenzione") << 250.0f << Norm::It2024
                                << QList<QStringList>{{"17.32", "17.32", "0.750", "5", "14",
                                                       "supera il valore di attenzione"},
                                                      {"14.85", "14.85", "0.551", "5", "14", ok},
                                                      {"11.09", "11.09", "0.307", "5", "14", ok}};
    QTest::newRow("icnirp") << 250.0f << Norm::Icnirp2020
                            << QList<QStringList>{{"17.32", "—", "0.176", "5", "14", ok},
                                                  {"14.85", "—", "0.130", "5", "14", ok},
                                                  {"11.09", "—", "0.072", "5", "14", ok}};
}

void TestReport::buildingFloorsInTheTable()
{
    QFETCH(float, powerW);
    QFETCH(Norm, norm);
    QFETCH(QList<QStringList>, values);
    const ReportInput input = towerSite(powerW, norm);
    const ReportText text = reportText(input);
    QCOMPARE(text.buildings.headers,
             (QStringList{"N.", "Edificio", "Piano", "Quota (m)", "Ambiente", "Campo (V/m)",
                          "Campo 24 h (V/m)", "Quoziente", "x dal rif. (m)", "y dal rif. (m)",
                          "Esito"}));
    const QList<QStringList> levels = {
        {"E1", "Torre", "Piano terra", "1.5", "interno con finestre"},
        {"E1", "Torre", "Piano 1", "4.5", "interno con finestre"},
        {"E1", "Torre", "Copertura", "7.5", "solo limite di esposizione"}};
    QCOMPARE(text.buildings.rows.size(), levels.size());
    for (qsizetype i = 0; i < levels.size(); ++i)
        QCOMPARE(text.buildings.rows[i], levels[i] + values[i]);
    // The numbers are those of the verification the command line prints.
    const SiteVerification verification = verifySite(input.site, norm);
    QCOMPARE(verification.buildings.size(), std::size_t(1));
    QCOMPARE(text.buildingsComply, std::vector<bool>{verification.buildings[0].complies});
    const LevelVerdict &first = verification.buildings[0].levels[0];
    QCOMPARE(text.buildings.rows[0][5], fieldValueText(first.field));
    QCOMPARE(text.buildings.rows[0][8],
             positionText(first.quotientAt.x() - 100.0, input.metresPerPixel));
    QCOMPARE(text.buildings.rows[0][10], levelVerdictText(first));
}

// The sentence counts buildings, floors and roofs, and names the buildings that fail by
// number and name beside the verification's own sentence, which names each level; an antenna
// in a floor's volume fails it.
void TestReport::buildingsSentenceNamesWhatFails()
{
    ReportInput input = towerSite(10.0f, Norm::It2024);
    Building shed;
    shed.outline = {{300, 300}, {320, 300}, {320, 320}};
    shed.height = 3.0;
    input.site.buildings.push_back(shed);
    ReportText text = reportText(input);
    QCOMPARE(text.buildingsSentence,
             QString("Edifici verificati: 2 edifici, 3 piani e 1 copertura, tutti conformi."));
    QVERIFY(text.complianceSentence.startsWith("Tutti i punti di verifica e tutti i piani"));
    QCOMPARE(text.buildings.rows.back().mid(0, 3), (QStringList{"E2", "", "Piano terra"}));
    QVERIFY(text.method.join(' ').contains("Edifici: ogni piano è verificato a 1.50 m sopra"));
    QVERIFY(text.conventions.contains("Nella tabella degli edifici"));
    QVERIFY(text.mapCaption.contains("Gli edifici in verde"));

    input = towerSite(250.0f, Norm::It2024);
    input.site.verificationPoints = {VerificationPoint(100, 400)}; // 16 m away: 1.08 V/m
    text = reportText(input);
    QCOMPARE(text.buildingsSentence, QString("Edifici verificati: 1 edificio, 2 piani e 1 "
                                             "copertura; non conformi 1 piano di 1 edificio (E1 "
                                             "Torre)."));
    QVERIFY(text.complianceSentence.endsWith(": E1 piano terra supera il valore di attenzione."));
    QCOMPARE(text.buildingsComply, std::vector<bool>{false});

    // The antenna moved into the tower, 1.5 m up: in the ground floor's volume.
    input.site.sources.front().originX = 160.0f;
    text = reportText(input);
    QCOMPARE(text.buildings.rows[0].mid(5, 3), (QStringList{"> 9999", "> 9999", "> 9999"}));
    QVERIFY(text.buildings.rows[0].back().endsWith("antenna nel volume dell'edificio"));
}

// Without buildings the report says what it said before.
void TestReport::noBuildingsNoWordOnThem()
{
    ReportInput input = towerSite(250.0f, Norm::It2024);
    input.site.buildings.clear();
    input.site.verificationPoints = {VerificationPoint(100, 400)};
    const ReportText text = reportText(input);
    QVERIFY(text.buildings.headers.isEmpty());
    QVERIFY(text.buildings.rows.isEmpty());
    QVERIFY(text.buildingsComply.empty());
    QVERIFY(text.buildingsSentence.isEmpty());
    QVERIFY(!text.method.join(' ').contains("Edifici"));
    QVERIFY(!text.conventions.contains("edifici"));
    QVERIFY(!text.mapCaption.contains("edifici"));
}

// A source without its frequency: the floors are listed, at the heights above a plan's plane
// 2 m up, without values or verdicts, and the map has no colour of verdict for them.
void TestReport::unverifiedBuildingsListedWithoutValues()
{
    ReportInput input = towerSite(10.0f, Norm::It2024);
    input.site.sources.front().frequencyMHz = 0.0;
    input.site.planeHeight = 2.0;
    const ReportText text = reportText(input);
    QCOMPARE(text.buildings.headers,
             (QStringList{"N.", "Edificio", "Piano", "Quota (m)", "Ambiente"}));
    QCOMPARE(
        text.buildings.rows,
        (QList<QStringList>{{"E1", "Torre", "Piano terra", "3.5", "interno con finestre"},
                            {"E1", "Torre", "Piano 1", "6.5", "interno con finestre"},
                            {"E1", "Torre", "Copertura", "9.5", "solo limite di esposizione"}}));
    QVERIFY(text.buildingsComply.empty());
    QVERIFY(text.buildingsSentence.isEmpty());
    QVERIFY(text.compliance.join(' ').startsWith("Il sito non si può verificare."));
}

QTEST_GUILESS_MAIN(TestReport)
#include "tst_report.moc"
