// Tables as anybody may write them: the antenna cell's rule for where a file may lie, the
// encodings a spreadsheet writes, and every malformed table refused with one line that names
// its row or column, quoting values cut short. On a plan at 1 m a pixel, north up, whose canvas
// point (0, 0) lies at E 499900, N 4983000 in EPSG:32632.
#include "model/messages.h"
#include "model/sitetables.h"
#include "model/tableantenna.h"
#include "model/workprogress.h"
#include "tests/testutils.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace ondaviva;

namespace {

// Rotation is 0, so at 1 m a pixel the canvas runs east and down to the south: E 500000, N
// 4982900, used in most rows below, is canvas point (100, 100).
Georeference northUp()
{
    return Georeference{QStringLiteral("EPSG:32632"), 499900.0, 4983000.0, 0.0,
                        Georeference::From::ControlPoints};
}

// The header counts as row 1, so the first row appended to it is "Riga 2" in the messages. The
// order matters too: the rows below are written by position, with the power sixth and the antenna
// seventh.
const QByteArray sourcesHeader = "nome;est;nord;quota;azimut;potenza;antenna\n";
// A row the reader accepts, with its line end. Put before a bad row it moves that one to row 3,
// which shows that the row number is counted and not fixed.
const QByteArray goodSource = "A;500000;4982900;3;0;10;a.ant\n";

// Bytes with their nuls, as written.
template <std::size_t N> QByteArray bytes(const char (&text)[N])
{
    // N includes the literal's closing nul, hence the minus one. The length has to be given: built
    // from a bare pointer, a QByteArray would end at the first nul inside the text.
    return QByteArray(text, qsizetype(N) - 1);
}

// Encodes the text by hand, byte order mark first, so that the test's input does not depend on a
// library's own choice of mark or order.
QByteArray utf16(const QString &text, bool little)
{
    QByteArray bytes = little ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xFF);
        // For è, U+00E8, high is 0x00 and low is 0xE8: little-endian writes E8 00, big-endian 00
        // E8.
        bytes += little ? low : high;
        bytes += little ? high : low;
    }
    return bytes;
}

} // namespace

// Qt Test runs initTestCase once before the other slots, and calls the slot ending in _data to
// fill the rows its namesake then runs through. The folders made at the start are shared by the
// antenna tests, which read them and change nothing, so their order does not matter.
class TestHostileTables : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void antennaFilesFound_data();
    void antennaFilesFound();
    void antennaFilesRefused_data();
    void antennaFilesRefused();
    void windows1252();
    void utf16WithItsMark_data();
    void utf16WithItsMark();
    void malformedTablesRefused_data();
    void malformedTablesRefused();
    void valuesQuotedShort();
    void spreadsheetMarks_data();
    void spreadsheetMarks();
    void markTakenOffWhenRead();
    void emptyHeaderColumnsMayRepeat();
    void stoppedReadingGivesUp();

private:
    // Removed from disk with all it holds when the test object is destroyed.
    QTemporaryDir m_dir;
    QString m_antennas; // the antenna folder
    QString m_tables;   // the table's folder
};

// antenne/a.ant; tabelle/b.ant, tabelle/sub/c.ant, tabelle/sub/ (a folder); fuori/segreto.ant
// outside both; links tabelle/fuori.ant to it, tabelle/dentro.ant to antenne/a.ant, and
// antenne/giro.ant to tabelle/b.ant.
void TestHostileTables::initTestCase()
{
    QDir root(m_dir.path());
    // mkpath makes the missing parents as well, so "tabelle/sub" gives the table's folder too. The
    // files and links below need these folders to be there.
    QVERIFY(root.mkpath("antenne") && root.mkpath("tabelle/sub") && root.mkpath("fuori"));
    m_antennas = root.filePath("antenne");
    m_tables = root.filePath("tabelle");
    for (const char *name :
         {"antenne/a.ant", "tabelle/b.ant", "tabelle/sub/c.ant", "fuori/segreto.ant"})
        QVERIFY(test::writeBytes(root.filePath(name), "x\n"));
    // The existing file comes first and the link's name second. The target is given as a whole
    // path because a relative one would be resolved from the folder the link lies in.
    QVERIFY(QFile::link(root.filePath("fuori/segreto.ant"), root.filePath("tabelle/fuori.ant")));
    QVERIFY(QFile::link(root.filePath("antenne/a.ant"), root.filePath("tabelle/dentro.ant")));
    QVERIFY(QFile::link(root.filePath("tabelle/b.ant"), root.filePath("antenne/giro.ant")));
}

