/*
 * Drives the plan commands of a real main window (open, paste, save, print, undo, site save and
 * reopen) and checks the canvas, the worksheet, the snapshot and undo files and the prompts. A
 * test queues the answers in `f->prompts`, calls the menu slot, then reads `prompts->asked`, where
 * each question is recorded in order. Answers must be queued before the call, because the command
 * consumes them while it runs; a file or print dialog with nothing queued counts as cancelled.
 * Helpers at the top build pictures of known colours, so that single pixels tell whether a plan
 * was placed, cut, reduced or left alone.
 */
#include "tests/pdfsample.h"
#include "tests/pngheader.h"
#include "tests/ui/readerwatch.h"
#include "tests/ui/windowfixture.h"

#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImageReader>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <algorithm>

using namespace ondaviva;

namespace {
// Differs from the white canvas and from the blue and black that other tests look for, so one
// pixel is enough to tell them apart.
const QColor planColour(0, 128, 0);

// The result is Format_RGB32 because QImage's == also compares formats; images read back from
// files are converted to the same format before they are compared.
QImage plan(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(planColour);
    return image;
}

// Counts the paintings of a widget.
} // namespace

// Qt Test runs each private slot as a test, except `init`, `cleanup` and the `_data` slots. A
// `_data` slot fills the table for the test of the same name, which then runs once per row.
class TestPlanCommands : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every test and again before every row of a table, so worksheet, prompts and
    // window start fresh each time. The system clipboard is not part of the fixture and outlives
    // it.
    void init() { f = std::make_unique<test::WindowFixture>(); }
    void cleanup() { f.reset(); }

    void openPlanPlacesPictureUnscaled_data();
    void openPlanPlacesPictureUnscaled();
    void openPlanCancelsCalibrationAndSnapshots();
    void cancelledOpenChangesNothing();
    void openSomethingThatIsNoPicture_data();
    void openSomethingThatIsNoPicture();
    void shippedPlansOpen();
    void pasteFromClipboard();
    void pasteWithEmptyClipboardStillSnapshots();
    void saveOffersSimulazThenTheLastName();
    void saveInTheNamedFormat();
    void saveAsGifIsRefused();
    void printSnapshotsAndPrintsTheCanvas();
    void cancelledPrintThenUndoChangesNothing();
    void lostSnapshotFileStopsNothing();
    void largePlanOffersToFit_data();
    void largePlanOffersToFit();
    void scannedSheetOffersToFit();
    void fittedPlanKeptAsRead_data();
    void fittedPlanKeptAsRead();
    void fullPlanThroughSaveReopenAndUndo();
    void shortcutsReachTheMenuFromTheBoxes_data();
    void shortcutsReachTheMenuFromTheBoxes();
    void printWithoutSnapshotsPrintsTheCanvas();
    void ordinaryPdfOpensWithoutWaiting();
    void hostilePdfLeavesEverything_data();
    void hostilePdfLeavesEverything();

private:
    // The file format follows from the suffix of `name`. Tests that compare colours exactly use
    // bmp or png, which lose nothing; a jpg would shift them.
    QString writePlan(const QImage &image, const QString &name)
    {
        const QString path = f->home->path("planimetrie/" + name);
        image.save(path);
        return path;
    }
    // A picture of `size`, its left half green and its right half blue, pasted or opened,
    // the question of fitting it answered `fit`; the picture.
    QImage openHalves(bool paste, QSize size, bool fit)
    {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(planColour);
        // With an odd width the spare column is blue: 641 / 2 = 320, so columns 0 to 319 are green
        // and 320 to 640 blue.
        for (int y = 0; y < size.height(); ++y)
            for (int x = size.width() / 2; x < size.width(); ++x)
                picture.setPixel(x, y, qRgb(0, 0, 255));
        // Queued even when the picture fits the canvas; the answer then stays unused, since no
        // question is asked.
        f->prompts->yesNoAnswers = {fit};
        if (paste) {
            QGuiApplication::clipboard()->setImage(picture);
            f->window->mincollaClick();
        } else {
            f->prompts->fileAnswers = {writePlan(picture, "grande.png")};
            f->window->maprimappaClick();
        }
        return picture;
    }
    std::unique_ptr<test::WindowFixture> f;
};

// One size goes past the 640 x 480 canvas both ways, the other leaves most of it bare, so cutting
// and lack of stretching are both covered.
void TestPlanCommands::openPlanPlacesPictureUnscaled_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("800 x 600 is cut") << QSize(800, 600);
    QTest::newRow("320 x 240 fills a quarter") << QSize(320, 240);
}

