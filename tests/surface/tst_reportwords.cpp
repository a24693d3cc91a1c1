// The report's tables, however crowded, break no word: headers wrap only at their blanks, names
// only at blanks and after "_", "-" and "/", numbers never; limits are given to 0.01 V/m and
// the norms are named by their law.

#include "model/compliance.h"
#include "model/sitefile.h"
#include "surface/reportpage.h"
#include "tests/circlesite.h"

#include <QDate>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <map>

using namespace ondaviva;

namespace {

// The words of a PDF as pdftotext finds them, page after page.
QStringList pdfWords(const QString &pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, "-"});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    static const QRegularExpression word(QStringLiteral("<word [^>]*>([^<]*)</word>"));
    QStringList found;
    for (auto match = word.globalMatch(html); match.hasNext();) {
        QString text = match.next().captured(1);
        text.replace(QLatin1String("&amp;"), QLatin1String("&"));
        text.replace(QLatin1String("&lt;"), QLatin1String("<"));
        text.replace(QLatin1String("&gt;"), QLatin1String(">"));
        text.replace(QLatin1String("&quot;"), QLatin1String("\""));
        found.append(text);
    }
    return found;
}

// A site under ICNIRP whose sources' table is as wide as it gets: a georeferenced plan, long
// antenna names, levels of several digits. At 806 MHz ICNIRP's limit is 1.375 · √806 =
// 39.0364... V/m.
SiteFile crowdedSite(const QStringList &names)
{
    SiteFile file;
    file.metresPerPixel = 0.5f;
    file.norm = Norm::Icnirp2020;
    file.levels = {61.25f, 39.75f, 12.125f, 3.5f};
    file.georeference = Georeference{QStringLiteral("EPSG:32632"), 1499840.125, 5000120.25, 0.0,
                                     Georeference::From::ControlPoints};
    for (qsizetype i = 0; i < names.size(); ++i) {
        Source source = test::circleSource(100 + 60 * float(i), 240, 123.45f, 0.5f, 47.25);
        source.antennaName = names[i];
        source.frequencyMHz = i == 0 ? 806.0 : 2137.5;
        source.height = 31.25;
        source.mechanicalTilt = 4.5;
        source.alpha24h = 0.35;
        file.site.sources.push_back(source);
    }
    VerificationPoint point(300, 100);
    point.name = QStringLiteral("Balcone_terzo-piano/lato_strada_Via_Garibaldi");
    point.height = 10.5;
    file.site.verificationPoints = {point, VerificationPoint(420, 300)};
    return file;
}

const QStringList antennaNames{
    QStringLiteral("KATHREIN_80010692_0806MHz_OMNI_V02_settore_nord"),
    QStringLiteral("Huawei-ASI4518R10v06-XPol-0806-T02-MultiBanda"),
    QStringLiteral("Pannello settore 1/B Commscope/Andrew HBXX-6517DS-A2M"),
    QStringLiteral("CommscopeRVV65B-C3-3XR2100MHzBanda")};

// Where a name may end a line: after a blank (dropped) or after "_", "-" or "/".
QStringList allowedPieces(const QString &name)
{
    QStringList pieces;
    QString piece;
    for (const QChar c : name) {
        if (c == QLatin1Char(' ')) {
            if (!piece.isEmpty())
                pieces.append(piece);
            piece.clear();
            continue;
        }
        piece.append(c);
        if (c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char('/')) {
            pieces.append(piece);
            piece.clear();
        }
    }
    if (!piece.isEmpty())
        pieces.append(piece);
    return pieces;
}

} // namespace

// A report as written and as pdftotext reads it.
struct ReportWords
{
    QStringList words;
    ReportText text;
    // Every whole word of the report's texts, tables included.
    QSet<QString> known;
};

class TestReportWords : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void limitsToTheHundredth_data();
    void limitsToTheHundredth();
    void headersAndNumbersStayWhole_data() { limitsToTheHundredth_data(); }
    void headersAndNumbersStayWhole();
    void namesWrapAtTheirMarks();
    void normsNamedAsTheLawStands_data();
    void normsNamedAsTheLawStands();

