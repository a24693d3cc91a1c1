#include "tests/smalldisk.h"
#include "tests/testutils.h"
#include "workfiles/instancelock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

#include <cstdio>

using namespace ondaviva;

namespace {

// `tst_instancelock --hold ROOT` stands for another running program: it takes the lock of
// ROOT, says "taken" or "refused", and keeps what it has until its input ends.
int holdLock(const QString &root)
{
    InstanceLock lock(root);
    std::puts(lock.take() == InstanceLock::Outcome::Taken ? "taken" : "refused");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}

QString answerOf(QProcess &process)
{
    if (!process.canReadLine() && !process.waitForReadyRead(30000))
        return QString();
    return QString::fromLatin1(process.readLine()).trimmed();
}

qint64 pidInLock(const QString &path)
{
    return test::readBytes(path).split('\n').value(0).toLongLong();
}

} // namespace

class TestInstanceLock : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void takesAFreeFolder();
    void anotherProgramHoldsIt();
    void refusesAnotherProgram();
    void ownLockTakenAgain();
    void lockOfAKilledProgramDoesNotCount();
    void runsWhereTempHoldsNoLock_data();
    void runsWhereTempHoldsNoLock();
    void killedProgramsLockInAReadOnlyTemp();
    void oneLockPerInstallationFolder();
    void unreadableLockIsStale_data();
    void unreadableLockIsStale();
    void lockOfAnotherMachineIsLeftToTheUser();

private:
    // A holder killed while it held the lock: its process id, which the lock in temp/ still
    // names; 0 when that could not be made.
    qint64 leaveKilledProgramsLock();
    // Another program on the same folder, with the first line it said.
    QString startHolder(QProcess &holder);
    QString startHolder(QProcess &holder, const QString &root);

    std::unique_ptr<QTemporaryDir> m_root;
    QString m_lockPath;
};

void TestInstanceLock::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    m_lockPath = m_root->filePath("temp/ondaviva.lock");
}

void TestInstanceLock::cleanup()
{
    if (m_root && QFileInfo(m_root->filePath("temp")).isDir())
        test::makeWritable(m_root->filePath("temp"));
    m_root.reset();
}

qint64 TestInstanceLock::leaveKilledProgramsLock()
{
    QProcess holder;
    if (startHolder(holder) != QLatin1String("taken"))
        return 0;
    const qint64 pid = holder.processId();
    holder.kill();
    holder.waitForFinished(30000);
    // Killed, it had no chance to remove its lock.
    return pidInLock(m_lockPath) == pid ? pid : 0;
}

QString TestInstanceLock::startHolder(QProcess &holder)
{
    return startHolder(holder, m_root->path());
}

QString TestInstanceLock::startHolder(QProcess &holder, const QString &root)
{
    holder.start(QCoreApplication::applicationFilePath(), {"--hold", root});
    if (!holder.waitForStarted())
        return QString();
    return answerOf(holder);
}

void TestInstanceLock::takesAFreeFolder()
{
    // Taken before the folder is prepared: it makes the temp folder itself.
    InstanceLock lock(m_root->path());
    QCOMPARE(lock.path(), m_lockPath);
    QCOMPARE(lock.take(), InstanceLock::Outcome::Taken);
    QVERIFY(lock.isHeld());
    QVERIFY(QFileInfo(m_root->filePath("temp")).isDir());
    QCOMPARE(pidInLock(m_lockPath), QCoreApplication::applicationPid());
}

void TestInstanceLock::anotherProgramHoldsIt()
{
    QProcess holder;
    QCOMPARE(startHolder(holder), QString("taken"));
    const QByteArray held = test::readBytes(m_lockPath);
    QCOMPARE(pidInLock(m_lockPath), holder.processId());

    InstanceLock lock(m_root->path());
    QCOMPARE(lock.take(), InstanceLock::Outcome::HeldByAnother);
    QVERIFY(!lock.isHeld());
    QCOMPARE(test::readBytes(m_lockPath), held);

    // Once the other program has ended, the folder is free.
    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(30000));
    QCOMPARE(holder.exitCode(), 0);
    QVERIFY(!QFileInfo::exists(m_lockPath));
    QCOMPARE(lock.take(), InstanceLock::Outcome::Taken);
}

void TestInstanceLock::refusesAnotherProgram()
{
    InstanceLock lock(m_root->path());
    QCOMPARE(lock.take(), InstanceLock::Outcome::Taken);
    const QByteArray held = test::readBytes(m_lockPath);
    QProcess other;
    QCOMPARE(startHolder(other), QString("refused"));
    other.closeWriteChannel();
    QVERIFY(other.waitForFinished(30000));
    QCOMPARE(test::readBytes(m_lockPath), held);
}

void TestInstanceLock::ownLockTakenAgain()
{
    InstanceLock lock(m_root->path());
    QCOMPARE(lock.take(), InstanceLock::Outcome::Taken);
    QCOMPARE(lock.take(), InstanceLock::Outcome::Taken);
    QVERIFY(lock.isHeld());
}

void TestInstanceLock::lockOfAKilledProgramDoesNotCount()
{
    const qint64 deadPid = leaveKilledProgramsLock();
    QVERIFY(deadPid > 0);

    InstanceLock lock(m_root->path());
    QCOMPARE(lock.take(), InstanceLock::Outcome::Taken);
    QCOMPARE(pidInLock(m_lockPath), QCoreApplication::applicationPid());
}

// A temp/ that holds no lock never stops a start: the lock in the runtime folder keeps one
// program per installation folder all the same, and the reason is there to be told.
void TestInstanceLock::runsWhereTempHoldsNoLock_data()
{
    QTest::addColumn<QString>("temp");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a file in its place")
        << "file"
        << "il file non si può creare lì (cartella inesistente o senza permesso di scrittura)";
    QTest::newRow("read-only") << "read-only"
                               << "permesso negato: nella cartella non si può scrivere";
    QTest::newRow("full") << "full"
                          << "lo spazio sul disco è finito";
}

