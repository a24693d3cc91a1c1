// The figures of an antenna's cuts: half-power beamwidths and front-to-back ratios against
// patterns worked out by hand, synthetic and from manufacturers' files, and the antenna pages
// a site's sources make.

#include "model/antennaformats.h"
#include "model/antennapattern.h"
#include "tests/testutils.h"

#include <QLocale>
#include <QTest>

#include <cmath>
#include <numbers>

using namespace ondaviva;

namespace {

// A cut about `origin`: one point a degree, the distance `scale` times the relative field.
std::vector<QPointF> cutOf(QPointF origin, double scale, double peakDegrees,
                           double (*field)(double offsetDegrees))
{
    std::vector<QPointF> points{origin};
    for (int k = 0; k < 360; ++k) {
        const double degrees = peakDegrees + k;
        const double a = degrees * std::numbers::pi / 180.0;
        const double r = scale * field(k > 180 ? k - 360.0 : double(k));
        points.push_back(origin + QPointF(r * std::cos(a), r * std::sin(a)));
    }
    return points;
}

// cos^n in front, never below 0.01 (-40 dB), and 0.01 behind: the back lies exactly 40 dB
// down.
template <int n> double cosinePower(double offsetDegrees)
{
    if (std::abs(offsetDegrees) >= 90.0)
        return 0.01;
    return std::max(std::pow(std::cos(offsetDegrees * std::numbers::pi / 180.0), n), 0.01);
}

double circle(double)
{
    return 1.0;
}

// Ripples of 2 dB: never down to half power.
double ripple(double offsetDegrees)
{
    return std::pow(10.0, -1.0 * (1.0 - std::cos(offsetDegrees * std::numbers::pi / 45.0)) / 20.0);
}

// One cut of a manufacturer's file as the window imports it: the antenna file made of the cut.
std::optional<CutFigures> importedCut(const QString &path, MsiCut which)
{
    const Read<AntennaInFile> read = readAntennaIn(path);
    if (!read)
        return std::nullopt;
    for (const AntennaCut &cut : read->cuts) {
        if (cut.cut != which || !cut.antenna)
            continue;
        std::vector<QPointF> points;
        for (std::size_t i = 0; i < cut.antenna->x.size(); ++i)
            points.emplace_back(cut.antenna->x[i], cut.antenna->y[i]);
        return cutFigures(points);
    }
    return std::nullopt;
}

Source sourceWith(const QString &name, const QString &file, std::vector<QPointF> outline)
{
    Source source;
    source.antennaName = name;
    source.antennaFile = file;
    source.gainDbi = 16.87f;
    source.lobeKind = QStringLiteral("2");
    source.outline = std::move(outline);
    return source;
}

} // namespace

class TestAntennaPattern : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { QLocale::setDefault(QLocale::c()); }
    void cosinePatternByHand_data();
    void cosinePatternByHand();
    void omnidirectionalCutHasNoBeamwidth_data();
    void omnidirectionalCutHasNoBeamwidth();
    void verticalCutCountsDownwards();
    void cutWithoutPointsHasNoFigures();
    void manufacturersPatterns_data();
    void manufacturersPatterns();
    void sourcesOfOneAntennaShareASheet();
    void sheetLinesInTheUsersNumbers();
    void sheetLinesSayWhatIsMissing();
};

void TestAntennaPattern::cosinePatternByHand_data()
{
    QTest::addColumn<int>("power");
    QTest::addColumn<double>("peak");
    QTest::addColumn<QPointF>("origin");
    QTest::addColumn<double>("beamwidth");
    // cos^n(t) = 1/sqrt(2) at t = acos(2^(-1/(2n))): n = 1, t = 45 exactly, 90 degrees wide;
    // n = 2, t = acos(0.840896) = 32.765, 65.53 wide; n = 6, t = acos(0.943874) = 19.287, 38.57
    // wide. The back, 180 degrees from the peak, lies on the 0.01 floor: 40 dB down exactly.
    QTest::newRow("cos, at 0") << 1 << 0.0 << QPointF(0, 0) << 90.0;
    QTest::newRow("cos^2, at 30, origin off 0") << 2 << 30.0 << QPointF(320, -45) << 65.53;
    QTest::newRow("cos^6, at -100.5") << 6 << -100.5 << QPointF(12.5, 7) << 38.57;
    QTest::newRow("cos^2, across 180") << 2 << 170.0 << QPointF(0, 0) << 65.53;
}

