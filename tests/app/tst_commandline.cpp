// The program's command line, run as scripts run it: batch work without a window or a
// display, one clear line on stderr and exit code 2 for what it cannot do.

#include "model/compliance.h"
#include "model/mapprojection.h"
#include "model/report.h"
#include "model/section.h"
#include "model/sitefile.h"
#include "tests/buildingsample.h"
#include "tests/circlesite.h"
#include "tests/geotiffsample.h"
#include "tests/mapsite.h"
#include "tests/model/sitefixtures.h"
#include "tests/testutils.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

#include <unistd.h>

using namespace ondaviva;

namespace {

struct Run
{
    int code = -1;
    QString out;
    QString err;
};

// A white canvas of the plan's size, as a site file keeps it.
QByteArray whiteCanvasPng()
{
    QImage white(planCanvasSize, QImage::Format_RGB32);
    white.fill(Qt::white);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    white.save(&buffer, "PNG");
    return png;
}

// The texts of a command-line library's own, in English, that must never reach the user; and
// libpng's own "libpng error: Read Error".
const QRegularExpression foreignWords(
    QStringLiteral("Unknown|Missing|[Oo]ptions?\\b|Usage|Arguments|Error|libpng|[Ww]arning"));

// A site of one 10 W round antenna at (100, 100), 0.05 m a pixel, the reference point on it,
// written into `dir` as `name`; its path.
// What GDAL's own ogrinfo says of a layer's file, in short; empty without ogrinfo.
QString ogrSummary(const QString &path)
{
    const QString ogrinfo = QStandardPaths::findExecutable("ogrinfo");
    if (ogrinfo.isEmpty())
        return {};
    QProcess info;
    info.start(ogrinfo, {"-ro", "-al", "-so", path});
    if (!info.waitForFinished(60000))
        return {};
    return QString::fromUtf8(info.readAllStandardOutput());
}

// The features ogrinfo counts; -1 when it says nothing of them.
int featureCount(const QString &summary)
{
    const QRegularExpressionMatch count =
        QRegularExpression("Feature Count: (\\d+)").match(summary);
    return count.hasMatch() ? count.captured(1).toInt() : -1;
}

QString roundSite(const QTemporaryDir &dir, const QString &name)
{
    SiteFile file;
    file.metresPerPixel = 0.05f;
    file.calibration = SiteCalibration{10, 10, 110, 10, 100, 100};
    file.site.sources = {test::circleSource(100, 100, 10.0f, 0.05f)};
    const QString site = dir.filePath(name);
    return test::writeBytes(site, siteFileText(file)) ? site : QString();
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void fieldAtAPoint_data();
    void fieldAtAPoint();
    void reportWithoutADisplay();
    void reportOfTheSections();
    void refused_data();
    void refused();
    void reportNeverOverwritesTheSite();
    void reportWhateverThePlatform();
    void reportOnAFullDisk();
    void windowWithoutAScreen_data();
    void windowWithoutAScreen();
    void verification();
    void siteOffTheCanvasRefused_data();
    void siteOffTheCanvasRefused();
    void fieldAtAHeightAndInMetres();
    void mapOfThePlaneAHeightOrTheEnvelope();
    void section();
    void helpAndVersion();
    void negativeNumbers_data();
    void negativeNumbers();
    void reportOfASiteThatCannotBeVerified();
    void mapWithoutAChoiceIsThePlane();
    void fieldAgreesAcrossCommands_data();
    void fieldAgreesAcrossCommands();
    void sectionAgreesWithTheField();
    void noCommandWritesOverItsSite_data();
    void noCommandWritesOverItsSite();
    void siteFromItsParts_data();
    void siteFromItsParts();
    void siteFromTables();
    void siteFromAGeoTiff();
    void siteWithBuildings();
    void verificationOnTheMap();
    void buildingsVerified();
    void geoJsonOfTheSite();

private:
    // The program as a script on a server runs it: no display, no platform, no runtime
    // folder; `extra` sets variables over that. The code is -1 when it did not end normally.
    Run run(const QStringList &arguments, const QProcessEnvironment &extra = {})
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.remove("QT_QPA_PLATFORM");
        env.remove("XDG_RUNTIME_DIR");
        env.insert("ONDAVIVA_HOME", m_home.path());
        env.insert(extra);
        process.setProcessEnvironment(env);
        process.start(m_program, arguments);
        Run result;
        if (!process.waitForFinished(60000))
            return result;
        result.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    // A sector as real sites have them: a lopsided horizontal pattern, 50 W at 15 dBi, turned to
    // 120 degrees, standing 25 m above the plan's plane with a 6 degree downtilt, at 0.1 m a
    // pixel on a white canvas.
    static SiteFile tiltedSite()
    {
        SiteFile file;
        file.metresPerPixel = 0.1f;
        file.canvasPng = whiteCanvasPng();
        const test::Click click = test::click(test::patternAntenna("2", test::lopsided(360)),
                                              file.metresPerPixel, 50.0, 120.0, QPointF(200, 240));
        Source source = click.source;
        source.height = 25.0;
        source.mechanicalTilt = 6.0;
        source.frequencyMHz = 900.0;
        file.site.sources = {source};
        return file;
    }

    // The field --campo prints at a canvas point, at a height when one is given.
    double printedField(const QString &site, QPointF at, std::optional<double> height = {})
    {
        QStringList arguments{"--campo", site, QString::number(at.x(), 'g', 17),
                              QString::number(at.y(), 'g', 17)};
        if (height)
            arguments << "--quota" << QString::number(*height, 'g', 17);
        const Run result = run(arguments);
        if (result.code != 0 || !result.err.isEmpty())
            qWarning("--campo refused: %s", qPrintable(result.err));
        bool ok = false;
        const double value = result.out.trimmed().toDouble(&ok);
        return ok ? value : -1.0;
    }

    QString m_program;
    QTemporaryDir m_home;
    QTemporaryDir m_files;
    QString m_site;
    SiteFile m_file;
};

void TestCommandLine::initTestCase()
{
    m_program = qEnvironmentVariable("ONDAVIVA_PROGRAM");
    QVERIFY2(QFileInfo(m_program).isExecutable(), "ONDAVIVA_PROGRAM names no program");
    m_file.metresPerPixel = 0.05f;
    m_file.levels = law2023Levels;
    m_file.site.planeHeight = 3.0;
    m_file.site.sources = {test::circleSource(300, 200, 10.0f, 0.05f),
                           test::circleSource(400, 250, 2.5f, 0.05f)};
    m_file.site.sources[0].height = 3.0; // in the plan's plane
    m_file.site.sources[1].height = 6.0; // 3 m above it
    // Verifiable, so that its report has nothing to say on standard error.
    m_file.site.sources[0].frequencyMHz = 900.0;
    m_file.site.sources[1].frequencyMHz = 1800.0;
    m_file.site.verificationPoints = {QPointF(600, 450)};
    m_site = m_files.filePath("Tetto.ondaviva");
    QVERIFY(test::writeBytes(m_site, siteFileText(m_file)));
}

// Worked out by hand. The antennas radiate alike all round, 0 dBi: 10 W is 1 V/m at
// d = 17.32071 m, 2.5 W at 8.660356 m (single pi, d held as a single). The first stands in the
// plan's plane, the second 3 m above it: E = d / sqrt(r^2 + 3^2). The points lie along the
// outlines' corners, one a degree, where the rule reads the circle exactly.
void TestCommandLine::fieldAtAPoint_data()
{
    QTest::addColumn<QString>("x");
    QTest::addColumn<QString>("y");
    QTest::addColumn<QString>("printed");
    // 2.5 m below the first (6.928284 V/m), 5 m left of the second (1.485239 V/m).
    QTest::newRow("below the first") << "300"
                                     << "250"
                                     << "7.086\n";
    // 5 m right of the first (3.464142), 2.5 m above the second (2.217690).
    QTest::newRow("above the second") << "400"
                                      << "200"
                                      << "4.113\n";
    // Straight under the second: d / 3 = 2.886785; the first 5.59 m away, 3.098423.
    QTest::newRow("under the second") << "400"
                                      << "250"
                                      << "4.235\n";
}

void TestCommandLine::fieldAtAPoint()
{
    QFETCH(QString, x);
    QFETCH(QString, y);
    const Run result = run({"--campo", m_site, x, y});
    QCOMPARE(result.err, QString());
    QCOMPARE(result.code, 0);
    QTEST(result.out, "printed");
}

void TestCommandLine::reportWithoutADisplay()
{
    const QString pdf = m_files.filePath("relazione.pdf");
    const Run result = run({"--relazione", m_site, pdf});
    QCOMPARE(result.err, QString()); // not even a note of Qt's
    QCOMPARE(result.code, 0);
    QVERIFY(test::readBytes(pdf).startsWith("%PDF"));
    QProcess text;
    text.start("pdftotext", {pdf, "-"});
    QVERIFY(text.waitForFinished(30000));
    const QString content = QString::fromUtf8(text.readAllStandardOutput());
    QVERIFY2(content.contains("Sito: Tetto.ondaviva"), qPrintable(content));
    QVERIFY2(content.contains("Cerchio"), qPrintable(content));
    QVERIFY2(!content.contains("Sezione verticale"), qPrintable(content)); // the site has none
}

// The site's sections, one page each after the rest, drawn from the file's data: the pages the
// window's report gives of the same site.
void TestCommandLine::reportOfTheSections()
{
    SiteFile file = m_file;
    file.site.sections = {{QPointF(100, 200), QPointF(500, 200), 0.0, 30.0},
                          {QPointF(300, 50), QPointF(300, 450), 2.0, 12.0}};
    const QString site = m_files.filePath("Sezioni.ondaviva");
    QVERIFY(test::writeBytes(site, siteFileText(file)));
    const QString pdf = m_files.filePath("sezioni.pdf");
    const Run result = run({"--relazione", site, pdf});
    QCOMPARE(result.err, QString());
    QCOMPARE(result.code, 0);
    QProcess text;
    text.start("pdftotext", {pdf, "-"});
    QVERIFY(text.waitForFinished(30000));
    const QStringList pages = QString::fromUtf8(text.readAllStandardOutput()).split('\f');
    QStringList captions;
    qsizetype first = -1;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        // A section's page begins with its caption; the contents name it too.
        const QRegularExpressionMatch found =
            QRegularExpression("^\\s*(Sezione verticale \\d+)").match(pages[i]);
        if (!found.hasMatch())
            continue;
        captions.append(found.captured(1));
        if (first < 0)
            first = i;
    }
    QCOMPARE(captions, (QStringList{"Sezione verticale 1", "Sezione verticale 2"}));
    // After the report's own pages, and before the one antenna's page, the last one.
    QCOMPARE(first, pages.size() - 4); // pdftotext ends the last page with a form feed too
    QVERIFY2(pages[first + 2].trimmed().startsWith("Antenna 1"), qPrintable(pages[first + 2]));
}

