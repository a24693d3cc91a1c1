// The operator's names of the sources: a table's nome kept as the source's label, in the site
// file, the table written back, --verifica's JSON and the GeoJSON; a table that gives a row
// twice, or rows the site already holds.
#include "model/compliance.h"
#include "model/mapcoordinates.h"
#include "model/report.h"
#include "model/sitefile.h"
#include "model/sitetables.h"
#include "surface/canvas.h"
#include "tests/testutils.h"
#include "work/document.h"
#include "work/siteimport.h"
#include "workfiles/installpaths.h"
#include "workfiles/sitegeojson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <cmath>

using namespace ondaviva;

namespace {

// 1 m a pixel, north up, canvas (0, 0) at E 514000, N 5034480: canvas (x, y) lies at
// E 514000 + x, N 5034480 − y.
const Georeference placed{QStringLiteral("EPSG:32632"), 514000.0, 5034480.0, 0.0,
                          Georeference::From::ControlPoints};

// The antenna file that the tables name as settore.ant. The name inside it, Settore, is what the
// sources later show as their antenna.
const QByteArray sector = "\"Settore\",15,2\n1,2,3,4,5,6,7,8,9,10,0.5\n100,100\n150,100\n100,130\n";

// Two sectors of one mast and a third away from it.
const QByteArray table = "nome;est;nord;quota;azimut;potenza;antenna;frequenza\n"
                         "Settore Nord 1800;514050;5034440;21,5;0;12,5;settore.ant;1800\n"
                         "Settore Est 1800;514050;5034440;21,5;90;12,5;settore.ant;1800\n"
                         "UMTS;514120,5;5034400;18;200;40;settore.ant;2100\n";

// A work already placed on the map, since the tables give E and N. Its snapshots are accepted and
// dropped. A second Work has the same georeference, which lets one site be exported and read into
// another.
struct Work
{
    Work()
    {
        document.setSnapshotWriter([](const Canvas &) { return true; });
        document.ws().georeference = placed;
        document.ws().metresPerPixel = 1.0f;
        // Has to follow the assignments above, which write to the workspace without telling the
        // document.
        document.scaleChanged();
    }
    // Declared before the document that is constructed from it, so it also outlives it.
    Canvas plan{planCanvasSize, Qt::white, true};
    Document document{plan};
};

// The work as a site file, the georeference included. It is a separate value: a test can clear
// labels in it without touching the document.
SiteFile fileOf(const Document &document)
{
    SiteFile file = siteFileOf(document.ws(), document.site(), document.levels());
    file.georeference = document.ws().georeference;
    return file;
}

} // namespace

class TestSourceLabels : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_home = std::make_unique<test::TemporaryInstallation>();
        prepareInstallation();
        // Written before each test, because a source row is refused when its antenna file is not
        // there.
        QVERIFY(test::writeBytes(m_home->path("settore.ant"), sector));
    }
    void cleanup() { m_home.reset(); }

    void tableNamesBecomeLabels();
    void siteFileKeepsLabelsOnlyWhenSet();
    void exportThenImportIntoAnEmptyCopy();
    void verificationNamesSourcesAndPoints();
    void geoJsonGivesTheLabel();
    void repeatedRowRefused_data();
    void repeatedRowRefused();
    void rowsAlreadyInSite();
    void exportedNumbersReadAsStored();
    void reportNamesBesideTheNumber();

private:
    // Writes a file into the installation and gives back its path, ready to pass to an import.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_home->path(name);
        // QVERIFY leaves the function with a plain return, which a function returning QString
        // cannot have, hence the lambda. A failed write is recorded as a test failure, but the
        // path is returned all the same.
        [&] { QVERIFY(test::writeBytes(path, bytes)); }();
        return path;
    }
    std::unique_ptr<test::TemporaryInstallation> m_home;
};

