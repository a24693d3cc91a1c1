#include "circlesite.h"
#include "palette.h"
#include "reportpage.h"
#include "sitecanvas.h"
#include "sitemap.h"
#include "testutils.h"

#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <zlib.h>

using namespace ondaviva;

namespace {

// A 10 W isotropic source (d = 17.32 m) at 0.1 m a pixel: its lowest level, 3 V/m, lies
// 57.7 pixels away.
constexpr float scale = 0.1f;

double radiusOf(float volts)
{
    return std::sqrt(30.0 * 10.0) / double(volts) / double(scale);
}

QImage white()
{
    QImage image(planCanvasSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

QImage mapPicture(const Site &site)
{
    QImage picture = white();
    QPainter painter(&picture);
    paintSiteMap(painter, QRectF(QPointF(0, 0), QSizeF(planCanvasSize)),
                 SiteMap{white(), site, dpcm2003Levels, scale});
    return picture;
}

// Whether a pixel of about `colour` (lines are smoothed at their edges) lies within 2 pixels
// of p.
bool colouredNear(const QImage &picture, QPointF p, QColor colour)
{
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const QColor c =
                picture.pixelColor(int(std::lround(p.x())) + dx, int(std::lround(p.y())) + dy);
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                    std::abs(c.blue() - colour.blue()) <
                200)
                return true;
        }
    return false;
}

// Every content stream of a PDF, inflated.
QByteArray pdfContent(const QByteArray &pdf)
{
    QByteArray content;
    qsizetype from = 0;
    while ((from = pdf.indexOf("stream", from)) >= 0) {
        qsizetype start = from + 6;
        if (pdf.mid(start, 2) == "\r\n")
            start += 2;
        else if (pdf.mid(start, 1) == "\n")
            ++start;
        else {
            from = start; // "endstream"
            continue;
        }
        const qsizetype end = pdf.indexOf("endstream", start);
        if (end < 0)
            break;
        z_stream z{};
        inflateInit(&z);
        QByteArray input = pdf.mid(start, end - start);
        z.next_in = reinterpret_cast<Bytef *>(input.data());
        z.avail_in = uInt(input.size());
        QByteArray out(1 << 16, '\0');
        int status = Z_OK;
        while (status == Z_OK) {
            z.next_out = reinterpret_cast<Bytef *>(out.data());
            z.avail_out = uInt(out.size());
            status = inflate(&z, Z_NO_FLUSH);
            content.append(out.constData(), out.size() - qsizetype(z.avail_out));
        }
        inflateEnd(&z);
        from = end + 9;
    }
    return content;
}

QString pdfText(const QString &path, int page)
{
    QProcess text;
    text.start("pdftotext",
               {"-f", QString::number(page), "-l", QString::number(page), "-layout", path, "-"});
    if (!text.waitForFinished(30000))
        return {};
    return QString::fromUtf8(text.readAllStandardOutput());
}

} // namespace

class TestSiteMap : public QObject
{
    Q_OBJECT

private slots:
    void outlinesFollowTheSite();
    void markersAndScaleBar();
    void reportMapIsTheData();
};

// Two sources: each one's 3 V/m line where it lies; once the second is removed from the site,
// its line is gone and the first's stays.
void TestSiteMap::outlinesFollowTheSite()
{
    Site site;
    site.sources = {test::circleSource(160, 240, 10.0f, scale),
                    test::circleSource(480, 240, 10.0f, scale)};
    const QColor lowest = paletteColor(drawingOrder(dpcm2003Levels).front().colour);
    const double r = radiusOf(3.0f);
    const QImage both = mapPicture(site);
    QVERIFY(colouredNear(both, QPointF(160 - r, 240), lowest));
    QVERIFY(colouredNear(both, QPointF(480 + r, 240), lowest));
    QVERIFY(colouredNear(both, QPointF(480, 240 - r), lowest));

    site.sources.pop_back();
    const QImage first = mapPicture(site);
    QVERIFY(colouredNear(first, QPointF(160 - r, 240), lowest));
    QVERIFY(!colouredNear(first, QPointF(480 + r, 240), lowest));
    QVERIFY(!colouredNear(first, QPointF(480, 240 - r), lowest));
    // The highest level, 20 V/m, 8.7 pixels from the first.
    const QColor highest = paletteColor(drawingOrder(dpcm2003Levels).back().colour);
    QVERIFY(colouredNear(first, QPointF(160, 240 + radiusOf(20.0f)), highest));
}

