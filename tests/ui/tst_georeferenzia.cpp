// The plan placed on the map: GeoTIFF plans, Modifica > Georeferenzia planimetria and the
// pointer's E and N, through the main window.
#include "model/numbers.h"
#include "tests/geotiffsample.h"
#include "tests/ui/windowfixture.h"
#include "ui/commands/buildingcommands.h"
#include "ui/georeferenzia.h"
#include "ui/texts.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QMenu>
#include <QShortcut>
#include <QTemporaryDir>
#include <QtTest>

using namespace ondaviva;

namespace {

// Checks how a plan gets its place on the map, from a GeoTIFF's own data or from two clicked
// points with typed coordinates, and how it loses it. Each test drives a new main window: answers
// go into f->prompts before the click that asks for them, and an inDialog callback plays the user
// inside a dialog. Results are read from the worksheet's georeference and scale, the help box and
// the canvas. Refused or cancelled attempts compare the worksheet or canvas and the snapshot file
// with copies taken beforehand. The GeoTIFF samples need gdal_translate.
QString georeferencedHelp(const QString &how, const QString &crs, const QString &metres)
{
    return QStringLiteral("Planimetria georeferenziata %1 (%2), e calibrata da questa: %3 m per "
                          "pixel. Una nuova calibrazione con il tasto destro del mouse o con la "
                          "scala del disegno toglie la georeferenziazione.")
        .arg(how, crs, metres);
}

const QString dropped =
    QStringLiteral("La nuova calibrazione ha tolto la georeferenziazione della planimetria.");

// What the user types in the dialog: E1, N1, E2, N2 and the system.
struct Typed
{
    // Must hold four strings in the order E1, N1, E2, N2, since fill() reads indexes 0 to 3
    // without checking the size.
    QStringList coordinates;
    QString crs;
};

// Finds the boxes by object name, so those names must match the dialog's. The system goes in as
// edit text rather than as a chosen item, which lets a test type one that is not in the list.
void fill(QDialog &dialog, const Typed &typed)
{
    const char *names[] = {"est1", "nord1", "est2", "nord2"};
    for (int i = 0; i < 4; ++i)
        dialog.findChild<QLineEdit *>(names[i])->setText(typed.coordinates[i]);
    dialog.findChild<QComboBox *>("crs")->setEditText(typed.crs);
}

} // namespace

class TestGeoreferenzia : public QObject
{
    Q_OBJECT
private slots:
    void init() { f = std::make_unique<test::WindowFixture>(); }
    void cleanup() { f.reset(); }

    void lastItemOfModifica();
    void geoTiffPlanIsPlaced_data();
    void geoTiffPlanIsPlaced();
    void geoTiffOutOfRangeRefused();
    void geoTiffWithoutSystemOpensAsPicture();
    void plainTiffOpensAsAPicture();
    void twoPointsPlaceThePlan();
    void refusedValuesKeepTheDialogOpen_data();
    void refusedValuesKeepTheDialogOpen();
    void cancelledDialogChangesNothing();
    void givingUpTheClicks_data();
    void givingUpTheClicks();
    void anotherPlanGivesUpTheClicks_data();
    void anotherPlanGivesUpTheClicks();
    void systemOfferedIsTheSites_data();
    void systemOfferedIsTheSites();
    void calibrationByClicksDropsThePlace();
    void readOutShowsEastAndNorth();

private:
    // Returns an empty path when the file could not be made. Callers check it with QVERIFY, which
    // returns without a value and so cannot be used in here.
    QString geoTiff(const QString &name, QSize size, const QStringList &options)
    {
        const QString path = test::writeGeoTiff(m_dir.path(), name, size, options);
        if (path.isEmpty())
            qWarning("gdal_translate did not make %s", qPrintable(name));
        return path;
    }
    // The two clicks and the dialog, answered with `typed` and OK.
    void placeByClicks(QPointF first, QPointF second, const Typed &typed)
    {
        f->window->mgeorefClick();
        f->press(1, float(first.x()), float(first.y()));
        // The dialog opens inside the second press, so the callback must be in place before that
        // click. It captures the arguments by reference, which is why it is cleared before this
        // method returns.
        f->prompts->inDialog = [&](QDialog &dialog) {
            fill(dialog, typed);
            dialog.accept();
        };
        f->press(1, float(second.x()), float(second.y()));
        f->prompts->inDialog = nullptr;
    }
    // Counts only the entries of kind "dialog"; the messages shown to the user are recorded in the
    // same list under another kind.
    int dialogsAsked() const
    {
        return int(std::count_if(f->prompts->asked.begin(), f->prompts->asked.end(),
                                 [](const auto &a) { return a.kind == "dialog"; }));
    }

