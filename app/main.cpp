#include "installpaths.h"
#include "mainwindow.h"
#include "sysinfo.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ondaviva"));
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
