/*
 * Draws on small canvases and compares the result pixel by pixel with shapes worked out by
 * geometry. The usual path is a new Canvas, a few operations, then paintedPixels() to turn its
 * image into a set of coordinates, checked against rectPixels(), circleFromOctant() or a property
 * such as symmetry. The tests also follow the state that goes with the pixels: the current
 * position, from which the next line or text starts, the draw style, and the area to repaint,
 * which grows until takeDirtyRect() hands it over and empties it.
 */
#include "surface/canvas.h"
#include "surface/palette.h"

#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <limits>
#include <set>
#include <utility>

using namespace ondaviva;

namespace {

using PixelSet = std::set<std::pair<int, int>>;

const QColor kWhite(255, 255, 255);
// A ground other than white, for the tests that must tell the canvas's own background from a
// picture or from a default.
const QColor kWindow(200, 210, 220);

// Every pixel that differs from the given ground colour.
PixelSet paintedPixels(const QImage &image, QColor ground = kWhite)
{
    // Drawing done in the ground colour does not show up here, so a test that paints in that
    // colour has to pass another ground.
    PixelSet pixels;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != ground.rgb())
                pixels.insert({x, y});
    return pixels;
}

PixelSet rectPixels(int left, int top, int right, int bottom)
{
    // Both ends are included: rectPixels(16, 20, 24, 20) is a row of nine pixels.
    PixelSet pixels;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            pixels.insert({x, y});
    return pixels;
}

QString describe(const PixelSet &pixels)
{
    // The set is ordered by x and then y, so a failure message lists the pixels column by column.
    QStringList parts;
    for (const auto &[x, y] : pixels)
        parts << QStringLiteral("(%1,%2)").arg(x).arg(y);
    return parts.join(QLatin1Char(' '));
}

// A whole circle around c from its first octant: xs[k] is the outline's x offset in row k,
// from (r, 0) down to the diagonal; the other seven octants mirror it.
PixelSet circleFromOctant(QPoint c, const QList<int> &xs)
{
    // Pixels on the axes and the diagonals are reached more than once, and the set keeps one of
    // each. For {3, 3, 2} row 0 gives 4 pixels, row 1 gives 8 and row 2 gives 4: 16 in all.
    PixelSet pixels;
    for (int k = 0; k < xs.size(); ++k) {
        const int x = xs[k];
        for (const int sx : {-1, 1})
            for (const int sy : {-1, 1}) {
                pixels.insert({c.x() + sx * x, c.y() + sy * k});
                pixels.insert({c.x() + sx * k, c.y() + sy * x});
            }
    }
    return pixels;
}

// The order matters: positionAfterOperation_data uses the value as an index into its list of
// names.
enum class Op { SetPoint, LineFromCurrent, LineFromStart, BoxOutline, BoxFilled, Circle };

// Runs one operation with fixed arguments; the expected position after it is in the table.
void run(Canvas &canvas, Op op)
{
    switch (op) {
    case Op::SetPoint:
        canvas.setPoint(QPointF(7.25, 8.75));
        break;
    case Op::LineFromCurrent:
        // Given just one point, the line starts at the current position, so the caller has to set
        // that first.
        canvas.line(QPointF(30.5, 12.25), paletteColor(PaletteIndex::LightRed));
        break;
    case Op::LineFromStart:
        canvas.line(QPointF(2, 3), QPointF(25.75, 20.5));
        break;
    case Op::BoxOutline:
        // The second corner is above and to the left of the first, so the expected position shows
        // that it is the last argument that counts, not the bottom right corner.
        canvas.box(QPointF(20, 25), QPointF(5.5, 6.25), paletteColor(PaletteIndex::Blue), false);
        break;
    case Op::BoxFilled:
        canvas.box(QPointF(4, 5), QPointF(12.4, 9.6), paletteColor(PaletteIndex::Blue), true);
        break;
    case Op::Circle:
        canvas.circle(QPointF(18.5, 17.25), 6);
        break;
    }
}

} // namespace

// Lets the columns of a test table hold this enum. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Op)
Q_DECLARE_METATYPE(Canvas::DrawStyle)

class TestCanvas : public QObject
{
    Q_OBJECT

private slots:
    void paletteColours_data();
    void paletteColours();
    void newCanvasIsBackgroundAt96Dpi();
    void setPixelsPaintsWholePixelsInOneColour();
    void dotsJustOffTheCanvasPaintNothing();
    void setPointsIsSetPointInTurn_data();
    void setPointsIsSetPointInTurn();
    void markIsSymmetricCross();
    void lineLeavesOutEndPixel_data();
    void lineLeavesOutEndPixel();
    void linesJoinWithoutGap();
    void dashDotLineHasGapsOnTheLine();
    void filledBoxCoversBothCorners_data();
    void filledBoxCoversBothCorners();
    void boxOutlineIsPerimeter_data();
    void boxOutlineIsPerimeter();
    void circleOutline_data();
    void circleOutline();
    void dashDotCircleIsPartOfSolidCircle();
    void setPointPaintsNearestPixel_data();
    void setPointPaintsNearestPixel();
    void offImageDrawingIsClipped();
    void positionAfterOperation_data();
    void positionAfterOperation();
    void numberThenText();
    void textFollowsFontSize();
    void setBackgroundReplacesDrawing();
    void setBackgroundDrawsUnscaled();
    void refreshErasesOnlyWhereDrawingIsNotKept_data();
    void refreshErasesOnlyWhereDrawingIsNotKept();
    void everyOperationReportsItsArea();
};

