/*
 * Drives the compass dialog as a user would and judges the outcome on pixels. Before each test
 * init() builds a white plan, a document whose snapshot writer counts its calls, and the command
 * context joining them to a main window; open() hands that context to mbussClick, which sets
 * m_dialog. The helpers then change the angle or press a button, and the tests compare the text
 * box, the spin value and the drawn rose. roseProblem() works out where the rose's pixels must
 * fall, for the dialog's preview and the plan alike. The dialog can unload itself, so m_dialog is
 * a QPointer and deferred deletions are delivered by hand.
 */
#include "model/worksheet.h"
#include "surface/canvas.h"
#include "surface/compassrose.h"
#include "surface/palette.h"
#include "tests/testutils.h"
#include "tests/ui/fakeprompts.h"
#include "ui/bussola.h"
#include "ui/canvaswidget.h"
#include "ui/commands/commandcontext.h"
#include "work/document.h"
#include "workfiles/snapshots.h"

#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QtTest>

#include <cmath>

using namespace ondaviva;

namespace {

const QColor kWhite(255, 255, 255);

// What is wrong with a compass rose drawn around `centre` at `degrees`, checked on pixels its
// geometry fixes; empty when nothing is. The star's tips lie 20 px out, its letter N 80/3 px
// out along north, upright; the rings have radii 14 and 12.
QString roseProblem(const QImage &image, QPoint centre, int degrees, QColor groundColour)
{
    const QRgb black = qRgb(0, 0, 0);
    const QRgb ground = groundColour.rgb();
    // Angles run clockwise from the top. As y grows downwards, 0 gives north (0, -1) and 90 gives
    // (1, 0), to the right; east is north turned by a further quarter.
    const double a = degrees * M_PI / 180.0;
    const QPointF north(std::sin(a), -std::cos(a));
    const QPointF east(-north.y(), north.x());
    // Rounds halves towards plus infinity on both sides of zero: -0.5 becomes 0 and -26.67 becomes
    // -27.
    const auto nearest = [](QPointF p) {
        return QPoint(int(std::floor(p.x() + 0.5)), int(std::floor(p.y() + 0.5)));
    };
    QStringList problems;
    // Notes a mismatch and carries on, so one run reports several wrong pixels together. The point
    // must lie inside the image, because pixel() gives no usable colour outside it.
    const auto expect = [&](QPoint p, QRgb colour, const char *what) {
        if (image.pixel(p) != colour)
            problems << QStringLiteral("%1 at (%2, %3)").arg(what).arg(p.x()).arg(p.y());
    };

    expect(centre, black, "centre, where every arm starts");
    // Half way out each arm lies on its axis.
    for (const QPointF &arm : {north, -north, east, -east}) {
        const QPoint mid = nearest(centre + 10 * arm);
        bool found = false;
        // The drawn line may pass beside the rounded midpoint, so one black pixel in the 3 by 3
        // block is enough. At 45 degrees north's midpoint is 7.07 px right and up, which rounds to
        // (7, -7).
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                found = found || image.pixel(mid + QPoint(dx, dy)) == black;
        if (!found)
            problems << QStringLiteral("no arm near (%1, %2)").arg(mid.x()).arg(mid.y());
    }

    // The letter: uprights at x - 3 and x + 3 from y - 5 to y + 5 (the ends at 6 are left
    // out), the diagonal from (-3, -5) to (3, 5) through 1.8 -> 2 at rows -3 and 3.
    const QPoint n = nearest(centre + 80.0 / 3.0 * north);
    expect(n, black, "letter centre");
    for (const int dy : {-5, -2, 0, 3, 5}) {
        expect(n + QPoint(-3, dy), black, "left upright of N");
        expect(n + QPoint(3, dy), black, "right upright of N");
    }
    expect(n + QPoint(2, 3), black, "diagonal of N");
    expect(n + QPoint(-2, -3), black, "diagonal of N");
    // Ground pixels beside the diagonal and just above an upright catch a letter that is filled
    // in, too thick or too tall, which the black pixels alone would let pass.
    expect(n + QPoint(1, -3), ground, "inside N");
    expect(n + QPoint(-1, 3), ground, "inside N");
    expect(n + QPoint(3, -6), ground, "past the right upright");

    // The rings, where no arm crosses: the arms lie every 90 degrees from the angle, so the
    // axes are clear when it is 23 to 67 degrees off them, the diagonals otherwise. Nearest
    // pixels round(sqrt(r^2 - k^2)): on an axis 14 and 12 with 13 between them; on a
    // diagonal (10, 10) for r 14 and (9, 8) for r 12 with (9, 9) between.
    const int off = ((degrees % 90) + 90) % 90;
    for (const int sx : {-1, 1})
        for (const int sy : {-1, 1}) {
            if (off >= 23 && off <= 67) {
                // The four sign pairs reach the four axis directions once each: equal signs give
                // (-1, 0) and (1, 0), unequal ones (0, 1) and (0, -1).
                const QPoint d = sx == sy ? QPoint(sx, 0) : QPoint(0, sy);
                expect(centre + 14 * d, black, "outer ring");
                expect(centre + 12 * d, black, "inner ring");
                expect(centre + 13 * d, ground, "between the rings");
            } else {
                expect(centre + QPoint(10 * sx, 10 * sy), black, "outer ring");
                expect(centre + QPoint(9 * sx, 8 * sy), black, "inner ring");
                expect(centre + QPoint(9 * sx, 9 * sy), ground, "between the rings");
            }
        }

    // Nothing else: beyond the tips only the letter.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QPoint p(x, y);
            const QPoint fromCentre = p - centre;
            const bool inLetter = std::abs(x - n.x()) <= 3 && std::abs(y - n.y()) <= 5;
            // Pixels up to 21.5 px from the centre are left to the checks above; the 1.5 px beyond
            // the tips allow for rounding. The whole image is scanned, so a caller with other
            // drawings around the rose has to crop first.
            if (image.pixel(p) != ground && !inLetter &&
                std::hypot(fromCentre.x(), fromCentre.y()) > 21.5)
                problems << QStringLiteral("stray pixel at (%1, %2)").arg(x).arg(y);
        }
    return problems.join(QStringLiteral("; "));
}

