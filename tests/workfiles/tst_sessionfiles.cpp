// The session file: written off the caller's thread, the latest work only, whole or not at
// all, and moved aside at a clean end or when the user does not reopen it.

#include "surface/sitecanvas.h"
#include "tests/testutils.h"
#include "workfiles/installpaths.h"
#include "workfiles/sessionfiles.h"

#include <QDir>
#include <QImage>
#include <QtTest>

#include <mutex>

using namespace ondaviva;

namespace {

// planeHeight is the mark that tells one work from another: workAt(20) and workAt(19) differ in
// nothing else, so comparing the file shows which keep() it came from.
SiteFile workAt(double planeHeight)
{
    SiteFile work;
    work.metresPerPixel = 0.25f;
    work.site.planeHeight = planeHeight;
    work.site.verificationPoints.emplace_back(QPointF(10, 20));
    return work;
}

// The quotes in the antenna name have to survive being written inside a quoted string. The outline
// wraps every 97 points while y climbs by 1/97, so 300 points give x from 100 to 196 and many
// fractional y values.
ondaviva::Source sourceAt(float x, int points)
{
    ondaviva::Source source;
    source.antennaName = QStringLiteral("Settore \"%1\"").arg(x);
    source.gainDbi = 15.0f;
    source.lobeKind = QStringLiteral("2");
    std::vector<QPointF> outline;
    for (int i = 0; i < points; ++i)
        outline.emplace_back(100 + i % 97, 100 + i / 97.0);
    source.outline = outline;
    source.powerW = 20.0f;
    source.originX = x;
    source.originY = 240;
    return source;
}

// Two canvases made here differ in the single pixel (5, 7), so a stale canvas in the file shows up
// even when almost the whole picture agrees.
QImage canvasWith(QColor colour)
{
    QImage canvas(planCanvasSize, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    canvas.setPixelColor(5, 7, colour);
    return canvas;
}

// What the writer said, from its thread.
struct Reports
{
    // The lock covers the append on the writer's thread. The tests read said without it, and only
    // once waitUntilWritten() has returned or the writer is gone; a check placed earlier would
    // have to take the lock.
    std::mutex mutex;
    QList<QPair<bool, QString>> said;
    // The callback holds a bare pointer to this object, so a Reports must be declared before the
    // writer that uses it and so be destroyed after it.
    SessionWriter::Report report()
    {
        return [this](bool kept, const QString &reason) {
            const std::lock_guard lock(mutex);
            said.append({kept, reason});
        };
    }
};

} // namespace

class TestSessionFiles : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs this before each test function and each data row, so no session file passes from
    // one to the next. The temp folder does not exist yet at this point: a test that needs it
    // makes it with mkpath().
    void init() { m_home = std::make_unique<test::TemporaryInstallation>(); }
    void cleanup() { m_home.reset(); }

    void pathsInTheTempFolder();
    void latestWorkWrittenWhole();
    void textMadeFromPartsKeptIsTheSiteFiles();
    void fullPlanKeptInTheSession();
    void failureToldOnceThenRecovery();
    void unfinishedFileOfAKilledRunRemoved();
    void movedAsideWholeOrNotAtAll_data();
    void movedAsideWholeOrNotAtAll();

private:
    std::unique_ptr<test::TemporaryInstallation> m_home;
};

void TestSessionFiles::pathsInTheTempFolder()
{
    QCOMPARE(sessionPath(), m_home->path("temp/sessione.ondaviva"));
    QCOMPARE(lastSessionPath(), m_home->path("temp/ultima-sessione.ondaviva"));
    QCOMPARE(previousSessionPath(), m_home->path("temp/sessione-precedente.ondaviva"));
}

void TestSessionFiles::latestWorkWrittenWhole()
{
    QVERIFY(QDir(m_home->root()).mkpath("temp"));
    Reports reports;
    {
        // The inner block is part of the test: leaving it destroys the writer, which must first
        // write the work still waiting.
        SessionWriter writer(sessionPath(), reports.report());
        // Twenty works are handed over without a wait between them. How many reach the disk is
        // left open; what is checked is that number 20 is there after the wait.
        for (int i = 1; i <= 20; ++i)
            writer.keep(workAt(i), canvasWith(QColor(i, 0, 0)));
        writer.waitUntilWritten();
        const Read<SiteFile> read = readSiteFile(sessionPath());
        QVERIFY2(read.ok(), qPrintable(read.error()));
        // workAt() leaves canvasPng unset, while the writer adds the canvas as a PNG, so the
        // expected work needs it too before the two can be equal.
        SiteFile expected = workAt(20);
        expected.canvasPng = canvasPng(canvasWith(QColor(20, 0, 0)));
        QVERIFY(*read == expected);
        QCOMPARE(test::readBytes(sessionPath()),
                 sessionFileText(workAt(20), canvasWith(QColor(20, 0, 0))));

        // What is still waiting at the end is written before the writer goes.
        writer.keep(workAt(21), canvasWith(Qt::blue));
    }
    // No waitUntilWritten() followed the last keep(), so finding work 21 here shows that the
    // destructor finished the write.
    QCOMPARE(test::readBytes(sessionPath()), sessionFileText(workAt(21), canvasWith(Qt::blue)));
    // Writes that succeed from the start report nothing; a success is told only after a failure,
    // as failureToldOnceThenRecovery() shows.
    QVERIFY(reports.said.isEmpty());
    QCOMPARE(QDir(m_home->path("temp")).entryList(QDir::Files), QStringList{"sessione.ondaviva"});
}