void TestCommandLine::refused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("problem");
    QTest::newRow("missing site") << QStringList{"--campo", "/nessuna/parte.ondaviva", "1", "2"}
                                  << "\"/nessuna/parte.ondaviva\" non si può aprire: non esiste.";
    QTest::newRow("site a FIFO") << QStringList{"--campo", "FIFO", "1", "2"}
                                 << "non si può aprire: non è un file normale";
    QTest::newRow("site a device") << QStringList{"--campo", "/dev/zero", "1", "2"}
                                   << "non si può aprire: non è un file normale";
    QTest::newRow("report of a FIFO") << QStringList{"--relazione", "FIFO", "OUT.pdf"}
                                      << "non si può aprire: non è un file normale";
    QTest::newRow("report of a small canvas")
        << QStringList{"--relazione", "SMALL", "OUT.pdf"}
        << "la chiave \"canvas\" è un'immagine di 1 x 1 pixel";
    QTest::newRow("report not named .pdf")
        << QStringList{"--relazione", "SITE", "OUT.txt"} << "il nome del file deve finire in .pdf";
    QTest::newRow("one coordinate") << QStringList{"--campo", "SITE", "1"} << "--campo";
    QTest::newRow("coordinate not a number")
        << QStringList{"--campo", "SITE", "uno", "2"} << "non sono numeri";
    QTest::newRow("report without output") << QStringList{"--relazione", "SITE"} << "--relazione";
    QTest::newRow("unknown option")
        << QStringList{"--calcola"} << "opzione sconosciuta: --calcola (ondaviva --help";
    QTest::newRow("unknown short option") << QStringList{"-x", "SITE"} << "opzione sconosciuta: -x";
    QTest::newRow("long option with one dash")
        << QStringList{"-campo", "SITE", "1", "2"} << "due trattini: --campo";
    QTest::newRow("option without its site")
        << QStringList{"--campo"} << "--campo vuole dopo di sé il file del sito";
    QTest::newRow("option followed by an option")
        << QStringList{"--verifica", "--campo", "SITE", "1", "2"}
        << "--verifica vuole dopo di sé il file del sito";
    QTest::newRow("height missing") << QStringList{"--campo", "SITE", "1", "2", "--quota"}
                                    << "--quota vuole dopo di sé la quota in metri";
    QTest::newRow("one height of two")
        << QStringList{"--sezione", "SITE", "1", "2", "3", "4", "OUT.png", "--quote", "5"}
        << "--quote vuole dopo di sé le quote ZMIN e ZMAX";
    QTest::newRow("a value to a switch")
        << QStringList{"--campo", "SITE", "1", "2", "--metri=1"} << "--metri non vuole un valore";
    QTest::newRow("height not a number")
        << QStringList{"--campo", "SITE", "1", "2", "--quota", "alto"}
        << "--quota vuole una quota in metri da 0 a 10000, non \"alto\"";
    QTest::newRow("section end not a number")
        << QStringList{"--sezione", "SITE", "1", "due", "3", "4", "OUT.png"}
        << "la coordinata \"due\" non è un numero";
    QTest::newRow("section heights not numbers")
        << QStringList{"--sezione", "SITE", "1", "2", "3", "4", "OUT.png", "--quote", "0", "su"}
        << "--quote vuole due quote in metri, ZMIN e ZMAX, non \"0 su\"";
    // A negative number is read as a number: what refuses it is the range of heights.
    QTest::newRow("height below the ground")
        << QStringList{"--campo", "SITE", "1", "2", "--quota", "-3"}
        << "--quota vuole una quota in metri da 0 a 10000, non \"-3\"";
    QTest::newRow("map below the ground")
        << QStringList{"--mappa", "SITE", "OUT.png", "--quota", "-2"}
        << "--quota vuole una quota in metri da 0 a 10000";
    QTest::newRow("section below the ground")
        << QStringList{"--sezione", "SITE", "1", "2", "3", "4", "OUT.png", "--quote", "-5", "30"}
        << "Le quote della sezione devono andare";
    QTest::newRow("field, three coordinates")
        << QStringList{"--campo", "SITE", "1", "2", "3"} << "--campo vuole il file del sito e";
    QTest::newRow("verification, one too many")
        << QStringList{"--verifica", "SITE", "2"} << "--verifica vuole solo il file del sito";
    QTest::newRow("map without output")
        << QStringList{"--mappa", "SITE"} << "--mappa vuole il file del sito e il file PNG";
    QTest::newRow("section, three coordinates")
        << QStringList{"--sezione", "SITE", "1", "2", "3", "OUT.png"}
        << "--sezione vuole il file del sito, X1 Y1 X2 Y2";
    QTest::newRow("two files to open") << QStringList{"SITE", "SITE"} << "un solo file alla volta";
    QTest::newRow("not a site") << QStringList{"--campo", "PLAN", "1", "2"}
                                << "non è un file di sito";
    // A canvas whose PNG header says 640 x 480 and whose data stops short: the window refuses
    // the site, and so does every command, without libpng's own words.
    const QString canvas = "la chiave \"canvas\" non è un'immagine PNG leggibile.";
    const QString plan = "la chiave \"plan\" non è un'immagine PNG leggibile.";
    QTest::newRow("field, canvas cut short")
        << QStringList{"--campo", "BROKEN", "1", "2"} << canvas;
    QTest::newRow("verification, canvas cut short")
        << QStringList{"--verifica", "BROKEN"} << canvas;
    QTest::newRow("map, canvas cut short") << QStringList{"--mappa", "BROKEN", "OUT.png"} << canvas;
    QTest::newRow("section, canvas cut short")
        << QStringList{"--sezione", "BROKEN", "1", "2", "300", "4", "OUT.png"} << canvas;
    QTest::newRow("report, canvas cut short")
        << QStringList{"--relazione", "BROKEN", "OUT.pdf"} << canvas;
    QTest::newRow("field, plan cut short") << QStringList{"--campo", "HALFSHEET", "1", "2"} << plan;
    QTest::newRow("verification, plan cut short") << QStringList{"--verifica", "HALFSHEET"} << plan;
    QTest::newRow("map, plan cut short") << QStringList{"--mappa", "HALFSHEET", "OUT.png"} << plan;
    QTest::newRow("section, plan cut short")
        << QStringList{"--sezione", "HALFSHEET", "1", "2", "300", "4", "OUT.png"} << plan;
    QTest::newRow("report, plan cut short")
        << QStringList{"--relazione", "HALFSHEET", "OUT.pdf"} << plan;
    // A new site: nothing is written when any of its parts is wrong.
    QTest::newRow("new site not named .ondaviva")
        << QStringList{"--crea-sito", "OUT.png"} << "il nome del file deve finire in .ondaviva";
    QTest::newRow("new site, buildings without a plan")
        << QStringList{"--crea-sito", "OUT.ondaviva", "--edifici", "PLAN"}
        << "--edifici vuole una --planimetria posta sulla carta";
    QTest::newRow("new site, buildings unreadable")
        << QStringList{"--crea-sito", "OUT.ondaviva", "--planimetria",
                       "DRAWING",     "--edifici",    "PLAN"}
        << "--edifici: Il file";
    QTest::newRow("new site, attribute without buildings")
        << QStringList{"--crea-sito", "OUT.ondaviva", "--altezza", "h"}
        << "--altezza va con --edifici";
    QTest::newRow("new site, plan unreadable")
        << QStringList{"--crea-sito", "OUT.ondaviva", "--planimetria", "PLAN"}
        << "--planimetria: Il file";
    const QStringList control{"--crea-sito", "OUT.ondaviva", "--planimetria", "DRAWING",
                              "--controllo"};
    QTest::newRow("control point not a number")
        << (control + QStringList{"0", "0", "est", "5000000", "100", "0", "500050", "5000000"})
        << "--controllo vuole otto numeri, X1 Y1 E1 N1 X2 Y2 E2 N2: \"est\" non lo è";
    QTest::newRow("control points too few")
        << (control + QStringList{"0", "0", "500000"}) << "--controllo vuole dopo di sé";
    QTest::newRow("control points coincide")
        << (control + QStringList{"5", "5", "500000", "5000000", "5", "5", "500050", "5000000"})
        << "--controllo: i due punti coincidono";
    QTest::newRow("control point off the canvas")
        << (control + QStringList{"0", "0", "500000", "5000000", "700", "0", "500050", "5000000"})
        << "--controllo: i punti X Y devono stare sulla tela";
    QTest::newRow("unknown reference system")
        << (control + QStringList{"0", "0", "500000", "5000000", "100", "0", "500050", "5000000",
                                  "--crs", "EPSG:999999"})
        << "--crs: Il sistema di riferimento \"EPSG:999999\"";
    QTest::newRow("reference system without control points")
        << QStringList{"--crea-sito", "OUT.ondaviva", "--crs", "EPSG:32632"}
        << "--crs va con --controllo";
    QTest::newRow("scale without resolution")
        << QStringList{"--crea-sito", "OUT.ondaviva", "--planimetria", "DRAWING", "--scala", "200"}
        << "--scala e --dpi vanno insieme";
    QTest::newRow("scale and control points")
        << (control + QStringList{"0", "0", "500000", "5000000", "100", "0", "500050", "5000000",
                                  "--scala", "200", "--dpi", "254"})
        << "--scala e --controllo non vanno insieme";
    QTest::newRow("plan option without a new site")
        << QStringList{"--planimetria", "DRAWING"} << "--planimetria va con --crea-sito";
    QTest::newRow("new site, height with a comma")
        << QStringList{"--crea-sito", "OUT.ondaviva", "--quote", "1,5"}
        << "--quote: \"1,5\" non è una quota in metri da 0 a 10000";
    QTest::newRow("new site, unknown norm")
        << QStringList{"--crea-sito", "OUT.ondaviva", "--norma", "it-1998"}
        << "--norma vuole it-2024, it-2003 o icnirp-2020, non \"it-1998\"";
    QTest::newRow("new site over its plan")
        << QStringList{"--crea-sito", "SITE", "--sorgenti", "SITE"} << "è uno dei file da leggere";
}

