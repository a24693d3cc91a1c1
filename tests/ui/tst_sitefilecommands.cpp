// Site files and the report from the window: the work saved, opened again in a fresh
// installation as it was, refused files that change nothing, and the PDF report.

#include "model/sitefile.h"
#include "tests/circlesite.h"
#include "tests/ui/windowfixture.h"
#include "ui/commands/sitecommands.h"
#include "ui/commands/sitefilecommands.h"
#include "ui/datisito.h"
#include "ui/texts.h"
#include "workfiles/settings.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRadioButton>
#include <QTextCursor>
#include <QtTest>

#include <algorithm>
#include <cmath>

using namespace ondaviva;

namespace {

// pdftotext's text of a PDF, and pdfinfo's facts.
QString pdfTool(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>")
            .arg(tool, QString::fromLocal8Bit(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The pages of a report that show a section, by the captions they begin with: "Sezione
// verticale 1", ... (the contents name them too).
QStringList sectionPages(const QString &pdf)
{
    QStringList captions;
    const QRegularExpression caption(QStringLiteral("^\\s*(Sezione verticale \\d+)"));
    for (const QString &page : pdfTool("pdftotext", {pdf, "-"}).split(QLatin1Char('\f'))) {
        const QRegularExpressionMatch found = caption.match(page);
        if (found.hasMatch())
            captions.append(found.captured(1));
    }
    return captions;
}

} // namespace

class TestSiteFileCommands : public QObject
{
    Q_OBJECT
private slots:
    void init() { f = std::make_unique<test::WindowFixture>(); }
    void cleanup() { f.reset(); }

    void saveThenOpenInAFreshWindow();
    void refusedSiteChangesNothing_data();
    void refusedSiteChangesNothing();
    void fifoRefusedWithoutWaiting();
    void reportHoldsTheTables();
    void siteKeptWholeOnAFullDisk();
    void siteChangedByAnotherProgramIsNotDroppedUnasked();
    void fileNamedAtTheStartOpensAsItsKind();
    void pressOnTheFramePlacesNothing_data();
    void pressOnTheFramePlacesNothing();
    void siteDataDialogTakesNoMoreThanTheFile();
    void sectionsBelongToTheSite();
    void noMoreSectionsThanTheFileKeeps();
    void geoJsonOfASiteOnTheMap();

private:
    // Calibrated at 0.05 m per pixel, the levels of L. 214/2023, two antennas and a point.
    void buildWork()
    {
        f->box("Text4")->setText("10");
        f->press(2, 100, 400);
        f->press(2, 300, 400);
        f->press(2, 50, 60); // the reference point
        f->prompts->inDialog = [](QDialog &dialog) {
            dialog.findChild<QRadioButton *>("legge2023")->setChecked(true);
            dialog.accept();
        };
        f->window->mlivelliClick();
        f->loadAntenna(test::circleAntenna());
        f->box("Text3")->setText("10");
        f->press(1, 300, 200);
        f->box("Text2")->setText("200");
        f->box("Text3")->setText("2.5");
        f->press(1, 400, 250);
        f->window->picture1MouseDown(1, 2, 600, 450); // about 1 V/m: no level reached
        f->prompts->asked.clear();
    }

    std::unique_ptr<test::WindowFixture> f;
};

void TestSiteFileCommands::saveThenOpenInAFreshWindow()
{
    buildWork();
    const QString path = f->home->path("Elaborati/Tetto.ondaviva");
    f->prompts->fileAnswers = {path};
    f->window->findChild<QAction *>("msalvasito")->trigger();
    QCOMPARE(f->prompts->asked.size(), 1);
    QCOMPARE(f->prompts->asked[0].dialog.title, QString("Salva sito"));
    QCOMPARE(f->prompts->asked[0].dialog.fileName, QString("Sito_1.ondaviva")); // offered
    QCOMPARE(f->prompts->asked[0].dialog.folder, f->home->path("Elaborati"));
    QVERIFY(QFileInfo::exists(path));

    const QImage canvas = f->planImage();
    const Worksheet ws = f->ws();
    const Site site = f->window->document().site();

    // Another installation, another start: open the site and carry on.
    test::WindowFixture other;
    QCOMPARE(other.prompts->asked.size(), 0);
    other.prompts->fileAnswers = {path};
    other.window->findChild<QAction *>("mapresito")->trigger();
    QCOMPARE(other.prompts->asked.size(), 1); // the dialog only
    QCOMPARE(other.prompts->asked[0].dialog.title, QString("Apri sito"));
    QCOMPARE(other.planImage(), canvas);
    QCOMPARE(other.ws().metresPerPixel, ws.metresPerPixel);
    QCOMPARE(other.ws().calib1X, ws.calib1X);
    QCOMPARE(other.ws().calib2Y, ws.calib2Y);
    QCOMPARE(other.ws().refX, ws.refX);
    QCOMPARE(other.ws().refY, ws.refY);
    // The plan is open: the help goes on to the antenna, the step this window is at.
    QCOMPARE(other.help(), texts::help2);
    QCOMPARE(other.text("Label16"), QString("metri"));
    QCOMPARE(other.text("Label19"), QString("15 V/m"));
    QCOMPARE(other.window->document().levels(), law2023Levels);
    QVERIFY(other.window->document().site() == site);
    // The site's levels are its own: the next start keeps the levels the user chose.
    QCOMPARE(loadLevels(), dpcm2003Levels);
    other.move(305, 200);
    f->move(305, 200);
    QCOMPARE(other.text("Text11"), f->text("Text11"));

    // Undo goes back to before the open: canvas, site, calibration and levels.
    const QImage opened = other.planImage();
    other.window->mannullaClick();
    QVERIFY(other.planImage() != opened);
    QVERIFY(other.window->document().site().sources.empty());
    QCOMPARE(other.ws().metresPerPixel, 1.0f);
    QCOMPARE(other.ws().calib1X, 0.0f);
    QCOMPARE(other.ws().calib2X, 0.0f);
    QCOMPARE(other.ws().refX, 0.0f);
    QCOMPARE(other.ws().refY, std::int16_t(0));
    QCOMPARE(other.text("Label16"), QString("pixel"));
    QCOMPARE(other.window->document().levels(), dpcm2003Levels);
    QCOMPARE(other.text("Label19"), QString("6 V/m"));
    QCOMPARE(loadLevels(), dpcm2003Levels);

    // With an antenna loaded and the plan calibrated, the next step is the click.
    f->prompts->fileAnswers = {path};
    f->window->mapresitoClick();
    QCOMPARE(f->help(), texts::help5);
}

void TestSiteFileCommands::refusedSiteChangesNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("problem");
    QTest::newRow("random bytes") << QByteArray("\x89\x01\xff garbage {[")
                                  << "non è un file di sito";
    QTest::newRow("a plan picked by mistake")
        << QByteArray("GIF89a\x01\x00") << "non è un file di sito";
    // The window's canvas is 640 x 480: a smaller one would leave part of the old plan.
    QTest::newRow("canvas of 320 x 240")
        << QByteArray(
               R"({"format": "ondaviva-site", "version": 1, "metresPerPixel": 1,
                          "levels": [20, 6, 4, 3], "sources": [], "canvas":
                          "iVBORw0KGgoAAAANSUhEUgAAAUAAAADwAQAAAABZVoDGAAAANklEQVR42u3KMQEAAAwC)"
               R"(IPuX1gr7BzfpUURRFEVRFEVRFEVRFEVRFEVRFEVRFEVRFEVRFMXPcYUzXKyOfwj7AAAAAElFTkSuQmCC"})")
        << "\"canvas\" è un'immagine di 320 x 240 pixel";
    QTest::newRow("newer version")
        << QByteArray(R"({"format": "ondaviva-site", "version": 2, "metresPerPixel": 1,
                          "levels": [20, 6, 4, 3], "sources": []})")
        << "version";
    // Positions off the canvas: no place on the plan, whatever the field there would say.
    QTest::newRow("point at x = 1e308")
        << QByteArray(R"({"format": "ondaviva-site", "version": 1, "metresPerPixel": 1,
                          "levels": [20, 6, 4, 3], "sources": [],
                          "points": [{"x": 1e308, "y": 10}]})")
        << "la chiave \"points[0].x\" vale 1E+308: deve essere sul disegno";
    QTest::newRow("source at x = 3e38")
        << QByteArray(R"({"format": "ondaviva-site", "version": 1, "metresPerPixel": 1,
                          "levels": [20, 6, 4, 3], "sources": [{"name": "A", "gainDbi": 0,
                          "lobeKind": 2, "powerW": 1, "direction": 0, "x": 3e38, "y": 10,
                          "outline": [[0, 0]]}]})")
        << "la chiave \"sources[0].x\" vale 3E+38: deve essere sul disegno";
    QTest::newRow("reference point at y = 480")
        << QByteArray(R"({"format": "ondaviva-site", "version": 1, "metresPerPixel": 1,
                          "calibration": {"calib1X": 0, "calib1Y": 0, "calib2X": 0,
                          "calib2Y": 0, "refX": 10, "refY": 480},
                          "levels": [20, 6, 4, 3], "sources": []})")
        << "la chiave \"calibration.refY\" vale 480: deve essere sul disegno";
    QTest::newRow("drawing scale 1:1e308")
        << QByteArray(R"({"format": "ondaviva-site", "version": 1, "metresPerPixel": 1,
                          "drawingScale": {"scale": 1e308, "dpi": 150},
                          "levels": [20, 6, 4, 3], "sources": []})")
        << "la chiave \"drawingScale.scale\" vale 1E+308";
    QTest::newRow("address of 501 characters")
        << QByteArray(R"({"format": "ondaviva-site", "version": 1, "metresPerPixel": 1,
                          "levels": [20, 6, 4, 3], "sources": [], "info": {"address": ")") +
               QByteArray(501, 'a') + QByteArray(R"("}})")
        << "la chiave \"info.address\" ha 501 caratteri: al massimo 500";
}