void TestPlanCommands::openPlanPlacesPictureUnscaled()
{
    QFETCH(QSize, size);
    f->prompts->fileAnswers = {writePlan(plan(size), "plan.bmp")};
    f->window->maprimappaClick();
    const QImage image = f->planImage();
    QCOMPARE(image.size(), QSize(640, 480));
    // This point lies inside both sizes, so it must show the plan in either row.
    QCOMPARE(image.pixelColor(300, 200), planColour);
    const bool covers = size.width() >= 640;
    // The canvas's last pixel: covered by 800 x 600, and bare with 320 x 240 unless the plan had
    // been stretched.
    QCOMPARE(image.pixelColor(639, 479) == planColour, covers);
    if (!covers)
        QCOMPARE(image.pixelColor(400, 300), f->plan().backgroundColor());

    const auto &asked = f->prompts->asked.first();
    QCOMPARE(asked.title, QString("Apri planimetria"));
    QCOMPARE(asked.dialog.folder, f->home->root() + "/planimetrie/");
    // The dialog opens on the pictures' line; GeoTIFFs, which say where they lie on the map,
    // have the next.
    QCOMPARE(asked.dialog.filters[0].description,
             QString("File grafici (*.bmp;*.gif;*.jpg;*.tif)"));
    QCOMPARE(asked.dialog.filters[0].patterns, QString("*.bmp;*.gif;*.jpg;*.tif"));
    QCOMPARE(asked.dialog.filters[1].description,
             QString("GeoTIFF georeferenziati (*.tif;*.tiff)"));
    QCOMPARE(asked.dialog.filters[2].description, QString("Tutti i File (*.*)"));
}

// Opening a plan must drop the scale made on the old one and move the old snapshot into the undo
// file, so that one undo leads back to the canvas before the plan.
void TestPlanCommands::openPlanCancelsCalibrationAndSnapshots()
{
    f->box("Text4")->setText("10");
    // The first two presses mark the ends of the calibration, 200 pixels apart for 10 metres; the
    // third sets the reference point. All the values checked for a reset below were therefore set
    // to something else first.
    f->press(2, 100, 100);
    f->press(2, 300, 100);
    f->press(2, 50, 50);
    const QByteArray before = test::readBytes(f->snapshotFile());
    f->prompts->fileAnswers = {writePlan(plan(QSize(640, 480)), "plan.bmp")};
    f->window->maprimappaClick();

    const Worksheet &ws = f->ws();
    QCOMPARE(ws.calib1X, 0.0f);
    QCOMPARE(ws.refX, 0.0f);
    QCOMPARE(ws.metresPerPixel, 1.0f);
    QCOMPARE(ws.planPath, f->home->path("planimetrie/plan.bmp"));
    QCOMPARE(f->text("Label16"), QString("pixel"));
    QCOMPARE(f->help(), QString("Dal menù 'file' scegliere 'apri antenna' e selezionare il tipo di "
                                "antenna con lobo orizzontale o verticale da usare"));
    // The old plan's marks went with it: the new plan is shown untouched.
    const QImage image = f->planImage();
    QCOMPARE(image, plan(QSize(640, 480)));
    // The latest snapshot has become the undo file byte for byte, and the snapshot file now holds
    // the new plan.
    QCOMPARE(test::readBytes(f->undoFile()), before);
    QCOMPARE(QImage(f->snapshotFile()).convertToFormat(QImage::Format_RGB32), image);

    f->window->mannullaClick(); // back to the canvas before the plan
    // The point is away from the presses at y = 100 and y = 50, so it shows the bare canvas and
    // not a mark.
    QCOMPARE(f->planImage().pixelColor(200, 200), QColor(255, 255, 255));
}

// Only one press is made, so the calibration is half done; cancelling the dialog must leave it
// waiting for its second point. No file answer is queued, which is what cancels.
void TestPlanCommands::cancelledOpenChangesNothing()
{
    f->box("Text4")->setText("10");
    f->press(2, 100, 100);
    const QImage image = f->planImage();
    const QByteArray snapshot = test::readBytes(f->snapshotFile());
    const QString help = f->help();
    f->window->maprimappaClick(); // the dialog is cancelled
    QCOMPARE(f->planImage(), image);
    QCOMPARE(f->ws().calib1X, 100.0f);
    QCOMPARE(f->help(), help);
    QCOMPARE(test::readBytes(f->snapshotFile()), snapshot);
}

