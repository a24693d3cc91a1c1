// An antenna's page: a light look at the picture, each diagram in its half with its pattern
// and its half-power edges; the page itself is for the eye.

#include "surface/antennasheet.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <numbers>

using namespace ondaviva;

namespace {

constexpr int dpi = 150;

// cos^2 about `peak` degrees in front, -40 dB behind, one point a degree about the origin.
std::vector<QPointF> panelCut(double peak)
{
    std::vector<QPointF> points{QPointF(0, 0)};
    for (int k = 0; k < 360; ++k) {
        const double a = (peak + k) * std::numbers::pi / 180.0;
        const double c = std::cos(k * std::numbers::pi / 180.0);
        const double r = 1000.0 * (k > 90 && k < 270 ? 0.01 : std::max(c * c, 0.01));
        points.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    return points;
}

AntennaSheet panelSheet(bool withVertical)
{
    Site site;
    Source source;
    source.antennaName = QStringLiteral("Pannello di prova");
    source.antennaFile = QStringLiteral("pannello.msi");
    source.gainDbi = 17.0f;
    source.lobeKind = QStringLiteral("2");
    source.outline = panelCut(0.0);
    if (withVertical)
        source.verticalOutline = panelCut(6.0);
    source.frequencyMHz = 1800.0;
    site.sources = {source, source};
    return antennaSheets(site).front();
}

// What the page shows in each half of the diagrams' band: any ink, the pattern's blue, the
// edges' red.
struct Half
{
    bool ink = false;
    bool pattern = false;
    bool edges = false;
};

Half look(const QImage &image, int left, int right, int top, int bottom)
{
    Half half;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const QColor c = image.pixelColor(x, y);
            half.ink = half.ink || c != QColor(Qt::white);
            half.pattern = half.pattern || (c.blue() > 110 && c.red() < 40 && c.green() < 70);
            half.edges = half.edges || (c.red() > 170 && c.green() < 40 && c.blue() < 40);
        }
    }
    return half;
}

} // namespace

class TestAntennaSheet : public QObject
{
    Q_OBJECT
private slots:
    void eachDiagramInItsHalf_data();
    void eachDiagramInItsHalf();
};

void TestAntennaSheet::eachDiagramInItsHalf_data()
{
    QTest::addColumn<bool>("withVertical");
    QTest::newRow("both cuts") << true;
    QTest::newRow("horizontal cut only") << false;
}

void TestAntennaSheet::eachDiagramInItsHalf()
{
    QFETCH(bool, withVertical);
    const AntennaSheet sheet = panelSheet(withVertical);
    // About 180 x 260 mm, as on the report's page.
    QImage image(int(180 / 25.4 * dpi), int(260 / 25.4 * dpi), QImage::Format_RGB32);
    image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    image.fill(Qt::white);
    const double height = antennaSheetHeight(image, image.width(), sheet);
    QVERIFY2(height > image.height() / 3.0 && height <= image.height(),
             qPrintable(QString::number(height)));
    {
        QPainter painter(&image);
        paintAntennaSheet(painter, QRectF(image.rect()), sheet);
    }
    // The diagrams stand side by side below the lines, as wide as half the page each.
    const int top = int(height) - image.width() / 2;
    const int bottom = int(height);
    const Half left = look(image, 0, image.width() / 2, top, bottom);
    const Half right = look(image, image.width() / 2, image.width(), top, bottom);
    QVERIFY(left.ink && left.pattern && left.edges);
    QVERIFY(right.ink);
    QCOMPARE(right.pattern, withVertical);
    QCOMPARE(right.edges, withVertical);
    // Nothing below what the page says it takes.
    QVERIFY(!look(image, 0, image.width(), int(height) + 2, image.height()).ink);
}

QTEST_MAIN(TestAntennaSheet)
#include "tst_antennasheet.moc"