void TestSiteFileCommands::refusedSiteChangesNothing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, problem);
    buildWork();
    const QString path = f->home->path("Elaborati/rotto.ondaviva");
    QVERIFY(test::writeBytes(path, bytes));
    const QImage canvas = f->planImage();
    const Worksheet ws = f->ws();
    const Site site = f->window->document().site();
    const QByteArray snapshot = test::readBytes(f->snapshotFile());
    f->prompts->fileAnswers = {path};
    f->window->mapresitoClick();

    QCOMPARE(f->prompts->asked.size(), 2);
    const auto &message = f->prompts->asked.last();
    QCOMPARE(message.title, QString("Attenzione"));
    QVERIFY2(message.text.contains(path), qPrintable(message.text));
    QVERIFY2(message.text.contains(problem), qPrintable(message.text));
    QCOMPARE(f->planImage(), canvas);
    QVERIFY(f->ws() == ws);
    QVERIFY(f->window->document().site() == site);
    QCOMPARE(f->window->document().levels(), law2023Levels);
    QCOMPARE(test::readBytes(f->snapshotFile()), snapshot);
}

// A FIFO picked in the dialog or named at the start: refused at once, never waited on.
void TestSiteFileCommands::fifoRefusedWithoutWaiting()
{
    buildWork();
    const Site site = f->window->document().site();
    QTemporaryDir dir;
    const QString fifo = test::makeFifo(dir, "coda.ondaviva");
    f->prompts->fileAnswers = {fifo};
    f->window->mapresitoClick();
    QCOMPARE(f->prompts->asked.last().title, QString("Attenzione"));
    QVERIFY2(f->prompts->asked.last().text.contains("non è un file normale"),
             qPrintable(f->prompts->asked.last().text));
    for (const QString &name : {fifo, test::makeFifo(dir, "coda.png"), QString("/dev/zero")}) {
        f->prompts->asked.clear();
        QVERIFY(!f->window->openGivenFile(name));
        QCOMPARE(f->prompts->asked.size(), 1);
        QVERIFY2(f->prompts->asked.last().text.contains(name), qPrintable(name));
    }
    f->prompts->fileAnswers = {test::makeFifo(dir, "pianta.bmp")};
    f->window->maprimappaClick();
    QCOMPARE(f->prompts->asked.last().title, QString("Attenzione"));
    QVERIFY(f->window->document().site() == site);
}

