// The program's command line, run as scripts run it: batch work without a window or a
// display, one clear line on stderr and exit code 2 for what it cannot do.

#include "circlesite.h"
#include "field.h"
#include "sitefile.h"
#include "testutils.h"

#include <QProcess>
#include <QtTest>

#include <cmath>

using namespace ondaviva;

namespace {

struct Run
{
    int code = -1;
    QString out;
    QString err;
};

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void fieldAtAPoint_data();
    void fieldAtAPoint();
    void reportWithoutADisplay();
    void refused_data();
    void refused();
    void helpAndVersion();

private:
    Run run(const QStringList &arguments)
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.remove("QT_QPA_PLATFORM"); // as a script on a server would run it
        env.insert("ONDAVIVA_HOME", m_home.path());
        process.setProcessEnvironment(env);
        process.start(m_program, arguments);
        Run result;
        if (!process.waitForFinished(60000))
            return result;
        result.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    QString m_program;
    QTemporaryDir m_home;
    QTemporaryDir m_files;
    QString m_site;
    SiteFile m_file;
};

void TestCommandLine::initTestCase()
{
    m_program = qEnvironmentVariable("ONDAVIVA_PROGRAM");
    QVERIFY2(QFileInfo(m_program).isExecutable(), "ONDAVIVA_PROGRAM names no program");
    m_file.metresPerPixel = 0.05f;
    m_file.levels = law2023Levels;
    m_file.site.sources = {test::circleSource(300, 200, 10.0f, 0.05f),
                           test::circleSource(400, 250, 2.5f, 0.05f)};
    m_file.site.verificationPoints = {QPointF(600, 450)};
    m_site = m_files.filePath("Tetto.ondaviva");
    QVERIFY(test::writeBytes(m_site, siteFileText(m_file)));
}

void TestCommandLine::fieldAtAPoint_data()
{
    QTest::addColumn<QString>("x");
    QTest::addColumn<QString>("y");
    QTest::newRow("beside the first antenna") << "305"
                                              << "200";
    QTest::newRow("between the two") << "350.5"
                                     << "225";
    QTest::newRow("far corner") << "0"
                                << "479";
}

void TestCommandLine::fieldAtAPoint()
{
    QFETCH(QString, x);
    QFETCH(QString, y);
    const Run result = run({"--campo", m_site, x, y});
    QCOMPARE(result.code, 0);
    QCOMPARE(result.err, QString());
    const double expected =
        totalFieldAt(unitOutlines(m_file.site), QPointF(x.toDouble(), y.toDouble()));
    QCOMPARE(result.out, QString::number(expected, 'f', 3) + "\n");
    // 10 W at 0 dBi is 1 V/m at 346.4 pixels: 5 pixels away, about 69 V/m.
    if (x == "305")
        QVERIFY(std::abs(result.out.toDouble() - 69.36) < 0.2);
}

void TestCommandLine::reportWithoutADisplay()
{
    const QString pdf = m_files.filePath("relazione.pdf");
    const Run result = run({"--relazione", m_site, pdf});
    QCOMPARE(result.code, 0);
    QVERIFY(test::readBytes(pdf).startsWith("%PDF"));
    QProcess text;
    text.start("pdftotext", {pdf, "-"});
    QVERIFY(text.waitForFinished(30000));
    const QString content = QString::fromUtf8(text.readAllStandardOutput());
    QVERIFY2(content.contains("Sito: Tetto.ondaviva"), qPrintable(content));
    QVERIFY2(content.contains("Cerchio"), qPrintable(content));
}

void TestCommandLine::refused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("problem");
    QTest::newRow("missing site") << QStringList{"--campo", "/nessuna/parte.ondaviva", "1", "2"}
                                  << "non si può aprire";
    QTest::newRow("one coordinate") << QStringList{"--campo", "SITE", "1"} << "--campo";
    QTest::newRow("coordinate not a number")
        << QStringList{"--campo", "SITE", "uno", "2"} << "non sono numeri";
    QTest::newRow("report without output") << QStringList{"--relazione", "SITE"} << "--relazione";
    QTest::newRow("unknown option") << QStringList{"--calcola"} << "calcola";
    QTest::newRow("option without its site") << QStringList{"--campo"} << "campo";
    QTest::newRow("not a site") << QStringList{"--campo", "PLAN", "1", "2"}
                                << "non è un file di sito";
}

void TestCommandLine::refused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, problem);
    const QString plan = m_files.filePath("pianta.png");
    QVERIFY(test::writeBytes(plan, "\x89PNG\r\n\x1a\n not really"));
    arguments.replaceInStrings("SITE", m_site);
    arguments.replaceInStrings("PLAN", plan);
    const Run result = run(arguments);
    QCOMPARE(result.code, 2);
    QCOMPARE(result.out, QString());
    QVERIFY2(result.err.startsWith("ondaviva: "), qPrintable(result.err));
    QVERIFY2(result.err.contains(problem), qPrintable(result.err));
    QCOMPARE(result.err.count('\n'), 1); // one line
}

void TestCommandLine::helpAndVersion()
{
    const Run version = run({"--version"});
    QCOMPARE(version.code, 0);
    QVERIFY2(version.out.startsWith("ondaviva 1."), qPrintable(version.out));
    const Run help = run({"--help"});
    QCOMPARE(help.code, 0);
    QVERIFY(help.out.contains("--campo"));
    QVERIFY(help.out.contains("--relazione"));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