void TestCanvas::paletteColours_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QColor>("expected");
    // The position in the list is the palette index. Each number outside 0 to 15 tried below gives
    // black.
    const QList<QColor> table = {
        {0, 0, 0},       {0, 0, 128},   {0, 128, 0},   {0, 128, 128},
        {128, 0, 0},     {128, 0, 128}, {128, 128, 0}, {192, 192, 192},
        {128, 128, 128}, {0, 0, 255},   {0, 255, 0},   {0, 255, 255},
        {255, 0, 0},     {255, 0, 255}, {255, 255, 0}, {255, 255, 255},
    };
    for (int i = 0; i < table.size(); ++i)
        QTest::addRow("%d", i) << i << table[i];
    QTest::newRow("below range") << -1 << QColor(0, 0, 0);
    QTest::newRow("above range") << 16 << QColor(0, 0, 0);
}

void TestCanvas::paletteColours()
{
    QFETCH(int, index);
    QFETCH(QColor, expected);
    QCOMPARE(paletteColor(index).rgb(), expected.rgb());
}

void TestCanvas::newCanvasIsBackgroundAt96Dpi()
{
    Canvas canvas(QSize(64, 48), kWindow, true);
    QCOMPARE(canvas.size(), QSize(64, 48));
    QCOMPARE(canvas.image().format(), QImage::Format_RGB32);
    // The resolution decides how many pixels a font sized in points takes: 8 pt at 96 dpi is 8 ×
    // 96 / 72, about 10.7 pixels.
    QCOMPARE(canvas.image().logicalDpiX(), 96);
    QCOMPARE(canvas.image().logicalDpiY(), 96);
    QVERIFY(paintedPixels(canvas.image(), kWindow).empty());
    QCOMPARE(canvas.currentPosition(), QPointF(0, 0));
    QCOMPARE(canvas.drawStyle(), Canvas::DrawStyle::Solid);
    QCOMPARE(canvas.foreground(), QColor(Qt::black));
    QVERIFY(canvas.backgroundPicture().isNull());
}

void TestCanvas::markIsSymmetricCross()
{
    // A calibration mark: (x - 4, y) -> (x + 5, y), then (x, y - 4) -> (x, y + 5).
    Canvas canvas(QSize(40, 40), kWhite, true);
    // A line leaves out its end pixel, so this one covers x 16 to 24, four pixels on either side
    // of 20. Ending at 24 would make the right arm one pixel short.
    canvas.line(QPointF(16, 20), QPointF(25, 20));
    canvas.line(QPointF(20, 16), QPointF(20, 25));

    PixelSet expected = rectPixels(16, 20, 24, 20);
    // Both arms contain (20, 20), which the set holds once: 9 + 9 − 1 = 17 pixels.
    expected.merge(rectPixels(20, 16, 20, 24));
    const PixelSet painted = paintedPixels(canvas.image());
    QVERIFY2(painted == expected, qPrintable(describe(painted)));
    // No colour was given, so the line takes the foreground, black on a new canvas.
    for (const auto &[x, y] : painted)
        QCOMPARE(canvas.image().pixel(x, y), qRgb(0, 0, 0));
}

void TestCanvas::lineLeavesOutEndPixel_data()
{
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<QPoint>("end");
    QTest::newRow("right") << QPoint(3, 10) << QPoint(30, 10);
    QTest::newRow("left") << QPoint(30, 10) << QPoint(3, 10);
    QTest::newRow("up") << QPoint(7, 35) << QPoint(7, 2);
    QTest::newRow("diagonal") << QPoint(2, 2) << QPoint(20, 20);
    QTest::newRow("shallow") << QPoint(2, 3) << QPoint(33, 14);
    QTest::newRow("steep backwards") << QPoint(30, 36) << QPoint(21, 1);
    QTest::newRow("shallow up left") << QPoint(35, 20) << QPoint(1, 9);
    // The shortest diagonal: one step, so only the start pixel is painted.
    QTest::newRow("one step") << QPoint(5, 5) << QPoint(6, 6);
}

void TestCanvas::lineLeavesOutEndPixel()
{
    QFETCH(QPoint, start);
    QFETCH(QPoint, end);
    Canvas canvas(QSize(40, 40), kWhite, true);
    canvas.line(start, end);

    const QPoint d = end - start;
    // The longer axis sets the number of pixels. For "shallow" the difference is (31, 11), so 31
    // pixels, from x 2 to x 32, with the end at 33 left out.
    const int steps = std::max(std::abs(d.x()), std::abs(d.y()));
    const PixelSet painted = paintedPixels(canvas.image());
    QCOMPARE(int(painted.size()), steps);
    QVERIFY(painted.count({start.x(), start.y()}));
    QVERIFY(!painted.count({end.x(), end.y()}));
    // One pixel a step along the longer axis, each the nearest to the ideal line.
    const bool xMajor = std::abs(d.x()) >= std::abs(d.y());
    std::set<int> majors;
    for (const auto &[x, y] : painted) {
        // The share of the way covered, 0 at the start. Dividing by the signed difference makes it
        // grow towards the end for lines that run left or up as well.
        const double t = double(xMajor ? x - start.x() : y - start.y()) / (xMajor ? d.x() : d.y());
        QVERIFY(t >= 0 && t < 1);
        const double ideal = xMajor ? start.y() + t * d.y() : start.x() + t * d.x();
        // Exactly half a pixel is allowed, since a tie may round either way.
        QVERIFY2(std::abs((xMajor ? y : x) - ideal) <= 0.5, qPrintable(describe(painted)));
        majors.insert(xMajor ? x : y);
    }
    // As many different columns (or rows) as there are pixels means one pixel in each, with
    // neither gaps nor doubles.
    QCOMPARE(int(majors.size()), steps);
}