void TestSiteFileCommands::reportHoldsTheTables()
{
    buildWork();
    const QString site = f->home->path("Elaborati/Tetto.ondaviva");
    f->prompts->fileAnswers = {site};
    f->window->msalvasitoClick();
    const QString pdf = f->home->path("Elaborati/Relazione_1.pdf");
    f->prompts->fileAnswers = {pdf};
    f->window->findChild<QAction *>("mrelazione")->trigger();
    const auto &asked = f->prompts->asked;
    QCOMPARE(asked.at(asked.size() - 2).kind, QString("save"));
    QCOMPARE(asked.at(asked.size() - 2).dialog.fileName, QString("Relazione_1.pdf")); // offered
    QCOMPARE(asked.at(asked.size() - 2).dialog.folder, f->home->path("Elaborati"));
    // Then where it went.
    QCOMPARE(asked.last().kind, QString("message"));
    QCOMPARE(asked.last().text, QString("La relazione è stata scritta in \"%1\".").arg(pdf));
    QVERIFY(test::readBytes(pdf).startsWith("%PDF"));

    const QString info = pdfTool("pdfinfo", {pdf});
    QVERIFY2(info.contains(QRegularExpression("Pages:\\s+[23]\\n")), qPrintable(info));
    QVERIFY2(info.contains(
                 QRegularExpression("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts \\(A4\\)")),
             qPrintable(info));
    const QString text = pdfTool("pdftotext", {"-layout", pdf, "-"});
    for (const char *expected :
         {"Valutazione previsionale del campo elettrico", "Sito: Tetto.ondaviva", "Sorgenti",
          "Punti di verifica", "Metodo", "Cerchio",
          // 10 W at 0 dBi: 17.32 m for 1 V/m; 0.9, 1.2, 2.9 and 5.8 m for the four levels.
          "0.9", "1.2", "2.9", "5.8", "L. 214/2023", "nessuno"})
        QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    // The sources' header names each level's distance, "15 V/m (m)", wrapped in its column.
    QVERIFY2(text.contains(QRegularExpression("Freq\\.[^\\n]*15 V/m")), qPrintable(text));
}

