// What users really type and the files they really have, fed to every input of the main
// window: each gets a clear message or the documented behaviour, nothing drawn or loaded is
// lost, and nothing crashes.

#include "surface/canvas.h"
#include "tests/ui/windowfixture.h"
#include "ui/infoant.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QScrollBar>
#include <QtEndian>
#include <QtTest>

using namespace ondaviva;

namespace {

const QString attention = QStringLiteral("Attenzione");
const QString powerMessage =
    QStringLiteral("Bisogna inserire nella casella 'Potenza al connettore' un numero di watt "
                   "maggiore o uguale a 0");
const QString noDistance =
    QStringLiteral("Bisogna inserire il valore di una distanza nota nella casella 'Calibrazione'");
const QString negativeRadius =
    QStringLiteral("Il raggio deve essere un numero di metri maggiore o uguale a 0");
// Plan colour for the calibration and plan tests: neither the black of drawn lines nor the white
// of erased ones, so both kinds of stroke show up on it.
const QColor grey(200, 200, 200);
const QColor white(255, 255, 255);
const QColor black(0, 0, 0);

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage filled(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A picture of fine detail, whose compressed data hold long runs without a comma or line end.
QImage speckled(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    // A fixed seed gives the same picture in each run, which the expected message about a JPEG
    // taken for an antenna file relies on.
    quint32 seed = 12345;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            // The quint32 product wraps around modulo 2^32. The shift drops the lowest eight bits,
            // the least random ones of such a generator, and leaves 24 for red, green and blue.
            seed = seed * 1664525u + 1013904223u;
            image.setPixel(x, y, seed >> 8);
        }
    return image;
}

// A bitmap header that announces a picture of the given size and carries no pixel data.
QByteArray bitmapHeaderOnly(qint32 width, qint32 height)
{
    // 54 bytes are the 14 of the file header and the 40 of the info header. The zeros stand for
    // the fields not set below, among them the compression, where 0 means none.
    QByteArray bytes(54, '\0');
    auto put16 = [&bytes](int at, quint16 v) { qToLittleEndian(v, bytes.data() + at); };
    auto put32 = [&bytes](int at, quint32 v) { qToLittleEndian(v, bytes.data() + at); };
    bytes[0] = 'B';
    bytes[1] = 'M';
    // The size of the file and the offset of the pixels are both 54: the pixels would begin
    // exactly where the file ends.
    put32(2, 54);
    put32(10, 54);
    put32(14, 40);
    put32(18, quint32(width));
    put32(22, quint32(height));
    put16(26, 1);
    put16(28, 24);
    return bytes;
}

// An antenna file of `points` pattern points, the origin included.
QByteArray manyPoints(int points)
{
    QByteArray text = "\"Molti punti\",15,2\n1,2,3,4,5,6,7,8,9,10,0.5\n100,100\n";
    for (int i = 1; i < points; ++i)
        text += QByteArray::number(100 + i % 50) + ',' + QByteArray::number(100 + i % 7) + '\n';
    return text;
}

const QByteArray msiPanel = "NAME Pannello MSI\r\n"
                            "GAIN 17.5 dBi\r\n"
                            "HORIZONTAL 4\r\n0 0\r\n90 3\r\n180 25\r\n270 3\r\n";

} // namespace

// Apart from calibrationDistance(), the tests follow one pattern: set up something worth losing,
// record it with keep(), feed the input and compare. A refused input is then checked with
// expectKept() or by single comparisons, an accepted one by its results.
class TestBadInput : public QObject
{
    Q_OBJECT
private slots:
    void init() { f = std::make_unique<test::WindowFixture>(); }
    void cleanup()
    {
        f.reset();
        // powerBox() switches the default locale to Italian; put back here, it is restored even
        // when a failed check left the test early.
        QLocale::setDefault(QLocale::c());
    }

