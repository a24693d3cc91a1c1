// The work kept in temp/ as it goes: after every change, after a program that did not end,
// and after a clean end.

#include "surface/sitecanvas.h"
#include "tests/smalldisk.h"
#include "tests/ui/windowfixture.h"
#include "ui/commands/sitecommands.h"
#include "ui/commands/sitefilecommands.h"
#include "ui/sessionguard.h"
#include "ui/texts.h"
#include "workfiles/sessionfiles.h"

#include <QAction>
#include <QDir>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

using namespace ondaviva;

using test::makeReadOnly;
using test::makeWritable;

// Drives a real main window over a fixture's home folder and compares the session files in temp/
// with the work the window holds. Most tests build a small site with makeWork(), flush the session
// guard, then read the file back. The restart tests destroy the window and call startAgain() on
// the same folder, so files left in temp/ are all that passes from one run to the next. Destroying
// the window without endSession() stands for a crash, while calling endSession() first stands for
// a clean end. Files are read right after flush(), so the tests count on the write being finished
// when it returns.
class TestSessionKeeping : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void keptAfterEveryChange_data();
    void keptAfterEveryChange();
    void lastOfManyChangesReachesTheFile();
    void freshStartAsksAndWritesNothing();
    void lostWorkReopenedOnYes();
    void lostWorkKeptAsideOnNo();
    void unreadableLostWorkKeptAside();
    void cleanEndKeepsTheLastSession();
    void lastSessionOpensAsASite();
    void failureSaidOnceAndWorkGoesOn_data();
    void failureSaidOnceAndWorkGoesOn();

private:
    // Calibrates, loads an antenna and clicks it twice: a site of two sources on a marked plan.
    void makeWork();
    // The session file read back equals the window's work, canvas and all.
    void verifyKept(const QString &file);
    // Same comparison as verifyKept(), but it answers false instead of failing, so that
    // QTRY_VERIFY_WITH_TIMEOUT can call it repeatedly while the file is still behind the window.
    bool holdsTheWork(const QString &file);
    // The returned pointer is also stored in f->prompts; the new window owns the object, so it is
    // not to be used after that window is reset.
    test::FakePrompts *startAgain(QList<bool> yesNoAnswers = {});
    QString session() const { return f->home->path("temp/sessione.ondaviva"); }

    std::unique_ptr<test::WindowFixture> f;
};

void TestSessionKeeping::init()
{
    f = std::make_unique<test::WindowFixture>();
}

void TestSessionKeeping::cleanup()
{
    // Runs even when a test stopped at a failed check, which may have left temp/ read-only; f is
    // null if init() did not get to build the fixture.
    if (f)
        makeWritable(f->home->path("temp"));
    f.reset();
}

void TestSessionKeeping::makeWork()
{
    // The marks are 100 pixels apart and stand for 10 m, so the plan is at 0.1 m a pixel. This
    // also gives the "calibration cancelled" case something to cancel.
    f->calibrate("10", QPointF(100, 100), QPointF(200, 100));
    f->loadAntenna(test::axisAntenna());
    f->box("Text3")->setText("10");
    f->press(1, 320, 240);
    f->press(1, 420, 300);
    QCOMPARE(f->window->document().site().sources.size(), std::size_t(2));
}

// A failed check here returns from this helper alone: the test is marked as failed, but its caller
// goes on to its next line.
void TestSessionKeeping::verifyKept(const QString &file)
{
    const Read<SiteFile> read = readSiteFile(file);
    QVERIFY2(read.ok(), qPrintable(read.error()));
    SiteFile kept = *read;
    const SiteCanvasRead canvas = siteCanvas(kept, file);
    QVERIFY(canvas.canvas);
    // QImage equality also depends on the pixel format, so the decoded canvas is brought to RGB32
    // before it is compared with the plan.
    QCOMPARE(canvas.canvas->convertToFormat(QImage::Format_RGB32), f->planImage());
    // The picture has been compared by its pixels; the PNG bytes are emptied because the site on
    // the other side of the comparison carries no canvas.
    kept.canvasPng.clear();
    QVERIFY(kept == f->window->siteFileCommands().currentSiteWithoutCanvas());
}