void TestCanvas::linesJoinWithoutGap()
{
    // Each line starts where the last one ended, closing the triangle.
    Canvas canvas(QSize(45, 45), kWhite, false);
    // This line leaves out (35, 5), which the second one paints as its start; the third leaves out
    // (5, 5), painted here. That is why all three corners are there in the end.
    canvas.line(QPointF(5, 5), QPointF(35, 5));
    canvas.line(QPointF(20, 30));
    canvas.line(QPointF(5, 5));
    const PixelSet painted = paintedPixels(canvas.image());
    for (const auto &corner : {std::pair{5, 5}, std::pair{35, 5}, std::pair{20, 30}})
        QVERIFY(painted.count(corner));
    // Closed: every pixel touches at least two others, so no line leaves an open end.
    for (const auto &[x, y] : painted) {
        // Counts the painted pixels among the eight around this one; the test on dx and dy keeps
        // the pixel itself out.
        int neighbours = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                neighbours += (dx || dy) && painted.count({x + dx, y + dy});
        QVERIFY2(neighbours >= 2, qPrintable(QStringLiteral("(%1,%2)").arg(x).arg(y)));
    }
}

void TestCanvas::dashDotLineHasGapsOnTheLine()
{
    Canvas solid(QSize(60, 40), kWhite, true);
    solid.line(QPointF(1, 2), QPointF(55, 31));
    Canvas dashed(QSize(60, 40), kWhite, true);
    dashed.setDrawStyle(Canvas::DrawStyle::DashDot);
    dashed.line(QPointF(1, 2), QPointF(55, 31));

    const PixelSet line = paintedPixels(solid.image());
    const PixelSet dashes = paintedPixels(dashed.image());
    // The pattern begins with a dash, so the start pixel is painted.
    QVERIFY(dashes.count({1, 2}));
    // The line has 54 pixels and the pattern paints 5 in every 9, about 30. The bounds, over 18
    // and under 44, tell it from a nearly empty line and from a solid one.
    QVERIFY(dashes.size() > line.size() / 3);
    QVERIFY(dashes.size() < line.size() - 10);
    for (const auto &pixel : dashes)
        QVERIFY(line.count(pixel));

    // Along a row: a dash, then a gap, then a lone dot, then a gap, again and again.
    Canvas row(QSize(40, 5), kWhite, true);
    row.setDrawStyle(Canvas::DrawStyle::DashDot);
    row.line(QPointF(0, 2), QPointF(40, 2));
    QString pattern;
    // 18 pixels are two full periods of nine: four on, two off, one on, two off.
    for (int x = 0; x < 18; ++x)
        pattern += row.image().pixel(x, 2) == qRgb(0, 0, 0) ? QLatin1Char('#') : QLatin1Char('.');
    QCOMPARE(pattern, QStringLiteral("####..#..####..#.."));
}

void TestCanvas::filledBoxCoversBothCorners_data()
{
    QTest::addColumn<QPointF>("corner1");
    QTest::addColumn<QPointF>("corner2");
    QTest::newRow("top left first") << QPointF(5, 6) << QPointF(12, 9);
    QTest::newRow("bottom right first") << QPointF(12, 9) << QPointF(5, 6);
    QTest::newRow("other diagonal") << QPointF(5, 9) << QPointF(12, 6);
    // 4.6 rounds to 5, 5.5 to 6, 12.49 to 12 and 9.2 to 9, the same box as in the other rows.
    QTest::newRow("rounded corners") << QPointF(4.6, 5.5) << QPointF(12.49, 9.2);
}

void TestCanvas::filledBoxCoversBothCorners()
{
    QFETCH(QPointF, corner1);
    QFETCH(QPointF, corner2);
    Canvas canvas(QSize(20, 20), kWhite, true);
    canvas.setDrawStyle(Canvas::DrawStyle::DashDot); // a fill is solid whatever the style
    canvas.box(corner1, corner2, paletteColor(PaletteIndex::Blue), true);
    // Unlike a line, a box includes both of its corners: 8 by 4 pixels.
    QVERIFY(paintedPixels(canvas.image()) == rectPixels(5, 6, 12, 9));
    QCOMPARE(canvas.image().pixel(8, 7), qRgb(0, 0, 128));
}

