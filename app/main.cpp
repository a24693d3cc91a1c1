#include "app/cli/run.h"
#include "ui/mainwindow.h"
#include "ui/sessionguard.h"
#include "workfiles/gisreader.h"
#include "workfiles/installpaths.h"
#include "workfiles/instancelock.h"
#include "workfiles/pdfpages.h"
#include "workfiles/sysinfo.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Said in a box and on the standard error, for a start from a terminal or a launcher's log.
int refuse(const QString &text)
{
    std::fprintf(stderr, "ondaviva: %s\n", text.toLocal8Bit().constData());
    QMessageBox::critical(nullptr, QStringLiteral("Attenzione"), text);
    return 1;
}

// Without a screen the platform plugin cannot start, and Qt would abort with its own texts.
// While the application starts, its notes are held back; should it fail, the user reads one
// line saying what can be done without a window, and the exit code of a refused command.
void noScreen(QtMsgType type, const QMessageLogContext &, const QString &)
{
    if (type != QtFatalMsg)
        return;
    std::fputs("ondaviva: nessuno schermo disponibile; i comandi senza finestra sono --campo, "
               "--relazione, --verifica, --mappa, --geojson, --sezione, --crea-sito, --help e "
               "--version\n",
               stderr);
    std::fflush(stderr);
    std::_Exit(2);
}

} // namespace

int main(int argc, char *argv[])
{
    // The window runs this program again to read a PDF drawing, a GeoTIFF or a GIS layer
    // within bounds; that run needs no lock, no window and no command line.
    if (argc > 1 && std::strcmp(argv[1], ondaviva::pdfReaderOption) == 0)
        ondaviva::runPdfReader(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], ondaviva::gisReaderOption) == 0)
        ondaviva::runGisReader(argc, argv);
    // Batch work ends here, before any window or display is needed.
    const ondaviva::StartRequest request = ondaviva::runCommandLine(argc, argv);
    if (request.exitCode)
        return *request.exitCode;
    const QtMessageHandler previous = qInstallMessageHandler(noScreen);
    QApplication app(argc, argv);
    qInstallMessageHandler(previous);
    QApplication::setApplicationName(QStringLiteral("Ondaviva"));
    QApplication::setApplicationVersion(QStringLiteral(ONDAVIVA_VERSION));
    // Lets the desktop match the windows with the installed entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Ondaviva"));
    // The program speaks Italian, and so do the standard dialogs and buttons ("Sì", "Annulla").
    QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral("qtbase_it"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
    // Taken first and held until the program ends: a second program in the same folder would
    // share the undo snapshots in temp/, and must not even copy a missing sample there.
    ondaviva::InstanceLock lock;
    switch (lock.take()) {
    case ondaviva::InstanceLock::Outcome::Taken:
        break;
    case ondaviva::InstanceLock::Outcome::HeldByAnother:
        return refuse(ondaviva::alreadyRunningText);
    case ondaviva::InstanceLock::Outcome::HeldOnAnotherMachine:
        // The other machine may still be working in this folder: only the user can tell.
        if (QMessageBox::question(nullptr, QStringLiteral("Ondaviva"),
                                  ondaviva::otherMachineQuestion(lock.otherMachine()),
                                  QMessageBox::Yes | QMessageBox::No,
                                  QMessageBox::No) != QMessageBox::Yes)
            return 1;
        if (lock.takeOver() != ondaviva::InstanceLock::Outcome::Taken)
            return refuse(ondaviva::alreadyRunningText);
        break;
    case ondaviva::InstanceLock::Outcome::Failed:
        break; // never for want of a lock file alone: take() runs without one
    }
    QString error;
    if (!ondaviva::prepareInstallation(&error))
        return refuse(error);
    ondaviva::recordSystemInfoProgram();
    ondaviva::MainWindow window;
    QObject::connect(&window, &ondaviva::MainWindow::exitRequested, &app, &QApplication::quit);
    window.startUp();
    if (!request.fileToOpen.isEmpty())
        window.openGivenFile(request.fileToOpen);
    // A temp/ that is read-only or full holds no lock and keeps no work: said once, after the
    // guidance of the start, and the program runs all the same.
    if (const QString problem = lock.tempProblem(); !problem.isEmpty())
        window.sessionGuard().notKeptFromTheStart(problem);
    const int exitCode = app.exec();
    // Reached after Exit or the window closed, never after a crash: the work is kept as the
    // last session, and the next start has nothing to ask.
    window.endSession();
    return exitCode;
}
