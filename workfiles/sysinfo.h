#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace ondaviva {

class Registry;

// Starts the program at path with no arguments and no shell. True when it started.
bool startProgram(const QString &path);

using ProgramStarter = std::function<bool(const QString &)>;

// Looks up the system information program in the registry and starts it: first the program
// that the MSINFO key's PATH names, started without looking for it first; else
// MSINFO32.EXE in the folder that the shared tools' MSINFO value names, when it is there.
// False when neither lookup gives a program that starts.
bool startSystemInformation(Registry &registry, const ProgramStarter &start = startProgram);

// The programs that stand in for the system information tool, in the order they are
// preferred: system profilers first, then system monitors.
inline const QStringList systemInfoPrograms = {
    QStringLiteral("hardinfo"),
    QStringLiteral("kinfocenter"),
    QStringLiteral("lshw-gtk"),
    QStringLiteral("gnome-system-monitor"),
    QStringLiteral("plasma-systemmonitor"),
    QStringLiteral("ksysguard"),
    QStringLiteral("xfce4-taskmanager"),
};

// Where the platform has no registry, records the first of systemInfoPrograms found on the
// PATH as the MSINFO key's PATH in the registry file, so that the about box can start it.
// Writes only when the registry file is absent and a program is found; true when it wrote.
// Call it once the installation folder is prepared.
bool recordSystemInfoProgram();

} // namespace ondaviva
