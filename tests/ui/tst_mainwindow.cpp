#include "canvas.h"
#include "fakeprompts.h"
#include "installpaths.h"
#include "mainwindow.h"
#include "testutils.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

using namespace ondaviva;

namespace {

const QString help1 = QStringLiteral("Dal menù 'file' scegliere 'apri planimetria' e selezionare "
                                     "la pianta orizzontale o verticale da usare");
const QString help3 = QStringLiteral(
    "inserisci il valore di una distanza nota nella casella 'Distanza di calibrazione', poi con "
    "il pulsante destro del mouse clicca sui due estremi");
const QString help5 = QStringLiteral("Posiziona il cursore nel punto in cui è posizionata "
                                     "l'antenna e premi il tasto sinistro del mouse");

// An antenna whose farthest point lies on the pattern's +x axis, 50 units from the origin.
QByteArray antennaText(const char *name, const char *gain, const char *lobeKind)
{
    return QByteArray("\"") + name + "\"," + gain + "," + lobeKind +
           "\n1,2,3,4,5,6,7,8,9,10,0.5\n100,100\n150,100\n100,130\n";
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void startUpState();
    void layout_data();
    void layout();
    void menus();
    void exitAsksAndEndsOnlyOnYes();
    void generalInformation();
    void typingThePowerMovesTheHelpOn();

    void loadAntennaSetsPanel_data();
    void loadAntennaSetsPanel();
    void failedLoadChangesNothing();
    void cancelledLoadDoesNothing();

    void clickWithoutAntennaChangesNothingVisible();
    void clickDrawsTheFourLobes();
    void powerZeroPutsLightRedOnTop();
    void badPowerIsRefused_data();
    void badPowerIsRefused();
    void undoRemovesTheLobes();

private:
    QString writeAntenna(const QByteArray &text, const QString &name = "test.ant");
    QString text(const char *name) const;
    QWidget *control(const char *name) const;
    QString helpText() const;
    void click(int button, float x, float y) { m_window->picture1MouseDown(button, 0, x, y); }

    std::unique_ptr<test::TemporaryInstallation> m_home;
    test::FakePrompts *m_prompts = nullptr;
    std::unique_ptr<MainWindow> m_window;
};

void TestMainWindow::init()
{
    m_home = std::make_unique<test::TemporaryInstallation>();
    QVERIFY(prepareInstallation());
    auto prompts = std::make_unique<test::FakePrompts>();
    m_prompts = prompts.get();
    m_window = std::make_unique<MainWindow>(std::move(prompts));
    m_window->startUp();
}

void TestMainWindow::cleanup()
{
    m_window.reset();
    m_home.reset();
}

QString TestMainWindow::writeAntenna(const QByteArray &bytes, const QString &name)
{
    const QString path = m_home->path("antenne/" + name);
    test::writeBytes(path, bytes);
    return path;
}

QWidget *TestMainWindow::control(const char *name) const
{
    return m_window->findChild<QWidget *>(QString::fromLatin1(name));
}

QString TestMainWindow::text(const char *name) const
{
    QWidget *w = control(name);
    if (auto *label = qobject_cast<QLabel *>(w))
        return label->text();
    if (auto *box = qobject_cast<QLineEdit *>(w))
        return box->text();
    return QStringLiteral("<no text control %1>").arg(QString::fromLatin1(name));
}

QString TestMainWindow::helpText() const
{
    return m_window->findChild<QPlainTextEdit *>("Text9")->toPlainText();
}

void TestMainWindow::startUpState()
{
    const Worksheet &ws = m_window->worksheet();
    QCOMPARE(ws.metresPerPixel, 1.0f);
    QCOMPARE(ws.piValue, 3.1415927f);
    QCOMPARE(ws.antennaName, QString());
    QCOMPARE(ws.calib1X, 0.0f);
    QCOMPARE(ws.refX, 0.0f);
    QCOMPARE(ws.pointCount, 0);

    QCOMPARE(m_window->windowTitle(), QString("Ondaviva"));
    QCOMPARE(m_window->objectName(), QString("ondaviva"));
    QCOMPARE(text("Label16"), QString("pixel"));
    QCOMPARE(text("Label17"), QString("dist. dal rifer. (pixel)"));
    for (const char *box : {"Text5", "Text6", "Text7", "Text8", "Text1", "Text3", "Text4"})
        QCOMPARE(text(box), QString("0"));
    QCOMPARE(text("Text2"), QString("90"));
    QCOMPARE(text("Text10"), QString("0"));
    QCOMPARE(m_window->findChild<QScrollBar *>("VScroll1")->value(), 90);
    QCOMPARE(helpText(), help1);

    for (const char *hidden : {"Label5_0", "Label5_1", "Label5_2", "Label5_3", "Label24",
                               "Picture2", "VScroll1", "Text2", "Text10"})
        QVERIFY2(control(hidden)->isHidden(), hidden);
    for (const char *shown : {"Picture1", "Text9", "Label8", "Label22", "Text3", "Text5"})
        QVERIFY2(!control(shown)->isHidden(), shown);

    // The blank canvas is the first snapshot; no undo file is made.
    const QImage snapshot = QImage(m_home->path("temp/map.BMP"));
    QCOMPARE(snapshot.size(), QSize(640, 480));
    QCOMPARE(snapshot.convertToFormat(QImage::Format_RGB32),
             m_window->planCanvas().image().convertToFormat(QImage::Format_RGB32));
    QVERIFY(!QFileInfo::exists(m_home->path("temp/tmp.BMP")));
}

void TestMainWindow::layout_data()
{
    QTest::addColumn<QRect>("geometry");
    const struct
    {
        const char *name;
        QRect rect;
    } places[] = {
        {"v", {0, 2, 466, 37}},           {"Picture1", {152, 44, 644, 484}},
        {"Label4", {55, 48, 25, 17}},     {"Label11", {111, 44, 25, 17}},
        {"Label16", {6, 60, 33, 17}},     {"Label12", {43, 60, 49, 17}},
        {"Label13", {99, 60, 49, 17}},    {"Label17", {5, 82, 93, 17}},
        {"Label14", {99, 81, 49, 17}},    {"Label10", {5, 100, 105, 25}},
        {"Text4", {107, 104, 41, 19}},    {"Label7", {5, 129, 49, 17}},
        {"Label8", {51, 129, 97, 17}},    {"Label22", {4, 151, 145, 17}},
        {"Label6", {5, 175, 81, 17}},     {"Text1", {115, 173, 33, 19}},
        {"Label9", {4, 199, 105, 17}},    {"Text3", {115, 197, 33, 19}},
        {"Label5_0", {54, 228, 17, 17}},  {"Picture2", {40, 240, 45, 45}},
        {"Label5_2", {26, 256, 17, 17}},  {"Label5_3", {80, 257, 17, 17}},
        {"Label5_1", {53, 283, 17, 17}},  {"Label24", {13, 256, 24, 18}},
        {"VScroll1", {109, 239, 25, 49}}, {"Text2", {109, 255, 25, 19}},
        {"Text10", {109, 255, 25, 19}},   {"Label15", {19, 349, 113, 17}},
        {"Label18", {3, 369, 33, 17}},    {"Text5", {43, 369, 33, 19}},
        {"Label19", {83, 369, 33, 17}},   {"Text6", {115, 369, 33, 19}},
        {"Label20", {3, 401, 33, 17}},    {"Text7", {43, 401, 33, 19}},
        {"Label21", {83, 401, 33, 17}},   {"Text8", {115, 401, 33, 19}},
        {"Label23", {4, 431, 56, 18}},    {"Text9", {1, 448, 149, 80}},
    };
    for (const auto &p : places)
        QTest::newRow(p.name) << p.rect;
}

void TestMainWindow::layout()
{
    QFETCH(QRect, geometry);
    QWidget *w = control(QTest::currentDataTag());
    QVERIFY(w);
    // Places are measured from the client area below the menu bar.
    QCOMPARE(w->parentWidget(), m_window->centralWidget());
    QCOMPARE(w->geometry(), geometry);
}

void TestMainWindow::menus()
{
    QStringList seen;
    for (QAction *top : m_window->menuBar()->actions()) {
        seen << top->menu()->objectName() + "=" + top->text();
        for (QAction *item : top->menu()->actions())
            seen << item->objectName() + "=" + item->text() + "=" +
                        item->shortcut().toString(QKeySequence::PortableText);
    }
    const QStringList expected = {
        "mfile=File",
        "maprimappa=Apri planimetria o sezione=",
        "mapriantenna=Apri antenna=",
        "msalva=Salva=",
        "mstampa=Stampa=",
        "mexit=Exit=",
        "msettings=Modifica",
        "mannulla=Annulla=Ctrl+Z",
        "mincolla=Incolla immagine=Ctrl+V",
        "mcanccal=Cancella calibrazione=",
        "mcancrif=Cancella riferimento=",
        "minser=Inserisci",
        "mbuss=Punti Cardinali=",
        "mraggio=Circonferenza=",
        "mscala=Scala=",
        "mlegenda=Legenda=",
        "melp=Help",
        "mabaut=About=",
        "minfoant=Informazioni antenna=",
        "minfo=Informazioni generali=",
        "mlicenza=Licenza=",
    };
    QCOMPARE(seen, expected);
}

void TestMainWindow::exitAsksAndEndsOnlyOnYes()
{
    QSignalSpy exits(m_window.get(), &MainWindow::exitRequested);
    m_prompts->yesNoAnswers = {false, true};
    m_window->mexitClick();
    QCOMPARE(exits.count(), 0);
    QCOMPARE(helpText(), help1);
    m_window->mexitClick();
    QCOMPARE(exits.count(), 1);

    QCOMPARE(m_prompts->asked.size(), 2);
    const auto &asked = m_prompts->asked.first();
    QCOMPARE(asked.kind, QString("yesno"));
    QCOMPARE(asked.title, QString("Uscita dal programma"));
    QCOMPARE(asked.text, QString("Sei sicuro di voler uscire dal programma ?"));
    QVERIFY(asked.icon == Prompts::Icon::Critical);
    QVERIFY(asked.noIsDefault);
}

void TestMainWindow::generalInformation()
{
    m_window->minfoClick();
    QCOMPARE(m_prompts->asked.size(), 1);
    const auto &asked = m_prompts->asked.first();
    QVERIFY(asked.icon == Prompts::Icon::Information);
    QCOMPARE(asked.title, QString("Informazioni"));
    QVERIFY(asked.text.startsWith(
        "Per informazioni su questo software o sul tema inquinamento da campi "
        "elettromagnetici, visitare il sito web all'indirizzo http"));
    QVERIFY(asked.text.endsWith('.'));
}

void TestMainWindow::typingThePowerMovesTheHelpOn()
{
    auto *power = m_window->findChild<QLineEdit *>("Text3");
    power->clear();
    QCOMPARE(helpText(), help5);
    m_window->findChild<QPlainTextEdit *>("Text9")->setPlainText("x");
    QTest::keyClicks(power, "1");
    QCOMPARE(helpText(), help5);
    QCOMPARE(power->text(), QString("1"));
}

void TestMainWindow::loadAntennaSetsPanel_data()
{
    QTest::addColumn<QByteArray>("lobeKind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("vertical");
    QTest::newRow("vertical") << QByteArray("1") << "Lobo Verticale" << true;
    QTest::newRow("horizontal") << QByteArray("2") << "Lobo Orizzontale" << false;
}

void TestMainWindow::loadAntennaSetsPanel()
{
    QFETCH(QByteArray, lobeKind);
    QFETCH(QString, caption);
    QFETCH(bool, vertical);
    m_prompts->fileAnswers = {writeAntenna(antennaText("Pannello, 65°", "2.15", lobeKind))};
    m_window->mapriantennaClick();

    const auto &asked = m_prompts->asked.first();
    QCOMPARE(asked.kind, QString("open"));
    QCOMPARE(asked.title, QString("Apri File Antenna"));
    QCOMPARE(asked.dialog.folder, m_home->root() + "/antenne");
    QCOMPARE(asked.dialog.filters.size(), 2);
    QCOMPARE(asked.dialog.filters[0].description, QString("*.ant"));
    QCOMPARE(asked.dialog.filters[1].description, QString("Tutti i file (*.*)"));

    QCOMPARE(text("Label8"), QString("Pannello, 65°"));
    QCOMPARE(text("Text1"), QString("2.15"));
    QCOMPARE(text("Label22"), caption);
    QCOMPARE(helpText(), help3);
    QCOMPARE(control("Label24")->isHidden(), !vertical);
    QCOMPARE(control("Text10")->isHidden(), !vertical);
    QCOMPARE(control("Text2")->isHidden(), vertical);
    for (const char *letter : {"Label5_0", "Label5_1", "Label5_2", "Label5_3"})
        QCOMPARE(control(letter)->isHidden(), vertical);
    QVERIFY(!control("Picture2")->isHidden());
    QVERIFY(!control("VScroll1")->isHidden());
    QCOMPARE(m_window->worksheet().pointCount, 3);
    QCOMPARE(m_window->worksheet().maxRadius, 50.0f);
}

void TestMainWindow::failedLoadChangesNothing()
{
    m_prompts->fileAnswers = {
        writeAntenna(antennaText("Primo", "15", "2"), "good.ant"),
        writeAntenna("\"Rotto\",3,1\n1,2,3,4,5,6,7,8,9,10,0\n0,0\n5\n", "broken.ant")};
    m_window->mapriantennaClick();
    m_prompts->asked.clear();
    const Worksheet before = m_window->worksheet();
    const QString help = helpText();

    m_window->mapriantennaClick();
    QCOMPARE(m_prompts->asked.size(), 2);
    const auto &message = m_prompts->asked.last();
    QCOMPARE(message.kind, QString("message"));
    QVERIFY(message.icon == Prompts::Icon::Critical);
    QCOMPARE(message.title, QString("Attenzione"));
    QVERIFY2(message.text.contains("broken.ant"), qPrintable(message.text));

    const Worksheet &after = m_window->worksheet();
    QCOMPARE(after.antennaName, before.antennaName);
    QCOMPARE(after.antennaPath, before.antennaPath);
    QCOMPARE(after.gainDbi, before.gainDbi);
    QCOMPARE(after.pointCount, before.pointCount);
    QCOMPARE(after.maxRadius, before.maxRadius);
    QVERIFY(after.patternX == before.patternX && after.patternRadius == before.patternRadius);
    QCOMPARE(text("Label8"), QString("Primo"));
    QCOMPARE(text("Label22"), QString("Lobo Orizzontale"));
    QCOMPARE(helpText(), help);
}

void TestMainWindow::cancelledLoadDoesNothing()
{
    m_window->mapriantennaClick();
    QCOMPARE(m_prompts->asked.size(), 1); // the dialog, and no message after it
    QCOMPARE(m_window->worksheet().antennaPath, QString());
    QCOMPARE(helpText(), help1);
}

void TestMainWindow::clickWithoutAntennaChangesNothingVisible()
{
    const QImage before = m_window->planCanvas().image();
    const QByteArray snapshot = test::readBytes(m_home->path("temp/map.BMP"));
    click(1, 320, 240);
    QCOMPARE(m_window->planCanvas().image(), before);
    QCOMPARE(m_window->planCanvas().currentPosition(), QPointF(320, 240));
    QCOMPARE(test::readBytes(m_home->path("temp/map.BMP")), snapshot);
    QCOMPARE(text("Text8"), QString("0"));
    QCOMPARE(helpText(), help1);
    QVERIFY(m_prompts->asked.isEmpty());
}

void TestMainWindow::clickDrawsTheFourLobes()
{
    m_prompts->fileAnswers = {writeAntenna(antennaText("Settore", "15", "2"))};
    m_window->mapriantennaClick();
    m_window->findChild<QLineEdit *>("Text3")->setText("10");
    const QByteArray blank = test::readBytes(m_home->path("temp/map.BMP"));
    click(1, 320, 240);

    QCOMPARE(text("Text8"), QString("32.5"));
    QCOMPARE(text("Text7"), QString("24.4"));
    QCOMPARE(text("Text6"), QString("16.2"));
    QCOMPARE(text("Text5"), QString("4.9"));
    const Worksheet &ws = m_window->worksheet();
    QCOMPARE(ws.originX, 320.0f);
    QCOMPARE(ws.originY, std::int16_t(240));
    QCOMPARE(ws.powerW, 10.0f);
    QCOMPARE(ws.mirrorSign, std::int16_t(1));

    // Direction 90: the farthest point, on the pattern's +x axis, lands right of the click
    // at each level's radius, in the level's colour.
    const QImage &image = m_window->planCanvas().image();
    QCOMPARE(image.pixelColor(352, 240), QColor(0, 255, 0)); // 3 V/m, 32.47 px
    QCOMPARE(image.pixelColor(344, 240), QColor(0, 0, 0));   // 4 V/m, 24.35 px
    QCOMPARE(image.pixelColor(336, 240), QColor(0, 0, 255)); // 6 V/m, 16.23 px
    QCOMPARE(image.pixelColor(325, 240), QColor(255, 0, 0)); // 20 V/m, 4.87 px
    // The point 30 units below the origin (angle pi/2, radius 30 of 50) lands below it.
    QCOMPARE(image.pixelColor(320, 240 + qRound(32.46717 * 30 / 50)), QColor(0, 255, 0));

    QCOMPARE(test::readBytes(m_home->path("temp/tmp.BMP")), blank);
    QCOMPARE(QImage(m_home->path("temp/map.BMP")).convertToFormat(QImage::Format_RGB32),
             image.convertToFormat(QImage::Format_RGB32));
}

void TestMainWindow::powerZeroPutsLightRedOnTop()
{
    m_prompts->fileAnswers = {writeAntenna(antennaText("Settore", "15", "2"))};
    m_window->mapriantennaClick();
    m_window->findChild<QLineEdit *>("Text3")->setText("0");
    click(1, 100, 50);
    for (const char *box : {"Text5", "Text6", "Text7", "Text8"})
        QCOMPARE(text(box), QString("0"));
    const QImage &image = m_window->planCanvas().image();
    QCOMPARE(image.pixelColor(100, 50), QColor(255, 0, 0));
    QCOMPARE(image.pixelColor(101, 50), m_window->planCanvas().backgroundColor());
}

void TestMainWindow::badPowerIsRefused_data()
{
    QTest::addColumn<QString>("power");
    QTest::newRow("empty") << "";
    QTest::newRow("letters") << "dieci";
    QTest::newRow("negative") << "-1";
}

void TestMainWindow::badPowerIsRefused()
{
    QFETCH(QString, power);
    m_prompts->fileAnswers = {writeAntenna(antennaText("Settore", "15", "2"))};
    m_window->mapriantennaClick();
    m_window->findChild<QLineEdit *>("Text3")->setText(power);
    m_prompts->asked.clear();
    const QImage before = m_window->planCanvas().image();
    const QByteArray snapshot = test::readBytes(m_home->path("temp/map.BMP"));
    const float originX = m_window->worksheet().originX;

    click(1, 320, 240);
    QCOMPARE(m_prompts->asked.size(), 1);
    QCOMPARE(m_prompts->asked.first().title, QString("Attenzione"));
    QVERIFY(m_prompts->asked.first().icon == Prompts::Icon::Critical);
    QVERIFY2(m_prompts->asked.first().text.contains("'Potenza al connettore'"),
             qPrintable(m_prompts->asked.first().text));
    QCOMPARE(m_window->planCanvas().image(), before);
    QCOMPARE(test::readBytes(m_home->path("temp/map.BMP")), snapshot);
    QCOMPARE(m_window->worksheet().originX, originX);
    QCOMPARE(m_window->worksheet().powerW, 0.0f);
    QCOMPARE(text("Text8"), QString("0"));
}

void TestMainWindow::undoRemovesTheLobes()
{
    m_prompts->fileAnswers = {writeAntenna(antennaText("Settore", "15", "2"))};
    m_window->mapriantennaClick();
    m_window->findChild<QLineEdit *>("Text3")->setText("10");
    const QImage blank = m_window->planCanvas().image().convertToFormat(QImage::Format_RGB32);
    click(1, 320, 240);
    QVERIFY(m_window->planCanvas().image().convertToFormat(QImage::Format_RGB32) != blank);
    m_window->findChild<QAction *>("mannulla")->trigger();
    QCOMPARE(m_window->planCanvas().image().convertToFormat(QImage::Format_RGB32), blank);
    QCOMPARE(text("Text8"), QString("32.5")); // undo touches the canvas alone
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
