// Two programs on one installation folder: the real program, started twice on the same
// ONDAVIVA_HOME. The first runs on the offscreen platform and is left running. The second,
// on the X server, must show its message box, touch nothing in the folder and end with code 1
// once the box is closed, as a user closes it: the box is the program's only way of saying
// it, and no switch of the program's own is there to skip it. A copy that was killed leaves
// a lock behind that does not stop the next start. A temp folder that is read-only stops
// neither the start nor the one-program rule.
//
// Needs DISPLAY (run under xvfb-run) and xdotool. The program is found through
// ONDAVIVA_PROGRAM.

#include "tests/smalldisk.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString alreadyRunning =
    QStringLiteral("Ondaviva è già in esecuzione in questa cartella di installazione.");

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file and folder under root, with its bytes and its modification time.
QMap<QString, QPair<QByteArray, QDateTime>> contentsOf(const QString &root)
{
    QMap<QString, QPair<QByteArray, QDateTime>> contents;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        contents.insert(QDir(root).relativeFilePath(path),
                        {info.isFile() ? readBytes(path) : QByteArray(), info.lastModified()});
    }
    return contents;
}

} // namespace

class TestOneProgramPerFolder : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void secondProgramRefusedAndTouchesNothing();
    void lockOfAKilledProgramDoesNotStopAStart();
    void readOnlyTempStopsNoStart();

private:
    void start(QProcess &program, const QString &platform);
    // Started on the offscreen platform, waited for until it has written its first snapshot:
    // from then on it waits for the user and writes nothing.
    void startWorking(QProcess &program);
    // The second program is refused with its box, which is closed as a user closes it.
    void refuseSecond();
    qint64 pidInLock() const;

    QString m_program;
    QTemporaryDir m_home;
    QProcess m_first;
    QProcess m_second;
};

void TestOneProgramPerFolder::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X server: run under xvfb-run");
    m_program = qEnvironmentVariable("ONDAVIVA_PROGRAM");
    QVERIFY2(QFileInfo(m_program).isExecutable(), "ONDAVIVA_PROGRAM names no program");
    QVERIFY(m_home.isValid());
}

void TestOneProgramPerFolder::cleanup()
{
    if (QFileInfo(m_home.filePath("temp")).isDir())
        ondaviva::test::makeWritable(m_home.filePath("temp"));
    for (QProcess *program : {&m_first, &m_second}) {
        if (program->state() != QProcess::NotRunning) {
            program->kill();
            program->waitForFinished();
        }
    }
}

void TestOneProgramPerFolder::start(QProcess &program, const QString &platform)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ONDAVIVA_HOME", m_home.path());
    env.insert("QT_QPA_PLATFORM", platform);
    program.setProcessEnvironment(env);
    program.start(m_program, {});
    QVERIFY(program.waitForStarted());
}

void TestOneProgramPerFolder::startWorking(QProcess &program)
{
    QFile::remove(m_home.filePath("temp/map.BMP"));
    start(program, "offscreen");
    // The snapshot is written under a temporary name and renamed: once there, it is whole.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(m_home.filePath("temp/map.BMP")), 30000);
    QCOMPARE(program.state(), QProcess::Running);
    QCOMPARE(pidInLock(), program.processId());
}

qint64 TestOneProgramPerFolder::pidInLock() const
{
    return readBytes(m_home.filePath("temp/ondaviva.lock")).split('\n').value(0).toLongLong();
}

void TestOneProgramPerFolder::refuseSecond()
{
    start(m_second, "xcb");
    // The box waits for the user; the message on the standard error says it is up.
    QByteArray said;
    QTRY_VERIFY_WITH_TIMEOUT(
        (said += m_second.readAllStandardError()).contains(alreadyRunning.toUtf8()) ||
            m_second.state() == QProcess::NotRunning,
        30000);
    QVERIFY2(m_second.state() == QProcess::Running,
             "the second program ended without its box: " + said);
    QProcess search;
    search.start("xdotool", {"search", "--sync", "--onlyvisible", "--name", "^Attenzione$"});
    QVERIFY(search.waitForFinished(30000));
    const QString box = QString::fromLatin1(search.readAllStandardOutput()).trimmed();
    QVERIFY2(!box.isEmpty() && !box.contains('\n'), qPrintable("box windows: " + box));
    QCOMPARE(QProcess::execute("xdotool", {"windowfocus", "--sync", box, "key", "Return"}), 0);

    QVERIFY(m_second.waitForFinished(30000));
    QCOMPARE(m_second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_second.exitCode(), 1);
}

void TestOneProgramPerFolder::secondProgramRefusedAndTouchesNothing()
{
    startWorking(m_first);
    // A sample the user removed: a start that goes on puts it back; a refused one must not.
    QVERIFY(QFile::remove(m_home.filePath("prog/licenza.txt")));
    const auto before = contentsOf(m_home.path());
    QVERIFY(before.contains("temp/map.BMP"));
    QVERIFY(before.contains("temp/ondaviva.lock"));

    refuseSecond();
    if (QTest::currentTestFailed())
        return;

    // The first program still runs, owns the folder, and its files are as they were.
    QCOMPARE(m_first.state(), QProcess::Running);
    QCOMPARE(pidInLock(), m_first.processId());
    const auto after = contentsOf(m_home.path());
    QCOMPARE(after.keys(), before.keys());
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        QVERIFY2(after[it.key()].first == it.value().first, qPrintable(it.key() + " changed"));
        QVERIFY2(after[it.key()].second == it.value().second, qPrintable(it.key() + " rewritten"));
    }
}

void TestOneProgramPerFolder::lockOfAKilledProgramDoesNotStopAStart()
{
    startWorking(m_first);
    const qint64 killed = m_first.processId();
    m_first.kill();
    QVERIFY(m_first.waitForFinished(30000));
    QCOMPARE(pidInLock(), killed);

    startWorking(m_second);
}

void TestOneProgramPerFolder::readOnlyTempStopsNoStart()
{
    const QString temp = m_home.filePath("temp");
    QVERIFY(QDir(m_home.path()).mkpath("temp"));
    QFile::remove(m_home.filePath("temp/ondaviva.lock"));
    if (!ondaviva::test::makeReadOnly(temp))
        QSKIP("no folder can be made read-only here");

    // The window shows, and stays.
    start(m_first, "xcb");
    QProcess search;
    search.start("xdotool", {"search", "--sync", "--onlyvisible", "--name", "^Ondaviva$"});
    const bool shown = search.waitForFinished(30000);
    if (!shown)
        search.kill();
    QVERIFY2(shown, "no window: " + m_first.readAllStandardError());
    QCOMPARE(m_first.state(), QProcess::Running);
    QVERIFY(!QFileInfo::exists(m_home.filePath("temp/ondaviva.lock")));

    // Still one program per folder.
    refuseSecond();
    QCOMPARE(m_first.state(), QProcess::Running);
}

QTEST_GUILESS_MAIN(TestOneProgramPerFolder)
#include "tst_oneprogramperfolder.moc"