void TestSiteFileCommands::siteKeptWholeOnAFullDisk()
{
    buildWork();
    const QString path = f->home->path("Elaborati/Tetto.ondaviva");
    f->prompts->fileAnswers = {path};
    f->window->msalvasitoClick();
    const QByteArray saved = test::readBytes(path);
    QVERIFY(!saved.isEmpty());
    f->press(1, 500, 100); // one more antenna
    f->prompts->asked.clear();
    f->prompts->fileAnswers = {path};
    {
        const test::FileSizeLimit full(1024);
        f->window->msalvasitoClick();
    }
    QCOMPARE(f->prompts->asked.last().title, QString("Attenzione"));
    QVERIFY2(f->prompts->asked.last().text.startsWith("Il sito non si è potuto salvare in"),
             qPrintable(f->prompts->asked.last().text));
    QCOMPARE(test::readBytes(path), saved);
    QCOMPARE(QDir(f->home->path("Elaborati")).entryList(QDir::Files | QDir::Hidden),
             QStringList{"Tetto.ondaviva"});
}

// Two programs (two installation folders, or two machines) opened one site: the second to
// save is asked before it overwrites what the first saved; No, the default, keeps it.
void TestSiteFileCommands::siteChangedByAnotherProgramIsNotDroppedUnasked()
{
    buildWork();
    const QString path = f->home->path("Elaborati/Tetto.ondaviva");
    f->prompts->fileAnswers = {path};
    f->window->msalvasitoClick();
    f->prompts->asked.clear();
    // Saving again what this program wrote last asks nothing.
    f->prompts->fileAnswers = {path};
    f->window->msalvasitoClick();
    QCOMPARE(f->prompts->asked.size(), 1); // the dialog only

    test::WindowFixture other;
    QVERIFY(other.window->openGivenFile(path));
    other.loadAntenna(test::circleAntenna());
    other.box("Text3")->setText("5");
    other.press(1, 500, 100);
    other.prompts->fileAnswers = {path};
    other.window->msalvasitoClick();
    const QByteArray theirs = test::readBytes(path);

    f->press(1, 100, 300);
    f->prompts->asked.clear();
    f->prompts->fileAnswers = {path};
    f->window->msalvasitoClick();
    QCOMPARE(f->prompts->asked.size(), 2);
    const auto &question = f->prompts->asked.last();
    QCOMPARE(question.kind, QString("yesno"));
    QCOMPARE(question.text, QString("Il file \"%1\" è stato cambiato da un altro programma. "
                                    "Sovrascriverlo?")
                                .arg(path));
    QVERIFY(question.noIsDefault);
    QCOMPARE(test::readBytes(path), theirs);

    f->prompts->yesNoAnswers = {true};
    f->prompts->fileAnswers = {path};
    f->window->msalvasitoClick();
    const Read<SiteFile> mine = readSiteFile(path);
    QVERIFY2(mine.ok(), qPrintable(mine.error()));
    QVERIFY(mine->site == f->window->document().site());
}

