// The report's pages: what the site's data hold reaches the PDF whole, in order, on as many
// pages as it takes, in the type of the first page; one table of the sources and one of the
// points; every page numbered, the contents naming each heading's page; no text below 7
// points, and nothing beyond the margins.

#include "model/sitefile.h"
#include "surface/reportpage.h"
#include "surface/sitedrawing.h"
#include "tests/circlesite.h"
#include "tests/testutils.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace ondaviva;

Q_DECLARE_METATYPE(ondaviva::SiteInfo)

namespace {

// The A4 page and its margin of 15 mm, in points as pdftotext gives them.
constexpr double a4Width = 595.28;
constexpr double a4Height = 841.89;
constexpr double margin = 15 / 25.4 * 72;

QString tool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed>").arg(program);
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString withoutBlanks(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

// A word of pdftotext's boxes: its page, its box in points, and its text.
struct Word
{
    int page = 0;
    double top = 0.0;
    double bottom = 0.0;
    QString text;
    double left = 0.0;
    double right = 0.0;
};

std::vector<Word> words(const QString &pdf)
{
    const QString html = tool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, "-"});
    std::vector<Word> found;
    int page = 0;
    static const QRegularExpression tag(
        QStringLiteral("<page |<word xMin=\"([^\"]+)\" yMin=\"([^\"]+)\" xMax=\"([^\"]+)\" "
                       "yMax=\"([^\"]+)\">([^<]*)</word>"));
    for (auto match = tag.globalMatch(html); match.hasNext();) {
        const QRegularExpressionMatch m = match.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        found.push_back({page, m.captured(2).toDouble(), m.captured(4).toDouble(), m.captured(5),
                         m.captured(1).toDouble(), m.captured(3).toDouble()});
    }
    return found;
}

int pageCount(const QString &pdf)
{
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                                              .match(tool(QStringLiteral("pdfinfo"), {pdf}));
    return pages.hasMatch() ? pages.captured(1).toInt() : -1;
}

// Each page's text as pdftotext lays it out.
QStringList pageTexts(const QString &pdf)
{
    QStringList pages = tool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, "-"})
                            .split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast(); // after the last page's form feed
    return pages;
}

// The height pdftotext gives a word of the report's typeface at 7 points, written as the
// report writes its words: the least of the regular and the bold.
double sevenPointHeight(const QString &pdf)
{
    {
        QPdfWriter writer(pdf);
        writer.setResolution(300);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
        QPainter painter(&writer);
        for (const bool bold : {false, true}) {
            QFont font = reportTypeface(bold);
            font.setPointSizeF(7.0);
            painter.setFont(font);
            painter.drawText(QPointF(100, bold ? 400 : 200), QStringLiteral("Campo"));
        }
    }
    double least = 1e9;
    for (const Word &word : words(pdf))
        least = std::min(least, word.bottom - word.top);
    return least;
}

// Two sources with their frequencies, two points, a section, two heights: every table and
// every kind of map.
SiteFile fullSite()
{
    SiteFile file;
    file.metresPerPixel = 0.1f;
    file.calibration = SiteCalibration{100, 100, 300, 100, 320, 240};
    Source panel = test::circleSource(200, 240, 10.0f, 0.1f, 45);
    panel.antennaName = QStringLiteral("Pannello settore Nord con nome lungo");
    panel.frequencyMHz = 1842.5;
    panel.height = 4.0;
    panel.mechanicalTilt = 2.0;
    Source other = test::circleSource(440, 240, 20.0f, 0.1f);
    other.frequencyMHz = 3700.0;
    other.alpha24h = 0.6;
    file.site.sources = {panel, other};
    VerificationPoint balcony(300, 260);
    balcony.name = QStringLiteral("Balcone del secondo piano, lato strada");
    balcony.height = 4.5;
    file.site.verificationPoints = {balcony, VerificationPoint(380, 200)};
    file.site.sections = {{QPointF(100, 240), QPointF(540, 240), 0.0, 12.0}};
    file.site.evaluationHeights = {1.5, 4.5};
    return file;
}

} // namespace