    // Lives as long as the test object, while `f` is rebuilt for each row: files written by one
    // row are still there in the next, and the same name is used again.
    QTemporaryDir m_dir;
    std::unique_ptr<test::WindowFixture> f;
};

void TestGeoreferenzia::lastItemOfModifica()
{
    // Looks at the menu's last action, so an item added after this one makes the test fail.
    QAction *last = f->window->findChild<QMenu *>("msettings")->actions().last();
    QCOMPARE(last->objectName(), QStringLiteral("mgeoref"));
    QCOMPARE(last->text(), QStringLiteral("Georeferenzia planimetria..."));
}

// Every plan covers 640 m × 480 m from E 514000, N 5034480. Canvas (0, 0) is half a canvas
// pixel in from that corner: 0.5 m at 1 m a pixel, 0.25 m at 0.5 m.
void TestGeoreferenzia::geoTiffPlanIsPlaced_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("fit"); // the answer to "Ridurla perché entri tutta?"
    QTest::addColumn<float>("metresPerPixel");
    QTest::addColumn<double>("east0");
    QTest::addColumn<double>("north0");
    QTest::newRow("canvas size") << QSize(640, 480) << false << 1.0f << 514000.5 << 5034479.5;
    // 1280 pixels over 640 m are 0.5 m each; halved to fit the 640-pixel canvas they become 1 m,
    // so the expected place is that of the first row.
    QTest::newRow("twice, scaled to fit")
        << QSize(1280, 960) << true << 1.0f << 514000.5 << 5034479.5;
    // Kept at full size, a pixel stays 0.5 m and half of it is 0.25 m: E 514000 + 0.25 and N
    // 5034480 - 0.25.
    QTest::newRow("twice, not scaled")
        << QSize(1280, 960) << false << 0.5f << 514000.25 << 5034479.75;
}

void TestGeoreferenzia::geoTiffPlanIsPlaced()
{
    QFETCH(QSize, size);
    QFETCH(bool, fit);
    QFETCH(float, metresPerPixel);
    QFETCH(double, east0);
    QFETCH(double, north0);
    const QString path = geoTiff("ortofoto.tif", size, test::utmPlanOptions());
    QVERIFY(!path.isEmpty());
    // The snapshot of the canvas as it was before the plan. After the opening the undo file must
    // hold these same bytes, which shows that placing the plan added no undo step of its own.
    const QByteArray before = test::readBytes(f->snapshotFile());
    f->prompts->yesNoAnswers = {fit};
    f->prompts->fileAnswers = {path};
    f->window->maprimappaClick();

    const Worksheet &ws = f->ws();
    QCOMPARE(ws.planPath, path);
    QVERIFY(ws.georeference);
    QCOMPARE(ws.georeference->crs, QStringLiteral("EPSG:32632"));
    QCOMPARE(ws.georeference->from, Georeference::From::GeoTiff);
    QCOMPARE(ws.georeference->east0, east0);
    QCOMPARE(ws.georeference->north0, north0);
    QCOMPARE(ws.georeference->rotation, 0.0);
    QCOMPARE(ws.metresPerPixel, metresPerPixel);
    QCOMPARE(f->text("Label16"), QStringLiteral("metri"));
    QCOMPARE(f->help(),
             georeferencedHelp("dai dati del GeoTIFF", "EPSG:32632", plainNumber(metresPerPixel)));
    // The picture's black top-left pixel, blended with its neighbours when scaled.
    QVERIFY(qGray(f->planImage().pixel(0, 0)) < (fit ? 255 : 1));
    // One undo step: the one before it is the canvas before the plan.
    QCOMPARE(test::readBytes(f->undoFile()), before);
    f->window->mannullaClick();
    QCOMPARE(f->planImage().pixelColor(0, 0), QColor(255, 255, 255));
}

