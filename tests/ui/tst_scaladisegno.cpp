/*
 * Checks the calibration of a plan from the scale and resolution of its drawing, where metres per
 * pixel is scale * 0.0254 / dpi. The prompts are answered in advance: fileAnswers and inputAnswers
 * hold replies, inDialog acts on the open dialog, and asked records what was put to the user.
 * Answers therefore have to be in place before the command that needs them runs. Results are read
 * from stored values, labels, the help line and single pixels of the plan. Calibration by two
 * clicks and by a site file is mixed in, to see which one holds afterwards.
 */
#include "model/calibration.h"
#include "model/sitefile.h"
#include "tests/pdfsample.h"
#include "tests/ui/windowfixture.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>

using namespace ondaviva;

namespace {

// A PDF point is 1/72 inch, so 842 points of width squeezed into 640 pixels make 72 * 640 / 842,
// about 54.73 dots per inch.
const double a4Dpi = 72.0 * 640 / 842; // an A4 landscape page rendered 640 pixels wide

// Found by object name, so renaming the box in the dialog breaks these tests; the result is null
// when there is no such child.
QLineEdit *scaleBox(QDialog &dialog)
{
    return dialog.findChild<QLineEdit *>("scala");
}
QLineEdit *dpiBox(QDialog &dialog)
{
    return dialog.findChild<QLineEdit *>("risoluzione");
}

} // namespace

class TestScalaDisegno : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs init before and cleanup after each test function and each data row, so a
    // calibration or a prepared answer does not carry over.
    void init() { f = std::make_unique<test::WindowFixture>(); }
    void cleanup() { f.reset(); }

    void lastItemOfModifica();
    void dialogStartsEmptyWithOkDefault();
    void pictureRecordingItsResolution();
    void openingAPictureAsksNothingNew();
    void badValuesRefused_data();
    void badValuesRefused();
    void rangesEndsSavedAndOpened_data();
    void rangesEndsSavedAndOpened();
    void cancelLeavesTheCalibration();
    void pdfPlanOpensFittedAndAsksItsScale();
    void pdfPageAskedAmongSeveral();
    void damagedPdfChangesNothing();
    void pdfNamedOnTheCommandLine();
    void twoClicksAfterTheScaleReplaceIt();
    void scaleAfterTwoClicksReplacesThem();
    void rightClickAfterTheScaleSetsTheReference();
    void siteFileKeepsTheScale();
    void dialogFiltersShowWhatOpens();

private:
    // Runs the menu item; inDialog fills the dialog's boxes and presses OK.
    void calibrateFromMenu(const QString &scale, const QString &dpi = QString())
    {
        // The strings are captured by value because the function is stored here and runs later,
        // when the menu item opens the dialog.
        f->prompts->inDialog = [scale, dpi](QDialog &dialog) {
            scaleBox(dialog)->setText(scale);
            // A null dpi, the default argument, leaves the box as the dialog filled it; an empty
            // string that is not null would clear it.
            if (!dpi.isNull())
                dpiBox(dialog)->setText(dpi);
            dialog.accept();
        };
        f->window->findChild<QAction *>("mscaladisegno")->trigger();
    }
    QString writePng(double dpi)
    {
        QImage image = test::whitePlan();
        // PNG keeps whole dots per metre: 150 / 0.0254 = 5905.5 is stored as 5906, which reads
        // back as 150.01 dpi. The tests still expect the dialog to offer 150 and to calculate with
        // 150.
        image.setDotsPerMeterX(qRound(dpi / 0.0254));
        image.setDotsPerMeterY(qRound(dpi / 0.0254));
        const QString path = f->home->path("planimetrie/pianta.png");
        image.save(path);
        return path;
    }
    // Each rectangle makes a page of its own, black on white and measured in points from the top
    // left corner. The path comes back empty when the sample cannot be written.
    QString writePdf(const std::vector<QRect> &pages, const QString &name = "catasto.pdf")
    {
        const QString path = f->home->path("planimetrie/" + name);
        if (!test::writeRectanglesPdf(path, pages))
            return {};
        return path;
    }
    int asked(const QString &kind) const
    {
        int n = 0;
        // The comparison adds 1 or 0, so the sum is the number of recorded prompts of that kind,
        // such as "input", "message" or "dialog".
        for (const auto &a : f->prompts->asked)
            n += a.kind == kind;
        return n;
    }

    std::unique_ptr<test::WindowFixture> f;
};