// A file that is no picture, or a picture past 16,000 pixels either way (refused by its header,
// naming its size): one message, and the plan stays as it was.
void TestPlanCommands::openSomethingThatIsNoPicture_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("why");
    // Starts with the two letters of the bitmap signature, so neither the suffix nor the first
    // bytes give it away; only decoding fails.
    QTest::newRow("no picture") << "broken.bmp" << QByteArray("BM this is no bitmap")
                                << "non è un'immagine che si possa aprire";
    QTest::newRow("too large") << "lenzuolo.png" << test::pngClaiming(QSize(20000, 20000))
                               << "è di 20000 × 20000 pixel, oltre i 16000 × 16000 che si "
                                  "possono aprire";
}

void TestPlanCommands::openSomethingThatIsNoPicture()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, why);
    f->press(2, 100, 100);
    const QImage image = f->planImage();
    const QByteArray snapshot = test::readBytes(f->snapshotFile());
    // A copy, taken before the command; a reference to the live worksheet would only be compared
    // with itself.
    const Worksheet before = f->ws();
    const QString path = f->home->path("planimetrie/" + name);
    QVERIFY(test::writeBytes(path, content));
    f->prompts->fileAnswers = {path};
    f->window->maprimappaClick();
    QCOMPARE(f->planImage(), image);
    QVERIFY(f->ws() == before); // the plan's name too
    QCOMPARE(test::readBytes(f->snapshotFile()), snapshot);
    QCOMPARE(f->prompts->asked.size(), 2); // the dialog, then the message naming the file
    const auto &message = f->prompts->asked.last();
    QCOMPARE(message.kind, QString("message"));
    QVERIFY(message.icon == Prompts::Icon::Critical);
    QCOMPARE(message.title, QString("Attenzione"));
    QCOMPARE(message.text, "Il file \"" + path + "\" " + why + ": la planimetria non è cambiata.");
}

// Opens the plans one after the other in the same window. Each `wall` is a canvas point that must
// be black, which a blank canvas would not satisfy.
void TestPlanCommands::shippedPlansOpen()
{
    const struct
    {
        const char *name;
        QPoint wall;
    } plans[] = {{"pianta_piano_tipo.gif", {60, 100}}, {"sezione_edificio.gif", {140, 300}}};
    for (const auto &p : plans) {
        f->prompts->fileAnswers = {f->home->path(QString("planimetrie/") + p.name)};
        f->window->maprimappaClick();
        QCOMPARE(f->planImage().pixelColor(p.wall), QColor(0, 0, 0));
    }
}

void TestPlanCommands::pasteFromClipboard()
{
    // A calibration with its marks and a reference point, made on the plan before.
    f->box("Text4")->setText("10");
    // All three presses fall inside the 100 x 100 area that the paste will cover, so a mark drawn
    // again on top of the new plan would show in the comparison of that corner.
    f->press(2, 20, 20);
    f->press(2, 60, 20);
    f->press(2, 30, 40);
    QGuiApplication::clipboard()->setImage(plan(QSize(100, 100)));
    // Triggered through the menu action, not by calling the slot, so the connection between the
    // two is tested as well.
    f->window->findChild<QAction *>("mincolla")->trigger();
    const QImage image = f->planImage();
    // The pasted plan is shown untouched: no white strokes of the old marks on it.
    QCOMPARE(image.copy(0, 0, 100, 100), plan(QSize(100, 100)));
    QCOMPARE(image.pixelColor(150, 50), f->plan().backgroundColor());
    QCOMPARE(QImage(f->snapshotFile()).convertToFormat(QImage::Format_RGB32), image);
    // The old scale does not hold for the new plan.
    QCOMPARE(f->ws().calib1X, 0.0f);
    QCOMPARE(f->ws().refX, 0.0f);
    QCOMPARE(f->ws().metresPerPixel, 1.0f);
    QCOMPARE(f->text("Label16"), QString("pixel"));
}

// With nothing to paste the command still takes a snapshot: the canvas stays the same, but the
// former snapshot moves to the undo file.
void TestPlanCommands::pasteWithEmptyClipboardStillSnapshots()
{
    // The clipboard is shared by the whole run and may still hold a picture from an earlier test.
    QGuiApplication::clipboard()->clear();
    f->press(2, 100, 100);
    const QImage image = f->planImage();
    const QByteArray snapshot = test::readBytes(f->snapshotFile());
    f->window->mincollaClick();
    QCOMPARE(f->planImage(), image);
    QCOMPARE(test::readBytes(f->undoFile()), snapshot);
    QCOMPARE(f->ws().calib1X, 100.0f); // nothing pasted: the calibration goes on
}

