// What the commands write and where, run as scripts run them: every output name is checked
// the same way before anything is read, a site keeps a plan of 8000 x 8000 pixels and opens it
// again, map points outside their system's area of use are refused naming the option, and
// every refusal is one line.

#include "model/messages.h"
#include "model/sitefile.h"
#include "surface/sitecanvas.h"
#include "tests/circlesite.h"
#include "tests/geotiffsample.h"
#include "tests/mapsite.h"
#include "tests/programrun.h"
#include "tests/testutils.h"

#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <cstring>
#include <unistd.h>

using namespace ondaviva;

namespace {

using Run = test::ProgramRun;

// The target need not exist, which is what allows dangling links and loops. It returns false when
// something already has the link's name, as symlink() does not replace it.
bool makeLink(const QString &target, const QString &link)
{
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) ==
           0;
}

// A sheet as a scanner gives it: white, with a band of noise every few rows, so that its PNG is
// many megabytes yet within what a site keeps whole.
QImage scannedSheet(int side)
{
    QImage sheet(side, side, QImage::Format_Grayscale8);
    sheet.fill(255);
    // The seed is fixed, so each run gets the same sheet. With a side of 8000, one row in 16 is
    // noise: 500 rows of 8000 bytes, about 4 MB that PNG can hardly compress, while the white rows
    // shrink to almost nothing.
    QRandomGenerator noise(7);
    for (int y = 0; y < side; y += 16) {
        uchar *row = sheet.scanLine(y);
        for (int x = 0; x < side; x += 4) {
            const quint32 bits = noise.generate();
            // Four grey pixels are filled from each random number. The minimum keeps the last copy
            // inside the row when the side is no multiple of four: with a side of 10, the copy at
            // x = 8 takes 2 bytes.
            std::memcpy(row + x, &bits, std::min(4, side - x));
        }
    }
    return sheet;
}

} // namespace

// Each test starts the real program through run() and judges its exit code, its error text and the
// files left behind. The helpers turn a command's name into its arguments, its file ending and the
// words of its refusal, so one test body serves all five commands. initTestCase() runs first and
// writes the site the others read; tests that write into the shared m_files use names of their
// own, apart from the small plan that two of them save anew.
class TestOutputNames : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void outputNameRefused_data();
    void outputNameRefused();
    void linkToAFileWritesItsTarget_data();
    void linkToAFileWritesItsTarget();
    void geoJsonNames_data();
    void geoJsonNames();
    void largestKeptPlanOpensEverywhere();
    void controlPointOutsideTheSystemsArea_data();
    void controlPointOutsideTheSystemsArea();
    void geographicSystemSaidAsSuch();
    void geoTiffsFaultIsTheGeoTiffs_data();
    void geoTiffsFaultIsTheGeoTiffs();
    void geoTiffOutsideItsAreaIsRefused();
    void refusalsAreOneLine_data();
    void refusalsAreOneLine();

private:
    Run run(const QStringList &arguments)
    {
        return test::runProgram(m_program, arguments, m_home.path());
    }

    // The command's arguments, writing `out`.
    QStringList arguments(const QString &name, const QString &out) const
    {
        // A name not matched here falls through to --crea-sito, the one command that reads no
        // site. A further command needs its own branch here, in suffixOf() and in writtenAs(), or
        // it would be tested as a new site.
        if (name == "mappa")
            return {"--mappa", m_site, out};
        if (name == "sezione")
            return {"--sezione", m_site, "100", "240", "500", "240", out};
        if (name == "geojson")
            return {"--geojson", m_site, out};
        if (name == "relazione")
            return {"--relazione", m_site, out};
        return {"--crea-sito", out};
    }

    static QString suffixOf(const QString &name)
    {
        if (name == "geojson")
            return ".geojson";
        if (name == "relazione")
            return ".pdf";
        if (name == "crea-sito")
            return ".ondaviva";
        return ".png";
    }

    // What the refusal calls the file written.
    static QString writtenAs(const QString &name)
    {
        // The words must match the program's text exactly, capital letter included: the report's
        // refusal begins with "La", the others with a small letter.
        if (name == "mappa")
            return "la mappa";
        if (name == "sezione")
            return "la sezione";
        if (name == "geojson")
            return "la mappa GeoJSON";
        if (name == "relazione")
            return "La relazione";
        return "il sito";
    }

    // The output's name as the refusal quotes it; the report's, shared with the window, whole.
    static QString shownName(const QString &name, const QString &out)
    {
        // quotedValue() cuts long values short, which a temporary path may well be, so the
        // expected name has to go through it just as the program's does.
        return name == "relazione" ? out : quotedValue(out);
    }

    QString m_program;
    // Both directories are deleted with the test object, so nothing written in them outlives the
    // run.
    QTemporaryDir m_home;
    QTemporaryDir m_files;
    QString m_site;
};

