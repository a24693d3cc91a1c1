#include "model/worksheet.h"
#include "surface/canvas.h"
#include "surface/compassrose.h"
#include "surface/palette.h"

#include <QtTest>

#include <algorithm>

using namespace ondaviva;

namespace {

const QColor kWhite(255, 255, 255);
const QColor kGrey(212, 208, 200);

// The smallest rectangle holding every pixel that is not the ground, and their colours.
QRect paintedArea(const QImage &image, QColor ground, QSet<QRgb> *colours = nullptr)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const QRgb groundRgb = ground.rgb();
    int left = rgb.width(), top = rgb.height(), right = -1, bottom = -1;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            if (row[x] == groundRgb)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            if (colours)
                colours->insert(row[x]);
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

class TestCompassRose : public QObject
{
    Q_OBJECT
private slots:
    void pastedRoseStaysInItsCorner();
    void previewAtZero();
    void previewIsRedrawnFromScratch();
    void pasteKeepsThePlan();
};

void TestCompassRose::pastedRoseStaysInItsCorner()
{
    const QRgb black = paletteColor(PaletteIndex::Black).rgb();
    const QRgb blue = paletteColor(PaletteIndex::Blue).rgb();
    for (int angle = 0; angle < 360; ++angle) {
        Canvas plan(QSize(640, 480), kWhite, true);
        drawCompassAt(plan, compassPasteCentre, angle, singlePi());
        QSet<QRgb> colours;
        const QRect area = paintedArea(plan.image(), kWhite, &colours);
        const QByteArray where = QByteArray::number(angle);
        QVERIFY2(area.left() >= 550 && area.right() <= 610, where);
        QVERIFY2(area.top() >= 7 && area.bottom() <= 73, where);
        // Black circles, star and letter; the little blue circle may hide under the arms.
        QVERIFY2(colours.contains(black), where);
        QVERIFY2((QSet<QRgb>{black, blue}).contains(colours), where);
    }
}

void TestCompassRose::previewAtZero()
{
    Canvas preview(QSize(76, 64), kGrey, false);
    drawCompassAt(preview, compassPreviewCentre, 0, singlePi());
    const QImage &image = preview.image();
    const QRgb black = paletteColor(PaletteIndex::Black).rgb();

    // North axis from the centre up to the tip at y 20, whose own pixel a line leaves out.
    for (int y = 21; y <= 40; ++y)
        QCOMPARE(image.pixel(40, y), black);
    // East and west axes, at y 40.
    for (int x = 21; x <= 59; ++x)
        QCOMPARE(image.pixel(x, 40), black);
    // The letter N above the tip: two upright strokes at x 37 and 43 from y 8 to 18, its
    // centre at (40, 13), and nothing between it and the star.
    for (int y = 8; y <= 18; ++y) {
        QCOMPARE(image.pixel(37, y), black);
        QCOMPARE(image.pixel(43, y), black);
    }
    QCOMPARE(image.pixel(40, 13), black);
    QImage top = image.copy(0, 0, 76, 20);
    QCOMPARE(paintedArea(top, kGrey), QRect(QPoint(37, 8), QPoint(43, 18)));
    QCOMPARE(image.pixel(40, 19), kGrey.rgb());
    // The rings on the diagonals, clear of the arms: round(sqrt(14^2 - 10^2)) = 10 puts the
    // outer one at (+-10, +-10), round(sqrt(12^2 - 8^2)) = 9 the inner one at (+-9, +-8);
    // (+-9, +-9) lies between them.
    for (const int sx : {-1, 1})
        for (const int sy : {-1, 1}) {
            QCOMPARE(image.pixel(40 + 10 * sx, 40 + 10 * sy), black);
            QCOMPARE(image.pixel(40 + 9 * sx, 40 + 8 * sy), black);
            QCOMPARE(image.pixel(40 + 8 * sx, 40 + 9 * sy), black);
            QCOMPARE(image.pixel(40 + 9 * sx, 40 + 9 * sy), kGrey.rgb());
        }
    // The blue hub, radius 3, shows at (2, 2) from the centre: the arms' nearest strokes,
    // from the east waist (43, 40) down to the south tip and from the south waist (40, 43)
    // across to the east tip, pass at (43, 42) and (42, 43).
    QCOMPARE(image.pixel(42, 42), paletteColor(PaletteIndex::Blue).rgb());
    QCOMPARE(image.pixel(43, 42), black);
    QCOMPARE(image.pixel(42, 43), black);
    // The whole figure: the tips at 20 and 60 are line ends, left out.
    QCOMPARE(paintedArea(image, kGrey), QRect(QPoint(21, 8), QPoint(59, 59)));
}

void TestCompassRose::previewIsRedrawnFromScratch()
{
    Canvas twice(QSize(76, 64), kGrey, false);
    drawCompassAt(twice, compassPreviewCentre, 0, singlePi());
    drawCompassAt(twice, compassPreviewCentre, 90, singlePi());
    Canvas once(QSize(76, 64), kGrey, false);
    drawCompassAt(once, compassPreviewCentre, 90, singlePi());
    QCOMPARE(twice.image(), once.image());
    QVERIFY(twice.image().pixel(40, 13) == kGrey.rgb()); // the letter of 0 is gone
    // At 90 degrees the letter stands east, its centre 80/3 px out at (66.67, 40) -> (67, 40),
    // upright: strokes at x 64 and 70 from y 35 to 45.
    const QRgb black = paletteColor(PaletteIndex::Black).rgb();
    for (int y = 35; y <= 45; ++y) {
        QCOMPARE(once.image().pixel(64, y), black);
        QCOMPARE(once.image().pixel(70, y), black);
    }
    QCOMPARE(once.image().pixel(67, 40), black);
    // The east axis from the centre to the tip at x 60, which is left out.
    for (int x = 40; x <= 59; ++x)
        QCOMPARE(once.image().pixel(x, 40), black);
    QCOMPARE(once.image().pixel(60, 40), kGrey.rgb());
}

void TestCompassRose::pasteKeepsThePlan()
{
    Canvas plan(QSize(640, 480), kWhite, true);
    plan.setPoint(QPointF(100, 100), paletteColor(PaletteIndex::LightRed));
    drawCompassAt(plan, compassPasteCentre, 30, singlePi());
    QCOMPARE(plan.image().pixel(100, 100), paletteColor(PaletteIndex::LightRed).rgb());
    QCOMPARE(plan.drawStyle(), Canvas::DrawStyle::Solid);
}

QTEST_MAIN(TestCompassRose)
#include "tst_compassrose.moc"
