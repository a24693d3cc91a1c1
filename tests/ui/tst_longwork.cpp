// Long work shows progress and can be stopped: nothing shows for short work, a progress dialog
// with Annulla shows once the work has taken half a second while the window keeps repainting,
// and Annulla leaves the canvas, the site, the undo step and any older report as they were.

#include "model/compliance.h"
#include "model/fieldchoice.h"
#include "model/section.h"
#include "model/workprogress.h"
#include "surface/canvas.h"
#include "tests/circlesite.h"
#include "tests/ui/windowfixture.h"
#include "ui/commands/sitecommands.h"
#include "ui/commands/sitefilecommands.h"
#include "ui/longwork.h"
#include "ui/sezione.h"
#include "ui/texts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QtTest>

#include <atomic>

using namespace ondaviva;

namespace {

QProgressDialog *shownProgressDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QProgressDialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Watches for the progress dialog while long work runs, and presses its Annulla when asked to.
class DialogWatch : public QObject
{
public:
    explicit DialogWatch(bool pressCancel) : m_pressCancel(pressCancel)
    {
        m_clock.start();
        connect(&m_timer, &QTimer::timeout, this, [this] { look(); });
        m_timer.start(20);
    }

    bool seen = false;
    qint64 seenAfterMs = -1;
    QString cancelText;
    int ticks = 0; // timer events while the work ran: the window's event loop turned

private:
    void look()
    {
        ++ticks;
        QProgressDialog *dialog = shownProgressDialog();
        if (!dialog || seen)
            return;
        seen = true;
        seenAfterMs = m_clock.elapsed();
        auto *button = dialog->findChild<QPushButton *>();
        if (!button)
            return;
        cancelText = button->text();
        if (m_pressCancel)
            button->click();
    }

    bool m_pressCancel;
    QElapsedTimer m_clock;
    QTimer m_timer;
};

} // namespace

class TestLongWork : public QObject
{
    Q_OBJECT
private slots:
    void init() { f = std::make_unique<test::WindowFixture>(); }
    void cleanup() { f.reset(); }

    void shortWorkShowsNothing();
    void longWorkShowsProgressAndStops();
    void mapsCountTheirRowsAndStop();
    void mapsLeaveTheGlobalPoolFree();
    void stoppedCommandsLeaveEverything_data();
    void stoppedCommandsLeaveEverything();

private:
    // Enough sources and heights that the envelope, the limits and the report take seconds:
    // 400 antennas 6 m up, 40 heights. A section, of one height range, wants more antennas,
    // tilted: a tilted antenna's direction and elevation are worked out anew at every height.
    void placeHeavySite(int count, double tilt = 0.0)
    {
        f->loadAntenna(test::circleAntenna());
        f->box("Text12")->setText("6");
        f->box("Text3")->setText("10");
        f->press(1, 300, 200);
        Site heavy = f->window->document().site();
        for (int i = 0; i < 40; ++i)
            heavy.evaluationHeights.push_back(1.5 + 0.5 * i);
        f->window->document().replaceSite(heavy);
        // Campo totale at the first height while it is quick, so that a choice is kept.
        f->prompts->listAnswers = {1};
        f->window->mcampoClick();
        QVERIFY(f->window->document().fieldChoice() == FieldChoice::at(1.5));
        const Source one = heavy.sources.front();
        heavy.sources.clear();
        for (int i = 0; i < count; ++i) {
            Source source = one;
            source.originX = float(20 + (i % 20) * 30);
            source.originY = std::int16_t(20 + (i / 20) % 20 * 22);
            source.frequencyMHz = 900;
            source.mechanicalTilt = tilt;
            heavy.sources.push_back(source);
        }
        f->window->document().replaceSite(heavy);
    }

    std::unique_ptr<test::WindowFixture> f;
};

void TestLongWork::shortWorkShowsNothing()
{
    const DialogWatch watch(false);
    bool ran = false;
    QVERIFY(runLongWork(f->window.get(), "Prova", [&] { ran = true; }));
    QVERIFY(ran);
    QVERIFY(!watch.seen);
    QVERIFY(!shownProgressDialog());
}

void TestLongWork::longWorkShowsProgressAndStops()
{
    const DialogWatch watch(true);
    bool sawStop = false;
    QElapsedTimer clock;
    clock.start();
    const bool finished = runLongWork(f->window.get(), "Prova", [&] {
        // Waits for Annulla; a minute at most, should it never come.
        for (int i = 0; i < 6000 && !WorkProgress::thisThreadStopped(); ++i)
            QThread::msleep(10);
        sawStop = WorkProgress::thisThreadStopped();
    });
    QVERIFY(!finished);
    QVERIFY(sawStop);
    QVERIFY(watch.seen);
    QVERIFY2(watch.seenAfterMs >= longWorkDelay - 20,
             qPrintable(QString::number(watch.seenAfterMs)));
    QCOMPARE(watch.cancelText, texts::cancel);
    // The event loop kept turning while the work ran: the window repaints meanwhile.
    QVERIFY(watch.ticks >= 10);
    QVERIFY(clock.elapsed() < 30000);
    QVERIFY(!shownProgressDialog());
}