void TestSourceLabels::tableNamesBecomeLabels()
{
    Work work;
    const Read<Imported> imported = importSources(work.document, write("s.csv", table));
    QVERIFY2(imported, qPrintable(imported.error()));
    const std::vector<Source> &sources = work.document.site().sources;
    // The size is checked first: on a failure QCOMPARE leaves the test, so the indexing below
    // cannot run past the end. The labels follow the order of the rows.
    QCOMPARE(sources.size(), std::size_t(3));
    QCOMPARE(sources[0].label, QString("Settore Nord 1800"));
    QCOMPARE(sources[1].label, QString("Settore Est 1800"));
    QCOMPARE(sources[2].label, QString("UMTS"));
}

// A label is written only when set: a click's source writes the bytes it did.
void TestSourceLabels::siteFileKeepsLabelsOnlyWhenSet()
{
    Work work;
    QVERIFY(importSources(work.document, write("s.csv", table)));
    SiteFile file = fileOf(work.document);
    const QByteArray text = siteFileText(file);
    QVERIFY(text.contains("\"label\""));
    // The text goes through the reader too, so a label must come back as it was written and at the
    // same place in the list.
    const Read<SiteFile> back = parseSiteFile(text, QStringLiteral("sito.ondaviva"));
    QVERIFY2(back, qPrintable(back.error()));
    QCOMPARE(back->site.sources.size(), std::size_t(3));
    for (std::size_t i = 0; i < 3; ++i)
        QCOMPARE(back->site.sources[i].label, file.site.sources[i].label);

    // A copy of the site with empty labels, as sources placed by a click have them.
    Site unnamed = file.site;
    for (Source &source : unnamed.sources)
        source.label.clear();
    SiteFile plain = file;
    plain.site = unnamed;
    const QByteArray plainText = siteFileText(plain);
    QVERIFY(!plainText.contains("\"label\""));
    // The same file less the labels' keys.
    QJsonObject stripped = QJsonDocument::fromJson(text).object();
    QJsonArray strippedSources;
    // Qt's JSON values are copied out, not referred to, so each changed source goes into a new
    // array, which then replaces the old one.
    for (const QJsonValue &source : stripped.value("sources").toArray()) {
        QJsonObject object = source.toObject();
        QVERIFY(object.contains("label"));
        object.remove("label");
        strippedSources.append(object);
    }
    stripped.insert("sources", strippedSources);
    // Parsed documents are compared, not bytes, so spacing cannot make them differ. Nothing but
    // the label keys may set the two files apart.
    QCOMPARE(QJsonDocument(stripped), QJsonDocument::fromJson(plainText));

    // Longer than a site text: refused, naming the key.
    Site tooLong = file.site;
    // One character over the limit. The writer puts it out without complaint; it is the reader
    // that refuses it.
    tooLong.sources[0].label = QString(maxSiteTextLength + 1, QLatin1Char('x'));
    SiteFile longFile = file;
    longFile.site = tooLong;
    const Read<SiteFile> refused =
        parseSiteFile(siteFileText(longFile), QStringLiteral("sito.ondaviva"));
    QVERIFY(!refused);
    QVERIFY2(refused.error().contains("label"), qPrintable(refused.error()));
}