void TestPlanCommands::saveOffersSimulazThenTheLastName()
{
    const QString first = f->home->path("Elaborati/primo.bmp");
    // The null string is the second answer and stands for a cancelled dialog.
    f->prompts->fileAnswers = {first, QString()};
    f->window->msalvaClick();
    f->window->msalvaClick(); // cancelled
    QCOMPARE(f->prompts->asked.size(), 2);
    const auto &once = f->prompts->asked[0];
    QCOMPARE(once.title, QString("Salva file"));
    QCOMPARE(once.dialog.folder, f->home->root() + "/Elaborati");
    QCOMPARE(once.dialog.fileName, QString("Simulaz_1.bmp"));
    QCOMPARE(once.dialog.defaultSuffix, QString("bmp"));
    // After a successful save the dialog proposes the full path chosen last, no longer the bare
    // `Simulaz_1.bmp`.
    QCOMPARE(f->prompts->asked[1].dialog.fileName, first);
}

// Saves the same canvas twice, and the suffix of the chosen name decides the format each time.
// Both formats are lossless, so the files must match the canvas pixel for pixel.
void TestPlanCommands::saveInTheNamedFormat()
{
    f->loadAntenna(test::axisAntenna());
    f->box("Text3")->setText("10");
    f->press(1, 320, 240);
    const QImage canvas = f->planImage();
    const QByteArray snapshot = test::readBytes(f->snapshotFile());
    const QString bmp = f->home->path("Elaborati/Simulaz_1.bmp");
    const QString png = f->home->path("Elaborati/Simulaz_1.png");
    f->prompts->fileAnswers = {bmp, png};
    f->window->msalvaClick();
    f->window->msalvaClick();
    QCOMPARE(QImage(bmp).convertToFormat(QImage::Format_RGB32), canvas);
    // QImage recognises a file by its content, so the pixel comparison would also pass for a PNG
    // stored under a .bmp name. Asking the reader for the format rules that out.
    QCOMPARE(QImageReader(bmp).format(), QByteArray("bmp"));
    QCOMPARE(QImage(png).convertToFormat(QImage::Format_RGB32), canvas);
    QCOMPARE(test::readBytes(f->snapshotFile()), snapshot); // saving takes no snapshot
    QCOMPARE(f->planImage(), canvas);
}

// Qt reads GIF but does not write it. The command must answer with an error after the file dialog
// and leave no file behind.
void TestPlanCommands::saveAsGifIsRefused()
{
    const QString gif = f->home->path("Elaborati/Simulaz_1.gif");
    f->prompts->fileAnswers = {gif};
    f->window->msalvaClick();
    QCOMPARE(f->prompts->asked.size(), 2);
    QCOMPARE(f->prompts->asked[1].title, QString("Attenzione"));
    QVERIFY(f->prompts->asked[1].icon == Prompts::Icon::Critical);
    QVERIFY(!QFileInfo::exists(gif));
}

// The rows sit on both sides of the limit: 641 x 100 is too wide by one pixel and is asked about,
// while 640 x 480 fits exactly and is not.
void TestPlanCommands::largePlanOffersToFit_data()
{
    QTest::addColumn<bool>("paste");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("fit"); // the answer; asked only when the plan is larger
    QTest::newRow("open 3000 x 2000, Sì") << false << QSize(3000, 2000) << true;
    QTest::newRow("open 3000 x 2000, No") << false << QSize(3000, 2000) << false;
    QTest::newRow("paste 3000 x 2000, Sì") << true << QSize(3000, 2000) << true;
    QTest::newRow("open 641 x 100, Sì") << false << QSize(641, 100) << true;
    QTest::newRow("paste 640 x 480: never asked") << true << QSize(640, 480) << true;
}