void TestSiteFileCommands::fileNamedAtTheStartOpensAsItsKind()
{
    // What a double click on a file hands the program: each kind opens as its command would.
    buildWork();
    const QString site = f->home->path("Elaborati/Tetto.ondaviva");
    f->prompts->fileAnswers = {site};
    f->window->msalvasitoClick();
    const Site saved = f->window->document().site();

    test::WindowFixture other;
    QVERIFY(other.window->openGivenFile(site));
    QVERIFY(other.window->document().site() == saved);

    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(QColor(0, 128, 0));
    const QString plan = other.home->path("planimetrie/pianta.png");
    QVERIFY(picture.save(plan));
    QVERIFY(other.window->openGivenFile(plan));
    QCOMPARE(other.planImage().pixelColor(100, 50), QColor(0, 128, 0));
    QCOMPARE(other.ws().planPath, plan);

    const QString antenna = other.home->path("antenne/cerchio.ant");
    QVERIFY(test::writeBytes(antenna, test::circleAntenna("Dal file")));
    QVERIFY(other.window->openGivenFile(antenna));
    QCOMPARE(other.ws().antennaName, QString("Dal file"));

    const QString nothing = other.home->path("niente.txt");
    QVERIFY(test::writeBytes(nothing, "appunti"));
    other.prompts->asked.clear();
    QVERIFY(!other.window->openGivenFile(nothing));
    QCOMPARE(other.prompts->asked.last().title, QString("Attenzione"));
    QCOMPARE(other.ws().antennaName, QString("Dal file"));
}

void TestSiteFileCommands::pressOnTheFramePlacesNothing_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("shift");
    QTest::addColumn<QPointF>("at");
    QTest::newRow("antenna, left of the canvas") << 1 << 0 << QPointF(-1, 200);
    QTest::newRow("antenna, right of the canvas") << 1 << 0 << QPointF(640, 200);
    QTest::newRow("antenna, its row below the canvas") << 1 << 0 << QPointF(300, 479.6);
    QTest::newRow("point, above the canvas") << 1 << 2 << QPointF(300, -0.5);
    QTest::newRow("point, below the canvas") << 1 << 2 << QPointF(300, 481);
    QTest::newRow("reference, left of the canvas") << 2 << 0 << QPointF(-2, 100);
}

// The canvas sits in a frame that takes presses too: one there places nothing, so that the
// work never holds a position its site file could not keep.
void TestSiteFileCommands::pressOnTheFramePlacesNothing()
{
    QFETCH(int, button);
    QFETCH(int, shift);
    QFETCH(QPointF, at);
    buildWork();
    if (button == 2)
        f->window->mcancrifClick(); // the next right click sets the reference point
    f->prompts->asked.clear();
    const QImage canvas = f->planImage();
    const Worksheet ws = f->ws();
    const Site site = f->window->document().site();
    f->window->picture1MouseDown(button, shift, float(at.x()), float(at.y()));
    QCOMPARE(f->planImage(), canvas);
    QVERIFY(f->ws() == ws);
    QVERIFY(f->window->document().site() == site);
    QVERIFY(f->prompts->asked.isEmpty());

    // On the canvas's last pixels the same press places what it places, and the site keeps it.
    // (A calibration or reference point at x = 0 stands for one not set.)
    const QPointF edge(std::clamp(at.x(), 0.5, 639.5), std::clamp(at.y(), 0.0, 479.0));
    f->window->picture1MouseDown(button, shift, float(edge.x()), float(edge.y()));
    QVERIFY(f->window->document().site() != site || !(f->ws() == ws));
    const QString path = f->home->path("Elaborati/Bordo.ondaviva");
    f->prompts->fileAnswers = {path};
    f->window->msalvasitoClick();
    const Read<SiteFile> read = readSiteFile(path);
    QVERIFY2(read.ok(), qPrintable(read.error()));
}

