// A whole working session with the real program in a real X server, driven by X events as a
// user drives it: open the sample plan and antenna through their dialogs, calibrate, type the
// power, click the antenna, annotate, undo, save and exit. Each step is checked on what the
// user gets: the snapshot file, the saved file and the screen.
//
// Needs DISPLAY (run under xvfb-run), xdotool and ImageMagick's import. The program is
// found through ONDAVIVA_PROGRAM.

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cmath>

namespace {

const QColor lightRed(255, 0, 0);
const QColor lightGreen(0, 255, 0);
const QColor black(0, 0, 0);

QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(15000))
        qWarning() << "timed out:" << program << args;
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

QString xdo(const QStringList &args)
{
    return run(QStringLiteral("xdotool"), args);
}

void pause(int ms)
{
    QThread::msleep(ms);
}

QImage screen()
{
    QProcess p;
    p.start(QStringLiteral("import"), {"-window", "root", "png:-"});
    p.waitForFinished(15000);
    return QImage::fromData(p.readAllStandardOutput(), "PNG").convertToFormat(QImage::Format_RGB32);
}

QImage fileImage(const QString &path)
{
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestUserSession : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void wholeSession();

private:
    // Fails the test with a screenshot kept beside the build, so the state can be seen.
    void keepScreenshot(const QString &why);
    bool waitFor(const std::function<bool()> &condition, int ms = 15000);
    QString waitForWindow(const QString &title);
    QRect geometry(const QString &window);
    void click(QPoint screenPoint, int button = 1);
    void clickCanvas(int x, int y, int button = 1);
    void typeInto(const QString &window, const QString &text);
    void menu(int titleX, int downs);
    void openThroughDialog(int downs, const QString &dialogTitle, const QString &path);
    QByteArray snapshotBytes() const;
    QByteArray undoBytes() const;
    bool snapshotChangedFrom(const QByteArray &before) const;

    QTemporaryDir m_home;
    QProcess m_program;
    QString m_main;
    QPoint m_canvas; // the canvas's pixel (0, 0) on the screen
    QPoint m_client; // the client area's corner on the screen
};

void TestUserSession::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X server: run under xvfb-run");
    const QString program = qEnvironmentVariable("ONDAVIVA_PROGRAM");
    QVERIFY2(QFileInfo(program).isExecutable(), "ONDAVIVA_PROGRAM names no program");

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ONDAVIVA_HOME", m_home.path());
    env.remove("QT_QPA_PLATFORM");
    m_program.setProcessEnvironment(env);
    m_program.setProcessChannelMode(QProcess::ForwardedChannels);
    m_program.start(program, {});
    QVERIFY(m_program.waitForStarted());

    m_main = waitForWindow("^Ondaviva$");
    QVERIFY2(!m_main.isEmpty(), "the main window did not appear");
    QVERIFY(waitFor([this] { return QFileInfo::exists(m_home.filePath("temp/map.BMP")); }));
    pause(500);

    // Without a window manager the window keeps its restored size; find the client area
    // below the menu bar from the grey etched line that runs across its top.
    const QRect window = geometry(m_main);
    const QImage shot = screen();
    int menuBar = -1;
    for (int y = window.top(); y < window.top() + 80 && menuBar < 0; ++y)
        if (shot.pixelColor(window.left() + 700, y) == QColor(128, 128, 128))
            menuBar = y - window.top();
    if (menuBar < 0)
        keepScreenshot("the etched line under the menu bar was not found");
    m_client = window.topLeft() + QPoint(0, menuBar);
    m_canvas = m_client + QPoint(152 + 2, 44 + 2);
}

void TestUserSession::cleanupTestCase()
{
    if (m_program.state() != QProcess::NotRunning) {
        m_program.kill();
        m_program.waitForFinished();
    }
}

void TestUserSession::keepScreenshot(const QString &why)
{
    const QString path = QDir::current().absoluteFilePath("usersession-failure.png");
    screen().save(path);
    QFAIL(qPrintable(why + " (screenshot: " + path + ")"));
}

bool TestUserSession::waitFor(const std::function<bool()> &condition, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        if (condition())
            return true;
        pause(100);
    }
    return condition();
}

QString TestUserSession::waitForWindow(const QString &title)
{
    QString id;
    waitFor([&] {
        id = xdo({"search", "--onlyvisible", "--name", title}).section('\n', -1);
        return !id.isEmpty();
    });
    return id;
}

