#include "model/calibration.h"
#include "model/compliance.h"
#include "model/numbers.h"
#include "surface/canvas.h"
#include "surface/mapmarkers.h"
#include "surface/palette.h"
#include "surface/reportpage.h"
#include "surface/sitecanvas.h"
#include "surface/sitedrawing.h"
#include "surface/sitemap.h"
#include "tests/circlesite.h"
#include "tests/model/sitefixtures.h"
#include "tests/testutils.h"

#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <map>
#include <optional>
#include <zlib.h>

using namespace ondaviva;

Q_DECLARE_METATYPE(ondaviva::FieldChoice)
Q_DECLARE_METATYPE(std::optional<ondaviva::Norm>)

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

SiteMap siteMap(const QImage &background, const Site &site, float metresPerPixel)
{
    SiteMap map;
    map.background = background;
    map.site = site;
    map.levels = dpcm2003Levels;
    map.metresPerPixel = metresPerPixel;
    return map;
}

QImage mapPicture(const SiteMap &map)
{
    QImage picture = white();
    QPainter painter(&picture);
    paintSiteMap(painter, QRectF(QPointF(0, 0), QSizeF(planCanvasSize)), map);
    return picture;
}

QImage mapPicture(const Site &site)
{
    return mapPicture(siteMap(white(), site, scale));
}

// A rooftop: three sectors of the shipped panel (17 dBi, 80 W, 1842.5 MHz, 4 degrees of
// mechanical tilt, with the shipped vertical cut) 25 m above the plan's plane, at 0.1 m a
// pixel; heights up to 23.5 m; points on the plane, at 23.5 m, at 10.5 m indoors and on the
// roof above the antennas.
SiteFile rooftopFile()
{
    const AntennaFile horizontal = test::sampleAntenna(QStringLiteral("pannello_orizzontale.ant"));
    const AntennaFile vertical = test::sampleAntenna(QStringLiteral("pannello_verticale.ant"));
    SiteFile file;
    file.metresPerPixel = scale;
    file.calibration = SiteCalibration{100, 400, 300, 400, 320, 240};
    const std::pair<double, QPointF> sectors[] = {
        {30.0, {326, 234}}, {150.0, {326, 246}}, {270.0, {314, 240}}};
    for (const auto &[direction, at] : sectors) {
        Source source = test::click(horizontal, scale, 80.0, direction, at).source;
        source.height = 25.0;
        source.mechanicalTilt = 4.0;
        source.verticalOutline = verticalOutlineOf(vertical);
        source.frequencyMHz = 1842.5;
        source.alpha24h = 0.6;
        file.site.sources.push_back(source);
    }
    file.site.evaluationHeights = {1.5, 4.5, 7.5, 10.5, 13.5, 16.5, 19.5, 23.5};
    VerificationPoint terrace(QPointF(420, 170));
    terrace.height = 23.5;
    terrace.name = QStringLiteral("Terrazzo");
    VerificationPoint office(QPointF(200, 330));
    office.height = 10.5;
    office.environment = Environment::IndoorWithWindows;
    VerificationPoint roof(QPointF(330, 262));
    roof.height = 26.5;
    roof.environment = Environment::ExposureOnly;
    file.site.verificationPoints = {VerificationPoint(500, 400), terrace, office, roof};
    const QImage plan =
        QImage(QFINDTESTDATA("../../data/samples/planimetrie/pianta_piano_tipo.gif"))
            .convertToFormat(QImage::Format_RGB32);
    file.site.planPng = canvasPng(plan);
    file.canvasPng = canvasPng(plan);
    return file;
}

// Every map of a report, named.
std::vector<std::pair<QString, ReportMap>> namedMaps(const ReportText &text, const SiteFile &file)
{
    const SiteMap base = siteMap(QImage::fromData(file.site.planPng, "PNG"), file.site, scale);
    const ReportMaps maps = reportMaps(text, base);
    std::vector<std::pair<QString, ReportMap>> named{{QStringLiteral("first"), maps.first}};
    if (maps.limits)
        named.emplace_back(QStringLiteral("limits"), *maps.limits);
    for (const ReportMap &map : maps.heights)
        named.emplace_back(map.caption, map);
    return named;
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

// A plan drawn as an architect draws it, lines and text in black on white, at `size`.
QImage drawingPlan(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const double unit = size.width() / 640.0;
    painter.setPen(QPen(Qt::black, unit));
    for (int i = 1; i < 16; ++i) {
        painter.drawLine(QPointF(size.width() * i / 16.0, 0),
                         QPointF(size.width() * i / 16.0, size.height()));
        painter.drawLine(QPointF(0, size.height() * i / 16.0),
                         QPointF(size.width(), size.height() * i / 16.0));
    }
    QFont font = painter.font();
    font.setPixelSize(std::max(1, int(6 * unit)));
    painter.setFont(font);
    for (int i = 0; i < 12; ++i)
        painter.drawText(QPointF(10 * unit, (20 + 36 * i) * unit),
                         QStringLiteral("Foglio 12, particella %1: 1:2000").arg(i + 1));
    return image;
}

// The pictures a PDF embeds, as `pdfimages -list` gives them: each object once, with its width
// and height, however many times the pages draw it.
std::optional<std::map<int, QSize>> pdfImageSizes(const QString &path)
{
    QProcess list;
    list.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path});
    if (!list.waitForFinished(60000) || list.exitCode() != 0)
        return std::nullopt;
    std::map<int, QSize> sizes;
    const QStringList lines =
        QString::fromUtf8(list.readAllStandardOutput()).split(QLatin1Char('\n'));
    // Two lines of heading; then page, num, type, width, height, ..., object, ID, ...
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QStringList fields = lines[i].simplified().split(QLatin1Char(' '));
        if (fields.size() > 10 && fields[2] == QLatin1String("image"))
            sizes[fields[10].toInt()] = QSize(fields[3].toInt(), fields[4].toInt());
    }
    return sizes;
}

} // namespace