// Each spelling gives the file's one canonical path: the antenna folder first, then the
// table's; a link that stays within the two is followed.
void TestHostileTables::antennaFilesFound_data()
{
    QTest::addColumn<QString>("written");
    // Relative to the temporary folder, whose name is known only when the test runs.
    QTest::addColumn<QString>("file");
    QTest::newRow("antenna folder") << "a.ant"
                                    << "antenne/a.ant";
    QTest::newRow("beside the table") << "b.ant"
                                      << "tabelle/b.ant";
    QTest::newRow("with ./") << "./b.ant"
                             << "tabelle/b.ant";
    QTest::newRow("subfolder") << "sub/c.ant"
                               << "tabelle/sub/c.ant";
    // On Linux a backslash is an ordinary character in a file name, so this row passes only if it
    // is read as a folder separator.
    QTest::newRow("backslash") << "sub\\c.ant"
                               << "tabelle/sub/c.ant";
    QTest::newRow("doubled slash") << "sub//c.ant"
                                   << "tabelle/sub/c.ant";
    // The link lies in the table's folder, yet the path expected is its target's: what counts is
    // where the file really is.
    QTest::newRow("link into the antenna folder") << "dentro.ant"
                                                  << "antenne/a.ant";
    QTest::newRow("link from the antenna folder") << "giro.ant"
                                                  << "tabelle/b.ant";
}

void TestHostileTables::antennaFilesFound()
{
    QFETCH(QString, written);
    QFETCH(QString, file);
    const Read<TableAntennaFile> found = tableAntennaPath(written, m_antennas, m_tables);
    QVERIFY2(found, qPrintable(found.error()));
    // The expected path is made canonical as well, or the comparison would fail wherever the
    // temporary folder is itself reached through a link. For a file that does not exist
    // canonicalFilePath gives an empty string, so a row must name one that initTestCase makes.
    QCOMPARE(found->path, QFileInfo(QDir(m_dir.path()).filePath(file)).canonicalFilePath());
}

void TestHostileTables::antennaFilesRefused_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("message");
    const QString advice =
        " il file antenna va nominato nella cartella delle antenne o accanto alla tabella";
    QTest::newRow("/etc/passwd") << "/etc/passwd"
                                 << "\"/etc/passwd\" è un percorso assoluto:" + advice;
    // The file exists in an allowed folder and is refused all the same, for the way it is written.
    // The expected text goes through quotedValue because the temporary path may be longer than the
    // 60 characters a message quotes.
    QTest::newRow("absolute path to a good file")
        << QDir(m_tables).filePath("b.ant")
        << "\"" + quotedValue(QDir(m_tables).filePath("b.ant")) +
               "\" è un percorso assoluto:" + advice;
    // Refused on Linux too, where Qt does not count a path starting with a drive letter as
    // absolute.
    QTest::newRow("drive letter") << "C:\\antenne\\a.ant"
                                  << "\"C:\\antenne\\a.ant\" è un percorso assoluto:" + advice;
    QTest::newRow("..") << "../fuori/segreto.ant"
                        << "\"../fuori/segreto.ant\" risale di cartella con \"..\":" + advice;
    // This would lead to tabelle/b.ant, a file that can be had by its plain name. The ".." alone
    // is enough to refuse it, wherever the path ends.
    QTest::newRow(".. that comes back")
        << "sub/../b.ant"
        << "\"sub/../b.ant\" risale di cartella con \"..\":" + advice;
    // The backslashes separate folders here as well, but the message quotes the value as it was
    // written.
    QTest::newRow("..\\") << "..\\fuori\\segreto.ant"
                          << "\"..\\fuori\\segreto.ant\" risale di cartella con \"..\":" + advice;
    // The name is plain and the target exists, so this can be refused only after the link has been
    // followed.
    QTest::newRow("link leaving both") << "fuori.ant"
                                       << "\"fuori.ant\" è un collegamento che porta fuori dalla "
                                          "cartella delle antenne e da quella della tabella";
    QTest::newRow("folder") << "sub"
                            << "\"sub\" non è un file, ma una cartella o un dispositivo";
    QTest::newRow("missing") << "manca.ant"
                             << "il file \"manca.ant\" non c'è né nella cartella delle antenne "
                                "né accanto alla tabella";
}