void TestCanvas::boxOutlineIsPerimeter_data()
{
    QTest::addColumn<QPointF>("corner1");
    QTest::addColumn<QPointF>("corner2");
    QTest::addColumn<QRect>("box");
    // QRect takes width and height, so columns 3 to 15 are 13 wide and rows 4 to 11 are 8 high.
    QTest::newRow("top left first") << QPointF(3, 4) << QPointF(15, 11) << QRect(3, 4, 13, 8);
    QTest::newRow("bottom left first") << QPointF(3, 11) << QPointF(15, 4) << QRect(3, 4, 13, 8);
    QTest::newRow("two by two") << QPointF(6, 6) << QPointF(7, 7) << QRect(6, 6, 2, 2);
    QTest::newRow("one pixel wide") << QPointF(9, 12) << QPointF(9, 2) << QRect(9, 2, 1, 11);
    QTest::newRow("one pixel high") << QPointF(2, 5) << QPointF(17, 5) << QRect(2, 5, 16, 1);
    // Both corners on one pixel still paint that pixel, although a line between equal points would
    // have no steps.
    QTest::newRow("one pixel") << QPointF(4, 4) << QPointF(4, 4) << QRect(4, 4, 1, 1);
    // The left and top sides fall off the canvas. What remains is column 10 and row 10, up to
    // where they meet.
    QTest::newRow("past the edge") << QPointF(-5, -5) << QPointF(10, 10) << QRect(-5, -5, 16, 16);
}

void TestCanvas::boxOutlineIsPerimeter()
{
    QFETCH(QPointF, corner1);
    QFETCH(QPointF, corner2);
    QFETCH(QRect, box);
    Canvas canvas(QSize(20, 20), kWhite, true);
    canvas.box(corner1, corner2, paletteColor(PaletteIndex::LightGreen), false);

    PixelSet expected;
    // Goes through the whole box and keeps the pixels that lie on a side and inside the 20 by 20
    // canvas.
    for (const auto &[x, y] : rectPixels(box.left(), box.top(), box.right(), box.bottom())) {
        const bool edge =
            x == box.left() || x == box.right() || y == box.top() || y == box.bottom();
        if (edge && x >= 0 && y >= 0 && x < 20 && y < 20)
            expected.insert({x, y});
    }
    const PixelSet painted = paintedPixels(canvas.image());
    QVERIFY2(painted == expected, qPrintable(describe(painted)));
    // There is a first pixel to read, because the set has just been found equal to the expected
    // one, which is not empty in any row.
    const auto [x, y] = *painted.begin();
    QCOMPARE(canvas.image().pixel(x, y), qRgb(0, 255, 0));
}

void TestCanvas::circleOutline_data()
{
    // The radius as passed, the same rounded to whole pixels, and the outline expected for it.
    QTest::addColumn<double>("radius");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<QList<int>>("octant");
    // Row k of the first octant holds x = round(sqrt(r^2 - k^2)), down to the diagonal:
    // r 14: sqrt(196 - k^2) = 14, 13.96, 13.86, 13.67, 13.42, 13.08, 12.65, 12.12, 11.49,
    // 10.72, 9.80 (row 10 ends it: row 11 gives 8.66, left of the diagonal).
    const QList<int> r14{14, 14, 14, 14, 13, 13, 13, 12, 11, 11, 10};
    // r 12: 12, 11.96, 11.83, 11.62, 11.31, 10.91, 10.39, 9.75, 8.94.
    const QList<int> r12{12, 12, 12, 12, 11, 11, 10, 10, 9};
    // r 3: 3, 2.83, 2.24.
    const QList<int> r3{3, 3, 2};
    QTest::newRow("dial outer") << 14.0 << 14 << r14;
    QTest::newRow("dial inner") << 12.0 << 12 << r12;
    QTest::newRow("dial hub") << 3.0 << 3 << r3;
    QTest::newRow("rounded down") << 12.4 << 12 << r12;
    QTest::newRow("rounded up") << 11.6 << 12 << r12;
}

void TestCanvas::circleOutline()
{
    QFETCH(double, radius);
    QFETCH(int, pixels);
    QFETCH(QList<int>, octant);
    Canvas canvas(QSize(45, 45), kWhite, false);
    canvas.circle(QPointF(22, 22), radius, paletteColor(PaletteIndex::Blue));
    const QImage &image = canvas.image();
    const QRgb blue = qRgb(0, 0, 128);

    // On each axis the outline is one pixel thick: painted at the radius, bare one pixel further
    // in and one further out.
    for (const QPoint &d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
        QCOMPARE(image.pixel(QPoint(22, 22) + d * pixels), blue);
        QCOMPARE(image.pixel(QPoint(22, 22) + d * (pixels + 1)), kWhite.rgb());
        QCOMPARE(image.pixel(QPoint(22, 22) + d * (pixels - 1)), kWhite.rgb());
    }
    QCOMPARE(image.pixel(22, 22), kWhite.rgb());
    // Round: the same seen across either axis, and every pixel about one radius out.
    const PixelSet painted = paintedPixels(image);
    // With the centre at (22, 22), 44 − x mirrors a column across it. Swapping x and y mirrors
    // across the diagonal, which works only because both centre coordinates are equal.
    for (const auto &[x, y] : painted) {
        QVERIFY(painted.count({44 - x, y}));
        QVERIFY(painted.count({x, 44 - y}));
        QVERIFY(painted.count({y, x}));
        QVERIFY(std::abs(std::hypot(x - 22, y - 22) - pixels) < 1.0);
    }
    // Exactly the nearest pixel in each row and column, nothing more.
    QVERIFY2(painted == circleFromOctant(QPoint(22, 22), octant), qPrintable(describe(painted)));
}