class TestSiteMap : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void outlinesFollowTheSite();
    void markersAndScaleBar();
    void reportMapIsTheData();
    void pointLabelsAreTheTablesValues_data();
    void pointLabelsAreTheTablesValues();
    void redrawnPointsAtTheirHeight();
    void mapsDrawTheirChoice_data();
    void mapsDrawTheirChoice();
    void rooftopMapsShowTheVolume();
    void rooftopReport();
    void unverifiableReportSaysWhy();
    void mastSharesOneMarker();
    void pointLabelsKeepClear_data();
    void pointLabelsKeepClear();
    void referenceAndSectionsOnTheMap();
    void planOnCanvasAtItsScale_data();
    void planOnCanvasAtItsScale();
    void keptPlanWithinItsBounds_data();
    void keptPlanWithinItsBounds();
    void mapCoversItsPartOfTheCanvas_data();
    void mapCoversItsPartOfTheCanvas();
    void reportEmbedsTheFullPlanOnce();
    void buildingsInTheirColours_data();
    void buildingsInTheirColours();
    void crowdedBuildingNamesKeepClear();

private:
    // The rooftop's report, worked out once: its heights take a few seconds.
    SiteFile m_rooftop;
    ReportText m_rooftopText;
};

void TestSiteMap::initTestCase()
{
    m_rooftop = rooftopFile();
    m_rooftopText = reportText(reportInputOf(m_rooftop, QString(), QDate(2026, 12, 14)));
}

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
        paintSiteMap(painter, QRectF(0, 0, 640, 480), siteMap(white(), Site{}, 1.0f));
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
    // The contents on the first page name the table of the sources and its page.
    QVERIFY2(first.contains("Indice"), qPrintable(first));
    QVERIFY2(first.contains(QRegularExpression(QStringLiteral("^\\s*Sorgenti\\s+\\d+\\s*$"),
                                               QRegularExpression::MultilineOption)),
             qPrintable(first));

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

// Whatever field a map's outlines show, each point's label is its value at its own height, the
// value of every table of the report.
void TestSiteMap::pointLabelsAreTheTablesValues_data()
{
    QTest::addColumn<int>("index");
    const auto maps = namedMaps(m_rooftopText, m_rooftop);
    QCOMPARE(maps.size(), std::size_t(2 + 1 + 8)); // first, limits, plane and eight heights
    for (std::size_t i = 0; i < maps.size(); ++i)
        QTest::newRow(qPrintable(maps[i].first)) << int(i);
}

void TestSiteMap::pointLabelsAreTheTablesValues()
{
    QFETCH(int, index);
    const SiteFile &file = m_rooftop;
    const ReportText &text = m_rooftopText;
    const SiteMap map = namedMaps(text, file).at(std::size_t(index)).second.map;
    const QStringList labels = siteMapPointLabels(map.site);
    const std::vector<double> totals = totalFieldsAtPoints(file.site);
    QCOMPARE(labels.size(), qsizetype(file.site.verificationPoints.size()));
    for (qsizetype i = 0; i < labels.size(); ++i) {
        const QString value = fieldValueText(totals[std::size_t(i)]);
        QCOMPARE(text.points.rows[i].at(6), value);
        QCOMPARE(
            complianceTable(file.site, file.metresPerPixel, QPointF(), file.norm).rows[i].at(7),
            value);
        QVERIFY2(labels[i].startsWith(QStringLiteral("P%1  %2 V/m").arg(i + 1).arg(value)),
                 qPrintable(labels[i]));
    }
    QCOMPARE(labels[1], QStringLiteral("P2  %1 V/m a 23.5 m").arg(fieldValueText(totals[1])));
    // At the plan's plane the terrace would read otherwise: the label is not that.
    const std::vector<SourceOutline> plane = unitOutlines(file.site);
    QVERIFY(fieldValueText(totalFieldAt(plane, file.site.verificationPoints[1].at)) !=
            fieldValueText(totals[1]));
}