void TestPlanCommands::largePlanOffersToFit()
{
    QFETCH(bool, paste);
    QFETCH(QSize, size);
    QFETCH(bool, fit);
    const QImage picture = openHalves(paste, size, fit);

    const bool larger = size.width() > 640 || size.height() > 480;
    // Counts only the yes/no questions, because opening also records its file dialog and pasting
    // does not.
    const auto questions = std::count_if(f->prompts->asked.begin(), f->prompts->asked.end(),
                                         [](const auto &a) { return a.kind == "yesno"; });
    QCOMPARE(questions, larger ? 1 : 0);
    const QImage image = f->planImage();
    if (!larger) {
        QCOMPARE(image, picture);
        return;
    }
    // Dereferencing is sound here: the QCOMPARE above leaves the test unless exactly one question
    // was found.
    const auto &asked = *std::find_if(f->prompts->asked.begin(), f->prompts->asked.end(),
                                      [](const auto &a) { return a.kind == "yesno"; });
    QCOMPARE(asked.text, QString("La planimetria (%1 × %2 pixel) è più grande dell'area di "
                                 "disegno. Ridurla perché entri tutta?")
                             .arg(size.width())
                             .arg(size.height()));
    QVERIFY(asked.noIsDefault);
    QCOMPARE(asked.title, paste ? QString("Incolla immagine") : QString("Apri planimetria"));
    if (fit) {
        // All of it, proportions kept, from the top-left corner: the blue half reaches the
        // right edge, and below the plan the canvas is bare.
        const QSize fitted = size.scaled(640, 480, Qt::KeepAspectRatio);
        // The last column is blue only if the whole width was reduced: 3000 x 2000 becomes 640 x
        // 426 and 641 x 100 becomes 640 x 99. A plan cut at 640 would still be green there, as its
        // blue half begins at 1500.
        QCOMPARE(image.pixelColor(639, 0), QColor(0, 0, 255));
        QCOMPARE(image.pixelColor(10, 0), planColour);
        // The bottom row is bare only if the reduced plan ends above it, which holds for heights
        // of 426 and 99.
        if (fitted.height() < 479)
            QCOMPARE(image.pixelColor(10, 479), f->plan().backgroundColor());
    } else {
        QCOMPARE(image, picture.copy(0, 0, 640, 480)); // cut at the canvas's edges
    }
}

// An A2 sheet scanned in grey at 300 dpi opens, and Sì shows all of it: the left half dark,
// the right half light, proportions kept, the canvas bare beside it.
void TestPlanCommands::scannedSheetOffersToFit()
{
    const QSize size(4961, 7016);
    QImage sheet(size, QImage::Format_Grayscale8);
    for (int y = 0; y < size.height(); ++y) {
        // Filled a row at a time because the sheet has almost 35 million pixels. Going through
        // `scanLine` also respects the padding Qt adds to align rows to four bytes, here 4961
        // rounded up to 4964.
        uchar *row = sheet.scanLine(y);
        std::fill_n(row, size.width() / 2, uchar(40));
        std::fill_n(row + size.width() / 2, size.width() - size.width() / 2, uchar(200));
    }
    f->prompts->yesNoAnswers = {true};
    f->prompts->fileAnswers = {writePlan(sheet, "foglio_A2.png")};
    f->window->maprimappaClick();

    QCOMPARE(f->prompts->asked.size(), 2); // the dialog, then the question
    QCOMPARE(f->prompts->asked[1].kind, QString("yesno"));
    QCOMPARE(f->prompts->asked[1].text,
             QString("La planimetria (4961 × 7016 pixel) è più grande dell'area di disegno. "
                     "Ridurla perché entri tutta?"));
    const QSize fitted = size.scaled(640, 480, Qt::KeepAspectRatio);
    // The height is the limit: 480 * 4961 / 7016 = 339.4, cut down to 339. The samples below
    // therefore lie at x = 10 in the dark half, at 329 in the light half and at 349 beside the
    // sheet.
    QCOMPARE(fitted, QSize(339, 480));
    const QImage image = f->planImage();
    QCOMPARE(qGray(image.pixel(10, 240)), 40);
    QCOMPARE(qGray(image.pixel(fitted.width() - 10, 240)), 200);
    QCOMPARE(image.pixelColor(fitted.width() + 10, 240), f->plan().backgroundColor());
    QCOMPARE(f->ws().planPath, f->home->path("planimetrie/foglio_A2.png"));
}

void TestPlanCommands::fittedPlanKeptAsRead_data()
{
    QTest::addColumn<bool>("paste");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("fit"); // the answer, when asked
    // The size of the picture stored in the site: that of the file when the plan was reduced, that
    // of the canvas otherwise.
    QTest::addColumn<QSize>("kept");
    // Canvas pixels per pixel of the stored picture: 640 / 2560 = 0.25. When the canvas itself is
    // stored the scale is 1.
    QTest::addColumn<double>("planScale");
    QTest::newRow("open 2560 x 1920, Sì")
        << false << QSize(2560, 1920) << true << QSize(2560, 1920) << 0.25;
    QTest::newRow("paste 2560 x 1920, Sì")
        << true << QSize(2560, 1920) << true << QSize(2560, 1920) << 0.25;
    QTest::newRow("open 2560 x 1920, No")
        << false << QSize(2560, 1920) << false << QSize(640, 480) << 1.0;
    QTest::newRow("open 641 x 100, Sì")
        << false << QSize(641, 100) << true << QSize(641, 100) << 640.0 / 641;
    QTest::newRow("open 320 x 240: never asked")
        << false << QSize(320, 240) << true << QSize(640, 480) << 1.0;
}