// Esporta sorgenti then Importa sorgenti into an empty georeferenced copy of the plan: the same
// sources, names, places within 1 mm and antennas.
void TestSourceLabels::exportThenImportIntoAnEmptyCopy()
{
    Work work;
    QVERIFY(importSources(work.document, write("s.csv", table)));
    // Written with the georeference and scale the work was built with; other values would move the
    // sources.
    const Read<QByteArray> exported = sourcesTableText(work.document.site(), placed, 1.0f);
    QVERIFY2(exported, qPrintable(exported.error()));
    QVERIFY(exported->startsWith("nome;"));
    QVERIFY(exported->contains("\nSettore Nord 1800;"));

    Work copy;
    // The copy can load the sources because both works share this test's installation, where
    // settore.ant lies.
    const Read<Imported> imported = importSources(copy.document, write("export.csv", *exported));
    QVERIFY2(imported, qPrintable(imported.error()));
    const std::vector<Source> &before = work.document.site().sources;
    const std::vector<Source> &after = copy.document.site().sources;
    QCOMPARE(after.size(), before.size());
    // Places are compared as E and N on the ground, the form the table carries, so the distance
    // below is in metres.
    const Read<SiteCoordinates> was = siteCoordinates(work.document.site(), placed, 1.0f);
    const Read<SiteCoordinates> is = siteCoordinates(copy.document.site(), placed, 1.0f);
    // Both reads are checked before they are dereferenced in the loop, which pairs the sources by
    // index: the export must keep their order.
    QVERIFY(was && is);
    for (std::size_t i = 0; i < before.size(); ++i) {
        QCOMPARE(after[i].label, before[i].label);
        QCOMPARE(after[i].antennaFile, before[i].antennaFile);
        QCOMPARE(after[i].antennaName, before[i].antennaName);
        QCOMPARE(after[i].powerW, before[i].powerW);
        QCOMPARE(after[i].frequencyMHz, before[i].frequencyMHz);
        QCOMPARE(after[i].height, before[i].height);
        const QPointF d = is->sources[i].eastNorth - was->sources[i].eastNorth;
        // The straight distance between the two places, under 0.001 m, and not each axis by
        // itself.
        QVERIFY(std::hypot(d.x(), d.y()) < 0.001);
        // The azimuth goes out as text and is turned back into a direction, so the last digits may
        // differ by rounding.
        QVERIFY(std::abs(after[i].direction - before[i].direction) < 1e-9);
    }
}

void TestSourceLabels::verificationNamesSourcesAndPoints()
{
    Work work;
    QVERIFY(importSources(work.document, write("s.csv", table)));
    QVERIFY(importPoints(work.document, write("p.csv", "nome;est;nord;quota\n"
                                                       "Balcone;514050;5034400;20\n")));
    Site site = work.document.site();
    // A fourth source, the twin of UMTS but for its missing name, so that named and unnamed
    // sources stand in one result.
    site.sources.push_back(site.sources[2]);
    site.sources.back().label.clear(); // a click's source has no name
    // Coordinates and verification are both taken after the fourth source is added. The JSON joins
    // them by index, so they must describe the same site.
    const Read<SiteCoordinates> coordinates = siteCoordinates(site, placed, 1.0f);
    QVERIFY(coordinates);
    const SiteVerification verification = verifySite(site, defaultNorm);
    const QJsonObject root =
        QJsonDocument::fromJson(verificationJson(site, verification, *coordinates)).object();
    const QJsonArray sources = root.value("sources").toArray();
    QCOMPARE(sources.size(), 4);
    const QJsonObject umts = sources[2].toObject();
    QCOMPARE(umts.value("label").toString(), QString("UMTS"));
    QCOMPARE(umts.value("antenna").toString(), QString("Settore"));
    QCOMPARE(umts.value("frequencyMHz").toDouble(), 2100.0);
    QCOMPARE(umts.value("powerW").toDouble(), 40.0);
    QCOMPARE(umts.value("height").toDouble(), 18.0);
    // The azimuth is the one on the map, from the coordinates, and not the source's direction on
    // the canvas.
    QCOMPARE(umts.value("azimuth").toDouble(), *coordinates->azimuths[2]);
    // The table's E, N back within 1 mm.
    QVERIFY(std::abs(umts.value("east").toDouble() - 514120.5) < 0.001);
    QVERIFY(std::abs(umts.value("north").toDouble() - 5034400.0) < 0.001);
    // An unnamed source has the key with null as its value. A missing key would be undefined in
    // Qt, for which isNull is false, so leaving the key out would fail here.
    QVERIFY(sources[3].toObject().value("label").isNull());

    const QJsonObject point = root.value("points").toArray()[0].toObject();
    QCOMPARE(point.value("name").toString(), QString("Balcone"));
    // The dominant source is given by its index counted from 0, so it can be used on the site's
    // list directly, unlike the S-numbers, which start at 1.
    const int dominant = point.value("dominantSource").toInt();
    // This holds for an unnamed source too: a null label reads as an empty string, and so does the
    // cleared one.
    QCOMPARE(point.value("dominantSourceLabel").toString(),
             site.sources[std::size_t(dominant)].label);
}

