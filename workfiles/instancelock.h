#pragma once

#include <QLockFile>
#include <QString>

namespace ondaviva {

// Two programs working in one installation folder would overwrite each other's undo
// snapshots in temp/. The running program holds temp/ondaviva.lock for as long as it runs;
// a lock left behind by a program that has ended, crashed or been killed does not count.
class InstanceLock
{
public:
    enum class Outcome { Taken, HeldByAnother, HeldOnAnotherMachine, Failed };

    // The lock of the installation folder at root (installRoot() unless told).
    explicit InstanceLock(const QString &root);
    InstanceLock();

    // Takes the lock without waiting, making the temp folder when there is none. Taking it
    // again while held is harmless. A lock file that says nothing usable (empty or garbled, as
    // a power cut right after a start leaves it) is stale and taken over; one written on
    // another machine (a home folder shared over the network) is left to the user:
    // HeldOnAnotherMachine, with otherMachine() naming it.
    Outcome take();
    // Takes over the lock of another machine, once the user said it is no longer in use.
    Outcome takeOver();
    QString otherMachine() const { return m_otherMachine; }
    bool isHeld() const { return m_file.isLocked(); }
    QString path() const { return m_path; }

private:
    QString m_root;
    QString m_path;
    QLockFile m_file;
    QString m_otherMachine;
};

// What the user is told when the folder is already in use.
inline const QString alreadyRunningText =
    QStringLiteral("Ondaviva è già in esecuzione in questa cartella di installazione.");

// The question when the lock was taken on another machine.
QString otherMachineQuestion(const QString &machine);

} // namespace ondaviva