class TestReportPage : public QObject
{
    Q_OBJECT
private slots:
    void siteDataReachThePdfWhole_data();
    void siteDataReachThePdfWhole();
    void notesGoOnInTheirOwnType();
    void oneTableOfSourcesAndOneOfPoints();
    void coordinatesOnlyOnTheMap();
    void everyPageNumberedAndListed();
    void noWordBelowSevenPoints_data();
    void noWordBelowSevenPoints();
    void legendStaysWithItsMap_data();
    void legendStaysWithItsMap();
    void buildingsTableOnItsPage();

private:
    // The report of `file` with one page more painted by a callback; its path.
    QString fullReport(const SiteFile &file, const QString &name)
    {
        const ReportText text =
            reportText(reportInputOf(file, QStringLiteral("pieno.ondaviva"), QDate(2026, 12, 14)));
        SiteMap map;
        map.background = QImage(planCanvasSize, QImage::Format_RGB32);
        map.background.fill(Qt::white);
        map.site = file.site;
        map.levels = file.levels;
        map.metresPerPixel = file.metresPerPixel;
        std::vector<ReportFigure> figures = sectionFigures(file);
        ReportFigure drawn;
        drawn.caption = QStringLiteral("Antenna di prova");
        drawn.paint = [this](QPainter &painter, const QRectF &area) {
            m_painted.push_back(area);
            painter.setFont(reportTypeface());
            painter.drawText(area, Qt::AlignCenter, QStringLiteral("Diagramma polare"));
        };
        figures.push_back(drawn);
        const QString pdf = m_dir.filePath(name);
        QString error;
        if (!writeReportPdf(pdf, text, map, &error, figures))
            qWarning("%s", qPrintable(error));
        return pdf;
    }

    std::vector<QRectF> m_painted;

    // The report of a site that holds only its data; its path.
    QString report(const SiteInfo &info, const QString &name)
    {
        SiteFile file;
        file.site.info = info;
        const QString pdf = m_dir.filePath(name);
        QString error;
        if (!writeSiteReport(pdf, file, QString(), &error))
            qWarning("%s", qPrintable(error));
        return pdf;
    }

    QTemporaryDir m_dir;
};

void TestReportPage::siteDataReachThePdfWhole_data()
{
    QTest::addColumn<SiteInfo>("info");
    QTest::addColumn<QStringList>("expected"); // in this order

    SiteInfo lines;
    QStringList lineTexts;
    for (int i = 1; i <= 120; ++i)
        lineTexts << QStringLiteral("Nota riga %1.").arg(i);
    lines.name = QStringLiteral("Tetto di via Roma");
    lines.notes = lineTexts.join(QLatin1Char('\n'));
    QTest::newRow("120 lines of notes")
        << lines << QStringList{"Nome del sito: Tetto di via Roma", "Note:"} + lineTexts;

    SiteInfo paragraph;
    QStringList words;
    for (int i = 1; i <= 1500; ++i)
        words << QStringLiteral("parola%1.").arg(i);
    paragraph.notes = words.join(QLatin1Char(' '));
    QVERIFY(paragraph.notes.size() <= maxSiteNotesLength);
    QTest::newRow("one paragraph of four pages") << paragraph << words;

    // Words longer than a line: broken at the margin, never cut there.
    SiteInfo longWords;
    QString address = QStringLiteral("Via ");
    for (int i = 0; address.size() < maxSiteTextLength; ++i)
        address += QString::number(i % 10);
    longWords.address = address;
    longWords.author = QString(maxSiteTextLength, QLatin1Char('W'));
    longWords.notes = QStringLiteral("Fine.");
    QTest::newRow("words longer than a line")
        << longWords
        << QStringList{"Indirizzo: " + address, "Tecnico: " + longWords.author, "Note: Fine."};
}

void TestReportPage::siteDataReachThePdfWhole()
{
    QFETCH(SiteInfo, info);
    QFETCH(QStringList, expected);
    const QString pdf = report(info, QStringLiteral("dati.pdf"));
    const QString text = withoutBlanks(tool(QStringLiteral("pdftotext"), {pdf, "-"}));
    qsizetype from = 0;
    for (const QString &piece : expected) {
        const qsizetype at = text.indexOf(withoutBlanks(piece), from);
        QVERIFY2(at >= 0, qPrintable(QStringLiteral("\"%1\" is not in the report, or not in its "
                                                    "place")
                                         .arg(piece.left(60))));
        from = at + withoutBlanks(piece).size();
    }
}