// A new program on the same folder, started as the real one starts; its answers to the
// questions it asks are given beforehand.
test::FakePrompts *TestSessionKeeping::startAgain(QList<bool> yesNoAnswers)
{
    // The old window goes first, so that two programs never share the folder and its session file
    // is left as a finished process would leave it.
    f->window.reset();
    auto prompts = std::make_unique<test::FakePrompts>();
    // The plain pointer is taken before the move, since the window takes over ownership; the
    // answers must be in place before startUp(), which may ask at once.
    f->prompts = prompts.get();
    f->prompts->yesNoAnswers = std::move(yesNoAnswers);
    f->window = std::make_unique<MainWindow>(std::move(prompts));
    f->window->startUp();
    return f->prompts;
}

bool TestSessionKeeping::holdsTheWork(const QString &file)
{
    const Read<SiteFile> read = readSiteFile(file);
    if (!read.ok())
        return false;
    SiteFile kept = *read;
    const SiteCanvasRead canvas = siteCanvas(kept, file);
    if (!canvas.canvas || canvas.canvas->convertToFormat(QImage::Format_RGB32) != f->planImage())
        return false;
    kept.canvasPng.clear();
    return kept == f->window->siteFileCommands().currentSiteWithoutCanvas();
}

void TestSessionKeeping::keptAfterEveryChange_data()
{
    QTest::addColumn<QString>("change");
    // Each row name is also the key of a branch in the test. A name without a branch would change
    // nothing and fail where the file is compared with its earlier bytes.
    for (const char *change : {"click", "undo", "levels", "point", "reference cancelled",
                               "calibration cancelled", "annotation", "section"})
        QTest::newRow(change) << QString::fromLatin1(change);
}

void TestSessionKeeping::keptAfterEveryChange()
{
    QFETCH(QString, change);
    makeWork();
    f->window->sessionGuard().flush();
    QByteArray before = test::readBytes(session());
    QVERIFY(!before.isEmpty());

    if (change == "click") {
        f->press(1, 200, 350);
    } else if (change == "undo") {
        f->window->mannullaClick();
        QCOMPARE(f->window->document().site().sources.size(), std::size_t(1));
    } else if (change == "levels") {
        // Set before the menu call, because the dialog is answered while mlivelliClick() is still
        // running.
        f->prompts->inDialog = [](QDialog &dialog) {
            dialog.findChild<QRadioButton *>("legge2023")->setChecked(true);
            dialog.accept();
        };
        f->window->mlivelliClick();
    } else if (change == "point") {
        // The second argument, 2, is the Ctrl key: with it a left click marks a verification point
        // instead of adding a source.
        f->window->picture1MouseDown(1, 2, 330, 250);
        QCOMPARE(f->window->document().site().verificationPoints.size(), std::size_t(1));
    } else if (change == "reference cancelled") {
        f->press(2, 300, 400); // the reference point
        // Setting the reference already alters the file, so the bytes are taken again here; the
        // later difference is then due to the cancellation alone.
        f->window->sessionGuard().flush();
        before = test::readBytes(session());
        f->window->mcancrifClick();
        QCOMPARE(f->ws().refX, 0.0f);
    } else if (change == "calibration cancelled") {
        f->window->mcanccalClick();
    } else if (change == "annotation") {
        f->window->mlegendaClick();
    } else if (change == "section") {
        f->window->msezioneClick();
        f->press(1, 100, 240);
        // The second click asks for the range of heights, so its answer is queued between the two
        // clicks.
        f->prompts->inputAnswers = {"0; 30"};
        f->press(1, 500, 240);
        QCOMPARE(f->window->document().site().sections.size(), std::size_t(1));
    }
    f->window->sessionGuard().flush();
    QVERIFY(test::readBytes(session()) != before);
    verifyKept(session());
}

// Changes made while the writer is busy are taken once it is done: the last of them reaches
// the file without a flush asking for it.
void TestSessionKeeping::lastOfManyChangesReachesTheFile()
{
    makeWork();
    // Eight clicks from x = 150 to x = 430, added to the two of makeWork(), make ten sources.
    for (int i = 0; i < 8; ++i) {
        f->press(1, 150 + 40 * i, 200);
        QCoreApplication::processEvents();
    }
    QCOMPARE(f->window->document().site().sources.size(), std::size_t(10));
    QTRY_VERIFY_WITH_TIMEOUT(holdsTheWork(session()), 20000);
}