void TestAntennaPattern::cosinePatternByHand()
{
    QFETCH(int, power);
    QFETCH(double, peak);
    QFETCH(QPointF, origin);
    QFETCH(double, beamwidth);
    double (*field)(double) = power == 1   ? cosinePower<1>
                              : power == 2 ? cosinePower<2>
                                           : cosinePower<6>;
    const std::optional<CutFigures> cut = cutFigures(cutOf(origin, 700.0, peak, field));
    QVERIFY(cut);
    QVERIFY(std::abs(cut->peakDegrees - (peak > 180 ? peak - 360 : peak)) < 1e-9);
    QVERIFY(cut->beamwidthDegrees());
    QVERIFY2(std::abs(*cut->beamwidthDegrees() - beamwidth) < 0.1,
             qPrintable(QString::number(*cut->beamwidthDegrees())));
    // Symmetric about the peak.
    QVERIFY(std::abs((*cut->upperEdgeDegrees - peak) - (peak - *cut->lowerEdgeDegrees)) < 1e-6);
    QVERIFY2(std::abs(frontToBackDb(*cut) - 40.0) < 1e-9,
             qPrintable(QString::number(frontToBackDb(*cut), 'g', 17)));
    QCOMPARE(cut->samples.size(), std::size_t(360));
    QVERIFY(std::abs(belowPeakAt(*cut, peak)) < 1e-9);
}

void TestAntennaPattern::omnidirectionalCutHasNoBeamwidth_data()
{
    QTest::addColumn<bool>("rippled");
    QTest::newRow("circle") << false;
    QTest::newRow("2 dB ripples") << true;
}

void TestAntennaPattern::omnidirectionalCutHasNoBeamwidth()
{
    QFETCH(bool, rippled);
    const std::optional<CutFigures> cut =
        cutFigures(cutOf(QPointF(100, 100), 500.0, 0.0, rippled ? ripple : circle));
    QVERIFY(cut);
    QVERIFY(!cut->lowerEdgeDegrees);
    QVERIFY(!cut->upperEdgeDegrees);
    QVERIFY(!cut->beamwidthDegrees());
    QVERIFY(std::abs(frontToBackDb(*cut)) < 1e-9); // a ripple is at its peak behind too
}

// A vertical cut's angles are elevations below the horizon: a beam tilted 4 degrees down
// (the file's +y) peaks at +4.
void TestAntennaPattern::verticalCutCountsDownwards()
{
    const std::optional<CutFigures> cut =
        cutFigures(cutOf(QPointF(0, 0), 1000.0, 4.0, cosinePower<6>));
    QVERIFY(cut);
    QVERIFY(std::abs(cut->peakDegrees - 4.0) < 1e-9);
    QVERIFY(*cut->lowerEdgeDegrees < 4.0 && *cut->upperEdgeDegrees > 4.0);
    // 90 degrees is straight down, on the floor.
    QVERIFY(std::abs(belowPeakAt(*cut, 94.0) - 40.0) < 1e-9);
}

void TestAntennaPattern::cutWithoutPointsHasNoFigures()
{
    QVERIFY(!cutFigures(std::vector<QPointF>{}));
    QVERIFY(!cutFigures(std::vector<QPointF>{QPointF(3, 4)}));
    QVERIFY(!cutFigures(std::vector<QPointF>{QPointF(3, 4), QPointF(3, 4)}));
}

