/*
 * Checks reading values through the Registry interface, starting the system information program
 * they name, and recording such a program in the registry file. GetKeyValue and
 * startSystemInformation run mostly against an in-memory registry, which also shows whether opened
 * keys are closed again. IniRegistry is tested on real files in a temporary installation. The
 * recording tests replace the PATH of the whole process for one call and put it back before
 * checking anything.
 */
#include "tests/testutils.h"
#include "workfiles/installpaths.h"
#include "workfiles/registry.h"
#include "workfiles/sysinfo.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QtTest>

using namespace ondaviva;

namespace {

// Raw strings keep the backslashes single; these paths must match the keys of the fake registry
// exactly, including case.
const QString msinfoKey = QStringLiteral(R"(SOFTWARE\Microsoft\Shared Tools\MSINFO)");
const QString locationKey = QStringLiteral(R"(SOFTWARE\Microsoft\Shared Tools Location)");

// A registry held in memory that counts the keys left open.
class FakeRegistry : public Registry
{
public:
    // key path -> value name -> value
    QMap<QString, QMap<QString, Value>> keys;
    // Goes up on each successful open and down on each valid close; it must be 0 once GetKeyValue
    // returns, whether that succeeded or not.
    int openCount = 0;

    std::optional<Key> openKey(Key root, const QString &path) override
    {
        // Paths are looked up whole and only under localMachine; opening a key relative to another
        // one is left to the IniRegistry test.
        if (root != localMachine || !keys.contains(path))
            return std::nullopt;
        ++openCount;
        // Every open gets a new number, even for the same path, so a closed key cannot come back
        // to life as a later one.
        const Key key = m_next++;
        m_paths.insert(key, path);
        return key;
    }
    std::optional<Value> queryValue(Key key, const QString &name, int capacity) override
    {
        // A closed or unknown key has no path here and so finds an empty set of values, which
        // makes the query fail.
        const auto &values = keys[m_paths.value(key)];
        // The capacity counts all bytes, including a closing NUL: 1023 characters and a NUL just
        // fit in 1024. A longer value is refused, not cut.
        if (!values.contains(name) || values[name].bytes.size() > capacity)
            return std::nullopt;
        return values[name];
    }
    void closeKey(Key key) override
    {
        // remove() returns how many entries went, so closing a key twice does not lower the count
        // and hide another key left open.
        if (m_paths.remove(key))
            --openCount;
    }

private:
    QMap<Key, QString> m_paths;
    Key m_next = 100;
};

// Adds no NUL: each caller spells it out, because its presence is part of what is tested.
Registry::Value text(const QByteArray &bytes)
{
    return {Registry::Text, bytes};
}

} // namespace

// Lets the value type be a test data column. It must stand outside any namespace and before the
// first use of that column.
Q_DECLARE_METATYPE(ondaviva::Registry::Value)

class TestRegistry : public QObject
{
    Q_OBJECT
private slots:
    void getKeyValueReadsAValue_data();
    void getKeyValueReadsAValue();
    void getKeyValueFails_data();
    void getKeyValueFails();

    void iniRegistryReadsItsFile();
    void iniRegistryWithoutFileHasNoKeys();

    void startsTheProgramThatPathNames();
    void startsMsinfo32FromTheSharedToolsFolder();
    void nothingToStart_data();
    void nothingToStart();
    void missingProgramDoesNotStart();

    void recordsAProgramFoundOnThePath();
    void keepsARegistryFileThatIsThere();
    void recordsNothingWhenNoProgramIsFound();
};

void TestRegistry::getKeyValueReadsAValue_data()
{
    QTest::addColumn<Registry::Value>("value");
    QTest::addColumn<QString>("expected");

    // The _qba suffix keeps the written NUL as a byte of the array; a plain literal would be read
    // only up to it.
    QTest::newRow("text with its NUL")
        << text("C:\\Tools\\msinfo32.exe\0"_qba) << QStringLiteral("C:\\Tools\\msinfo32.exe");
    QTest::newRow("text without NUL") << text("abc") << QStringLiteral("abc");
    QTest::newRow("empty text") << text(QByteArray()) << QString();
    QTest::newRow("only a NUL") << text("\0"_qba) << QString();
    QTest::newRow("longest that fits")
        << text(QByteArray(1023, 'x') + '\0') << QString(1023, QLatin1Char('x'));
    // The bytes are little-endian: 0x1a + 0x02 × 256 = 26 + 512 = 538, given back as decimal text.
    QTest::newRow("number") << Registry::Value{Registry::Number, "\x1a\x02\0\0"_qba}
                            << QStringLiteral("538");
    // Another type leaves the text as it was.
    QTest::newRow("binary") << Registry::Value{Registry::Binary, "\x01\x02"_qba}
                            << QStringLiteral("before");
}