void TestOutputNames::initTestCase()
{
    m_program = qEnvironmentVariable("ONDAVIVA_PROGRAM");
    // When initTestCase() fails Qt Test runs none of the other tests, so a missing program gives
    // this one message instead of a failure for each row.
    QVERIFY2(QFileInfo(m_program).isExecutable(), "ONDAVIVA_PROGRAM names no program");
    m_site = m_files.filePath("Sito.ondaviva");
    // This site lies on the map, so --geojson, which writes geographic positions, can succeed with
    // it as well.
    QVERIFY(test::writeBytes(m_site, siteFileText(test::siteOnTheMap())));
}

void TestOutputNames::outputNameRefused_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    // Seven kinds of name for five commands make 35 rows. The last reason is left open, because
    // the ending depends on the command: outputNameRefused() appends it, giving for example "deve
    // finire in .png".
    const std::pair<const char *, const char *> kinds[] = {
        {"FIFO", "al suo posto c'è una coda (FIFO), non un file normale"},
        {"folder", "al suo posto c'è una cartella"},
        {"dangling link", "è un collegamento simbolico a un file che non c'è"},
        {"loop of links",
         "è un collegamento simbolico che gira in tondo, senza arrivare a un file"},
        {"link to a device", "è un collegamento simbolico a un dispositivo, non un file normale"},
        {"link to a folder", "è un collegamento simbolico a una cartella"},
        {"wrong ending", "il nome del file deve finire in "}};
    // addRow() formats the row's name from both parts, which keeps the names distinct and shows
    // the command and the kind when one fails.
    for (const char *command : {"mappa", "sezione", "geojson", "relazione", "crea-sito"})
        for (const auto &[kind, reason] : kinds)
            QTest::addRow("%s, %s", command, kind) << command << kind << reason;
}

// Refused with exit 2, one line naming the file and what it is, before the site is read; what
// is at the name stays as it was.
void TestOutputNames::outputNameRefused()
{
    QFETCH(QString, command);
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QTemporaryDir dir;
    const QString suffix = suffixOf(command);
    QString out = dir.filePath("uscita" + suffix);
    if (kind == "FIFO") {
        // The FIFO has the right ending, as do the folder and the links below, so what stands at
        // the name is the only thing wrong with it.
        test::makeFifo(dir, "uscita" + suffix);
    } else if (kind == "folder") {
        QVERIFY(QDir().mkpath(out));
    } else if (kind == "dangling link") {
        QVERIFY(makeLink(dir.filePath("manca" + suffix), out));
    } else if (kind == "loop of links") {
        // The two links point at each other, "uscita" to "altro" and back, so following either
        // never reaches a file.
        QVERIFY(makeLink(dir.filePath("altro" + suffix), out));
        QVERIFY(makeLink(out, dir.filePath("altro" + suffix)));
    } else if (kind == "link to a device") {
        QVERIFY(makeLink("/dev/null", out));
    } else if (kind == "link to a folder") {
        QVERIFY(makeLink(dir.path(), out));
    } else {
        // Here the name is an ordinary file and only its ending is wrong: .tif is not the ending
        // of any of the five commands. For geojson the program goes on with "o .json", which is
        // why the reason is searched for and not compared whole.
        out = dir.filePath("uscita.tif");
        QVERIFY(test::writeBytes(out, "II*\0planimetria"));
        reason += suffix;
    }
    const QFileInfo before(out);

    const Run result = run(arguments(command, out));
    QCOMPARE(result.code, 2);
    // One newline in all, and that one at the end, means exactly one line.
    QVERIFY2(result.err.endsWith('\n') && result.err.count('\n') == 1, qPrintable(result.err));
    // The participle is cut before its last letter because it agrees with the noun: "la mappa"
    // takes "scritta", "il sito" takes "scritto".
    QVERIFY2(result.err.startsWith(QStringLiteral("ondaviva: %1 \"%2\" non si è scritt")
                                       .arg(writtenAs(command), shownName(command, out))),
             qPrintable(result.err));
    QVERIFY2(result.err.contains(reason), qPrintable(result.err));
    const QFileInfo after(out);
    // isSymLink() looks at the name itself and isDir() follows a link, so a link to a folder has
    // to answer yes to both.
    QCOMPARE(after.isSymLink(), before.isSymLink());
    QCOMPARE(after.isDir(), before.isDir());
    // Opening a dangling link for writing would create the file it points to; none may have
    // appeared.
    if (kind == "dangling link")
        QVERIFY(!QFileInfo::exists(dir.filePath("manca" + suffix)));
    if (kind == "wrong ending")
        QCOMPARE(test::readBytes(out), QByteArray("II*\0planimetria"));
    // A regular file here would mean that the FIFO had been replaced.
    if (kind == "FIFO")
        QVERIFY(!after.isFile());
}