// The writer keeps the text of the plan and of each source from one write to the next; the file
// it makes is the site file's text all the same, whatever changed in between.
void TestSessionFiles::textMadeFromPartsKeptIsTheSiteFiles()
{
    // One cache serves the whole test on purpose: each step below changes the work under it, and
    // any text it fails to renew makes the next comparison fail.
    SessionTextCache cache;
    SiteFile work = workAt(3);
    // Captures work by reference, so each call sees the changes made since the last one. Both
    // overloads, with the cache and without, must give the text siteFileText() makes of the same
    // work.
    const auto same = [&](const QImage &canvas) {
        SiteFile expected = work;
        expected.canvasPng = canvasPng(canvas);
        return sessionFileText(work, canvas, cache) == siteFileText(expected) &&
               sessionFileText(work, canvas) == siteFileText(expected);
    };
    QVERIFY(same(canvasWith(Qt::red)));
    work.site.sources = {sourceAt(10, 300), sourceAt(20, 5)};
    work.site.planPng = canvasPng(canvasWith(Qt::green));
    QVERIFY(same(canvasWith(Qt::red)));
    QVERIFY(same(canvasWith(Qt::blue))); // everything but the canvas from the cache
    // Adding one source and changing another in the same step leaves only the middle one, at 20,
    // as it was; the text of the first must be made anew although its position is the same.
    work.site.sources.push_back(sourceAt(30, 40));
    work.site.sources[0].powerW = 40.0f;
    QVERIFY(same(canvasWith(Qt::blue)));
    // Erasing the first source moves the others down, the one at 20 from index 1 to 0 and the one
    // at 30 from 2 to 1, so text kept by position alone would belong to the wrong source.
    work.site.sources.erase(work.site.sources.begin());
    work.site.planPng = canvasPng(canvasWith(Qt::black));
    // The notes imitate the file's own keys, line break and indent included, to catch any joining
    // of parts that looks for those keys in the text.
    work.site.info.notes = QStringLiteral("\n    \"sources\": [ \"plan\": \"");
    QVERIFY(same(canvasWith(Qt::blue)));
    // Back to no sources and no plan: text kept from earlier steps must not reappear.
    work.site.sources.clear();
    work.site.planPng.clear();
    QVERIFY(same(canvasWith(Qt::blue)));
    // Read back, it is the work.
    const Read<SiteFile> read =
        parseSiteFile(sessionFileText(work, canvasWith(Qt::blue), cache), sessionPath());
    QVERIFY2(read.ok(), qPrintable(read.error()));
}

// A plan kept at its own resolution goes into the session whole, with its scale.
void TestSessionFiles::fullPlanKeptInTheSession()
{
    SessionTextCache cache;
    SiteFile work = workAt(2);
    // The scale set below fits this size: 2560 * 0.25 = 640 and 1920 * 0.25 = 480. The loop draws
    // 40 black columns, one every 64 pixels, so the plan is not one flat colour.
    QImage plan(2560, 1920, QImage::Format_RGB32);
    plan.fill(Qt::white);
    for (int x = 0; x < plan.width(); x += 64)
        for (int y = 0; y < plan.height(); ++y)
            plan.setPixel(x, y, qRgb(0, 0, 0));
    work.site.planPng = canvasPng(plan);
    work.site.planScale = 0.25;
    SiteFile expected = work;
    expected.canvasPng = canvasPng(canvasWith(Qt::red));
    const QByteArray text = sessionFileText(work, canvasWith(Qt::red), cache);
    QCOMPARE(text, siteFileText(expected));
    // The first call filled the cache with this plan; the second must give the same bytes when
    // nothing has changed.
    QCOMPARE(sessionFileText(work, canvasWith(Qt::red), cache), text);
    const Read<SiteFile> read = parseSiteFile(text, sessionPath());
    QVERIFY2(read.ok(), qPrintable(read.error()));
    QCOMPARE(read->site.planScale, 0.25);
    // The size is taken from the decoded picture, not from planScale, so a plan shrunk on its way
    // into the session would be noticed.
    QCOMPARE(QImage::fromData(read->site.planPng, "PNG").size(), QSize(2560, 1920));
}