// The preview's ground is the palette's window colour, not the white of the plan, so the expected
// colour is read from the running application.
QString previewProblem(Bussola &dialog, int degrees)
{
    return roseProblem(dialog.preview().image(), compassPreviewCentre.toPoint(), degrees,
                       QGuiApplication::palette().color(QPalette::Window));
}

// Delivers the deletions queued with deleteLater(), whichever object they are for. A test function
// does not return to an event loop between its steps, so without this call an unloaded dialog
// would still exist when the test looks for it.
void deletePostedLater()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// QtTest runs init() and cleanup() around each data row as well, so no row sees the plan, the
// dialog or the snapshot count of another.
class TestBussola : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void layout_data();
    void layout();
    void openShowsAFreshDialogAtZero();
    void pastedAngle_data();
    void pastedAngle();
    void typedAngle();
    void arrowsWrap_data();
    void arrowsWrap();
    void pasteDrawsTheRoseAndUnloads_data();
    void pasteDrawsTheRoseAndUnloads();
    void undoAfterPasteRemovesTheRose();
    void cancelLeavesTheDialogLoaded();
    void closeBoxUnloads();

private:
    Bussola *open();
    QLineEdit *angleBox() const { return m_dialog->findChild<QLineEdit *>("Text1"); }
    QScrollBar *arrows() const { return m_dialog->findChild<QScrollBar *>("VScroll1"); }
    void paste(const QString &text);
    void click(const char *button);

    std::unique_ptr<test::TemporaryInstallation> m_home;
    std::unique_ptr<Canvas> m_plan;
    test::FakePrompts m_prompts;
    std::unique_ptr<QWidget> m_main;
    // Counts calls of the document's snapshot writer only; salvapic() called directly, as in the
    // undo test, does not add to it.
    int m_snapshots = 0;
    std::unique_ptr<Document> m_document;
    std::unique_ptr<CommandContext> m_context;
    // Becomes null by itself when the dialog is destroyed, which is how the tests tell an unloaded
    // dialog from a hidden one.
    QPointer<Bussola> m_dialog;
};