// 1e7 m a pixel: beyond any calibration, refused from its tags; nothing changes.
void TestGeoreferenzia::geoTiffOutOfRangeRefused()
{
    // The corners given span 640000000 m over 64 pixels and 480000000 m over 48, which is 10000000
    // m a pixel both ways.
    const QString path =
        geoTiff("mondo.tif", QSize(64, 48),
                {"-a_srs", "EPSG:32632", "-a_ullr", "0", "480000000", "640000000", "0"});
    QVERIFY(!path.isEmpty());
    const QImage image = f->planImage();
    const QByteArray snapshot = test::readBytes(f->snapshotFile());
    f->prompts->fileAnswers = {path};
    f->window->maprimappaClick();
    QVERIFY(!f->ws().georeference);
    QVERIFY(f->ws().planPath.isEmpty());
    QCOMPARE(f->planImage(), image);
    QCOMPARE(test::readBytes(f->snapshotFile()), snapshot);
    QCOMPARE(f->prompts->asked.last().kind, QStringLiteral("message"));
    // Only the start and the end of the message are compared; the limits it quotes in between are
    // left free.
    const QString text = f->prompts->asked.last().text;
    QVERIFY2(text.startsWith(QStringLiteral("Il GeoTIFF \"%1\" ha 10000000 m per pixel, fuori dai "
                                            "limiti della calibrazione")
                                 .arg(QDir::toNativeSeparators(path))),
             qPrintable(text));
    QVERIFY2(text.endsWith(QStringLiteral(": la planimetria non è cambiata.")), qPrintable(text));
}

// A transform without its system says where, but not in which map: its own tags do not place
// it, and it opens as any picture, the help box saying why.
void TestGeoreferenzia::geoTiffWithoutSystemOpensAsPicture()
{
    const QString path = geoTiff("senzasistema.tif", QSize(64, 48), test::utmPlanOptions(false));
    QVERIFY(!path.isEmpty());
    // The count before the opening, to show that the missing system is reported in the help box
    // and not with a message to dismiss.
    const qsizetype asked = f->prompts->asked.size();
    f->prompts->fileAnswers = {path};
    f->window->maprimappaClick();
    QCOMPARE(f->prompts->asked.size(), asked + 1); // the file dialog only
    QCOMPARE(f->ws().planPath, path);
    QVERIFY(!f->ws().georeference);
    // The sample's black corner pixel is at the canvas's corner: the picture was opened even
    // though it was not placed.
    QCOMPARE(f->planImage().pixelColor(0, 0), QColor(0, 0, 0));
    QVERIFY2(f->help().startsWith(QStringLiteral("Il TIFF \"%1\" ha una trasformazione ma nessun "
                                                 "sistema di riferimento: non è georeferenziato")
                                      .arg(QDir::toNativeSeparators(path))),
             qPrintable(f->help()));
}

void TestGeoreferenzia::plainTiffOpensAsAPicture()
{
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString path = m_dir.filePath("scansione.tif");
    QVERIFY(picture.save(path, "TIFF"));
    f->prompts->fileAnswers = {path};
    f->window->maprimappaClick();
    QCOMPARE(f->ws().planPath, path);
    // A point inside the 64 × 48 picture, so its red shows that the scan itself is on the canvas.
    QCOMPARE(f->planImage().pixelColor(10, 10), QColor(255, 0, 0));
    QVERIFY(!f->ws().georeference);
    // With no transform to calibrate from, the scale stays at 1 m a pixel.
    QCOMPARE(f->ws().metresPerPixel, 1.0f);
}

