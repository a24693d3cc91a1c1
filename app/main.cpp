#include "installpaths.h"
#include "mainwindow.h"
#include "sysinfo.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ondaviva"));
    // The program speaks Italian, and so do the standard dialogs and buttons ("Sì", "Annulla").
    QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral("qtbase_it"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
    QString error;
    if (!ondaviva::prepareInstallation(&error)) {
        QMessageBox::critical(nullptr, QStringLiteral("Attenzione"), error);
        return 1;
    }
    ondaviva::recordSystemInfoProgram();
    ondaviva::MainWindow window;
    QObject::connect(&window, &ondaviva::MainWindow::exitRequested, &app, &QApplication::quit);
    window.startUp();
    return app.exec();
}