    void powerBox_data();
    void powerBox();
    void calibrationDistance_data();
    void calibrationDistance();
    void directionBox_data();
    void directionBox();
    void directionKeystrokes_data();
    void directionKeystrokes();
    void circleRadius_data();
    void circleRadius();
    void planFile_data();
    void planFile();
    void antennaFile_data();
    void antennaFile();
    void antennaFileTooLarge();
    void saveName_data();
    void saveName();

private:
    // What must survive a refused input: the state, the panel, the drawing and both snapshots.
    struct Kept
    {
        Worksheet ws;
        QImage canvas;
        QByteArray snapshot;
        QByteArray undo;
        QStringList boxes;
        // Recorded here but left out of expectKept(); planFile() compares it on its own.
        QString help;
    };
    Kept keep() const
    {
        Kept k{f->ws(),
               f->planImage(),
               test::readBytes(f->snapshotFile()),
               test::readBytes(f->undoFile()),
               {},
               f->help()};
        // Read by object name. Text3 and Text4 hold typed input, so keep() has to be called after
        // the typing if that text is to count as something to preserve.
        for (const char *name : {"Label8", "Label16", "Label22", "Text1", "Text2", "Text3", "Text4",
                                 "Text5", "Text6", "Text7", "Text8", "Text10"})
            k.boxes << f->text(name);
        return k;
    }
    // A failing check returns from this helper alone: the row is marked as failed, but the test
    // goes on with its next line.
    void expectKept(const Kept &before) const
    {
        const Kept now = keep();
        QVERIFY(now.ws == before.ws);
        QCOMPARE(now.boxes, before.boxes);
        QCOMPARE(now.canvas, before.canvas);
        QCOMPARE(now.snapshot, before.snapshot);
        QCOMPARE(now.undo, before.undo);
    }
    // The one question the program asked was a critical "Attenzione" box.
    void expectMessage(const QString &text) const
    {
        // Wants exactly one recorded question, so a test that went through a file dialog first
        // takes that entry off the list.
        QCOMPARE(f->prompts->asked.size(), 1);
        const auto &asked = f->prompts->asked.first();
        QCOMPARE(asked.kind, QString("message"));
        QVERIFY(asked.icon == Prompts::Icon::Critical);
        QCOMPARE(asked.title, attention);
        QCOMPARE(asked.text, text);
    }
    void greyPlan() { f->plan().setBackground(filled(QSize(640, 480), grey)); }
    // An antenna, a lobe at (100, 100) and the boxes it fills: something to lose.
    void drawFirstLobe()
    {
        f->loadAntenna(test::axisAntenna("Primo"));
        f->box("Text3")->setText("10");
        f->press(1, 100, 100);
        // Loading the antenna has recorded its file dialog; clearing the list lets a test count
        // from zero.
        f->prompts->asked.clear();
    }

    std::unique_ptr<test::WindowFixture> f;
};

void TestBadInput::powerBox_data()
{
    QTest::addColumn<bool>("italian");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("plotted");
    QTest::addColumn<float>("power");
    QTest::addColumn<QString>("box3");  // 3 V/m
    QTest::addColumn<QString>("box20"); // 20 V/m

    QTest::newRow("empty box") << false << "" << false << 0.0f << ""
                               << "";
    // The decimal mark is that of the default locale: a comma is refused under C just as a point
    // is under Italian, instead of 10,5 being read as 10 or 105.
    QTest::newRow("comma for decimals, C locale") << false << "10,5" << false << 0.0f << ""
                                                  << "";
    // At a given field strength the distance grows with the square root of the power: 32.5 at 10 W
    // (the row with blanks) times the root of 1.05 is about 33.3 at 10.5 W.
    QTest::newRow("comma for decimals, Italian locale") << true << "10,5" << true << 10.5f << "33,3"
                                                        << "5";
    QTest::newRow("point for decimals, Italian locale") << true << "10.5" << false << 0.0f << ""
                                                        << "";
    // 1e40 is a good double but lies above the largest single, about 3.4e38, and the power is
    // compared as a single.
    QTest::newRow("beyond a single") << false << "1e40" << false << 0.0f << ""
                                     << "";
    // Zero is a permitted power: the lobe counts as plotted and both distances read 0, without a
    // minus sign.
    QTest::newRow("minus zero is zero") << false << "-0" << true << 0.0f << "0"
                                        << "0";
    QTest::newRow("negative") << false << "-5" << false << 0.0f << ""
                              << "";
    QTest::newRow("letters") << false << "dieci" << false << 0.0f << ""
                             << "";
    // A group separator is no part of a power typed in a box: "0.500" is not 500 W.
    QTest::newRow("point and three digits, Italian locale")
        << true << "0.500" << false << 0.0f << ""
        << "";
    QTest::newRow("thousands separator, C locale") << false << "1,000" << false << 0.0f << ""
                                                   << "";
    QTest::newRow("blanks around") << false << " 10 " << true << 10.0f << "32.5"
                                   << "4.9";
    // Unlike the calibration distance, which takes "7.5 m", a power with text behind the number is
    // refused whole.
    QTest::newRow("number and unit") << false << "10 W" << false << 0.0f << ""
                                     << "";
    QTest::newRow("NaN") << false << "NaN" << false << 0.0f << ""
                         << "";
    QTest::newRow("inf") << false << "inf" << false << 0.0f << ""
                         << "";
}