void TestAntennaPattern::manufacturersPatterns_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<double>("peak");
    QTest::addColumn<double>("beamwidth");
    QTest::addColumn<double>("frontToBack"); // horizontal cuts only

    // The edges worked out by hand from the files' samples, straight between the two samples
    // either side of 3.0103 dB (10 log10 2) below the peak:
    //
    // SV460-SF2SNM_0920_00T.msi (its header says H_WIDTH 14.5, V_WIDTH 29.0, FRONT_TO_BACK 21,
    // figures its converter took elsewhere). Horizontal: peak 0.00 dB at 0; 7 -> 2.9 and
    // 8 -> 4.0 dB give +7.100; 354 -> 2.3 and 353 -> 3.3 dB give -6.710: 13.81 wide; at 180,
    // 23.0 dB. Vertical: peak 0.00 at 0 (and 1); 14 -> 3.0 and 15 -> 3.4 give +14.026;
    // 347 -> 2.7 and 346 -> 3.2 give -13.621: 27.65 wide.
    QTest::newRow("SV460 horizontal")
        << "SV460-SF2SNM_0920_00T.msi" << true << 0.0 << 13.81 << 23.0;
    QTest::newRow("SV460 vertical") << "SV460-SF2SNM_0920_00T.msi" << false << 0.0 << 27.65 << 0.0;
    // B800A065-18-4E.pln (header: H_WIDTH 65, V_WIDTH 11.2, FRONT_TO_BACK -33.2). Horizontal:
    // 0.0 dB at 1, 3 and 4, the first in the file at 1; 32 -> 2.9 and 33 -> 3.1 give +32.551;
    // 326 -> 3.0 and 325 -> 3.2 give -34.051: 66.60 wide; at 181, 33.3 dB. Vertical: peak at 4;
    // 9 -> 2.7 and 10 -> 4.1 give +9.222; 358 -> 1.8 and 357 -> 3.2 give -2.864: 12.09 wide.
    QTest::newRow("B800 horizontal") << "B800A065-18-4E.pln" << true << 1.0 << 66.60 << 33.3;
    QTest::newRow("B800 vertical") << "B800A065-18-4E.pln" << false << 4.0 << 12.09 << 0.0;
    // merged_04T.msi, its beam turned off the axis: 0.00 dB at 327 and 328, the first at -33;
    // 348 -> 2.92 and 349 -> 3.24 dB give -11.718; 309 -> 2.89 and 308 -> 3.21 give -51.376:
    // 39.66 wide; at 147, 31.79 dB. Vertical: peak at 4, the file's ELECTRICAL_TILT; 7 -> 1.76
    // and 8 -> 3.26 give +7.834; 1 -> 2.08 and 0 -> 3.72 give +0.433: 7.40 wide.
    QTest::newRow("merged_04T horizontal") << "merged_04T.msi" << true << -33.0 << 39.66 << 31.79;
    QTest::newRow("merged_04T vertical") << "merged_04T.msi" << false << 4.0 << 7.40 << 0.0;
}

void TestAntennaPattern::manufacturersPatterns()
{
    QFETCH(QString, file);
    QFETCH(bool, horizontal);
    QFETCH(double, peak);
    QFETCH(double, beamwidth);
    QFETCH(double, frontToBack);
    const QString path = test::realPatternFile(file.toUtf8().constData());
    if (path.isEmpty())
        QSKIP("the manufacturers' pattern files are not beside the project");
    const std::optional<CutFigures> cut =
        importedCut(path, horizontal ? MsiCut::Horizontal : MsiCut::Vertical);
    QVERIFY(cut);
    QVERIFY2(std::abs(cut->peakDegrees - peak) < 1e-3,
             qPrintable(QString::number(cut->peakDegrees)));
    QVERIFY(cut->beamwidthDegrees());
    // The interpolation is the hand's: far within a degree of it.
    QVERIFY2(std::abs(*cut->beamwidthDegrees() - beamwidth) < 0.01,
             qPrintable(QString::number(*cut->beamwidthDegrees())));
    if (horizontal)
        QVERIFY2(std::abs(frontToBackDb(*cut) - frontToBack) < 1e-3,
                 qPrintable(QString::number(frontToBackDb(*cut))));
}