void TestHostileTables::antennaFilesRefused()
{
    QFETCH(QString, written);
    QFETCH(QString, message);
    const Read<TableAntennaFile> found = tableAntennaPath(written, m_antennas, m_tables);
    QVERIFY(!found);
    QCOMPARE(found.error(), message);
}

// Bytes that are not UTF-8 are what an Italian spreadsheet writes as CSV: Windows-1252, and
// the reading says so.
void TestHostileTables::windows1252()
{
    // Byte 0xE8 before a semicolon cannot be UTF-8, where it would open a sequence of three bytes.
    // Byte 0x80 tells Windows-1252, where it is the euro sign, from Latin-1, where it is a control
    // character.
    const QByteArray table = "nome;est;nord;quota\n"
                             "Caff\xE8;500000;4982900;1\n"
                             "5\xB0 piano \x80;500001;4982900;15\n";
    // Starts as a value other than the one expected, so the check below proves that the reading
    // set it.
    TableEncoding encoding = TableEncoding::Utf8;
    const Read<std::vector<PointRow>> rows = readPointsTable(table, northUp(), 1.0f, &encoding);
    QVERIFY2(rows, qPrintable(rows.error()));
    QCOMPARE(rows->at(0).point.name, QString::fromUtf8("Caffè"));
    QCOMPARE(rows->at(1).point.name, QString::fromUtf8("5° piano €"));
    QCOMPARE(encoding, TableEncoding::Windows1252);
    QCOMPARE(tableEncodingNote(encoding),
             std::optional<QString>("La tabella non era in UTF-8: è stata letta come "
                                    "Windows-1252."));

    const QByteArray utf8 = "nome;est;nord\nCaff\xC3\xA8;500000;4982900\n";
    // The same variable still holds Windows1252 from the first reading, so the reader has to write
    // UTF-8 back and not just leave it alone.
    QVERIFY(readPointsTable(utf8, northUp(), 1.0f, &encoding));
    QCOMPARE(rows->at(0).point.name, QString::fromUtf8("Caffè"));
    QCOMPARE(encoding, TableEncoding::Utf8);
    QCOMPARE(tableEncodingNote(encoding), std::nullopt);
}

void TestHostileTables::utf16WithItsMark_data()
{
    QTest::addColumn<bool>("little");
    QTest::newRow("little-endian") << true;
    QTest::newRow("big-endian") << false;
}

void TestHostileTables::utf16WithItsMark()
{
    QFETCH(bool, little);
    // The text has characters outside ASCII and ends its lines with a carriage return and a line
    // feed, which must not end up in the last cell.
    const QString text = QString::fromUtf8("nome;est;nord\r\nCaffè 5° piano;500000;4982900\r\n");
    TableEncoding encoding = TableEncoding::Utf8;
    const Read<std::vector<PointRow>> rows =
        readPointsTable(utf16(text, little), northUp(), 1.0f, &encoding);
    QVERIFY2(rows, qPrintable(rows.error()));
    QCOMPARE(rows->at(0).point.name, QString::fromUtf8("Caffè 5° piano"));
    QCOMPARE(encoding, TableEncoding::Utf16);
    QCOMPARE(tableEncodingNote(encoding), std::nullopt);
}

