// A manufacturer's file whose two cuts cross below both their peaks at the boresight on the
// horizon: the field reproduces both cuts as the file gives them. Every other file reads as
// each cut below its own peak.

#include "model/antennapattern.h"
#include "model/field.h"
#include "model/levels.h"
#include "model/msifile.h"
#include "model/site.h"
#include "model/sitefile.h"
#include "tests/model/sitefixtures.h"
#include "tests/testutils.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QTest>

#include <cmath>
#include <map>
#include <numbers>

using namespace ondaviva;

namespace {

// At this scale the 100 pixels at which fieldGainDbi reads the field are 50 m on the plan.
constexpr float metresPerPixel = 0.5f;
constexpr double powerW = 20.0;
constexpr double antennaHeight = 30.0; // metres above the plan's plane
const QPointF clickedAt(320, 240);

// The file's own numbers, read here line by line, apart from the program's reader.
struct FileNumbers
{
    // Always in dBi, whatever unit the GAIN line uses; fileNumbers does the conversion.
    double gainDbi = 0.0;
    // Attenuation is kept as a positive number, so a direction's gain is gainDbi minus the entry:
    // 3.43 dBi with 2.968 dB gives 0.462 dBi.
    std::map<int, double> horizontal; // whole degrees -> attenuation in dB
    std::map<int, double> vertical;
};

// Reads line by line, remembering which cut's header came last and filing each angle and
// attenuation pair under it. It shares no code with readMsiFile, so a mistake in the program's
// reader cannot slip into the expected values too. A file that won't open gives empty numbers,
// which the caller's check on the gain then catches.
FileNumbers fileNumbers(const QString &path)
{
    FileNumbers numbers;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return numbers;
    // Null until the first header, so two-word lines above it, such as a name, are not taken for
    // angles.
    std::map<int, double> *block = nullptr;
    const QRegularExpression blanks(QStringLiteral("\\s+"));
    while (!file.atEnd()) {
        const QStringList words =
            QString::fromLatin1(file.readLine()).trimmed().split(blanks, Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        if (words[0] == QLatin1String("GAIN")) {
            numbers.gainDbi = words[1].toDouble(); // "3.43 dBi"
            // A gain without the dBi unit counts as relative to a dipole, 2.15 dB above isotropic:
            // 10 dBd, or a bare 10, becomes 12.15 dBi.
            if (words.size() < 3 || words[2] != QLatin1String("dBi"))
                numbers.gainDbi += 2.15;
        } else if (words[0] == QLatin1String("HORIZONTAL")) {
            // The headers must be matched before the pair branch: a header with its count is also
            // two words, and would otherwise be stored as an attenuation at 0 degrees.
            block = &numbers.horizontal;
        } else if (words[0] == QLatin1String("VERTICAL")) {
            block = &numbers.vertical;
        } else if (block && words.size() == 2) {
            (*block)[int(std::lround(words[0].toDouble()))] = std::abs(words[1].toDouble());
        }
    }
    return numbers;
}

// A horizontal source from the file's horizontal cut, carrying its vertical cut, as Apri
// antenna and a click make it.
Source sourceFrom(const MsiPattern &pattern)
{
    // Only this antenna goes through the click, so the source's stated figures, the lift among
    // them, come from the horizontal cut's antenna. The vertical one lends its outline alone.
    const std::optional<AntennaFile> horizontal = antennaFromMsi(pattern, MsiCut::Horizontal);
    const std::optional<AntennaFile> vertical = antennaFromMsi(pattern, MsiCut::Vertical);
    // qFatal ends the whole run. QVERIFY can't be used here, as it returns without a value and
    // this function must return a source.
    if (!horizontal || !vertical)
        qFatal("the pattern has no two cuts");
    Source source = test::click(*horizontal, metresPerPixel, powerW, 0.0, clickedAt).source;
    source.verticalOutline = verticalOutlineOf(*vertical);
    source.height = antennaHeight;
    return source;
}

// Plan coordinates have y growing downwards, so a positive angle turns clockwise as seen from
// above: (0, -1), up the plan, turned by 90 degrees becomes (1, 0), to the right.
QPointF turned(QPointF b, double degrees)
{
    const double a = degrees * std::numbers::pi / 180.0;
    return {b.x() * std::cos(a) - b.y() * std::sin(a), b.x() * std::sin(a) + b.y() * std::cos(a)};
}

// The gain in dBi the field gives at `phi` degrees from the boresight (clockwise from above)
// and `below` degrees under the horizon, read from the field 100 pixels out horizontally.
double fieldGainDbi(const Source &source, double phi, double below)
{
    Site site;
    site.sources = {source};
    const double across = 100.0; // pixels
    // The plane is moved instead of the point. At 45 degrees the drop is 50 m, so the field is
    // read at a height of 30 - 50 = -20 m; a negative `below` gives a negative drop and a plane
    // above the antenna.
    const double drop = across * metresPerPixel * std::tan(below * std::numbers::pi / 180.0);
    const std::vector<SourceOutline> outlines = unitOutlinesAt(site, antennaHeight - drop);
    const QPointF q = clickedAt + across * turned(boresightOf(source), phi);
    const double e = fieldAt(outlines.front(), q);
    // The field falls with the straight-line distance, not the one on the plan: at 45 degrees that
    // is 70.7 m, against 50 m across.
    const double slantMetres = std::hypot(across * metresPerPixel, drop);
    // Inverts the far-field formula E = sqrt(30 P G) / d. With 20 W and 50 m, a field of 0.517 V/m
    // gives G = 0.517² · 2500 / 600 = 1.11, or 0.46 dBi.
    return 10.0 * std::log10(e * e * slantMetres * slantMetres / (30.0 * powerW));
}

MsiPattern readPattern(const QString &path)
{
    const Read<MsiPattern> read = readMsiFile(path);
    if (!read.ok())
        qFatal("%s", qPrintable(read.error()));
    return *read;
}

// Gives an empty path when the file is absent. The skipping is left to each test, because QSKIP
// only returns from the function it is written in.
QString realFileOrSkip(const char *name)
{
    return test::realPatternFile(name);
}

} // namespace

// Qt Test runs each slot once per row of the slot of the same name ending in _data, or once if
// there is none. Only crossingTold works from text written in this file; the other tests need the
// manufacturers' files and skip without them.
class TestCrossingCuts : public QObject
{
    Q_OBJECT

private slots:
    void crossingFileReproducesBothCuts_data();
    void crossingFileReproducesBothCuts();
    void otherFilesReadAsEachCutBelowItsPeak_data();
    void otherFilesReadAsEachCutBelowItsPeak();
    void crossingTold_data();
    void crossingTold();
    void siteKeepsWhatTheFileStated();
    void antennaPageShowsTheFilesOwnFigures();
};

void TestCrossingCuts::crossingFileReproducesBothCuts_data()
{
    QTest::addColumn<bool>("horizontalCut");
    QTest::addColumn<int>("degrees");
    for (const int phi : {0, 30, 60, 90, 135, 180, 270, 311})
        QTest::addRow("horizontal %d", phi) << true << phi;
    // Negative angles look above the horizon. The row at 0 reads the same direction as the
    // horizontal row at 0, but holds it against the other cut.
    for (const int below : {-60, -30, -10, 0, 5, 10, 20, 45})
        QTest::addRow("vertical %d", below) << false << below;
}

void TestCrossingCuts::crossingFileReproducesBothCuts()
{
    QFETCH(bool, horizontalCut);
    QFETCH(int, degrees);
    const QString path = realFileOrSkip("LTE-L_1960MHz_P1.txt");
    if (path.isEmpty())
        QSKIP("the manufacturers' pattern files are not beside the project");
    const FileNumbers file = fileNumbers(path);
    // Checks the independent reader first: the expected values below are only as good as its gain.
    QCOMPARE(file.gainDbi, 3.43);
    const std::map<int, double> &cut = horizontalCut ? file.horizontal : file.vertical;
    const int fileAngle = degrees < 0 ? degrees + 360 : degrees;
    // std::map::at throws on a missing key, so a missing angle fails here first.
    QVERIFY(cut.count(fileAngle) == 1);
    const double expected = file.gainDbi - cut.at(fileAngle);

    const Source source = sourceFrom(readPattern(path));
    // The cuts cross at 2.968 dB, the vertical one peaking at 2.050 dB.
    QVERIFY(std::abs(source.stated.verticalLiftDb - (2.968 - 2.050)) < 1e-9);
    // One angle varies and the other stays at 0, since a cut only states the gain in its own
    // plane.
    const double phi = horizontalCut ? degrees : 0.0;
    const double below = horizontalCut ? 0.0 : degrees;
    const double read = fieldGainDbi(source, phi, below);
    QVERIFY2(std::abs(read - expected) <= 0.05,
             qPrintable(QStringLiteral("%1 dBi, the file %2").arg(read).arg(expected)));

    // Read as each cut below its own peak, the field there lies 0.92 dB under the file.
    Source ownPeaks = source;
    // On the horizon the vertical cut stands 2.968 - 2.050 = 0.918 dB below its own peak. With the
    // lift at zero nothing gives that back, so the shortfall must be the same in every row,
    // whichever cut it follows.
    ownPeaks.stated.verticalLiftDb = 0.0;
    const double below92 = fieldGainDbi(ownPeaks, phi, below) - expected;
    QVERIFY2(std::abs(below92 + 0.918) <= 0.01, qPrintable(QString::number(below92)));
}

void TestCrossingCuts::otherFilesReadAsEachCutBelowItsPeak_data()
{
    QTest::addColumn<QString>("file");
    for (const char *name : {"AMB4520R8v06_1845_M45_04T_y1.msi", "merged_04T.msi",
                             "B800A065-18-4E.pln", "SV460-SF2SNM_0920_00T.msi"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestCrossingCuts::otherFilesReadAsEachCutBelowItsPeak()
{
    QFETCH(QString, file);
    const QString path = realFileOrSkip(file.toLatin1().constData());
    if (path.isEmpty())
        QSKIP("the manufacturers' pattern files are not beside the project");
    const MsiPattern pattern = readPattern(path);
    // Against 0.0, QCOMPARE's relative tolerance shrinks to nothing, so the lift must be exactly
    // zero.
    QCOMPARE(verticalLiftDb(pattern), 0.0);
    for (const MsiCut cut : {MsiCut::Horizontal, MsiCut::Vertical}) {
        const std::optional<AntennaFile> antenna = antennaFromMsi(pattern, cut);
        QVERIFY(antenna);
        QCOMPARE(antenna->stated.verticalLiftDb, 0.0);
    }
    // What else the file states leaves the field as it was, corner for corner.
    const Source source = sourceFrom(pattern);
    Source bare = source;
    bare.stated = {};
    Site site;
    // Both sources share place, power and cuts, and differ only in the stated figures. Outlines
    // come back in source order: 0 is the stated one, 1 the bare one.
    site.sources = {source, bare};
    const std::vector<SourceOutline> outlines = unitOutlinesAt(site, 0.0);
    // Must come before the lines that dereference elevation.
    QVERIFY(outlines[0].elevation && outlines[1].elevation);
    QVERIFY(outlines[0].corners == outlines[1].corners);
    QVERIFY(outlines[0].elevation->verticalCorners == outlines[1].elevation->verticalCorners);
    QCOMPARE(outlines[0].elevation->footReach, outlines[1].elevation->footReach);
}

void TestCrossingCuts::crossingTold_data()
{
    QTest::addColumn<QByteArray>("horizontal");
    QTest::addColumn<QByteArray>("vertical");
    QTest::addColumn<double>("lift");
    // angle attenuation pairs: 0, 90, 180, 270 degrees
    QTest::newRow("crossing below both peaks")
        << QByteArray("0 3.0\n90 1.0\n180 20\n270 1.0\n")
        << QByteArray("0 3.04\n90 30\n180 20\n270 2.0\n") << 1.04;
    QTest::newRow("apart by more than 0.05 dB")
        << QByteArray("0 3.0\n90 1.0\n180 20\n270 1.0\n")
        << QByteArray("0 3.06\n90 30\n180 20\n270 2.0\n") << 0.0;
    QTest::newRow("horizontal cut holds the maximum")
        << QByteArray("0 3.0\n90 0.0\n180 20\n270 1.0\n")
        << QByteArray("0 3.0\n90 30\n180 20\n270 2.0\n") << 0.0;
    QTest::newRow("vertical cut holds the maximum")
        << QByteArray("0 3.0\n90 1.0\n180 20\n270 1.0\n")
        << QByteArray("0 3.0\n90 30\n180 20\n270 0\n") << 0.0;
    QTest::newRow("maximum at the boresight") << QByteArray("0 0\n90 1.0\n180 20\n270 1.0\n")
                                              << QByteArray("0 0\n90 30\n180 20\n270 2.0\n") << 0.0;
    QTest::newRow("vertical cut peaks at the horizon")
        << QByteArray("0 2.0\n90 1.0\n180 20\n270 1.0\n")
        << QByteArray("0 2.0\n90 30\n180 20\n270 2.5\n") << 0.0;
    // The lift would be 70 - 2 = 68 dB, over the limit of 60, and is dropped to 0 rather than cut
    // down to 60.
    QTest::newRow("lift beyond what a site keeps")
        << QByteArray("0 70.0\n90 1.0\n180 20\n270 1.0\n")
        << QByteArray("0 70.0\n90 30\n180 20\n270 2.0\n") << 0.0;
    // 62 - 2 = 60 dB: the limit itself is still accepted.
    QTest::newRow("lift at the most a site keeps")
        << QByteArray("0 62.0\n90 1.0\n180 20\n270 1.0\n")
        << QByteArray("0 62.0\n90 30\n180 20\n270 2.0\n") << 60.0;
    QTest::newRow("no line at the boresight")
        << QByteArray("10 3.0\n90 1.0\n180 20\n270 1.0\n")
        << QByteArray("0 3.0\n90 30\n180 20\n270 2.0\n") << 0.0;
}

void TestCrossingCuts::crossingTold()
{
    QFETCH(QByteArray, horizontal);
    QFETCH(QByteArray, vertical);
    QFETCH(double, lift);
    const QByteArray text =
        "NAME prova\nGAIN 10 dBi\nHORIZONTAL 4\n" + horizontal + "VERTICAL 4\n" + vertical;
    const Read<MsiPattern> read = parseMsiText(text);
    QVERIFY2(read.ok(), qPrintable(read.error()));
    // A tolerance rather than equality, as 3.04 - 2.0 need not give exactly the double written as
    // 1.04.
    QVERIFY(std::abs(verticalLiftDb(*read) - lift) < 1e-9);
    const std::optional<AntennaFile> h = antennaFromMsi(*read, MsiCut::Horizontal);
    const std::optional<AntennaFile> v = antennaFromMsi(*read, MsiCut::Vertical);
    QVERIFY(h && v);
    QCOMPARE(h->stated.verticalLiftDb, verticalLiftDb(*read));
    QCOMPARE(v->stated.verticalLiftDb, 0.0); // a section's antenna has no second cut to meet
}

void TestCrossingCuts::siteKeepsWhatTheFileStated()
{
    const QString path = realFileOrSkip("LTE-L_1960MHz_P1.txt");
    if (path.isEmpty())
        QSKIP("the manufacturers' pattern files are not beside the project");
    const Source stated = sourceFrom(readPattern(path));
    QCOMPARE(stated.stated.make, QStringLiteral("GALTRONICS"));
    QCOMPARE(stated.stated.horizontalWidth, std::optional<double>(107.0));
    QCOMPARE(stated.stated.verticalWidth, std::optional<double>(36.0));
    Source bare = stated;
    bare.stated = {};

    SiteFile file;
    file.metresPerPixel = metresPerPixel;
    file.site.sources = {stated, bare};
    for (Source &source : file.site.sources)
        source.metresPerPixel = metresPerPixel;
    const QByteArray text = siteFileText(file);
    const Read<SiteFile> back = parseSiteFile(text, QStringLiteral("prova.ovs"));
    QVERIFY2(back.ok(), qPrintable(back.error()));
    QVERIFY(back->site.sources[0].stated == stated.stated);
    QVERIFY(back->site.sources[1].stated.empty());
    // A source without them is written as before: no new key.
    QCOMPARE(text.count("\"stated\""), 1);

    SiteFile onlyBare = file;
    onlyBare.site.sources = {file.site.sources[1]};
    // Searched without quotes, so the word may not appear anywhere in the text.
    QVERIFY(!siteFileText(onlyBare).contains("stated"));

    // A lift out of its range is refused with the key named.
    QJsonObject root = QJsonDocument::fromJson(text).object();
    // Qt's JSON objects and arrays are values: each step down yields a copy, so the changed lift
    // has to be put back level by level, from the innermost object out to the root.
    QJsonArray sources = root.value(QLatin1String("sources")).toArray();
    QJsonObject first = sources.at(0).toObject();
    QJsonObject statedKey = first.value(QLatin1String("stated")).toObject();
    statedKey.insert(QLatin1String("verticalLiftDb"), 1e3);
    first.insert(QLatin1String("stated"), statedKey);
    sources.replace(0, first);
    root.insert(QLatin1String("sources"), sources);
    const Read<SiteFile> refused =
        parseSiteFile(QJsonDocument(root).toJson(), QStringLiteral("prova.ovs"));
    QVERIFY(!refused.ok());
    QVERIFY2(refused.error().contains(QLatin1String("verticalLiftDb")),
             qPrintable(refused.error()));
}

void TestCrossingCuts::antennaPageShowsTheFilesOwnFigures()
{
    const QString path = realFileOrSkip("LTE-L_1960MHz_P1.txt");
    if (path.isEmpty())
        QSKIP("the manufacturers' pattern files are not beside the project");
    Site site;
    site.sources = {sourceFrom(readPattern(path))};
    const std::vector<AntennaSheet> sheets = antennaSheets(site);
    QCOMPARE(sheets.size(), std::size_t(1));
    const QStringList lines = antennaSheetLines(sheets.front());
    QVERIFY2(lines.contains(QStringLiteral("Costruttore: GALTRONICS")),
             qPrintable(lines.join(QLatin1Char('\n'))));
    // Finds a line by its start because the width computed from the pattern, in the middle, is not
    // fixed here. No match gives an empty string, which fails the endsWith checks.
    const auto lineStarting = [&lines](const QString &start) {
        for (const QString &line : lines)
            if (line.startsWith(start))
                return line;
        return QString();
    };
    QVERIFY2(lineStarting(QStringLiteral("Apertura a -3 dB orizzontale: "))
                 .endsWith(QStringLiteral("; dichiarata nel file: 107°")),
             qPrintable(lines.join(QLatin1Char('\n'))));
    QVERIFY2(lineStarting(QStringLiteral("Apertura a -3 dB verticale: "))
                 .endsWith(QStringLiteral("; dichiarata nel file: 36°")),
             qPrintable(lines.join(QLatin1Char('\n'))));
    // 0.92 is the lift of 0.918 dB at two decimals, written with the default locale's decimal sign
    // so the comparison holds on any machine.
    QVERIFY2(
        lines.contains(
            QStringLiteral(
                "I due diagrammi si incrociano all'orizzonte, sulla direzione della sorgente, "
                "%1 dB sotto il massimo del verticale: il campo li segue entrambi come li dà il "
                "file.")
                .arg(QLocale().toString(0.92, 'f', 2))),
        qPrintable(lines.join(QLatin1Char('\n'))));

    // An antenna file of the program's own states nothing: its page is as before.
    site.sources.front().stated = {};
    const QStringList bare = antennaSheetLines(antennaSheets(site).front());
    for (const QString &line : bare) {
        QVERIFY(!line.startsWith(QLatin1String("Costruttore")));
        QVERIFY(!line.contains(QLatin1String("dichiarata")));
    }
    // Two lines go, the maker's and the one on the crossing cuts. The two width lines stay and
    // lose only their ending with the stated figure.
    QCOMPARE(bare.size(), lines.size() - 2);
}

QTEST_GUILESS_MAIN(TestCrossingCuts)
#include "tst_crossingcuts.moc"