// Ridisegna dal sito marks each point with its value at its own height: the same canvas as
// the lobes with each point marked by hand with the tables' value.
void TestSiteMap::redrawnPointsAtTheirHeight()
{
    const SiteFile &file = m_rooftop;
    const QImage plan = QImage::fromData(file.site.planPng, "PNG");
    Canvas redrawn(planCanvasSize, Qt::white, true);
    redrawSite(redrawn, plan, file.site, file.levels);

    Site lobesOnly = file.site;
    lobesOnly.verificationPoints.clear();
    Canvas expected(planCanvasSize, Qt::white, true);
    redrawSite(expected, plan, lobesOnly, file.levels);
    const std::vector<double> totals = totalFieldsAtPoints(file.site);
    for (std::size_t i = 0; i < totals.size(); ++i)
        drawVerificationPoint(expected, file.site.verificationPoints[i].at,
                              fieldValueText(totals[i]) + QStringLiteral(" V/m"));
    QCOMPARE(redrawn.image(), expected.image());
}

// What each map is given to paint: the choice's field at the levels, lowest first in the
// lobes' colours; or the norm's limit (the exposure quotient at 1, in the first level's
// colour, on top) over its attention value (the 24-hour field, in the second's).
void TestSiteMap::mapsDrawTheirChoice_data()
{
    QTest::addColumn<FieldChoice>("choice");
    QTest::addColumn<std::optional<Norm>>("limits");
    QTest::newRow("plane") << FieldChoice::plane() << std::optional<Norm>();
    QTest::newRow("23.5 m") << FieldChoice::at(23.5) << std::optional<Norm>();
    QTest::newRow("envelope") << FieldChoice::envelope() << std::optional<Norm>();
    QTest::newRow("envelope, it-2024") << FieldChoice::envelope() << std::optional(Norm::It2024);
    QTest::newRow("19.5 m, it-2003") << FieldChoice::at(19.5) << std::optional(Norm::It2003);
    QTest::newRow("envelope, icnirp-2020")
        << FieldChoice::envelope() << std::optional(Norm::Icnirp2020);
}

void TestSiteMap::mapsDrawTheirChoice()
{
    QFETCH(FieldChoice, choice);
    QFETCH(std::optional<Norm>, limits);
    const SiteFile &file = m_rooftop;
    SiteMap map = siteMap(QImage::fromData(file.site.planPng, "PNG"), file.site, scale);
    map.choice = choice;
    map.limitsOf = limits;
    const std::vector<MapOutline> outlines = siteMapOutlines(map);
    std::vector<MapOutline> expected;
    if (limits) {
        if (const std::optional<double> attention = attentionValue(*limits))
            expected.push_back(
                {paletteColor(fieldLevels[2].colour),
                 QStringLiteral("Valore di attenzione %1 V/m (24 h)").arg(plainNumber(*attention)),
                 isoFieldLines(
                     fieldChoiceMap(file.site, choice, planCanvasSize, dailyScales(file.site)),
                     float(*attention))});
        expected.push_back({paletteColor(fieldLevels[3].colour),
                            QStringLiteral("Limite di esposizione"),
                            isoFieldLines(fieldChoiceMap(file.site, choice, planCanvasSize,
                                                         quotientScales(file.site, *limits)),
                                          1.0f)});
    } else {
        const FieldMap field = fieldChoiceMap(file.site, choice, planCanvasSize);
        for (const FieldLevel &level : drawingOrder(file.levels))
            expected.push_back({paletteColor(level.colour),
                                QStringLiteral("E = %1 V/m").arg(plainNumber(level.volts)),
                                isoFieldLines(field, level.volts)});
    }
    QCOMPARE(outlines.size(), expected.size());
    for (std::size_t i = 0; i < outlines.size(); ++i) {
        QCOMPARE(outlines[i].colour, expected[i].colour);
        QCOMPARE(outlines[i].legend, expected[i].legend);
        QCOMPARE(outlines[i].lines, expected[i].lines);
    }
}

// On the rooftop the plane's map shows next to nothing of the limits, the envelope shows
// where they are exceeded; painted, its lines lie over the plan as opened in their colours.
void TestSiteMap::rooftopMapsShowTheVolume()
{
    const SiteFile &file = m_rooftop;
    const QImage plan = QImage::fromData(file.site.planPng, "PNG");
    SiteMap limits = siteMap(plan, file.site, scale);
    limits.limitsOf = Norm::It2024;
    QVERIFY(siteMapOutlines(limits).back().lines.empty());
    limits.choice = FieldChoice::envelope();
    const std::vector<MapOutline> outlines = siteMapOutlines(limits);
    QVERIFY(!outlines.back().lines.empty());
    QVERIFY(!outlines.front().lines.empty());

    const QImage picture = mapPicture(limits);
    for (const MapOutline &outline : outlines) {
        int found = 0;
        for (std::size_t i = 0; i < outline.lines.size(); i += 7)
            found += colouredNear(picture, outline.lines[i].center(), outline.colour) ? 1 : 0;
        const int tried = int((outline.lines.size() + 6) / 7);
        // Markers and labels cover a few.
        QVERIFY2(found * 10 >= tried * 8,
                 qPrintable(QStringLiteral("%1 of %2").arg(found).arg(tried)));
    }
    // The plan shows through away from the lines: its pixels are kept.
    int kept = 0;
    for (int y = 300; y < 480; y += 5)
        for (int x = 0; x < 200; x += 5)
            kept += picture.pixel(x, y) == plan.pixel(x, y) ? 1 : 0;
    QVERIFY2(kept > 36 * 40 * 9 / 10, qPrintable(QString::number(kept)));
}