void TestBadInput::powerBox()
{
    QFETCH(bool, italian);
    QFETCH(QString, typed);
    QFETCH(bool, plotted);

    // Drawn under the C locale; the switch to Italian comes afterwards, so it governs the reading
    // of the typed power and not that of the first lobe.
    drawFirstLobe();
    if (italian)
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    f->box("Text3")->setText(typed);
    // Taken after the typing, so that in a refused row the typed text itself is part of what must
    // stay.
    const Kept before = keep();
    f->press(1, 320, 240);

    if (!plotted) {
        expectMessage(powerMessage);
        expectKept(before);
        QCOMPARE(f->text("Text3"), typed); // what was typed stays, to be corrected
        return;
    }
    QVERIFY(f->prompts->asked.isEmpty());
    QTEST(f->ws().powerW, "power");
    QTEST(f->text("Text8"), "box3");
    QTEST(f->text("Text5"), "box20");
    QCOMPARE(f->ws().originX, 320.0f);
    const QImage canvas = f->planImage();
    QVERIFY(canvas != before.canvas);
    // QImage equality takes in the pixel format, so the picture read back is converted to the one
    // planImage() has.
    QCOMPARE(QImage(f->snapshotFile()).convertToFormat(QImage::Format_RGB32), canvas);
    // The undo file holds one step back: the snapshot as it was before this lobe.
    QCOMPARE(test::readBytes(f->undoFile()), before.snapshot);
}

void TestBadInput::calibrationDistance_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("calibrated");
    QTest::addColumn<float>("metresPerPixel");

    QTest::newRow("empty box") << "" << false << 1.0f;
    QTest::newRow("zero") << "0" << false << 1.0f;
    QTest::newRow("not a number") << "dieci" << false << 1.0f;
    // A comma or a point is the decimal mark: 12,5 m over 200 pixels, never 12 m.
    QTest::newRow("comma for decimals") << "12,5" << true << 0.0625f;
    QTest::newRow("point for decimals") << "12.5" << true << 0.0625f;
    QTest::newRow("beyond a double") << "1e400" << false << 1.0f;
    // 1e-50 / 200 = 5e-53 is still a valid double but becomes 0 as a single, so the check has to
    // look at the converted scale.
    QTest::newRow("scale that is 0 as a single") << "1e-50" << false << 1.0f;
    QTest::newRow("negative") << "-3" << false << 1.0f;
    QTest::newRow("blank, number and unit") << " 7.5 m" << true << 0.0375f;
    QTest::newRow("comma, number and unit") << "7,5 m" << true << 0.0375f;
}

