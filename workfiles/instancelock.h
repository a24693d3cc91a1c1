#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

namespace ondaviva {

// Two programs working in one installation folder would overwrite each other's undo
// snapshots in temp/. The running program holds a lock for as long as it runs; a lock left
// behind by a program that has ended, crashed or been killed does not count.
//
// The lock is taken in the user's runtime folder ($XDG_RUNTIME_DIR), named after the
// installation folder, so that a temp/ that is read-only or full never stops a start. The
// lock in temp/ondaviva.lock is taken as well where it can be made: a home folder shared over
// the network is seen from every machine only there.
class InstanceLock
{
public:
    enum class Outcome { Taken, HeldByAnother, HeldOnAnotherMachine, Failed };

    // The lock of the installation folder at root (installRoot() unless told).
    explicit InstanceLock(const QString &root);
    InstanceLock();
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    // Takes the lock without waiting, making the temp folder when there is none. Taking it
    // again while held is harmless. A lock file that says nothing usable (empty or garbled, as
    // a power cut right after a start leaves it) is stale and taken over; one written on
    // another machine (a home folder shared over the network) is left to the user:
    // HeldOnAnotherMachine, with otherMachine() naming it. Taken also when only one of the
    // two locks can be made, and when neither can (no lock file alone stops a start):
    // tempProblem() then says why temp/ holds none. Failed is no longer returned by take().
    Outcome take();
    // Takes over the lock of another machine, once the user said it is no longer in use.
    Outcome takeOver();
    QString otherMachine() const { return m_otherMachine; }
    // Held in the runtime folder or in temp/.
    bool isHeld() const;
    // The lock in temp/.
    QString path() const { return m_path; }
    // The lock in the runtime folder; empty when this machine has no usable runtime folder.
    QString runtimePath() const { return m_runtimePath; }
    // Why temp/ holds no lock, in Italian (then nothing can be kept there either); empty when
    // it holds one.
    QString tempProblem() const { return m_tempProblem; }

private:
    Outcome takeTempLock();

    QString m_root;
    QString m_path;
    QLockFile m_file;
    QString m_runtimePath;
    std::unique_ptr<QLockFile> m_runtimeFile;
    QString m_otherMachine;
    QString m_tempProblem;
};

// What the user is told when the folder is already in use.
inline const QString alreadyRunningText =
    QStringLiteral("Ondaviva è già in esecuzione in questa cartella di installazione.");

// The question when the lock was taken on another machine.
QString otherMachineQuestion(const QString &machine);

// The lock's name in the runtime folder for the installation folder at root: two folders, two
// locks, whatever their names hold.
QString runtimeLockName(const QString &root);

} // namespace ondaviva