// Scaled to fit, the site keeps the picture as it was read; otherwise the canvas as it shows
// the plan, as before.
void TestPlanCommands::fittedPlanKeptAsRead()
{
    QFETCH(bool, paste);
    QFETCH(QSize, size);
    QFETCH(bool, fit);
    QFETCH(QSize, kept);
    QFETCH(double, planScale);
    const QImage picture = openHalves(paste, size, fit);
    const Site &site = f->window->document().site();
    // The stored PNG is decoded and converted, since its own pixel format need not be RGB32 and
    // the comparison below would fail on that alone.
    const QImage plan = QImage::fromData(site.planPng, "PNG").convertToFormat(QImage::Format_RGB32);
    QCOMPARE(plan.size(), kept);
    QCOMPARE(site.planScale, planScale);
    // `kept == size` singles out the rows where the plan was reduced. The 320 x 240 row compares
    // with the canvas, because what is stored there includes the bare part around the plan.
    QCOMPARE(plan, kept == size ? picture : f->planImage());
}

// The full plan goes through Salva sito and Apri sito, and Annulla brings it back.
void TestPlanCommands::fullPlanThroughSaveReopenAndUndo()
{
    QImage picture(2560, 1920, QImage::Format_RGB32);
    picture.fill(planColour);
    f->prompts->yesNoAnswers = {true};
    f->prompts->fileAnswers = {writePlan(picture, "grande.png")};
    f->window->maprimappaClick();
    // A copy, since the document's site is replaced several times below and each return to the
    // full plan is measured against this one.
    const Site full = f->window->document().site();
    QCOMPARE(full.planScale, 0.25);
    const QString path = f->home->path("Elaborati/grande.ondaviva");
    f->prompts->fileAnswers = {path};
    f->window->msalvasitoClick();

    // A small plan replaces the big one without a question, so no further yes/no answer is needed;
    // its scale of 1 proves that the later 0.25 was really restored.
    f->prompts->fileAnswers = {writePlan(plan(QSize(100, 100)), "piccola.png")};
    f->window->maprimappaClick();
    QCOMPARE(f->window->document().site().planScale, 1.0);
    f->window->mannullaClick();
    QCOMPARE(f->window->document().site().planPng, full.planPng);
    QCOMPARE(f->window->document().site().planScale, 0.25);

    // Undo has already brought the full plan back, so it is replaced once more; otherwise
    // reopening the site would have nothing to change.
    f->prompts->fileAnswers = {writePlan(plan(QSize(100, 100)), "piccola.png")};
    f->window->maprimappaClick();
    f->prompts->fileAnswers = {path};
    f->window->mapresitoClick();
    QCOMPARE(f->window->document().site().planPng, full.planPng);
    QCOMPARE(f->window->document().site().planScale, 0.25);
}

void TestPlanCommands::shortcutsReachTheMenuFromTheBoxes_data()
{
    QTest::addColumn<QString>("box");
    QTest::newRow("power box") << "Text3";
    QTest::newRow("calibration box") << "Text4";
}

// A QLineEdit handles Ctrl+V and Ctrl+Z itself when it has the focus. These keys must reach the
// menu commands instead, from either box.
void TestPlanCommands::shortcutsReachTheMenuFromTheBoxes()
{
    QFETCH(QString, box);
    f->window->show();
    f->window->activateWindow();
    // Key presses become shortcuts only in an active window, and focus arrives through the event
    // loop, hence the wait before the first key.
    QApplication::setActiveWindow(f->window.get());
    QLineEdit *edit = f->box(box);
    edit->setFocus();
    QVERIFY(QTest::qWaitFor([&] { return edit->hasFocus(); }));

    // Ctrl+V right after the start: the plan on the clipboard, not text in the box.
    QGuiApplication::clipboard()->setImage(plan(QSize(100, 100)));
    const QString typed = edit->text();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(f->planImage().pixelColor(50, 50), planColour);
    QCOMPARE(edit->text(), typed);

    // Type into the box, draw, then Ctrl+Z: the drawing goes, the typing stays.
    QTest::keyClicks(edit, "5");
    const QString afterTyping = edit->text();
    const QImage pasted = f->planImage();
    // Gives the calibration a length, so that the press draws a mark for undo to remove. In the
    // Text4 row this also overwrites what was typed, which is why 10 is expected at the end.
    f->box("Text4")->setText("10");
    f->press(2, 300, 300);
    QVERIFY(f->planImage() != pasted);
    // Setting up the drawing may have moved the focus, and Ctrl+Z has to be sent from the box
    // under test.
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f->planImage(), pasted);
    QCOMPARE(edit->text(), box == "Text4" ? QString("10") : afterTyping);
}