void TestOutputNames::linkToAFileWritesItsTarget_data()
{
    QTest::addColumn<QString>("command");
    for (const char *command : {"mappa", "sezione", "geojson", "relazione", "crea-sito"})
        QTest::newRow(command) << command;
}

// The file the link leads to is written; the link stays a link to it.
void TestOutputNames::linkToAFileWritesItsTarget()
{
    QFETCH(QString, command);
    const QTemporaryDir dir;
    const QString suffix = suffixOf(command);
    const QString target = dir.filePath("vero" + suffix);
    const QString link = dir.filePath("collegamento" + suffix);
    // The target exists beforehand with the seven bytes of "vecchio", so the link is not a
    // dangling one, which would be refused.
    QVERIFY(test::writeBytes(target, "vecchio"));
    QVERIFY(makeLink(target, link));

    const Run result = run(arguments(command, link));
    QVERIFY2(result.code == 0, qPrintable(result.err));
    const QFileInfo written(link);
    // Writing to a temporary file and renaming it over the link's own name would leave a regular
    // file here and the target untouched.
    QVERIFY(written.isSymLink());
    QCOMPARE(written.symLinkTarget(), target);
    const QByteArray bytes = test::readBytes(target);
    // More than the seven bytes of "vecchio" shows that the target got new content.
    QVERIFY(bytes.size() > 7);
    // The folder may hold just the link and its target, so no working file may be left beside them
    // under a visible name. entryList() sorts by name, which puts "collegamento" before "vero".
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
             (QStringList{"collegamento" + suffix, "vero" + suffix}));
}

void TestOutputNames::geoJsonNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("written");
    QTest::newRow(".geojson") << "sito.geojson" << true;
    QTest::newRow(".json") << "sito.json" << true;
    // Letter case does not matter in the ending.
    QTest::newRow("capitals") << "SITO.GeoJSON" << true;
    QTest::newRow("a plan") << "plan.tif" << false;
    QTest::newRow("the site's own kind") << "altro.ondaviva" << false;
    QTest::newRow("no ending") << "sito" << false;
    // Only the last ending counts, so ".json" in the middle of a name does not help.
    QTest::newRow("json inside") << "sito.json.png" << false;
}

// --geojson writes only a GeoJSON's name; whatever else is there stays.
void TestOutputNames::geoJsonNames()
{
    QFETCH(QString, name);
    QFETCH(bool, written);
    const QTemporaryDir dir;
    const QString out = dir.filePath(name);
    // A file is there before each run: accepted names must have it overwritten, and refused ones
    // must leave it holding "prima".
    QVERIFY(test::writeBytes(out, "prima"));
    const Run result = run({"--geojson", m_site, out});
    if (written) {
        QVERIFY2(result.code == 0, qPrintable(result.err));
        // A GeoJSON file is one JSON object, so its first byte tells it from the old content.
        QVERIFY(test::readBytes(out).startsWith("{"));
        return;
    }
    QCOMPARE(result.code, 2);
    QCOMPARE(result.err,
             QStringLiteral("ondaviva: la mappa GeoJSON \"%1\" non si è scritta: il nome del file "
                            "deve finire in .geojson o .json\n")
                 .arg(quotedValue(out)));
    QCOMPARE(test::readBytes(out), QByteArray("prima"));
}