// Each one line, naming the row and the column, or the header, or the encoding.
void TestHostileTables::malformedTablesRefused_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QString>("message");
    // The nul is in the sixth cell, which the message calls by its header name, "potenza".
    QTest::newRow("nul byte") << sourcesHeader + goodSource +
                                     bytes("B;500000;4982900;3;0;1\0;a.ant\n")
                              << "Riga 3, colonna \"potenza\": un carattere nullo (\\x00), che "
                                 "una tabella di testo non ha";
    // Here the nul is inside a column's own name, so the message gives the column by number,
    // counted from 1.
    QTest::newRow("nul in the header") << bytes("nome;e\0st;nord\n")
                                       << "Riga 1, colonna 2: un carattere nullo (\\x00), che una "
                                          "tabella di testo non ha";
    QTest::newRow("cell of 501 characters")
        << sourcesHeader + "A;500000;4982900;3;0;10;" + QByteArray(501, 'x') + "\n"
        << "Riga 2, colonna \"antenna\": il valore ha più di 500 caratteri";
    // "EST" repeats "est": names are compared without regard to case. The columns reported, 2 and
    // 8, are counted from 1.
    QTest::newRow("column named twice")
        << "nome;est;nord;quota;azimut;potenza;antenna;EST\n" + goodSource
        << "La colonna \"est\" c'è due volte nell'intestazione (colonne 2 e 8)";
    // The decimal comma is accepted: 720,5 is read as 720.5, and what is refused is the range, not
    // the number.
    QTest::newRow("azimuth above 720")
        << sourcesHeader + "A;500000;4982900;3;720,5;10;a.ant\n"
        << "Riga 2, colonna \"azimut\": l'azimut va da -360 a 720 gradi";
    QTest::newRow("azimuth below -360")
        << sourcesHeader + goodSource + "A;500000;4982900;3;-361;10;a.ant\n"
        << "Riga 3, colonna \"azimut\": l'azimut va da -360 a 720 gradi";
    // Seven names plus maxTableColumns more make 1007. The added names, c0 to c999, all differ, so
    // the refusal cannot come from a repeated column.
    QByteArray wide = "nome;est;nord;quota;azimut;potenza;antenna";
    for (int i = 0; i < maxTableColumns; ++i)
        wide += ";c" + QByteArray::number(i);
    QTest::newRow("1007 columns") << wide + "\n" + goodSource
                                  << "L'intestazione ha più di 1000 colonne";
    // The spaces alone fill the limit, and the cells before them take the line over it. They also
    // make a cell of more than 500 characters, but the length of the line is what gets reported.
    QTest::newRow("line over 1 MB")
        << sourcesHeader + goodSource + "A;500000;4982900;3;0;10;a.ant;" +
               QByteArray(maxTableLineChars, ' ') + "\n"
        << "Riga 3: la riga ha più di 1000000 caratteri";
    // The open quote takes in the line break and the good row after it, up to the end of the
    // table. The message names the row where the quote was opened, not the last one reached.
    QTest::newRow("quote left open")
        << sourcesHeader + goodSource + "\"B;500000;4982900;3;0;10;a.ant\n" + goodSource
        << "Riga 3: le virgolette aperte in questa riga non si chiudono più";
    // The UTF-32 little-endian mark, FF FE 00 00, begins with the UTF-16 one, FF FE, so the longer
    // mark has to be looked for first.
    QTest::newRow("UTF-32") << bytes("\xFF\xFE\0\0n\0\0\0")
                            << "La tabella è in UTF-32: va salvata in UTF-8 (\"CSV UTF-8\" nel "
                               "foglio di calcolo)";
    // Each letter is followed by a nul, yet the answer is about the encoding and not about a nul
    // in the header, which would tell the user much less.
    QTest::newRow("UTF-16 without its mark")
        << bytes("n\0o\0m\0e\0;\0e\0s\0t\0\n\0")
        << "La tabella sembra in UTF-16 senza il segno d'ordine dei byte (BOM): va salvata in "
           "UTF-8 (\"CSV UTF-8\" nel foglio di calcolo)";
    // Three bytes follow the mark, and UTF-16 needs an even number.
    QTest::newRow("UTF-16 cut in half") << bytes("\xFF\xFEn\0o")
                                        << "La tabella comincia come UTF-16, ma i suoi byte non "
                                           "lo sono: va salvata in UTF-8 (\"CSV UTF-8\" nel "
                                           "foglio di calcolo)";
    // 0x8F cannot start a character in UTF-8 and stands for none in Windows-1252, so both readings
    // fail.
    QTest::newRow("neither UTF-8 nor Windows-1252")
        << sourcesHeader + "\x8F\xE8;500000;4982900;3;0;10;a.ant\n"
        << "La tabella non è né in UTF-8 né in Windows-1252 (ha il byte 0x8F, che Windows-1252 "
           "non usa): va salvata in UTF-8 (\"CSV UTF-8\" nel foglio di calcolo)";
    QTest::newRow("a continent away")
        << sourcesHeader + "A;-5000000;4982900;3;0;10;a.ant\n"
        << "Riga 2, colonna \"est\": il punto è fuori dall'area d'uso del sistema \"EPSG:32632\" "
           "(est da -501936 a 1501936 m, nord da -9329005 a 18658010 m)";
    // A valid double, but far beyond what a float can hold (about 3.4e38). It has to be refused as
    // a place outside the area, before any narrowing.
    QTest::newRow("1e308") << sourcesHeader + "A;1e308;4982900;3;0;10;a.ant\n"
                           << "Riga 2, colonna \"est\": il punto è fuori dall'area d'uso del "
                              "sistema \"EPSG:32632\" (est da -501936 a 1501936 m, nord da "
                              "-9329005 a 18658010 m)";
}

