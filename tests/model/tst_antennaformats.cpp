/*
 * Checks that an antenna file's bytes, not its name, pick one of two format entries, and that
 * reading goes through the entry picked. The detection test works on bytes in memory, while the
 * reading tests write files to a temporary directory and pass their paths to readAntennaIn. What
 * comes back is either an antenna or a named pattern with its cuts, and the checks branch on which
 * of the two a row expects. The samples at the top serve both kinds of test, so changing one means
 * changing the names, cuts or frequency expected further down.
 */
#include "model/antennaformats.h"
#include "model/filebytes.h"
#include "tests/testutils.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace ondaviva;

namespace {

// The formats by their place in the table.
enum Format { Own = 0, Manufacturers = 1 };

// The quoted first field is the name the reading test expects back.
const QByteArray ownSample = "\"Pannello H 17 dBi\",17,2\r\n"
                             "0,0,0,0,0,0,0,0,0,0,0\r\n"
                             "500.00,500.00\r\n"
                             "900,500\r\n"
                             "500,300\r\n";

// The first line has no NAME keyword, yet its text must come back as the pattern's name. FREQUENCY
// 900 is what the reading test looks for in the converted cut.
const QByteArray bothCuts = "Pannello 900\n"
                            "GAIN 15 dBd\n"
                            "FREQUENCY 900\n"
                            "HORIZONTAL 2\n"
                            "0 0\n"
                            "180 20\n"
                            "VERTICAL 2\n"
                            "0 0\n"
                            "90 10\n";

// With a single cut there is nothing to choose, so asksCut() must be false for it. It has no
// FREQUENCY line, so no frequency is checked for it.
const QByteArray verticalCutOnly = "NAME Solo verticale\n"
                                   "GAIN 12 dBi\n"
                                   "VERTICAL 2\n"
                                   "0 0\n"
                                   "90 10\n";

} // namespace

class TestAntennaFormats : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name ending in _data and runs it once per row,
    // so the two must be renamed together.
    void eachFormatTellsItsOwnFiles_data();
    void eachFormatTellsItsOwnFiles();
    void dialogShowsEveryFormat();
    void readsWithTheFormatTheContentTells_data();
    void readsWithTheFormatTheContentTells();
    void refusesWhatCannotBeRead();
};

void TestAntennaFormats::eachFormatTellsItsOwnFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("format");
    QTest::newRow("antenna file") << ownSample << int(Own);
    // The word VERTICAL alone must not make a manufacturer's file: here single numbers follow it,
    // not pairs as in the MSI samples.
    QTest::newRow("antenna file, one field a line") << QByteArray("VERTICAL\n1\n2\n") << int(Own);
    // Content that fits neither format, like the empty file below, belongs to the first entry,
    // whose recognises() must itself return true for it.
    QTest::newRow("not an antenna at all") << QByteArray("ciao\n") << int(Own);
    QTest::newRow("empty") << QByteArray() << int(Own);
    QTest::newRow("MSI, both cuts") << bothCuts << int(Manufacturers);
    QTest::newRow("MSI, one cut") << verticalCutOnly << int(Manufacturers);
    QTest::newRow("MSI, no count")
        << QByteArray("NAME A\nGAIN 3\nHORIZONTAL\n0 0\n") << int(Manufacturers);
}

void TestAntennaFormats::eachFormatTellsItsOwnFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, format);
    const std::span<const AntennaFormat> formats = antennaFormats();
    // A failed QCOMPARE leaves the function, so the indexing below stays within the table. A third
    // format has to be added to the enum and to this count.
    QCOMPARE(formats.size(), std::size_t(2));
    for (std::size_t i = 0; i < formats.size(); ++i)
        QCOMPARE(formats[i].recognises(bytes), int(i) == format);
    // Compares addresses: the chosen format must be the table's own entry, not an equal copy.
    QCOMPARE(&antennaFormatFor(bytes), &formats[std::size_t(format)]);
}

void TestAntennaFormats::dialogShowsEveryFormat()
{
    // The dialog's order is not the table's: the filter for all files sits between the two
    // formats, so the entry at index 1 in the table is at index 2 here.
    const QList<FileFilter> expected = {
        {"*.ant", "*.ant"},
        {"Tutti i file (*.*)", "*.*"},
        {"File del costruttore (*.msi;*.pln;*.txt)", "*.msi;*.pln;*.txt"}};
    QCOMPARE(antennaDialogFilters(), expected);
    QCOMPARE(antennaFormats()[Own].filter, expected[0]);
    QCOMPARE(antennaFormats()[Manufacturers].filter, expected[2]);
}

