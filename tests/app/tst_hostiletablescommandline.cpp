// --crea-sito on tables as anybody may write them, run as scripts run it: an option given twice
// and a table whose antenna column names a file it must not read are refused with one line and
// exit 2, nothing of the file on standard error; a Windows-1252 table is read and said so in
// the one line of notes.
#include "model/sitefile.h"
#include "tests/programrun.h"
#include "tests/testutils.h"

#include <QImage>
#include <QProcess>
#include <QtTest>

using namespace ondaviva;

namespace {

using Run = test::ProgramRun;

// Second line of segreto.txt, looked for in standard error by refused(): a message that quoted the
// file beyond its first line would carry it.
const QString marker = QStringLiteral("MARCATORE-7f3a9c");

} // namespace

// The files every test shares are written once into m_dir by initTestCase(); refused() rewrites
// its table for each row, so the rows don't depend on their order.
class TestHostileTablesCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void refused_data();
    void refused();
    void windows1252SaysSo();

private:
    Run run(const QStringList &arguments)
    {
        return test::runProgram(m_program, arguments, m_dir.filePath("home"));
    }
    // The plan, placed on the map: E 500000, N 5000000 at canvas (0, 0), 0.5 m a pixel.
    QStringList planOptions() const
    {
        // Two control points, each canvas x, y then E, N: 100 pixels apart on the canvas and 50 m
        // apart in E, hence 0.5 m a pixel. The source at E 500050, N 4999980 so falls at canvas
        // (100, 40), inside the 640 × 480 sheet.
        return {"--planimetria",
                m_dir.filePath("disegno.png"),
                "--controllo",
                "0",
                "0",
                "500000",
                "5000000",
                "100",
                "0",
                "500050",
                "5000000"};
    }

    QString m_program;
    QTemporaryDir m_dir;
};

void TestHostileTablesCommandLine::initTestCase()
{
    m_program = qEnvironmentVariable("ONDAVIVA_PROGRAM");
    QVERIFY2(QFileInfo(m_program).isExecutable(), "ONDAVIVA_PROGRAM names no program");
    QImage sheet(640, 480, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QVERIFY(sheet.save(m_dir.filePath("disegno.png")));
    // Beside the tables, where a bare name in the antenna column may find it.
    QVERIFY(test::writeBytes(m_dir.filePath("settore.ant"),
                             "\"Settore\",15,2\n1,2,3,4,5,6,7,8,9,10,0.5\n100,100\n150,100\n"
                             "100,130\n"));
    // Also beside the tables, so that its name breaks no rule on paths and only its content can
    // have it refused.
    QVERIFY(
        test::writeBytes(m_dir.filePath("segreto.txt"), "prima riga\n" + marker.toUtf8() + "\n"));
    // Plain ASCII and valid in each column: the table that must raise neither an error nor a note.
    QVERIFY(test::writeBytes(m_dir.filePath("buona.csv"),
                             "nome;est;nord;quota;azimut;potenza;antenna;frequenza\n"
                             "Tetto;500050;4999980;21;90;12;settore.ant;900\n"));
}

void TestHostileTablesCommandLine::refused_data()
{
    QTest::addColumn<QByteArray>("antenna");
    QTest::addColumn<bool>("twice");
    QTest::addColumn<QString>("err");
    // The antenna is a good one, which leaves the repeated option as the only reason to refuse.
    QTest::newRow("--sorgenti twice")
        << QByteArray("settore.ant") << true
        << "ondaviva: --sorgenti è dato due volte: ogni opzione va data una volta sola\n";
    // Row 2 is the first source, as the header counts as row 1.
    QTest::newRow("/etc/passwd") << QByteArray("/etc/passwd") << false
                                 << "ondaviva: --sorgenti: Riga 2, colonna \"antenna\": "
                                    "\"/etc/passwd\" è un percorso assoluto: il file antenna va "
                                    "nominato nella cartella delle antenne o accanto alla "
                                    "tabella\n";
    QTest::newRow("../x.ant") << QByteArray("../x.ant") << false
                              << "ondaviva: --sorgenti: Riga 2, colonna \"antenna\": "
                                 "\"../x.ant\" risale di cartella con \"..\": il file antenna "
                                 "va nominato nella cartella delle antenne o accanto alla "
                                 "tabella\n";
    QTest::newRow("not an antenna file")
        << QByteArray("segreto.txt") << false
        << "ondaviva: --sorgenti: Riga 2, colonna \"antenna\": \"segreto.txt\" non è un file "
           "antenna\n";
}

void TestHostileTablesCommandLine::refused()
{
    QFETCH(QByteArray, antenna);
    QFETCH(bool, twice);
    QFETCH(QString, err);
    const QString table = m_dir.filePath("tabella.csv");
    // The values of buona.csv with only the antenna changed, so a refusal can come from nothing
    // else in the row.
    QVERIFY(test::writeBytes(table, "nome;est;nord;quota;azimut;potenza;antenna;frequenza\n"
                                    "Tetto;500050;4999980;21;90;12;" +
                                        antenna + ";900\n"));
    const QString out = m_dir.filePath("rifiutato.ondaviva");
    QStringList arguments{"--crea-sito", out, "--sorgenti", table};
    if (twice)
        arguments << "--sorgenti" << m_dir.filePath("buona.csv");
    const Run result = run(arguments + planOptions());
    QCOMPARE(result.code, 2);
    // The whole text is compared, so a second line or a library's own message fails too.
    QCOMPARE(result.err, err);
    QVERIFY(!result.err.contains(marker));
    // The rows share this name: a file left by one would fail the next ones as well.
    QVERIFY(!QFileInfo::exists(out));
}

void TestHostileTablesCommandLine::windows1252SaysSo()
{
    const QString points = m_dir.filePath("punti.csv");
    // E8 is "è" in Windows-1252. In UTF-8 it opens a three-byte sequence, which the ";" after it
    // can't continue, so the table can't pass for UTF-8. The ";" also ends the hex escape, which a
    // letter from a to f would prolong.
    QVERIFY(test::writeBytes(points, "nome;est;nord\nCaff\xE8;500010;4999990\n"));
    const QString out = m_dir.filePath("nuovo.ondaviva");
    const Run result = run(QStringList{"--crea-sito", out, "--sorgenti",
                                       m_dir.filePath("buona.csv"), "--punti", points} +
                           planOptions());
    QVERIFY2(result.code == 0, qPrintable(result.err));
    // A note, not a refusal: it goes to standard error while the exit code stays 0.
    QCOMPARE(result.err, QString::fromUtf8("ondaviva: --punti: La tabella non era in UTF-8: è "
                                           "stata letta come Windows-1252.\n"));
    const Read<SiteFile> file = readSiteFile(out);
    QVERIFY2(file, qPrintable(file.error()));
    // Read back from the written site, since the note alone doesn't prove that the name was
    // decoded rightly.
    QCOMPARE(file->site.verificationPoints.at(0).name, QString::fromUtf8("Caffè"));
}

// No display is needed: QImage draws and saves the sheet without a GUI application.
QTEST_GUILESS_MAIN(TestHostileTablesCommandLine)
#include "tst_hostiletablescommandline.moc"