// The notes go on to the next pages line by line, in the type and the spacing of the first.
void TestReportPage::notesGoOnInTheirOwnType()
{
    SiteInfo info;
    QStringList lines;
    for (int i = 1; i <= 120; ++i)
        lines << QStringLiteral("Nota riga %1.").arg(i);
    info.notes = lines.join(QLatin1Char('\n'));
    const std::vector<Word> all = words(report(info, QStringLiteral("note.pdf")));

    std::vector<Word> notes; // the word "Nota" of each line
    for (const Word &word : all)
        if (word.text == QLatin1String("Nota"))
            notes.push_back(word);
    QCOMPARE(notes.size(), std::size_t(120));
    QVERIFY2(notes.back().page > notes.front().page,
             qPrintable(QStringLiteral("all on page %1").arg(notes.front().page)));
    const double height = notes.front().bottom - notes.front().top;
    const double spacing = notes[1].top - notes[0].top;
    QVERIFY(spacing > height * 0.9);
    for (std::size_t i = 1; i < notes.size(); ++i) {
        QCOMPARE(notes[i].bottom - notes[i].top, height);
        if (notes[i].page == notes[i - 1].page) {
            QVERIFY2(std::abs(notes[i].top - notes[i - 1].top - spacing) < 0.05,
                     qPrintable(QStringLiteral("line %1").arg(i + 1)));
        } else {
            // A new page begins with the next line, at the top of its text.
            QCOMPARE(notes[i].page, notes[i - 1].page + 1);
            QVERIFY(notes[i].top < notes.front().top);
        }
    }
    // Every page's lines stay within the A4 page, above its bottom margin of 15 mm.
    const double a4Height = 841.89;
    const double bottomMargin = 15 / 25.4 * 72;
    for (const Word &word : notes)
        QVERIFY2(word.bottom <= a4Height - bottomMargin + 0.5, qPrintable(word.text));
}

// The report has one table with the sources' columns and one with the points', each header
// word once; the short tables of the map, of the limits and of the verdicts are gone.
void TestReportPage::oneTableOfSourcesAndOneOfPoints()
{
    const QString pdf = fullReport(fullSite(), QStringLiteral("tabelle.pdf"));
    const std::vector<Word> all = words(pdf);
    if (all.empty())
        QSKIP("pdftotext is missing");
    const auto count = [&](const QString &text) {
        return std::count_if(all.begin(), all.end(),
                             [&](const Word &word) { return word.text == text; });
    };
    // The sources' header: the units of the frequency and the gain; the points': the quotient, the
    // dominant source and the drawing level reached.
    for (const QString &header :
         {QStringLiteral("(MHz)"), QStringLiteral("(dBi)"), QStringLiteral("Quoziente"),
          QStringLiteral("dominante"), QStringLiteral("Ambiente")})
        QVERIFY2(count(header) == 1,
                 qPrintable(QStringLiteral("%1: %2").arg(header).arg(count(header))));
    // Each source and point named once in the tables (the maps draw theirs as outlines).
    for (const QString &label :
         {QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("P1"), QStringLiteral("P2")})
        QVERIFY2(count(label) >= 1, qPrintable(label));
    const QString text = withoutBlanks(tool(QStringLiteral("pdftotext"), {pdf, "-"}));
    for (const QString &gone :
         {QStringLiteral("Sorgentisullamappa"), QStringLiteral("Puntisullamappa")})
        QVERIFY2(!text.contains(gone), qPrintable(gone));
    QVERIFY(text.contains(QStringLiteral("Sezioniverticali")));
}

