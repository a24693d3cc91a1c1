// The largest plan a site keeps, 8000 x 8000 pixels, opened again by the window: Apri sito,
// and the work of a program that did not end, reopened at the next start.

#include "surface/sitecanvas.h"
#include "tests/ui/windowfixture.h"
#include "ui/commands/sitefilecommands.h"
#include "workfiles/sessionfiles.h"

#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <cstring>

using namespace ondaviva;

namespace {

// A scanned sheet: white, with a band of noise every few rows, so that its PNG is megabytes.
QImage scannedSheet(int side)
{
    QImage sheet(side, side, QImage::Format_Grayscale8);
    sheet.fill(255);
    QRandomGenerator noise(11);
    for (int y = 0; y < side; y += 16) {
        uchar *row = sheet.scanLine(y);
        for (int x = 0; x < side; x += 4) {
            const quint32 bits = noise.generate();
            std::memcpy(row + x, &bits, std::size_t(std::min(4, side - x)));
        }
    }
    return sheet;
}

} // namespace

class TestKeptPlan : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init() { f = std::make_unique<test::WindowFixture>(); }
    void cleanup() { f.reset(); }

    void openedAsASite();
    void reopenedAfterACrash();

private:
    // The site the window keeps of the sheet, fitted to the canvas.
    SiteFile sheetSite() const
    {
        SiteFile file;
        file.metresPerPixel = 0.5f;
        file.site.planPng = m_planPng;
        file.site.planScale = double(planCanvasSize.height()) / maxPlanSide;
        file.canvasPng = canvasPng(planOnCanvas(m_sheet, file.site.planScale));
        return file;
    }
    void verifyTheSheetIsTheWork()
    {
        QCOMPARE(f->window->document().site().planPng, m_planPng);
        QCOMPARE(f->window->document().site().planScale,
                 double(planCanvasSize.height()) / maxPlanSide);
        const QImage plan = sitePlanOnCanvas(f->window->document().site());
        QCOMPARE(plan.size(), planCanvasSize);
        QCOMPARE(f->ws().metresPerPixel, 0.5f);
    }

    QImage m_sheet;
    QByteArray m_planPng;
    std::unique_ptr<test::WindowFixture> f;
};

void TestKeptPlan::initTestCase()
{
    m_sheet = scannedSheet(maxPlanSide);
    const KeptPlan kept = keptPlan(m_sheet, 1.0);
    // Kept whole: neither scaled nor halved.
    QCOMPARE(kept.planScale, 1.0);
    m_planPng = kept.png;
    QVERIFY(m_planPng.size() > 1000 * 1000);
}

void TestKeptPlan::openedAsASite()
{
    const QString path = f->home->path("Foglio.ondaviva");
    QVERIFY(test::writeBytes(path, siteFileText(sheetSite())));
    f->prompts->fileAnswers = {path};
    f->window->mapresitoClick();
    for (const auto &asked : f->prompts->asked)
        QVERIFY2(asked.kind != "message", qPrintable(asked.text));
    verifyTheSheetIsTheWork();
}

void TestKeptPlan::reopenedAfterACrash()
{
    // The session file as the program keeps it while it runs, left by a program killed.
    f->window.reset();
    SiteFile work = sheetSite();
    const QImage canvas = QImage::fromData(work.canvasPng);
    work.canvasPng.clear();
    QVERIFY(test::writeBytes(sessionPath(), sessionFileText(work, canvas)));

    auto prompts = std::make_unique<test::FakePrompts>();
    f->prompts = prompts.get();
    f->prompts->yesNoAnswers = {true};
    f->window = std::make_unique<MainWindow>(std::move(prompts));
    f->window->startUp();
    QCOMPARE(f->prompts->asked.size(), 1);
    QCOMPARE(f->prompts->asked[0].kind, QStringLiteral("yesno"));
    verifyTheSheetIsTheWork();
}

QTEST_MAIN(TestKeptPlan)
#include "tst_keptplan.moc"