void TestCommandLine::refused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, problem);
    QTemporaryDir dir;
    const QString plan = dir.filePath("pianta.png");
    QVERIFY(test::writeBytes(plan, "\x89PNG\r\n\x1a\n not really"));
    // A site whose canvas is a 1 x 1 PNG: the window refuses it, and so must a report.
    SiteFile small = m_file;
    small.canvasPng = QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADU"
                                             "lEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==");
    const QString smallSite = dir.filePath("piccolo.ondaviva");
    QVERIFY(test::writeBytes(smallSite, siteFileText(small)));
    // Sites whose canvas, or plan, is a PNG of the right size cut short after its header.
    SiteFile broken = m_file;
    broken.canvasPng = whiteCanvasPng().left(60);
    const QString brokenSite = dir.filePath("tela.ondaviva");
    QVERIFY(test::writeBytes(brokenSite, siteFileText(broken)));
    // A plan the reader takes, 800 x 600: larger than the canvas.
    const QString drawing = dir.filePath("disegno.png");
    QImage sheet(800, 600, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QVERIFY(sheet.save(drawing));
    SiteFile noPlan = m_file;
    noPlan.canvasPng = whiteCanvasPng();
    noPlan.site.planPng = whiteCanvasPng().left(60);
    const QString noPlanSite = dir.filePath("pianta.ondaviva");
    QVERIFY(test::writeBytes(noPlanSite, siteFileText(noPlan)));
    const auto output = std::find_if(arguments.cbegin(), arguments.cend(),
                                     [](const QString &a) { return a.startsWith("OUT"); });
    const QString out = dir.filePath(output != arguments.cend() ? *output : "-");
    arguments.replaceInStrings("SITE", m_site);
    arguments.replaceInStrings("PLAN", plan);
    arguments.replaceInStrings("DRAWING", drawing);
    arguments.replaceInStrings("SMALL", smallSite);
    arguments.replaceInStrings("BROKEN", brokenSite);
    arguments.replaceInStrings("HALFSHEET", noPlanSite);
    if (arguments.contains("FIFO"))
        arguments.replaceInStrings("FIFO", test::makeFifo(dir, "coda.ondaviva"));
    arguments.replaceInStrings(QRegularExpression("^OUT"), dir.filePath("OUT"));
    const Run result = run(arguments);
    QCOMPARE(result.code, 2);
    QCOMPARE(result.out, QString());
    QVERIFY2(result.err.startsWith("ondaviva: "), qPrintable(result.err));
    QVERIFY2(result.err.contains(problem), qPrintable(result.err));
    QCOMPARE(result.err.count('\n'), 1); // one line
    QVERIFY2(!result.err.contains(foreignWords), qPrintable(result.err));
    QVERIFY2(!QFileInfo::exists(out), "a refused command wrote a file");
}

// The site named as the report: refused, and the site stays byte for byte as it was.
void TestCommandLine::reportNeverOverwritesTheSite()
{
    QTemporaryDir dir;
    const QString site = dir.filePath("sito.pdf");
    QVERIFY(test::writeBytes(site, siteFileText(m_file)));
    const QByteArray before = test::readBytes(site);
    for (const QString &name : {site, dir.path() + "/./sito.pdf"}) {
        const Run result = run({"--relazione", site, name});
        QCOMPARE(result.code, 2);
        QVERIFY2(result.err.contains("è il file del sito stesso"), qPrintable(result.err));
        QCOMPARE(test::readBytes(site), before);
    }
    const Run same = run({"--relazione", m_site, m_site});
    QCOMPARE(same.code, 2);
    QCOMPARE(test::readBytes(m_site), siteFileText(m_file));
}

// A platform with no screen behind it, inherited from the environment, changes nothing.
void TestCommandLine::reportWhateverThePlatform()
{
    QTemporaryDir dir;
    QProcessEnvironment xcb;
    xcb.insert("QT_QPA_PLATFORM", "xcb");
    const QString pdf = dir.filePath("r.pdf");
    QCOMPARE(run({"--relazione", m_site, pdf}, xcb).code, 0);
    QVERIFY(test::readBytes(pdf).startsWith("%PDF"));
}

// The disk fills while the report is written: the command says so, and the report that was
// there stays whole.
void TestCommandLine::reportOnAFullDisk()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath("relazione.pdf");
    QVERIFY(test::writeBytes(pdf, "%PDF the earlier report"));
    Run result;
    {
        const test::FileSizeLimit full(2048); // inherited by the program
        result = run({"--relazione", m_site, pdf});
    }
    QCOMPARE(result.code, 2);
    QVERIFY2(result.err.startsWith("ondaviva: La relazione"), qPrintable(result.err));
    QCOMPARE(result.err.count('\n'), 1);
    QCOMPARE(test::readBytes(pdf), QByteArray("%PDF the earlier report"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"relazione.pdf"});
}

// Started for its window where there is no screen: one line saying what works without one.
void TestCommandLine::windowWithoutAScreen_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("display");
    QTest::newRow("nothing set") << QString() << QString();
    QTest::newRow("xcb, no display") << "xcb" << QString();
    QTest::newRow("xcb, a display nobody serves") << "xcb"
                                                  << ":97";
}

void TestCommandLine::windowWithoutAScreen()
{
    QFETCH(QString, platform);
    QFETCH(QString, display);
    QProcessEnvironment extra;
    if (!platform.isEmpty())
        extra.insert("QT_QPA_PLATFORM", platform);
    if (!display.isEmpty())
        extra.insert("DISPLAY", display);
    const Run result = run({}, extra);
    QCOMPARE(result.code, 2);
    QCOMPARE(result.err,
             QString("ondaviva: nessuno schermo disponibile; i comandi senza finestra sono "
                     "--campo, --relazione, --verifica, --mappa, --geojson, --sezione, "
                     "--crea-sito, --help e --version\n"));
    QCOMPARE(result.out, QString());
}

