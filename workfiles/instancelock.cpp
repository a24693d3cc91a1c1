#include "instancelock.h"

#include "installpaths.h"

#include <QDir>
#include <QSysInfo>

namespace ondaviva {

InstanceLock::InstanceLock(const QString &root)
    : m_root(root), m_path(QDir(root).filePath(QStringLiteral("temp/ondaviva.lock"))),
      m_file(m_path)
{
    // The lock is held for the whole run, which may last days: its age says nothing. Whether
    // its owner still runs is what QLockFile checks through the process id it records.
    m_file.setStaleLockTime(0);
}

InstanceLock::InstanceLock() : InstanceLock(installRoot()) {}

InstanceLock::Outcome InstanceLock::take()
{
    if (m_file.isLocked())
        return Outcome::Taken;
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
    if (!m_file.getLockInfo(&pid, &machine, &program))
        return takeOver();
    if (!machine.isEmpty() && machine != QSysInfo::machineHostName()) {
        m_otherMachine = machine;
        return Outcome::HeldOnAnotherMachine;
    }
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