void TestSourceLabels::geoJsonGivesTheLabel()
{
    Work work;
    QVERIFY(importSources(work.document, write("s.csv", table)));
    SiteFile file = fileOf(work.document);
    // One of the three loses its name, so that the output has to show both cases.
    file.site.sources[1].label.clear();
    const Read<QByteArray> text = siteGeoJson(file, FieldChoice::plane());
    QVERIFY2(text, qPrintable(text.error()));
    const QJsonArray features = QJsonDocument::fromJson(*text).object().value("features").toArray();
    QStringList labels;
    for (const QJsonValue &feature : features) {
        const QJsonObject properties = feature.toObject().value("properties").toObject();
        // The features are not sources alone, so they are picked out by their kind. The marker
        // "(none)" tells a missing label key from an empty label: here the key must be left out,
        // not set to null.
        if (properties.value("kind").toString() == "source")
            labels << (properties.contains("label") ? properties.value("label").toString()
                                                    : QString("(none)"));
    }
    QCOMPARE(labels, (QStringList{"Settore Nord 1800", "(none)", "UMTS"}));
}

void TestSourceLabels::repeatedRowRefused_data()
{
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<QString>("refusal"); // empty: imported

    // The frequency comes before the antenna here, the other way round from the table above:
    // columns are found by their header names, not by position.
    const QByteArray header = "nome;est;nord;quota;azimut;potenza;frequenza;antenna\n";
    // Rows are numbered as lines of the file with the header as 1, so the first A is row 2, B is
    // row 3 and the repeated A is row 4.
    QTest::newRow("the same row twice")
        << header +
               "A;514050;5034440;20;0;10;900;settore.ant\nB;514060;5034440;20;0;10;900;settore.ant\n"
               "A;514050;5034440;20;0;10;900;settore.ant\n"
        << "Riga 4: ripete la riga 2";
    // The azimuths differ, 0 and 90, and it still counts as a repetition: the same name within 5
    // mm is enough.
    QTest::newRow("the same name 5 mm away")
        << header + "A;514050;5034440;20;0;10;900;settore.ant\nA;514050,005;5034440;20;90;10;900;"
                    "settore.ant\n"
        << "Riga 3: ripete la riga 2";
    // Two sectors of one mast under two names, and one name at two places, are no repetition.
    QTest::newRow("two names at one place")
        << header + "A;514050;5034440;20;0;10;900;settore.ant\nB;514050;5034440;20;90;10;900;"
                    "settore.ant\n"
        << QString();
    // 2 cm is beyond the tolerance, so the same name is taken as two sources.
    QTest::newRow("one name 2 cm apart")
        << header + "A;514050;5034440;20;0;10;900;settore.ant\nA;514050,02;5034440;20;90;10;900;"
                    "settore.ant\n"
        << QString();
}

// Without a window to ask, a row given twice is refused, naming both rows; nothing changes.
void TestSourceLabels::repeatedRowRefused()
{
    QFETCH(QByteArray, rows);
    QFETCH(QString, refusal);
    Work work;
    const Read<Imported> imported = importSources(work.document, write("s.csv", rows));
    if (refusal.isEmpty()) {
        QVERIFY2(imported, qPrintable(imported.error()));
        return;
    }
    QVERIFY(!imported);
    // Just the beginning is compared, which names the two rows; the message may go on after it.
    QVERIFY2(imported.error().startsWith(refusal), qPrintable(imported.error()));
    // The rows before the repetition are valid, yet none of them may have been added.
    QVERIFY(work.document.site().sources.empty());
}

