#include "instancelock.h"

#include "installpaths.h"

#include <QDir>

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
    return m_file.error() == QLockFile::LockFailedError ? Outcome::HeldByAnother : Outcome::Failed;
}

} // namespace ondaviva
