/*
 * Runs the scale bar, legend and circle commands on a bare 640 by 480 canvas, without a window,
 * and compares the result pixel for pixel. Each test gets a new plan, document, context and
 * command object, built on one another in that order and taken down in reverse. FakePrompts
 * supplies the user's answers and records the questions, while help texts land in a string and
 * snapshots in a list of images. Expected bars and circles are drawn on a second canvas with
 * Canvas's own calls; refused commands must leave the plan blank and the snapshot list empty.
 */
#include "model/exposure.h"
#include "model/worksheet.h"
#include "surface/canvas.h"
#include "surface/palette.h"
#include "tests/ui/fakeprompts.h"
#include "ui/commands/annotationcommands.h"
#include "ui/commands/commandcontext.h"
#include "work/document.h"

#include <QLocale>
#include <QtTest>

#include <cmath>

using namespace ondaviva;

namespace {

const QColor kWhite(255, 255, 255);
const QString attention = QStringLiteral("Attenzione");
const QString calibrateFirst = QStringLiteral("Bisogna eseguire prima la calibrazione");
const QString help3 = QStringLiteral(
    "inserisci il valore di una distanza nota nella casella 'Distanza di calibrazione', poi con "
    "il pulsante destro del mouse clicca sui due estremi");
const QString lobeFirst = QStringLiteral(
    "Bisogna realizzare almeno un lobo di radiazione prima di calcolare la circonferenza");
const QString negativeRadius =
    QStringLiteral("Il raggio deve essere un numero di metri maggiore o uguale a 0");

// Built with the same arguments as the plan in init(), so a command that drew nothing leaves an
// image equal to this one.
QImage blankPlan()
{
    return Canvas(QSize(640, 480), kWhite, true).image();
}

// The canvas a command should leave, built from the expected places and texts.
struct Reference
{
    Canvas canvas{QSize(640, 480), kWhite, true};

    void print(QPointF at, const QString &text)
    {
        // The text is printed from the current position, so that has to be moved first.
        canvas.setCurrentPosition(at);
        canvas.printText({text});
    }
};

} // namespace

class TestAnnotationCommands : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void scaleBar_data();
    void scaleBar();
    void scaleBarRefused_data();
    void scaleBarRefused();
    void legendTwiceLandsOnTheSamePixels();
    void legendKeepsTheFontSize();
    void circle_data();
    void circle();
    void circleRefused_data();
    void circleRefused();
    void circleCancelled();

private:
    std::unique_ptr<Canvas> m_plan;
    test::FakePrompts m_prompts;
    QString m_help;
    QList<QImage> m_snapshots; // the canvas as each snapshot saw it
    std::unique_ptr<Document> m_document;
    std::unique_ptr<CommandContext> m_context;
    std::unique_ptr<AnnotationCommands> m_commands;
};

// Also called by hand in legendKeepsTheFontSize(), so it empties the recorded help text and
// snapshots as well as building new objects.
void TestAnnotationCommands::init()
{
    // Keeps the regional settings of the machine out of any number read or printed by the default
    // locale.
    QLocale::setDefault(QLocale::c());
    m_plan = std::make_unique<Canvas>(QSize(640, 480), kWhite, true);
    m_document = std::make_unique<Document>(*m_plan);
    m_document->ws().piValue = singlePi();
    // A scale of 1 counts as not calibrated, see scaleBarRefused_data(); tests that need a
    // calibrated plan set their own.
    m_document->ws().metresPerPixel = 1.0f;
    // A new object drops the recorded questions along with any answers a test left unused.
    m_prompts = test::FakePrompts();
    m_help.clear();
    m_snapshots.clear();
    // Snapshots go to memory; the copied QImage keeps its pixels when the plan is drawn on later.
    m_document->setSnapshotWriter([this](const Canvas &plan) {
        m_snapshots.append(plan.image());
        return true;
    });
    m_context.reset(new CommandContext{*m_document, *m_plan, m_prompts, nullptr,
                                       [this](const QString &text) { m_help = text; }});
    m_commands = std::make_unique<AnnotationCommands>(*m_context);
}

void TestAnnotationCommands::cleanup()
{
    m_commands.reset();
    m_context.reset();
    m_document.reset();
    m_plan.reset();
}