// The map loops count their rows to the progress of the thread that runs them, and skip what
// is left once it is stopped.
void TestLongWork::mapsCountTheirRowsAndStop()
{
    f->loadAntenna(test::circleAntenna());
    f->box("Text12")->setText("6");
    f->box("Text3")->setText("10");
    f->press(1, 300, 200);
    Site site = f->window->document().site();
    site.evaluationHeights = {1.5, 4.5};

    WorkProgress counted;
    {
        const WorkProgress::Scope scope(counted);
        const FieldMap map = fieldChoiceMap(site, FieldChoice::envelope(), planCanvasSize);
        QVERIFY(map.at(300, 210) > 0.0f);
    }
    QCOMPARE(counted.fraction(), 1.0);
    QCOMPARE(counted.mapsDone(), qint64(1));
    QVERIFY(!WorkProgress::ofThisThread());

    WorkProgress stopped;
    stopped.stop();
    {
        const WorkProgress::Scope scope(stopped);
        QVERIFY(WorkProgress::thisThreadStopped());
        const FieldMap map = fieldChoiceMap(site, FieldChoice::envelope(), planCanvasSize);
        QVERIFY(std::all_of(map.values.begin(), map.values.end(), [](float v) { return v == 0; }));
    }
    QCOMPARE(stopped.fraction(), 0.0);
    QVERIFY(!WorkProgress::thisThreadStopped());
}

// Qt paints large fills on the global pool's threads and waits for them: a map holding that
// pool would keep the window, and the progress dialog, from painting until it ended.
void TestLongWork::mapsLeaveTheGlobalPoolFree()
{
    placeHeavySite(3000, 4.0);
    const Site site = f->window->document().site();
    const SectionGeometry geometry =
        sectionGeometry(QPointF(300, 240), QPointF(340, 240), 1.0f, 0.0, 30.0);
    WorkProgress progress;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        const WorkProgress::Scope scope(progress);
        sectionMap(site, geometry);
    }));
    thread->start();
    // Once the rows have begun, a task on the global pool runs at once, not when the rows
    // run out and the pool's threads come free.
    while (progress.fraction() == 0.0 && !thread->isFinished())
        QThread::msleep(1);
    std::atomic<double> doneWhenRun{-1.0};
    QThreadPool::globalInstance()->start([&] { doneWhenRun = progress.fraction(); });
    QThreadPool::globalInstance()->waitForDone();
    progress.stop();
    thread->wait();
    QVERIFY2(doneWhenRun >= 0.0 && doneWhenRun < 0.5, qPrintable(QString::number(doneWhenRun)));
}

void TestLongWork::stoppedCommandsLeaveEverything_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("sources");
    QTest::addColumn<double>("tilt");
    QTest::newRow("Campo totale, inviluppo") << "campo" << 400 << 0.0;
    QTest::newRow("Verifica limiti") << "verifica" << 400 << 0.0;
    QTest::newRow("Sezione verticale") << "sezione" << 3000 << 4.0;
    QTest::newRow("Relazione PDF") << "relazione" << 400 << 0.0;
}

void TestLongWork::stoppedCommandsLeaveEverything()
{
    QFETCH(QString, command);
    QFETCH(int, sources);
    QFETCH(double, tilt);
    placeHeavySite(sources, tilt);
    const QString report = f->home->path("relazione.pdf");
    {
        QFile older(report);
        QVERIFY(older.open(QIODevice::WriteOnly));
        older.write("una relazione di prima");
    }
    const QImage plan = f->planImage();
    const Site site = f->window->document().site();
    const Norm norm = f->window->document().norm();
    const FieldChoice choice = f->window->document().fieldChoice();
    const std::size_t sections = f->window->siteCommands().sections().size();
    QFile undo(f->undoFile());
    const QByteArray undoBefore = undo.open(QIODevice::ReadOnly) ? undo.readAll() : QByteArray();
    undo.close();

    const DialogWatch watch(true);
    if (command == "campo") {
        f->prompts->listAnswers = {41}; // the envelope, last of the plane and 40 heights
        f->window->mcampoClick();
    } else if (command == "verifica") {
        f->prompts->choiceAnswers = {1};
        f->window->mverificaClick();
    } else if (command == "sezione") {
        // 40 m across 30 m up fill the whole picture: a row for every pixel up.
        f->window->msezioneClick();
        f->press(1, 300, 240);
        f->prompts->inputAnswers = {"0; 30"};
        f->press(1, 340, 240);
    } else {
        f->prompts->fileAnswers = {report};
        f->window->mrelazioneClick();
    }
    QVERIFY(watch.seen);
    QCOMPARE(f->planImage(), plan);
    QVERIFY(f->window->document().site() == site);
    QVERIFY(f->window->document().norm() == norm);
    QVERIFY(f->window->document().fieldChoice() == choice);
    QCOMPARE(f->window->siteCommands().sections().size(), sections);
    QVERIFY(!f->window->findChild<Sezione *>());
    QVERIFY(undo.open(QIODevice::ReadOnly));
    QCOMPARE(undo.readAll(), undoBefore);
    QFile older(report);
    QVERIFY(older.open(QIODevice::ReadOnly));
    QCOMPARE(older.readAll(), QByteArray("una relazione di prima"));
    // Nothing said: the user asked for it.
    QVERIFY(f->prompts->asked.isEmpty() || f->prompts->asked.last().kind != "message");
}

QTEST_MAIN(TestLongWork)
#include "tst_longwork.moc"