void TestScalaDisegno::lastItemOfModifica()
{
    QMenu *modifica = f->window->findChild<QMenu *>("msettings");
    QVERIFY(modifica);
    // Followed only by Georeferenzia planimetria, which places the plan on the map.
    const QList<QAction *> items = modifica->actions();
    // With fewer than two items the index size - 2 below would be out of range.
    QVERIFY(items.size() >= 2);
    QAction *item = items.at(items.size() - 2);
    QCOMPARE(item->objectName(), QString("mscaladisegno"));
    QCOMPARE(item->text(), QString("Calibra con la scala del disegno..."));
    QCOMPARE(items.last()->objectName(), QString("mgeoref"));
}

void TestScalaDisegno::dialogStartsEmptyWithOkDefault()
{
    // A failing check inside the lambda returns from the lambda alone. The flag, set on its last
    // line, tells that the dialog was opened and that the checks ran to the end.
    bool checked = false;
    f->prompts->inDialog = [&](QDialog &dialog) {
        QCOMPARE(dialog.windowTitle(), QString("Calibra con la scala del disegno"));
        QVERIFY(scaleBox(dialog) && dpiBox(dialog));
        QCOMPARE(scaleBox(dialog)->text(), QString());
        QCOMPARE(dpiBox(dialog)->text(), QString()); // nothing known of a new plan
        const auto *buttons = dialog.findChild<QDialogButtonBox *>();
        QVERIFY(buttons->button(QDialogButtonBox::Ok)->isDefault());
        QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QString("Annulla"));
        // The scale's box comes first, and takes the focus.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.focusWidget(), scaleBox(dialog));
        dialog.hide();
        checked = true;
    };
    f->window->mscaladisegnoClick();
    QVERIFY(checked);
}

void TestScalaDisegno::pictureRecordingItsResolution()
{
    f->prompts->fileAnswers = {writePng(150)};
    f->window->maprimappaClick();
    QString shown;
    f->prompts->inDialog = [&](QDialog &dialog) {
        shown = dpiBox(dialog)->text();
        scaleBox(dialog)->setText("100");
        dialog.accept();
    };
    f->window->mscaladisegnoClick();
    QCOMPARE(shown, QString("150"));
    // A pixel is 1/150 inch on paper and 100 times that on the ground: 100 * 0.0254 / 150 =
    // 0.016933333 metres.
    QCOMPARE(f->ws().metresPerPixel, 0.016933333f);
    QCOMPARE(f->text("Label16"), QString("metri"));
    QCOMPARE(f->text("Label17"), QString("dist. dal rifer. (metri)"));
    // No calibration point to click: the next right click is the reference point.
    QCOMPARE(f->help(), QString("Planimetria calibrata dalla scala del disegno (1:100 a 150 dpi): "
                                "il prossimo clic con il tasto destro del mouse fissa il punto di "
                                "riferimento."));
    // Read-outs in metres, as after two clicks: 300 pixels are about 5.08 m.
    f->move(300, 0);
    QCOMPARE(f->text("Label12"), positionText(300, 0.016933333f));
    QVERIFY(f->text("Label12").startsWith("5.0"));
}

void TestScalaDisegno::openingAPictureAsksNothingNew()
{
    // The list is built before the first round, so the PNG is already written then. The empty
    // string marks the second round, which saves a BMP instead.
    for (const QString &path : {writePng(150), QString()}) {
        const QString plan = path.isEmpty() ? f->home->path("planimetrie/senza.bmp") : path;
        if (path.isEmpty())
            QVERIFY(test::whitePlan().save(plan));
        f->prompts->asked.clear();
        f->prompts->fileAnswers = {plan};
        f->window->maprimappaClick();
        QCOMPARE(f->prompts->asked.size(), 1); // the open dialog only
        // 1 is the uncalibrated value: a resolution recorded in the picture does not calibrate
        // anything until a scale is given.
        QCOMPARE(f->ws().metresPerPixel, 1.0f);
    }
}