// --verifica: the JSON of the points and its exit codes. A 3,700 MHz antenna (10 W, 0 dBi,
// alpha24h 0.3) 0.75 m from the first point gives 23.094 V/m: within its 40 V/m limit
// (quotient 0.3333), and 12.649 V/m over 24 hours, within 15. The second point, 0.5 m away
// (34.641 V/m), exceeds both.
void TestCommandLine::verification()
{
    QTemporaryDir dir;
    SiteFile file;
    file.metresPerPixel = 0.05f;
    Source source = test::circleSource(100, 100, 10.0f, 0.05f);
    source.frequencyMHz = 3700.0;
    source.alpha24h = 0.3;
    file.site.sources = {source};
    file.site.verificationPoints = {VerificationPoint(115, 100)};
    const QString good = dir.filePath("buono.ondaviva");
    QVERIFY(test::writeBytes(good, siteFileText(file)));

    const Run complies = run({"--verifica", good});
    QCOMPARE(complies.err, QString());
    QCOMPARE(complies.code, 0);
    const QJsonObject root = QJsonDocument::fromJson(complies.out.toUtf8()).object();
    QCOMPARE(root.value("norm").toString(), QString("it-2024"));
    QCOMPARE(root.value("attentionValue").toDouble(), 15.0);
    QCOMPARE(root.value("complies").toBool(), true);
    const QJsonObject point = root.value("points").toArray().at(0).toObject();
    QCOMPARE(point.value("environment").toString(), QString("outdoor"));
    QCOMPARE(point.value("height").toDouble(), 0.0);
    QCOMPARE(QString::number(point.value("field").toDouble(), 'f', 3), QString("23.094"));
    QCOMPARE(QString::number(point.value("exposureQuotient").toDouble(), 'f', 4),
             QString("0.3333"));
    QCOMPARE(QString::number(point.value("field24h").toDouble(), 'f', 3), QString("12.649"));
    QCOMPARE(point.value("dominantSource").toInt(-1), 0);

    file.site.verificationPoints.emplace_back(110, 100);
    const QString bad = dir.filePath("oltre.ondaviva");
    QVERIFY(test::writeBytes(bad, siteFileText(file)));
    const Run exceeds = run({"--verifica", bad});
    QCOMPARE(exceeds.code, 1);
    const QJsonObject second = QJsonDocument::fromJson(exceeds.out.toUtf8())
                                   .object()
                                   .value("points")
                                   .toArray()
                                   .at(1)
                                   .toObject();
    QCOMPARE(second.value("complies").toBool(), false);

    file.site.sources.front().frequencyMHz = 0.0;
    const QString unknown = dir.filePath("senza.ondaviva");
    QVERIFY(test::writeBytes(unknown, siteFileText(file)));
    const Run cannot = run({"--verifica", unknown});
    QCOMPARE(cannot.code, 2);
    QCOMPARE(cannot.out, QString());
    QCOMPARE(cannot.err, QString("ondaviva: La sorgente 1 (Cerchio) non ha la frequenza: inserirla "
                                 "in 'Frequenza (MHz)' nella finestra Sorgenti.\n"));
}

// A site whose positions are not on the canvas, or whose drawing scale the scale dialog would
// refuse, is no site: every command refuses it as the window does, naming the key.
void TestCommandLine::siteOffTheCanvasRefused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("value");
    const QStringList verify{"--verifica", "SITE"};
    QTest::newRow("verification, point at x = 1e308")
        << verify << "points[0].x" << QJsonValue(1e308);
    QTest::newRow("verification, point at y = 480") << verify << "points[0].y" << QJsonValue(480);
    QTest::newRow("report, source at x = 3e38")
        << QStringList{"--relazione", "SITE", "OUT.pdf"} << "sources[0].x" << QJsonValue(3e38);
    QTest::newRow("field, reference point at x = -1")
        << QStringList{"--campo", "SITE", "1", "2"} << "calibration.refX" << QJsonValue(-1);
    QTest::newRow("map, drawing scale 1:1e308")
        << QStringList{"--mappa", "SITE", "OUT.png"} << "drawingScale.scale" << QJsonValue(1e308);
}

void TestCommandLine::siteOffTheCanvasRefused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, key);
    QFETCH(QJsonValue, value);
    QTemporaryDir dir;
    SiteFile file = m_file;
    file.calibration = SiteCalibration{10, 10, 110, 10, 100, 100};
    file.drawingScale = DrawingScale{200, 150};
    QJsonObject root = QJsonDocument::fromJson(siteFileText(file)).object();
    const QString object = key.section('.', 0, 0).section('[', 0, 0);
    const QString inner = key.section('.', 1);
    if (root.value(object).isArray()) {
        QJsonArray array = root.value(object).toArray();
        QJsonObject first = array.at(0).toObject();
        first.insert(inner, value);
        array.replace(0, first);
        root.insert(object, array);
    } else {
        QJsonObject inside = root.value(object).toObject();
        inside.insert(inner, value);
        root.insert(object, inside);
    }
    const QString site = dir.filePath("lontano.ondaviva");
    QVERIFY(test::writeBytes(site, QJsonDocument(root).toJson()));
    const QString out = dir.filePath(arguments.last());
    arguments.replaceInStrings("SITE", site);
    arguments.replaceInStrings(QRegularExpression("^OUT"), dir.filePath("OUT"));

    const Run result = run(arguments);
    QCOMPARE(result.code, 2);
    QCOMPARE(result.out, QString());
    QVERIFY2(result.err.startsWith("ondaviva: "), qPrintable(result.err));
    QVERIFY2(result.err.contains(QStringLiteral("la chiave \"%1\" vale ").arg(key)),
             qPrintable(result.err));
    QCOMPARE(result.err.count('\n'), 1); // one line
    QVERIFY2(!QFileInfo::exists(out), "a refused command wrote a file");
}

// 6 m up, on the second antenna's plane: the first 3 m below, 3.905 m away, 4.435 V/m; the
// second 5 m away in its own plane, 1.732 V/m; 4.762 V/m in all.
void TestCommandLine::fieldAtAHeightAndInMetres()
{
    const Run high = run({"--campo", m_site, "300", "250", "--quota", "6"});
    QCOMPARE(high.err, QString());
    QCOMPARE(high.out, QString("4.762\n"));
    QCOMPARE(run({"--campo", m_site, "300", "250", "--quota", "3"}).out, QString("7.086\n"));

    // 1 m east of the reference point (100, 100) at 0.05 m a pixel: 17.321 V/m from 10 W there.
    QTemporaryDir dir;
    const QString site = roundSite(dir, "riferimento.ondaviva");
    QVERIFY(!site.isEmpty());
    const Run metres = run({"--campo", site, "1", "0", "--metri"});
    QCOMPARE(metres.err, QString());
    QCOMPARE(metres.out, QString("17.321\n"));

    const Run noReference = run({"--campo", m_site, "1", "0", "--metri"});
    QCOMPARE(noReference.code, 2);
    QVERIFY2(noReference.err.contains("punto di riferimento"), qPrintable(noReference.err));
    for (const QStringList &bad : {QStringList{"--campo", m_site, "1", "2", "--quota", "alto"},
                                   QStringList{"--campo", m_site, "1", "2", "--quota", "-3"},
                                   QStringList{"--relazione", m_site, "r.pdf", "--quota", "3"},
                                   QStringList{"--campo", m_site, "1", "2", "--inviluppo"}}) {
        const Run refused = run(bad);
        QCOMPARE(refused.code, 2);
        QCOMPARE(refused.err.count('\n'), 1);
        QCOMPARE(refused.out, QString());
    }
}

// The outlines as Campo totale paints them: 10 W at 0 dBi reaches 20 V/m at 0.866 m, 17.3
// pixels at 0.05 m a pixel, in the plan's plane; 3 m above it the 20 V/m outline is gone.
void TestCommandLine::mapOfThePlaneAHeightOrTheEnvelope()
{
    QTemporaryDir dir;
    SiteFile file;
    file.metresPerPixel = 0.05f;
    file.site.sources = {test::circleSource(300, 200, 10.0f, 0.05f)};
    const QString site = dir.filePath("mappa.ondaviva");
    QVERIFY(test::writeBytes(site, siteFileText(file)));
    const QString plane = dir.filePath("piano.png");
    const Run made = run({"--mappa", site, plane});
    QCOMPARE(made.err, QString());
    QCOMPARE(made.code, 0);
    const QImage picture(plane);
    QCOMPARE(picture.size(), QSize(640, 480));
    QCOMPARE(picture.pixelColor(317, 200), QColor(255, 0, 0)); // 20.4 V/m, 19.2 a pixel on
    QCOMPARE(picture.pixelColor(250, 100), QColor(Qt::white));

    const QString high = dir.filePath("alto.png");
    QCOMPARE(run({"--mappa", site, high, "--quota", "3"}).code, 0);
    QVERIFY(QImage(high).pixelColor(317, 200) != QColor(255, 0, 0));

    file.site.evaluationHeights = {3.0};
    QVERIFY(test::writeBytes(site, siteFileText(file)));
    const QString envelope = dir.filePath("inviluppo.png");
    QCOMPARE(run({"--mappa", site, envelope, "--inviluppo"}).code, 0);
    QCOMPARE(QImage(envelope), picture); // the plane is the largest everywhere here

    const Run notPng = run({"--mappa", site, dir.filePath("mappa.jpg")});
    QCOMPARE(notPng.code, 2);
    QVERIFY(notPng.err.contains("deve finire in .png"));
    QVERIFY(!QFileInfo::exists(dir.filePath("mappa.jpg")));
}