void TestBadInput::calibrationDistance()
{
    QFETCH(QString, typed);
    QFETCH(bool, calibrated);

    greyPlan();
    const QImage plan = f->planImage();
    f->box("Text4")->setText(typed);
    // Two presses 200 pixels apart on one row mark the known distance, so 12.5 m give 12.5 / 200 =
    // 0.0625 metres per pixel.
    f->press(2, 100, 100);
    f->press(2, 300, 100);

    const Worksheet &ws = f->ws();
    QTEST(ws.metresPerPixel, "metresPerPixel");
    QCOMPARE(f->text("Text4"), typed);
    const QImage image = f->planImage();
    if (calibrated) {
        QVERIFY(f->prompts->asked.isEmpty());
        QCOMPARE(ws.calib2X, 300.0f);
        QCOMPARE(f->text("Label16"), QString("metri"));
        QCOMPARE(image.pixelColor(200, 100), black);
        return;
    }
    // A refused calibration does not go back to the state before: both marks are erased and their
    // coordinates return to 0. So expectKept() does not fit here, and the effects are checked
    // singly.
    expectMessage(noDistance);
    QCOMPARE(ws.calib1X, 0.0f);
    QCOMPARE(ws.calib2X, 0.0f);
    QCOMPARE(f->text("Label16"), QString("pixel"));
    // Only the white strokes over the erased marks and line differ from the plan: no stray
    // mark anywhere, none at the corner for the reference point never set.
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            if (image.pixelColor(x, y) == plan.pixelColor(x, y))
                continue;
            // The line runs along y = 100 and the marks reach 4 pixels from their centres, hence x
            // 96 to 304 and y 96 to 104.
            const bool onStrokes = (y == 100 && x >= 96 && x <= 304) ||
                                   ((x == 100 || x == 300) && y >= 96 && y <= 104);
            // On the grey plan an erased stroke shows as white, so a changed pixel has to be both
            // on a stroke and white.
            QVERIFY2(onStrokes && image.pixelColor(x, y) == white,
                     qPrintable(QString("pixel %1,%2 changed").arg(x).arg(y)));
        }
    QCOMPARE(QImage(f->snapshotFile()).convertToFormat(QImage::Format_RGB32), image);
    QCOMPARE(f->help(), QString("Inserisci il valore della 'Potenza al connettore' che sarà "
                                "utilizzata"));

    // With a valid distance in the box, this one press must be taken as a first end; taken as a
    // second, it would set calib2X instead.
    f->box("Text4")->setText("10");
    f->press(2, 100, 100);
    QCOMPARE(ws.calib1X, 100.0f); // the next click starts the calibration again
}

void TestBadInput::directionBox_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("arrows");
    // In these rows Text10 shows the direction less 90: 45 gives -45 and 0 gives -90.
    QTest::addColumn<QString>("tilt");

    // A text that is no direction puts 0 back; the box holds three characters.
    QTest::newRow("whole number") << "45"
                                  << "45" << 45 << "-45";
    QTest::newRow("360 wraps to 0") << "360"
                                    << "0" << 0 << "-90";
    // 400 is not wrapped round to 40 but falls to 0.
    QTest::newRow("beyond 360") << "400"
                                << "0" << 0 << "-90";
    QTest::newRow("empty box") << ""
                               << "0" << 0 << "-90";
    QTest::newRow("minus sign alone") << "-"
                                      << "0" << 0 << "-90";
    QTest::newRow("exponent beyond 360") << "1e3"
                                         << "0" << 0 << "-90";
    // setText() cuts to the length of the box, leaving "45.", which reads as 45. Typed key by key
    // the same text ends differently, see directionKeystrokes_data().
    QTest::newRow("fraction cut by the box to 45.") << "45.5"
                                                    << "45" << 45 << "-45";
    QTest::newRow("letters") << "abc"
                             << "0" << 0 << "-90";
    QTest::newRow("blank before the number") << " 45"
                                             << "45" << 45 << "-45";
}

void TestBadInput::directionBox()
{
    QFETCH(QString, typed);

    drawFirstLobe();
    const Kept before = keep();
    f->box("Text2")->setText(typed);

    QVERIFY(f->prompts->asked.isEmpty()); // the box corrects itself without a word
    QTEST(f->text("Text2"), "shown");
    QTEST(f->window->findChild<QScrollBar *>("VScroll1")->value(), "arrows");
    QTEST(f->text("Text10"), "tilt");
    // A new direction redraws nothing and leaves the worksheet alone; the lobe already drawn stays
    // as it is.
    QVERIFY(f->ws() == before.ws);
    QCOMPARE(f->planImage(), before.canvas);
    QCOMPARE(test::readBytes(f->snapshotFile()), before.snapshot);
}