// Points 200 pixels apart along the canvas's x, 100 m apart due east: 0.5 m a pixel, north
// up; canvas (0, 0) lies 50 m west and 50 m north of the first point (100, 100).
void TestGeoreferenzia::twoPointsPlaceThePlan()
{
    // With an antenna loaded, the click at the end of the test can draw a lobe once the placing is
    // over.
    f->loadAntenna(test::axisAntenna());
    const QImage image = f->planImage();
    const QByteArray before = test::readBytes(f->snapshotFile());
    // Triggers the menu's action instead of calling mgeorefClick() as the other tests do, so the
    // connection between the two is covered as well.
    f->window->findChild<QAction *>("mgeoref")->trigger();
    QCOMPARE(f->help(), QStringLiteral("Clicca con il tasto sinistro del mouse sul primo punto di "
                                       "coordinate note (Esc per rinunciare)"));
    f->press(1, 100, 100);
    QCOMPARE(f->help(), QStringLiteral("Clicca con il tasto sinistro del mouse sul secondo punto "
                                       "di coordinate note (Esc per rinunciare)"));
    QString title;
    // The title is only stored here and compared after the click: a failing QCOMPARE inside the
    // callback would return from the callback alone and let the test go on.
    f->prompts->inDialog = [&](QDialog &dialog) {
        title = dialog.windowTitle();
        // The system is typed as the list shows it, description included; the worksheet must keep
        // only the code EPSG:32632.
        fill(dialog, {{"514000", "5034000", "514100", "5034000"}, "EPSG:32632 - WGS 84 / UTM 32N"});
        dialog.accept();
    };
    f->press(1, 300, 100);
    QCOMPARE(title, QStringLiteral("Georeferenzia planimetria"));
    // The clicks drew no lobe and took no snapshot of their own.
    QCOMPARE(f->planImage(), image);
    QVERIFY(f->window->document().site().sources.empty());
    QCOMPARE(test::readBytes(f->undoFile()), before);
    const Worksheet &ws = f->ws();
    QVERIFY(ws.georeference);
    // 100 m between the two map points over 200 pixels between the two clicks.
    QCOMPARE(ws.metresPerPixel, 0.5f);
    QCOMPARE(ws.georeference->crs, QStringLiteral("EPSG:32632"));
    QCOMPARE(ws.georeference->from, Georeference::From::ControlPoints);
    QCOMPARE(ws.georeference->rotation, 0.0);
    // 514000 - 100 × 0.5 for the east and 5034000 + 100 × 0.5 for the north: canvas y grows
    // downwards, so going up from the first point to row 0 adds to the north.
    QCOMPARE(ws.georeference->east0, 513950.0);
    QCOMPARE(ws.georeference->north0, 5034050.0);
    QCOMPARE(f->help(), georeferencedHelp("da due punti", "EPSG:32632", plainNumber(0.5f)));
    // The next left click draws lobes again.
    f->box("Text3")->setText("10");
    f->press(1, 320, 240);
    // Still the one dialog of the placing: this last click was not taken as a new point of known
    // coordinates.
    QCOMPARE(dialogsAsked(), 1);
    QVERIFY(f->planImage() != image);
}

