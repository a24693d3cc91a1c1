/*
 * Looks up a system information program through two registry values and hands its path to a
 * starter, by default one that launches it detached, so it outlives this process. Off Windows,
 * recordSystemInfoProgram fills in the PATH value under the same key that the lookup asks for
 * first.
 */
#include "workfiles/sysinfo.h"

#include "workfiles/installpaths.h"
#include "workfiles/registry.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>

namespace ondaviva {

namespace {
const QString msinfoKey = QStringLiteral(R"(SOFTWARE\Microsoft\Shared Tools\MSINFO)");
const QString sharedToolsKey = QStringLiteral(R"(SOFTWARE\Microsoft\Shared Tools Location)");
} // namespace

bool startProgram(const QString &path)
{
    return QProcess::startDetached(path, {});
}

bool startSystemInformation(Registry &registry, const ProgramStarter &start)
{
    QString program;
    // A PATH value that is found settles the result: if its program fails to start, the shared
    // tools folder is not tried.
    if (GetKeyValue(registry, Registry::localMachine, msinfoKey, QStringLiteral("PATH"), program))
        return start(program);
    QString folder;
    if (GetKeyValue(registry, Registry::localMachine, sharedToolsKey, QStringLiteral("MSINFO"),
                    folder)) {
        program = QDir(folder).filePath(QStringLiteral("MSINFO32.EXE"));
        if (QFileInfo(program).isFile())
            return start(program);
    }
    return false;
}

bool recordSystemInfoProgram()
{
#ifdef Q_OS_WIN
    return false; // the real registry knows the tool
#else
    const QString file = hostPath(QString::fromLatin1(paths::registryFile));
    // An existing file is kept whole, even without the MSINFO key, so values already stored
    // survive.
    if (QFileInfo::exists(file))
        return false;
    for (const QString &name : systemInfoPrograms) {
        const QString program = QStandardPaths::findExecutable(name);
        if (program.isEmpty())
            continue;
        QSettings settings(file, QSettings::IniFormat);
        // QSettings separates groups by slashes, giving SOFTWARE/Microsoft/Shared
        // Tools/MSINFO/PATH.
        settings.setValue(QString(msinfoKey).replace(QLatin1Char('\\'), QLatin1Char('/')) +
                              QStringLiteral("/PATH"),
                          program);
        // QSettings delays its writes; without this, status() could miss a failed one.
        settings.sync();
        return settings.status() == QSettings::NoError;
    }
    return false;
#endif
}

} // namespace ondaviva