// Sources of one antenna share its page, numbered as the report numbers them; another file or
// another cut is another antenna.
void TestAntennaPattern::sourcesOfOneAntennaShareASheet()
{
    const std::vector<QPointF> panel = cutOf(QPointF(0, 0), 1000.0, 0.0, cosinePower<2>);
    const std::vector<QPointF> narrow = cutOf(QPointF(0, 0), 1000.0, 0.0, cosinePower<6>);
    Site site;
    site.sources.push_back(sourceWith("Pannello", "pannello.msi", panel));
    site.sources.push_back(sourceWith("Stretto", "stretto.msi", narrow));
    site.sources.push_back(sourceWith("Pannello", "pannello.msi", panel)); // a copy of the list
    site.sources.push_back(sourceWith("Pannello", "altro.msi", panel));
    site.sources.push_back(sourceWith("Pannello", "pannello.msi", panel));
    site.sources[0].frequencyMHz = 1800.0;
    site.sources[2].frequencyMHz = 2600.0;
    site.sources[4].frequencyMHz = 1800.0;
    site.sources[2].electricalTilt = 4.0;

    const std::vector<AntennaSheet> sheets = antennaSheets(site);
    QCOMPARE(sheets.size(), std::size_t(3));
    QCOMPARE(sheets[0].name, QString("Pannello"));
    QCOMPARE(sheets[0].file, QString("pannello.msi"));
    QCOMPARE(sheets[0].sourceNumbers, (std::vector<int>{1, 3, 5}));
    QCOMPARE(sheets[0].frequenciesMHz, (std::vector<double>{1800.0, 2600.0}));
    QCOMPARE(sheets[0].electricalTilt, std::optional<double>(4.0));
    QCOMPARE(sheets[1].sourceNumbers, std::vector<int>{2});
    QCOMPARE(sheets[1].frequencyMHz(), 0.0);
    QCOMPARE(sheets[2].file, QString("altro.msi"));
    QCOMPARE(sheets[2].sourceNumbers, std::vector<int>{4});
    QVERIFY(sheets[0].horizontal);
    QVERIFY(!sheets[0].vertical); // no vertical cut came with it
    QVERIFY(std::abs(*sheets[0].frontToBackDb - 40.0) < 1e-9);

    // A section's antenna: its one cut is vertical.
    site.sources[1].lobeKind = QStringLiteral("1");
    const std::vector<AntennaSheet> again = antennaSheets(site);
    QVERIFY(!again[1].horizontal);
    QVERIFY(again[1].vertical);
    QVERIFY(!again[1].frontToBackDb);
    QVERIFY(antennaSheets(Site()).empty());
}

void TestAntennaPattern::sheetLinesInTheUsersNumbers()
{
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    AntennaSheet sheet;
    sheet.name = QStringLiteral("AMB4520R8v06");
    sheet.file = QStringLiteral("merged_04T.msi");
    sheet.gainDbi = 16.87;
    sheet.frequenciesMHz = {1845.0};
    sheet.electricalTilt = 4.0;
    sheet.horizontal = CutFigures{{{0.0, 0.0}}, 0.0, -32.5, 32.5};
    sheet.vertical = CutFigures{{{4.0, 0.0}}, 4.0, -1.6, 9.6};
    sheet.frontToBackDb = 33.24;
    sheet.sourceNumbers = {1, 2, 5};
    const QStringList lines = antennaSheetLines(sheet);
    for (const char *line :
         {"Antenna: AMB4520R8v06", "File: merged_04T.msi", "Guadagno: 16,87 dBi",
          "Frequenza: 1845 MHz", "Tilt elettrico: 4°", "Apertura a -3 dB orizzontale: 65,0°",
          "Apertura a -3 dB verticale: 11,2°", "Rapporto avanti-indietro: 33,2 dB",
          "Sorgenti: S1, S2, S5"})
        QVERIFY2(lines.contains(QString::fromUtf8(line)), qPrintable(lines.join('\n')));
}

void TestAntennaPattern::sheetLinesSayWhatIsMissing()
{
    QLocale::setDefault(QLocale::c());
    AntennaSheet sheet;
    sheet.name = QStringLiteral("Omni");
    sheet.gainDbi = 2.15;
    sheet.frequenciesMHz = {900.0, 1800.5};
    sheet.horizontal = cutFigures(cutOf(QPointF(0, 0), 100.0, 0.0, circle));
    sheet.frontToBackDb = 0.0;
    sheet.sourceNumbers = {3};
    const QStringList lines = antennaSheetLines(sheet);
    for (const char *line :
         {"File: non indicato", "Frequenza: 900 / 1800.5 MHz",
          "Apertura a -3 dB orizzontale: nessuna (il campo non scende di 3 dB entro 180° dal "
          "massimo)",
          "Apertura a -3 dB verticale: diagramma non disponibile", "Sorgenti: S3"})
        QVERIFY2(lines.contains(QString::fromUtf8(line)), qPrintable(lines.join('\n')));
    for (const QString &line : lines)
        QVERIFY2(!line.startsWith(QStringLiteral("Tilt elettrico")), qPrintable(line));
}

QTEST_GUILESS_MAIN(TestAntennaPattern)
#include "tst_antennapattern.moc"
