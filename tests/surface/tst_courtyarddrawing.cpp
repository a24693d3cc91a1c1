// A building with a courtyard on the plan and on the report's map: the courtyard's edges are
// drawn as the outline's, and the map's wash leaves the courtyard as the plan shows it.

#include "surface/buildingdrawing.h"
#include "surface/canvas.h"
#include "surface/sitemap.h"

#include <QPainter>
#include <QtTest>

using namespace ondaviva;

namespace {

Building courtyard()
{
    Building building;
    building.outline = {{100, 100}, {300, 100}, {300, 300}, {100, 300}};
    building.holes = {{{150, 150}, {250, 150}, {250, 250}, {150, 250}}};
    building.height = 6.0;
    building.floors = 2;
    return building;
}

} // namespace

class TestCourtyardDrawing : public QObject
{
    Q_OBJECT
private slots:
    void courtyardEdgesOnThePlan()
    {
        Canvas canvas(QSize(400, 400), Qt::white, true);
        drawBuilding(canvas, courtyard(), Qt::blue);
        const QImage image = canvas.image().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(image.pixelColor(200, 150), QColor(Qt::blue));
        QCOMPARE(image.pixelColor(150, 200), QColor(Qt::blue));
        QCOMPARE(image.pixelColor(200, 200), QColor(Qt::white));
    }

    void mapWashLeavesTheCourtyard()
    {
        QImage plan(QSize(400, 400), QImage::Format_RGB32);
        plan.fill(Qt::white);
        SiteMap map;
        map.background = plan;
        map.site.buildings = {courtyard()};
        QImage picture = plan;
        {
            QPainter painter(&picture);
            paintSiteMap(painter, QRectF(0, 0, 400, 400), map);
        }
        // Washed between the outline and the courtyard, white in the courtyard.
        QVERIFY(picture.pixelColor(125, 200) != QColor(Qt::white));
        QCOMPARE(picture.pixelColor(200, 200), QColor(Qt::white));
    }
};

QTEST_MAIN(TestCourtyardDrawing)
#include "tst_courtyarddrawing.moc"