// A section 20 m long (A and B 400 pixels apart at 0.05 m) from 0 to 30 m: the picture's
// plot, 568 x 424 pixels, takes the height at 30 / 424 = 0.070755 m a pixel, from (56, 440).
// The antenna, 10 W at 0 dBi, stands at A 10 m up: its 3 V/m outline lies 5.77 m away, so
// on the row of 10 m (9.976 m at the pixel's centre) the pixel 137 (5.731 m, 3.022 V/m) is on it.
void TestCommandLine::section()
{
    QTemporaryDir dir;
    SiteFile file;
    file.metresPerPixel = 0.05f;
    Source source = test::circleSource(100, 100, 10.0f, 0.05f);
    source.height = 10.0;
    file.site.sources = {source};
    const QString site = dir.filePath("sezione.ondaviva");
    QVERIFY(test::writeBytes(site, siteFileText(file)));
    const QString out = dir.filePath("sezione.png");
    const Run made = run({"--sezione", site, "100", "100", "500", "100", out});
    QCOMPARE(made.err, QString());
    QCOMPARE(made.code, 0);
    const QJsonObject mapping = QJsonDocument::fromJson(made.out.toUtf8()).object();
    QCOMPARE(mapping.value("originX").toDouble(), 56.0);
    QCOMPARE(mapping.value("originY").toDouble(), 440.0);
    QCOMPARE(mapping.value("metresPerPixel").toDouble(), 30.0 / 424.0);
    const QImage picture(out);
    QCOMPARE(picture.size(), QSize(640, 480));
    QCOMPARE(picture.pixelColor(137, 299), QColor(0, 255, 0));
    QCOMPARE(picture.pixelColor(138, 299), QColor(Qt::white));

    const Run ranged =
        run({"--sezione", site, "100", "100", "500", "100", out, "--quote", "5", "15"});
    QCOMPARE(ranged.code, 0);
    // 10 m over 424 pixels, 20 m over 568: the length decides, 400 pixels of the plan at the
    // single 0.05 over 568.
    QCOMPARE(
        QJsonDocument::fromJson(ranged.out.toUtf8()).object().value("metresPerPixel").toDouble(),
        400.0 * double(0.05f) / 568.0);
    for (const QStringList &bad :
         {QStringList{"--sezione", site, "100", "100", "100", "100", out},
          QStringList{"--sezione", site, "100", "100", "500", "100", dir.filePath("s.jpg")},
          QStringList{"--sezione", site, "100", "100", "500", out},
          QStringList{"--sezione", site, "100", "100", "500", "100", out, "--quote", "20", "5"}}) {
        const Run refused = run(bad);
        QCOMPARE(refused.code, 2);
        QCOMPARE(refused.err.count('\n'), 1);
    }
}

void TestCommandLine::helpAndVersion()
{
    const Run version = run({"--version"});
    QCOMPARE(version.code, 0);
    QVERIFY2(version.out.startsWith("ondaviva 1."), qPrintable(version.out));
    // The usage in Italian, naming the program, every command and every option, and none of a
    // library's English words.
    for (const char *asked : {"--help", "-h"}) {
        const Run help = run({asked});
        QCOMPARE(help.code, 0);
        QCOMPARE(help.err, QString());
        QVERIFY2(help.out.startsWith("Uso: ondaviva [FILE]\n"), qPrintable(help.out));
        for (const char *option :
             {"--campo SITO X Y", "--verifica SITO", "--mappa SITO FILE.png",
              "--geojson SITO FILE.geojson", "--sezione SITO X1 Y1 X2 Y2 FILE.png",
              "--relazione SITO FILE.pdf", "--help", "--version", "--metri", "--quota H",
              "--inviluppo", "--quote ZMIN ZMAX"})
            QVERIFY2(help.out.contains(option), option);
        QVERIFY2(!help.out.contains(foreignWords), qPrintable(help.out));
        QVERIFY(!help.out.contains("executable_name"));
    }
}

// A minus before a digit or a point makes a negative number, never an option: as a pixel, as
// metres from the reference point, as a section's end. Each is checked against the same place
// given without a minus.
void TestCommandLine::negativeNumbers_data()
{
    QTest::addColumn<QStringList>("negative");
    QTest::addColumn<QStringList>("same");
    // The round antenna at (100, 100): 120 pixels left of it as right of it.
    QTest::newRow("pixel left of the canvas") << QStringList{"--campo", "ROUND", "-20", "100"}
                                              << QStringList{"--campo", "ROUND", "220", "100"};
    QTest::newRow("pixel above the canvas") << QStringList{"--campo", "ROUND", "100", "-.5e1"}
                                            << QStringList{"--campo", "ROUND", "100", "205"};
    // 0.05 m a pixel from the reference point (100, 100).
    QTest::newRow("metres left of the reference")
        << QStringList{"--campo", "ROUND", "-32.49", "10", "--metri"}
        << QStringList{"--campo", "ROUND", "-549.8", "300"};
    QTest::newRow("metres above the reference, at a height")
        << QStringList{"--campo", "ROUND", "--quota", "2", "1.5", "-2", "--metri"}
        << QStringList{"--campo", "ROUND", "130", "60", "--quota=2"};
    QTest::newRow("after the end of the options")
        << QStringList{"--campo", "ROUND", "--", "-1", "-1"}
        << QStringList{"--campo", "ROUND", "201", "201"};
    // A section from off the canvas is as long as one from on it: the same mapping.
    QTest::newRow("section from off the canvas")
        << QStringList{"--sezione", "ROUND", "-100", "100", "300", "100", "OUT.png"}
        << QStringList{"--sezione", "ROUND", "0", "100", "400", "100", "OUT.png"};
    QTest::newRow("section heights")
        << QStringList{"--sezione", "ROUND",   "-100",    "-100", "300",
                       "-100",      "OUT.png", "--quote", "0",    "20"}
        << QStringList{"--sezione", "ROUND",   "0",       "100", "400",
                       "100",       "OUT.png", "--quote", "0",   "20"};
}

void TestCommandLine::negativeNumbers()
{
    QFETCH(QStringList, negative);
    QFETCH(QStringList, same);
    QTemporaryDir dir;
    const QString site = roundSite(dir, "tondo.ondaviva");
    QVERIFY(!site.isEmpty());
    for (QStringList *arguments : {&negative, &same}) {
        arguments->replaceInStrings("ROUND", site);
        arguments->replaceInStrings("OUT", dir.filePath("sezione"));
    }
    const Run first = run(negative);
    QCOMPARE(first.err, QString());
    QCOMPARE(first.code, 0);
    QVERIFY(!first.out.isEmpty());
    const Run second = run(same);
    QCOMPARE(second.code, 0);
    QCOMPARE(first.out, second.out);
}

// A source without its frequency stops the verification, not the report: the report is
// written, and one line says which source stopped it.
void TestCommandLine::reportOfASiteThatCannotBeVerified()
{
    QTemporaryDir dir;
    SiteFile file = m_file;
    file.site.sources[1].frequencyMHz = 0.0;
    const QString site = dir.filePath("senza.ondaviva");
    QVERIFY(test::writeBytes(site, siteFileText(file)));
    const QString pdf = dir.filePath("relazione.pdf");
    const Run result = run({"--relazione", site, pdf});
    QCOMPARE(result.code, 0);
    QCOMPARE(result.out, QString());
    const std::optional<QString> problem = unverifiableProblem(file.site);
    QVERIFY(problem);
    QVERIFY(problem->contains("La sorgente 2"));
    QCOMPARE(result.err, QString("ondaviva: la relazione \"%1\" è scritta, ma senza la verifica "
                                 "dei limiti. %2\n")
                             .arg(QDir::toNativeSeparators(pdf), *problem));
    QVERIFY(test::readBytes(pdf).startsWith("%PDF"));
}

// With no choice, --mappa shows the plan's plane even where the window would start from the
// envelope (a site with evaluation heights): the plane at 0 m, not the 3 m where the antenna
// stands.
void TestCommandLine::mapWithoutAChoiceIsThePlane()
{
    QTemporaryDir dir;
    SiteFile file;
    file.metresPerPixel = 0.05f;
    file.site.sources = {test::circleSource(300, 200, 10.0f, 0.05f)};
    file.site.sources[0].height = 3.0;
    file.site.evaluationHeights = {3.0};
    const QString site = dir.filePath("quote.ondaviva");
    QVERIFY(test::writeBytes(site, siteFileText(file)));
    const auto map = [&](const QString &name, const QStringList &choice) {
        const QString out = dir.filePath(name);
        const Run made = run(QStringList{"--mappa", site, out} + choice);
        return made.code == 0 && made.err.isEmpty() ? QImage(out) : QImage();
    };
    const QImage plain = map("piano.png", {});
    QVERIFY(!plain.isNull());
    QCOMPARE(map("zero.png", {"--quota", "0"}), plain);
    QVERIFY(map("inviluppo.png", {"--inviluppo"}) != plain);
    QVERIFY(map("tre.png", {"--quota", "3"}) != plain);
}

// --campo at a place and a height gives, to its printed decimals, what --verifica gives for a
// verification point there, and what the model's total of a point gives: the commands share one
// rule. Places around the tilted sector, in its beam and behind it, from the ground to above
// the antenna; a row without a height takes the plan's plane on both sides.
void TestCommandLine::fieldAgreesAcrossCommands_data()
{
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<std::optional<double>>("height");
    QTest::newRow("in the beam, at the ground") << QPointF(330, 320) << std::optional(0.0);
    QTest::newRow("in the beam, first floor") << QPointF(330, 320) << std::optional(4.5);
    QTest::newRow("in the beam, high up") << QPointF(330, 320) << std::optional(19.5);
    QTest::newRow("in the beam, the antenna's height") << QPointF(260, 275) << std::optional(25.0);
    QTest::newRow("in the beam, above the antenna") << QPointF(260, 275) << std::optional(31.0);
    QTest::newRow("aside, on a roof") << QPointF(150, 150) << std::optional(22.5);
    QTest::newRow("behind, close under") << QPointF(185, 230) << std::optional(20.0);
    QTest::newRow("the plan's plane") << QPointF(420, 260) << std::optional<double>();
}