// A plan of 8000 x 8000 pixels, the most a site keeps, taken by --crea-sito and opened again by
// --verifica and by the reader every command and the window share.
void TestOutputNames::largestKeptPlanOpensEverywhere()
{
    // The largest side the limit allows, used for both width and height; one pixel more would be
    // beyond it.
    const QImage sheet = scannedSheet(maxPlanSide);
    const QString plan = m_files.filePath("foglio.png");
    QVERIFY(sheet.save(plan, "PNG"));
    const QString site = m_files.filePath("Grande.ondaviva");
    const Run made = run({"--crea-sito", site, "--planimetria", plan});
    QVERIFY2(made.code == 0, qPrintable(made.err));

    const Run verified = run({"--verifica", site});
    QVERIFY2(verified.code == 0, qPrintable(verified.err));
    // Success alone is not enough: a plan at the limit may not cause so much as a note.
    QVERIFY(verified.err.isEmpty());

    const Read<SiteFile> read = readSiteFile(site);
    // The result is dereferenced next, so a failed read has to stop the test here with its reason.
    QVERIFY2(read.ok(), qPrintable(read.error()));
    const SiteCanvasRead pictures = siteCanvas(*read, site);
    QVERIFY2(pictures.error.isEmpty(), qPrintable(pictures.error));
    QVERIFY(pictures.plan);
    QCOMPARE(pictures.plan->size(), QSize(maxPlanSide, maxPlanSide));
    // The picture may come back in another pixel format, so it is converted before comparing.
    // Equality pixel by pixel shows that the plan was neither scaled down nor stored with loss.
    QCOMPARE(pictures.plan->convertToFormat(QImage::Format_Grayscale8), sheet);
    // The sheet is square, and its scale is the canvas height divided by its side, so the full
    // height of the canvas is used.
    QCOMPARE(read->site.planScale, double(planCanvasSize.height()) / maxPlanSide);
}

void TestOutputNames::controlPointOutsideTheSystemsArea_data()
{
    QTest::addColumn<QStringList>("control");
    QTest::addColumn<QString>("crs");
    QTest::addColumn<QString>("message");
    // Begins with a space because it is joined to the point's own text, which ends with a comma.
    const QString utm = QStringLiteral(" è fuori dall'area d'uso del sistema \"EPSG:32632\" (est "
                                       "da -501936 a 1501936 m, nord da -9329005 a 18658010 m)");
    // The eight values are two points, each with its place on the plan and then its east and
    // north. The first is fine; the second has east -5000000, far below the limit of -501936, so
    // the refusal must speak of point 2 and its E2 and N2.
    QTest::newRow("west of the zone")
        << QStringList{"0", "0", "514000", "5034000", "100", "0", "-5000000", "5034000"}
        << "EPSG:32632"
        << "--controllo: il punto 2, E2 -5000000 N2 5034000," + utm;
    // 1e308 is still a finite number, so it passes as a number and is refused by the area, where
    // north ends at 18658010. The message writes it back as 1E+308.
    QTest::newRow("beyond the pole")
        << QStringList{"0", "0", "514000", "1e308", "100", "0", "514100", "5034000"} << "EPSG:32632"
        << "--controllo: il punto 1, E1 514000 N1 1E+308," + utm;
}

// Refused naming the option, nothing written.
void TestOutputNames::controlPointOutsideTheSystemsArea()
{
    QFETCH(QStringList, control);
    QFETCH(QString, crs);
    QFETCH(QString, message);
    const QString plan = m_files.filePath("piccola.png");
    // The plan is valid and both points fall within its 320 x 240 pixels, so only the map
    // coordinates can be refused.
    QImage white(320, 240, QImage::Format_RGB32);
    white.fill(Qt::white);
    QVERIFY(white.save(plan));
    const QString out = m_files.filePath("Lontano.ondaviva");
    const Run result =
        run(QStringList{"--crea-sito", out, "--planimetria", plan, "--crs", crs, "--controllo"} +
            control);
    QCOMPARE(result.code, 2);
    // The whole error text is compared, so a further line or note would fail as well.
    QCOMPARE(result.err, "ondaviva: " + message + '\n');
    QVERIFY(!QFileInfo::exists(out));
}