// The dialog of the site's data takes no more than a site file keeps: typing stops at the
// bound, and a paste is cut to fit, what was there before kept.
void TestSiteFileCommands::siteDataDialogTakesNoMoreThanTheFile()
{
    SiteInfo current;
    current.notes = QStringLiteral("Inizio fine");
    DatiSito dialog(current);
    const QList<QLineEdit *> lines = {
        dialog.findChild<QLineEdit *>("nome"), dialog.findChild<QLineEdit *>("indirizzo"),
        dialog.findChild<QLineEdit *>("gestore"), dialog.findChild<QLineEdit *>("tecnico")};
    for (QLineEdit *line : lines) {
        QVERIFY(line);
        line->insert(QString(600, QLatin1Char('x')));
        QCOMPARE(line->text().size(), maxSiteTextLength);
        QTest::keyClick(line, Qt::Key_Y);
        QCOMPARE(line->text().size(), maxSiteTextLength);
    }
    auto *notes = dialog.findChild<QPlainTextEdit *>("note");
    QVERIFY(notes);
    QTextCursor cursor = notes->textCursor();
    cursor.setPosition(6); // after "Inizio"
    notes->setTextCursor(cursor);
    QString pasted;
    for (int i = 1; pasted.size() < 2 * maxSiteNotesLength; ++i)
        pasted += QStringLiteral(" Nota riga %1\n").arg(i);
    notes->insertPlainText(pasted);
    const QString cut = notes->toPlainText();
    QCOMPARE(cut.size(), maxSiteNotesLength);
    QVERIFY(cut.startsWith("Inizio Nota riga 1\n"));
    QVERIFY(cut.endsWith(" fine"));
    // One step takes the paste back whole, and puts it back as it was kept.
    notes->undo();
    QCOMPARE(notes->toPlainText(), current.notes);
    notes->redo();
    QCOMPARE(notes->toPlainText(), cut);
    QTest::keyClick(notes, Qt::Key_Z);
    QCOMPARE(notes->toPlainText(), cut);

    const SiteInfo chosen = dialog.chosen();
    QCOMPARE(chosen.name.size(), maxSiteTextLength);
    QCOMPARE(chosen.notes, cut);
    SiteFile file;
    file.site.info = chosen;
    const Read<SiteFile> read = parseSiteFile(siteFileText(file), "dati.ondaviva");
    QVERIFY2(read.ok(), qPrintable(read.error()));
    QVERIFY(read->site.info == chosen);
}

// Esporta GeoJSON: refused, before any name is asked, while the work is not on the map; once a
// georeferenced site is open, written where the user says, with the window's field.
void TestSiteFileCommands::geoJsonOfASiteOnTheMap()
{
    buildWork();
    f->window->findChild<QAction *>("mgeojson")->trigger();
    QCOMPARE(f->prompts->asked.size(), 1);
    QCOMPARE(f->prompts->asked[0].kind, QString("message"));
    QVERIFY2(f->prompts->asked[0].text.contains("non è georeferenziato"),
             qPrintable(f->prompts->asked[0].text));
    f->prompts->asked.clear();

    SiteFile file;
    file.metresPerPixel = 0.5f;
    file.georeference = Georeference{QStringLiteral("EPSG:32632"), 499840.0, 5000120.0, 0.0,
                                     Georeference::From::ControlPoints};
    file.site.sources = {test::circleSource(320, 240, 10.0f, 0.5f)};
    file.site.verificationPoints = {QPointF(420, 280), QPointF(100, 100)};
    const QString site = f->home->path("Elaborati/Mappa.ondaviva");
    QVERIFY(test::writeBytes(site, siteFileText(file)));
    f->prompts->fileAnswers = {site};
    f->window->mapresitoClick();
    const QString out = f->home->path("Elaborati/Mappa.geojson");
    f->prompts->fileAnswers = {out};
    f->prompts->asked.clear();
    f->window->findChild<QAction *>("mgeojson")->trigger();
    const auto &asked = f->prompts->asked;
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked[0].kind, QString("save"));
    QCOMPARE(asked[0].dialog.title, QString("Esporta GeoJSON"));
    QCOMPARE(asked[0].dialog.fileName, QString("Sito_1.geojson"));
    QCOMPARE(asked[0].dialog.folder, f->home->path("Elaborati")); // beside the site
    QCOMPARE(asked[1].kind, QString("message"));
    QCOMPARE(asked[1].text, texts::geoJsonWritten.arg(QDir::toNativeSeparators(out)));
    const QJsonObject root = QJsonDocument::fromJson(test::readBytes(out)).object();
    QCOMPARE(root.value("type").toString(), QString("FeatureCollection"));
    const QJsonArray features = root.value("features").toArray();
    // The source, two points and the outlines of the levels the field reaches.
    QVERIFY2(features.size() >= 3 + 1, qPrintable(QString::number(features.size())));
    QCOMPARE(features.at(2).toObject().value("properties").toObject().value("name").toString(),
             QString("P2"));
}