void TestAnnotationCommands::scaleBar_data()
{
    QTest::addColumn<float>("metresPerPixel");
    QTest::addColumn<QPointF>("halfAt");
    QTest::addColumn<QString>("halfText");
    QTest::addColumn<QPointF>("fullAt");
    QTest::addColumn<QString>("fullText");
    QTest::addColumn<int>("halfEnd");
    QTest::addColumn<int>("fullEnd");

    // The bar starts at x = 20, so the half ends after 50 pixels, 50 * 0.1 = 5 m, and the whole
    // after 100 pixels, 10 m.
    QTest::newRow("0.1") << 0.1f << QPointF(64, 464) << " 5 " << QPointF(111, 464) << " 10 m" << 70
                         << 120;
    // A coarser scale gets a shorter bar: 25 pixels * 2 = 50 m for the half, 50 pixels for the 100
    // m.
    QTest::newRow("2") << 2.0f << QPointF(39, 464) << " 50 " << QPointF(63.5, 464) << " 100 m" << 45
                       << 70;
}

void TestAnnotationCommands::scaleBar()
{
    QFETCH(float, metresPerPixel);
    QFETCH(QPointF, halfAt);
    QFETCH(QString, halfText);
    QFETCH(QPointF, fullAt);
    QFETCH(QString, fullText);
    QFETCH(int, halfEnd);
    QFETCH(int, fullEnd);

    m_document->ws().metresPerPixel = metresPerPixel;
    // Font size and draw style start out different from what is expected at the end, so the checks
    // for 8 and Solid cannot pass on values left alone.
    m_plan->setFontSize(12);
    m_plan->setDrawStyle(Canvas::DrawStyle::Invisible);
    const Worksheet before = m_document->ws();
    m_commands->mscalaClick();

    Reference ref;
    // The reference keeps the font size of a new canvas, so the images match only if the command's
    // size 8 prints the same.
    ref.print(QPointF(16, 464), QStringLiteral("0"));
    ref.print(halfAt, halfText);
    ref.print(fullAt, fullText);
    ref.canvas.box(QPointF(20, 460), QPointF(halfEnd, 464), Qt::black, true);
    // The frame spans the whole bar and not just its second half; the filled box lies inside it.
    ref.canvas.box(QPointF(20, 460), QPointF(fullEnd, 464), Qt::black, false);
    QCOMPARE(m_plan->image(), ref.canvas.image());

    // The bar itself, pixel by pixel: the first half filled, the second half a frame.
    const QImage &image = m_plan->image();
    const QRgb black = qRgb(0, 0, 0);
    for (int y = 460; y <= 464; ++y) {
        for (int x = 20; x <= halfEnd; ++x)
            QCOMPARE(image.pixel(x, y), black);
        QCOMPARE(image.pixel(fullEnd, y), black);
    }
    // Inside the frame, past the filled half, the plan must show through: x 71 to 119 in the first
    // row of data.
    for (int y = 461; y <= 463; ++y)
        for (int x = halfEnd + 1; x < fullEnd; ++x)
            QCOMPARE(image.pixel(x, y), kWhite.rgb());

    QCOMPARE(m_plan->fontSize(), 8);
    QCOMPARE(m_plan->drawStyle(), Canvas::DrawStyle::Solid);
    QVERIFY(m_prompts.asked.isEmpty());
    QCOMPARE(m_snapshots.size(), 1);
    QCOMPARE(m_snapshots.first(), m_plan->image()); // the snapshot comes last
    QVERIFY(m_document->ws() == before);
}

void TestAnnotationCommands::scaleBarRefused_data()
{
    QTest::addColumn<float>("metresPerPixel");
    // The scale itself tells whether the plan is calibrated, so the value 1 is refused like an
    // impossible one.
    QTest::newRow("exactly 1: not calibrated") << 1.0f;
    QTest::newRow("negative") << -0.5f;
}

void TestAnnotationCommands::scaleBarRefused()
{
    QFETCH(float, metresPerPixel);
    m_document->ws().metresPerPixel = metresPerPixel;
    m_commands->mscalaClick();

    // A failed QCOMPARE leaves the test, so asked[0] is read only when there is exactly one entry.
    QCOMPARE(m_prompts.asked.size(), 1);
    QCOMPARE(m_prompts.asked[0].kind, QStringLiteral("message"));
    QCOMPARE(m_prompts.asked[0].icon, Prompts::Icon::Critical);
    QCOMPARE(m_prompts.asked[0].title, attention);
    QCOMPARE(m_prompts.asked[0].text, calibrateFirst);
    QCOMPARE(m_help, help3);
    QCOMPARE(m_plan->image(), blankPlan());
    QVERIFY(m_snapshots.isEmpty());
}