// A GeoTIFF whose corner lies outside its own system's area is refused by its reader, as the
// GeoTIFF's fault.
void TestOutputNames::geoTiffOutsideItsAreaIsRefused()
{
    const QTemporaryDir dir;
    // The corners are upper left, then lower right: 640 m by 480 m for 640 x 480 pixels, one metre
    // a pixel. The size is thus plausible and only the place is wrong, with east -5000000 below
    // the system's -501936.
    const QString plan = test::writeGeoTiff(
        dir.path(), "lontano.tif", QSize(640, 480),
        {"-a_srs", "EPSG:32632", "-a_ullr", "-5000000", "5034480", "-4999360", "5034000"});
    // An empty path means that the sample could not be made, so the test is skipped rather than
    // failed where the tool is absent.
    if (plan.isEmpty())
        QSKIP("gdal_translate is not installed");
    const QString out = dir.filePath("Sito.ondaviva");
    const Run result = run({"--crea-sito", out, "--planimetria", plan});
    QCOMPARE(result.code, 2);
    // Only the beginning is compared, since the line goes on after the system's name; the count of
    // newlines below still holds it to one line.
    QVERIFY2(result.err.startsWith("ondaviva: --planimetria: L'angolo in alto a sinistra del "
                                   "GeoTIFF \"" +
                                   quotedValue(plan) +
                                   "\" (E -5000000, N 5034480) è fuori "
                                   "dall'area d'uso del sistema \"EPSG:32632\""),
             qPrintable(result.err));
    QCOMPARE(result.err.count('\n'), 1);
    QVERIFY(!QFileInfo::exists(out));
}

// Degrees where metres are needed: said as such, by --crea-sito and by the site reader.
void TestOutputNames::geographicSystemSaidAsSuch()
{
    // Both readers must use this same sentence, each with its own beginning: the option's name for
    // --crea-sito, the field and its value for the site file.
    const QString said = QStringLiteral("EPSG:4326 è un sistema geografico: serve un sistema "
                                        "proiettato, in metri, per esempio EPSG:32632");
    const QString plan = m_files.filePath("piccola.png");
    QImage white(320, 240, QImage::Format_RGB32);
    white.fill(Qt::white);
    QVERIFY(white.save(plan));
    const QString out = m_files.filePath("Gradi.ondaviva");
    // The points are given in degrees, 9 and 9.001 east at 45 north, which suit EPSG:4326. The
    // system itself is therefore the only thing to refuse.
    const Run made = run({"--crea-sito", out, "--planimetria", plan, "--crs", "EPSG:4326",
                          "--controllo", "0", "0", "9", "45", "100", "0", "9.001", "45"});
    QCOMPARE(made.code, 2);
    QCOMPARE(made.err, "ondaviva: --crs: " + said + ".\n");

    SiteFile file = test::siteOnTheMap();
    // Only the system's name is changed in a site that otherwise reads well, so no other field can
    // be what --verifica complains of.
    file.georeference->crs = QStringLiteral("EPSG:4326");
    const QString site = m_files.filePath("Geografico.ondaviva");
    QVERIFY(test::writeBytes(site, siteFileText(file)));
    const Run verified = run({"--verifica", site});
    QCOMPARE(verified.code, 2);
    QVERIFY2(verified.err.contains("\"georeference.crs\" vale \"EPSG:4326\": " + said),
             qPrintable(verified.err));
}

void TestOutputNames::geoTiffsFaultIsTheGeoTiffs_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("why");
    // The corners span 0.0064 by 0.0048 degrees over 640 x 480 pixels, 0.00001 degrees a pixel: a
    // well-formed GeoTIFF whose only trouble is a system in degrees.
    QTest::newRow("degrees") << QStringList{"-a_srs",  "EPSG:4326", "-a_ullr", "9.0",
                                            "45.0048", "9.0064",    "45.0"}
                             << "EPSG:4326 è un sistema geografico: serve un sistema proiettato, "
                                "in metri, per esempio EPSG:32632.";
}