void TestAntennaFormats::readsWithTheFormatTheContentTells_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("antennaName"); // an antenna file's; empty for a pattern
    QTest::addColumn<QString>("patternName");
    QTest::addColumn<QList<int>>("cuts"); // MsiCut values, in order
    QTest::addColumn<bool>("asksCut");
    QTest::newRow("antenna file") << "a.ant" << ownSample << "Pannello H 17 dBi" << QString()
                                  << QList<int>() << false;
    // The content decides, not the name.
    QTest::newRow("antenna file named .msi")
        << "a.msi" << ownSample << "Pannello H 17 dBi" << QString() << QList<int>() << false;
    // Two cuts leave a choice to be made, hence asksCut is true. Horizontal comes first, as in the
    // sample.
    QTest::newRow("MSI, both cuts")
        << "a.txt" << bothCuts << QString() << "Pannello 900"
        << QList<int>{int(MsiCut::Horizontal), int(MsiCut::Vertical)} << true;
    QTest::newRow("MSI named .ant") << "b.ant" << verticalCutOnly << QString() << "Solo verticale"
                                    << QList<int>{int(MsiCut::Vertical)} << false;
}

void TestAntennaFormats::readsWithTheFormatTheContentTells()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, antennaName);
    QFETCH(QString, patternName);
    QFETCH(QList<int>, cuts);
    QFETCH(bool, asksCut);
    // Each row gets its own directory, deleted when the function returns, even after a failed
    // check.
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QVERIFY(test::writeBytes(path, bytes));
    const Read<AntennaInFile> read = readAntennaIn(path);
    QVERIFY2(read.ok(), qPrintable(read.error()));
    // An empty antennaName in the row means that no antenna may be set; such rows are checked
    // through patternName and cuts instead.
    QCOMPARE(read->antenna.has_value(), !antennaName.isEmpty());
    if (read->antenna)
        QCOMPARE(read->antenna->name, antennaName);
    QCOMPARE(read->patternName, patternName);
    // Checked before the loop because the loop indexes the expected list by the actual cuts. For
    // an antenna file both are empty and the loop does nothing.
    QCOMPARE(int(read->cuts.size()), cuts.size());
    for (std::size_t i = 0; i < read->cuts.size(); ++i) {
        const AntennaCut &cut = read->cuts[i];
        QCOMPARE(int(cut.cut), cuts[qsizetype(i)]);
        QVERIFY(cut.antenna);
        // Each cut as the import converts it, the file's frequency with it.
        QCOMPARE(cut.antenna->lobeKind, QString(cut.cut == MsiCut::Horizontal ? "2" : "1"));
    }
    QCOMPARE(read->asksCut(), asksCut);
    // Only this sample states a frequency. Its two cuts were counted above, so cuts[0] exists.
    if (bytes == bothCuts)
        QCOMPARE(read->cuts[0].antenna->frequencyMHz, 900.0);
}

void TestAntennaFormats::refusesWhatCannotBeRead()
{
    QTemporaryDir dir;
    // Each format's own message, naming the file.
    const QString broken = dir.filePath("rotto.ant");
    // The second field is a word where ownSample has a number. The error must be the one
    // parseAntennaText gives for the same bytes and path.
    QVERIFY(test::writeBytes(broken, "\"Pannello\",molti,2\n"));
    QCOMPARE(readAntennaIn(broken).error(),
             parseAntennaText(test::readBytes(broken), broken).error());
    QVERIFY(readAntennaIn(broken).error().contains(QDir::toNativeSeparators(broken)));
    // Without a GAIN line the content must still go to the manufacturers' format, so that the
    // message is the one from readMsiFile.
    const QString noGain = dir.filePath("senza guadagno.msi");
    QVERIFY(test::writeBytes(noGain, "NAME A\nHORIZONTAL 1\n0 0\n"));
    QCOMPARE(readAntennaIn(noGain).error(), readMsiFile(noGain).error());
    QVERIFY(readAntennaIn(noGain).error().contains(QDir::toNativeSeparators(noGain)));
    // A file that is not there is refused before any format sees it.
    const QString missing = dir.filePath("manca.ant");
    QVERIFY(!readAntennaIn(missing).ok());
    QCOMPARE(readAntennaIn(missing).error(), readAntennaFile(missing).error());
    QVERIFY(!readAntennaIn(missing).error().isEmpty());
}

// Needs no GUI application. The .moc include after it is required because the Q_OBJECT class is
// declared in a .cpp file.
QTEST_GUILESS_MAIN(TestAntennaFormats)
#include "tst_antennaformats.moc"