void TestCanvas::dashDotCircleIsPartOfSolidCircle()
{
    // r 20: sqrt(400 - k^2) = 20, 19.97, 19.90, 19.77, 19.60, 19.36, 19.08, 18.73, 18.33,
    // 17.86, 17.32, 16.70, 16, 15.20, 14.28 (row 15 gives 13.23, left of the diagonal).
    const QList<int> octant{20, 20, 20, 20, 20, 19, 19, 19, 18, 18, 17, 17, 16, 15, 14};
    const PixelSet circle = circleFromOctant(QPoint(30, 30), octant);

    Canvas solid(QSize(60, 60), kWhite, true);
    solid.circle(QPointF(30, 30), 20);
    QVERIFY2(paintedPixels(solid.image()) == circle, qPrintable(describe(circle)));
    Canvas dashed(QSize(60, 60), kWhite, true);
    dashed.setDrawStyle(Canvas::DrawStyle::DashDot);
    dashed.circle(QPointF(30, 30), 20);

    const PixelSet dashes = paintedPixels(dashed.image());
    // The whole outline has 112 pixels and about five in nine should be painted, well between the
    // bounds of 37 and 102.
    QVERIFY(dashes.size() > circle.size() / 3);
    QVERIFY(dashes.size() < circle.size() - 10);
    for (const auto &pixel : dashes)
        QVERIFY(circle.count(pixel));
    // The pattern starts at the rightmost pixel and runs clockwise (down the screen):
    // 4 on, 2 off, 1 on, 2 off, then 4 on and 2 off again over the first octant's 15 pixels.
    const QList<bool> on{true,  true, true, true, false, false, true, false,
                         false, true, true, true, true,  false, false};
    // Row k of the octant is pixel (30 + x, 30 + k), to the right of the centre and going down, so
    // k is also the place in the dash pattern.
    for (int k = 0; k < octant.size(); ++k)
        QVERIFY2(bool(dashes.count({30 + octant[k], 30 + k})) == on[k],
                 qPrintable(QString::number(k)));

    Canvas zero(QSize(10, 10), kWhite, true);
    // A radius of 0.3 rounds to 0 and paints just the centre pixel.
    zero.circle(QPointF(4, 5), 0.3);
    QVERIFY(paintedPixels(zero.image()) == PixelSet({{4, 5}}));
    // A negative radius adds nothing, so the pixel from the circle before is still alone.
    zero.circle(QPointF(4, 5), -3);
    QVERIFY(paintedPixels(zero.image()) == PixelSet({{4, 5}}));
}

void TestCanvas::setPointPaintsNearestPixel_data()
{
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QPoint>("pixel");
    QTest::newRow("down") << QPointF(10.4, 10.4) << QPoint(10, 10);
    QTest::newRow("up") << QPointF(10.6, 10.6) << QPoint(11, 11);
    // Halves go towards the larger number: 10.5 to 11 and 9.5 to 10, and by the same rule −0.5 to
    // 0 in the next row.
    QTest::newRow("halves up") << QPointF(10.5, 9.5) << QPoint(11, 10);
    QTest::newRow("just inside the corner") << QPointF(-0.4, -0.5) << QPoint(0, 0);
    QTest::newRow("last pixel") << QPointF(19.49, 14.2) << QPoint(19, 14);
}

void TestCanvas::setPointPaintsNearestPixel()
{
    QFETCH(QPointF, point);
    QFETCH(QPoint, pixel);
    Canvas canvas(QSize(20, 15), kWhite, true);
    canvas.setPoint(point, paletteColor(PaletteIndex::LightRed));
    QVERIFY(paintedPixels(canvas.image()) == PixelSet({{pixel.x(), pixel.y()}}));
    QCOMPARE(canvas.image().pixel(pixel), qRgb(255, 0, 0));
    // Only the painting rounds; the position keeps its fractions, so that rounding errors do not
    // add up along a chain of lines.
    QCOMPARE(canvas.currentPosition(), point);
}

void TestCanvas::offImageDrawingIsClipped()
{
    Canvas canvas(QSize(20, 15), kWhite, true);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The first three points round to column −1, column 20 and row 16, just off a canvas of 20 by
    // 15. 1e30 and NaN fit in no int at all, so they must be sorted out before any conversion to a
    // pixel.
    for (const QPointF &p : {QPointF(-0.6, 3), QPointF(19.5, 3), QPointF(4, 15.5),
                             QPointF(-1e30, 1e30), QPointF(nan, 2)}) {
        canvas.setPoint(p);
        QVERIFY(paintedPixels(canvas.image()).empty());
        // NaN is not equal even to itself, so the position cannot be compared directly.
        if (std::isnan(p.x()))
            QVERIFY(std::isnan(canvas.currentPosition().x()));
        else
            QCOMPARE(canvas.currentPosition(), p);
    }
    // The centre is on the canvas but the outline is far outside it. The drawing has to leave it
    // out without walking round a circle of that size.
    canvas.circle(QPointF(10, 7), 1e12);
    canvas.circle(QPointF(1e9, 1e9), 5);
    canvas.line(QPointF(nan, 0), QPointF(5, 5));
    QVERIFY(paintedPixels(canvas.image()).empty());

    // A line far longer than the image paints just its part on the image.
    canvas.line(QPointF(-1e9, 4), QPointF(1e9, 4));
    // Both ends are far off the image, so the end pixel that a line leaves out does not matter and
    // the whole row is painted.
    QVERIFY(paintedPixels(canvas.image()) == rectPixels(0, 4, 19, 4));
    canvas.box(QPointF(-1e9, -1e9), QPointF(1e9, 1e9), kWindow, true);
    // With kWindow as the ground an empty set means the opposite of before: every pixel has taken
    // the fill's colour.
    QVERIFY(paintedPixels(canvas.image(), kWindow).empty());
}

