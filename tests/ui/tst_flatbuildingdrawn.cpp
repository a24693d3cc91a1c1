// Disegna refuses an outline without area (its corners repeated or on one line), naming the
// building: nothing is added, and the drawing stays open for a corner that gives it an area.

#include "model/site.h"
#include "tests/circlesite.h"
#include "tests/ui/windowfixture.h"
#include "ui/commands/buildingcommands.h"

#include <QtTest>

using namespace ondaviva;

Q_DECLARE_METATYPE(std::vector<QPointF>)

class TestFlatBuildingDrawn : public QObject
{
    Q_OBJECT
private slots:
    void init() { f = std::make_unique<test::WindowFixture>(); }
    void cleanup() { f.reset(); }

    void flatOutlineRefused_data()
    {
        QTest::addColumn<std::vector<QPointF>>("corners");
        QTest::newRow("collinear") << std::vector<QPointF>{{100, 100}, {150, 125}, {200, 150}};
        QTest::newRow("repeated corners")
            << std::vector<QPointF>{{100, 100}, {200, 150}, {100, 100}, {200, 150}};
        QTest::newRow("two distinct corners")
            << std::vector<QPointF>{{100, 100}, {200, 100}, {100, 100}};
    }

    void flatOutlineRefused()
    {
        QFETCH(std::vector<QPointF>, corners);
        f->calibrate("10", {100, 400}, {300, 400});
        f->window->buildingCommands().startDrawing();
        for (const QPointF &corner : corners)
            f->press(1, float(corner.x()), float(corner.y()));
        f->prompts->asked.clear();
        f->prompts->inputAnswers = {QString("6")};
        f->window->buildingCommands().finishDrawing();
        QCOMPARE(f->prompts->asked.last().kind, QString("message"));
        QCOMPARE(f->prompts->asked.last().text,
                 QString("L'edificio \"Edificio 1\" non ha area: i suoi vertici sono ripetuti o "
                         "allineati."));
        QVERIFY(f->window->document().site().buildings.empty());
        // A corner off the line gives it an area, and Enter closes it.
        QVERIFY(f->window->buildingCommands().isDrawing());
        f->press(1, 120, 300);
        f->prompts->inputAnswers = {QString("6")};
        f->window->buildingCommands().finishDrawing();
        QCOMPARE(f->window->document().site().buildings.size(), std::size_t(1));
    }

private:
    std::unique_ptr<test::WindowFixture> f;
};

QTEST_MAIN(TestFlatBuildingDrawn)
#include "tst_flatbuildingdrawn.moc"