void TestRegistry::getKeyValueReadsAValue()
{
    QFETCH(Registry::Value, value);
    QFETCH(QString, expected);
    FakeRegistry registry;
    registry.keys[msinfoKey][QStringLiteral("PATH")] = value;

    // Starting from "before" tells an untouched string from one set to empty: the binary row
    // expects it kept, the empty text rows expect it replaced.
    QString keyVal = QStringLiteral("before");
    Registry::Key root = Registry::localMachine;
    QVERIFY(GetKeyValue(registry, root, msinfoKey, QStringLiteral("PATH"), keyVal));
    QCOMPARE(keyVal, expected);
    // The root is a variable here so that a change made to it by the call would be seen.
    QCOMPARE(root, Registry::localMachine);
    QCOMPARE(registry.openCount, 0);
}

// The missing key fails at the open; the other two fail with the key already open, so they also
// cover closing it on the way out.
void TestRegistry::getKeyValueFails_data()
{
    QTest::addColumn<QString>("keyName");
    QTest::addColumn<QString>("valueName");

    QTest::newRow("missing key") << QStringLiteral(R"(SOFTWARE\Nothing)") << QStringLiteral("PATH");
    QTest::newRow("missing value") << msinfoKey << QStringLiteral("OTHER");
    QTest::newRow("value too long") << msinfoKey << QStringLiteral("LONG");
}

void TestRegistry::getKeyValueFails()
{
    QFETCH(QString, keyName);
    QFETCH(QString, valueName);
    FakeRegistry registry;
    registry.keys[msinfoKey][QStringLiteral("PATH")] = text("a\0"_qba);
    // 1024 characters and the NUL make 1025 bytes, one more than the longest value accepted in the
    // test above.
    registry.keys[msinfoKey][QStringLiteral("LONG")] = text(QByteArray(1024, 'x') + '\0');

    QString keyVal = QStringLiteral("before");
    QVERIFY(!GetKeyValue(registry, Registry::localMachine, keyName, valueName, keyVal));
    // A failed read clears the text, unlike a successful read of an unsupported type, which leaves
    // it alone.
    QCOMPARE(keyVal, QString());
    QCOMPARE(registry.openCount, 0);
}

