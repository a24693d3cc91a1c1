/*
 * Checks how fixed Windows-style paths are mapped into the installation folder, where that folder
 * is, and what preparing it creates. The tests work in a TemporaryInstallation of their own, whose
 * root() is the expected start of the mapped paths.
 */
#include "tests/testutils.h"
#include "workfiles/installpaths.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QtTest>

using namespace ondaviva;

class TestInstallPaths : public QObject
{
    Q_OBJECT
private slots:
    void mapsLiterals_data();
    void mapsLiterals();
    void rootFromEnvironmentOrDataFolder();
    void firstStartLaysOutFolders();
    void firstStartNeverOverwrites();
};

void TestInstallPaths::mapsLiterals_data()
{
    QTest::addColumn<QString>("literal");
    QTest::addColumn<QString>("relative");
    QTest::newRow("antenna folder") << paths::antennaFolder << "/antenne";
    QTest::newRow("antenna picture") << QString(paths::antennaPictureStart) + "Settore 65.inf"
                                     << "/antenne/Settore 65.inf";
    QTest::newRow("plans") << paths::planFolder << "/planimetrie/";
    QTest::newRow("results") << paths::resultsFolder << "/Elaborati";
    QTest::newRow("licence") << paths::licenceFile << "/prog/licenza.txt";
    QTest::newRow("snapshot") << paths::snapshotFile << "/temp/map.BMP";
    QTest::newRow("undo") << paths::undoFile << "/temp/tmp.BMP";
    // The paths for writing and reading the hand-off file must end at one file, or what is written
    // would not be found again.
    QTest::newRow("hand-off written") << paths::handOffFileWritten << "/temp/temp.tmp";
    QTest::newRow("hand-off read") << paths::handOffFileRead << "/temp/temp.tmp";
    // The leading folder is matched whatever its case, but the rest keeps its own: "map.BMP" is
    // not lowered.
    QTest::newRow("upper case") << R"(C:\PROGRAMMI\ONDAVIVA\temp\map.BMP)"
                                << "/temp/map.BMP";
}

void TestInstallPaths::mapsLiterals()
{
    QFETCH(QString, literal);
    QFETCH(QString, relative);
    test::TemporaryInstallation home;
    // The expected part begins with a slash, so cleanPath() has to take off one the root might end
    // with.
    QCOMPARE(hostPath(literal), QDir::cleanPath(home.root()) + relative);
}

void TestInstallPaths::rootFromEnvironmentOrDataFolder()
{
    {
        test::TemporaryInstallation home;
        QCOMPARE(installRoot(), QDir::cleanPath(home.root()));
    }
    // Other paths are not touched, also one that merely starts like the folder.
    QCOMPARE(hostPath("/home/user/plan.bmp"), QString("/home/user/plan.bmp"));
    // The folder name must end at a separator to match; "ondavivax" does not, and the path comes
    // back with its backslashes untouched.
    QCOMPARE(hostPath(R"(c:\programmi\ondavivax\a.txt)"),
             QString(R"(c:\programmi\ondavivax\a.txt)"));
    // Changes the environment of the whole process; the tests after this one make a new
    // TemporaryInstallation before they use any path.
    qunsetenv("ONDAVIVA_HOME");
    QVERIFY(installRoot().endsWith("/ondaviva"));
    QVERIFY(QDir::isAbsolutePath(installRoot()));
}

void TestInstallPaths::firstStartLaysOutFolders()
{
    test::TemporaryInstallation home;
    QString error;
    QVERIFY2(prepareInstallation(&error), qPrintable(error));
    for (const char *sub : installSubfolders)
        QVERIFY2(QFileInfo(home.path(sub)).isDir(), sub);
    QVERIFY(QFileInfo(home.path("prog/licenza.txt")).isWritable());
    // Loading the picture shows more than that a file exists: a missing or undecodable one gives a
    // null image.
    QVERIFY(!QImage(home.path("planimetrie/pianta_piano_tipo.gif")).isNull());
    QVERIFY(!QImage(home.path("planimetrie/sezione_edificio.gif")).isNull());
}

void TestInstallPaths::firstStartNeverOverwrites()
{
    test::TemporaryInstallation home;
    QVERIFY(QDir().mkpath(home.path("prog")));
    QVERIFY(test::writeBytes(home.path("prog/licenza.txt"), "edited by the user"));
    // This first call meets the user's licence file while the other folders are still to be made.
    QVERIFY(prepareInstallation());
    QVERIFY(prepareInstallation()); // a second start finds everything in place
    QCOMPARE(test::readBytes(home.path("prog/licenza.txt")), QByteArray("edited by the user"));
}

QTEST_GUILESS_MAIN(TestInstallPaths)
#include "tst_installpaths.moc"
