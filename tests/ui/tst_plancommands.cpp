#include "windowfixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImageReader>
#include <QtTest>

using namespace ondaviva;

namespace {
const QColor planColour(0, 128, 0);

QImage plan(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(planColour);
    return image;
}
} // namespace

class TestPlanCommands : public QObject
{
    Q_OBJECT
private slots:
    void init() { f = std::make_unique<test::WindowFixture>(); }
    void cleanup() { f.reset(); }

    void openPlanPlacesPictureUnscaled_data();
    void openPlanPlacesPictureUnscaled();
    void openPlanCancelsCalibrationAndSnapshots();
    void cancelledOpenChangesNothing();
    void openSomethingThatIsNoPicture();
    void shippedPlansOpen();
    void pasteFromClipboard();
    void pasteWithEmptyClipboardStillSnapshots();
    void saveOffersSimulazThenTheLastName();
    void saveInTheNamedFormat();
    void saveAsGifIsRefused();
    void printSnapshotsAndPrintsTheCanvas();
    void cancelledPrintThenUndoChangesNothing();

private:
    QString writePlan(const QImage &image, const QString &name)
    {
        const QString path = f->home->path("planimetrie/" + name);
        image.save(path);
        return path;
    }
    std::unique_ptr<test::WindowFixture> f;
};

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
    QCOMPARE(image.pixelColor(300, 200), planColour);
    const bool covers = size.width() >= 640;
    QCOMPARE(image.pixelColor(639, 479) == planColour, covers);
    if (!covers)
        QCOMPARE(image.pixelColor(400, 300), f->plan().backgroundColor());

    const auto &asked = f->prompts->asked.first();
    QCOMPARE(asked.title, QString("Apri planimetria"));
    QCOMPARE(asked.dialog.folder, f->home->root() + "/planimetrie/");
    QCOMPARE(asked.dialog.filters[0].description,
             QString("File grafici (*.bmp;*.gif;*.jpg;*.tif)"));
    QCOMPARE(asked.dialog.filters[0].patterns, QString("*.bmp;*.gif;*.jpg;*.tif"));
    QCOMPARE(asked.dialog.filters[1].description, QString("Tutti i File (*.*)"));
}

void TestPlanCommands::openPlanCancelsCalibrationAndSnapshots()
{
    f->box("Text4")->setText("10");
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
    // The white strokes of the cancelled marks land on the new plan.
    const QImage image = f->planImage();
    QCOMPARE(image.pixelColor(100, 100), QColor(255, 255, 255));
    QCOMPARE(image.pixelColor(200, 100), QColor(255, 255, 255));
    QCOMPARE(image.pixelColor(200, 200), planColour);
    QCOMPARE(test::readBytes(f->undoFile()), before);
    QCOMPARE(QImage(f->snapshotFile()).convertToFormat(QImage::Format_RGB32), image);

    f->window->mannullaClick(); // back to the canvas before the plan
    QCOMPARE(f->planImage().pixelColor(200, 200), QColor(255, 255, 255));
}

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

void TestPlanCommands::openSomethingThatIsNoPicture()
{
    f->press(2, 100, 100);
    const QImage image = f->planImage();
    const QByteArray snapshot = test::readBytes(f->snapshotFile());
    const QString path = f->home->path("planimetrie/broken.bmp");
    test::writeBytes(path, "BM this is no bitmap");
    f->prompts->fileAnswers = {path};
    f->window->maprimappaClick();
    QCOMPARE(f->planImage(), image);
    QCOMPARE(f->ws().calib1X, 100.0f);
    QCOMPARE(test::readBytes(f->snapshotFile()), snapshot);
    QCOMPARE(f->prompts->asked.size(), 1); // the dialog only
}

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
    QGuiApplication::clipboard()->setImage(plan(QSize(100, 100)));
    f->window->findChild<QAction *>("mincolla")->trigger();
    QCOMPARE(f->planImage().pixelColor(50, 50), planColour);
    QCOMPARE(f->planImage().pixelColor(150, 50), f->plan().backgroundColor());
    QCOMPARE(QImage(f->snapshotFile()).convertToFormat(QImage::Format_RGB32), f->planImage());
}

void TestPlanCommands::pasteWithEmptyClipboardStillSnapshots()
{
    QGuiApplication::clipboard()->clear();
    f->press(2, 100, 100);
    const QImage image = f->planImage();
    const QByteArray snapshot = test::readBytes(f->snapshotFile());
    f->window->mincollaClick();
    QCOMPARE(f->planImage(), image);
    QCOMPARE(test::readBytes(f->undoFile()), snapshot);
}

void TestPlanCommands::saveOffersSimulazThenTheLastName()
{
    const QString first = f->home->path("Elaborati/primo.bmp");
    f->prompts->fileAnswers = {first, QString()};
    f->window->msalvaClick();
    f->window->msalvaClick(); // cancelled
    QCOMPARE(f->prompts->asked.size(), 2);
    const auto &once = f->prompts->asked[0];
    QCOMPARE(once.title, QString("Salva file"));
    QCOMPARE(once.dialog.folder, f->home->root() + "/Elaborati");
    QCOMPARE(once.dialog.fileName, QString("Simulaz_1.bmp"));
    QCOMPARE(once.dialog.defaultSuffix, QString("bmp"));
    QCOMPARE(f->prompts->asked[1].dialog.fileName, first);
}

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
    QCOMPARE(QImageReader(bmp).format(), QByteArray("bmp"));
    QCOMPARE(QImage(png).convertToFormat(QImage::Format_RGB32), canvas);
    QCOMPARE(test::readBytes(f->snapshotFile()), snapshot); // saving takes no snapshot
    QCOMPARE(f->planImage(), canvas);
}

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
    const QList<QByteArray> numbers =
        pdf.mid(box, 60).split('[').value(1).split(']').value(0).simplified().split(' ');
    QCOMPARE(numbers.size(), 4);
    QVERIFY(numbers[2].toDouble() > numbers[3].toDouble());
}

void TestPlanCommands::cancelledPrintThenUndoChangesNothing()
{
    f->press(2, 100, 100);
    const QImage canvas = f->planImage();
    f->window->mstampaClick(); // the print dialog is cancelled
    f->window->mannullaClick();
    QCOMPARE(f->planImage(), canvas);
}

QTEST_MAIN(TestPlanCommands)
#include "tst_plancommands.moc"
