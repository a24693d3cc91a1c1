// The report's pages: what the site's data hold reaches the PDF whole, in order, on as many
// pages as it takes, in the type of the first page.

#include "model/sitefile.h"
#include "surface/reportpage.h"
#include "tests/testutils.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace ondaviva;

Q_DECLARE_METATYPE(ondaviva::SiteInfo)

namespace {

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

// A word of pdftotext's boxes: its page, its top and bottom in points, and its text.
struct Word
{
    int page = 0;
    double top = 0.0;
    double bottom = 0.0;
    QString text;
};

std::vector<Word> words(const QString &pdf)
{
    const QString html = tool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, "-"});
    std::vector<Word> found;
    int page = 0;
    static const QRegularExpression tag(
        QStringLiteral("<page |<word xMin=\"[^\"]+\" yMin=\"([^\"]+)\" xMax=\"[^\"]+\" "
                       "yMax=\"([^\"]+)\">([^<]*)</word>"));
    for (auto match = tag.globalMatch(html); match.hasNext();) {
        const QRegularExpressionMatch m = match.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        found.push_back({page, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3)});
    }
    return found;
}

} // namespace

class TestReportPage : public QObject
{
    Q_OBJECT
private slots:
    void siteDataReachThePdfWhole_data();
    void siteDataReachThePdfWhole();
    void notesGoOnInTheirOwnType();

private:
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

QTEST_MAIN(TestReportPage)
#include "tst_reportpage.moc"