// A site on the map has its table of coordinates and names its system; any other has neither.
void TestReportPage::coordinatesOnlyOnTheMap()
{
    SiteFile file = fullSite();
    const QString plain = withoutBlanks(
        tool(QStringLiteral("pdftotext"), {fullReport(file, QStringLiteral("fuori.pdf")), "-"}));
    if (plain.isEmpty())
        QSKIP("pdftotext is missing");
    QVERIFY(!plain.contains(QStringLiteral("Latitudine")));
    QVERIFY(!plain.contains(QStringLiteral("EPSG")));
    file.georeference = Georeference{QStringLiteral("EPSG:32632"), 500000.0, 5000000.0, 0.0,
                                     Georeference::From::ControlPoints};
    const QString text = withoutBlanks(
        tool(QStringLiteral("pdftotext"), {fullReport(file, QStringLiteral("mappa.pdf")), "-"}));
    for (const QString &said :
         {QStringLiteral("CoordinateN.E(m)N(m)LatitudineLongitudineAzimut(°)S1"),
          QStringLiteral("sistemadiriferimentoEPSG:32632"), QStringLiteral("dalnordgeografico"),
          QStringLiteral("45°09′")})
        QVERIFY2(text.contains(said), qPrintable(said));
}

// "Pagina N di M" at the foot of every page, the figures' too, M from pdfinfo; the contents
// on the first page name each heading with the page it begins on, the painted page too.
void TestReportPage::everyPageNumberedAndListed()
{
    m_painted.clear();
    SiteFile file = fullSite();
    // Notes over two pages push the rest further.
    QStringList lines;
    for (int i = 1; i <= 100; ++i)
        lines << QStringLiteral("Nota riga %1.").arg(i);
    file.site.info.notes = lines.join(QLatin1Char('\n'));
    const QString pdf = fullReport(file, QStringLiteral("pagine.pdf"));
    const int pages = pageCount(pdf);
    if (pages < 0)
        QSKIP("pdfinfo is missing");
    QVERIFY2(pages >= 6, qPrintable(QString::number(pages)));
    const QStringList texts = pageTexts(pdf);
    QCOMPARE(texts.size(), pages);
    for (int n = 1; n <= pages; ++n) {
        const QString foot = QStringLiteral("Pagina %1 di %2").arg(n).arg(pages);
        QVERIFY2(texts[n - 1].contains(foot), qPrintable(foot));
        QCOMPARE(texts[n - 1].count(QStringLiteral("Pagina ")), 1);
    }
    // The foot is the page's last words, within the margins.
    for (const Word &word : words(pdf))
        if (word.text == QLatin1String("Pagina"))
            QVERIFY(word.bottom <= a4Height - margin + 0.5);

    // The contents: a line each, title then page.
    const QStringList first = texts.first().split(QLatin1Char('\n'));
    const qsizetype start = first.indexOf(QRegularExpression(QStringLiteral("^\\s*Indice\\s*$")));
    QVERIFY(start >= 0);
    static const QRegularExpression entry(QStringLiteral("^\\s*(\\S.*\\S)\\s{2,}(\\d+)\\s*$"));
    QStringList titles;
    for (qsizetype i = start + 1; i < first.size(); ++i) {
        const QRegularExpressionMatch m = entry.match(first[i]);
        if (!m.hasMatch())
            break;
        const QString title = m.captured(1);
        const int page = m.captured(2).toInt();
        titles << title;
        QVERIFY2(page >= 1 && page <= pages, qPrintable(first[i]));
        // On its page, the heading is a line of its own; on none before.
        const auto headed = [&](int n) {
            for (const QString &line : texts[n - 1].split(QLatin1Char('\n')))
                if (line.trimmed() == title)
                    return true;
            return false;
        };
        QVERIFY2(headed(page),
                 qPrintable(QStringLiteral("%1 not on page %2").arg(title).arg(page)));
        for (int n = 1; n < page; ++n)
            QVERIFY2(!headed(n),
                     qPrintable(QStringLiteral("%1 already on page %2").arg(title).arg(n)));
    }
    QCOMPARE(titles, (QStringList{"Convenzioni", "Sorgenti", "Punti di verifica",
                                  "Sezioni verticali", "Verifica dei limiti", "Campo per quota",
                                  "Metodo", "Sezione verticale 1", "Antenna di prova"}));
    // The painted page: its area under the caption, within the page, on the last page.
    QCOMPARE(m_painted.size(), std::size_t(1));
    QVERIFY(m_painted.front().top() > 0 && m_painted.front().height() > 1000);
    QVERIFY(texts.last().contains(QStringLiteral("Diagramma polare")));
    QVERIFY(texts.last().contains(QStringLiteral("Antenna di prova")));
}

