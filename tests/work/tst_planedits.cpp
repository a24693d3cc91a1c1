// Opening and pasting a plan and picking a manufacturer's cut as the work's edits, the
// questions answered by values, with no window.
#include "model/georeference.h"
#include "surface/canvas.h"
#include "tests/testutils.h"
#include "work/antennaimport.h"
#include "work/document.h"
#include "work/planedits.h"
#include "workfiles/installpaths.h"

#include <QtTest>

using namespace ondaviva;

namespace {

// A work whose snapshots are accepted and dropped: these tests look at the plan and the
// calibration, not at the undo steps.
struct Work
{
    Work()
    {
        document.setSnapshotWriter([](const Canvas &) { return true; });
    }
    // Must come before the document, which is constructed from this canvas and is destroyed before
    // it.
    Canvas plan{planCanvasSize, Qt::white, true};
    Document document{plan};
};

// A plain gray picture, so that a pixel of the plan can be told from the white canvas around it.
QImage picture(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::gray);
    return image;
}

// A cut with just two points, enough to be an antenna file with content. The name is what the
// tests recognise the cut by.
AntennaFile cutNamed(const char *name, const char *kind)
{
    AntennaFile antenna;
    antenna.name = QString::fromLatin1(name);
    antenna.lobeKind = QString::fromLatin1(kind);
    antenna.x = {100, 150};
    antenna.y = {100, 100};
    return antenna;
}

} // namespace

class TestPlanEdits : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // Made before prepareInstallation, which takes no path. Each data row gets its own
        // installation, so a plan saved by one row is not found by the next.
        m_home = std::make_unique<test::TemporaryInstallation>();
        prepareInstallation();
    }
    void cleanup() { m_home.reset(); }

    void openPlan_data();
    void openPlan();
    void anUnreadablePlanIsSaid();
    void pastePlan_data();
    void pastePlan();
    void pickAntennaCut_data();
    void pickAntennaCut();

private:
    std::unique_ptr<test::TemporaryInstallation> m_home;
};

void TestPlanEdits::openPlan_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("fit");
    QTest::addColumn<double>("planScale");
    QTest::addColumn<QRgb>("farCorner"); // the canvas's pixel at (639, 479)
    QTest::newRow("fits the canvas") << QSize(640, 480) << true << 1.0 << QColor(Qt::gray).rgb();
    // A plan of 320 × 240 does not reach (639, 479), and a small plan is not enlarged: the corner
    // stays white and the scale 1.
    QTest::newRow("smaller") << QSize(320, 240) << true << 1.0 << qRgb(255, 255, 255);
    // 1280 × 0.5 = 640 and 960 × 0.5 = 480, so the whole plan fits and its corner falls on the
    // canvas's. In the next row the plan keeps its size and the canvas shows a part of it.
    QTest::newRow("larger, scaled to fit")
        << QSize(1280, 960) << true << 0.5 << QColor(Qt::gray).rgb();
    QTest::newRow("larger, as it is") << QSize(1280, 960) << false << 1.0 << QColor(Qt::gray).rgb();
}

// The plan on the canvas as chosen, the calibration of the plan before forgotten.
void TestPlanEdits::openPlan()
{
    QFETCH(QSize, size);
    QFETCH(bool, fit);
    QFETCH(double, planScale);
    QFETCH(QRgb, farCorner);
    Work work;
    // A scale and a georeference unlike the defaults are set first; without them the checks that
    // opening forgets both would pass on an untouched work.
    work.document.ws().metresPerPixel = 0.25f;
    work.document.ws().georeference = Georeference{
        QStringLiteral("EPSG:32632"), 514000.0, 5034480.0, 0.0, Georeference::From::ControlPoints};
    const QString path = m_home->path("pianta.png");
    QVERIFY(picture(size).save(path));
    const Read<PlanShown> shown = ondaviva::openPlan(work.document, path, PlanChoices{0, fit});
    QVERIFY2(shown, qPrintable(shown.error()));
    QVERIFY(!shown->placed);
    // A picture that carries no map position is an ordinary plan: it is not placed, and there is
    // nothing to tell the user about it.
    QCOMPARE(shown->unplacedText(), std::nullopt);
    QCOMPARE(work.document.ws().planPath, path);
    QCOMPARE(work.document.ws().metresPerPixel, 1.0f);
    QVERIFY(!work.document.ws().georeference);
    QCOMPARE(work.document.site().planScale, planScale);
    QCOMPARE(work.plan.image().pixel(639, 479), farCorner);
}