void TestBadInput::directionKeystrokes_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");

    // Every keystroke is applied at once and the box is rewritten with the direction: the
    // decimal point is taken away as it is typed, so "45.5" goes on as "455", beyond 360.
    QTest::newRow("whole number") << "45"
                                  << "45";
    // Key by key: "4" gives 4, "45" gives 45, "45." is rewritten as 45, then the last 5 makes 455,
    // which is beyond 360 and becomes 0.
    QTest::newRow("fraction") << "45.5"
                              << "0";
    QTest::newRow("minus sign") << "-"
                                << "0";
    QTest::newRow("letters") << "abc"
                             << "0";
}

void TestBadInput::directionKeystrokes()
{
    QFETCH(QString, keys);

    drawFirstLobe();
    const Kept before = keep();
    QLineEdit *box = f->box("Text2");
    // With the old text selected, the first key replaces it instead of being added to it.
    box->selectAll();
    QTest::keyClicks(box, keys);

    QVERIFY(f->prompts->asked.isEmpty());
    QTEST(box->text(), "shown");
    QCOMPARE(f->window->findChild<QScrollBar *>("VScroll1")->value(), box->text().toInt());
    QVERIFY(f->ws() == before.ws);
    QCOMPARE(f->planImage(), before.canvas);
}

void TestBadInput::circleRadius_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("drawn");
    QTest::addColumn<float>("radius"); // metres, the number read from the answer

    // Cancel and an answer without a leading number read as 0: the label still marks the
    // antenna.
    QTest::newRow("letters") << "abc" << true << 0.0f;
    QTest::newRow("empty answer") << "" << true << 0.0f;
    QTest::newRow("comma for decimals") << "12,5" << true << 12.5f;
    QTest::newRow("negative") << "-1" << false << 0.0f;
    // 1e39 overflows a single and gets the message for a negative radius rather than a circle of
    // infinite size.
    QTest::newRow("beyond a single") << "1e39" << false << 0.0f;
    QTest::newRow("tiny") << "1e-30" << true << 1e-30f;
}

void TestBadInput::circleRadius()
{
    QFETCH(QString, answer);
    QFETCH(bool, drawn);
    QFETCH(float, radius);

    drawFirstLobe();
    // The second lobe moves the antenna to (320, 240), the centre the circle is expected to take;
    // the undo file then holds the plan with the first lobe alone.
    f->press(1, 320, 240);
    const Kept before = keep();
    f->prompts->inputAnswers = {answer};
    f->window->mraggioClick();

    QVERIFY(f->prompts->asked.size() >= 1);
    const auto &input = f->prompts->asked.first();
    QCOMPARE(input.kind, QString("input"));
    QCOMPARE(input.title, QString("Disegna circonferenza"));
    QVERIFY(f->ws() == before.ws);
    if (!drawn) {
        QCOMPARE(f->prompts->asked.size(), 2);
        const auto &message = f->prompts->asked.last();
        QVERIFY(message.icon == Prompts::Icon::Critical);
        QCOMPARE(message.title, attention);
        QCOMPARE(message.text, negativeRadius);
        expectKept(before);
        return;
    }
    QCOMPARE(f->prompts->asked.size(), 1);
    // The dash-dot circle and its label, uncalibrated: metres are pixels.
    Canvas expected(QSize(640, 480), f->plan().backgroundColor(), true);
    expected.setBackground(before.canvas);
    expected.setDrawStyle(Canvas::DrawStyle::DashDot);
    expected.circle(QPointF(320, 240), radius);
    expected.setFontSize(8);
    // The label starts at the rightmost point of the circle: 332.5 for a radius of 12.5. The sum
    // is done in double, where 1e-30 vanishes and x stays 320.
    expected.setCurrentPosition(QPointF(320 + double(radius), 240));
    // The radius goes in as a number, so its format is the canvas's own; TestAnnotationCommands
    // spells out the resulting text, such as " 50 m".
    expected.printText({radius, "m"});
    const QImage canvas = f->planImage();
    QCOMPARE(canvas, expected.image().convertToFormat(QImage::Format_RGB32));
    QCOMPARE(QImage(f->snapshotFile()).convertToFormat(QImage::Format_RGB32), canvas);
    QCOMPARE(test::readBytes(f->undoFile()), before.snapshot);
}