// Every word on every page is at least as tall as a 7-point word of the report's typeface and
// lies within the margins: the tables, the captions, the maps' legends and scale bars, the
// half-width maps of the heights; a table of 40 sources goes on over the pages under its
// header, still at 7 points or more.
void TestReportPage::noWordBelowSevenPoints_data()
{
    QTest::addColumn<int>("sources");
    QTest::addColumn<bool>("georeferenced");
    QTest::newRow("a full site") << 0 << false;
    QTest::newRow("40 sources") << 40 << false;
    // The table of coordinates too, with its degrees, minutes and seconds.
    QTest::newRow("40 sources on the map") << 40 << true;
}

void TestReportPage::noWordBelowSevenPoints()
{
    QFETCH(int, sources);
    QFETCH(bool, georeferenced);
    SiteFile file = fullSite();
    if (georeferenced)
        file.georeference = Georeference{QStringLiteral("EPSG:32632"), 500000.0, 5000000.0, 30.0,
                                         Georeference::From::GeoTiff};
    for (int i = 0; i < sources; ++i) {
        Source source = test::circleSource(float(40 + 14 * i), std::int16_t(60 + 9 * (i % 40)),
                                           1.0f, 0.1f, 10.0 * i);
        source.antennaName = QStringLiteral("Settore %1").arg(i + 1);
        source.frequencyMHz = 800.0 + i;
        file.site.sources.push_back(source);
    }
    // Notes that move the map to the second page, and the sources' table lower on the third.
    QStringList lines;
    for (int i = 1; sources > 0 && i <= 40; ++i)
        lines << QStringLiteral("Nota riga %1.").arg(i);
    file.site.info.notes = lines.join(QLatin1Char('\n'));
    const QString pdf = fullReport(file, QStringLiteral("sette.pdf"));
    const std::vector<Word> all = words(pdf);
    if (all.empty())
        QSKIP("pdftotext is missing");
    const double least = sevenPointHeight(m_dir.filePath(QStringLiteral("sette-punti.pdf")));
    QVERIFY(least > 5.0 && least < 10.0);
    for (const Word &word : all) {
        const QString where = QStringLiteral("\"%1\" on page %2, %3 high, %4 to %5 across")
                                  .arg(word.text)
                                  .arg(word.page)
                                  .arg(word.bottom - word.top)
                                  .arg(word.left)
                                  .arg(word.right);
        QVERIFY2(word.bottom - word.top >= least - 0.01, qPrintable(where));
        QVERIFY2(word.left >= margin - 0.5 && word.right <= a4Width - margin + 0.5,
                 qPrintable(where));
        QVERIFY2(word.top >= margin - 0.5 && word.bottom <= a4Height - margin + 0.5,
                 qPrintable(where));
    }
    if (sources == 0)
        return;
    // Every source in order, the header again on each page the table goes on to.
    std::vector<int> headerPages;
    int next = 1;
    for (const Word &word : all) {
        if (word.text == QLatin1String("(MHz)"))
            headerPages.push_back(word.page);
        if (word.text == QStringLiteral("S%1").arg(next))
            ++next;
    }
    QCOMPARE(next, 2 + 40 + 1);
    QVERIFY2(headerPages.size() >= 2, qPrintable(QString::number(headerPages.size())));
    for (std::size_t i = 1; i < headerPages.size(); ++i)
        QCOMPARE(headerPages[i], headerPages[i - 1] + 1);
}

// However long the site's data before it, the first map's legend of colours is on the map's
// page, right under its caption: on the next page it would name nothing.
void TestReportPage::legendStaysWithItsMap_data()
{
    QTest::addColumn<int>("noteLines");
    // With ten lines the map and its caption just filled the first page.
    for (const int lines : {0, 8, 9, 10, 11, 12})
        QTest::addRow("%d lines of notes", lines) << lines;
}

