// --crea-sito from an operator's table: the names kept as labels, --verifica giving them back
// with each source's place, and a table that gives a row twice refused, naming both rows.
#include "model/sitefile.h"
#include "tests/programrun.h"
#include "tests/testutils.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace ondaviva;

// Runs the program on small sector tables written to disk and checks what it creates, reports or
// refuses. Qt Test calls init() before each test function, so each starts from a fresh directory
// holding a blank plan, an antenna file and the arguments that place the plan on the map. A test
// then writes its own table at the shared path and adds its own options to those arguments. The
// accepted table is followed from the site file to the JSON of --verifica; the refused one must
// leave an error and no site file.
class TestSourcesCli : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void labelsThroughTheCommandLine();
    void repeatedRowRefused();

private:
    test::ProgramRun run(const QStringList &arguments)
    {
        // The home lies inside the test's own directory, so nothing kept there passes from one
        // test to the next.
        return test::runProgram(test::programUnderTest(), arguments, m_dir->filePath("home"));
    }
    // A pointer, so that init() can replace the directory; replacing it deletes the previous one
    // with its files.
    std::unique_ptr<QTemporaryDir> m_dir;
    QStringList m_parts;
    QString m_sources;
};

// North up at 0.5 m a pixel from (500000, 5000000): canvas (x, y) at E 500000 + x/2,
// N 5000000 − y/2.
void TestSourcesCli::init()
{
    QVERIFY(!test::programUnderTest().isEmpty());
    m_dir = std::make_unique<QTemporaryDir>();
    const QString drawing = m_dir->filePath("disegno.png");
    QImage sheet(640, 480, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QVERIFY(sheet.save(drawing));
    // The tables name this file without a path, so it is written beside them. The quoted name
    // inside it, not the file name, is what --verifica later gives as the antenna.
    QVERIFY(test::writeBytes(m_dir->filePath("settore.ant"),
                             "\"Settore\",15,2\n1,2,3,4,5,6,7,8,9,10,0.5\n100,100\n150,100\n"
                             "100,130\n"));
    m_sources = m_dir->filePath("sorgenti.csv");
    // Four numbers a point: canvas x, y, then E, N. 100 pixels span 50 m, hence 0.5 m a pixel.
    m_parts = QStringList{"--planimetria", drawing, "--controllo", "0",      "0",      "500000",
                          "5000000",       "100",   "0",           "500050", "5000000"};
}

void TestSourcesCli::labelsThroughTheCommandLine()
{
    // Semicolons separate the fields because the decimals use commas. The two rows differ only in
    // name and azimuth: both stand at canvas x = 50.25 / 0.5 = 100.5, y = 20 / 0.5 = 40, so a
    // place off the whole pixels must survive too.
    QVERIFY(test::writeBytes(m_sources, "nome;est;nord;quota;azimut;potenza;antenna;frequenza\n"
                                        "Settore A;500050,25;4999980;21,5;90;12,5;settore.ant;900\n"
                                        "Settore B;500050,25;4999980;21,5;210;12,5;settore.ant;"
                                        "900\n"));
    QVERIFY(test::writeBytes(m_dir->filePath("punti.csv"),
                             "nome,est,nord,quota\nBalcone,500060,4999975,20\n"));
    const QString out = m_dir->filePath("nuovo.ondaviva");
    const test::ProgramRun made = run(QStringList{"--crea-sito", out, "--sorgenti", m_sources,
                                                  "--punti", m_dir->filePath("punti.csv")} +
                                      m_parts);
    QVERIFY2(made.code == 0, qPrintable(made.err));
    // The file is read back directly, so a lost label shows here before --verifica comes into it.
    const Read<SiteFile> file = readSiteFile(out);
    QVERIFY2(file, qPrintable(file.error()));
    QCOMPARE(file->site.sources.size(), std::size_t(2));
    QCOMPARE(file->site.sources[0].label, QString("Settore A"));
    QCOMPARE(file->site.sources[1].label, QString("Settore B"));

    const test::ProgramRun verified = run({"--verifica", out});
    // Code 1 is the verdict that a limit is exceeded, not a failure to run; either verdict will do
    // here.
    QVERIFY2(verified.code == 0 || verified.code == 1, qPrintable(verified.err));
    const QJsonObject root = QJsonDocument::fromJson(verified.out.toUtf8()).object();
    const QJsonArray sources = root.value("sources").toArray();
    QCOMPARE(sources.size(), 2);
    QCOMPARE(sources[0].toObject().value("label").toString(), QString("Settore A"));
    QCOMPARE(sources[1].toObject().value("label").toString(), QString("Settore B"));
    for (const QJsonValue &source : sources) {
        // The table's E, N back within 1 mm.
        QVERIFY(std::abs(source.toObject().value("east").toDouble() - 500050.25) < 0.001);
        QVERIFY(std::abs(source.toObject().value("north").toDouble() - 4999980.0) < 0.001);
        QCOMPARE(source.toObject().value("powerW").toDouble(), 12.5);
        QCOMPARE(source.toObject().value("frequencyMHz").toDouble(), 900.0);
        QCOMPARE(source.toObject().value("height").toDouble(), 21.5);
        QCOMPARE(source.toObject().value("antenna").toString(), QString("Settore"));
        // Only the presence of a number is checked, not its value.
        QVERIFY(source.toObject().value("azimuth").isDouble());
    }
    const QJsonObject point = root.value("points").toArray()[0].toObject();
    QCOMPARE(point.value("name").toString(), QString("Balcone"));
    const QString dominant = point.value("dominantSourceLabel").toString();
    QVERIFY2(dominant == "Settore A" || dominant == "Settore B", qPrintable(dominant));
    // dominantSource is an index into the sources array, and must lead to the same label.
    QCOMPARE(dominant,
             sources[point.value("dominantSource").toInt()].toObject().value("label").toString());
}

void TestSourcesCli::repeatedRowRefused()
{
    // Rows are counted with the header as row 1, so the repeated sector is row 4 and its first
    // appearance row 2. Settore B shares the point under another name and is not the row reported.
    QVERIFY(test::writeBytes(m_sources,
                             "nome;est;nord;quota;azimut;potenza;antenna;frequenza\n"
                             "Settore A;500050,25;4999980;21,5;90;12,5;settore.ant;900\n"
                             "Settore B;500050,25;4999980;21,5;210;12,5;settore.ant;"
                             "900\n"
                             "Settore A;500050,25;4999980;21,5;90;12,5;settore.ant;900\n"));
    const QString out = m_dir->filePath("nuovo.ondaviva");
    const test::ProgramRun refused =
        run(QStringList{"--crea-sito", out, "--sorgenti", m_sources} + m_parts);
    QCOMPARE(refused.code, 2);
    QCOMPARE(refused.err, QString("ondaviva: --sorgenti: Riga 4: ripete la riga 2 (stesso nome "
                                  "\"Settore A\" nello stesso punto)\n"));
    // A refused table leaves no site file behind, not even a partial one.
    QVERIFY(!QFileInfo::exists(out));
}

QTEST_GUILESS_MAIN(TestSourcesCli)
#include "tst_sourcescli.moc"