void TestBussola::init()
{
    // The C locale writes decimals with a point, as the angles in the tests do, whatever the
    // language of the machine.
    QLocale::setDefault(QLocale::c());
    m_home = std::make_unique<test::TemporaryInstallation>();
    QVERIFY(QDir().mkpath(m_home->path("temp")));
    m_plan = std::make_unique<Canvas>(QSize(640, 480), kWhite, true);
    QVERIFY(writeStartupSnapshot(*m_plan));
    m_main = std::make_unique<QWidget>();
    m_main->setObjectName(QStringLiteral("ondaviva"));
    m_main->show();
    m_snapshots = 0;
    m_document = std::make_unique<Document>(*m_plan);
    // Counts the call and still saves the picture, so a test can check both how many snapshots
    // were taken and what the file holds.
    m_document->setSnapshotWriter([this](const Canvas &plan) {
        ++m_snapshots;
        return salvapic(plan);
    });
    m_context.reset(
        new CommandContext{*m_document, *m_plan, m_prompts, m_main.get(), [](const QString &) {}});
}

void TestBussola::cleanup()
{
    // The dialog goes first, while the context it was opened with still exists, then the rest in
    // the reverse of the order in init(). When the dialog has already unloaded the pointer is null
    // and the delete does nothing.
    delete m_dialog.data();
    m_context.reset();
    m_document.reset();
    m_main.reset();
    m_plan.reset();
    m_home.reset();
}

Bussola *TestBussola::open()
{
    mbussClick(*m_context, m_dialog);
    return m_dialog.data();
}

// Replaces the whole text at once, as pasting it over a selection does.
void TestBussola::paste(const QString &text)
{
    // insert() replaces the selection, so the dialog gets the new text whole instead of one
    // character at a time. With an empty text it just deletes the selection, which is how the
    // "empty" row clears the box.
    angleBox()->selectAll();
    angleBox()->insert(text);
}

void TestBussola::click(const char *button)
{
    QPushButton *b = m_dialog->findChild<QPushButton *>(QString::fromLatin1(button));
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
}

void TestBussola::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");

    QTest::newRow("incolla") << "incolla" << QRect(52, 8, 97, 33) << "Incolla";
    QTest::newRow("annulla") << "annulla" << QRect(52, 48, 97, 33) << "Annulla";
    QTest::newRow("VScroll1") << "VScroll1" << QRect(192, 20, 41, 49) << "";
    // The box covers the middle of the scroll bar, which spans y 20 to 68: 16 px stay free above
    // it and 14 below, where the arrows are.
    QTest::newRow("Text1") << "Text1" << QRect(192, 36, 41, 19) << "0";
    QTest::newRow("Picture1") << "Picture1" << QRect(272, 12, 76, 64) << "";
}

void TestBussola::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);

    open();
    QCOMPARE(m_dialog->objectName(), QStringLiteral("bussola"));
    QCOMPARE(m_dialog->windowTitle(), QStringLiteral("Punti cardinali"));
    QCOMPARE(m_dialog->size(), QSize(387, 91));
    QVERIFY(!m_dialog->windowIcon().isNull());
    QVERIFY(m_dialog->isWindow());
    QVERIFY(!m_dialog->parentWidget()); // so it can go behind the main window
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Centred, give or take the window frame.
    const QPoint offCentre = m_dialog->geometry().center() - screen.center();
    QVERIFY(qAbs(offCentre.x()) <= 4 && qAbs(offCentre.y()) <= 4);

    QWidget *w = m_dialog->findChild<QWidget *>(name);
    QVERIFY(w);
    QVERIFY(w->isVisible());
    QCOMPARE(w->geometry(), geometry);
    // The casts pick the checks that suit the row's widget, so the text column is compared only
    // for buttons and the line edit.
    if (auto *button = qobject_cast<QPushButton *>(w))
        QCOMPARE(button->text(), text);
    if (auto *box = qobject_cast<QLineEdit *>(w)) {
        QCOMPARE(box->text(), text);
        QCOMPARE(box->alignment(), Qt::AlignCenter);
    }
    if (auto *bar = qobject_cast<QScrollBar *>(w)) {
        QCOMPARE(bar->orientation(), Qt::Vertical);
        // The range goes one step past 0 to 359 at both ends. A step down from 0 can thus reach -1
        // and a step up from 359 can reach 360, which the dialog turns into 359 and 0.
        QCOMPARE(bar->minimum(), -1);
        QCOMPARE(bar->maximum(), 360);
        QCOMPARE(bar->singleStep(), 1);
    }
    if (auto *picture = qobject_cast<CanvasWidget *>(w)) {
        QCOMPARE(picture->canvas()->size(), QSize(76, 64));
        QCOMPARE(picture->canvas()->backgroundColor(),
                 QGuiApplication::palette().color(QPalette::Window));
    }
}