void TestScalaDisegno::badValuesRefused_data()
{
    QTest::addColumn<QString>("scale");
    QTest::addColumn<QString>("dpi");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("range"); // named by the message; empty: not a number above 0
    QTest::newRow("scale empty") << ""
                                 << "150"
                                 << "Scala 1:"
                                 << "";
    // The label already reads "Scala 1:", so the box takes the second number alone; "1:200" does
    // not count as a number.
    QTest::newRow("scale not a number") << "1:200"
                                        << "150"
                                        << "Scala 1:"
                                        << "";
    QTest::newRow("scale zero") << "0"
                                << "150"
                                << "Scala 1:"
                                << "";
    QTest::newRow("scale negative") << "-100"
                                    << "150"
                                    << "Scala 1:"
                                    << "";
    QTest::newRow("dpi empty") << "100"
                               << ""
                               << "Risoluzione (dpi)"
                               << "";
    QTest::newRow("dpi zero") << "100"
                              << "0"
                              << "Risoluzione (dpi)"
                              << "";
    QTest::newRow("dpi negative") << "100"
                                  << "-96"
                                  << "Risoluzione (dpi)"
                                  << "";
    QTest::newRow("scale above 1:1000000") << "2000000"
                                           << "150"
                                           << "Scala 1:"
                                           << "da 1 a 1000000";
    // 0.5 is a number above 0, so unlike 0 and -100 it has to bring the message that names the
    // range.
    QTest::newRow("scale below 1:1") << "0.5"
                                     << "150"
                                     << "Scala 1:"
                                     << "da 1 a 1000000";
    QTest::newRow("dpi above 10000") << "100"
                                     << "20000"
                                     << "Risoluzione (dpi)"
                                     << "da 1 a 10000";
    QTest::newRow("dpi below 1") << "100"
                                 << "0.5"
                                 << "Risoluzione (dpi)"
                                 << "da 1 a 10000";
}

void TestScalaDisegno::badValuesRefused()
{
    QFETCH(QString, scale);
    QFETCH(QString, dpi);
    QFETCH(QString, box);
    QFETCH(QString, range);
    bool stayedOpen = false;
    f->prompts->inDialog = [&](QDialog &dialog) {
        scaleBox(dialog)->setText(scale);
        dpiBox(dialog)->setText(dpi);
        dialog.accept();
        // Rejected is 0, the result a dialog has until it is accepted. Finding it straight after
        // accept() means that the dialog refused the values and did not close with them.
        stayedOpen = dialog.result() == QDialog::Rejected;
    };
    f->window->mscaladisegnoClick();
    QVERIFY(stayedOpen);
    // The warning is raised while the dialog is open, so it is recorded after the dialog and comes
    // last.
    const auto &message = f->prompts->asked.last();
    QCOMPARE(message.kind, QString("message"));
    QCOMPARE(message.title, QString("Attenzione"));
    QVERIFY2(message.text.contains("'" + box + "'"), qPrintable(message.text));
    if (!range.isEmpty())
        QVERIFY2(message.text.contains(range), qPrintable(message.text));
    QCOMPARE(f->ws().metresPerPixel, 1.0f);
    QVERIFY(!f->ws().drawingScale);
}

// What the dialog takes at the ends of its ranges, a site file keeps and opens again.
void TestScalaDisegno::rangesEndsSavedAndOpened_data()
{
    // Both ends are inclusive. The first row gives 1 * 0.0254 / 1 = 0.0254 metres per pixel, the
    // second 1000000 * 0.0254 / 10000 = 2.54.
    QTest::addColumn<QString>("scale");
    QTest::addColumn<QString>("dpi");
    QTest::newRow("1:1 at 1 dpi") << "1"
                                  << "1";
    QTest::newRow("1:1000000 at 10000 dpi") << "1000000"
                                            << "10000";
}

void TestScalaDisegno::rangesEndsSavedAndOpened()
{
    QFETCH(QString, scale);
    QFETCH(QString, dpi);
    calibrateFromMenu(scale, dpi);
    // One expected value serves twice: for what the dialog stored, and for what readSiteFile finds
    // in the saved file.
    const DrawingScale drawing{scale.toDouble(), dpi.toDouble()};
    QCOMPARE(f->ws().drawingScale, drawing);
    const QString path = f->home->path("Elaborati/estremi.ondaviva");
    f->prompts->fileAnswers = {path};
    f->window->msalvasitoClick();
    const Read<SiteFile> read = readSiteFile(path);
    QVERIFY2(read.ok(), qPrintable(read.error()));
    QCOMPARE(read->drawingScale, drawing);
}

