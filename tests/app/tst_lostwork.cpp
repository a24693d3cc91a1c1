// The real program killed (SIGKILL) in the middle of its work, and started again on the same
// installation folder: it asks whether to reopen the work, Yes brings it back, No keeps it
// aside and the start after that asks nothing. The question is answered as a user answers it,
// with the keyboard on the X server. A change to a 10 MB site is on disk 300 ms after the
// click that made it.
//
// Needs DISPLAY (run under xvfb-run) and xdotool. The program is found through
// ONDAVIVA_PROGRAM.

#include "model/sitefile.h"
#include "surface/sitecanvas.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

namespace {

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A site as a consultant leaves it: calibrated, two points, levels of its own and a plan with
// a red block on it.
ondaviva::SiteFile someWork()
{
    ondaviva::SiteFile work;
    work.metresPerPixel = 0.5f;
    work.calibration = ondaviva::SiteCalibration{100, 100, 300, 100, 50, 60};
    work.levels = {20.0f, 15.0f, 6.0f, 3.0f};
    work.site.verificationPoints.emplace_back(QPointF(200, 220));
    work.site.verificationPoints.emplace_back(QPointF(410, 90));
    QImage canvas(ondaviva::planCanvasSize, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    for (int y = 150; y < 250; ++y)
        for (int x = 250; x < 400; ++x)
            canvas.setPixelColor(x, y, Qt::red);
    work.canvasPng = ondaviva::canvasPng(canvas);
    return work;
}

// A site of more than 10 MB, as 150 sources of an antenna file with a fine pattern make it,
// uncalibrated, so that a right click marks a point.
ondaviva::SiteFile largeWork()
{
    ondaviva::SiteFile work;
    work.metresPerPixel = 0.5f;
    QImage canvas(ondaviva::planCanvasSize, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    work.canvasPng = ondaviva::canvasPng(canvas);
    for (int i = 0; i < 150; ++i) {
        ondaviva::Source source;
        source.antennaName = QStringLiteral("Settore %1").arg(i);
        source.gainDbi = 15.0f;
        source.lobeKind = QStringLiteral("2");
        std::vector<QPointF> outline;
        for (int k = 0; k < 1200; ++k)
            outline.emplace_back(100.0 + k % 360, 100.0 + k / 360.0);
        source.outline = outline;
        source.powerW = 20.0f;
        source.direction = 90.0;
        source.originX = float(20 + 4 * i);
        source.originY = 240;
        work.site.sources.push_back(source);
    }
    return work;
}

// The one visible window whose title matches, on the X server; empty when none comes.
QString windowNamed(const QString &pattern)
{
    QProcess search;
    search.start("xdotool", {"search", "--sync", "--onlyvisible", "--name", pattern});
    if (!search.waitForFinished(30000)) {
        search.kill();
        search.waitForFinished();
        return QString();
    }
    const QString found = QString::fromLatin1(search.readAllStandardOutput()).trimmed();
    return found.contains('\n') ? QString() : found;
}

QImage canvasOf(const ondaviva::SiteFile &work)
{
    return QImage::fromData(work.canvasPng, "PNG").convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestLostWork : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void killedProgramsWorkAskedFor_data();
    void killedProgramsWorkAskedFor();
    void changeOnDiskWithin300Milliseconds();

private:
    void start(const QStringList &args, const QString &platform);
    QString path(const QString &relative) const { return m_home->filePath(relative); }

    QString m_program;
    std::unique_ptr<QTemporaryDir> m_home;
    QProcess m_running;
};

void TestLostWork::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X server: run under xvfb-run");
    m_program = qEnvironmentVariable("ONDAVIVA_PROGRAM");
    QVERIFY2(QFileInfo(m_program).isExecutable(), "ONDAVIVA_PROGRAM names no program");
}

void TestLostWork::cleanup()
{
    if (m_running.state() != QProcess::NotRunning) {
        m_running.kill();
        m_running.waitForFinished();
    }
}

void TestLostWork::start(const QStringList &args, const QString &platform)
{
    QFile::remove(path("temp/map.BMP"));
    QFile::remove(path("temp/tmp.BMP"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ONDAVIVA_HOME", m_home->path());
    env.insert("QT_QPA_PLATFORM", platform);
    m_running.setProcessEnvironment(env);
    m_running.start(m_program, args);
    QVERIFY(m_running.waitForStarted());
}

void TestLostWork::killedProgramsWorkAskedFor_data()
{
    QTest::addColumn<bool>("reopen");
    QTest::newRow("Sì") << true;
    QTest::newRow("No") << false;
}

void TestLostWork::killedProgramsWorkAskedFor()
{
    QFETCH(bool, reopen);
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    const ondaviva::SiteFile work = someWork();
    const QString site = path("lavoro.ondaviva");
    {
        QFile file(site);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ondaviva::siteFileText(work));
    }

    // A first program opens the site, which is a change like any other: once the work is
    // kept, it is killed.
    start({site}, "offscreen");
    const QString session = path("temp/sessione.ondaviva");
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(session), 30000);
    m_running.kill();
    QVERIFY(m_running.waitForFinished(30000));
    QCOMPARE(m_running.exitStatus(), QProcess::CrashExit);
    const QByteArray lost = readBytes(session);
    const ondaviva::Read<ondaviva::SiteFile> kept = ondaviva::parseSiteFile(lost, session);
    QVERIFY2(kept.ok(), qPrintable(kept.error()));
    QVERIFY(*kept == work);

    // The next start asks before its window shows, and waits for the answer.
    start({}, "xcb");
    QProcess search;
    search.start("xdotool", {"search", "--sync", "--onlyvisible", "--name", "^Ondaviva$"});
    QVERIFY(search.waitForFinished(30000));
    const QString box = QString::fromLatin1(search.readAllStandardOutput()).trimmed();
    QVERIFY2(!box.isEmpty() && !box.contains('\n'), qPrintable("windows: " + box));
    QVERIFY(!QFileInfo::exists(path("temp/map.BMP")));
    // Sì is the default; No is the next button.
    const QStringList keys = reopen ? QStringList{"Return"} : QStringList{"Tab", "space"};
    QCOMPARE(QProcess::execute("xdotool",
                               QStringList{"windowfocus", "--sync", box, "key", "--delay", "100"} +
                                   keys),
             0);

    if (reopen) {
        // The reopened work's canvas becomes the snapshot, the blank start's the undo file.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(path("temp/tmp.BMP")), 30000);
        QCOMPARE(QImage(path("temp/map.BMP")).convertToFormat(QImage::Format_RGB32),
                 canvasOf(work));
        QCOMPARE(readBytes(session), lost);
        QVERIFY(!QFileInfo::exists(path("temp/sessione-precedente.ondaviva")));
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(path("temp/map.BMP")), 30000);
        QImage white(ondaviva::planCanvasSize, QImage::Format_RGB32);
        white.fill(Qt::white);
        QCOMPARE(QImage(path("temp/map.BMP")).convertToFormat(QImage::Format_RGB32), white);
        QCOMPARE(readBytes(path("temp/sessione-precedente.ondaviva")), lost);
        QVERIFY(!QFileInfo::exists(session));
    }
    QCOMPARE(m_running.state(), QProcess::Running);
    m_running.kill();
    QVERIFY(m_running.waitForFinished(30000));

    if (!reopen) {
        // Nothing was changed after No: the start after that has nothing to ask. On the
        // offscreen platform a question would wait unseen, and the snapshot would never come.
        start({}, "offscreen");
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(path("temp/map.BMP")), 30000);
        QCOMPARE(readBytes(path("temp/sessione-precedente.ondaviva")), lost);
    }
}

