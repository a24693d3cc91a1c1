// The session where it cannot be kept: a clean end whose last session cannot take its name
// says so and still ends cleanly, so that the next start asks nothing; a temp folder that keeps
// nothing is said once.

#include "tests/smalldisk.h"
#include "tests/ui/windowfixture.h"
#include "ui/commands/sitecommands.h"
#include "ui/sessionguard.h"
#include "ui/texts.h"
#include "workfiles/sessionfiles.h"

#include <QDir>
#include <QtTest>

using namespace ondaviva;

class TestSessionEnd : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void endWithAFolderInPlaceOfTheLastSession_data();
    void endWithAFolderInPlaceOfTheLastSession();
    void notKeptFromTheStartSaidOnce();

private:
    // One source drawn, and its work kept.
    void change();

    std::unique_ptr<test::WindowFixture> f;
};

void TestSessionEnd::init()
{
    f = std::make_unique<test::WindowFixture>();
}

void TestSessionEnd::cleanup()
{
    test::makeWritable(f->home->path("temp"));
    f.reset();
}

void TestSessionEnd::change()
{
    f->loadAntenna(test::axisAntenna());
    f->box("Text3")->setText("10");
    f->press(1, 320, 240);
    f->window->sessionGuard().flush();
}

void TestSessionEnd::endWithAFolderInPlaceOfTheLastSession_data()
{
    QTest::addColumn<bool>("previousToo");
    QTest::newRow("kept as the previous session") << false;
    QTest::newRow("a folder there too") << true;
}

void TestSessionEnd::endWithAFolderInPlaceOfTheLastSession()
{
    QFETCH(bool, previousToo);
    change();
    QVERIFY(QFileInfo::exists(sessionPath()));
    const QByteArray work = test::readBytes(sessionPath());
    QVERIFY(QDir().mkpath(lastSessionPath()));
    if (previousToo)
        QVERIFY(QDir().mkpath(previousSessionPath()));
    f->prompts->asked.clear();

    f->window->endSession();

    QCOMPARE(f->prompts->asked.size(), 1);
    const test::FakePrompts::Asked &said = f->prompts->asked.last();
    QCOMPARE(said.kind, QString("message"));
    const QString last = QDir::toNativeSeparators(lastSessionPath());
    const QString reason = QStringLiteral("al suo posto c'è una cartella");
    QCOMPARE(said.text, previousToo
                            ? lastSessionNotKept.arg(last, reason)
                            : lastSessionKeptAside.arg(
                                  last, reason, QDir::toNativeSeparators(previousSessionPath())));
    QVERIFY(!QFileInfo::exists(sessionPath()));
    QVERIFY(QFileInfo(lastSessionPath()).isDir());
    if (!previousToo)
        QCOMPARE(test::readBytes(previousSessionPath()), work);

    // The next start in the same folder finds no session: it asks nothing.
    f->window.reset();
    auto prompts = std::make_unique<test::FakePrompts>();
    test::FakePrompts &asked = *prompts;
    MainWindow next(std::move(prompts));
    next.startUp();
    for (const test::FakePrompts::Asked &question : asked.asked)
        QVERIFY2(question.kind != "yesno", qPrintable(question.text));
    QVERIFY(!QFileInfo::exists(sessionPath()));
}

// What the program says when its lock could not be made in temp/: once, however many changes
// follow and fail to be kept.
void TestSessionEnd::notKeptFromTheStartSaidOnce()
{
    const QString temp = f->home->path("temp");
    if (!test::makeReadOnly(temp))
        QSKIP("no folder can be made read-only here");
    const QString reason = QStringLiteral("permesso negato: nella cartella non si può scrivere");
    f->window->sessionGuard().notKeptFromTheStart(reason);
    const QString notKept =
        texts::sessionNotKept.arg(QDir::toNativeSeparators(sessionPath()), reason);
    QCOMPARE(f->help(), notKept);

    change();
    f->press(1, 200, 300);
    f->window->sessionGuard().flush();
    QTest::qWait(50);
    QVERIFY2(!f->help().contains(QDir::toNativeSeparators(sessionPath())), qPrintable(f->help()));
    for (const test::FakePrompts::Asked &asked : f->prompts->asked)
        QVERIFY2(asked.kind != "message", qPrintable(asked.text));
    QCOMPARE(f->window->document().site().sources.size(), std::size_t(2));
}

QTEST_MAIN(TestSessionEnd)
#include "tst_sessionend.moc"