void TestAnnotationCommands::legendTwiceLandsOnTheSamePixels()
{
    m_commands->mlegendaClick();
    const QImage once = m_plan->image();
    // Without this check a command that draws nothing would pass the comparison of the two runs.
    QVERIFY(once != blankPlan());
    m_commands->mlegendaClick();
    QCOMPARE(m_plan->image(), once);
    QCOMPARE(m_snapshots.size(), 2);
    QCOMPARE(m_snapshots.last(), once);

    // Swatches in the colours of the lobes, the frame in the bottom-right corner, the texts
    // right of their swatches.
    QCOMPARE(once.pixel(524, 432), paletteColor(PaletteIndex::LightRed).rgb());
    QCOMPARE(once.pixel(524, 454), paletteColor(PaletteIndex::Black).rgb());
    QCOMPARE(once.pixel(584, 432), paletteColor(PaletteIndex::LightBlue).rgb());
    QCOMPARE(once.pixel(584, 454), paletteColor(PaletteIndex::LightGreen).rgb());
    for (const QPoint corner :
         {QPoint(512, 416), QPoint(630, 416), QPoint(512, 470), QPoint(630, 470)}) {
        QCOMPARE(once.pixel(corner), qRgb(0, 0, 0));
    }
    // One pixel outside the frame, left and right, is still white, which pins the frame to x 512
    // to 630.
    QCOMPARE(once.pixel(511, 416), kWhite.rgb());
    QCOMPARE(once.pixel(631, 470), kWhite.rgb());
    // Looks for one fully black pixel in each text area and stops at the first; the shapes of the
    // letters are not compared.
    for (const QRect text : {QRect(532, 424, 30, 12), QRect(532, 446, 30, 12),
                             QRect(592, 424, 30, 12), QRect(592, 446, 30, 12)}) {
        const QImage part = once.copy(text);
        bool inked = false;
        for (int y = 0; y < part.height() && !inked; ++y)
            for (int x = 0; x < part.width() && !inked; ++x)
                inked = part.pixel(x, y) == qRgb(0, 0, 0);
        QVERIFY2(inked, qPrintable(QStringLiteral("no text at %1,%2").arg(text.x()).arg(text.y())));
    }
}

void TestAnnotationCommands::legendKeepsTheFontSize()
{
    m_plan->setFontSize(14);
    m_commands->mlegendaClick();
    QCOMPARE(m_plan->fontSize(), 14);
    const QImage large = m_plan->image();

    // Starts again on a new plan with its own font size. The two legends must differ, which shows
    // that the legend is printed in the size the canvas has, unlike the bar and the circle, which
    // switch to 8.
    init();
    m_commands->mlegendaClick();
    QVERIFY(m_plan->image() != large);
}

void TestAnnotationCommands::circle_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<float>("metresPerPixel");
    // Metres divided by the scale: 50 / 0.5 = 100 pixels, which puts the label at x = 300 + 100 =
    // 400, the rightmost point of the circle.
    QTest::addColumn<double>("radiusPixels");
    QTest::addColumn<QPointF>("labelAt");
    QTest::addColumn<QString>("label");

    // The antenna at (300, 200).
    QTest::newRow("50 m at 0.5 m/pixel") << "50" << 0.5f << 100.0 << QPointF(400, 200) << " 50 m";
    // The comma is read as a decimal mark, while the label is printed with a point.
    QTest::newRow("decimal comma") << "12,5" << 1.0f << 12.5 << QPointF(312.5, 200) << " 12.5 m";
    QTest::newRow("abc: radius 0") << "abc" << 1.0f << 0.0 << QPointF(300, 200) << " 0 m";
    QTest::newRow("OK on an empty box: radius 0")
        << "" << 0.5f << 0.0 << QPointF(300, 200) << " 0 m";
}