// What the README promises: every change is on disk within a fraction of a second, however
// large the site. A right click marks a point on the canvas of a 10 MB site; the program is
// killed 300 ms after the click reached the X server, and the next start brings the mark back.
void TestLostWork::changeOnDiskWithin300Milliseconds()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    const ondaviva::SiteFile work = largeWork();
    const QString site = path("grande.ondaviva");
    {
        QFile file(site);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ondaviva::siteFileText(work));
    }
    QVERIFY(QFileInfo(site).size() > 10 * 1000 * 1000);

    // Opening the site is a change: once it is kept, the program has nothing left to do.
    start({site}, "xcb");
    const QString session = path("temp/sessione.ondaviva");
    const QString window = windowNamed("Ondaviva");
    QVERIFY2(!window.isEmpty(), "no window");
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(session), 30000);
    const ondaviva::Read<ondaviva::SiteFile> opened =
        ondaviva::parseSiteFile(readBytes(session), session);
    QVERIFY2(opened.ok(), qPrintable(opened.error()));
    QCOMPARE(canvasOf(*opened), canvasOf(work));

    // A right click well inside the canvas (it starts 152 pixels from the window's left edge
    // and 44 below its menu and tool bars, and is 640 x 480).
    QCOMPARE(QProcess::execute("xdotool", {"mousemove", "--sync", "--window", window, "480", "380",
                                           "click", "3"}),
             0);
    QThread::msleep(300);
    m_running.kill();
    QVERIFY(m_running.waitForFinished(30000));

    const QByteArray lost = readBytes(session);
    const ondaviva::Read<ondaviva::SiteFile> kept = ondaviva::parseSiteFile(lost, session);
    QVERIFY2(kept.ok(), qPrintable(kept.error()));
    QVERIFY2(canvasOf(*kept) != canvasOf(work), "the marked point was not kept");
    QVERIFY(kept->site.planPng == work.site.planPng);

    // The next start asks, and Yes puts the marked canvas back.
    start({}, "xcb");
    const QString box = windowNamed("^Ondaviva$");
    QVERIFY2(!box.isEmpty(), "no question");
    QCOMPARE(QProcess::execute("xdotool", {"windowfocus", "--sync", box, "key", "Return"}), 0);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(path("temp/tmp.BMP")), 30000);
    QCOMPARE(QImage(path("temp/map.BMP")).convertToFormat(QImage::Format_RGB32), canvasOf(*kept));
}

QTEST_GUILESS_MAIN(TestLostWork)
#include "tst_lostwork.moc"