void TestCanvas::positionAfterOperation_data()
{
    QTest::addColumn<Op>("op");
    QTest::addColumn<Canvas::DrawStyle>("style");
    QTest::addColumn<QPointF>("expected");
    // Each expected position is the last point that run() passes, fractions and all: the end of a
    // line, the second corner of a box, the centre of a circle.
    const QList<std::pair<Op, QPointF>> ops = {
        {Op::SetPoint, QPointF(7.25, 8.75)},       {Op::LineFromCurrent, QPointF(30.5, 12.25)},
        {Op::LineFromStart, QPointF(25.75, 20.5)}, {Op::BoxOutline, QPointF(5.5, 6.25)},
        {Op::BoxFilled, QPointF(12.4, 9.6)},       {Op::Circle, QPointF(18.5, 17.25)},
    };
    const QList<std::pair<Canvas::DrawStyle, const char *>> styles = {
        {Canvas::DrawStyle::Solid, "solid"},
        {Canvas::DrawStyle::DashDot, "dash-dot"},
        {Canvas::DrawStyle::Invisible, "invisible"},
    };
    // In the order of Op, whose value picks the name below.
    const char *names[] = {"set point", "line on", "line", "box", "filled box", "circle"};
    for (const auto &[style, styleName] : styles)
        for (const auto &[op, expected] : ops)
            QTest::addRow("%s %s", names[int(op)], styleName) << op << style << expected;
}

void TestCanvas::positionAfterOperation()
{
    QFETCH(Op, op);
    QFETCH(Canvas::DrawStyle, style);
    QFETCH(QPointF, expected);
    Canvas canvas(QSize(40, 30), kWhite, true);
    // Different from every expected position, so an operation that left the position alone would
    // be noticed.
    canvas.setCurrentPosition(QPointF(3.5, 4.5));
    canvas.setDrawStyle(style);
    run(canvas, op);

    QCOMPARE(canvas.currentPosition(), expected);
    QCOMPARE(canvas.drawStyle(), style);
    // An invisible operation paints nothing but moves the position like the others, so a chain of
    // lines goes on from the right place.
    const bool invisible = style == Canvas::DrawStyle::Invisible;
    QCOMPARE(paintedPixels(canvas.image()).empty(), invisible);
}

void TestCanvas::numberThenText()
{
    Canvas together(QSize(120, 40), kWhite, true);
    together.setCurrentPosition(QPointF(50, 10));
    together.printText({50, "m"});

    const PixelSet painted = paintedPixels(together.image());
    QVERIFY(!painted.empty());
    // Printing moves the position down by one line of text and leaves x where it was, so the
    // difference from the starting y is the line height.
    const int height = together.currentPosition().y() - 10;
    QCOMPARE(together.currentPosition().x(), 50.0);
    // A range and not one number, since the line height depends on the font found on the machine.
    QVERIFY2(height >= 11 && height <= 15, qPrintable(QString::number(height)));
    // Larger than any column of the canvas, so the first painted pixel replaces it.
    int left = 1000;
    for (const auto &[x, y] : painted) {
        QCOMPARE(together.image().pixel(x, y), qRgb(0, 0, 0)); // no antialiasing
        QVERIFY(y >= 10 && y < 10 + height);
        left = std::min(left, x);
    }
    QVERIFY2(left > 50 + 1, "the leading blank keeps the first digit off the start");

    // The number is printed as " 50 " and the text follows at once.
    Canvas spelled(QSize(120, 40), kWhite, true);
    spelled.setCurrentPosition(QPointF(50, 10));
    spelled.printText({QStringLiteral(" 50 m")});
    QCOMPARE(together.image(), spelled.image());
    // A positive number gets a blank where the sign would be and another after it; a negative one
    // has its minus in the first place.
    QCOMPARE(PrintItem(5).text, QStringLiteral(" 5 "));
    QCOMPARE(PrintItem(-3.5).text, QStringLiteral("-3.5 "));

    // Printed again, the text goes on the next line.
    together.printText(QList<PrintItem>{"m"});
    QCOMPARE(together.currentPosition(), QPointF(50, 10 + 2 * height));
    const PixelSet both = paintedPixels(together.image());
    QVERIFY(both.size() > painted.size());
    // Whatever was not there before must lie in the second line's band.
    for (const auto &[x, y] : both)
        QVERIFY(painted.count({x, y}) || (y >= 10 + height && y < 10 + 2 * height));
}