private:
    QTemporaryDir m_dir;
    std::map<QString, ReportWords> m_reports;
};

void TestReportWords::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is missing");
    // Names with their marks, and names longer than any column without a blank or a mark,
    // the one case where a name breaks at the margin.
    const QString unbroken = QStringLiteral("ANTENNAPANNELLOTRIBANDA%1ELETTRICOREGOLABILEXPOL");
    const std::map<QString, QStringList> sites{
        {QStringLiteral("marked"), antennaNames},
        {QStringLiteral("unbroken"),
         {unbroken.arg(1), unbroken.arg(2), unbroken.arg(3), unbroken.arg(4)}}};
    for (const auto &[name, names] : sites) {
        const SiteFile file = crowdedSite(names);
        const QString pdf = m_dir.filePath(name + QStringLiteral(".pdf"));
        QString error;
        QVERIFY2(writeSiteReport(pdf, file, QString(), &error), qPrintable(error));
        ReportWords &report = m_reports[name];
        report.words = pdfWords(pdf);
        QVERIFY(report.words.size() > 200);
        report.text = reportText(
            reportInputOf(file, QStringLiteral("affollato.ondaviva"), QDate::currentDate()));
        const ReportText &text = report.text;
        QStringList texts =
            text.heading + text.legend + text.method + text.compliance + text.heightMapCaptions;
        texts << text.title << text.conventions << text.complianceSentence << text.buildingsSentence
              << text.mapCaption << text.limitsMapCaption;
        for (const TextTable *table : {&text.sources, &text.points, &text.coordinates,
                                       &text.buildings, &text.heights, &text.sections}) {
            texts += table->headers;
            for (const QStringList &row : table->rows)
                texts += row;
        }
        for (const QString &line : std::as_const(texts))
            for (const QString &word : line.split(QRegularExpression(QStringLiteral("\\s+"))))
                report.known.insert(word);
    }
}

void TestReportWords::limitsToTheHundredth_data()
{
    QTest::addColumn<QString>("site");
    QTest::newRow("names with marks") << QStringLiteral("marked");
    QTest::newRow("names without") << QStringLiteral("unbroken");
}

void TestReportWords::limitsToTheHundredth()
{
    QFETCH(QString, site);
    const ReportWords &report = m_reports.at(site);
    QCOMPARE(report.text.sources.headers.at(3), QString("Limite (V/m)"));
    QCOMPARE(report.text.sources.rows.at(0).at(3), QString("39.04"));
    QCOMPARE(report.text.sources.rows.at(1).at(3), QString("61.4")); // above 2000 MHz
    QVERIFY(report.words.contains(QStringLiteral("39.04")));
    for (const QString &word : report.words)
        QVERIFY2(!word.startsWith(QLatin1String("39.036")) && !word.startsWith("4413"),
                 qPrintable(word));
}

