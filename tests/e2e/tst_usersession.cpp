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

// The leftmost column of a text box that holds text (dark pixels), inside its frame; -1 when
// the box is empty. The boxes align right, so a longer text reaches further left.
int textStart(const QImage &panel, const QRect &box)
{
    const QRect inside = box.adjusted(3, 3, -3, -3);
    for (int x = inside.left(); x <= inside.right(); ++x)
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            if (panel.pixelColor(x, y).lightness() < 100)
                return x;
    return -1;
}

} // namespace

// Ends the test function at once, with a screenshot kept beside the build.
#define FAIL_WITH_SCREENSHOT(why) QFAIL(qPrintable(keepScreenshot(why)))

class TestUserSession : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void wholeSession();

private:
    // Saves a screenshot beside the build, so the state can be seen, and returns the
    // message to fail with; FAIL_WITH_SCREENSHOT fails the test function with it.
    QString keepScreenshot(const QString &why);
    bool waitFor(const std::function<bool()> &condition, int ms = 15000);
    QString waitForWindow(const QString &title);
    QRect geometry(const QString &window);
    void click(QPoint screenPoint, int button = 1);
    void clickCanvas(int x, int y, int button = 1);
    void typeInto(const QString &window, const QString &text);
    void menu(int titleX, int downs);
    // False when the dialog did not open.
    bool openThroughDialog(int downs, const QString &dialogTitle, const QString &path);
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
        FAIL_WITH_SCREENSHOT("the etched line under the menu bar was not found");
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