// The rooftop's report: the maps from the data with the captions that name their field, the
// heights' maps six to a page, the canvas as drawn as a figure, no picture of the canvas in
// their place.
void TestSiteMap::rooftopReport()
{
    QTemporaryDir dir;
    const SiteFile &file = m_rooftop;
    const QString pdf = dir.filePath("tetto.pdf");
    QString error;
    QVERIFY2(writeSiteReport(pdf, file, dir.filePath("tetto.ondaviva"), &error), qPrintable(error));
    QProcess all;
    all.start("pdftotext", {pdf, "-"});
    QVERIFY(all.waitForFinished(30000));
    const QString text = QString::fromUtf8(all.readAllStandardOutput()).simplified();
    for (const QString &caption :
         {QStringLiteral(
              "Campo totale, inviluppo sul piano della planimetria e su tutte le quote:"),
          QStringLiteral("Verifica dei limiti (DPCM 8 luglio 2003 come modificato"),
          QStringLiteral("Campo totale sul piano della planimetria (quota 0 m)"),
          QStringLiteral("Campo totale alla quota di 23.5 m"),
          QStringLiteral("Il disegno della tela, come lasciato dall'utente")})
        QVERIFY2(text.contains(caption), qPrintable(caption));
    QVERIFY(!text.contains(QStringLiteral("Inviluppo del campo sul piano e su tutte le quote")));
    // The 23.5 m row of the heights table is marked, with its place.
    QVERIFY2(text.contains(QRegularExpression(
                 QStringLiteral("23\\.5 \\d+\\.\\d\\d supera il [^0-9]* -?\\d"))),
             qPrintable(text));
    QProcess info;
    info.start("pdfinfo", {pdf});
    QVERIFY(info.waitForFinished(30000));
    const QRegularExpressionMatch pages =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
            .match(QString::fromUtf8(info.readAllStandardOutput()));
    QVERIFY(pages.hasMatch());
    QVERIFY2(pages.captured(1).toInt() <= 9, qPrintable(pages.captured(1)));
}

// A site that cannot be verified keeps its section, which names the source.
void TestSiteMap::unverifiableReportSaysWhy()
{
    QTemporaryDir dir;
    SiteFile file = m_rooftop;
    file.site.sources[1].frequencyMHz = 0.0;
    const QString pdf = dir.filePath("tetto.pdf");
    QString error;
    QVERIFY2(writeSiteReport(pdf, file, QString(), &error), qPrintable(error));
    QProcess all;
    all.start("pdftotext", {pdf, "-"});
    QVERIFY(all.waitForFinished(30000));
    const QString text = QString::fromUtf8(all.readAllStandardOutput()).simplified();
    const QString section = QStringLiteral("Verifica dei limiti Il sito non si può verificare. ") +
                            unverifiableProblem(file.site).value_or(QString());
    QVERIFY(section.contains(QStringLiteral("La sorgente 2 (Pannello H 17 dBi)")));
    QVERIFY2(text.contains(section.simplified()), qPrintable(text));
}

// A mast of twelve antennas (three sectors of four, within 0.4 m) and one more 1.5 m away:
// two markers, each antenna's arrow from its mast's marker, the names clear of the arrows and
// of each other.
void TestSiteMap::mastSharesOneMarker()
{
    Site site;
    for (int i = 0; i < 12; ++i)
        site.sources.push_back(test::circleSource(float(320 + i % 3), std::int16_t(240 + i % 2),
                                                  10.0f, scale, double(i / 4 * 120 + 30)));
    site.sources.push_back(test::circleSource(335, 240, 10.0f, scale, 200));
    const SiteMap map = siteMap(white(), site, scale);
    const MapMarkers markers = mapMarkers(map, planCanvasSize, {});
    QCOMPARE(markers.sources.size(), std::size_t(2));
    QCOMPARE(markers.sources[0].label, QStringLiteral("S1–S12"));
    QCOMPARE(markers.sources[1].label, QStringLiteral("S13"));
    QCOMPARE(markers.sourceLabels.size(), std::size_t(2));
    QCOMPARE(markers.sourceLabels[0].text, QStringLiteral("S1–S12"));
    QCOMPARE(markers.arrows.size(), site.sources.size());
    for (std::size_t i = 0; i < site.sources.size(); ++i) {
        const QPointF from = i < 12 ? QPointF(320, 240) : QPointF(335, 240);
        QCOMPARE(markers.arrows[i].p1(), from);
        QCOMPARE(markers.arrows[i].p2(), from + boresightOf(site.sources[i]) * 22.0);
    }
    QVERIFY(!markers.sourceLabels[0].box.intersects(markers.sourceLabels[1].box));
    for (const MapText &name : markers.sourceLabels)
        for (const QLineF &arrow : markers.arrows)
            QVERIFY2(!name.box.contains(arrow.pointAt(0.5)) && !name.box.contains(arrow.p2()),
                     qPrintable(name.text));

    // Painted: one ring on the mast, another on the lone antenna, every arrow's tip.
    const QImage picture = mapPicture(map);
    QVERIFY(colouredNear(picture, QPointF(320 - 3.5, 240), Qt::black));
    QVERIFY(colouredNear(picture, QPointF(335 + 3.5, 240), Qt::black));
    for (const QLineF &arrow : markers.arrows)
        QVERIFY(colouredNear(picture, arrow.pointAt(0.9), Qt::black));
}