void TestCommandLine::fieldAgreesAcrossCommands()
{
    QFETCH(QPointF, at);
    QFETCH(std::optional<double>, height);
    QTemporaryDir dir;
    SiteFile file = tiltedSite();
    VerificationPoint point(at);
    point.height = height;
    file.site.verificationPoints = {point};
    const QString site = dir.filePath("settore.ondaviva");
    QVERIFY(test::writeBytes(site, siteFileText(file)));

    const Run verified = run({"--verifica", site});
    QCOMPARE(verified.err, QString());
    QVERIFY(verified.code == 0 || verified.code == 1);
    const double listed = QJsonDocument::fromJson(verified.out.toUtf8())
                              .object()
                              .value("points")
                              .toArray()
                              .at(0)
                              .toObject()
                              .value("field")
                              .toDouble(-1.0);
    const double printed = printedField(site, at, height);
    QVERIFY2(printed > 0.05, "a place where the sector's field shows"); // not a trivial zero
    QCOMPARE(QString::number(printed, 'f', 3), QString::number(listed, 'f', 3));
    const double model = totalField(sourceFieldsAtPoints(file.site).front());
    QCOMPARE(QString::number(printed, 'f', 3), QString::number(model, 'f', 3));
}

// --sezione's mapping is the section's geometry, and its picture agrees with --campo: where
// the mapping puts the outermost pixel of a level's outline along a row, the field --campo
// gives at that place and height crosses the level there, to within the pixel the maps are
// exact to (the pixel inside it is at or above the level, the one past the next is below).
void TestCommandLine::sectionAgreesWithTheField()
{
    QTemporaryDir dir;
    SiteFile file = tiltedSite();
    const QPointF a(200, 240);
    const QPointF b(600, 240);
    // The lowest level where the field 18 m along the section at 24 m reads 0.8 of it: its
    // outline crosses the rows near the antenna's height well inside the plot.
    Site probe = file.site;
    VerificationPoint along(a + (b - a) * 0.45);
    along.height = 24.0;
    probe.verificationPoints = {along};
    const float level = float(0.8 * totalField(sourceFieldsAtPoints(probe).front()));
    QVERIFY(level > 0.1f);
    file.levels = {8 * level, 4 * level, 2 * level, level};
    const QString site = dir.filePath("sezione.ondaviva");
    QVERIFY(test::writeBytes(site, siteFileText(file)));

    const QString out = dir.filePath("sezione.png");
    const Run made =
        run({"--sezione", site, "200", "240", "600", "240", out, "--quote", "0", "30"});
    QCOMPARE(made.err, QString());
    QCOMPARE(made.code, 0);
    const QJsonObject mapping = QJsonDocument::fromJson(made.out.toUtf8()).object();
    const SectionGeometry geometry = sectionGeometry(a, b, file.metresPerPixel, 0.0, 30.0);
    QCOMPARE(mapping.value("originX").toDouble(), geometry.originX);
    QCOMPARE(mapping.value("originY").toDouble(), geometry.originY);
    QCOMPARE(mapping.value("metresPerPixel").toDouble(), geometry.metresPerPixel);

    const double originX = mapping.value("originX").toDouble();
    const double originY = mapping.value("originY").toDouble();
    const double m = mapping.value("metresPerPixel").toDouble();
    const double length = std::hypot(b.x() - a.x(), b.y() - a.y()) * double(file.metresPerPixel);
    // The pixel (x, y) shows the point at distance (x - originX) m from A, height
    // (originY - y) m: below it on the plan, the point that far along AB.
    const auto planPoint = [&](int x) { return a + (b - a) * ((x - originX) * m / length); };
    const auto heightOf = [&](int y) { return (originY - y) * m; };
    const QImage picture(out);
    QCOMPARE(picture.size(), QSize(640, 480));
    const QColor green(0, 255, 0); // the lowest level's colour, as the lobes have it
    for (const double z : {20.0, 23.0, 26.0}) {
        const int y = int(std::lround(originY - z / m));
        int outermost = -1;
        for (int x = int(geometry.plot.right()) - 1; x > int(originX); --x) {
            if (picture.pixelColor(x, y) == green) {
                outermost = x;
                break;
            }
        }
        QVERIFY2(outermost > int(originX) + 20 && outermost + 2 < int(geometry.plot.right()) - 1,
                 qPrintable(QString("no outline of %1 V/m at %2 m").arg(level).arg(z)));
        QVERIFY2(printedField(site, planPoint(outermost - 1), heightOf(y)) >= double(level),
                 qPrintable(QString("inside, at %1 m").arg(z)));
        QVERIFY2(printedField(site, planPoint(outermost + 2), heightOf(y)) < double(level),
                 qPrintable(QString("outside, at %1 m").arg(z)));
    }
}

// Every command that writes refuses to write over the site it reads, under whatever name the
// site is given: its own, a symbolic link to it, a second (hard) name, or the same name through
// "./". One line, exit 2, the site byte for byte as it was, and nothing written.
void TestCommandLine::noCommandWritesOverItsSite_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("name"); // the site's, and the output's kind
    QTest::addColumn<QString>("output");
    const struct
    {
        const char *command;
        QStringList arguments;
        const char *name;
    } commands[] = {
        {"map", {"--mappa", "SITE", "OUT"}, "sito.png"},
        {"section", {"--sezione", "SITE", "1", "2", "300", "4", "OUT"}, "sito.png"},
        {"report", {"--relazione", "SITE", "OUT"}, "sito.pdf"},
        {"geojson", {"--geojson", "SITE", "OUT"}, "sito.geojson"},
    };
    for (const auto &c : commands) {
        const QString name = QString::fromLatin1(c.name);
        const QString other = "altro." + QFileInfo(name).suffix();
        QTest::addRow("%s, the same name", c.command) << c.arguments << name << "same";
        QTest::addRow("%s, a symbolic link", c.command) << c.arguments << name << other + " ->";
        QTest::addRow("%s, a hard link", c.command) << c.arguments << name << other + " =";
        QTest::addRow("%s, through ./", c.command) << c.arguments << name << "./" + name;
    }
}

void TestCommandLine::noCommandWritesOverItsSite()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, name);
    QFETCH(QString, output);
    QTemporaryDir dir;
    const QByteArray before = siteFileText(m_file);
    QVERIFY(test::writeBytes(dir.filePath(name), before));
    // Names relative to the folder the program starts in.
    QString out = output;
    if (output == "same") {
        out = name;
    } else if (output.endsWith(" ->")) {
        out.chop(3);
        QVERIFY(QFile::link(name, dir.filePath(out)));
    } else if (output.endsWith(" =")) {
        out.chop(2);
        QCOMPARE(::link(QFile::encodeName(dir.filePath(name)).constData(),
                        QFile::encodeName(dir.filePath(out)).constData()),
                 0);
    }
    const QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::System);
    arguments.replaceInStrings("SITE", name);
    arguments.replaceInStrings("OUT", out);
    const QString folder = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path())); // the program starts in the site's folder
    const Run result = run(arguments);
    QVERIFY(QDir::setCurrent(folder));
    QCOMPARE(result.code, 2);
    QCOMPARE(result.out, QString());
    QVERIFY2(result.err.startsWith("ondaviva: "), qPrintable(result.err));
    QCOMPARE(result.err.count('\n'), 1);
    QVERIFY2(result.err.contains("è il file del sito stesso"), qPrintable(result.err));
    // Both files named, as they were given.
    QVERIFY2(result.err.contains("\"" + out + "\""), qPrintable(result.err));
    QVERIFY2(result.err.contains("\"" + name + "\""), qPrintable(result.err));
    QCOMPARE(test::readBytes(dir.filePath(name)), before);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::System), files);
    if (output.endsWith(" ->"))
        QVERIFY(QFileInfo(dir.filePath(out)).isSymLink());
}

// --verifica on a site on the map: its system at the top, each point's place within a
// centimetre and 1e-7 degrees of the values computed apart.
void TestCommandLine::verificationOnTheMap()
{
    const QString site = m_files.filePath("Mappa.ondaviva");
    QVERIFY(test::writeBytes(site, siteFileText(test::siteOnTheMap())));
    const Run result = run({"--verifica", site});
    QCOMPARE(result.err, QString());
    QCOMPARE(result.code, 0);
    const QJsonObject root = QJsonDocument::fromJson(result.out.toUtf8()).object();
    QCOMPARE(root.value("crs").toString(), QString("EPSG:32632"));
    const QJsonObject point = root.value("points").toArray().at(0).toObject();
    QVERIFY(std::fabs(point.value("east").toDouble() - 500050.0) <= 0.01);
    QVERIFY(std::fabs(point.value("north").toDouble() - 4999980.0) <= 0.01);
    QVERIFY(std::fabs(point.value("latitude").toDouble() - 45.1532971478985) <= 1e-7);
    QVERIFY(std::fabs(point.value("longitude").toDouble() - 9.00063609308696) <= 1e-7);
    // A site off the map writes none of them.
    const Run plain = run({"--verifica", m_site});
    QCOMPARE(plain.err, QString());
    QVERIFY2(!plain.out.contains("crs") && !plain.out.contains("latitude"), qPrintable(plain.out));
}

