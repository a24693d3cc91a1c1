// A building on the plan: its outline closed, pixel by pixel without antialiasing, and its
// name at its right; green when it complies, red when it does not.

#include "surface/buildingdrawing.h"
#include "surface/canvas.h"

#include <QtTest>

using namespace ondaviva;

class TestBuildingDrawing : public QObject
{
    Q_OBJECT
private slots:
    void outlineIsClosedAndSharp();
    void verdictsGiveTheColours();
};

namespace {

Building triangle(const QString &name = {})
{
    Building building;
    building.name = name;
    building.outline = {{10, 10}, {30, 10}, {30, 20}};
    building.height = 3.0;
    return building;
}

QImage drawn(const std::function<void(Canvas &)> &draw)
{
    Canvas canvas(QSize(80, 40), Qt::white, true);
    draw(canvas);
    return canvas.image().convertToFormat(QImage::Format_RGB32);
}

} // namespace

void TestBuildingDrawing::outlineIsClosedAndSharp()
{
    const QColor blue(0, 0, 255);
    const QImage image = drawn([&](Canvas &canvas) { drawBuilding(canvas, triangle(), blue); });
    // Each corner, the middle of each edge, the closing one included.
    for (const QPoint p : {QPoint(10, 10), QPoint(30, 10), QPoint(30, 20), QPoint(20, 10),
                           QPoint(30, 15), QPoint(20, 15)})
        QCOMPARE(image.pixelColor(p), blue);
    // Two colours only: no blended pixel anywhere.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            QVERIFY(image.pixelColor(x, y) == blue || image.pixelColor(x, y) == Qt::white);
    QCOMPARE(image.pixelColor(25, 12), QColor(Qt::white));
}

void TestBuildingDrawing::verdictsGiveTheColours()
{
    QCOMPARE(buildingColour(true), QColor(0, 128, 0));
    QCOMPARE(buildingColour(false), QColor(255, 0, 0));
    Building second = triangle("B");
    for (QPointF &corner : second.outline)
        corner += QPointF(0, 15);
    std::vector<BuildingVerdict> verdicts(2);
    verdicts[1].complies = false;
    const std::vector<Building> buildings{triangle("A"), second};
    const QImage image =
        drawn([&](Canvas &canvas) { drawBuildingVerdicts(canvas, buildings, verdicts); });
    QCOMPARE(image.pixelColor(20, 10), QColor(0, 128, 0));
    QCOMPARE(image.pixelColor(20, 25), QColor(255, 0, 0));
    // The name starts 4 pixels right of the outline.
    bool named = false;
    for (int y = 0; y < 40; ++y)
        for (int x = 31; x < 80; ++x)
            named = named || image.pixelColor(x, y) == QColor(Qt::black);
    QVERIFY(named);
}

QTEST_MAIN(TestBuildingDrawing)
#include "tst_buildingdrawing.moc"