// Each point's label is its text, inside the map, clear of the other labels, of every
// point's square, of the markers and of what the map keeps clear (here a legend and a scale
// bar); a label where it always was has no leader line, a label moved aside has one from
// its point to its nearest edge.
void TestSiteMap::pointLabelsKeepClear_data()
{
    QTest::addColumn<QList<QPointF>>("points");
    QTest::addColumn<QList<bool>>("leaders"); // empty: either
    QTest::newRow("two points 1 m apart")
        << QList<QPointF>{{300, 240}, {316, 252}} << QList<bool>{false, true};
    QTest::newRow("two 1 m apart across")
        << QList<QPointF>{{300, 240}, {320, 240}} << QList<bool>{};
    QTest::newRow("near the right edge") << QList<QPointF>{{630, 300}} << QList<bool>{true};
    QTest::newRow("far apart") << QList<QPointF>{{300, 240}, {300, 300}, {100, 100}}
                               << QList<bool>{false, false, false};
    QTest::newRow("under the legend") << QList<QPointF>{{520, 40}} << QList<bool>{true};
    QTest::newRow("above the scale bar") << QList<QPointF>{{20, 446}} << QList<bool>{true};
    QTest::newRow("beside the mast") << QList<QPointF>{{92, 402}} << QList<bool>{true};
    QList<QPointF> crowd;
    for (int i = 0; i < 12; ++i)
        crowd.append(QPointF(300 + 10 * (i % 4), 240 + 10 * (i / 4)));
    QTest::newRow("a crowd 0.5 m apart") << crowd << QList<bool>{};
}

void TestSiteMap::pointLabelsKeepClear()
{
    QFETCH(QList<QPointF>, points);
    QFETCH(QList<bool>, leaders);
    constexpr float metresPerPixel = 0.05f;
    Site site;
    site.sources = {test::circleSource(100, 400, 10.0f, metresPerPixel, 0),
                    test::circleSource(100, 400, 10.0f, metresPerPixel, 120),
                    test::circleSource(100, 400, 10.0f, metresPerPixel, 240)};
    for (const QPointF &p : points)
        site.verificationPoints.emplace_back(p);
    const SiteMap map = siteMap(white(), site, metresPerPixel);
    const QRectF legend(480, 6, 154, 80);
    const QRectF scaleBar(6, 450, 112, 24);
    const MapMarkers markers = mapMarkers(map, planCanvasSize, {legend, scaleBar});
    const QStringList texts = siteMapPointLabels(site);
    QCOMPARE(markers.pointLabels.size(), std::size_t(points.size()));
    std::vector<QRectF> clear{legend, scaleBar};
    for (const MapText &name : markers.sourceLabels)
        clear.push_back(name.box);
    for (const QPointF &p : points)
        clear.emplace_back(p - QPointF(2.5, 2.5), QSizeF(5, 5));
    for (qsizetype i = 0; i < points.size(); ++i) {
        const PlacedLabel &placed = markers.pointLabels[std::size_t(i)];
        const QRectF &box = placed.label.box;
        QCOMPARE(placed.label.text, texts[i]);
        QVERIFY2(QRectF(0, 0, 640, 480).contains(box), qPrintable(texts[i]));
        for (const QRectF &other : clear)
            QVERIFY2(!box.intersects(other), qPrintable(texts[i]));
        for (std::size_t j = 0; j < std::size_t(i); ++j)
            QVERIFY2(!box.intersects(markers.pointLabels[j].label.box), qPrintable(texts[i]));
        for (const QLineF &arrow : markers.arrows)
            QVERIFY2(!box.contains(arrow.pointAt(0.5)) && !box.contains(arrow.p2()),
                     qPrintable(texts[i]));
        if (!leaders.isEmpty())
            QCOMPARE(placed.leader.has_value(), leaders[i]);
        if (placed.leader) {
            QCOMPARE(placed.leader->p1(), points[i]);
            const QPointF end = placed.leader->p2();
            QVERIFY(box.contains(end));
            QVERIFY(end.x() == box.left() || end.x() == box.right() || end.y() == box.top() ||
                    end.y() == box.bottom());
        } else {
            QCOMPARE(placed.label.baseline, points[i] + QPointF(6, 4));
        }
    }

    // A leader line is drawn: dark pixels along it, between the point's square and the label.
    QImage picture = white();
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing, true);
        paintMapMarkers(painter, markers);
    }
    // (In a crowd another label's halo may cover it.)
    const auto underALabel = [&markers](QPointF p) {
        return std::any_of(markers.pointLabels.begin(), markers.pointLabels.end(),
                           [p](const PlacedLabel &other) { return other.label.box.contains(p); });
    };
    int drawn = 0;
    for (const PlacedLabel &placed : markers.pointLabels) {
        if (!placed.leader)
            continue;
        int seen = 0;
        int dark = 0;
        for (int step = 1; step < 20; ++step) {
            const QPointF p = placed.leader->pointAt(step / 20.0);
            const QPointF off = p - placed.leader->p1();
            if (underALabel(p) || std::max(std::abs(off.x()), std::abs(off.y())) < 3.5)
                continue;
            ++seen;
            dark += qGray(picture.pixel(int(std::floor(p.x())), int(std::floor(p.y())))) < 200;
        }
        QVERIFY(dark * 2 >= seen);
        drawn += dark > 0 ? 1 : 0;
    }
    if (leaders.contains(true))
        QVERIFY(drawn > 0);
}