void TestCanvas::textFollowsFontSize()
{
    Canvas canvas(QSize(100, 100), kWhite, true);
    QCOMPARE(canvas.fontSize(), 8);
    canvas.printText({"M"});
    // Printing started at y 0, so the position is now the height of one line at 8 pt.
    const double small = canvas.currentPosition().y();
    canvas.setFontSize(16);
    // Back to the top, so that the second reading is a line height too and not the sum of both.
    canvas.setCurrentPosition(QPointF(0, 0));
    canvas.printText({"M"});
    const double large = canvas.currentPosition().y();
    // Twice the size should give about twice the height; the margin leaves room for font metrics
    // rounded to whole pixels.
    QVERIFY2(large > 1.7 * small, qPrintable(QStringLiteral("%1 %2").arg(small).arg(large)));
    QCOMPARE(canvas.font().pointSize(), 16);
    QCOMPARE(canvas.font().styleStrategy() & QFont::NoAntialias, QFont::NoAntialias);

    // The draw style is for lines: text shows whatever it is.
    Canvas invisible(QSize(60, 20), kWhite, true);
    invisible.setDrawStyle(Canvas::DrawStyle::Invisible);
    invisible.printText({"abc"});
    QVERIFY(!paintedPixels(invisible.image()).empty());
}

void TestCanvas::setBackgroundReplacesDrawing()
{
    Canvas canvas(QSize(40, 30), kWindow, true);
    // Covers the whole canvas first, so that any drawing left beside the smaller picture would
    // show up as blue.
    canvas.box(QPointF(0, 0), QPointF(39, 29), paletteColor(PaletteIndex::Blue), true);
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(QColor(255, 0, 0));
    canvas.setCurrentPosition(QPointF(3, 4));
    canvas.setBackground(picture);

    const PixelSet painted = paintedPixels(canvas.image(), kWindow);
    // The picture goes in the top left corner at its own size; the rest returns to the ground
    // colour.
    QVERIFY(painted == rectPixels(0, 0, 19, 9));
    QCOMPARE(canvas.image().pixel(19, 9), qRgb(255, 0, 0));
    QCOMPARE(canvas.image().pixel(20, 10), kWindow.rgb());
    QCOMPARE(canvas.backgroundPicture(), picture);
    QCOMPARE(canvas.currentPosition(), QPointF(3, 4));
    QCOMPARE(canvas.image().logicalDpiX(), 96);

    // Drawing goes over the picture and a new picture takes everything away again.
    canvas.line(QPointF(0, 20), QPointF(40, 20));
    // A null image takes the picture away and leaves the bare ground, with the line gone as well.
    canvas.setBackground(QImage());
    QVERIFY(paintedPixels(canvas.image(), kWindow).empty());
    QVERIFY(canvas.backgroundPicture().isNull());
}

void TestCanvas::setBackgroundDrawsUnscaled()
{
    QImage picture(50, 40, QImage::Format_RGB32);
    // Neighbouring pixels all differ, so a picture shifted or scaled by even one pixel fails. The
    // largest values, 49 × 5 = 245 and 39 × 6 = 234, still fit in a colour channel.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 5, y * 6, (x + y) % 2 ? 255 : 0));
    // QPainter would normally draw an image with this ratio at half its size. Neither the ratio
    // nor the odd resolution set next may count: one picture pixel is one canvas pixel, and what
    // goes past the edges is cut off.
    picture.setDevicePixelRatio(2.0);
    picture.setDotsPerMeterX(1000);
    Canvas canvas(QSize(30, 20), kWindow, true);
    canvas.setBackground(picture);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            QCOMPARE(canvas.image().pixel(x, y), picture.pixel(x, y));
}

void TestCanvas::refreshErasesOnlyWhereDrawingIsNotKept_data()
{
    QTest::addColumn<bool>("keepsDrawing");
    QTest::newRow("plan keeps") << true;
    QTest::newRow("dial loses") << false;
}

void TestCanvas::refreshErasesOnlyWhereDrawingIsNotKept()
{
    QFETCH(bool, keepsDrawing);
    Canvas canvas(QSize(30, 20), kWindow, keepsDrawing);
    QImage picture(10, 10, QImage::Format_RGB32);
    picture.fill(QColor(0, 255, 0));
    canvas.setBackground(picture);
    // QImage shares its data until one copy is written to, so this stays the picture as it is now
    // while the canvas draws on.
    const QImage background = canvas.image();
    canvas.line(QPointF(0, 5), QPointF(30, 5), paletteColor(PaletteIndex::LightRed));
    const QImage drawn = canvas.image();
    // Without this the comparison after refresh() could pass for a line that was never drawn.
    QVERIFY(drawn != background);

    QSignalSpy changed(&canvas, &Canvas::changed);
    canvas.setCurrentPosition(QPointF(7, 8));
    canvas.refresh();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(canvas.image(), keepsDrawing ? drawn : background);
    QCOMPARE(canvas.currentPosition(), QPointF(7, 8));
    // The whole canvas is due for repainting in both cases, even where the drawing was kept.
    QCOMPARE(canvas.takeDirtyRect(), QRect(0, 0, 30, 20));
}