QRect TestUserSession::geometry(const QString &window)
{
    QRect rect;
    for (const QString &line : xdo({"getwindowgeometry", "--shell", window}).split('\n')) {
        const int value = line.section('=', 1).toInt();
        if (line.startsWith("X="))
            rect.moveLeft(value);
        else if (line.startsWith("Y="))
            rect.moveTop(value);
        else if (line.startsWith("WIDTH="))
            rect.setWidth(value);
        else if (line.startsWith("HEIGHT="))
            rect.setHeight(value);
    }
    return rect;
}

void TestUserSession::click(QPoint p, int button)
{
    xdo({"mousemove", QString::number(p.x()), QString::number(p.y())});
    pause(100);
    xdo({"click", QString::number(button)});
    pause(300);
}

void TestUserSession::clickCanvas(int x, int y, int button)
{
    click(m_canvas + QPoint(x, y), button);
}

void TestUserSession::typeInto(const QString &window, const QString &text)
{
    xdo({"windowfocus", window});
    xdo({"type", "--delay", "40", text});
    pause(200);
}

void TestUserSession::menu(int titleX, int downs)
{
    xdo({"windowfocus", m_main});
    click(m_client - QPoint(0, 10) + QPoint(titleX, 0));
    QStringList keys{"key", "--delay", "80"};
    for (int i = 0; i < downs; ++i)
        keys << "Down";
    keys << "Return";
    xdo(keys);
    pause(300);
}

void TestUserSession::openThroughDialog(int downs, const QString &dialogTitle, const QString &path)
{
    menu(17, downs);
    const QString dialog = waitForWindow(dialogTitle);
    if (dialog.isEmpty())
        keepScreenshot("the dialog \"" + dialogTitle + "\" did not open");
    typeInto(dialog, path);
    xdo({"key", "Return"});
    pause(800);
}