// The reference point is a cross in a circle named "Rif.", on a calibrated map only; each
// section is a dashed line whose ends are named A and B with the section's number, beyond each
// end.
void TestSiteMap::referenceAndSectionsOnTheMap()
{
    Site site;
    site.sections = {SiteSection{QPointF(100, 100), QPointF(400, 150), 0.0, 30.0},
                     SiteSection{QPointF(150, 420), QPointF(150, 250), 0.0, 30.0}};
    SiteMap map = siteMap(white(), site, scale);
    const QPointF reference(240, 320);
    map.reference = reference;
    const MapMarkers markers = mapMarkers(map, planCanvasSize, {});
    const QImage picture = mapPicture(map);

    const auto darkPixels = [&picture](const QRectF &box) {
        int dark = 0;
        for (int y = int(box.top()); y <= int(box.bottom()); ++y)
            for (int x = int(box.left()); x <= int(box.right()); ++x)
                dark += qGray(picture.pixel(x, y)) < 80 ? 1 : 0;
        return dark;
    };
    QVERIFY(colouredNear(picture, reference, Qt::black));
    for (const QPointF &onCircle : {QPointF(5, 0), QPointF(-5, 0), QPointF(0, 5), QPointF(0, -5)})
        QVERIFY(colouredNear(picture, reference + onCircle, Qt::black));
    // Inside the circle, between the cross's arms, the paper.
    QVERIFY(qGray(picture.pixel((reference + QPointF(2, 2)).toPoint())) > 200);
    QVERIFY(markers.referenceLabel);
    QCOMPARE(markers.referenceLabel->text, QStringLiteral("Rif."));
    QVERIFY(markers.referenceLabel->box.left() > reference.x());
    QVERIFY(markers.referenceLabel->box.bottom() < reference.y());
    QVERIFY(darkPixels(markers.referenceLabel->box) > 10);

    QCOMPARE(markers.sectionLabels.size(), std::size_t(4));
    const QStringList names{"A1", "B1", "A2", "B2"};
    for (std::size_t i = 0; i < 4; ++i) {
        const SiteSection &section = site.sections[i / 2];
        const QPointF end = i % 2 == 0 ? section.a : section.b;
        const QPointF other = i % 2 == 0 ? section.b : section.a;
        const MapText &label = markers.sectionLabels[i];
        QCOMPARE(label.text, names[qsizetype(i)]);
        QVERIFY(colouredNear(picture, end, Qt::black));
        QVERIFY2(darkPixels(label.box) > 10, qPrintable(label.text));
        // Beyond its end, a few pixels off, not on the line.
        const double fromEnd = QLineF(label.box.center(), end).length();
        QVERIFY2(fromEnd > 5.0 && fromEnd < 25.0, qPrintable(label.text));
        QVERIFY(QLineF(label.box.center(), other).length() > QLineF(end, other).length());
    }
    // The first dash of each line starts at A.
    QVERIFY(colouredNear(picture, QLineF(site.sections[0].a, site.sections[0].b).pointAt(0.02),
                         Qt::black));

    // Not calibrated, no reference: nothing drawn there.
    map.reference.reset();
    const QImage plain = mapPicture(map);
    QVERIFY(!mapMarkers(map, planCanvasSize, {}).referenceLabel);
    QVERIFY(!colouredNear(plain, reference, Qt::black));
    QVERIFY(!colouredNear(plain, reference + QPointF(5, 0), Qt::black));
}

void TestSiteMap::planOnCanvasAtItsScale_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("planScale");
    QTest::addColumn<QSize>("covered"); // of the canvas, from its top-left corner
    QTest::addColumn<bool>("fitted");   // as the window fitted it, pixel for pixel
    QTest::newRow("2560 x 1920, a quarter") << QSize(2560, 1920) << 0.25 << QSize(640, 480) << true;
    QTest::newRow("3000 x 1000 fitted")
        << QSize(3000, 1000) << 640.0 / 3000 << QSize(640, 213) << true;
    // 159 of 1000 across, but all 480 rows of 3001: the fitted size, not the scale's.
    QTest::newRow("1000 x 3001 fitted")
        << QSize(1000, 3001) << 159.0 / 1000 << QSize(159, 480) << true;
    QTest::newRow("the canvas's size") << QSize(640, 480) << 1.0 << QSize(640, 480) << true;
    QTest::newRow("100 x 50, twice") << QSize(100, 50) << 2.0 << QSize(200, 100) << false;
}