// --geojson: as GDAL's own ogrinfo reads it, a feature for the source, one for the point and
// one for each of the four levels; a site off the map refused in one line, nothing written.
void TestCommandLine::geoJsonOfTheSite()
{
    const QString ogrinfo = QStandardPaths::findExecutable("ogrinfo");
    if (ogrinfo.isEmpty())
        QSKIP("ogrinfo (gdal-bin) is not installed");
    QTemporaryDir dir;
    const QString site = dir.filePath("Mappa.ondaviva");
    QVERIFY(test::writeBytes(site, siteFileText(test::siteOnTheMap())));
    const auto features = [](const QString &path) { return featureCount(ogrSummary(path)); };
    for (const QStringList &choice :
         {QStringList{}, QStringList{"--quota", "1.5"}, QStringList{"--inviluppo"}}) {
        const QString out = dir.filePath("sito.geojson");
        QFile::remove(out);
        const Run made = run(QStringList{"--geojson", site, out} + choice);
        QCOMPARE(made.err, QString());
        QCOMPARE(made.code, 0);
        QCOMPARE(made.out, QString());
        QCOMPARE(features(out), 1 + 1 + 4);
    }

    const QString refusedOut = dir.filePath("tetto.geojson");
    for (const QStringList &bad :
         {QStringList{"--geojson", m_site, refusedOut},
          QStringList{"--geojson", site, refusedOut, "--quota", "2", "--inviluppo"},
          QStringList{"--geojson", site}, QStringList{"--geojson", site, refusedOut, "--metri"}}) {
        const Run refused = run(bad);
        QCOMPARE(refused.code, 2);
        QCOMPARE(refused.out, QString());
        QVERIFY2(refused.err.startsWith("ondaviva: "), qPrintable(refused.err));
        QCOMPARE(refused.err.count('\n'), 1);
        QVERIFY(!QFileInfo::exists(refusedOut));
    }
    const Run offTheMap = run({"--geojson", m_site, refusedOut});
    QVERIFY2(offTheMap.err.contains("non è georeferenziato"), qPrintable(offTheMap.err));
}

// --verifica counts a building floor by floor, with the values the report's "Edifici" table
// shows. 1000 W at 0 dBi, 20 m up, 5 m from the nearest pixel: d = 173.207 m, so the ground
// floor (1.5 m) has 173.207 / sqrt(5^2 + 18.5^2) = 9.038 V/m, the walkable roof (10.5 m)
// 16.134 V/m, over 15 V/m but judged by the limit alone.
void TestCommandLine::buildingsVerified()
{
    QTemporaryDir dir;
    SiteFile file;
    file.metresPerPixel = 0.1f;
    file.site.sources = {test::raisedCircleSource(100, 240, 1000.0f, 0.1f, 20.0, 900.0)};
    file.site.buildings = {
        test::buildingOver(QStringLiteral("Scuola"), 150, 230, 169, 249, 9.0, 3, true)};
    const QString site = dir.filePath("edifici.ondaviva");
    QVERIFY(test::writeBytes(site, siteFileText(file)));

    const Run result = run({"--verifica", site});
    QCOMPARE(result.err, QString());
    QCOMPARE(result.code, 0);
    const QJsonObject root = QJsonDocument::fromJson(result.out.toUtf8()).object();
    QVERIFY(root.value("complies").toBool());
    const QJsonArray buildings = root.value("buildings").toArray();
    QCOMPARE(buildings.size(), 1);
    const QJsonArray floors = buildings.at(0).toObject().value("floors").toArray();
    QCOMPARE(floors.size(), 4);
    QCOMPARE(QString::number(floors.at(0).toObject().value("field").toDouble(), 'f', 3),
             QString("9.038"));
    const QJsonObject roof = floors.at(3).toObject();
    QCOMPARE(QString::number(roof.value("field24h").toDouble(), 'f', 3), QString("16.134"));
    QVERIFY(roof.value("complies").toBool());

    // The report's rows: the same values, as its table writes them.
    const Read<SiteFile> read = readSiteFile(site);
    QVERIFY(read);
    const SiteVerification verification = verifySite(read->site, read->norm);
    const TextTable table =
        buildingsTable(read->site, &verification, read->metresPerPixel, QPointF());
    QCOMPARE(table.rows.size(), floors.size());
    const qsizetype fieldColumn = table.headers.indexOf(QStringLiteral("Campo (V/m)"));
    QVERIFY(fieldColumn > 0);
    for (qsizetype k = 0; k < floors.size(); ++k)
        QCOMPARE(table.rows[k][fieldColumn],
                 fieldValueText(floors.at(k).toObject().value("field").toDouble()));

    // Against 6 V/m every floor exceeds: exit code 1.
    file.norm = Norm::It2003;
    QVERIFY(test::writeBytes(site, siteFileText(file)));
    const Run failing = run({"--verifica", site});
    QCOMPARE(failing.code, 1);
    const QJsonObject failed = QJsonDocument::fromJson(failing.out.toUtf8()).object();
    QVERIFY(!failed.value("complies").toBool());
    QVERIFY(failed.value("points").toArray().isEmpty());
}

QTEST_GUILESS_MAIN(TestCommandLine)
// A site made from a plan of 800 x 600 pixels, fitted to the canvas at 0.8, and placed on
// the map by two points 100 canvas pixels apart and 50 m apart along east: 0.5 m a pixel,
// north up, canvas point (0, 0) at the first; or calibrated from its scale, 1:200 at 254 dpi,
// 200 * 0.0254 / 254 = 0.02 m a pixel.
void TestCommandLine::siteFromItsParts_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<float>("metresPerPixel");
    QTest::addColumn<bool>("placed");
    QTest::newRow("placed by two points")
        << QStringList{"--controllo", "0",      "0",       "500000", "5000000",  "100",
                       "0",           "500050", "5000000", "--crs",  "EPSG:6707"}
        << 0.5f << true;
    QTest::newRow("calibrated from its scale")
        << QStringList{"--scala", "200", "--dpi", "254"} << 0.02f << false;
}