void TestGeoreferenzia::refusedValuesKeepTheDialogOpen_data()
{
    QTest::addColumn<QStringList>("coordinates");
    QTest::addColumn<QString>("crs");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focused"); // the box named, empty for none
    // Valid coordinates, used by the rows where the system alone must be what is refused.
    const QStringList good = {"514000", "5034000", "514100", "5034000"};
    const QString unknown = QStringLiteral("Il sistema di riferimento \"%1\" non è conosciuto: "
                                           "bisogna indicarne uno con il suo codice EPSG, per "
                                           "esempio EPSG:32632.");
    // Two commas leave no reading of the text as a number. The message names the box by its label,
    // while the focus is checked by its object name.
    QTest::newRow("bad number") << QStringList{"514000", "5034000,0,0", "514100", "5034000"}
                                << "EPSG:32632"
                                << "Il valore della casella 'N del punto 1 (m)' deve essere un "
                                   "numero."
                                << "nord1";
    QTest::newRow("unknown system") << good << "EPSG:999999" << unknown.arg("EPSG:999999") << "crs";
    QTest::newRow("geographic system")
        << good << "EPSG:4326"
        << QStringLiteral("EPSG:4326 è un sistema geografico: serve un sistema proiettato, in "
                          "metri, per esempio EPSG:32632.")
        << "crs";
    // Both points have the same E and N, so their distance is 0 and gives no scale. No single box
    // is at fault, hence no focus to check.
    QTest::newRow("one map point")
        << QStringList{"514000", "5034000", "514000", "5034000"} << "EPSG:32632"
        << "I due punti coincidono, sulla planimetria o nelle "
           "coordinate: servono due punti distinti."
        << "";
    // A tenth of a millimetre over 200 pixels: no map point far enough for too large a scale
    // lies on the map.
    QTest::newRow("out of range")
        << QStringList{"514000", "5034000", "514000.0001", "5034000"} << "EPSG:32632"
        << "I due punti danno 5.00000023748726E-07 m per pixel, fuori dall'intervallo della calibrazione: la "
           "planimetria non è cambiata."
        << "";
    // Point 1 at E 0, N 0 lies within the quoted ranges, so point 2 is the one named. Its N is in
    // range too, and the focus goes to the E box.
    QTest::newRow("point a continent away")
        << QStringList{"0", "0", "400000000", "0"} << "EPSG:32632"
        << "Il punto 2, E 400000000 N 0 (caselle 'E del punto 2 (m)' e 'N del punto 2 (m)'), è "
           "fuori dall'area d'uso del sistema \"EPSG:32632\" (est da -501936 a 1501936 m, nord "
           "da -9329005 a 18658010 m)."
        << "est2";
    // The mirror case: point 2 is good and E -5000000 is below the -501936 limit, so the first
    // point and its E box are named.
    QTest::newRow("first point west of the zone")
        << QStringList{"-5000000", "5034000", "514100", "5034000"} << "EPSG:32632"
        << "Il punto 1, E -5000000 N 5034000 (caselle 'E del punto 1 (m)' e 'N del punto 1 (m)'), "
           "è fuori dall'area d'uso del sistema \"EPSG:32632\" (est da -501936 a 1501936 m, nord "
           "da -9329005 a 18658010 m)."
        << "est1";
}

void TestGeoreferenzia::refusedValuesKeepTheDialogOpen()
{
    QFETCH(QStringList, coordinates);
    QFETCH(QString, crs);
    QFETCH(QString, message);
    QFETCH(QString, focused);
    f->box("Text4")->setText("10");
    // Two right clicks 200 pixels apart calibrate the plan on the 10 typed above, so the refusal
    // has a calibration to leave untouched.
    f->press(2, 50, 50);
    f->press(2, 250, 50);
    const Worksheet was = f->ws();
    const QImage image = f->planImage();
    const QByteArray snapshot = test::readBytes(f->snapshotFile());
    f->window->mgeorefClick();
    f->press(1, 100, 100);
    bool stayedOpen = false;
    QString focusName;
    f->prompts->inDialog = [&](QDialog &dialog) {
        // isVisible() is false for a dialog that was never shown, so without this the check that
        // it stayed open could not succeed.
        dialog.show();
        fill(dialog, {coordinates, crs});
        dialog.accept();
        // Rejected is also the result of a dialog not yet finished, so it shows only that OK was
        // not accepted; being visible shows that the dialog did not close.
        stayedOpen = dialog.result() == QDialog::Rejected && dialog.isVisible();
        if (QWidget *focus = dialog.focusWidget())
            focusName = focus->objectName();
        // Leaves the dialog as Cancel would, after its state has been noted. The comparisons below
        // therefore cover the refusal and the cancelling together.
        dialog.reject();
    };
    f->press(1, 300, 100);
    QVERIFY(stayedOpen);
    QCOMPARE(f->prompts->asked.last().kind, QStringLiteral("message"));
    QCOMPARE(f->prompts->asked.last().text, message);
    if (!focused.isEmpty())
        QCOMPARE(focusName, focused);
    // Compares the whole worksheet, the earlier calibration included, and not just the absence of
    // a georeference.
    QCOMPARE(f->ws(), was);
    QCOMPARE(f->planImage(), image);
    QCOMPARE(test::readBytes(f->snapshotFile()), snapshot);
}