void TestSessionKeeping::freshStartAsksAndWritesNothing()
{
    // Lets queued events run, so that a question or a write put off until the event loop would
    // show up here.
    QCoreApplication::processEvents();
    f->window->sessionGuard().flush();
    QVERIFY(f->prompts->asked.isEmpty());
    QCOMPARE(f->help(), texts::help1);
    QCOMPARE(QDir(f->home->path("temp")).entryList(QDir::Files), QStringList{"map.BMP"});
    // A clean end of a program that changed nothing leaves nothing to reopen either.
    f->window->endSession();
    QCOMPARE(QDir(f->home->path("temp")).entryList(QDir::Files), QStringList{"map.BMP"});
}

void TestSessionKeeping::lostWorkReopenedOnYes()
{
    makeWork();
    const QImage canvas = f->planImage();
    // Copied now, because both the canvas and the site go away with the window.
    const SiteFile work = f->window->siteFileCommands().currentSiteWithoutCanvas();
    // The program ends without its clean end, as a killed one does once its work is kept.
    f->window->sessionGuard().flush();
    f->window.reset();
    QVERIFY(QFileInfo::exists(session()));

    test::FakePrompts *asked = startAgain({true});
    QCOMPARE(asked->asked.size(), 1);
    QCOMPARE(asked->asked[0].kind, QString("yesno"));
    QCOMPARE(asked->asked[0].title, QString("Ondaviva"));
    QCOMPARE(asked->asked[0].text,
             QString("Ondaviva non si è chiuso correttamente. Riaprire il lavoro che non era "
                     "stato salvato?"));
    QVERIFY(!asked->asked[0].noIsDefault);
    QCOMPARE(f->planImage(), canvas);
    QVERIFY(f->window->siteFileCommands().currentSiteWithoutCanvas() == work);
    QCOMPARE(f->text("Label16"), QString("metri"));
    // The work goes on from there, and is kept as it goes.
    f->window->picture1MouseDown(1, 2, 330, 250);
    f->window->sessionGuard().flush();
    verifyKept(session());
    QVERIFY(!QFileInfo::exists(f->home->path("temp/sessione-precedente.ondaviva")));
}

void TestSessionKeeping::lostWorkKeptAsideOnNo()
{
    makeWork();
    f->window->sessionGuard().flush();
    f->window.reset();
    // Kept as raw bytes: answering No must move the file aside unchanged, not write it anew.
    const QByteArray lost = test::readBytes(session());
    QVERIFY(!lost.isEmpty());

    test::FakePrompts *asked = startAgain({false});
    QCOMPARE(asked->asked.size(), 1);
    QCOMPARE(test::readBytes(f->home->path("temp/sessione-precedente.ondaviva")), lost);
    QVERIFY(!QFileInfo::exists(session()));
    QCOMPARE(f->planImage(), test::whitePlan());
    QVERIFY(f->window->document().site().sources.empty());
    QCOMPARE(f->help(), texts::help1);

    // Asked once: the next start finds nothing to reopen.
    f->window->endSession();
    asked = startAgain();
    QVERIFY(asked->asked.isEmpty());
}

void TestSessionKeeping::unreadableLostWorkKeptAside()
{
    // JSON cut off in the middle of a key, as an interrupted write could leave it. Yes is answered
    // to the first question, and the failed reading then gives the second entry, a message.
    test::writeBytes(session(), "{\"format\": \"ondaviva-site\", \"ver");
    f->window.reset();
    test::FakePrompts *asked = startAgain({true});
    QCOMPARE(asked->asked.size(), 2);
    QCOMPARE(asked->asked[1].kind, QString("message"));
    QCOMPARE(asked->asked[1].title, QString("Attenzione"));
    QVERIFY(asked->asked[1].text.contains("sessione.ondaviva"));
    QVERIFY(QFileInfo::exists(f->home->path("temp/sessione-precedente.ondaviva")));
    QVERIFY(!QFileInfo::exists(session()));
    QCOMPARE(f->planImage(), test::whitePlan());
}

