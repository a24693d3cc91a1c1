#include "workfiles/instancelock.h"

#include "model/filebytes.h"
#include "workfiles/installpaths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <signal.h>
#endif

namespace ondaviva {

namespace {

// The installation folder as one name, whichever way it was spelled: links resolved once it is
// there.
QString canonicalRoot(const QString &root)
{
    QDir().mkpath(root);
    const QString canonical = QFileInfo(root).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(root).absoluteFilePath()) : canonical;
}

// Whether a process of this machine is still there. Where that cannot be asked, it may be.
bool processRuns(qint64 pid)
{
#ifdef Q_OS_UNIX
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno != ESRCH);
#else
    Q_UNUSED(pid);
    return true;
#endif
}

QString runtimeFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

} // namespace

QString runtimeLockName(const QString &root)
{
    const QByteArray digest =
        QCryptographicHash::hash(canonicalRoot(root).toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("ondaviva-%1.lock").arg(QString::fromLatin1(digest.toHex().left(16)));
}

InstanceLock::InstanceLock(const QString &root)
    : m_root(root), m_path(QDir(root).filePath(QStringLiteral("temp/ondaviva.lock"))),
      m_file(m_path)
{
    // The lock is held for the whole run, which may last days: its age says nothing. Whether
    // its owner still runs is what QLockFile checks through the process id it records.
    m_file.setStaleLockTime(0);
    if (const QString folder = runtimeFolder(); !folder.isEmpty()) {
        m_runtimePath = QDir(folder).filePath(runtimeLockName(root));
        m_runtimeFile = std::make_unique<QLockFile>(m_runtimePath);
        m_runtimeFile->setStaleLockTime(0);
    }
}

InstanceLock::InstanceLock() : InstanceLock(installRoot()) {}

InstanceLock::~InstanceLock() = default;

bool InstanceLock::isHeld() const
{
    return m_file.isLocked() || (m_runtimeFile && m_runtimeFile->isLocked());
}

InstanceLock::Outcome InstanceLock::take()
{
    if (isHeld())
        return Outcome::Taken;
    // The runtime folder is this machine's own, and only its programs can hold a lock there. A
    // lock that cannot be made there (no runtime folder, or an unusable one) leaves temp/ alone
    // to tell, as before.
    if (m_runtimeFile && !m_runtimeFile->tryLock(0) &&
        m_runtimeFile->error() == QLockFile::LockFailedError) {
        qint64 pid = 0;
        QString machine;
        QString program;
        // Nothing usable in it: stale, as in temp/ below.
        if (m_runtimeFile->getLockInfo(&pid, &machine, &program) ||
            !m_runtimeFile->removeStaleLockFile() || !m_runtimeFile->tryLock(0))
            return Outcome::HeldByAnother;
    }
    const Outcome outcome = takeTempLock();
    if (outcome != Outcome::Taken && outcome != Outcome::Failed) {
        if (m_runtimeFile && m_runtimeFile->isLocked())
            m_runtimeFile->unlock();
        return outcome;
    }
    // A temp/ that is read-only or full never stops the start: the program runs without
    // keeping its work there, and says so.
    if (outcome == Outcome::Failed)
        m_tempProblem = writeFailureReason(m_path, 0);
    return Outcome::Taken;
}

InstanceLock::Outcome InstanceLock::takeTempLock()
{
    if (!QDir(m_root).mkpath(QStringLiteral("temp")))
        return Outcome::Failed;
    if (m_file.tryLock(0))
        return Outcome::Taken;
    if (m_file.error() != QLockFile::LockFailedError)
        return Outcome::Failed;
    qint64 pid = 0;
    QString machine;
    QString program;
    // QLockFile tells a dead owner on this machine by its process id; a file it cannot read
    // has no owner to ask, and would stop every start for ever.
    if (!m_file.getLockInfo(&pid, &machine, &program)) {
        const Outcome outcome = takeOver();
        return outcome == Outcome::Taken || outcome == Outcome::HeldByAnother ? outcome
                                                                              : Outcome::Failed;
    }
    if (!machine.isEmpty() && machine != QSysInfo::machineHostName()) {
        m_otherMachine = machine;
        return Outcome::HeldOnAnotherMachine;
    }
    // A killed program's lock that a read-only temp/ will not let go: nobody holds the folder
    // (the runtime lock, ours, says so for this machine); temp/ just cannot hold a lock now.
    if (m_runtimeFile && m_runtimeFile->isLocked() && !processRuns(pid))
        return Outcome::Failed;
    return Outcome::HeldByAnother;
}

InstanceLock::Outcome InstanceLock::takeOver()
{
    if (!m_file.removeStaleLockFile())
        return Outcome::Failed;
    if (m_file.tryLock(0))
        return Outcome::Taken;
    return m_file.error() == QLockFile::LockFailedError ? Outcome::HeldByAnother : Outcome::Failed;
}

QString otherMachineQuestion(const QString &machine)
{
    return QStringLiteral("Questa cartella di installazione è in uso da Ondaviva sul computer "
                          "\"%1\", o lo era quando quel programma si è chiuso male. Se là "
                          "Ondaviva non è in esecuzione, si può continuare qui. Continuare?")
        .arg(machine);
}

} // namespace ondaviva
