#pragma once

// The built program run as a script runs it: no display, no runtime folder, an installation
// folder of the test's own. ONDAVIVA_PROGRAM names the program.

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QtTest>

namespace ondaviva::test {

struct ProgramRun
{
    int code = -1; // -1 when the program did not end normally, or not in time
    QString out;
    QString err;
};

// The program the tests run; empty, after a failed check, when the build named none.
inline QString programUnderTest()
{
    return qEnvironmentVariable("ONDAVIVA_PROGRAM");
}

// Runs the program with `arguments` and ONDAVIVA_HOME at `home`; `extra` sets variables over
// that.
inline ProgramRun runProgram(const QString &program, const QStringList &arguments,
                             const QString &home, const QProcessEnvironment &extra = {},
                             int milliseconds = 120000)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    env.remove("XDG_RUNTIME_DIR");
    env.insert("ONDAVIVA_HOME", home);
    env.insert(extra);
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    ProgramRun result;
    if (!process.waitForFinished(milliseconds))
        return result;
    result.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

} // namespace ondaviva::test