void TestRegistry::iniRegistryReadsItsFile()
{
    test::TemporaryInstallation install;
    const QString file = install.path(QStringLiteral("registro.ini"));
    // Covers a space in key and value, a hexadecimal number, and a comma with and without quotes.
    // Section names hold the key path below localMachine.
    QVERIFY(test::writeBytes(file, "[SOFTWARE\\Microsoft\\Shared Tools\\MSINFO]\n"
                                   "PATH=/opt/tools/system info\n"
                                   "Version=dword:0000021a\n"
                                   "Listed=\"a,b\"\n"
                                   "Split=a,b\n"));
    IniRegistry registry(file);

    // Key and value names are found without regard to case.
    QString keyVal;
    QVERIFY(GetKeyValue(registry, Registry::localMachine,
                        QStringLiteral(R"(software\microsoft\shared tools\msinfo)"),
                        QStringLiteral("path"), keyVal));
    QCOMPARE(keyVal, QStringLiteral("/opt/tools/system info"));

    const std::optional<Registry::Key> key = registry.openKey(Registry::localMachine, msinfoKey);
    QVERIFY(key);
    const auto path = registry.queryValue(*key, QStringLiteral("PATH"), 1024);
    QVERIFY(path);
    QCOMPARE(path->type, std::uint32_t(Registry::Text));
    // The file has no NUL, so IniRegistry adds it to give text the shape a caller of the interface
    // expects.
    QCOMPARE(path->bytes, "/opt/tools/system info\0"_qba);
    const auto version = registry.queryValue(*key, QStringLiteral("Version"), 1024);
    QVERIFY(version);
    QCOMPARE(version->type, std::uint32_t(Registry::Number));
    // dword:0000021a is hexadecimal 538 and comes back as four bytes, lowest first.
    QCOMPARE(version->bytes, "\x1a\x02\0\0"_qba);
    QCOMPARE(registry.queryValue(*key, QStringLiteral("Listed"), 1024)->bytes, "a,b\0"_qba);
    // An unquoted comma is part of the text too and must not split the value into a list.
    QCOMPARE(registry.queryValue(*key, QStringLiteral("Split"), 1024)->bytes, "a,b\0"_qba);
    // The value needs 23 bytes, 22 characters and the NUL, so a capacity of 10 gives nothing
    // instead of a shortened path.
    QVERIFY(!registry.queryValue(*key, QStringLiteral("PATH"), 10));
    QVERIFY(!registry.queryValue(*key, QStringLiteral("Missing"), 1024));
    registry.closeKey(*key);
    // A closed key must stop answering, even for a value it gave before.
    QVERIFY(!registry.queryValue(*key, QStringLiteral("PATH"), 1024));

    // A key below another, and keys that are not there.
    const auto shared =
        registry.openKey(Registry::localMachine, QStringLiteral(R"(SOFTWARE\Microsoft)"));
    // No section has this name; the key exists because a longer section name passes through it.
    QVERIFY(shared);
    QVERIFY(registry.openKey(*shared, QStringLiteral(R"(Shared Tools\MSINFO)")));
    // It begins with the same letters as the existing "Shared Tools", so names have to be compared
    // as whole parts between backslashes.
    QVERIFY(!registry.openKey(Registry::localMachine,
                              QStringLiteral(R"(SOFTWARE\Microsoft\Shared Tools Location)")));
    // The same path under another root must not be found: the file stands for localMachine alone.
    QVERIFY(!registry.openKey(Registry::localMachine + 1, msinfoKey));
}

// A missing file behaves like an empty registry: the object can still be built, and reads fail in
// the usual way.
void TestRegistry::iniRegistryWithoutFileHasNoKeys()
{
    test::TemporaryInstallation install;
    IniRegistry registry(install.path(QStringLiteral("registro.ini")));
    QString keyVal = QStringLiteral("before");
    QVERIFY(
        !GetKeyValue(registry, Registry::localMachine, msinfoKey, QStringLiteral("PATH"), keyVal));
    QCOMPARE(keyVal, QString());
}

void TestRegistry::startsTheProgramThatPathNames()
{
    FakeRegistry registry;
    // The program is started without looking for it first.
    registry.keys[msinfoKey][QStringLiteral("PATH")] = text("/nowhere/msinfo\0"_qba);
    // The callback stands in for the real start and notes each path, so both the choice and the
    // number of attempts can be checked.
    QStringList started;
    QVERIFY(startSystemInformation(registry, [&](const QString &path) {
        started << path;
        return true;
    }));
    QCOMPARE(started, QStringList{QStringLiteral("/nowhere/msinfo")});
}

void TestRegistry::startsMsinfo32FromTheSharedToolsFolder()
{
    QTemporaryDir folder;
    // The file only has to exist, since the callback runs nothing; without it the folder would be
    // passed over.
    QVERIFY(test::writeBytes(folder.filePath(QStringLiteral("MSINFO32.EXE")), "x"));
    FakeRegistry registry;
    registry.keys[locationKey][QStringLiteral("MSINFO")] = text(folder.path().toLocal8Bit() + '\0');
    QStringList started;
    QVERIFY(startSystemInformation(registry, [&](const QString &path) {
        started << path;
        return true;
    }));
    QCOMPARE(started, QStringList{folder.filePath(QStringLiteral("MSINFO32.EXE"))});
}