void TestCommandLine::siteFromItsParts()
{
    QFETCH(QStringList, options);
    QFETCH(float, metresPerPixel);
    QFETCH(bool, placed);
    QTemporaryDir dir;
    const QString drawing = dir.filePath("disegno.png");
    QImage sheet(800, 600, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    sheet.setPixel(10, 20, qRgb(0, 0, 0));
    QVERIFY(sheet.save(drawing));
    const QString out = dir.filePath("nuovo.ondaviva");
    const Run result = run(QStringList{"--crea-sito", out, "--planimetria", drawing, "--quote",
                                       "1.5;4.5", "--norma", "it-2003"} +
                           options);
    QVERIFY2(result.code == 0, qPrintable(result.err));
    QCOMPARE(result.err, QString());
    const Read<SiteFile> file = readSiteFile(out);
    QVERIFY2(file, qPrintable(file.error()));
    QCOMPARE(file->metresPerPixel, metresPerPixel);
    QCOMPARE(file->norm, Norm::It2003);
    QCOMPARE(file->site.evaluationHeights, (std::vector<double>{1.5, 4.5}));
    QCOMPARE(file->site.planScale, 0.8);
    QCOMPARE(QImage::fromData(file->site.planPng).size(), QSize(800, 600));
    QCOMPARE(file->georeference.has_value(), placed);
    if (placed) {
        QCOMPARE(*file->georeference,
                 (Georeference{QStringLiteral("EPSG:6707"), 500000.0, 5000000.0, 0.0,
                               Georeference::From::ControlPoints}));
    } else {
        QCOMPARE(file->drawingScale, (DrawingScale{200.0, 254.0}));
    }
    // The canvas shows the plan fitted, as the window shows it after Sì.
    const QImage canvas = QImage::fromData(file->canvasPng);
    QCOMPARE(canvas.size(), QSize(640, 480));
    QCOMPARE(canvas.pixel(639, 479), qRgb(255, 255, 255));
}

// The tables of a new site, imported as the window imports them: north up at 0.5 m a pixel
// from (500000, 5000000), so the source at E 500050.25, N 4999980 stands at x 100.5, y 40 (a
// whole row), its azimuth 90 from geographic north; the point at E 500010, N 4999990 at
// (20, 20). A wrong row writes nothing and names its row and column.
void TestCommandLine::siteFromTables()
{
    QTemporaryDir dir;
    const QString drawing = dir.filePath("disegno.png");
    QImage sheet(640, 480, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QVERIFY(sheet.save(drawing));
    QVERIFY(test::writeBytes(dir.filePath("settore.ant"),
                             "\"Settore\",15,2\n1,2,3,4,5,6,7,8,9,10,0.5\n100,100\n150,100\n"
                             "100,130\n"));
    const QString sources = dir.filePath("sorgenti.csv");
    QVERIFY(test::writeBytes(sources, "nome;est;nord;quota;azimut;potenza;antenna;frequenza\n"
                                      "Tetto;500050,25;4999980;21,5;90;12,5;settore.ant;900\n"));
    const QString points = dir.filePath("punti.csv");
    QVERIFY(test::writeBytes(points, "nome,est,nord,quota,ambiente\n"
                                     "Balcone,500010,4999990,4.5,interno con finestre\n"));
    const QStringList parts{"--planimetria", drawing, "--controllo", "0",      "0",      "500000",
                            "5000000",       "100",   "0",           "500050", "5000000"};
    const QString out = dir.filePath("nuovo.ondaviva");
    const Run result =
        run(QStringList{"--crea-sito", out, "--sorgenti", sources, "--punti", points} + parts);
    QVERIFY2(result.code == 0, qPrintable(result.err));
    const Read<SiteFile> file = readSiteFile(out);
    QVERIFY2(file, qPrintable(file.error()));
    QCOMPARE(file->site.sources.size(), std::size_t(1));
    const Source &source = file->site.sources.front();
    QCOMPARE(source.originX, 100.5f);
    QCOMPARE(source.originY, std::int16_t(40));
    QCOMPARE(source.powerW, 12.5f);
    QCOMPARE(source.height, 21.5);
    QCOMPARE(source.frequencyMHz, 900.0);
    QCOMPARE(source.antennaFile, QString("settore.ant"));
    // 90 + β − θ, β the bearing of geographic north 0.4° east of 9° E, about −0.35°.
    QVERIFY2(source.direction > 89.5 && source.direction < 90.0,
             qPrintable(QString::number(source.direction)));
    QCOMPARE(file->site.verificationPoints.size(), std::size_t(1));
    const VerificationPoint &point = file->site.verificationPoints.front();
    QCOMPARE(point.at, QPointF(20, 20));
    QCOMPARE(point.name, QString("Balcone"));
    QCOMPARE(point.height, std::optional<double>(4.5));
    QCOMPARE(point.environment, Environment::IndoorWithWindows);

    QVERIFY(test::writeBytes(sources, "nome;est;nord;quota;azimut;potenza;antenna;frequenza\n"
                                      "Tetto;500050,25;4999980;21,5;90;dieci;settore.ant;900\n"));
    const QString refused = dir.filePath("rifiutato.ondaviva");
    const Run wrong = run(QStringList{"--crea-sito", refused, "--sorgenti", sources} + parts);
    QCOMPARE(wrong.code, 2);
    QVERIFY2(wrong.err.startsWith("ondaviva: --sorgenti: Riga 2, colonna \"potenza\""),
             qPrintable(wrong.err));
    QCOMPARE(wrong.err.count('\n'), 1);
    QVERIFY(!QFileInfo::exists(refused));
}

// A GeoTIFF of 1280 x 960 pixels over 640 m x 480 m from E 514000, N 5034480, fitted to the
// canvas at 0.5: 1 m a canvas pixel, canvas point (0, 0) at the corner plus half a metre.
void TestCommandLine::siteFromAGeoTiff()
{
    QTemporaryDir dir;
    const QString plan =
        test::writeGeoTiff(dir.path(), "pianta.tif", QSize(1280, 960), test::utmPlanOptions());
    QVERIFY2(!plan.isEmpty(), "gdal_translate made no GeoTIFF");
    const QString out = dir.filePath("nuovo.ondaviva");
    const Run result = run({"--crea-sito", out, "--planimetria", plan});
    QVERIFY2(result.code == 0, qPrintable(result.err));
    const Read<SiteFile> file = readSiteFile(out);
    QVERIFY2(file, qPrintable(file.error()));
    QCOMPARE(file->metresPerPixel, 1.0f);
    QCOMPARE(file->site.planScale, 0.5);
    QCOMPARE(*file->georeference, (Georeference{QStringLiteral("EPSG:32632"), 514000.5, 5034479.5,
                                                0.0, Georeference::From::GeoTiff}));
}

// Buildings of a GeoJSON layer in WGS84 on the GeoTIFF plan above (1 m a canvas pixel, canvas
// point (x, y) at E 514000.5 + x, N 5034479.5 - y): a school from canvas (100, 80) to
// (120, 100), 12.5 m on 4 floors; a building of 7 m with no name and no floors; one 2 km east,
// off the plan, left out and counted. A missing attribute, a plan that is not on the map and a
// layer without a height write nothing.
void TestCommandLine::siteWithBuildings()
{
    QTemporaryDir dir;
    const QString plan =
        test::writeGeoTiff(dir.path(), "pianta.tif", QSize(1280, 960), test::utmPlanOptions());
    QVERIFY2(!plan.isEmpty(), "gdal_translate made no GeoTIFF");
    const auto ring = [](double x1, double y1, double x2, double y2) {
        const std::vector<QPointF> corners{{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}};
        std::vector<QPointF> map;
        for (const QPointF c : corners)
            map.emplace_back(514000.5 + c.x(), 5034479.5 - c.y());
        const Read<std::vector<QPointF>> wgs84 = toLongitudeLatitude("EPSG:32632", map);
        QStringList text;
        for (const QPointF p : *wgs84)
            text << QString("[%1,%2]").arg(p.x(), 0, 'f', 10).arg(p.y(), 0, 'f', 10);
        return QString("{\"type\":\"Polygon\",\"coordinates\":[[%1]]}").arg(text.join(','));
    };
    const auto layer = [&](const QString &heightName) {
        return QString("{\"type\":\"FeatureCollection\",\"features\":["
                       "{\"type\":\"Feature\",\"properties\":{\"nome\":\"Scuola\",\"%1\":12.5,"
                       "\"piani\":4},\"geometry\":%2},"
                       "{\"type\":\"Feature\",\"properties\":{\"nome\":null,\"%1\":7,"
                       "\"piani\":null},\"geometry\":%3},"
                       "{\"type\":\"Feature\",\"properties\":{\"nome\":\"Lontano\",\"%1\":9,"
                       "\"piani\":3},\"geometry\":%4}]}")
            .arg(heightName, ring(100, 80, 120, 100), ring(300, 200, 310, 230),
                 ring(2000, 100, 2010, 110))
            .toUtf8();
    };
    const QString buildings = dir.filePath("edifici.geojson");
    QVERIFY(test::writeBytes(buildings, layer("altezza")));
    const QString out = dir.filePath("nuovo.ondaviva");
    const Run result = run({"--crea-sito", out, "--planimetria", plan, "--edifici", buildings});
    QCOMPARE(result.code, 0);
    QCOMPARE(result.err, QString("ondaviva: --edifici: 1 edificio fuori dalla planimetria non è "
                                 "stato importato\n"));
    const Read<SiteFile> file = readSiteFile(out);
    QVERIFY2(file, qPrintable(file.error()));
    QCOMPARE(file->site.buildings.size(), std::size_t(2));
    const Building &school = file->site.buildings[0];
    QCOMPARE(school.name, QString("Scuola"));
    QCOMPARE(school.height, 12.5);
    QCOMPARE(school.floors, 4);
    QCOMPARE(school.base, 0.0);
    QCOMPARE(school.environment, Environment::IndoorWithWindows);
    QCOMPARE(school.roof, false);
    const std::vector<QPointF> corners{{100, 80}, {120, 80}, {120, 100}, {100, 100}};
    QCOMPARE(school.outline.size(), corners.size());
    for (std::size_t i = 0; i < corners.size(); ++i)
        QVERIFY2(QLineF(school.outline[i], corners[i]).length() < 0.001,
                 qPrintable(QString("corner %1 at %2, %3")
                                .arg(i)
                                .arg(school.outline[i].x())
                                .arg(school.outline[i].y())));
    const Building &other = file->site.buildings[1];
    QCOMPARE(other.name, QString("Edificio 2"));
    QCOMPARE(other.floors, 2);
    // Drawn on the plan, as Importa edifici draws them: the school's top edge in black.
    const QImage canvas = QImage::fromData(file->canvasPng, "PNG");
    QCOMPARE(canvas.pixelColor(110, 80), QColor(Qt::black));
    QCOMPARE(QImage::fromData(file->site.planPng, "PNG").pixelColor(220, 160), QColor(Qt::white));

    // Refused, one line naming --edifici, nothing written.
    const QString drawing = dir.filePath("disegno.png");
    QImage sheet(640, 480, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QVERIFY(sheet.save(drawing));
    const QString unnamed = dir.filePath("senza-altezza.geojson");
    QVERIFY(test::writeBytes(unnamed, layer("quota")));
    const QString refusedOut = dir.filePath("rifiutato.ondaviva");
    const QList<std::pair<QStringList, QString>> refusals{
        {{"--planimetria", plan, "--edifici", buildings, "--altezza", "quota"},
         "ondaviva: --edifici: L'attributo \"quota\" non è nel livello.\n"},
        {{"--planimetria", plan, "--edifici", buildings, "--piani", "floors"},
         "ondaviva: --edifici: L'attributo \"floors\" non è nel livello.\n"},
        {{"--planimetria", drawing, "--scala", "200", "--dpi", "254", "--edifici", buildings},
         "ondaviva: --edifici: Il sito non è georeferenziato"},
        {{"--planimetria", plan, "--edifici", unnamed}, "bisogna indicarlo con --altezza\n"},
    };
    for (const auto &[options, says] : refusals) {
        const Run refused = run(QStringList{"--crea-sito", refusedOut} + options);
        QCOMPARE(refused.code, 2);
        QVERIFY2(refused.err.startsWith(says) || refused.err.endsWith(says),
                 qPrintable(refused.err));
        QCOMPARE(refused.err.count('\n'), 1);
        QVERIFY(!QFileInfo::exists(refusedOut));
    }
    // Named, the attribute is read whatever its name.
    const Run named = run(
        {"--crea-sito", out, "--planimetria", plan, "--edifici", unnamed, "--altezza", "quota"});
    QCOMPARE(named.code, 0);
    QCOMPARE(readSiteFile(out)->site.buildings.size(), std::size_t(2));

    // And out to GIS software again: two polygons, as GDAL reads them.
    if (QStandardPaths::findExecutable("ogrinfo").isEmpty())
        QSKIP("ogrinfo (gdal-bin) is not installed");
    const QString geoJson = dir.filePath("edifici-sito.geojson");
    const Run written = run({"--geojson", out, geoJson});
    QCOMPARE(written.err, QString());
    QCOMPARE(written.code, 0);
    const QString summary = ogrSummary(geoJson);
    QCOMPARE(featureCount(summary), 2);
    QVERIFY2(summary.contains("Geometry: Polygon"), qPrintable(summary));
    QVERIFY2(summary.contains("levelHeight: Real"), qPrintable(summary));
}

#include "tst_commandline.moc"
