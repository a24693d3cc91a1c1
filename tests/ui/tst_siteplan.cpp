// The site keeps its plan as opened: Ridisegna dal sito makes the canvas again from it and
// the data, Dati del sito... keeps who and where, Relazione PDF... says where it wrote.

#include "surface/canvas.h"
#include "surface/sitecanvas.h"
#include "surface/sitemap.h"
#include "tests/circlesite.h"
#include "tests/pdfsample.h"
#include "tests/ui/windowfixture.h"
#include "ui/commands/sitecommands.h"
#include "ui/puntiverifica.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace ondaviva;

namespace {

// A plan that shows where it lies: grey stripes on white, smaller than the canvas.
QImage stripedPlan()
{
    QImage plan(500, 400, QImage::Format_RGB32);
    plan.fill(Qt::white);
    for (int y = 0; y < plan.height(); ++y)
        for (int x = 0; x < plan.width(); x += 20)
            plan.setPixelColor(x, y, QColor(120, 120, 120));
    return plan;
}

QImage decoded(const QByteArray &png)
{
    return QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestSitePlan : public QObject
{
    Q_OBJECT
private slots:
    void init() { f = std::make_unique<test::WindowFixture>(); }
    void cleanup() { f.reset(); }

    void planKeptThroughOpenPasteSaveAndReopen();
    void redrawEqualsTheClicks();
    void pdfPlanKeptAt300Dpi();
    void redrawOfAFittedPlanAsBefore();
    void redrawWithoutAPlanSaysSo();
    void siteDataInTheTitleAndUndoable();
    void pointNamesEditable();
    void reportSaysWhereItWrote();

private:
    void openPlan(const QImage &plan)
    {
        const QString path = f->home->path("planimetrie/righe.png");
        QVERIFY(plan.save(path));
        f->prompts->fileAnswers = {path};
        f->window->maprimappaClick();
    }
    // 1:200 at 72 dpi: 0.0705556 m a pixel, with no mark drawn on the plan.
    void calibrateFromTheScale()
    {
        f->prompts->inDialog = [](QDialog &dialog) {
            dialog.findChild<QLineEdit *>("scala")->setText("200");
            dialog.findChild<QLineEdit *>("risoluzione")->setText("72");
            dialog.accept();
        };
        f->window->mscaladisegnoClick();
        f->prompts->inDialog = nullptr;
    }
    void placeCircle(float x, float y, const char *power)
    {
        f->box("Text3")->setText(power);
        f->press(1, x, y);
    }
    const Site &site() { return f->window->document().site(); }

    std::unique_ptr<test::WindowFixture> f;
};

void TestSitePlan::planKeptThroughOpenPasteSaveAndReopen()
{
    openPlan(stripedPlan());
    const QImage opened = f->planImage();
    QCOMPARE(decoded(site().planPng), opened);
    f->loadAntenna(test::circleAntenna());
    placeCircle(300, 200, "10");
    QVERIFY(f->planImage() != opened);         // the lobes are on the canvas,
    QCOMPARE(decoded(site().planPng), opened); // not on the plan
    f->window->mcancsitoClick();               // the plan outlives the sources
    QCOMPARE(decoded(site().planPng), opened);

    const QString path = f->home->path("Elaborati/righe.ondaviva");
    f->prompts->fileAnswers = {path};
    f->window->msalvasitoClick();
    QVERIFY(test::readBytes(path).contains("\"plan\""));

    QImage pasted(200, 100, QImage::Format_RGB32);
    pasted.fill(QColor(0, 128, 255));
    QGuiApplication::clipboard()->setImage(pasted);
    f->window->mincollaClick();
    QCOMPARE(decoded(site().planPng), f->planImage());
    QCOMPARE(decoded(site().planPng).pixelColor(10, 10), QColor(0, 128, 255));

    f->prompts->fileAnswers = {path};
    f->window->mapresitoClick();
    QCOMPARE(decoded(site().planPng), opened);
    // Undo of the open brings the pasted plan back with its canvas.
    f->window->mannullaClick();
    QCOMPARE(decoded(site().planPng).pixelColor(10, 10), QColor(0, 128, 255));
}

// Two sources and a point drawn click by click, then Ridisegna: the same pixels. After the
// second source is removed, Ridisegna leaves only the first; one Annulla brings back the
// canvas before.
void TestSitePlan::redrawEqualsTheClicks()
{
    openPlan(stripedPlan());
    calibrateFromTheScale();
    f->loadAntenna(test::circleAntenna());
    placeCircle(200, 200, "10");
    placeCircle(420, 260, "25");
    f->window->picture1MouseDown(1, 2, 300, 120); // Ctrl + left click: a point
    QCOMPARE(site().verificationPoints.size(), std::size_t(1));
    const QImage byClicks = f->planImage();

    f->window->findChild<QAction *>("mridisegna")->trigger();
    QCOMPARE(f->planImage(), byClicks);

    f->window->findChild<QAction *>("msorgenti")->trigger();
    f->window->findChild<QTableWidget *>()->selectRow(1);
    f->window->findChild<QPushButton *>("Elimina")->click();
    QCOMPARE(site().sources.size(), std::size_t(1));
    f->window->mridisegnaClick();
    const QImage redrawn = f->planImage();
    // Where the removed source's lobes were, the plan shows again; the first's stay.
    QCOMPARE(redrawn.pixelColor(420, 260), decoded(site().planPng).pixelColor(420, 260));
    QVERIFY(redrawn != byClicks);
    f->window->mannullaClick();
    QCOMPARE(f->planImage(), byClicks);
}

// A PDF page shows on the canvas rendered to fit it, as before; the site keeps it rendered at
// 300 dpi, and a redraw starts from that page as the canvas shows it.
void TestSitePlan::pdfPlanKeptAt300Dpi()
{
    const QString pdf = f->home->path("planimetrie/catasto.pdf");
    QVERIFY(test::writeRectanglesPdf(pdf, {QRect(100, 100, 200, 100)}));
    f->prompts->fileAnswers = {pdf};
    f->prompts->inDialog = [](QDialog &dialog) {
        dialog.findChild<QLineEdit *>("scala")->setText("200");
        dialog.accept();
    };
    f->window->maprimappaClick();
    f->prompts->inDialog = nullptr;
    const QImage rendered = f->planImage();
    const double k = 640.0 / 842.0; // the page fitted to the canvas's width
    QCOMPARE(rendered.pixelColor(int(150 * k), int(150 * k)), QColor(Qt::black));
    // 842 x 595 pt at 300 dpi.
    const QImage kept = decoded(site().planPng);
    QCOMPARE(kept.size(), QSize(3508, 2479));
    QCOMPARE(site().planScale, 640.0 / 3508);
    const double fine = 300.0 / 72.0;
    QCOMPARE(kept.pixelColor(int(101 * fine), int(101 * fine)), QColor(Qt::black));
    QCOMPARE(kept.pixelColor(int(99 * fine), int(150 * fine)), QColor(Qt::white));

    f->loadAntenna(test::circleAntenna());
    placeCircle(500, 300, "10");
    const QImage byClick = f->planImage();
    QVERIFY(byClick != rendered);
    f->window->mridisegnaClick();
    const QImage redrawn = f->planImage();
    Canvas expected(planCanvasSize, Qt::white, true);
    redrawSite(expected, planOnCanvas(kept, site().planScale), site(),
               f->window->document().levels());
    QCOMPARE(redrawn, expected.image().convertToFormat(QImage::Format_RGB32));
    // The same drawing as by the click, but for the page's edges, smoothed another way.
    const QRectF drawn(100 * k, 100 * k, 200 * k, 100 * k);
    for (int y = 0; y < redrawn.height(); ++y)
        for (int x = 0; x < redrawn.width(); ++x) {
            const QPointF p(x, y);
            if (drawn.adjusted(-2, -2, 2, 2).contains(p) &&
                !drawn.adjusted(2, 2, -2, -2).contains(p))
                continue;
            QVERIFY2(redrawn.pixel(x, y) == byClick.pixel(x, y),
                     qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
        }
}

// A plan larger than the canvas, scaled to fit: the site keeps it whole, and Ridisegna makes
// the very canvas the clicks drew.
void TestSitePlan::redrawOfAFittedPlanAsBefore()
{
    QImage large(2560, 1920, QImage::Format_RGB32);
    large.fill(Qt::white);
    {
        QPainter painter(&large);
        painter.setPen(QPen(QColor(90, 90, 90), 3));
        for (int x = 0; x < large.width(); x += 70)
            painter.drawLine(x, 0, x + 400, large.height());
        QFont font = painter.font();
        font.setPixelSize(40);
        painter.setFont(font);
        painter.drawText(QPointF(100, 300), QStringLiteral("Particella 214, foglio 12"));
    }
    f->prompts->yesNoAnswers = {true};
    openPlan(large);
    const QImage opened = f->planImage();
    QCOMPARE(decoded(site().planPng), large);
    QCOMPARE(site().planScale, 0.25);
    calibrateFromTheScale();
    f->loadAntenna(test::circleAntenna());
    placeCircle(200, 200, "10");
    placeCircle(420, 260, "25");
    f->window->picture1MouseDown(1, 2, 300, 120); // Ctrl + left click: a point
    const QImage byClicks = f->planImage();
    f->window->mridisegnaClick();
    QCOMPARE(f->planImage(), byClicks);

    f->prompts->yesNoAnswers = {true};
    f->window->mcancsitoClick();
    QCOMPARE(f->planImage(), opened);
    QCOMPARE(site().planScale, 0.25);
}

void TestSitePlan::redrawWithoutAPlanSaysSo()
{
    SiteFile file;
    file.site.sources = {test::circleSource(100, 100, 10.0f, 1.0f)};
    const QString path = f->home->path("Elaborati/vecchio.ondaviva");
    QVERIFY(test::writeBytes(path, siteFileText(file)));
    f->prompts->fileAnswers = {path};
    f->window->mapresitoClick();
    const QImage before = f->planImage();
    f->window->mridisegnaClick();
    QVERIFY(f->prompts->asked.last().text.contains("non conserva la planimetria"));
    QCOMPARE(f->planImage(), before);
}

void TestSitePlan::siteDataInTheTitleAndUndoable()
{
    QCOMPARE(f->window->windowTitle(), QString("Ondaviva"));
    f->prompts->inDialog = [](QDialog &dialog) {
        QCOMPARE(dialog.windowTitle(), QString("Dati del sito"));
        dialog.findChild<QLineEdit *>("nome")->setText("  Colle Alto  ");
        dialog.findChild<QLineEdit *>("gestore")->setText("Rete Mobile");
        dialog.findChild<QPlainTextEdit *>("note")->setPlainText("Tetto piano");
        dialog.accept();
    };
    f->window->findChild<QAction *>("mdati")->trigger();
    QCOMPARE(site().info.name, QString("Colle Alto"));
    QCOMPARE(site().info.operatorName, QString("Rete Mobile"));
    QCOMPARE(site().info.notes, QString("Tetto piano"));
    QCOMPARE(f->window->windowTitle(), QString("Ondaviva - Colle Alto"));

    // Annulla in the dialog changes nothing.
    f->prompts->inDialog = [](QDialog &dialog) {
        dialog.findChild<QLineEdit *>("nome")->setText("Altro");
        dialog.reject();
    };
    f->window->mdatiClick();
    QCOMPARE(site().info.name, QString("Colle Alto"));

    const QString path = f->home->path("Elaborati/dati.ondaviva");
    f->prompts->fileAnswers = {path};
    f->window->msalvasitoClick();
    const Read<SiteFile> back = readSiteFile(path);
    QVERIFY2(back.ok(), qPrintable(back.error()));
    QCOMPARE(back->site.info, site().info);

    f->window->mannullaClick();
    QCOMPARE(site().info, SiteInfo{});
    QCOMPARE(f->window->windowTitle(), QString("Ondaviva"));
}

void TestSitePlan::pointNamesEditable()
{
    f->window->picture1MouseDown(1, 2, 300, 120);
    f->window->mpuntiClick();
    auto *table = f->window->findChild<PuntiVerifica *>()->findChild<QTableWidget *>();
    QCOMPARE(table->horizontalHeaderItem(PuntiVerifica::NameColumn)->text(), QString("Nome"));
    QTableWidgetItem *name = table->item(0, PuntiVerifica::NameColumn);
    QVERIFY(name->flags() & Qt::ItemIsEditable);
    name->setText("Balcone");
    QCOMPARE(site().verificationPoints.front().name, QString("Balcone"));
    f->window->mannullaClick();
    QCOMPARE(site().verificationPoints.front().name, QString());
}

// The dialog starts beside the site file; the user is told where the report went.
void TestSitePlan::reportSaysWhereItWrote()
{
    const QString path = f->home->path("Elaborati/cantiere/sito.ondaviva");
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    f->prompts->fileAnswers = {path};
    f->window->msalvasitoClick();
    const QString pdf = QFileInfo(path).absolutePath() + "/relazione.pdf";
    f->prompts->fileAnswers = {pdf};
    f->window->mrelazioneClick();
    QCOMPARE(f->prompts->asked.at(f->prompts->asked.size() - 2).dialog.folder,
             QFileInfo(path).absolutePath());
    QVERIFY(QFileInfo::exists(pdf));
    QCOMPARE(f->prompts->asked.last().text,
             QString("La relazione è stata scritta in \"%1\".").arg(pdf));
}

QTEST_MAIN(TestSitePlan)
#include "tst_siteplan.moc"
