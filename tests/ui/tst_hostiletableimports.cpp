// Importa sorgenti and Importa punti on tables as anybody may write them, in the main window on
// a plan georeferenced at 1 m a pixel, north up, its (0, 0) at E 499900, N 4983000 in
// EPSG:32632: a file named by the antenna column is refused naming the row, and nothing it
// holds reaches a message or Qt's notes; a Windows-1252 table says so; what Esporta sorgenti
// marks for a spreadsheet reads back as it was.
#include "model/georeference.h"
#include "model/messages.h"
#include "tests/ui/windowfixture.h"
#include "ui/texts.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QtTest>

using namespace ondaviva;

namespace {

// What no message may ever show: it stands in the files a table must not read.
const QString marker = QStringLiteral("MARCATORE-7f3a9c");

QStringList notes;
void keepNote(QtMsgType, const QMessageLogContext &, const QString &message)
{
    notes << message;
}

} // namespace

class TestHostileTableImports : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        f = std::make_unique<test::WindowFixture>();
        f->ws().georeference = Georeference{QStringLiteral("EPSG:32632"), 499900.0, 4983000.0, 0.0,
                                            Georeference::From::ControlPoints};
        f->ws().metresPerPixel = 1.0f;
        test::writeBytes(f->home->path("antenne/settore.ant"), test::axisAntenna());
        QDir root(f->home->root());
        QVERIFY(root.mkpath("tabelle") && root.mkpath("fuori"));
        const QByteArray secret = "prima riga\n" + marker.toUtf8() + "\n";
        QVERIFY(test::writeBytes(root.filePath("fuori/segreto.ant"), secret));
        QVERIFY(test::writeBytes(root.filePath("tabelle/appunti.ant"),
                                 "\"" + marker.toUtf8() + "\"\n" + marker.toUtf8() + "\n"));
        QVERIFY(QFile::link(root.filePath("fuori/segreto.ant"),
                            root.filePath("tabelle/collegamento.ant")));
    }
    void cleanup() { f.reset(); }

    void antennaFilesRefusedUnread_data();
    void antennaFilesRefusedUnread();
    void windows1252SaysSo();
    void markedCellsReadBack();

private:
    void trigger(const char *action, const QString &file)
    {
        f->prompts->fileAnswers = {file};
        QAction *item = f->window->findChild<QAction *>(QString::fromLatin1(action));
        QVERIFY(item);
        item->trigger();
    }
    QString writeTable(const QByteArray &bytes)
    {
        const QString path = f->home->path("tabelle/tabella.csv");
        test::writeBytes(path, bytes);
        return path;
    }

    std::unique_ptr<test::WindowFixture> f;
};

// The second row names a file it must not read: refused naming the row, nothing imported,
// nothing of the file in the message or in Qt's notes.
void TestHostileTableImports::antennaFilesRefusedUnread_data()
{
    QTest::addColumn<QString>("antenna");
    QTest::addColumn<QString>("problem");
    const QString advice =
        " il file antenna va nominato nella cartella delle antenne o accanto alla tabella";
    QTest::newRow("/etc/passwd") << "/etc/passwd"
                                 << "\"/etc/passwd\" è un percorso assoluto:" + advice;
    QTest::newRow("/proc/self/environ")
        << "/proc/self/environ"
        << "\"/proc/self/environ\" è un percorso assoluto:" + advice;
    QTest::newRow("absolute path") << "@fuori"
                                   << "\"@fuori\" è un percorso assoluto:" + advice;
    QTest::newRow("..") << "../fuori/segreto.ant"
                        << "\"../fuori/segreto.ant\" risale di cartella con \"..\":" + advice;
    QTest::newRow("link leaving both") << "collegamento.ant"
                                       << "\"collegamento.ant\" è un collegamento che porta "
                                          "fuori dalla cartella delle antenne e da quella della "
                                          "tabella";
    QTest::newRow("not an antenna file") << "appunti.ant"
                                         << "\"appunti.ant\" non è un file antenna";
}

