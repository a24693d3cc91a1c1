#include "canvas.h"
#include "compassrose.h"
#include "palette.h"
#include "worksheet.h"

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