// The rows the site already holds: the same label, or the S-name a table written from an
// unnamed site gives, at the same place within 1 cm.
void TestSourceLabels::rowsAlreadyInSite()
{
    Work work;
    QVERIFY(importSources(work.document, write("s.csv", table)));
    // Reads the rows without importing them. The same georeference and scale are needed, since the
    // places are compared on the canvas.
    const Read<std::vector<SourceRow>> again = readSourcesTable(table, placed, 1.0f);
    QVERIFY(again);
    QCOMPARE(rowsInSite(work.document.site(), *again, 1.0f), std::size_t(3));
    std::vector<SourceRow> moved = *again;
    // originX is in canvas pixels, and at 1 m a pixel 0.02 is 2 cm, more than the 1 cm allowed.
    // This row drops out by its place and the next by its name, leaving one match of three.
    moved[0].originX += 0.02f; // 2 cm east
    moved[1].name = "Altro";
    QCOMPARE(rowsInSite(work.document.site(), moved, 1.0f), std::size_t(1));

    Site unnamed = work.document.site();
    for (Source &source : unnamed.sources)
        source.label.clear();
    // The sources have no label now, so the table names them by their number, S1 first, and still
    // has a name in each row.
    const Read<QByteArray> written = sourcesTableText(unnamed, placed, 1.0f);
    QVERIFY(written);
    const Read<std::vector<SourceRow>> back = readSourcesTable(*written, placed, 1.0f);
    QVERIFY(back);
    QCOMPARE(back->at(0).name, QString("S1"));
    // The rows are matched through those S-names, so a table exported from an unnamed site is
    // recognised when it is brought back to it.
    QCOMPARE(rowsInSite(unnamed, *back, 1.0f), std::size_t(3));
}

// A power is kept as a single: the table gives its shortest text, 0.1 and not the double's
// 0.10000000149011612; a frequency its double's shortest, 1842.6.
void TestSourceLabels::exportedNumbersReadAsStored()
{
    Work work;
    QVERIFY(importSources(work.document, write("s.csv", table)));
    Site site = work.document.site();
    // 0.1 has no exact single: widened to a double it would print as 0.10000000149011612, so the
    // export must shorten it as the float it is.
    site.sources[0].powerW = 0.1f;
    site.sources[1].powerW = 1234.5678f;
    site.sources[2].frequencyMHz = 1842.6;
    const Read<QByteArray> text = sourcesTableText(site, placed, 1.0f);
    QVERIFY2(text, qPrintable(text.error()));
    const QList<QByteArray> lines = text->split('\n');
    QCOMPARE(lines[1].split(';')[6], QByteArray("0.1"));
    const QByteArray second = lines[2].split(';')[6];
    QCOMPARE(second.toFloat(), 1234.5678f);
    // Eight digits and the point are enough for this float. Both 1234.5677 and 1234.5678 read back
    // as the same single, so the test checks the value and the length, not the exact text.
    QVERIFY2(second.size() <= 9, second.constData());
    QCOMPARE(lines[3].split(';')[8], QByteArray("1842.6"));
    const Read<std::vector<SourceRow>> rows = readSourcesTable(*text, placed, 1.0f);
    QVERIFY(rows);
    // The row's power is narrowed to float, as it is when a source keeps it, before the
    // comparison.
    QCOMPARE(float(rows->at(0).powerW), 0.1f);
    QCOMPARE(float(rows->at(1).powerW), 1234.5678f);
    // A frequency is optional in a row; 0.0 stands in for a missing one, so the comparison fails
    // instead of dereferencing nothing.
    QCOMPARE(rows->at(2).frequencyMHz.value_or(0.0), 1842.6);
}

// The report's sources table: S1 as on the map, the operator's name beside it when it has one.
void TestSourceLabels::reportNamesBesideTheNumber()
{
    Work work;
    QVERIFY(importSources(work.document, write("s.csv", table)));
    Site site = work.document.site();
    // The middle source has no name, which also shows that the numbering does not skip it: the
    // next one is still S3.
    site.sources[1].label.clear();
    const TextTable report =
        reportSourcesTable(site, 1.0f, QPointF(0, 0), work.document.levels(), defaultNorm, placed);
    QCOMPARE(report.rows.size(), 3);
    QCOMPARE(report.rows[0][0], QString("S1 Settore Nord 1800"));
    // Without a name the cell holds the number alone, with no space after it.
    QCOMPARE(report.rows[1][0], QString("S2"));
    QCOMPARE(report.rows[2][0], QString("S3 UMTS"));
}

// Makes the main function around a Qt application. The moc output is included here because the
// test class has no header of its own.
QTEST_MAIN(TestSourceLabels)
#include "tst_sourcelabels.moc"