void TestHostileTableImports::antennaFilesRefusedUnread()
{
    QFETCH(QString, antenna);
    QFETCH(QString, problem);
    if (antenna == "@fuori") {
        antenna = f->home->path("fuori/segreto.ant");
        problem.replace("@fuori", quotedValue(antenna));
    }
    notes.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepNote);
    trigger("mimportasorgenti", writeTable("nome;est;nord;quota;azimut;potenza;antenna;frequenza\n"
                                           "A;500000;4982900;3;0;10;settore.ant;900\n"
                                           "B;500010;4982900;3;0;10;" +
                                           antenna.toUtf8() + ";900\n"));
    qInstallMessageHandler(previous);
    QCOMPARE(f->prompts->asked.size(), qsizetype(2)); // the file, then the refusal
    const QString message = f->prompts->asked.last().text;
    QCOMPARE(message, "Riga 3, colonna \"antenna\": " + problem);
    QVERIFY(!message.contains(marker));
    QVERIFY2(!notes.join('\n').contains(marker), qPrintable(notes.join('\n')));
    QVERIFY(f->window->document().site().sources.empty());
}

// "Caffè" and "5° piano" from a spreadsheet's CSV in Windows-1252 keep their letters, and the
// help box says how the table was read.
void TestHostileTableImports::windows1252SaysSo()
{
    trigger("mimportapunti", writeTable("nome;est;nord;quota\n"
                                        "Caff\xE8;500020;4982900;1\n"
                                        "5\xB0 piano;500030;4982900;15\n"));
    const std::vector<VerificationPoint> &points = f->window->document().site().verificationPoints;
    QCOMPARE(points.size(), std::size_t(2));
    QCOMPARE(points[0].name, QString::fromUtf8("Caffè"));
    QCOMPARE(points[1].name, QString::fromUtf8("5° piano"));
    QCOMPARE(f->help(), texts::pointsImported.arg(2) +
                            " La tabella non era in UTF-8: è stata letta come Windows-1252.");
    QVERIFY(!f->help().contains('\n'));

    // A UTF-8 table says nothing of it.
    trigger("mimportapunti", writeTable("nome;est;nord\nCaff\xC3\xA8;500040;4982900\n"));
    QCOMPARE(f->help(), texts::pointsImported.arg(1));
}

// An antenna whose file name a spreadsheet would run: Esporta sorgenti writes it with a leading
// "'", and Importa sorgenti reads the same sources back from it.
void TestHostileTableImports::markedCellsReadBack()
{
    test::writeBytes(f->home->path("antenne/=settore.ant"), test::axisAntenna());
    trigger("mimportasorgenti", writeTable("nome;est;nord;quota;azimut;potenza;antenna;frequenza\n"
                                           "A;500000;4982900;3;10;10;=settore.ant;900\n"
                                           "B;500010;4982900;3;20;10;-settore.ant;900\n"));
    QCOMPARE(f->prompts->asked.size(), qsizetype(2)); // the file, then the refusal
    QCOMPARE(f->prompts->asked.last().text,
             "Riga 3, colonna \"antenna\": il file \"-settore.ant\" non c'è né nella cartella "
             "delle antenne né accanto alla tabella");
    test::writeBytes(f->home->path("antenne/-settore.ant"), test::axisAntenna());
    trigger("mimportasorgenti", f->home->path("tabelle/tabella.csv"));
    QCOMPARE(f->window->document().site().sources.size(), std::size_t(2));

    const QString exported = f->home->path("Elaborati/sorgenti.csv");
    trigger("mesportasorgenti", exported);
    const QByteArray text = test::readBytes(exported);
    QVERIFY2(text.contains(";'=settore.ant;") && text.contains(";'-settore.ant;"),
             text.constData());

    test::WindowFixture again;
    again.ws().georeference = f->ws().georeference;
    again.ws().metresPerPixel = 1.0f;
    test::writeBytes(again.home->path("antenne/=settore.ant"), test::axisAntenna());
    test::writeBytes(again.home->path("antenne/-settore.ant"), test::axisAntenna());
    again.prompts->fileAnswers = {exported};
    again.window->findChild<QAction *>("mimportasorgenti")->trigger();
    QCOMPARE(again.window->document().site().sources, f->window->document().site().sources);
    QCOMPARE(again.window->document().site().sources.at(0).antennaFile, QString("=settore.ant"));
}

QTEST_MAIN(TestHostileTableImports)
#include "tst_hostiletableimports.moc"