void TestBadInput::planFile_data()
{
    QTest::addColumn<QString>("name"); // under planimetrie/
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("kind"); // "file", "folder" or "missing"
    QTest::addColumn<bool>("opens");

    const QByteArray bitmap = encoded(filled(QSize(640, 480), black), "BMP");
    // The header is whole and about half the pixels are missing; such a plan must be refused
    // rather than opened in part.
    QTest::newRow("truncated bitmap")
        << "tronca.bmp" << bitmap.left(bitmap.size() / 2) << "file" << false;
    QTest::newRow("JPEG renamed .bmp: the content decides")
        << "foto.bmp" << encoded(filled(QSize(640, 480), black), "JPEG") << "file" << true;
    QTest::newRow("empty file") << "vuoto.bmp" << QByteArray() << "file" << false;
    QTest::newRow("a folder") << "cartella.bmp" << QByteArray() << "folder" << false;
    QTest::newRow("missing file") << "manca.bmp" << QByteArray() << "missing" << false;
    // At 24 bits a picture of 30000 by 30000 pixels takes 2.7 billion bytes and one of 5000 by
    // 5000 takes 75 million, while both files are 54 bytes long.
    QTest::newRow("header of a huge picture, no data")
        << "enorme.bmp" << bitmapHeaderOnly(30000, 30000) << "file" << false;
    QTest::newRow("header of a large picture, no data")
        << "grande.bmp" << bitmapHeaderOnly(5000, 5000) << "file" << false;
}

void TestBadInput::planFile()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, kind);
    QFETCH(bool, opens);

    const QString path = f->home->path("planimetrie/" + name);
    if (kind == "file")
        QVERIFY(test::writeBytes(path, bytes));
    else if (kind == "folder")
        QVERIFY(QDir().mkpath(path));
    greyPlan();
    f->box("Text4")->setText("10");
    // A single press begins a calibration and leaves it waiting for its second end: a refused file
    // must not disturb it, and a new plan must reset it.
    f->press(2, 100, 100);
    f->prompts->asked.clear();
    const Kept before = keep();
    f->prompts->fileAnswers = {path};
    f->window->maprimappaClick();

    if (opens) {
        QCOMPARE(f->prompts->asked.size(), 1); // the dialog
        QCOMPARE(f->ws().planPath, path);
        QCOMPARE(f->planImage().pixelColor(320, 240), black);
        QCOMPARE(f->ws().calib1X, 0.0f);
        return;
    }
    // The dialog, then a message naming the file; the plan, its name and the calibration stay.
    QCOMPARE(f->prompts->asked.size(), 2);
    f->prompts->asked.removeFirst();
    expectMessage("Il file \"" + QDir::toNativeSeparators(path) +
                  "\" non è un'immagine che si possa aprire: la planimetria non è cambiata.");
    expectKept(before);
    QCOMPARE(f->help(), before.help);
    QCOMPARE(f->ws().calib1X, 100.0f);
}