void TestBussola::openShowsAFreshDialogAtZero()
{
    // Cleared first, so that the comparison after open() proves that opening the dialog sets it.
    m_document->ws().piValue = 0.0f;
    QVERIFY(open());
    QCOMPARE(m_document->ws().piValue, 3.1415927f);
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(angleBox()->text(), QStringLiteral("0"));
    QCOMPARE(m_dialog->spinValue(), 0);
    QVERIFY2(previewProblem(*m_dialog, 0).isEmpty(), qPrintable(previewProblem(*m_dialog, 0)));
    // The snapshot is taken as the dialog opens, of the canvas as it is.
    QCOMPARE(m_snapshots, 1);
    // QImage comparison also takes in the pixel format, and a loaded BMP may have another one than
    // the plan, hence the conversion.
    QCOMPARE(QImage(m_home->path("temp/map.BMP")).convertToFormat(QImage::Format_RGB32),
             m_plan->image());

    // A second open replaces the first, whatever its angle.
    paste(QStringLiteral("120"));
    const QPointer<Bussola> first = m_dialog;
    open();
    // No deferred deletions are delivered here, so the first dialog must already be gone when
    // open() returns.
    QVERIFY(!first);
    QCOMPARE(angleBox()->text(), QStringLiteral("0"));
    QCOMPARE(m_snapshots, 2);
}

void TestBussola::pastedAngle_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("angle");

    QTest::newRow("90") << "90" << 90;
    QTest::newRow("360 is 0") << "360" << 0;
    // An angle out of range is not reduced by whole turns: 400 would then give 40. Only 360 and
    // -1, one step outside the range, wrap.
    QTest::newRow("400 is refused") << "400" << 0;
    QTest::newRow("-1 is 359") << "-1" << 359;
    // The pair fixes how halves round. Rounding them up would turn 44.5 into 45, and cutting them
    // off would turn 45.5 into 45.
    QTest::newRow("45.5 to even") << "45.5" << 46;
    QTest::newRow("44.5 to even") << "44.5" << 44;
    QTest::newRow("leading zero") << "045" << 45;
    QTest::newRow("lone minus") << "-" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("letters") << "abc" << 0;
}

void TestBussola::pastedAngle()
{
    QFETCH(QString, text);
    QFETCH(int, angle);

    open();
    paste(QStringLiteral("10")); // so that a box put back to "0" shows
    QCOMPARE(m_dialog->spinValue(), 10);
    paste(text);
    QCOMPARE(angleBox()->text(), QString::number(angle));
    QCOMPARE(m_dialog->spinValue(), angle);
    const QString problem = previewProblem(*m_dialog, angle);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // Changing the angle redraws the preview only; the plan must still equal a newly made one.
    QCOMPARE(m_plan->image(), Canvas(QSize(640, 480), kWhite, true).image());
}

void TestBussola::typedAngle()
{
    // Typed key by key, every change is normalised at once: "36" stands until the "0"
    // makes 360, which is 0; a decimal point after digits disappears.
    open();
    angleBox()->selectAll();
    QTest::keyClicks(angleBox(), QStringLiteral("36"));
    QCOMPARE(angleBox()->text(), QStringLiteral("36"));
    QTest::keyClicks(angleBox(), QStringLiteral("0"));
    QCOMPARE(angleBox()->text(), QStringLiteral("0"));
    QCOMPARE(m_dialog->spinValue(), 0);

    angleBox()->selectAll();
    QTest::keyClicks(angleBox(), QStringLiteral("12."));
    QCOMPARE(angleBox()->text(), QStringLiteral("12"));
    QCOMPARE(m_dialog->spinValue(), 12);
    const QString problem = previewProblem(*m_dialog, 12);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestBussola::arrowsWrap_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("upper"); // the upper arrow lowers the value
    QTest::addColumn<int>("angle");

    QTest::newRow("upper at 0") << "0" << true << 359;
    QTest::newRow("lower at 359") << "359" << false << 0;
    QTest::newRow("upper at 10") << "10" << true << 9;
    QTest::newRow("lower at 10") << "10" << false << 11;
}