QByteArray TestUserSession::snapshotBytes() const
{
    QFile file(m_home.filePath("temp/map.BMP"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray TestUserSession::undoBytes() const
{
    QFile file(m_home.filePath("temp/tmp.BMP"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool TestUserSession::snapshotChangedFrom(const QByteArray &before) const
{
    const QByteArray now = snapshotBytes();
    return !now.isEmpty() && now != before;
}

void TestUserSession::wholeSession()
{
    // The floor plan, opened from File > Apri planimetria o sezione.
    QByteArray before = snapshotBytes();
    openThroughDialog(1, "^Apri planimetria$",
                      m_home.filePath("planimetrie/pianta_piano_tipo.gif"));
    if (!waitFor([&] { return snapshotChangedFrom(before); }))
        keepScreenshot("opening the plan took no snapshot");
    QCOMPARE(fileImage(m_home.filePath("temp/map.BMP")).pixelColor(60, 100), black); // a wall

    // The horizontal sample antenna, from File > Apri antenna; its picture window opens too.
    openThroughDialog(2, "^Apri File Antenna$",
                      m_home.filePath("antenne/pannello_orizzontale.ant"));
    const QString info = waitForWindow("^Informazioni antenna$");
    if (info.isEmpty())
        keepScreenshot("the antenna information window did not open");
    const QRect infoRect = geometry(info);
    click(infoRect.topLeft() + QPoint(350, 484)); // its OK button
    QVERIFY(waitFor([&] {
        return xdo({"search", "--onlyvisible", "--name", "^Informazioni antenna$"}).isEmpty();
    }));

    // Calibration on the plan's 10 m dimension line, from (100, 440) to (300, 440).
    click(m_client + QPoint(127, 113), 1);
    xdo({"key", "ctrl+a"});
    typeInto(m_main, "10");
    before = snapshotBytes();
    clickCanvas(100, 440, 3);
    QVERIFY(waitFor([&] { return snapshotChangedFrom(before); }));
    before = snapshotBytes();
    clickCanvas(300, 440, 3);
    QVERIFY(waitFor([&] { return snapshotChangedFrom(before); }));

    // Power 10 W, then the antenna at (320, 200), facing east.
    click(m_client + QPoint(131, 206), 1);
    xdo({"key", "ctrl+a"});
    typeInto(m_main, "10");
    before = snapshotBytes();
    clickCanvas(320, 200);
    if (!waitFor([&] { return snapshotChangedFrom(before); }))
        keepScreenshot("the left click drew no lobes");
    // 17 dBi and 10 W: 1 V/m at 122.62 m; 20 V/m at 6.13 m, that is 122.62 pixels at
    // 0.05 m per pixel. The pattern's farthest point lies on its axis.
    const double d = std::sqrt(10.0 * std::pow(10.0, 1.7) * 377.0 / 4.0 / double(float(M_PI)));
    const int reach = int(std::floor(320 + d / 20 / 0.05 + 0.5));
    QImage snapshot = fileImage(m_home.filePath("temp/map.BMP"));
    QCOMPARE(snapshot.pixelColor(reach, 200), lightRed);
    QVERIFY(snapshot.pixelColor(reach + 2, 200) != lightRed);
    const QImage panel = screen().copy(QRect(m_client, QSize(152, 484)));
    panel.save(QDir::current().absoluteFilePath("usersession-panel.png"));

    // Inserisci > Scala and Inserisci > Legenda.
    before = snapshotBytes();
    menu(108, 3);
    QVERIFY(waitFor([&] { return snapshotChangedFrom(before); }));
    before = snapshotBytes();
    menu(108, 4);
    QVERIFY(waitFor([&] { return snapshotChangedFrom(before); }));
    snapshot = fileImage(m_home.filePath("temp/map.BMP"));
    QCOMPARE(snapshot.pixelColor(70, 462), black);       // the bar's filled half, 100 px
    QCOMPARE(snapshot.pixelColor(219, 460), black);      // the frame of the whole bar
    QCOMPARE(snapshot.pixelColor(524, 432), lightRed);   // legend: 20 V/m swatch
    QCOMPARE(snapshot.pixelColor(584, 454), lightGreen); // legend: 3 V/m swatch

    // Inserisci > Punti Cardinali, then Incolla: the rose lands near the top-right corner.
    const QRect roseArea(550, 7, 61, 67);
    const QImage beforeRose = screen().copy(roseArea.translated(m_canvas));
    before = snapshotBytes();
    menu(108, 1);
    const QString compass = waitForWindow("^Punti cardinali$");
    if (compass.isEmpty())
        keepScreenshot("the compass dialog did not open");
    // The command takes its snapshot as the dialog opens: the canvas is unchanged, so the
    // snapshot moves on to the undo file.
    QVERIFY(waitFor([&] { return undoBytes() == before; }));
    click(geometry(compass).topLeft() + QPoint(100, 24)); // Incolla
    if (screen().copy(roseArea.translated(m_canvas)) == beforeRose)
        keepScreenshot("the compass rose was not pasted");
    click(geometry(compass).topLeft() + QPoint(100, 64)); // Annulla

    // Ctrl+Z takes the rose away again; the canvas, clicked last, has the keyboard.
    xdo({"windowfocus", m_main});
    pause(300);
    xdo({"key", "ctrl+z"});
    if (!waitFor([&] { return screen().copy(roseArea.translated(m_canvas)) == beforeRose; }))
        keepScreenshot("Ctrl+Z left the compass rose");

    // File > Salva offers Simulaz_1.bmp in Elaborati.
    menu(17, 3);
    const QString save = waitForWindow("^Salva file$");
    if (save.isEmpty())
        keepScreenshot("the save dialog did not open");
    xdo({"windowfocus", save});
    xdo({"key", "Return"});
    const QString saved = m_home.filePath("Elaborati/Simulaz_1.bmp");
    if (!waitFor([&] { return QFileInfo(saved).size() > 0; }))
        keepScreenshot("nothing was saved");
    QCOMPARE(fileImage(saved), fileImage(m_home.filePath("temp/map.BMP")));
    QCOMPARE(fileImage(saved).pixelColor(reach, 200), lightRed);

    // File > Stampa: without a printer the page goes to a PDF in Elaborati.
    menu(17, 4);
    const QString print = waitForWindow("^Stampa$");
    if (print.isEmpty())
        keepScreenshot("the print dialog did not open");
    xdo({"windowfocus", print});
    xdo({"key", "Return"});
    const QString pdf = m_home.filePath("Elaborati/Simulaz_1.pdf");
    if (!waitFor([&] {
            QFile file(pdf);
            return file.open(QIODevice::ReadOnly) && file.readAll().contains("%%EOF");
        }))
        keepScreenshot("nothing was printed");
    QFile printed(pdf);
    QVERIFY(printed.open(QIODevice::ReadOnly));
    QVERIFY(printed.readAll().contains("/Image"));

    // File > Exit, and Yes.
    menu(17, 5);
    const QString question = waitForWindow("^Uscita dal programma$");
    if (question.isEmpty())
        keepScreenshot("Exit asked nothing");
    xdo({"windowfocus", question});
    xdo({"key", "shift+Tab", "space"}); // No is the default: move to Yes
    if (!m_program.waitForFinished(10000))
        keepScreenshot("the program did not end on Yes");
    QCOMPARE(m_program.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestUserSession)
#include "tst_usersession.moc"