void TestBadInput::antennaFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("name");    // Label8 after loading; empty when refused
    QTest::addColumn<int>("points");      // pattern points loaded
    QTest::addColumn<QString>("problem"); // the part of the message after the file name
    QTest::addColumn<bool>("infoWindow"); // the antenna's picture is shown

    const QByteArray lf = test::axisAntenna();
    QByteArray crlf = lf;
    crlf.replace("\n", "\r\n");
    QTest::newRow("Windows line ends") << crlf << "crlf.ant"
                                       << "Settore" << 3 << "" << true;
    QTest::newRow("UTF-8 byte order mark") << QByteArray("\xEF\xBB\xBF") + lf << "bom.ant"
                                           << "Settore" << 3 << "" << true;
    // In Latin-1 the letter à is the single byte E0, where UTF-8 takes two; the expected name
    // shows that the byte is read as Latin-1.
    QTest::newRow("accented name in Latin-1")
        << test::axisAntenna("Antenna citt\xE0") << "latin1.ant" << QString("Antenna città") << 3
        << "" << true;
    QTest::newRow("empty file") << QByteArray() << "vuoto.ant"
                                << "" << 0 << "riga 1, manca il nome." << false;
    QTest::newRow("a picture picked by mistake")
        << encoded(speckled(QSize(64, 32)), "JPEG") << "Settore.inf"
        << "" << 0 << "il guadagno non è un numero (\"\\x0c\\x14\")." << false;
    QTest::newRow("name only") << QByteArray("\"Solo nome\"\r\n") << "nome.ant"
                               << "" << 0 << "riga 1, manca il guadagno." << false;
    QTest::newRow("10001 points fit") << manyPoints(10001) << "pieno.ant"
                                      << "Molti punti" << 10001 << "" << true;
    QTest::newRow("10002 points") << manyPoints(10002) << "troppi.ant"
                                  << "" << 0 << "riga 10004, più di 10001 punti." << false;
    // The antenna loads and keeps this name as text, but no picture is shown for it: joined to
    // antenne/, the name would lead out of that folder.
    QTest::newRow("name holding a path") << test::axisAntenna("../x") << "percorso.ant"
                                         << "../x" << 3 << "" << false;
    QTest::newRow("text that is neither format")
        << QByteArray("Appunti del sopralluogo\r\nantenna sul tetto, lato nord\r\n") << "note.txt"
        << "" << 0 << "riga 2, il guadagno non è un numero (\"antenna sul tetto\")." << false;
    QTest::newRow("MSI pattern cut short")
        << msiPanel.left(msiPanel.indexOf("180") + 2) << "tronco.msi"
        << "" << 0 << "riga 6, non è una coppia angolo attenuazione (\"18\")." << false;
}

void TestBadInput::antennaFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, fileName);
    QFETCH(QString, name);
    QFETCH(QString, problem);
    QFETCH(bool, infoWindow);

    // Each antenna's picture, and one a path in a name would reach outside antenne/.
    const QImage picture = filled(QSize(40, 30), QColor(0, 0, 128));
    for (const QString &pictureName : {name, QStringLiteral("Primo")})
        if (!pictureName.isEmpty() && !pictureName.contains('/'))
            QVERIFY(picture.save(f->home->path("antenne/" + pictureName + ".inf"), "PNG"));
    // This is where "antenne/../x.inf" leads: were the path in the name followed, this picture
    // would appear and the row that expects no window would fail.
    QVERIFY(picture.save(f->home->path("x.inf"), "PNG"));
    drawFirstLobe();
    // Loading Primo may have opened its picture window; with that gone, a window found later comes
    // from the file under test. Deleting a null pointer does nothing.
    delete f->window->findChild<Infoant *>();
    const Kept before = keep();
    const QStringList rootBefore = QDir(f->home->root()).entryList(QDir::Files);

    f->loadAntenna(bytes, fileName);
    QCOMPARE(QDir(f->home->root()).entryList(QDir::Files), rootBefore);
    auto *info = f->window->findChild<Infoant *>();

    if (name.isEmpty()) {
        QCOMPARE(f->prompts->asked.size(), 2); // the dialog, then the message
        const auto &message = f->prompts->asked.last();
        QVERIFY(message.icon == Prompts::Icon::Critical);
        QCOMPARE(message.title, attention);
        const QString path = f->home->path("antenne/" + fileName);
        QVERIFY2(message.text.contains("\"" + path + "\""), qPrintable(message.text));
        // endsWith() holds for an empty text, so a refused row without its expected problem would
        // otherwise pass unnoticed.
        QVERIFY(!problem.isEmpty());
        QVERIFY2(message.text.endsWith(problem), qPrintable(message.text));
        // A short text of printable characters, whatever the file held.
        QVERIFY2(message.text.size() < 200, qPrintable(message.text));
        // The message quotes from the file, which may hold control characters; they must arrive as
        // escapes such as \x0c.
        for (const QChar c : message.text)
            QVERIFY2(c.isPrint(), qPrintable(message.text));
        expectKept(before);
        QVERIFY(!info);
        return;
    }
    QCOMPARE(f->prompts->asked.size(), 1);
    QCOMPARE(f->text("Label8"), name);
    QCOMPARE(f->ws().antennaName, name);
    QTEST(int(f->ws().pointCount), "points");
    QCOMPARE(f->text("Label22"), QString("Lobo Orizzontale"));
    QCOMPARE(f->planImage(), before.canvas); // loading draws nothing
    QCOMPARE(bool(info), infoWindow);
    if (info)
        QCOMPARE(info->antennaName(), name);
}