void TestHostileTables::malformedTablesRefused()
{
    QFETCH(QByteArray, table);
    QFETCH(QString, message);
    // Both readers get the same bytes, and the sources reader must refuse every row. Rows are told
    // apart below by the start of their tag, so renaming one can change whether the points
    // reader's message is compared.
    const Read<std::vector<SourceRow>> sources = readSourcesTable(table, northUp(), 1.0f);
    const Read<std::vector<PointRow>> points = readPointsTable(table, northUp(), 1.0f);
    QVERIFY(!sources);
    // A points table refuses it alike, but for what only a sources table reads.
    const bool sourcesOnly = QByteArray(QTest::currentDataTag()).startsWith("azimuth") ||
                             QByteArray(QTest::currentDataTag()).startsWith("cell") ||
                             QByteArray(QTest::currentDataTag()).startsWith("nul byte") ||
                             QByteArray(QTest::currentDataTag()).startsWith("a continent");
    QCOMPARE(sources.error(), message);
    if (!sourcesOnly)
        QCOMPARE(points.error(), message);
    // By now the message is known to equal the reader's error, so this checks the error too.
    QVERIFY(!message.contains('\n'));
}

// A value that is no number is quoted cut at 60 characters, its control characters shown.
void TestHostileTables::valuesQuotedShort()
{
    // Quoted as a CSV cell. Inside the quotes are 8 characters, the tab among them, and then 200
    // x.
    const QByteArray value = "\"dieci\tW " + QByteArray(200, 'x') + "\"";
    const Read<std::vector<SourceRow>> rows = readSourcesTable(
        sourcesHeader + "A;500000;4982900;3;0;" + value + ";a.ant\n", northUp(), 1.0f);
    QVERIFY(!rows);
    // The 60 are counted before control characters are spelled out: 8 from "dieci", the tab, "W"
    // and the space, then 52 x. The tab counts as one though it is shown as the four characters
    // \x09.
    QCOMPARE(rows.error(), "Riga 2, colonna \"potenza\": \"dieci\\x09W " + QString(52, 'x') +
                               QChar(0x2026) + "\" non è un numero");
}