// Cancel after a mistake: nothing changes, the help box says so.
void TestGeoreferenzia::cancelledDialogChangesNothing()
{
    const Worksheet was = f->ws();
    const QByteArray snapshot = test::readBytes(f->snapshotFile());
    f->window->mgeorefClick();
    f->press(1, 100, 100);
    f->press(1, 300, 100); // the dialog is cancelled
    QCOMPARE(dialogsAsked(), 1);
    QCOMPARE(f->ws(), was);
    QCOMPARE(test::readBytes(f->snapshotFile()), snapshot);
    QCOMPARE(f->help(),
             QStringLiteral("Georeferenziazione annullata: la planimetria non è cambiata."));
}

void TestGeoreferenzia::givingUpTheClicks_data()
{
    QTest::addColumn<bool>("escape"); // else the menu item again
    QTest::addColumn<int>("clicksBefore");
    QTest::newRow("Esc before the first") << true << 0;
    QTest::newRow("Esc after the first") << true << 1;
    // Choosing the item while a click is awaited gives up the placing; it does not start again
    // from the first point.
    QTest::newRow("the item again after the first") << false << 1;
}

void TestGeoreferenzia::givingUpTheClicks()
{
    QFETCH(bool, escape);
    QFETCH(int, clicksBefore);
    f->window->mgeorefClick();
    if (clicksBefore > 0)
        f->press(1, 100, 100);
    if (escape) {
        // Emits the signal of the shortcuts bound to Esc directly, which runs what is connected to
        // them without a key event and the active window it would need.
        for (QShortcut *shortcut : f->window->findChildren<QShortcut *>())
            if (shortcut->key() == QKeySequence(Qt::Key_Escape))
                emit shortcut->activated();
    } else {
        f->window->mgeorefClick();
    }
    QCOMPARE(f->help(),
             QStringLiteral("Georeferenziazione annullata: la planimetria non è cambiata."));
    // The clicks are the plan's again.
    f->press(1, 300, 100);
    // Two clicks are enough to complete a placing begun from nothing, and more than enough if the
    // first point had been kept, so no dialog after them proves that neither happened.
    f->press(1, 350, 100);
    QCOMPARE(dialogsAsked(), 0);
    QVERIFY(!f->ws().georeference);
}

// Another plan while the clicks are awaited, by every way one comes: the clicks are given up
// without a word, the help box goes on as for any new plan, and the next clicks are the new
// plan's. A section's two points too.
void TestGeoreferenzia::anotherPlanGivesUpTheClicks_data()
{
    QTest::addColumn<QString>("awaited"); // "georeferenzia", "sezione" or "edificio"
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("clicksBefore");
    // These rows give one click first, so a point is already held when the other plan arrives; the
    // row after the loop covers the wait for the first click.
    for (const char *how : {"Apri planimetria", "Incolla", "Apri sito", "Annulla"})
        QTest::addRow("georeferenzia, %s", how) << "georeferenzia" << how << 1;
    QTest::newRow("georeferenzia, before the first click") << "georeferenzia"
                                                           << "Apri planimetria" << 0;
    QTest::newRow("sezione, Apri planimetria") << "sezione"
                                               << "Apri planimetria" << 1;
    QTest::newRow("sezione, Annulla") << "sezione"
                                      << "Annulla" << 1;
    QTest::newRow("edificio, Apri planimetria") << "edificio"
                                                << "Apri planimetria" << 1;
    QTest::newRow("edificio, Apri sito") << "edificio"
                                         << "Apri sito" << 1;
}