QTEST_MAIN(TestSiteFileCommands)
// A section made in the window joins the site: Annulla takes it away again, Salva sito keeps
// it, the report gives each its page, and the site opened again in another window has the same
// sections and the same report.
void TestSiteFileCommands::sectionsBelongToTheSite()
{
    buildWork();
    const auto makeSection = [this](QPointF a, QPointF b, const QString &range) {
        f->window->msezioneClick();
        f->press(1, float(a.x()), float(a.y()));
        f->prompts->inputAnswers = {range};
        f->press(1, float(b.x()), float(b.y()));
    };
    makeSection({100, 200}, {500, 200}, "0; 30");
    makeSection({300, 50}, {300, 450}, "2; 12");
    const std::vector<SiteSection> two{{QPointF(100, 200), QPointF(500, 200), 0.0, 30.0},
                                       {QPointF(300, 50), QPointF(300, 450), 2.0, 12.0}};
    QVERIFY(f->window->siteCommands().sections() == two);
    makeSection({50, 50}, {600, 400}, "0; 20");
    QCOMPARE(f->window->siteCommands().sections().size(), std::size_t(3));
    f->window->mannullaClick();
    QVERIFY(f->window->siteCommands().sections() == two);
    QCOMPARE(f->window->document().site().sources.size(), std::size_t(2));

    const QString path = f->home->path("Elaborati/Tetto.ondaviva");
    f->prompts->fileAnswers = {path};
    f->window->msalvasitoClick();
    const Read<SiteFile> saved = readSiteFile(path);
    QVERIFY2(saved.ok(), qPrintable(saved.error()));
    QVERIFY(saved->site.sections == two);
    const QString pdf = f->home->path("Elaborati/Relazione_1.pdf");
    f->prompts->fileAnswers = {pdf};
    f->window->mrelazioneClick();
    QCOMPARE(sectionPages(pdf), (QStringList{"Sezione verticale 1", "Sezione verticale 2"}));

    test::WindowFixture other;
    other.prompts->fileAnswers = {path};
    other.window->mapresitoClick();
    QVERIFY(other.window->siteCommands().sections() == two);
    const QString again = other.home->path("Elaborati/Relazione_1.pdf");
    other.prompts->fileAnswers = {again};
    other.window->mrelazioneClick();
    QCOMPARE(pdfTool("pdftotext", {again, "-"}), pdfTool("pdftotext", {pdf, "-"}));
    // Undo of the open takes its sections away with the rest of the site.
    other.window->mannullaClick();
    QVERIFY(other.window->siteCommands().sections().empty());
}

// A site holding as many sections as a site file keeps takes no more: the command says so and
// leaves the next clicks to the plan.
void TestSiteFileCommands::noMoreSectionsThanTheFileKeeps()
{
    SiteFile file;
    file.site.sections.assign(std::size_t(maxSiteSections),
                              SiteSection{QPointF(10, 10), QPointF(20, 10), 0.0, 30.0});
    const QString path = f->home->path("Elaborati/Sezioni.ondaviva");
    QVERIFY(test::writeBytes(path, siteFileText(file)));
    f->prompts->fileAnswers = {path};
    f->window->mapresitoClick();
    QCOMPARE(f->window->siteCommands().sections().size(), std::size_t(maxSiteSections));
    const QString help = f->help();
    f->window->msezioneClick();
    QCOMPARE(f->prompts->asked.last().kind, QString("message"));
    QCOMPARE(f->prompts->asked.last().text,
             QString("Il sito ha già 100 sezioni verticali, quante ne può conservare."));
    QCOMPARE(f->help(), help);
    QVERIFY(!f->window->siteCommands().sectionClick(1, QPointF(100, 100)));
    QCOMPARE(f->window->siteCommands().sections().size(), std::size_t(maxSiteSections));
}

#include "tst_sitefilecommands.moc"