void TestBussola::arrowsWrap()
{
    QFETCH(QString, from);
    QFETCH(bool, upper);
    QFETCH(int, angle);

    open();
    paste(from);
    // triggerAction() moves the bar by one single step, as its arrows do, without depending on
    // where the widget style draws them.
    arrows()->triggerAction(upper ? QAbstractSlider::SliderSingleStepSub
                                  : QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(m_dialog->spinValue(), angle);
    QCOMPARE(angleBox()->text(), QString::number(angle));
    const QString problem = previewProblem(*m_dialog, angle);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestBussola::pasteDrawsTheRoseAndUnloads_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("angle");
    QTest::newRow("0") << "0" << 0;
    QTest::newRow("45") << "45" << 45;
    QTest::newRow("90") << "90" << 90;
    QTest::newRow("-1 is 359") << "-1" << 359;
}

void TestBussola::pasteDrawsTheRoseAndUnloads()
{
    QFETCH(QString, text);
    QFETCH(int, angle);

    // Something already on the plan stays under the rose.
    m_plan->setPoint(QPointF(100, 100), paletteColor(PaletteIndex::LightRed));
    const QImage before = m_plan->image();
    open();
    paste(text);
    // Set to a style other than Solid, so that the later check shows the paste itself switches it,
    // and that the rose is drawn in spite of it.
    m_plan->setDrawStyle(Canvas::DrawStyle::Invisible);
    click("incolla");

    // The rose near the top-right corner, and the rest of the plan as it was.
    const QRect roseArea(540, 0, 80, 80);
    // The crop keeps the marked point at (100, 100) out of the stray-pixel scan. The centre is
    // moved by the area's corner to match the cropped image's coordinates.
    const QString problem =
        roseProblem(m_plan->image().copy(roseArea),
                    compassPasteCentre.toPoint() - roseArea.topLeft(), angle, kWhite);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QImage rest = m_plan->image();
    // Putting the old corner back leaves only changes outside it to compare. The temporary painter
    // ends with this statement, before the image is read again.
    QPainter(&rest).drawImage(roseArea.topLeft(), before.copy(roseArea));
    QCOMPARE(rest, before);
    QCOMPARE(m_plan->drawStyle(), Canvas::DrawStyle::Solid);
    QCOMPARE(m_snapshots, 1); // the paste takes none
    // The dialog is hidden at once but lives on until its deferred deletion is delivered.
    QVERIFY(m_dialog);
    QVERIFY(!m_dialog->isVisible());
    deletePostedLater();
    QVERIFY(!m_dialog);
}

void TestBussola::undoAfterPasteRemovesTheRose()
{
    // A lobe drawn and its snapshot taken, then the compass opened and the rose pasted.
    for (int x = 200; x < 260; ++x)
        m_plan->setPoint(QPointF(x, 300), paletteColor(PaletteIndex::LightGreen));
    QVERIFY(salvapic(*m_plan));
    const QImage withLobe = m_plan->image();
    open();
    paste(QStringLiteral("30"));
    click("incolla");
    // Without a visible change here the comparison after the undo would prove nothing.
    QVERIFY(m_plan->image() != withLobe);

    QVERIFY(undoSnapshot(*m_plan));
    QCOMPARE(m_plan->image().convertToFormat(QImage::Format_RGB32),
             withLobe.convertToFormat(QImage::Format_RGB32));
}

void TestBussola::cancelLeavesTheDialogLoaded()
{
    open();
    paste(QStringLiteral("30"));
    const QImage before = m_plan->image();
    click("annulla");
    QVERIFY(m_dialog);
    // Shows that Annulla queues no deletion: if it had, the dialog would be destroyed here.
    deletePostedLater();
    QVERIFY(m_dialog);
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(m_dialog->spinValue(), 30);
    QCOMPARE(angleBox()->text(), QStringLiteral("30"));
    QCOMPARE(m_plan->image(), before);
    QCOMPARE(m_snapshots, 1);
}

void TestBussola::closeBoxUnloads()
{
    open();
    const QImage before = m_plan->image();
    QVERIFY(m_dialog->close());
    deletePostedLater();
    QVERIFY(!m_dialog);
    QCOMPARE(m_plan->image(), before);
}

QTEST_MAIN(TestBussola)
#include "tst_bussola.moc"