void TestGeoreferenzia::anotherPlanGivesUpTheClicks()
{
    QFETCH(QString, awaited);
    QFETCH(QString, how);
    QFETCH(int, clicksBefore);
    // Each plan is a single colour, so one pixel at (10, 10), well inside its 320 × 240, tells
    // which plan is on the canvas.
    const auto planFile = [&](const QString &name, QColor colour) {
        QImage picture(320, 240, QImage::Format_RGB32);
        picture.fill(colour);
        const QString path = m_dir.filePath(name);
        picture.save(path);
        return path;
    };
    // A site to open, then a plan opened: the step Annulla takes back.
    const QString site = m_dir.filePath("sito.ondaviva");
    f->prompts->fileAnswers = {site};
    f->window->msalvasitoClick();
    // The site above was saved before this plan, on a canvas without yellow. Yellow thus marks the
    // plan to be replaced, whichever way the next one comes.
    f->prompts->fileAnswers = {planFile("prima.png", Qt::yellow)};
    f->window->maprimappaClick();
    QCOMPARE(f->planImage().pixelColor(10, 10), QColor(Qt::yellow));

    if (awaited == "georeferenzia")
        f->window->mgeorefClick();
    else if (awaited == "sezione")
        f->window->msezioneClick();
    else
        f->window->buildingCommands().startDrawing();
    if (clicksBefore > 0)
        f->press(1, 100, 100);
    // Kept to show that the request for a click does not stay in the help box once the plan is
    // replaced.
    const QString waiting = f->help();
    if (how == "Apri planimetria") {
        f->prompts->fileAnswers = {planFile("seconda.png", Qt::cyan)};
        f->window->maprimappaClick();
    } else if (how == "Incolla") {
        QGuiApplication::clipboard()->setImage(QImage(planFile("seconda.png", Qt::cyan)));
        f->window->mincollaClick();
    } else if (how == "Apri sito") {
        f->prompts->fileAnswers = {site};
        f->window->mapresitoClick();
    } else {
        // Takes back the opening of the yellow plan: undo also puts another canvas under the
        // awaited clicks, so it must give them up like an opening does.
        f->window->mannullaClick();
    }
    QVERIFY(f->planImage().pixelColor(10, 10) != QColor(Qt::yellow));
    QVERIFY(f->help() != waiting);
    // The same text for each of the ways, with no word about the placing, section or building
    // given up.
    QCOMPARE(f->help(), texts::help2);

    // The clicks are the plan's again: no coordinates asked, no heights of a section.
    const qsizetype asked = f->prompts->asked.size();
    f->press(1, 300, 100);
    f->press(1, 350, 100);
    QCOMPARE(f->prompts->asked.size(), asked);
    QVERIFY(!f->ws().georeference);
    QVERIFY(f->window->document().site().sections.empty());
    QVERIFY(!f->window->buildingCommands().isDrawing());
    // The corner or point already clicked must not stay drawn over the new plan, nor end up in the
    // site as a building.
    QVERIFY(f->plan().preview().empty());
    QVERIFY(f->window->document().site().buildings.empty());
}

void TestGeoreferenzia::systemOfferedIsTheSites_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("offered");
    // A bare number is taken as an EPSG code, and as 3003 is in the list it is offered again with
    // its full description.
    QTest::newRow("listed") << "3003"
                            << "EPSG:3003 - Monte Mario / Italy 1";
    // A code outside the list is accepted as well; it comes back in capitals and without a
    // description.
    QTest::newRow("typed") << "epsg:25832"
                           << "EPSG:25832";
}