void TestSessionFiles::failureToldOnceThenRecovery()
{
    // No temp folder yet: nothing can be written there.
    Reports reports;
    SessionWriter writer(sessionPath(), reports.report());
    writer.keep(workAt(1), canvasWith(Qt::red));
    writer.waitUntilWritten();
    writer.keep(workAt(2), canvasWith(Qt::red));
    writer.waitUntilWritten();
    // Two writes failed but one report came: a failure is told when it begins, not at each
    // attempt.
    QCOMPARE(reports.said.size(), 1);
    QCOMPARE(reports.said[0].first, false);
    QCOMPARE(reports.said[0].second, QString("il file non si può creare lì (cartella inesistente "
                                             "o senza permesso di scrittura)"));
    QVERIFY(!QFileInfo::exists(sessionPath()));

    // The same writer carries on once the folder exists. The first good write reports the recovery
    // and the second adds nothing, which brings the count to 2.
    QVERIFY(QDir(m_home->root()).mkpath("temp"));
    writer.keep(workAt(3), canvasWith(Qt::red));
    writer.waitUntilWritten();
    writer.keep(workAt(4), canvasWith(Qt::red));
    writer.waitUntilWritten();
    QCOMPARE(reports.said.size(), 2);
    QCOMPARE(reports.said[1].first, true);
    QCOMPARE(test::readBytes(sessionPath()), sessionFileText(workAt(4), canvasWith(Qt::red)));

    // A full disk: the file in place stays whole, and nothing is left beside it.
    {
        // The limit holds only inside this block, so the wait has to be in here too; otherwise the
        // write could take place after the limit was lifted and succeed.
        const test::FileSizeLimit full(1024);
        writer.keep(workAt(5), canvasWith(Qt::red));
        writer.waitUntilWritten();
    }
    // A new failure after a recovery is told again, so the third report is a failure like the
    // first.
    QCOMPARE(reports.said.size(), 3);
    QCOMPARE(reports.said[2].first, false);
    QCOMPARE(test::readBytes(sessionPath()), sessionFileText(workAt(4), canvasWith(Qt::red)));
    QCOMPARE(QDir(m_home->path("temp")).entryList(QDir::Files), QStringList{"sessione.ondaviva"});
}

void TestSessionFiles::unfinishedFileOfAKilledRunRemoved()
{
    QVERIFY(QDir(m_home->root()).mkpath("temp"));
    // A leftover bears the session file's name, eight hexadecimal digits and .new. The second file
    // below has the same ending but another name in front, and must stay.
    const QString unfinished = m_home->path("temp/sessione.ondaviva.0badf00d.new");
    QVERIFY(test::writeBytes(unfinished, "{\"format\""));
    QVERIFY(test::writeBytes(m_home->path("temp/other.0badf00d.new"), "x"));
    // The constructor does the clearing: no work is handed over before the checks. The empty
    // report is enough, since nothing is written here.
    SessionWriter writer(sessionPath(), {});
    QVERIFY(!QFileInfo::exists(unfinished));
    QVERIFY(QFileInfo::exists(m_home->path("temp/other.0badf00d.new")));
}

void TestSessionFiles::movedAsideWholeOrNotAtAll_data()
{
    QTest::addColumn<bool>("last");
    QTest::newRow("clean end") << true;
    QTest::newRow("not reopened") << false;
}

void TestSessionFiles::movedAsideWholeOrNotAtAll()
{
    QFETCH(bool, last);
    QVERIFY(QDir(m_home->root()).mkpath("temp"));
    // The flag picks the move and its target together, so both functions are held to the same
    // rules.
    const auto move = [last] { return last ? keepAsLastSession() : keepAsPreviousSession(); };
    const QString target = last ? lastSessionPath() : previousSessionPath();
    // Nothing to move: nothing happens.
    QVERIFY(move());
    // A missing session file counts as success, and no empty target is made in its place.
    QVERIFY(!QFileInfo::exists(target));
    // The one before gives way.
    QVERIFY(test::writeBytes(target, "older"));
    QVERIFY(test::writeBytes(sessionPath(), "newer"));
    QVERIFY(move());
    QCOMPARE(test::readBytes(target), QByteArray("newer"));
    // The session must be gone from its old place, which tells a move from a copy.
    QVERIFY(!QFileInfo::exists(sessionPath()));
}

QTEST_MAIN(TestSessionFiles)
#include "tst_sessionfiles.moc"