// A source's marker stands on it, a point's label is its number and value, the scale bar is
// drawn in black only when the plan is calibrated.
void TestSiteMap::markersAndScaleBar()
{
    Site site;
    site.sources = {test::circleSource(320, 240, 10.0f, scale)};
    const QImage picture = mapPicture(site);
    // The ring's black edge 3.5 pixels from the clicked point.
    QVERIFY(colouredNear(picture, QPointF(320 - 3.5, 240), Qt::black));
    // The scale bar: 640 / 5 pixels at 0.1 m is 12.8 m, so a 10 m bar of 100 pixels.
    QVERIFY(colouredNear(picture, QPointF(12 + 50, 480 - 14), Qt::black));
    QImage uncalibrated = white();
    {
        QPainter painter(&uncalibrated);
        paintSiteMap(painter, QRectF(0, 0, 640, 480),
                     SiteMap{white(), Site{}, dpcm2003Levels, 1.0f});
    }
    QVERIFY(!colouredNear(uncalibrated, QPointF(12 + 50, 480 - 14), Qt::black));
}

// The report's map is drawn as lines (the content streams hold thousands of them for the
// outlines), its first page names the site, and the canvas the user drew follows as a figure
// when the site keeps its plan.
void TestSiteMap::reportMapIsTheData()
{
    QTemporaryDir dir;
    SiteFile file;
    file.metresPerPixel = scale;
    file.site.sources = {test::circleSource(200, 240, 10.0f, scale),
                         test::circleSource(440, 240, 10.0f, scale)};
    file.site.verificationPoints = {VerificationPoint(300, 240)};
    file.site.info.name = QStringLiteral("Ripetitore Colle Alto");
    file.site.info.address = QStringLiteral("Via dei Pini 3, Montecorvo");
    file.site.info.operatorName = QStringLiteral("Rete Mobile S.p.A.");
    file.site.info.author = QStringLiteral("Ing. Maria Rossi");
    file.site.info.notes = QStringLiteral("Sopralluogo del 2 dicembre");
    file.canvasPng = canvasPng(white());
    file.site.planPng = canvasPng(white());
    const QString pdf = dir.filePath("relazione.pdf");
    QString error;
    QVERIFY2(writeSiteReport(pdf, file, dir.filePath("sito.ondaviva"), &error), qPrintable(error));

    const QString first = pdfText(pdf, 1);
    for (const char *line : {"Nome del sito: Ripetitore Colle Alto", "Indirizzo: Via dei Pini 3",
                             "Gestore: Rete Mobile S.p.A.", "Tecnico: Ing. Maria Rossi",
                             "Note: Sopralluogo del 2 dicembre"})
        QVERIFY2(first.contains(QString::fromUtf8(line)), qPrintable(first));
    QVERIFY2(first.contains("Sorgenti sulla mappa"), qPrintable(first));

    const QByteArray content = pdfContent(test::readBytes(pdf));
    const qsizetype lines = content.count(" l\n");
    SiteFile empty = file;
    empty.site.sources.clear();
    empty.site.verificationPoints.clear();
    const QString bare = dir.filePath("vuota.pdf");
    QVERIFY2(writeSiteReport(bare, empty, QString(), &error), qPrintable(error));
    const qsizetype bareLines = pdfContent(test::readBytes(bare)).count(" l\n");
    QVERIFY2(lines > bareLines + 1000,
             qPrintable(QStringLiteral("%1 against %2").arg(lines).arg(bareLines)));

    // With the plan kept, the canvas follows, captioned.
    QProcess all;
    all.start("pdftotext", {pdf, "-"});
    QVERIFY(all.waitForFinished(30000));
    QVERIFY(QString::fromUtf8(all.readAllStandardOutput())
                .contains("Il disegno della tela, come lasciato dall'utente"));
}

QTEST_MAIN(TestSiteMap)
#include "tst_sitemap.moc"