void TestGeoreferenzia::systemOfferedIsTheSites()
{
    QFETCH(QString, typed);
    QFETCH(QString, offered);
    QString first;
    QStringList listed;
    f->window->mgeorefClick();
    f->press(1, 100, 100);
    // Only reads the box and its list, without accepting, so this first round places nothing and
    // the next can start afresh.
    f->prompts->inDialog = [&](QDialog &dialog) {
        auto *crs = dialog.findChild<QComboBox *>("crs");
        first = crs->currentText();
        for (int i = 0; i < crs->count(); ++i)
            listed.append(crs->itemText(i));
    };
    f->press(1, 300, 100);
    // With no georeference yet, the first system of the list is the one offered.
    QCOMPARE(first, QStringLiteral("EPSG:32632 - WGS 84 / UTM 32N"));
    QCOMPARE(listed, (QStringList{"EPSG:32632 - WGS 84 / UTM 32N", "EPSG:6707 - RDN2008 / UTM 32N",
                                  "EPSG:6708 - RDN2008 / UTM 33N", "EPSG:32633 - WGS 84 / UTM 33N",
                                  "EPSG:3003 - Monte Mario / Italy 1",
                                  "EPSG:3004 - Monte Mario / Italy 2"}));

    // Where both systems are used.
    placeByClicks(QPointF(100, 100), QPointF(300, 100),
                  {{"1000000", "5000000", "1000100", "5000000"}, typed});
    // Without a place there would be no system to take up again, and the box checked below would
    // show the default.
    QVERIFY(f->ws().georeference);
    f->window->mgeorefClick();
    f->press(1, 100, 100);
    // placeByClicks() cleared the callback, so a new one is needed to read the box in this last
    // round.
    f->prompts->inDialog = [&](QDialog &dialog) {
        first = dialog.findChild<QComboBox *>("crs")->currentText();
    };
    f->press(1, 300, 100);
    QCOMPARE(first, offered);
}

void TestGeoreferenzia::calibrationByClicksDropsThePlace()
{
    placeByClicks(QPointF(100, 100), QPointF(300, 100),
                  {{"514000", "5034000", "514100", "5034000"}, "EPSG:32632"});
    QVERIFY(f->ws().georeference);
    // The place carries its own scale, 0.5 m a pixel here. These clicks set 10 m over 200 pixels,
    // 0.05, which contradicts it, so the new scale is kept and the place goes.
    f->calibrate("10", QPointF(100, 200), QPointF(300, 200));
    QVERIFY(!f->ws().georeference);
    QCOMPARE(f->ws().metresPerPixel, 0.05f);
    QCOMPARE(f->help(), dropped);
}

// The 640 × 480 plan at 1 m a pixel: canvas (100, 200) is 100.5 m east of its west edge and
// 200.5 m south of its north edge.
void TestGeoreferenzia::readOutShowsEastAndNorth()
{
    QLabel *mapPoint = f->window->findChild<QLabel *>("LabelEN");
    QVERIFY(mapPoint);
    // Before any plan is placed, moving the pointer must leave the read-out both hidden and empty.
    f->move(100, 200);
    QVERIFY(mapPoint->isHidden());
    QVERIFY(mapPoint->text().isEmpty());

    const QString path = geoTiff("ortofoto.tif", QSize(640, 480), test::utmPlanOptions());
    QVERIFY(!path.isEmpty());
    f->prompts->fileAnswers = {path};
    f->window->maprimappaClick();
    f->move(100, 200);
    QVERIFY(!mapPoint->isHidden());
    // 514000 + 100.5 gives E 514100.5 and 5034480 - 200.5 gives N 5034279.5, each written with two
    // decimals.
    QCOMPARE(mapPoint->text(),
             QStringLiteral("E %1  N %2").arg(fixedNumber(514100.5, 2), fixedNumber(5034279.5, 2)));

    f->calibrate("10", QPointF(100, 300), QPointF(300, 300));
    // Hidden by the calibration itself, before the pointer moves again; otherwise the old
    // coordinates would stay on show for a plan no longer placed.
    QVERIFY(mapPoint->isHidden());
    // A further move must not bring the read-out back.
    f->move(110, 210);
    QVERIFY(mapPoint->isHidden());
}

QTEST_MAIN(TestGeoreferenzia)
#include "tst_georeferenzia.moc"