void TestInstanceLock::runsWhereTempHoldsNoLock()
{
    QFETCH(QString, temp);
    QFETCH(QString, reason);
    std::unique_ptr<test::SmallDisk> disk;
    QString root = m_root->path();
    if (temp == "file") {
        QVERIFY(test::writeBytes(m_root->filePath("temp"), "not a folder"));
    } else if (temp == "read-only") {
        QVERIFY(QDir(root).mkpath("temp"));
        if (!test::makeReadOnly(m_root->filePath("temp")))
            QSKIP("no folder can be made read-only here");
    } else {
        disk = std::make_unique<test::SmallDisk>();
        if (!disk->isValid())
            QSKIP("a small disk of its own needs root");
        root = disk->path();
        QVERIFY(QDir(root).mkpath("temp"));
        QVERIFY(disk->fill());
    }
    const QString tempLock = QDir(root).filePath("temp/ondaviva.lock");

    InstanceLock lock(root);
    QCOMPARE(lock.take(), InstanceLock::Outcome::Taken);
    QVERIFY(lock.isHeld());
    QCOMPARE(lock.tempProblem(), reason);
    QVERIFY(!QFileInfo::exists(tempLock));
    QCOMPARE(QFileInfo(lock.runtimePath()).path(), qEnvironmentVariable("XDG_RUNTIME_DIR"));
    QCOMPARE(pidInLock(lock.runtimePath()), QCoreApplication::applicationPid());

    QProcess other;
    QCOMPARE(startHolder(other, root), QString("refused"));
    other.closeWriteChannel();
    QVERIFY(other.waitForFinished(30000));
}

// Killed, then its temp/ made read-only: the lock it left there cannot be removed, and still
// stops no start.
void TestInstanceLock::killedProgramsLockInAReadOnlyTemp()
{
    const qint64 deadPid = leaveKilledProgramsLock();
    QVERIFY(deadPid > 0);
    if (!test::makeReadOnly(m_root->filePath("temp")))
        QSKIP("no folder can be made read-only here");

    InstanceLock lock(m_root->path());
    QCOMPARE(lock.take(), InstanceLock::Outcome::Taken);
    QCOMPARE(lock.tempProblem(), QString("permesso negato: nella cartella non si può scrivere"));
    QCOMPARE(pidInLock(lock.runtimePath()), QCoreApplication::applicationPid());
    QCOMPARE(pidInLock(m_lockPath), deadPid);

    QProcess other;
    QCOMPARE(startHolder(other), QString("refused"));
    other.closeWriteChannel();
    QVERIFY(other.waitForFinished(30000));
}

// Named after the folder it guards: two installation folders run side by side, and one folder
// however spelled is one lock.
void TestInstanceLock::oneLockPerInstallationFolder()
{
    QTemporaryDir second;
    QVERIFY(second.isValid());
    InstanceLock first(m_root->path());
    InstanceLock other(second.path());
    QCOMPARE(first.take(), InstanceLock::Outcome::Taken);
    QCOMPARE(other.take(), InstanceLock::Outcome::Taken);
    QVERIFY(first.runtimePath() != other.runtimePath());
    QCOMPARE(first.tempProblem(), QString());

    const QString link = second.filePath("link");
    QVERIFY(QFile::link(m_root->path(), link));
    QCOMPARE(runtimeLockName(link + "/."), runtimeLockName(m_root->path()));
    QProcess same;
    QCOMPARE(startHolder(same, link), QString("refused"));
    same.closeWriteChannel();
    QVERIFY(same.waitForFinished(30000));
}

// What a power cut right after a start leaves: a lock that names no owner to ask.
void TestInstanceLock::unreadableLockIsStale_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("garbled") << QByteArray("\x01\xff\x00garbage\n\n");
}

void TestInstanceLock::unreadableLockIsStale()
{
    QFETCH(QByteArray, content);
    QVERIFY(QDir(m_root->path()).mkpath("temp"));
    QVERIFY(test::writeBytes(m_lockPath, content));
    InstanceLock lock(m_root->path());
    QCOMPARE(lock.take(), InstanceLock::Outcome::Taken);
    QCOMPARE(pidInLock(m_lockPath), QCoreApplication::applicationPid());
}

// A home folder shared over the network: the lock of another machine's program cannot be
// checked from here, so the user decides; until then the lock stays as it is.
void TestInstanceLock::lockOfAnotherMachineIsLeftToTheUser()
{
    QVERIFY(QDir(m_root->path()).mkpath("temp"));
    const QByteArray held = "4242\nondaviva\naltro-pc\n";
    QVERIFY(test::writeBytes(m_lockPath, held));
    InstanceLock lock(m_root->path());
    QCOMPARE(lock.take(), InstanceLock::Outcome::HeldOnAnotherMachine);
    QCOMPARE(lock.otherMachine(), QString("altro-pc"));
    QVERIFY(otherMachineQuestion(lock.otherMachine()).contains("\"altro-pc\""));
    QCOMPARE(test::readBytes(m_lockPath), held);
    QCOMPARE(lock.takeOver(), InstanceLock::Outcome::Taken);
    QVERIFY(lock.isHeld());
    QCOMPARE(pidInLock(m_lockPath), QCoreApplication::applicationPid());
}

int main(int argc, char *argv[])
{
    if (argc == 3 && qstrcmp(argv[1], "--hold") == 0)
        return holdLock(QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    TestInstanceLock test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_instancelock.moc"
