#pragma once

#include "surface/canvas.h"
#include "tests/testutils.h"
#include "tests/ui/fakeprompts.h"
#include "ui/mainwindow.h"
#include "work/document.h"
#include "workfiles/installpaths.h"
#include "workfiles/pdfpages.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

#include <memory>

namespace ondaviva::test {

// The built program, which reads the PDF drawings of the tests that open them.
#ifdef ONDAVIVA_PROGRAM_FILE
inline const QString pdfReaderProgram = QStringLiteral(ONDAVIVA_PROGRAM_FILE);
#else
inline const QString pdfReaderProgram;
#endif

// A started main window in a fresh installation, answering its dialogs from a script.
class WindowFixture
{
public:
    WindowFixture()
    {
        pdfBounds() = PdfBounds{.program = pdfReaderProgram};
        home = std::make_unique<TemporaryInstallation>();
        prepareInstallation();
        auto scripted = std::make_unique<FakePrompts>();
        prompts = scripted.get();
        window = std::make_unique<MainWindow>(std::move(scripted));
        window->startUp();
    }
    ~WindowFixture()
    {
        window.reset();
        home.reset();
    }

    Worksheet &ws() { return window->document().ws(); }
    Canvas &plan() { return window->planCanvas(); }
    QImage planImage() { return plan().image().convertToFormat(QImage::Format_RGB32); }

    QWidget *control(const QString &name) const { return window->findChild<QWidget *>(name); }
    QLineEdit *box(const QString &name) const { return window->findChild<QLineEdit *>(name); }
    QString text(const QString &name) const
    {
        if (auto *label = window->findChild<QLabel *>(name))
            return label->text();
        if (auto *edit = box(name))
            return edit->text();
        return QStringLiteral("<no text control %1>").arg(name);
    }
    QString help() const { return window->findChild<QPlainTextEdit *>("Text9")->toPlainText(); }

    QString snapshotFile() const { return home->path("temp/map.BMP"); }
    QString undoFile() const { return home->path("temp/tmp.BMP"); }

    // Writes an antenna file into antenne/ and opens it through the File menu's command.
    void loadAntenna(const QByteArray &bytes, const QString &name = "test.ant")
    {
        const QString path = home->path("antenne/" + name);
        writeBytes(path, bytes);
        prompts->fileAnswers.append(path);
        window->mapriantennaClick();
    }

    void press(int button, float x, float y) { window->picture1MouseDown(button, 0, x, y); }
    // Calibrates with two right clicks, `metres` apart, typed in the distance box.
    void calibrate(const QString &metres, QPointF first, QPointF second)
    {
        box("Text4")->setText(metres);
        press(2, float(first.x()), float(first.y()));
        press(2, float(second.x()), float(second.y()));
    }
    void move(float x, float y) { window->picture1MouseMove(0, 0, x, y); }

    std::unique_ptr<TemporaryInstallation> home;
    FakePrompts *prompts = nullptr;
    std::unique_ptr<MainWindow> window;
};

// A plan all white: what is painted on it afterwards stands out.
inline QImage whitePlan()
{
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// An antenna whose farthest point lies on the pattern's +x axis, 50 units from the origin,
// with a second point 30 units straight below it.
inline QByteArray axisAntenna(const char *name = "Settore", const char *gain = "15",
                              const char *lobeKind = "2")
{
    return QByteArray("\"") + name + "\"," + gain + "," + lobeKind +
           "\n1,2,3,4,5,6,7,8,9,10,0.5\n100,100\n150,100\n100,130\n";
}

} // namespace ondaviva::test