void TestScalaDisegno::cancelLeavesTheCalibration()
{
    // 10 metres over the 200 pixels between the clicks give 0.05. The values typed below would
    // give 200 * 0.0254 / 150, about 0.034, so applying them in spite of reject() would show.
    f->calibrate("10", QPointF(100, 100), QPointF(300, 100));
    const QImage before = f->planImage();
    f->prompts->inDialog = [](QDialog &dialog) {
        scaleBox(dialog)->setText("200");
        dpiBox(dialog)->setText("150");
        dialog.reject();
    };
    f->window->mscaladisegnoClick();
    QCOMPARE(f->ws().metresPerPixel, 0.05f);
    QCOMPARE(f->ws().calib2X, 300.0f);
    QCOMPARE(f->planImage(), before);
}

void TestScalaDisegno::pdfPlanOpensFittedAndAsksItsScale()
{
    f->prompts->fileAnswers = {writePdf({QRect(100, 100, 200, 100)})};
    QString shown;
    f->prompts->inDialog = [&](QDialog &dialog) {
        shown = dpiBox(dialog)->text();
        scaleBox(dialog)->setText("200");
        dialog.accept();
    };
    f->window->maprimappaClick();
    QCOMPARE(shown, QString("54.73"));
    // The exact resolution of the render, not the two decimals shown.
    QCOMPARE(f->ws().metresPerPixel, float(200 * 0.0254 / a4Dpi));
    QCOMPARE(f->ws().drawingScale, (DrawingScale{200, a4Dpi}));
    const QImage image = f->planImage();
    // Turns points into pixels. The rectangle spans 100 to 300 points across, about pixels 76 to
    // 228; point 150 falls on pixel 114, inside it, and point 90 on pixel 68, left of it.
    const double k = 640.0 / 842.0;
    QCOMPARE(image.pixelColor(int(150 * k), int(150 * k)), QColor(Qt::black));
    QCOMPARE(image.pixelColor(int(90 * k), int(150 * k)), QColor(Qt::white));
    // The 595 points of an A4 landscape page's height come to about 452 rows, 0 to 451, so row 470
    // already shows the canvas background.
    QCOMPARE(image.pixelColor(639, 451), QColor(Qt::white));           // the page's last row
    QCOMPARE(image.pixelColor(320, 470), f->plan().backgroundColor()); // below the page
    QVERIFY(f->help().contains("1:200 a 54.73 dpi"));
    QCOMPARE(f->ws().planPath, f->home->path("planimetrie/catasto.pdf"));

    // Annulla leaves a newly opened drawing uncalibrated.
    f->prompts->fileAnswers = {writePdf({QRect(0, 0, 50, 50)}, "altro.pdf")};
    // With no function set, nobody accepts the dialog, which counts as Annulla. Left in place, the
    // earlier function would enter 1:200 for this drawing too.
    f->prompts->inDialog = {};
    f->window->maprimappaClick();
    QCOMPARE(f->ws().metresPerPixel, 1.0f);
    QVERIFY(!f->ws().drawingScale);
    QCOMPARE(f->planImage().pixelColor(10, 10), QColor(Qt::black));
}

void TestScalaDisegno::pdfPageAskedAmongSeveral()
{
    f->prompts->fileAnswers = {
        writePdf({QRect(0, 0, 100, 100), QRect(500, 300, 200, 200)}, "progetto.pdf")};
    f->prompts->inputAnswers = {"3", "2"};
    f->window->maprimappaClick();
    // Page 3 of 2 is refused and asked again.
    QCOMPARE(asked("input"), 2);
    // Entry 0 is the file dialog, so the question for the page is entry 1 and its repetition entry
    // 2.
    QVERIFY(f->prompts->asked[1].text.contains("\"progetto.pdf\" ha 2 pagine"));
    // For an input prompt the record keeps the proposed answer in dialog.fileName; here page 1 is
    // proposed.
    QCOMPARE(f->prompts->asked[1].dialog.fileName, QString("1"));
    QCOMPARE(f->prompts->asked[2].text,
             QString("La pagina deve essere un numero intero da 1 a 2."));
    const QImage image = f->planImage();
    const double k = 640.0 / 842.0;
    // Point (600, 400) falls on pixel (456, 304), inside the rectangle of page 2. Pixel (38, 38)
    // would be black on page 1, so white there shows that the second page was rendered.
    QCOMPARE(image.pixelColor(int(600 * k), int(400 * k)), QColor(Qt::black));
    QCOMPARE(image.pixelColor(int(50 * k), int(50 * k)), QColor(Qt::white));

    // Cancelled at the page: nothing changes.
    const QImage before = f->planImage();
    f->prompts->asked.clear();
    f->prompts->fileAnswers = {f->home->path("planimetrie/progetto.pdf")};
    // A null string stands for a cancelled input box, in contrast to a typed answer. Neither a
    // warning nor the calibration dialog may follow it.
    f->prompts->inputAnswers = {QString()};
    f->window->maprimappaClick();
    QCOMPARE(f->planImage(), before);
    QCOMPARE(asked("message"), 0);
    QCOMPARE(asked("dialog"), 0);
}