void TestHostileTables::spreadsheetMarks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written");
    QTest::newRow("formula") << "=SOMMA(A1)"
                             << "'=SOMMA(A1)";
    QTest::newRow("plus") << "+39 02"
                          << "'+39 02";
    QTest::newRow("at") << "@cmd"
                        << "'@cmd";
    QTest::newRow("tab") << "\tx"
                         << "'\tx";
    QTest::newRow("carriage return") << "\rx"
                                     << "'\rx";
    // A minus is marked unless the whole text is a number: "-x" and "-" get the apostrophe, "-2.5"
    // stays as it is.
    QTest::newRow("minus before a letter") << "-x"
                                           << "'-x";
    QTest::newRow("minus alone") << "-"
                                 << "'-";
    QTest::newRow("negative number") << "-2.5"
                                     << "-2.5";
    // Without a second apostrophe the reader would take off the text's own and give back "=x".
    QTest::newRow("already marked") << "'=x"
                                    << "''=x";
    // The other half of the rule: the reader must leave an apostrophe alone when what follows
    // needs no mark, or this text would lose its first character.
    QTest::newRow("a mark before nothing to run") << "'abc"
                                                  << "'abc";
    QTest::newRow("plain") << "settore.ant"
                           << "settore.ant";
    QTest::newRow("empty") << ""
                           << "";
}

// Written with its mark, read without it: the round trip keeps the text.
void TestHostileTables::spreadsheetMarks()
{
    QFETCH(QString, text);
    QFETCH(QString, written);
    QCOMPARE(spreadsheetSafeText(text), written);
    QString cell = written;
    // Inside a quoted cell a quote is written twice. The quotes around the cell also keep the
    // carriage return of one row from being taken for the end of a line.
    cell.replace("\"", "\"\"");
    const Read<std::vector<PointRow>> rows = readPointsTable(
        ("nome;est;nord\n\"" + cell + "\";500000;4982900\n").toUtf8(), northUp(), 1.0f);
    QVERIFY2(rows, qPrintable(rows.error()));
    QCOMPARE(rows->at(0).point.name, text);
}

// Esporta sorgenti marks what a spreadsheet would run, and the reader takes the mark off.
void TestHostileTables::markTakenOffWhenRead()
{
    Site site;
    Source source;
    source.lobeKind = QStringLiteral("2");
    // Needs both protections at once: the mark for the equals sign, and doubled quotes for the CSV
    // cell.
    source.antennaFile = QStringLiteral("=HYPERLINK(\"x\").ant");
    // Canvas point (100, 100) is E 500000, N 4982900, well inside the system's area of use, so the
    // table can be read back.
    source.originX = 100;
    source.originY = 100;
    source.powerW = 10;
    site.sources.push_back(source);
    const Read<QByteArray> text = sourcesTableText(site, northUp(), 1.0f);
    QVERIFY2(text, qPrintable(text.error()));
    // The apostrophe goes inside the cell's quotes, as part of the value.
    QVERIFY2(text->contains(";\"'=HYPERLINK(\"\"x\"\").ant\";"), text->constData());
    const Read<std::vector<SourceRow>> rows = readSourcesTable(*text, northUp(), 1.0f);
    QVERIFY2(rows, qPrintable(rows.error()));
    QCOMPARE(rows->front().antenna, source.antennaFile);
}

// Spreadsheets write a header with empty names for the columns past the last one used.
void TestHostileTables::emptyHeaderColumnsMayRepeat()
{
    // The two empty names and the two "note" are columns this reading does not use; a repeated
    // "est" is refused, as tested above.
    const Read<std::vector<PointRow>> rows =
        readPointsTable("nome;est;nord;;;note;note\nP;500000;4982900;;;a;b\n", northUp(), 1.0f);
    QVERIFY2(rows, qPrintable(rows.error()));
    QCOMPARE(rows->size(), std::size_t(1));
}

// Annulla pressed while a table is read: the reading gives up, with nothing to say.
void TestHostileTables::stoppedReadingGivesUp()
{
    WorkProgress progress;
    progress.stop();
    // The reader is not handed the progress: it is reached through this scope, which must
    // therefore have a name and live until the reading is over.
    const WorkProgress::Scope scope(progress);
    const Read<std::vector<SourceRow>> rows =
        readSourcesTable(sourcesHeader + goodSource, northUp(), 1.0f);
    QVERIFY(!rows);
    // The table is a good one, so the failure comes from the stop alone. The empty message is what
    // tells a stopped reading from a malformed table.
    QCOMPARE(rows.error(), QString());
}

// Runs on a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestHostileTables)
#include "tst_hostiletables.moc"