// The plan at its scale on the canvas, white beyond it; a plan fitted by the window comes out
// as the window fitted it.
void TestSiteMap::planOnCanvasAtItsScale()
{
    QFETCH(QSize, size);
    QFETCH(double, planScale);
    QFETCH(QSize, covered);
    QFETCH(bool, fitted);
    const QImage plan = drawingPlan(size);
    const QImage canvas = planOnCanvas(plan, planScale).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(canvas.size(), QSize(640, 480));
    if (fitted)
        QCOMPARE(canvas.copy(QRect(QPoint(0, 0), covered)),
                 plan.scaled(size.scaled(640, 480, Qt::KeepAspectRatio), Qt::IgnoreAspectRatio,
                             Qt::SmoothTransformation)
                     .convertToFormat(QImage::Format_RGB32));
    else
        QVERIFY(canvas.copy(QRect(QPoint(0, 0), covered)) !=
                planOnCanvas(QImage(), 1.0).copy(QRect(QPoint(0, 0), covered)));
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (x >= covered.width() || y >= covered.height())
                QCOMPARE(canvas.pixel(x, y), qRgb(255, 255, 255));
}

void TestSiteMap::keptPlanWithinItsBounds_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<double>("planScale");
    QTest::addColumn<QSize>("kept");
    QTest::addColumn<double>("keptScale");
    QTest::newRow("2560 x 1920: as it is")
        << drawingPlan(QSize(2560, 1920)) << 0.25 << QSize(2560, 1920) << 0.25;
    QTest::newRow("8001 x 10: 8000 across")
        << drawingPlan(QSize(8001, 10)) << 640.0 / 8001 << QSize(8000, 9) << 640.0 / 8000;
    // Noise does not compress: 3500 x 3500 takes more than 32 MB of PNG, half of it a quarter.
    QImage noise(3500, 3500, QImage::Format_RGB32);
    QRandomGenerator random(20261214);
    for (int y = 0; y < noise.height(); ++y)
        random.fillRange(reinterpret_cast<quint32 *>(noise.scanLine(y)), noise.width());
    QTest::newRow("noise over the budget: halved")
        << noise << 480.0 / 3500 << QSize(1750, 1750) << 480.0 / 1750;
}

void TestSiteMap::keptPlanWithinItsBounds()
{
    QFETCH(QImage, picture);
    QFETCH(double, planScale);
    QFETCH(QSize, kept);
    QFETCH(double, keptScale);
    const KeptPlan plan = keptPlan(picture, planScale);
    QVERIFY(plan.png.size() <= maxPlanPngBytes);
    const QImage back = QImage::fromData(plan.png, "PNG");
    QCOMPARE(back.size(), kept);
    QVERIFY(qAbs(plan.planScale - keptScale) < 1e-12);
    if (kept == picture.size())
        QCOMPARE(back.convertToFormat(QImage::Format_RGB32), picture);
}

void TestSiteMap::mapCoversItsPartOfTheCanvas_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("planScale");
    QTest::newRow("2560 x 1920, a quarter") << QSize(2560, 1920) << 0.25;
    QTest::newRow("2560 x 640, a quarter") << QSize(2560, 640) << 0.25;
    QTest::newRow("the canvas's size") << QSize(640, 480) << 1.0;
}

// The plan covers (0, 0, width * planScale, height * planScale) of the canvas, white below;
// the markers and the scale bar stay in canvas pixels, whatever the plan's resolution.
void TestSiteMap::mapCoversItsPartOfTheCanvas()
{
    QFETCH(QSize, size);
    QFETCH(double, planScale);
    QImage plan(size, QImage::Format_RGB32);
    plan.fill(QColor(0, 160, 0));
    Site site;
    site.sources = {test::circleSource(320, 240, 10.0f, scale)};
    SiteMap map = siteMap(plan, site, scale);
    map.planScale = planScale;
    const QImage picture = mapPicture(map);
    const double bottom = size.height() * planScale;
    for (const QPoint at : {QPoint(60, 60), QPoint(600, 150), QPoint(60, 300), QPoint(600, 420)})
        QCOMPARE(picture.pixelColor(at), at.y() < bottom ? QColor(0, 160, 0) : QColor(Qt::white));
    // The ring 3.5 pixels from the source, the 10 m bar of 100 pixels at the bottom left.
    QVERIFY(colouredNear(picture, QPointF(320 - 3.5, 240), Qt::black));
    QVERIFY(colouredNear(picture, QPointF(12 + 50, 480 - 14), Qt::black));
}

// A site whose plan is kept at 2560 x 1920 has it in its report at that size, once, however
// many maps draw it.
void TestSiteMap::reportEmbedsTheFullPlanOnce()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty())
        QSKIP("pdfimages (poppler-utils) is not installed");
    QTemporaryDir dir;
    SiteFile file;
    file.metresPerPixel = scale;
    file.site.sources = {test::circleSource(200, 240, 10.0f, scale),
                         test::circleSource(440, 240, 10.0f, scale)};
    file.site.verificationPoints = {VerificationPoint(300, 240)};
    file.site.evaluationHeights = {1.5, 4.5};
    const QImage plan = drawingPlan(QSize(2560, 1920));
    file.site.planPng = canvasPng(plan);
    file.site.planScale = 0.25;
    file.canvasPng = canvasPng(planOnCanvas(plan, 0.25));
    const QString pdf = dir.filePath("relazione.pdf");
    QString error;
    QVERIFY2(writeSiteReport(pdf, file, dir.filePath("sito.ondaviva"), &error), qPrintable(error));
    const std::optional<std::map<int, QSize>> pictures = pdfImageSizes(pdf);
    QVERIFY(pictures);
    std::vector<QSize> sizes;
    for (const auto &[object, size] : *pictures)
        sizes.push_back(size);
    QCOMPARE(std::count(sizes.begin(), sizes.end(), QSize(2560, 1920)), 1);
    const auto widest = std::max_element(sizes.begin(), sizes.end(),
                                         [](QSize a, QSize b) { return a.width() < b.width(); });
    QVERIFY(widest->width() >= 2000);
    // The maps drawn over it: the first, and the plane's and each height's.
    QVERIFY(reportMaps(reportText(reportInputOf(file, QString(), QDate(2026, 12, 14))),
                       siteMap(plan, file.site, scale))
                .heights.size() >= 2);
}