void TestScalaDisegno::damagedPdfChangesNothing()
{
    // The plan is calibrated first, so that losing either the picture or the 0.05 metres per pixel
    // would show after the failed opening.
    f->calibrate("10", QPointF(100, 100), QPointF(300, 100));
    const QImage before = f->planImage();
    const QString path = f->home->path("planimetrie/rotto.pdf");
    // The header marks the content as PDF, but the text breaks off inside the first object, so the
    // document itself cannot be read.
    QVERIFY(test::writeBytes(path, "%PDF-1.7\n1 0 obj << /Type /Catalog\ntroncato"));
    f->prompts->fileAnswers = {path};
    f->window->maprimappaClick();
    const auto &message = f->prompts->asked.last();
    QCOMPARE(message.kind, QString("message"));
    QVERIFY(message.text.contains(QDir::toNativeSeparators(path)));
    QCOMPARE(f->planImage(), before);
    QCOMPARE(f->ws().metresPerPixel, 0.05f);
    QCOMPARE(asked("dialog"), 0);
}

void TestScalaDisegno::pdfNamedOnTheCommandLine()
{
    // A name that does not say PDF: the content decides.
    const QString path = writePdf({QRect(100, 100, 200, 100)}, "pianta.bin");
    f->prompts->inDialog = [](QDialog &dialog) {
        scaleBox(dialog)->setText("100");
        dialog.accept();
    };
    QVERIFY(f->window->openGivenFile(path));
    // The render has the same resolution as a PDF opened from the menu: 100 * 0.0254 / 54.7268,
    // about 0.0464 metres per pixel.
    QCOMPARE(f->ws().metresPerPixel, float(100 * 0.0254 / a4Dpi));
}

void TestScalaDisegno::twoClicksAfterTheScaleReplaceIt()
{
    f->plan().setBackground(test::whitePlan());
    calibrateFromMenu("100", "150");
    f->press(2, 50, 50); // the reference point first
    QCOMPARE(f->ws().refX, 50.0f);
    // Had the right click counted as the first calibration point, 50 would be stored here.
    QCOMPARE(f->ws().calib1X, 0.0f);
    f->calibrate("10", QPointF(100, 100), QPointF(300, 100));
    QCOMPARE(f->ws().metresPerPixel, 0.05f);
    QVERIFY(!f->ws().drawingScale);
    QCOMPARE(f->ws().refX, 50.0f);
    QVERIFY(!f->help().contains("scala del disegno"));

    // Without a distance the two clicks are undone and the scale of the drawing stays.
    calibrateFromMenu("100", "150");
    f->calibrate("0", QPointF(100, 200), QPointF(300, 200));
    QCOMPARE(f->ws().metresPerPixel, 0.016933333f);
    QVERIFY(f->ws().drawingScale);
    QCOMPARE(f->ws().calib1X, 0.0f);
    // (200, 200) lies halfway between the two clicks. White means that the line joining them was
    // taken off the plan again.
    QCOMPARE(f->planImage().pixelColor(200, 200), QColor(Qt::white));
}

