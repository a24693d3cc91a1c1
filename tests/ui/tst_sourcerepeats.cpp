// Importa sorgenti of rows the site already holds (the same name at the same place): the window
// asks before adding them a second time, No the default.
#include "model/georeference.h"
#include "tests/ui/windowfixture.h"

#include <QAction>
#include <QtTest>

using namespace ondaviva;

namespace {

// The two names differ, so the table holds no repeat of its own. With the georeference set in
// init() both rows land at x = 500010 − 499900 = 110, y = 4983000 − 4982900 = 100.
const QByteArray sectors = "nome;est;nord;quota;azimut;potenza;antenna;frequenza\n"
                           "Nord;500010;4982900;21,5;0;12,5;settore.ant;900\n"
                           "Est;500010;4982900;21,5;90;12,5;settore.ant;900\n";

} // namespace

// The test imports one table to fill the site, then a second that repeats two, one or none of its
// rows, and reads the outcome from the recorded prompts and the source count.
class TestSourceRepeats : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        f = std::make_unique<test::WindowFixture>();
        // Without a georeference the import stops at a message and asks for no file.
        f->ws().georeference = Georeference{QStringLiteral("EPSG:32632"), 499900.0, 4983000.0, 0.0,
                                            Georeference::From::ControlPoints};
        f->ws().metresPerPixel = 1.0f;
        // A table whose antenna file is not found is refused whole, so this one must exist before
        // the first import.
        test::writeBytes(f->home->path("antenne/settore.ant"), test::axisAntenna());
    }
    void cleanup() { f.reset(); }

    void askedBeforeAddingAgain_data();
    void askedBeforeAddingAgain();

private:
    // Both imports use one path, the second table overwriting the first. The path is queued before
    // the trigger because the command asks for it while it runs.
    void import(const QByteArray &bytes)
    {
        const QString path = f->home->path("tabella.csv");
        test::writeBytes(path, bytes);
        f->prompts->fileAnswers = {path};
        f->window->findChild<QAction *>("mimportasorgenti")->trigger();
    }
    std::unique_ptr<test::WindowFixture> f;
};

void TestSourceRepeats::askedBeforeAddingAgain_data()
{
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<QString>("question"); // empty: none asked
    QTest::addColumn<bool>("yes");
    // Sources on the site after both imports, the first two included.
    QTest::addColumn<int>("sources");

    QTest::newRow("both again, No") << sectors
                                    << "2 righe della tabella sono già nel sito (stesso nome "
                                       "nello stesso punto): aggiungerle di nuovo?"
                                    << false << 2;
    QTest::newRow("both again, Yes") << sectors
                                     << "2 righe della tabella sono già nel sito "
                                        "(stesso nome nello stesso punto): aggiungerle "
                                        "di nuovo?"
                                     << true << 4;
    // Nord lies 5 mm away and still counts as the same point, whatever its new height and power.
    // No turns away the whole table: Sud is new, yet the count stays 2.
    QTest::newRow("one again")
        << QByteArray("nome;est;nord;quota;azimut;potenza;antenna;frequenza\n"
                      "Nord;500010,005;4982900;30;0;5;settore.ant;900\n"
                      "Sud;500010;4982900;21,5;180;12,5;settore.ant;900\n")
        << "Una riga della tabella è già nel sito (stesso nome nello stesso punto): aggiungerla "
           "di nuovo?"
        << false << 2;
    // Another name, or the same 2 cm away: nothing to ask.
    QTest::newRow("new rows") << QByteArray("nome;est;nord;quota;azimut;potenza;antenna;frequenza\n"
                                            "Sud;500010;4982900;21,5;180;12,5;settore.ant;900\n"
                                            "Nord;500010,02;4982900;21,5;0;12,5;settore.ant;900\n")
                              << QString() << false << 4;
}

void TestSourceRepeats::askedBeforeAddingAgain()
{
    QFETCH(QByteArray, second);
    QFETCH(QString, question);
    QFETCH(bool, yes);
    QFETCH(int, sources);
    import(sectors);
    QCOMPARE(f->window->document().site().sources.size(), std::size_t(2));
    // The first import recorded prompts too, the one for its file among them.
    f->prompts->asked.clear();
    f->prompts->yesNoAnswers = {yes};
    import(second);
    QList<test::FakePrompts::Asked> questions;
    for (const test::FakePrompts::Asked &asked : f->prompts->asked)
        if (asked.kind == "yesno")
            questions << asked;
    if (question.isEmpty()) {
        QVERIFY(questions.isEmpty());
    } else {
        // A failed QCOMPARE returns from the test, so questions[0] is not read from an empty list.
        QCOMPARE(questions.size(), 1);
        QCOMPARE(questions[0].text, question);
        QVERIFY(questions[0].noIsDefault);
    }
    QCOMPARE(f->window->document().site().sources.size(), std::size_t(sources));
}

QTEST_MAIN(TestSourceRepeats)
#include "tst_sourcerepeats.moc"