void TestReportPage::legendStaysWithItsMap()
{
    QFETCH(int, noteLines);
    SiteFile file = fullSite();
    QStringList lines;
    for (int i = 1; i <= noteLines; ++i)
        lines << QStringLiteral("Nota riga %1.").arg(i);
    file.site.info.notes = lines.join(QLatin1Char('\n'));
    const QString pdf = fullReport(file, QStringLiteral("legenda.pdf"));
    const QStringList texts = pageTexts(pdf);
    if (texts.isEmpty())
        QSKIP("pdftotext is missing");
    const QRegularExpression captionAndLegend(
        QStringLiteral("alla\\s+sua\\s+quota\\.\\s+20\\s+V/m\\s+6\\s+V/m"));
    const auto page = std::find_if(texts.begin(), texts.end(), [&](const QString &text) {
        return text.contains(captionAndLegend);
    });
    QVERIFY2(page != texts.end(), qPrintable(texts.join(QStringLiteral("\n----\n"))));
}

// A site with buildings has the table "Edifici", a row per floor and roof with the values of
// the verification, the sentence that counts them and the legend of their colours; the same
// site without them names none.
void TestReportPage::buildingsTableOnItsPage()
{
    SiteFile file = fullSite();
    const QString plain = withoutBlanks(
        tool(QStringLiteral("pdftotext"), {fullReport(file, QStringLiteral("senza.pdf")), "-"}));
    if (plain.isEmpty())
        QSKIP("pdftotext is missing");
    QVERIFY(!plain.contains(QStringLiteral("Edific")));
    Building tower;
    tower.name = QStringLiteral("Torre");
    tower.outline = {{250, 170}, {290, 170}, {290, 210}, {250, 210}};
    tower.height = 9.0;
    tower.floors = 3;
    tower.roof = true;
    Building shed;
    shed.name = QStringLiteral("Magazzino");
    shed.outline = {{560, 400}, {600, 400}, {600, 440}, {560, 440}};
    shed.height = 3.0;
    // Over the second antenna, which stands in its ground floor.
    Building canopy;
    canopy.name = QStringLiteral("Tettoia");
    canopy.outline = {{430, 230}, {450, 230}, {450, 250}, {430, 250}};
    canopy.height = 3.0;
    file.site.buildings = {tower, shed, canopy};
    const QString pdf = fullReport(file, QStringLiteral("edifici.pdf"));
    const QString text = withoutBlanks(tool(QStringLiteral("pdftotext"), {pdf, "-"}));
    const ReportText expected = reportText(reportInputOf(file, QString(), QDate(2026, 12, 14)));
    QCOMPARE(expected.buildings.rows.size(), 6);
    const QStringList pages = pageTexts(pdf);
    const QRegularExpression heading(QStringLiteral("^Edifici\\s*$"),
                                     QRegularExpression::MultilineOption);
    QCOMPARE(std::count_if(pages.begin(), pages.end(),
                           [&](const QString &page) { return heading.match(page).hasMatch(); }),
             1);
    const QString laidOut = withoutBlanks(pages.join(QString()));
    // The numbers of each row side by side, whatever the names' columns wrap.
    for (const QStringList &row : expected.buildings.rows)
        QVERIFY2(laidOut.contains(withoutBlanks(row.mid(5, 5).join(QString()))),
                 qPrintable(row.join(' ')));
    QVERIFY(text.contains(withoutBlanks(expected.buildingsSentence)));
    QVERIFY(expected.buildingsSentence.startsWith(
        QStringLiteral("Edifici verificati: 3 edifici, 5 piani e 1 copertura; non conformi 1 "
                       "piano di 1 edificio (E3 Tettoia).")));
    // The legend of the first map names the colours that it shows.
    const QString first = withoutBlanks(pages.front());
    QVERIFY(first.contains(QStringLiteral("Edificioconforme")));
    QVERIFY(first.contains(QStringLiteral("Edificiononconforme")));
}

QTEST_MAIN(TestReportPage)
#include "tst_reportpage.moc"