void TestBadInput::antennaFileTooLarge()
{
    drawFirstLobe();
    const Kept before = keep();
    const QString path = f->home->path("antenne/film.ant");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.resize(1'500'000'000)); // sparse: the size is all there is to it
    file.close();
    f->prompts->fileAnswers = {path};
    f->window->mapriantennaClick();

    QCOMPARE(f->prompts->asked.size(), 2); // the dialog, then the message
    f->prompts->asked.removeFirst();
    expectMessage("Il file \"" + QDir::toNativeSeparators(path) +
                  "\" è di 1500 MB: troppo grande per un file di questo tipo (al massimo 16 MB). "
                  "Forse è stato scelto il file sbagliato.");
    expectKept(before);
}

void TestBadInput::saveName_data()
{
    QTest::addColumn<QString>("name"); // under the installation root
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("problem");

    // Qt reads GIF but has no writer for it, so the message has to offer other extensions.
    QTest::newRow("GIF, which cannot be written")
        << "Elaborati/Simulaz_1.gif" << false
        << "Il formato GIF non si può scrivere: salvare il file con estensione .bmp, .jpg, .png "
           "o .tif";
    // With no extension to choose the format by, the file is written as a bitmap; saveName() reads
    // the format back from the content.
    QTest::newRow("no extension: a bitmap") << "Elaborati/Simulaz_2" << true << "";
    QTest::newRow("folder that does not exist")
        << "Elaborati/manca/Simulaz_3.bmp" << false << "non si può scrivere";
    QTest::newRow("name of a folder") << "Elaborati" << false << "non si può scrivere";
}

void TestBadInput::saveName()
{
    QFETCH(QString, name);
    QFETCH(bool, written);
    QFETCH(QString, problem);

    const QString path = f->home->path(name);
    // True if the parent folder exists and the path is no folder itself, as for Simulaz_1.gif and
    // Simulaz_2. An older file then lies in the way: a refused save must leave it whole, a good
    // one replaces it.
    const bool wasFile = !QFileInfo(path).isDir() && QFileInfo(path.section('/', 0, -2)).isDir();
    if (wasFile)
        QVERIFY(test::writeBytes(path, "the user's older file"));
    drawFirstLobe();
    const Kept before = keep();
    const QStringList elaborati = QDir(f->home->path("Elaborati")).entryList(QDir::AllEntries);
    const QStringList root = QDir(f->home->root()).entryList(QDir::AllEntries);
    f->prompts->fileAnswers = {path};
    f->window->msalvaClick();

    QCOMPARE(f->planImage(), before.canvas);
    QCOMPARE(test::readBytes(f->snapshotFile()), before.snapshot);
    if (written) {
        QCOMPARE(f->prompts->asked.size(), 1);
        QImageReader reader(path);
        reader.setDecideFormatFromContent(true);
        QCOMPARE(reader.format(), QByteArray("bmp"));
        QCOMPARE(reader.read().convertToFormat(QImage::Format_RGB32), before.canvas);
        return;
    }
    QCOMPARE(f->prompts->asked.size(), 2);
    const auto &message = f->prompts->asked.last();
    QVERIFY(message.icon == Prompts::Icon::Critical);
    QCOMPARE(message.title, attention);
    QVERIFY2(message.text.contains(problem), qPrintable(message.text));
    if (problem == "non si può scrivere") // names the file it could not write
        QVERIFY2(message.text.contains(path), qPrintable(message.text));
    if (wasFile)
        QCOMPARE(test::readBytes(path), QByteArray("the user's older file"));
    QCOMPARE(QDir(f->home->path("Elaborati")).entryList(QDir::AllEntries), elaborati);
    QCOMPARE(QDir(f->home->root()).entryList(QDir::AllEntries), root); // no half-written file
    // A refused save must not create the missing folder on the way.
    QVERIFY(!QFileInfo::exists(f->home->path("Elaborati/manca")));
}

QTEST_MAIN(TestBadInput)
#include "tst_badinput.moc"