// With the snapshot file gone, the next press must still count, and it writes the file anew from
// the canvas.
void TestPlanCommands::lostSnapshotFileStopsNothing()
{
    QVERIFY(QFile::remove(f->snapshotFile()));
    f->box("Text4")->setText("10");
    f->press(2, 100, 100);
    QCOMPARE(f->text("Text4"), QString("10")); // the click went through
    QCOMPARE(QImage(f->snapshotFile()).convertToFormat(QImage::Format_RGB32), f->planImage());
    f->press(2, 300, 100);
    // 10 metres over the 200 pixels between x = 100 and x = 300.
    QCOMPARE(f->ws().metresPerPixel, 0.05f);
    QCOMPARE(f->text("Label16"), QString("metri"));

    QTemporaryDir out;
    // Setting this path makes the print prompt succeed and send the page to a PDF file; left
    // empty, the prompt is cancelled.
    f->prompts->printToPdf = out.filePath("stampa.pdf");
    f->window->mstampaClick();
    QVERIFY(test::readBytes(out.filePath("stampa.pdf")).contains("/Image"));
}

void TestPlanCommands::printWithoutSnapshotsPrintsTheCanvas()
{
    f->press(2, 100, 100);
    const QImage canvas = f->planImage();
    // No snapshot can be written at all: a file stands where the folder was.
    QVERIFY(QDir(f->home->path("temp")).removeRecursively());
    // The folder has to be removed first, as a file cannot take its name while it exists. From
    // here on, nothing can be written below that path.
    QVERIFY(test::writeBytes(f->home->path("temp"), "not a folder"));
    QTemporaryDir out;
    f->prompts->printToPdf = out.filePath("stampa.pdf");
    f->window->mstampaClick();
    QCOMPARE(f->planImage(), canvas);
    const QByteArray pdf = test::readBytes(out.filePath("stampa.pdf"));
    QVERIFY(pdf.startsWith("%PDF"));
    QVERIFY(pdf.contains("/Image")); // the canvas, not an empty page
}

// Printing takes a snapshot like the commands that change the plan, so the former snapshot must
// turn up in the undo file while the canvas stays the same.
void TestPlanCommands::printSnapshotsAndPrintsTheCanvas()
{
    f->press(2, 100, 100);
    const QByteArray before = test::readBytes(f->snapshotFile());
    const QImage canvas = f->planImage();
    QTemporaryDir out;
    f->prompts->printToPdf = out.filePath("stampa.pdf");
    f->window->mstampaClick();
    QCOMPARE(f->prompts->asked.last().kind, QString("print"));
    QCOMPARE(f->prompts->asked.last().title, QString("Stampa"));
    QCOMPARE(test::readBytes(f->undoFile()), before);
    QCOMPARE(f->planImage(), canvas);
    QCOMPARE(f->plan().backgroundPicture().convertToFormat(QImage::Format_RGB32), canvas);
    const QByteArray pdf = test::readBytes(out.filePath("stampa.pdf"));
    QVERIFY(pdf.startsWith("%PDF"));
    QVERIFY(pdf.contains("/Image"));
    // Landscape: the media box is wider than high.
    const int box = pdf.indexOf("/MediaBox");
    QVERIFY(box > 0);
    // Takes the text between the brackets: `/MediaBox [0 0 842 595]` gives 0, 0, 842 and 595.
    // `value` returns an empty array when a bracket is missing, so a malformed entry fails the
    // count below instead of reading past the list.
    const QList<QByteArray> numbers =
        pdf.mid(box, 60).split('[').value(1).split(']').value(0).simplified().split(' ');
    QCOMPARE(numbers.size(), 4);
    // The box starts with its lower-left corner; the third and fourth numbers are the right and
    // top edges.
    QVERIFY(numbers[2].toDouble() > numbers[3].toDouble());
}

// Undo returns to the canvas as it stood when printing was chosen, so the earlier press must still
// be there afterwards.
void TestPlanCommands::cancelledPrintThenUndoChangesNothing()
{
    f->press(2, 100, 100);
    const QImage canvas = f->planImage();
    f->window->mstampaClick(); // the print dialog is cancelled
    f->window->mannullaClick();
    QCOMPARE(f->planImage(), canvas);
}