// In the first two rows the callback would report success, so a false result can only mean that
// nothing was offered to it.
void TestRegistry::nothingToStart_data()
{
    QTest::addColumn<bool>("withPath");
    QTest::addColumn<bool>("withFolder");
    QTest::addColumn<bool>("starts");

    QTest::newRow("no keys") << false << false << true;
    QTest::newRow("folder without MSINFO32.EXE") << false << true << true;
    // PATH found but the program does not start: the folder is not tried.
    QTest::newRow("PATH does not start") << true << true << false;
}

void TestRegistry::nothingToStart()
{
    QFETCH(bool, withPath);
    QFETCH(bool, withFolder);
    QFETCH(bool, starts);
    QTemporaryDir folder;
    FakeRegistry registry;
    if (withPath)
        registry.keys[msinfoKey][QStringLiteral("PATH")] = text("/nowhere/msinfo\0"_qba);
    if (withFolder)
        registry.keys[locationKey][QStringLiteral("MSINFO")] =
            text(folder.path().toLocal8Bit() + '\0');
    QStringList started;
    QVERIFY(!startSystemInformation(registry, [&](const QString &path) {
        started << path;
        return starts;
    }));
    // With PATH set, exactly one attempt is expected, although a folder is recorded as well.
    QCOMPARE(started, withPath ? QStringList{QStringLiteral("/nowhere/msinfo")} : QStringList());
}

void TestRegistry::missingProgramDoesNotStart()
{
    QTemporaryDir folder;
    FakeRegistry registry;
    registry.keys[msinfoKey][QStringLiteral("PATH")] =
        text(folder.filePath(QStringLiteral("missing-program")).toLocal8Bit() + '\0');
    // No callback is given, so this goes through the default way of starting a program, which must
    // report the failure.
    QVERIFY(!startSystemInformation(registry));
}

void TestRegistry::recordsAProgramFoundOnThePath()
{
    test::TemporaryInstallation install;
    QVERIFY(prepareInstallation());
    QTemporaryDir bin;
    // The second choice, so the first is looked for and passed over.
    const QString program = bin.filePath(systemInfoPrograms.at(1));
    QVERIFY(test::writeBytes(program, "#!/bin/sh\n"));
    // The executable bit is needed where the search skips files that cannot be run.
    QVERIFY(QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner));
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", bin.path().toLocal8Bit());
    // The result is kept and checked only after PATH is restored: QVERIFY leaves the function on
    // failure, and the following tests would then run with the wrong PATH.
    const bool wrote = recordSystemInfoProgram();
    qputenv("PATH", oldPath);
    QVERIFY(wrote);

    // Reading back through IniRegistry shows that the recorder and the reader agree on file, key
    // and value name.
    IniRegistry registry(hostPath(QString::fromLatin1(paths::registryFile)));
    QString keyVal;
    QVERIFY(
        GetKeyValue(registry, Registry::localMachine, msinfoKey, QStringLiteral("PATH"), keyVal));
    QCOMPARE(keyVal, program);
}

void TestRegistry::keepsARegistryFileThatIsThere()
{
    test::TemporaryInstallation install;
    QVERIFY(prepareInstallation());
    const QString file = hostPath(QString::fromLatin1(paths::registryFile));
    // The content has no MSINFO key on purpose: the presence of the file alone must stop the
    // recording, and its bytes must stay as they are.
    QVERIFY(test::writeBytes(file, "[Mine]\nx=1\n"));
    QVERIFY(!recordSystemInfoProgram());
    QCOMPARE(test::readBytes(file), "[Mine]\nx=1\n"_qba);
}

void TestRegistry::recordsNothingWhenNoProgramIsFound()
{
    test::TemporaryInstallation install;
    QVERIFY(prepareInstallation());
    QTemporaryDir emptyBin;
    const QByteArray oldPath = qgetenv("PATH");
    // An empty directory as the whole PATH hides any such program installed on the machine that
    // runs the test.
    qputenv("PATH", emptyBin.path().toLocal8Bit());
    const bool wrote = recordSystemInfoProgram();
    qputenv("PATH", oldPath);
    QVERIFY(!wrote);
    // The return value is not enough: an empty file left behind would block a later recording.
    QVERIFY(!QFile::exists(hostPath(QString::fromLatin1(paths::registryFile))));
}

// Nothing here draws, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestRegistry)
#include "tst_registry.moc"