// A GeoTIFF whose place no site can keep opens without it, as in the window: the site is
// written, and the one line of notes says why, as the GeoTIFF's fault.
void TestOutputNames::geoTiffsFaultIsTheGeoTiffs()
{
    QFETCH(QStringList, options);
    QFETCH(QString, why);
    const QTemporaryDir dir;
    const QString plan = test::writeGeoTiff(dir.path(), "lontano.tif", QSize(640, 480), options);
    if (plan.isEmpty())
        QSKIP("gdal_translate is not installed");
    const QString out = dir.filePath("Sito.ondaviva");
    const Run result = run({"--crea-sito", out, "--planimetria", plan});
    // Unlike a corner outside the system's area, which geoTiffOutsideItsAreaIsRefused() expects to
    // end with 2, this is a note and not a refusal.
    QCOMPARE(result.code, 0);
    QCOMPARE(result.err, "ondaviva: --planimetria: Il GeoTIFF non si può porre sulla carta: " +
                             why + " La planimetria è stata aperta senza georeferenziazione.\n");
    const Read<SiteFile> written = readSiteFile(out);
    QVERIFY2(written, qPrintable(written.error()));
    // The site must not keep a half-valid place: the georeference is absent altogether.
    QVERIFY(!written->georeference);
    // A table, which needs the plan on the map, is then refused as on any unplaced plan.
    const QString table = dir.filePath("sorgenti.csv");
    // The table has its header and no rows, so no single source in it can be the cause of the
    // refusal.
    QVERIFY(test::writeBytes(table, "nome;est;nord;quota;azimut;potenza;antenna\n"));
    const QString other = dir.filePath("Altro.ondaviva");
    const Run refused = run({"--crea-sito", other, "--planimetria", plan, "--sorgenti", table});
    QCOMPARE(refused.code, 2);
    // Here the missing place does stop the command, so the second site may not be written.
    QVERIFY(!QFileInfo::exists(other));
}

void TestOutputNames::refusalsAreOneLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("shown"); // the value as the line quotes it
    const QString longName = QString(100, QLatin1Char('a'));
    // The ending .tif makes --mappa refuse the name, and the refusal has to quote it. The line
    // break is shown as the four characters \x0a, so the message stays on one line.
    QTest::newRow("a line break in the output")
        << QStringList{"--mappa", "SITE", "due\nrighe.tif"} << "\"due\\x0arighe.tif\"";
    // The name has 104 characters with its ending; the quote keeps the first 60 and adds an
    // ellipsis.
    QTest::newRow("a long output name")
        << QStringList{"--geojson", "SITE", longName + ".tif"} << "\"" + QString(60, 'a') + "…\"";
    // The output name is a good one here, so the refusal is about the height.
    QTest::newRow("a line break in a height")
        << QStringList{"--mappa", "SITE", "OUT.png", "--quota", "1\n2"} << "1\\x0a2";
    QTest::newRow("a long coordinate")
        << QStringList{"--campo", "SITE", longName, "1"} << QString(60, 'a') + "…";
    QTest::newRow("a line break in the system") << QStringList{"--crea-sito",
                                                               "OUT.ondaviva",
                                                               "--planimetria",
                                                               "PLAN",
                                                               "--crs",
                                                               "EPSG:32632\nEPSG:4326",
                                                               "--controllo",
                                                               "0",
                                                               "0",
                                                               "514000",
                                                               "5034000",
                                                               "100",
                                                               "0",
                                                               "514100",
                                                               "5034000"}
                                                << "EPSG:32632\\x0aEPSG:4326";
}

// Whatever a value holds, the refusal is one line that quotes it cut short and printable.
// Output names are given relative: refused before anything is written, and quoted whole.
void TestOutputNames::refusalsAreOneLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, shown);
    const QTemporaryDir dir;
    const QString plan = dir.filePath("piccola.png");
    QImage white(320, 240, QImage::Format_RGB32);
    white.fill(Qt::white);
    QVERIFY(white.save(plan));
    // The placeholders become real paths: SITE and PLAN must match whole, while any value
    // beginning with OUT keeps its ending and moves into the temporary folder. Values matching
    // none of these reach the program unchanged.
    for (QString &argument : arguments) {
        if (argument == "SITE")
            argument = m_site;
        else if (argument == "PLAN")
            argument = plan;
        else if (argument.startsWith("OUT"))
            argument = dir.filePath(argument);
    }
    const Run result = run(arguments);
    QCOMPARE(result.code, 2);
    QVERIFY2(result.err.count('\n') == 1 && result.err.endsWith('\n'), qPrintable(result.err));
    QVERIFY2(result.err.contains(shown), qPrintable(result.err));
    // The plan saved above is the only visible entry left, so the refused command wrote nothing
    // beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{"piccola.png"});
}

// No GUI application is created, so the tests run without a display; QImage works without one. The
// generated .moc has to be included below because the class with Q_OBJECT is defined in this
// source file.
QTEST_GUILESS_MAIN(TestOutputNames)
#include "tst_outputnames.moc"