// An ordinary drawing opens at once, without a progress dialog in the way.
void TestPlanCommands::ordinaryPdfOpensWithoutWaiting()
{
    const QString pdf = f->home->path("planimetrie/catasto.pdf");
    QVERIFY(test::writeRectanglesPdf(pdf, {QRect(100, 100, 200, 100)}));
    f->prompts->fileAnswers = {pdf};
    f->window->maprimappaClick();
    // The page, 842 points wide, is scaled to the canvas's 640 pixels, a factor of about 0.76. The
    // point (150, 150) inside the rectangle lands on pixel (114, 114).
    const double k = 640.0 / 842.0;
    QCOMPARE(f->planImage().pixelColor(int(150 * k), int(150 * k)), QColor(Qt::black));
    QCOMPARE(f->ws().planPath, pdf);
    QVERIFY(!f->window->findChild<QProgressDialog *>());
}

void TestPlanCommands::hostilePdfLeavesEverything_data()
{
    QTest::addColumn<bool>("annulla"); // else the reader runs past its time bound
    QTest::newRow("Annulla") << true;
    QTest::newRow("past the time bound") << false;
}

// A PDF whose reading does not end by itself is stopped by the user or by the time bound. Both
// ways must leave plan, calibration, snapshot and help as they were; only the time bound adds a
// message.
void TestPlanCommands::hostilePdfLeavesEverything()
{
    QFETCH(bool, annulla);
    // A plan and its calibration, which must come through.
    f->prompts->fileAnswers = {writePlan(plan(QSize(640, 480)), "plan.bmp")};
    f->window->maprimappaClick();
    f->calibrate("10", {100, 100}, {300, 100});
    const QImage image = f->planImage();
    const Worksheet before = f->ws();
    const QByteArray snapshot = test::readBytes(f->snapshotFile());
    const QString help = f->help();
    // Preparing the plan has already recorded prompts, so the later checks count from here.
    const qsizetype asked = f->prompts->asked.size();

    const QString pdf = f->home->path("planimetrie/ciclo.pdf");
    QVERIFY(test::writeBytes(pdf, test::selfPointingPagesPdf()));
    // With Annulla the bound is far off, so that only the button can end the reading. In the other
    // row 2 seconds keep the test short, and the message must quote that figure.
    pdfBounds().time = std::chrono::seconds(annulla ? 60 : 2);
    // Watched from the window's event loop while the reader works, as the user sees it.
    test::ReaderWatch watch(f->window.get(), f->control("Picture1"), annulla);
    QElapsedTimer clock;
    clock.start();
    f->prompts->fileAnswers = {pdf};
    f->window->maprimappaClick();
    watch.stop();

    QVERIFY(watch.clicked);
    QVERIFY(watch.shown);
    QCOMPARE(watch.title, QString("Apri planimetria"));
    QCOMPARE(watch.label, QString("Lettura del disegno \"ciclo.pdf\"..."));
    QCOMPARE(watch.button, QString("Annulla"));
    // Repeated paintings of the canvas during the reading show that the window kept handling
    // events and was not frozen.
    QVERIFY2(watch.paintings >= 3, qPrintable(QString::number(watch.paintings)));
    // Well below the 60 seconds of the Annulla row, so there it was the button, not the bound,
    // that ended the reading.
    QVERIFY(clock.elapsed() < 15'000);
    QVERIFY(!f->window->findChild<QProgressDialog *>());
    // Everything as it was: the plan, its calibration, the snapshot, the help.
    QCOMPARE(f->planImage(), image);
    QVERIFY(f->ws() == before);
    QCOMPARE(test::readBytes(f->snapshotFile()), snapshot);
    QCOMPARE(f->help(), help);
    if (annulla) {
        QCOMPARE(f->prompts->asked.size(), asked + 1); // the file dialog, no message
        return;
    }
    QCOMPARE(f->prompts->asked.size(), asked + 2);
    const auto &message = f->prompts->asked.last();
    QCOMPARE(message.kind, QString("message"));
    QVERIFY(message.icon == Prompts::Icon::Critical);
    QCOMPARE(message.title, QString("Attenzione"));
    QCOMPARE(message.text, "Il disegno PDF non si può aprire: la lettura di \"" +
                               QDir::toNativeSeparators(pdf) +
                               "\" ha superato i 2 secondi. La planimetria non è cambiata.");
}

// Supplies `main`, with the application object the widgets need, and runs the test slots. The moc
// file is included after it because a class with Q_OBJECT is declared in this source file and not
// in a header.
QTEST_MAIN(TestPlanCommands)
#include "tst_plancommands.moc"