void TestScalaDisegno::scaleAfterTwoClicksReplacesThem()
{
    f->plan().setBackground(test::whitePlan());
    f->calibrate("10", QPointF(100, 100), QPointF(300, 100));
    f->press(2, 50, 60);
    // Halfway between the clicks at (100, 100) and (300, 100), on the line drawn for them; the
    // same pixel has to be white once the scale replaces the points.
    QCOMPARE(f->planImage().pixelColor(200, 100), QColor(Qt::black));
    calibrateFromMenu("200", "100");
    // 200 * 0.0254 / 100 = 0.0508 metres per pixel, close to the 0.05 of the clicks but not equal
    // to it.
    QCOMPARE(f->ws().metresPerPixel, float(200 * 0.0254 / 100));
    QCOMPARE(f->ws().calib1X, 0.0f);
    QCOMPARE(f->ws().calib2X, 0.0f);
    QCOMPARE(f->ws().refX, 50.0f); // the reference point is no part of the scale
    QCOMPARE(f->planImage().pixelColor(200, 100), QColor(Qt::white));
    QCOMPARE(f->planImage().pixelColor(50, 60), QColor(Qt::black));
    // Cancella calibrazione forgets it like any calibration.
    f->window->mcanccalClick();
    QCOMPARE(f->ws().metresPerPixel, 1.0f);
    QVERIFY(!f->ws().drawingScale);
    QCOMPARE(f->text("Label16"), QString("pixel"));
}

void TestScalaDisegno::rightClickAfterTheScaleSetsTheReference()
{
    calibrateFromMenu("100", "150");
    f->press(2, 120, 80);
    QCOMPARE(f->ws().refX, 120.0f);
    QCOMPARE(f->ws().refY, std::int16_t(80));
    QCOMPARE(f->ws().calib1X, 0.0f); // one click, one point
    // The mark of the reference point reaches at least 4 pixels to the left of x = 120.
    QCOMPARE(f->planImage().pixelColor(116, 80), QColor(Qt::black));
    f->move(120 + 300, 80);
    // The pointer stands 300 pixels right of the reference point at the same height, so the
    // distance is 300 * 0.016933333 = 5.08 metres.
    QCOMPARE(f->text("Label14"), pointerReadout(f->ws(), QPointF(420, 80)).distance);
    QVERIFY(f->text("Label14").startsWith("5.0"));
}

void TestScalaDisegno::siteFileKeepsTheScale()
{
    calibrateFromMenu("100", "150");
    const QString path = f->home->path("Elaborati/scala.ondaviva");
    f->prompts->fileAnswers = {path};
    f->window->msalvasitoClick();
    const Read<SiteFile> read = readSiteFile(path);
    QVERIFY2(read.ok(), qPrintable(read.error()));
    QCOMPARE(read->drawingScale, (DrawingScale{100, 150}));

    // Clearing first makes sure that the values checked after reopening come from the file and are
    // not left over from the dialog.
    f->window->mcanccalClick();
    f->prompts->fileAnswers = {path};
    f->window->mapresitoClick();
    QCOMPARE(f->ws().metresPerPixel, 0.016933333f);
    QCOMPARE(f->ws().drawingScale, (DrawingScale{100, 150}));
    QCOMPARE(f->text("Label16"), QString("metri"));
    // The dialog offers the resolution the site's plan had.
    QString shown;
    // Reads the box without accepting, so no new scale is entered.
    f->prompts->inDialog = [&](QDialog &dialog) { shown = dpiBox(dialog)->text(); };
    f->window->mscaladisegnoClick();
    QCOMPARE(shown, QString("150"));
}

void TestScalaDisegno::dialogFiltersShowWhatOpens()
{
    f->window->maprimappaClick();
    const auto plan = f->prompts->asked.last().dialog.filters;
    QCOMPARE(plan.size(), 4);
    QCOMPARE(plan[0].description, QString("File grafici (*.bmp;*.gif;*.jpg;*.tif)"));
    QCOMPARE(plan[1].description, QString("GeoTIFF georeferenziati (*.tif;*.tiff)"));
    QCOMPARE(plan[2].description, QString("Tutti i File (*.*)"));
    // Splitting at the semicolons compares whole patterns; a search in the joined text would find
    // *.tif inside *.tiff.
    for (const char *pattern : {"*.png", "*.tif", "*.tiff", "*.pdf", "*.bmp", "*.gif", "*.jpg"})
        QVERIFY2(plan[3].patterns.split(';').contains(pattern), pattern);
    f->window->mapriantennaClick();
    const auto antenna = f->prompts->asked.last().dialog.filters;
    QCOMPARE(antenna.size(), 3);
    QCOMPARE(antenna[0].description, QString("*.ant"));
    QCOMPARE(antenna[2].patterns, QString("*.msi;*.pln;*.txt"));
    // Saving writes pictures only.
    f->window->msalvaClick();
    QCOMPARE(f->prompts->asked.last().dialog.filters.size(), 2);
}

QTEST_MAIN(TestScalaDisegno)
#include "tst_scaladisegno.moc"