void TestPlanEdits::anUnreadablePlanIsSaid()
{
    Work work;
    const QString path = m_home->path("rotta.png");
    // Plain text under a .png name: the file exists and can be read, but it is no picture, so the
    // failure comes from decoding it.
    QVERIFY(test::writeBytes(path, "non è una figura"));
    const Read<PlanShown> shown = ondaviva::openPlan(work.document, path);
    QVERIFY(!shown);
    QVERIFY(!shown.error().isEmpty());
    // The path is not set on a failure, so the work does not name a plan it could not show.
    QVERIFY(work.document.ws().planPath.isEmpty());
}

void TestPlanEdits::pastePlan_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("fit");
    QTest::addColumn<double>("planScale");
    QTest::newRow("fits") << QSize(640, 480) << true << 1.0;
    QTest::newRow("scaled to fit") << QSize(1280, 960) << true << 0.5;
    QTest::newRow("as it is") << QSize(1280, 960) << false << 1.0;
}

void TestPlanEdits::pastePlan()
{
    QFETCH(QSize, size);
    QFETCH(bool, fit);
    QFETCH(double, planScale);
    Work work;
    work.document.ws().metresPerPixel = 0.25f;
    // A resolution left from an earlier plan. A pasted image must not inherit it, so it has to go
    // back to 0 along with the scale.
    work.document.ws().planDpi = 300;
    ondaviva::pastePlan(work.document, picture(size), fit);
    QCOMPARE(work.document.ws().metresPerPixel, 1.0f);
    QCOMPARE(work.document.ws().planDpi, 0.0);
    QCOMPARE(work.document.site().planScale, planScale);
}

void TestPlanEdits::pickAntennaCut_data()
{
    // The number also serves as the index into read.cuts at the end of the test, so the cuts there
    // must stand in this order.
    QTest::addColumn<int>("chosen"); // 0 horizontal, 1 vertical
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("verticalBeside");
    QTest::newRow("horizontal") << 0 << "O" << true;
    QTest::newRow("vertical") << 1 << "V" << false;
}

// The cut asked for is loaded; both are kept, the chosen first; a horizontal cut brings the
// vertical one along.
void TestPlanEdits::pickAntennaCut()
{
    QFETCH(int, chosen);
    QFETCH(QString, name);
    QFETCH(bool, verticalBeside);
    AntennaInFile read;
    read.patternName = QStringLiteral("Pannello");
    // The horizontal cut comes first in the file. When the vertical one is chosen, it must
    // therefore be moved to the front of toKeep, which the front check below proves.
    read.cuts = {AntennaCut{MsiCut::Horizontal, cutNamed("O", "2")},
                 AntennaCut{MsiCut::Vertical, cutNamed("V", "1")}};
    const MsiCut cut = chosen == 0 ? MsiCut::Horizontal : MsiCut::Vertical;
    const Read<PickedCut> picked = ondaviva::pickAntennaCut(read, cut, QStringLiteral("p.msi"));
    QVERIFY2(picked, qPrintable(picked.error()));
    QCOMPARE(picked->antenna.name, name);
    // Just the horizontal choice brings a companion; with the vertical one chosen this stays
    // empty, though both cuts are still in toKeep.
    QCOMPARE(picked->verticalCut.has_value(), verticalBeside);
    QCOMPARE(picked->toKeep.size(), std::size_t(2));
    QCOMPARE(picked->toKeep.front().cut, cut);
    // The chosen cut loses its antenna while the other keeps its own. The pick must then fail and
    // not fall back on the cut nobody asked for.
    read.cuts[std::size_t(chosen)].antenna.reset();
    QVERIFY(!ondaviva::pickAntennaCut(read, cut, QStringLiteral("p.msi")));
}

QTEST_MAIN(TestPlanEdits)
#include "tst_planedits.moc"