QString TestUserSession::keepScreenshot(const QString &why)
{
    const QString path = QDir::current().absoluteFilePath("usersession-failure.png");
    screen().save(path);
    return why + " (screenshot: " + path + ")";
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

bool TestUserSession::openThroughDialog(int downs, const QString &dialogTitle, const QString &path)
{
    menu(17, downs);
    const QString dialog = waitForWindow(dialogTitle);
    if (dialog.isEmpty())
        return false;
    typeInto(dialog, path);
    xdo({"key", "Return"});
    pause(800);
    return true;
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
    if (!openThroughDialog(1, "^Apri planimetria$",
                           m_home.filePath("planimetrie/pianta_piano_tipo.gif")))
        FAIL_WITH_SCREENSHOT("the dialog \"Apri planimetria\" did not open");
    if (!waitFor([&] { return snapshotChangedFrom(before); }))
        FAIL_WITH_SCREENSHOT("opening the plan took no snapshot");
    QCOMPARE(fileImage(m_home.filePath("temp/map.BMP")).pixelColor(60, 100), black); // a wall

    // The horizontal sample antenna, from File > Apri antenna; its picture window opens too.
    if (!openThroughDialog(2, "^Apri File Antenna$",
                           m_home.filePath("antenne/pannello_orizzontale.ant")))
        FAIL_WITH_SCREENSHOT("the dialog \"Apri File Antenna\" did not open");
    const QString info = waitForWindow("^Informazioni antenna$");
    if (info.isEmpty())
        FAIL_WITH_SCREENSHOT("the antenna information window did not open");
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
    const QRect panelArea(m_client, QSize(152, 484));
    const QImage panelBefore = screen().copy(panelArea);
    before = snapshotBytes();
    clickCanvas(320, 200);
    if (!waitFor([&] { return snapshotChangedFrom(before); }))
        FAIL_WITH_SCREENSHOT("the left click drew no lobes");
    // 17 dBi and 10 W: 1 V/m at 122.62 m; 20 V/m at 6.13 m, that is 122.62 pixels at
    // 0.05 m per pixel. The pattern's farthest point lies on its axis.
    const double d = std::sqrt(10.0 * std::pow(10.0, 1.7) * 377.0 / 4.0 / double(float(M_PI)));
    const int reach = int(std::floor(320 + d / 20 / 0.05 + 0.5));
    QImage snapshot = fileImage(m_home.filePath("temp/map.BMP"));
    QCOMPARE(snapshot.pixelColor(reach, 200), lightRed);
    QVERIFY(snapshot.pixelColor(reach + 2, 200) != lightRed);
    // The distance boxes went from "0" to 6.1 (20 V/m), 20.4 (6 V/m), 30.7 (4 V/m) and
    // 40.9 m (3 V/m): each text reaches further left than the "0" did, and the three of four
    // characters further than the one of three.
    const QImage panel = screen().copy(panelArea);
    const QRect box20(43, 369, 33, 19), box6(115, 369, 33, 19);
    const QRect box4(43, 401, 33, 19), box3(115, 401, 33, 19);
    for (const QRect &box : {box20, box6, box4, box3}) {
        const int zero = textStart(panelBefore, box);
        const int now = textStart(panel, box);
        if (zero < 0 || now < 0 || now >= zero)
            FAIL_WITH_SCREENSHOT(QString("the distance box at (%1, %2) shows no new number")
                                     .arg(box.x())
                                     .arg(box.y()));
    }
    const int start20 = textStart(panel, box20) - box20.x();
    for (const QRect &box : {box6, box4, box3})
        if (textStart(panel, box) - box.x() >= start20)
            FAIL_WITH_SCREENSHOT("the 20 V/m box holds as long a text as the others");
    // The dial at (40, 240) points east: its blue shaft runs from the centre (22, 22) to
    // x 22 + 22 / 1.2, inside the black rings of radius 12 and 14.
    const QColor dialBlue(0, 0, 128);
    if (panel.pixelColor(40 + 30, 240 + 22) != dialBlue ||
        panel.pixelColor(40 + 14, 240 + 22) == dialBlue ||
        panel.pixelColor(40 + 22 - 14, 240 + 22) != black)
        FAIL_WITH_SCREENSHOT("the dial does not point east");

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
        FAIL_WITH_SCREENSHOT("the compass dialog did not open");
    // The command takes its snapshot as the dialog opens: the canvas is unchanged, so the
    // snapshot moves on to the undo file.
    QVERIFY(waitFor([&] { return undoBytes() == before; }));
    click(geometry(compass).topLeft() + QPoint(100, 24)); // Incolla
    if (screen().copy(roseArea.translated(m_canvas)) == beforeRose)
        FAIL_WITH_SCREENSHOT("the compass rose was not pasted");
    click(geometry(compass).topLeft() + QPoint(100, 64)); // Annulla

    // Ctrl+Z takes the rose away again; the canvas, clicked last, has the keyboard.
    xdo({"windowfocus", m_main});
    pause(300);
    xdo({"key", "ctrl+z"});
    if (!waitFor([&] { return screen().copy(roseArea.translated(m_canvas)) == beforeRose; }))
        FAIL_WITH_SCREENSHOT("Ctrl+Z left the compass rose");

    // File > Salva offers Simulaz_1.bmp in Elaborati.
    menu(17, 3);
    const QString save = waitForWindow("^Salva file$");
    if (save.isEmpty())
        FAIL_WITH_SCREENSHOT("the save dialog did not open");
    xdo({"windowfocus", save});
    xdo({"key", "Return"});
    const QString saved = m_home.filePath("Elaborati/Simulaz_1.bmp");
    if (!waitFor([&] { return QFileInfo(saved).size() > 0; }))
        FAIL_WITH_SCREENSHOT("nothing was saved");
    QCOMPARE(fileImage(saved), fileImage(m_home.filePath("temp/map.BMP")));
    QCOMPARE(fileImage(saved).pixelColor(reach, 200), lightRed);

    // File > Stampa: without a printer the page goes to a PDF in Elaborati.
    menu(17, 4);
    const QString print = waitForWindow("^Stampa$");
    if (print.isEmpty())
        FAIL_WITH_SCREENSHOT("the print dialog did not open");
    xdo({"windowfocus", print});
    xdo({"key", "Return"});
    const QString pdf = m_home.filePath("Elaborati/Simulaz_1.pdf");
    if (!waitFor([&] {
            QFile file(pdf);
            return file.open(QIODevice::ReadOnly) && file.readAll().contains("%%EOF");
        }))
        FAIL_WITH_SCREENSHOT("nothing was printed");
    QFile printed(pdf);
    QVERIFY(printed.open(QIODevice::ReadOnly));
    QVERIFY(printed.readAll().contains("/Image"));

    // File > Exit, the last item after the site's three, and Yes.
    menu(17, 8);
    const QString question = waitForWindow("^Uscita dal programma$");
    if (question.isEmpty())
        FAIL_WITH_SCREENSHOT("Exit asked nothing");
    xdo({"windowfocus", question});
    xdo({"key", "shift+Tab", "space"}); // No is the default: move to Yes
    if (!m_program.waitForFinished(10000))
        FAIL_WITH_SCREENSHOT("the program did not end on Yes");
    QCOMPARE(m_program.exitCode(), 0);
    // The session's work is kept as the last session, a site file, and nothing is left to
    // reopen.
    QFile last(m_home.filePath("temp/ultima-sessione.ondaviva"));
    QVERIFY(last.open(QIODevice::ReadOnly));
    QVERIFY(last.readAll().contains("\"format\": \"ondaviva-site\""));
    QVERIFY(!QFileInfo::exists(m_home.filePath("temp/sessione.ondaviva")));
}

QTEST_GUILESS_MAIN(TestUserSession)
#include "tst_usersession.moc"