void TestSessionKeeping::cleanEndKeepsTheLastSession()
{
    makeWork();
    f->prompts->yesNoAnswers = {true};
    // mexitClick() only emits the request to exit, so the test calls endSession() itself
    // afterwards.
    QSignalSpy exit(f->window.get(), &MainWindow::exitRequested);
    f->window->mexitClick();
    QCOMPARE(exit.size(), 1);
    f->window->endSession();
    const QString last = f->home->path("temp/ultima-sessione.ondaviva");
    verifyKept(last);
    QVERIFY(!QFileInfo::exists(session()));
    // Nothing changes once the work is kept.
    const QByteArray kept = test::readBytes(last);
    // A click after endSession() must neither alter the kept file nor start a new session file,
    // which would bring up the question at the next start.
    f->press(1, 200, 350);
    QCoreApplication::processEvents();
    f->window.reset();
    QCOMPARE(test::readBytes(last), kept);
    QVERIFY(!QFileInfo::exists(session()));

    // No question after a clean end, and an earlier last session gives way to the next one.
    test::FakePrompts *asked = startAgain();
    QVERIFY(asked->asked.isEmpty());
    QCOMPARE(f->planImage(), test::whitePlan());
    // A right click is enough to make this work differ from the first, so the last session must be
    // replaced.
    f->press(2, 50, 60);
    f->window->endSession();
    verifyKept(last);
    QVERIFY(test::readBytes(last) != kept);
}

void TestSessionKeeping::lastSessionOpensAsASite()
{
    makeWork();
    const QImage canvas = f->planImage();
    const SiteFile work = f->window->siteFileCommands().currentSiteWithoutCanvas();
    f->window->endSession();
    f->window.reset();

    startAgain();
    f->prompts->fileAnswers = {f->home->path("temp/ultima-sessione.ondaviva")};
    f->window->findChild<QAction *>("mapresito")->trigger();
    QCOMPARE(f->planImage(), canvas);
    QVERIFY(f->window->siteFileCommands().currentSiteWithoutCanvas() == work);
}

void TestSessionKeeping::failureSaidOnceAndWorkGoesOn_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("read-only temp folder") << true;
    QTest::newRow("full disk") << false;
}

void TestSessionKeeping::failureSaidOnceAndWorkGoesOn()
{
    QFETCH(bool, readOnly);
    f->loadAntenna(test::axisAntenna());
    f->box("Text3")->setText("10");
    const QString temp = f->home->path("temp");
    // Optional, so that the limit can be lifted halfway through the test; if a check fails
    // earlier, it is lifted on leaving the function.
    std::optional<test::FileSizeLimit> full;
    if (readOnly) {
        if (!makeReadOnly(temp)) {
            makeWritable(temp);
            QSKIP("no folder can be made read-only here");
        }
    } else {
        full.emplace(100); // less than any site file
    }

    f->press(1, 320, 240);
    f->window->sessionGuard().flush();
    // The undo snapshot failed too: both are said, the session's with the file and the reason.
    const QStringList around =
        texts::sessionNotKept.arg(QDir::toNativeSeparators(session())).split("%2");
    QCOMPARE(around.size(), 2);
    const QString before = texts::snapshotNotKept + "\n\n" + around[0];
    QTRY_VERIFY2(f->help().startsWith(before), qPrintable(f->help()));
    QVERIFY2(f->help().endsWith(around[1]), qPrintable(f->help()));
    QVERIFY(f->help().size() > before.size() + around[1].size());
    QVERIFY(!QFileInfo::exists(session()));
    // Said once: the next changes go on without a word.
    f->window->findChild<QPlainTextEdit *>("Text9")->setPlainText(texts::help5);
    f->press(1, 200, 350);
    f->window->picture1MouseDown(1, 2, 330, 250);
    f->window->sessionGuard().flush();
    // Leaves time for a late failure notice to arrive before the box is checked.
    QTest::qWait(50);
    QCOMPARE(f->help(), texts::help5);
    // The click at (320, 240) and the one at (200, 350) make two; the Ctrl click between the
    // checks adds a point, not a source.
    QCOMPARE(f->window->document().site().sources.size(), std::size_t(2));
    for (const test::FakePrompts::Asked &asked : f->prompts->asked)
        QVERIFY2(asked.kind != "message", qPrintable(asked.text));

    // Once the disk takes files again, the next change is kept.
    full.reset();
    makeWritable(temp);
    f->press(1, 420, 300);
    f->window->sessionGuard().flush();
    verifyKept(session());
}

QTEST_MAIN(TestSessionKeeping)
#include "tst_sessionkeeping.moc"