// Each building's outline in its verdict's colour, named over its middle, the unnamed by their
// number; a map without verdicts draws its buildings grey.
void TestSiteMap::buildingsInTheirColours_data()
{
    QTest::addColumn<std::vector<bool>>("comply");
    QTest::addColumn<QColor>("first");
    QTest::addColumn<QColor>("second");
    const QColor green = buildingColour(true);
    const QColor red = buildingColour(false);
    const QColor grey = buildingColour(std::nullopt);
    QTest::newRow("conforme e no") << std::vector<bool>{true, false} << green << red;
    QTest::newRow("non verificati") << std::vector<bool>{} << grey << grey;
}

void TestSiteMap::buildingsInTheirColours()
{
    QFETCH(std::vector<bool>, comply);
    QFETCH(QColor, first);
    QFETCH(QColor, second);
    Site site;
    Building school;
    school.name = QStringLiteral("Scuola");
    school.outline = {{100, 100}, {200, 100}, {200, 160}, {100, 160}};
    school.height = 9.0;
    Building unnamed = school;
    unnamed.name.clear();
    unnamed.outline = {{400, 300}, {500, 300}, {500, 400}, {450, 400}, {450, 350}, {400, 350}};
    site.buildings = {school, unnamed};
    SiteMap map = siteMap(white(), site, scale);
    map.buildingsComply = comply;

    const std::vector<MapBuilding> buildings = siteMapBuildings(map);
    QCOMPARE(buildings.size(), std::size_t(2));
    QCOMPARE(buildings[0].name, QString("Scuola"));
    QCOMPARE(buildings[1].name, QString("E2"));
    QCOMPARE(buildings[0].colour, first);
    QCOMPARE(buildings[1].colour, second);
    const QImage picture = mapPicture(map);
    // On the edges, away from the names: the left edge of each and the L's inner corner.
    QVERIFY(colouredNear(picture, QPointF(100, 115), first));
    QVERIFY(colouredNear(picture, QPointF(400, 310), second));
    QVERIFY(colouredNear(picture, QPointF(450, 390), second));
    QVERIFY(!colouredNear(picture, QPointF(300, 115), first));

    const MapMarkers markers = mapMarkers(map, planCanvasSize, {});
    QCOMPARE(markers.buildingLabels.size(), std::size_t(2));
    QCOMPARE(markers.buildingLabels[0].text, QString("Scuola"));
    QVERIFY(markers.buildingLabels[0].box.contains(QPointF(150, 130)));
    QVERIFY(markers.buildingLabels[1].box.contains(QPointF(450, 350)));
}

// Buildings closer than their names: each name takes a free place or gives way to its number,
// and one that finds no free place is left to the table; no two cover each other, none leaves
// the map.
void TestSiteMap::crowdedBuildingNamesKeepClear()
{
    Site site;
    for (int b = 0; b < 60; ++b) {
        Building building;
        building.name = QStringLiteral("Condominio di via Roma %1").arg(b + 1);
        const double x = 2.0 + 32.0 * (b % 20);
        const double y = 40.0 + 40.0 * (b / 20);
        building.outline = {{x, y}, {x + 20, y}, {x + 20, y + 14}, {x, y + 14}};
        building.height = 9.0;
        site.buildings.push_back(building);
    }
    SiteMap map = siteMap(white(), site, scale);
    map.textScale = 1.3;
    const MapMarkers markers = mapMarkers(map, planCanvasSize, {});
    QVERIFY(!markers.buildingLabels.empty());
    QVERIFY(markers.buildingLabels.size() <= site.buildings.size());
    bool numbered = false;
    for (std::size_t i = 0; i < markers.buildingLabels.size(); ++i) {
        const MapText &label = markers.buildingLabels[i];
        numbered = numbered || label.text.startsWith(QLatin1Char('E'));
        QVERIFY(QRectF(QPointF(0, 0), QSizeF(planCanvasSize)).contains(label.box));
        for (std::size_t j = 0; j < i; ++j)
            QVERIFY2(!label.box.intersects(markers.buildingLabels[j].box),
                     qPrintable(label.text + " / " + markers.buildingLabels[j].text));
    }
    QVERIFY(numbered);
}

QTEST_MAIN(TestSiteMap)
#include "tst_sitemap.moc"