void TestAnnotationCommands::circle()
{
    QFETCH(QString, answer);
    QFETCH(float, metresPerPixel);
    QFETCH(double, radiusPixels);
    QFETCH(QPointF, labelAt);
    QFETCH(QString, label);

    m_document->ws().metresPerPixel = metresPerPixel;
    m_document->ws().originX = 300.0f;
    m_document->ws().originY = 200;
    m_prompts.inputAnswers = {answer};
    m_plan->setFontSize(12);
    // Copied before lobesDrawn(), so the comparison at the end also shows that this call leaves
    // the worksheet alone.
    const Worksheet before = m_document->ws();
    m_document->lobesDrawn(LobePlot()); // a lobe since the antenna was loaded
    m_commands->mraggioClick();

    QCOMPARE(m_prompts.asked.size(), 1);
    QCOMPARE(m_prompts.asked[0].kind, QStringLiteral("input"));
    QCOMPARE(m_prompts.asked[0].text, QStringLiteral("Immettere il valore del raggio in metri"));
    QCOMPARE(m_prompts.asked[0].title, QStringLiteral("Disegna circonferenza"));
    QCOMPARE(m_prompts.asked[0].dialog.fileName, QStringLiteral("50")); // the default answer

    Reference ref;
    ref.canvas.setDrawStyle(Canvas::DrawStyle::DashDot);
    ref.canvas.circle(QPointF(300, 200), radiusPixels);
    // The font size changes after the circle and before the label, and it stays at 8 on the plan,
    // as does the dash-dot style.
    ref.canvas.setFontSize(8);
    ref.print(labelAt, label);
    QCOMPARE(m_plan->image(), ref.canvas.image());
    // Dash-dot: part of the solid circle's pixels are drawn, part are gaps.
    if (radiusPixels > 10) {
        // A new canvas draws solid lines, so its circle shows which pixels a line without gaps
        // would cover. Circles of radius 0 have no dashes to count and are left out.
        Canvas solid(QSize(640, 480), kWhite, true);
        solid.circle(QPointF(300, 200), radiusPixels);
        int drawn = 0;
        int gaps = 0;
        const int r = int(std::ceil(radiusPixels));
        for (int y = 200 - r; y <= 200 + r; ++y) {
            for (int x = 300 - r; x <= 300; ++x) { // the left half: no label
                // The conditional picks the counter to raise: a pixel of the solid circle is
                // either drawn on the plan or falls in a gap.
                if (solid.image().pixel(x, y) == qRgb(0, 0, 0))
                    ++(m_plan->image().pixel(x, y) == qRgb(0, 0, 0) ? drawn : gaps);
            }
        }
        QVERIFY(drawn > gaps);
        QVERIFY(gaps > 0);
    }

    QCOMPARE(m_plan->drawStyle(), Canvas::DrawStyle::DashDot);
    QCOMPARE(m_plan->fontSize(), 8);
    QCOMPARE(m_snapshots.size(), 1);
    QCOMPARE(m_snapshots.first(), m_plan->image());
    QVERIFY(m_document->ws() == before);
}

void TestAnnotationCommands::circleRefused_data()
{
    QTest::addColumn<bool>("lobeDrawn");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("inputAsked");
    QTest::addColumn<QString>("message");

    // The lobe is checked before the radius is asked for, so the scripted 50 is never used.
    QTest::newRow("no lobe since the antenna was loaded") << false << "50" << false << lobeFirst;
    QTest::newRow("negative radius") << true << "-3" << true << negativeRadius;
}

void TestAnnotationCommands::circleRefused()
{
    QFETCH(bool, lobeDrawn);
    QFETCH(QString, answer);
    QFETCH(bool, inputAsked);
    QFETCH(QString, message);

    // An antenna just loaded leaves the pattern origin, not 0, in the origin fields.
    m_document->ws().originX = 100.0f;
    m_document->ws().originY = 100;
    m_prompts.inputAnswers = {answer};
    if (lobeDrawn)
        m_document->lobesDrawn(LobePlot());
    m_commands->mraggioClick();

    // A negative radius is noticed after the question, hence two entries, the input and then the
    // message; a missing lobe gives the message alone.
    QCOMPARE(m_prompts.asked.size(), inputAsked ? 2 : 1);
    QCOMPARE(m_prompts.asked.first().kind,
             inputAsked ? QStringLiteral("input") : QStringLiteral("message"));
    const test::FakePrompts::Asked &shown = m_prompts.asked.last();
    QCOMPARE(shown.kind, QStringLiteral("message"));
    QCOMPARE(shown.icon, Prompts::Icon::Critical);
    QCOMPARE(shown.title, attention);
    QCOMPARE(shown.text, message);
    QCOMPARE(m_plan->image(), blankPlan());
    QVERIFY(m_snapshots.isEmpty());
}

void TestAnnotationCommands::circleCancelled()
{
    m_document->ws().originX = 300.0f;
    m_document->ws().originY = 200;
    // The null text makes inputBox() return no value, which ends the command without a message; an
    // empty text confirmed with OK would draw a circle of radius 0 instead.
    m_prompts.inputAnswers = {QString()}; // Annulla
    const Worksheet before = m_document->ws();
    m_document->lobesDrawn(LobePlot()); // a lobe since the antenna was loaded
    m_commands->mraggioClick();

    QCOMPARE(m_prompts.asked.size(), 1);
    QCOMPARE(m_prompts.asked[0].kind, QStringLiteral("input"));
    QCOMPARE(m_plan->image(), blankPlan());
    QVERIFY(m_snapshots.isEmpty()); // the undo step still holds what it held
    QVERIFY(m_document->ws() == before);
}

// The class with Q_OBJECT is declared in a .cpp, so its moc code has to be included here, after
// the class.
QTEST_MAIN(TestAnnotationCommands)
#include "tst_annotationcommands.moc"