void TestCanvas::everyOperationReportsItsArea()
{
    Canvas canvas(QSize(40, 30), kWhite, true);
    QSignalSpy changed(&canvas, &Canvas::changed);
    // Starts from an empty area, so that the next reading is the point's alone.
    canvas.takeDirtyRect();

    canvas.setPoint(QPointF(5, 7));
    QCOMPARE(canvas.takeDirtyRect(), QRect(5, 7, 1, 1));
    QCOMPARE(canvas.takeDirtyRect(), QRect());
    canvas.line(QPointF(30, 20), QPointF(10, 12));
    canvas.box(QPointF(1, 2), QPointF(3, 4), Qt::red, true);
    // Two operations before one reading: the area is the rectangle around both, from the box's
    // corner (1, 2) to the line's start (30, 20), both included.
    QCOMPARE(canvas.takeDirtyRect(), QRect(QPoint(1, 2), QPoint(30, 20)));
    canvas.circle(QPointF(20, 15), 3);
    // Centre ± 3 gives columns 17 to 23 and rows 12 to 18, 7 by 7.
    QCOMPARE(canvas.takeDirtyRect(), QRect(17, 12, 7, 7));
    const QImage beforeText = canvas.image();
    canvas.setCurrentPosition(QPointF(2, 3));
    canvas.printText({"Wg"});
    const QRect text = canvas.takeDirtyRect();
    int textPixels = 0;
    for (const auto &[x, y] : paintedPixels(canvas.image()))
        if (canvas.image().pixel(x, y) != beforeText.pixel(x, y)) {
            ++textPixels;
            // The area may be larger than the text but must hold every pixel that the text
            // changed, or part of it would stay off the screen.
            QVERIFY(text.contains(x, y));
        }
    QVERIFY(textPixels > 10);

    canvas.setDrawStyle(Canvas::DrawStyle::Invisible);
    canvas.setPoint(QPointF(9, 9));
    QCOMPARE(canvas.takeDirtyRect(), QRect());
    // Six drawing calls, six signals: point, line, box, circle, text and the invisible point,
    // which counts although it left no area to repaint.
    QCOMPARE(changed.count(), 6);
}

void TestCanvas::setPixelsPaintsWholePixelsInOneColour()
{
    Canvas canvas(QSize(20, 10), Qt::white, true);
    canvas.setDrawStyle(Canvas::DrawStyle::Invisible); // as a mouse event leaves it
    canvas.setCurrentPosition(QPointF(3.5, 4));
    QSignalSpy changed(&canvas, &Canvas::changed);
    // Three pixels lie on the canvas, two of them in opposite corners, and three lie just off its
    // left, right and bottom edges.
    const std::vector<QPoint> pixels{{0, 0}, {19, 9}, {5, 5}, {-1, 3}, {20, 3}, {4, 10}};
    canvas.setPixels(pixels, Qt::red);

    // One signal for the whole batch. The position stays put and the invisible style is ignored,
    // unlike with setPoints().
    QCOMPARE(changed.count(), 1);
    QCOMPARE(canvas.currentPosition(), QPointF(3.5, 4));
    int red = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            red += canvas.image().pixelColor(x, y) == QColor(Qt::red);
    QCOMPARE(red, 3); // the three inside; the others fall off the edges
    QCOMPARE(canvas.image().pixelColor(19, 9), QColor(Qt::red));
    QCOMPARE(canvas.takeDirtyRect(), QRect(0, 0, 20, 10));
}

void TestCanvas::setPointsIsSetPointInTurn_data()
{
    QTest::addColumn<bool>("invisible");
    QTest::newRow("solid") << false;
    QTest::newRow("invisible") << true;
}

void TestCanvas::setPointsIsSetPointInTurn()
{
    QFETCH(bool, invisible);
    // These round to (2, 2), (1, 1), (−1, 3), (19, 9) and (7, 5): one is off the canvas and one is
    // its last pixel.
    const std::vector<QPointF> dots{
        {1.5, 2.49}, {0.5, 0.5}, {-0.6, 3}, {19.49, 9.49}, {7.25, 4.75}};
    Canvas one(QSize(20, 10), Qt::white, true);
    Canvas bulk(QSize(20, 10), Qt::white, true);
    for (Canvas *c : {&one, &bulk})
        c->setDrawStyle(invisible ? Canvas::DrawStyle::Invisible : Canvas::DrawStyle::Solid);
    for (const QPointF &p : dots)
        one.setPoint(p, Qt::blue);
    bulk.setPoints(dots, Qt::blue);
    QCOMPARE(bulk.image(), one.image());
    QCOMPARE(bulk.takeDirtyRect(), one.takeDirtyRect());
    // The last dot sets the position, in the invisible row as well.
    QCOMPARE(bulk.currentPosition(), QPointF(7.25, 4.75));
    QCOMPARE(bulk.image().pixelColor(7, 5), invisible ? QColor(Qt::white) : QColor(Qt::blue));
}

// Rounding below zero goes down: a dot a hair left of -0.5 belongs to the pixel at -1.
void TestCanvas::dotsJustOffTheCanvasPaintNothing()
{
    Canvas canvas(QSize(20, 10), Qt::white, true);
    // Adding a half and cutting the fraction off would bring −0.51 to 0, the first column;
    // rounding down gives −1. The values of 1e300 are too large for an int, so here too the range
    // has to be checked before converting.
    const std::vector<QPointF> dots{{-0.51, 3},  {3, -0.5000001}, {19.5, 3}, {3, 9.5},
                                    {-1e300, 4}, {1e300, 4},      {4, -7.5}};
    canvas.setPoints(dots, Qt::blue);
    for (const QPointF &p : dots)
        canvas.setPoint(p, Qt::blue);
    QVERIFY(paintedPixels(canvas.image(), Qt::white).empty());
    // Nothing emptied the area first, so a new canvas starts with none, and dots that miss it add
    // none.
    QVERIFY(canvas.takeDirtyRect().isNull());
}

// Needs a GUI application, unlike the model's tests, because printing text on an image uses fonts.
QTEST_MAIN(TestCanvas)
#include "tst_canvas.moc"
