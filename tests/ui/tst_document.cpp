// Every kind of edit goes through the document: one changed() per user action, and the
// session writer keeps the work it leaves.

#include "surface/sitecanvas.h"
#include "tests/circlesite.h"
#include "tests/ui/windowfixture.h"
#include "ui/commands/sitefilecommands.h"
#include "ui/sessionguard.h"
#include "work/document.h"

#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

using namespace ondaviva;

// Performs one edit per data row as a user would, through clicks and menu commands on a real main
// window, and counts Document::changed with a signal spy. init() prepares a new window whose work
// gives each edit something to act on. The session file is flushed and read before the edit and
// flushed again after it: it must differ, parse, and hold the same canvas and site as the window.
// Preparation that emits changes of its own has to come before the spy is made.
class TestDocument : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void oneChangePerEdit_data();
    void oneChangePerEdit();

private:
    QString session() const { return f->home->path("temp/sessione.ondaviva"); }

    std::unique_ptr<test::WindowFixture> f;
};

void TestDocument::init()
{
    f = std::make_unique<test::WindowFixture>();
    // Calibrated, one source of a known frequency drawn: every command has something to do.
    f->calibrate("10", QPointF(100, 100), QPointF(200, 100));
    f->loadAntenna(test::circleAntenna());
    f->box("Text3")->setText("10");
    f->press(1, 300, 200);
    // Edits a copy and puts it back whole with replaceSite(), so the source drawn by the click
    // above gets its 900 MHz through the document.
    Site site = f->window->document().site();
    for (Source &source : site.sources)
        source.frequencyMHz = 900;
    f->window->document().replaceSite(site);
    f->window->picture1MouseDown(1, 2, 330, 250); // a verification point
    f->prompts->asked.clear();
    f->window->sessionGuard().flush();
}

void TestDocument::cleanup()
{
    f.reset();
}

void TestDocument::oneChangePerEdit_data()
{
    QTest::addColumn<QString>("edit");
    // The name is both the row's title and the value the test branches on. A name without a branch
    // below runs no edit, and the count stays 0 instead of 1.
    for (const char *edit :
         {"lobe", "point", "levels", "norm", "calibration", "reference", "calibration cleared",
          "annotation", "undo", "site opened", "plan opened", "site data", "section"})
        QTest::newRow(edit) << QString::fromLatin1(edit);
}

void TestDocument::oneChangePerEdit()
{
    QFETCH(QString, edit);
    Document &document = f->window->document();
    // A site saved now, for the open to replace the work with.
    const QString sitePath = f->home->path("Elaborati/Tetto.ondaviva");
    // Saves the site with its one source, then draws a second, so that opening the file has
    // something to replace: the count of sources must fall back to 1.
    if (edit == "site opened") {
        f->prompts->fileAnswers = {sitePath};
        f->window->msalvasitoClick();
        f->press(1, 400, 300);
    } else if (edit == "calibration") {
        f->window->mcanccalClick();
    }
    // Writes out what init() and the preparation left pending, so that a difference from `before`
    // can come only from the edit.
    f->window->sessionGuard().flush();
    const QByteArray before = test::readBytes(session());
    QVERIFY(!before.isEmpty());
    QSignalSpy changes(&document, &Document::changed);

    if (edit == "lobe") {
        f->press(1, 200, 350);
    } else if (edit == "point") {
        f->window->picture1MouseDown(1, 2, 250, 300);
    } else if (edit == "levels") {
        // Set before the click, because the dialog opens and is answered inside mlivelliClick().
        f->prompts->inDialog = [](QDialog &dialog) {
            dialog.findChild<QRadioButton *>("legge2023")->setChecked(true);
            dialog.accept();
        };
        f->window->mlivelliClick();
    } else if (edit == "norm") {
        f->prompts->choiceAnswers = {2}; // ICNIRP 2020
        f->window->mverificaClick();
        QCOMPARE(document.norm(), Norm::Icnirp2020);
    } else if (edit == "calibration") {
        f->calibrate("20", QPointF(100, 300), QPointF(300, 300));
        // 20 m over the 200 pixels from x 100 to x 300 gives 0.1 m a pixel.
        QCOMPARE(document.ws().metresPerPixel, 0.1f);
        QCOMPARE(changes.size(), 2); // a right click for each point: two user actions
        // Drops one of the two, so that the check for a single change shared by the rows holds
        // here too.
        changes.removeFirst();
    } else if (edit == "reference") {
        f->press(2, 50, 60);
    } else if (edit == "calibration cleared") {
        f->window->mcanccalClick();
    } else if (edit == "annotation") {
        f->window->mlegendaClick();
    } else if (edit == "undo") {
        f->window->mannullaClick();
    } else if (edit == "site opened") {
        f->prompts->fileAnswers = {sitePath};
        f->window->mapresitoClick();
        QCOMPARE(document.site().sources.size(), std::size_t(1));
    } else if (edit == "plan opened") {
        const QString path = f->home->path("planimetrie/bianca.png");
        QVERIFY(test::whitePlan().save(path));
        f->prompts->fileAnswers = {path};
        f->window->maprimappaClick();
        QVERIFY(document.site().sources.empty());
    } else if (edit == "site data") {
        f->prompts->inDialog = [](QDialog &dialog) {
            dialog.findChild<QLineEdit *>("nome")->setText(QStringLiteral("Torre"));
            dialog.accept();
        };
        f->window->mdatiClick();
        QCOMPARE(document.site().info.name, QStringLiteral("Torre"));
    } else if (edit == "section") {
        // The heights are asked at the second click, so their answer is queued before it. The
        // whole section, both clicks included, counts as one change.
        f->window->msezioneClick();
        f->press(1, 100, 200);
        f->prompts->inputAnswers = {QStringLiteral("0; 30")};
        f->press(1, 500, 200);
        QCOMPARE(document.site().sections.size(), std::size_t(1));
    }
    QCOMPARE(changes.size(), 1);

    // The session writer heard of it: the work the edit left is in the session file.
    f->window->sessionGuard().flush();
    QVERIFY(test::readBytes(session()) != before);
    const Read<SiteFile> read = readSiteFile(session());
    QVERIFY2(read.ok(), qPrintable(read.error()));
    SiteFile kept = *read;
    const SiteCanvasRead canvas = siteCanvas(kept, session());
    QVERIFY(canvas.canvas);
    // QImage's == also compares the pixel format, so the canvas read from the file is converted
    // before the comparison.
    QCOMPARE(canvas.canvas->convertToFormat(QImage::Format_RGB32), f->planImage());
    // The canvas has been compared as pixels above; its PNG bytes are emptied to match a current
    // site that carries none.
    kept.canvasPng.clear();
    QVERIFY(kept == f->window->siteFileCommands().currentSiteWithoutCanvas());
}

QTEST_MAIN(TestDocument)
#include "tst_document.moc"