// Every word of every table header is found whole, and no piece of one stands as a word of
// its own; so is every number of the sources' table.
void TestReportWords::headersAndNumbersStayWhole()
{
    QFETCH(QString, site);
    const ReportWords &report = m_reports.at(site);
    const QSet<QString> all(report.words.begin(), report.words.end());
    QSet<QString> headerWords;
    for (const TextTable *table :
         {&report.text.sources, &report.text.points, &report.text.coordinates})
        for (const QString &header : table->headers)
            for (const QString &word : header.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                headerWords.insert(word);
    QVERIFY(headerWords.contains(QStringLiteral("(V/m)")));
    for (const QString &word : std::as_const(headerWords)) {
        QVERIFY2(all.contains(word), qPrintable(word));
        for (qsizetype n = 2; n < word.size(); ++n) {
            const QString start = word.left(n);
            const QString end = word.mid(n);
            QVERIFY2(!all.contains(start) || report.known.contains(start), qPrintable(start));
            QVERIFY2(end.size() < 2 || !all.contains(end) || report.known.contains(end),
                     qPrintable(end));
        }
    }
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+([.][0-9]+)?$"));
    int numbers = 0;
    for (const QStringList &row : report.text.sources.rows)
        for (const QString &cell : row)
            if (number.match(cell).hasMatch()) {
                ++numbers;
                QVERIFY2(all.contains(cell), qPrintable(cell));
            }
    QVERIFY(numbers > 40);
}

// A name's pieces on the page begin and end where a line may end: every word that is a part
// of a name is a run of its pieces.
void TestReportWords::namesWrapAtTheirMarks()
{
    QStringList names = antennaNames;
    names << QStringLiteral("Balcone_terzo-piano/lato_strada_Via_Garibaldi");
    const auto runOfPieces = [](const QString &word, const QStringList &pieces) {
        for (qsizetype first = 0; first < pieces.size(); ++first) {
            QString joined;
            for (qsizetype last = first; last < pieces.size() && joined.size() < word.size();
                 ++last) {
                joined += pieces[last];
                if (joined == word)
                    return true;
            }
        }
        return false;
    };
    const ReportWords &report = m_reports.at(QStringLiteral("marked"));
    std::vector<int> seen(std::size_t(names.size()), 0);
    for (const QString &word : report.words) {
        // Short words ("MHz", "nord") and numbers ("-3") are also the antenna pages' own.
        static const QRegularExpression number(QStringLiteral("^[-+]?[0-9.,]+$"));
        if ((word.size() < 5 && !word.contains(QRegularExpression(QStringLiteral("[-_/]")))) ||
            number.match(word).hasMatch())
            continue;
        bool part = false;
        bool whole = false;
        for (qsizetype i = 0; i < names.size(); ++i) {
            QString compact = names[i];
            compact.remove(QLatin1Char(' '));
            if (!compact.contains(word))
                continue;
            part = true;
            if (runOfPieces(word, allowedPieces(names[i]))) {
                whole = true;
                ++seen[std::size_t(i)];
            }
        }
        QVERIFY2(!part || whole || report.known.contains(word), qPrintable(word));
    }
    for (std::size_t i = 0; i < seen.size(); ++i)
        QVERIFY2(seen[i] > 0, qPrintable(names[qsizetype(i)]));
}

void TestReportWords::normsNamedAsTheLawStands_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::newRow("it-2024") << QStringLiteral("it-2024")
                             << QStringLiteral("DPCM 8 luglio 2003 come modificato dalla L. "
                                               "214/2023 (valore di attenzione 15 V/m)");
    QTest::newRow("it-2003") << QStringLiteral("it-2003")
                             << QStringLiteral("DPCM 8 luglio 2003 con la media sulle 24 ore "
                                               "della L. 221/2012 (valore di attenzione 6 V/m)");
    QTest::newRow("icnirp-2020") << QStringLiteral("icnirp-2020")
                                 << QStringLiteral("ICNIRP 2020, popolazione, corpo intero");
}

// The ids stay; the report names each norm by its law, in the verification and the method.
void TestReportWords::normsNamedAsTheLawStands()
{
    QFETCH(QString, id);
    QFETCH(QString, name);
    const std::optional<Norm> norm = normFromId(id);
    QVERIFY(norm);
    QCOMPARE(normId(*norm), id);
    QCOMPARE(normTitle(*norm), name);
    SiteFile file = crowdedSite({QStringLiteral("Cerchio")});
    file.norm = *norm;
    const QString pdf = m_dir.filePath(id + QStringLiteral(".pdf"));
    QString error;
    QVERIFY2(writeSiteReport(pdf, file, QString(), &error), qPrintable(error));
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {pdf, "-"});
    QVERIFY(process.waitForFinished(60000));
    const QString text = QString::fromUtf8(process.readAllStandardOutput()).simplified();
    QVERIFY2(text.contains(QStringLiteral("Norma: ") + name), qPrintable(text.left(3000)));
}

QTEST_MAIN(TestReportWords)
#include "tst_reportwords.moc"
