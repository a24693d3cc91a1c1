// Hostile GIS files given to --crea-sito, in the real program: each refused with one Italian
// line, exit 2, nothing written; a GeoTIFF bomb by its header at once, with the program's own
// bounds; a reader killed from outside named with its signal.

#include "tests/geotiffsample.h"
#include "tests/hostilegis.h"
#include "tests/testutils.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>

using namespace ondaviva;

namespace {

struct Run
{
    int code = -1;
    QString err;
    qint64 milliseconds = 0;
};

// The library's own English, which must never reach the user.
const QRegularExpression
    foreignWords(QStringLiteral("Unknown|Missing|Usage|Error|ERROR|GDAL|OGR|[Ww]arning|Failed"));

// The processes whose parent is `parent` and whose command line holds each of `words`.
QList<qint64> childrenOf(qint64 parent, const QByteArrayList &words)
{
    QList<qint64> found;
    QDirIterator processes(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (processes.hasNext()) {
        const QString folder = processes.next();
        QFile stat(folder + QStringLiteral("/stat"));
        QFile command(folder + QStringLiteral("/cmdline"));
        if (!stat.open(QIODevice::ReadOnly) || !command.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        const QByteArray arguments = command.readAll();
        if (fields.size() > 1 && fields.at(1).toLongLong() == parent &&
            std::all_of(words.begin(), words.end(),
                        [&](const QByteArray &word) { return arguments.contains(word); }))
            found << QFileInfo(folder).fileName().toLongLong();
    }
    return found;
}

} // namespace

class TestHostileFiles : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void geoTiffBombRefusedAtOnce();
    void hostileLayerRefusedWithinTheBound_data();
    void hostileLayerRefusedWithinTheBound();
    void killedReaderIsNamed();

private:
    // Runs the program; `during`, when given, once it has started.
    Run run(const QStringList &arguments, const QString &bounds = {},
            const std::function<void(qint64 pid)> &during = {})
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.remove("QT_QPA_PLATFORM");
        env.insert("ONDAVIVA_HOME", m_home.path());
        if (!bounds.isEmpty())
            env.insert("ONDAVIVA_LIMITI_LETTURA", bounds);
        process.setProcessEnvironment(env);
        QElapsedTimer clock;
        clock.start();
        process.start(m_program, arguments);
        Run result;
        if (!process.waitForStarted())
            return result;
        if (during)
            during(process.processId());
        // It may have ended while `during` waited.
        if (process.state() != QProcess::NotRunning && !process.waitForFinished(60000))
            return result;
        result.milliseconds = clock.elapsed();
        result.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    // What a refused --crea-sito leaves: exit 2, one line naming `problem`, no file.
    void refused(const Run &result, const QString &problem, const QString &out)
    {
        QCOMPARE(result.code, 2);
        QVERIFY2(result.err.startsWith("ondaviva: " + problem), qPrintable(result.err));
        QCOMPARE(result.err.count('\n'), 1);
        QVERIFY2(!result.err.contains(foreignWords), qPrintable(result.err));
        QVERIFY2(!QFileInfo::exists(out), "a refused command wrote a file");
    }

    QString placedPlan()
    {
        const QString plan =
            test::writeGeoTiff(m_dir.path(), "pianta.tif", QSize(640, 480), test::utmPlanOptions());
        if (plan.isEmpty())
            qWarning("gdal_translate made no GeoTIFF");
        return plan;
    }

    QString m_program;
    QTemporaryDir m_home;
    QTemporaryDir m_dir;
};

void TestHostileFiles::initTestCase()
{
    m_program = qEnvironmentVariable("ONDAVIVA_PROGRAM");
    QVERIFY2(QFileInfo(m_program).isExecutable(), "ONDAVIVA_PROGRAM names no program");
    QVERIFY(m_home.isValid());
    QVERIFY(m_dir.isValid());
}

// 100,000 × 100,000 pixels declared in 300 bytes, with the program's own bounds.
void TestHostileFiles::geoTiffBombRefusedAtOnce()
{
    const QString bomb = m_dir.filePath("bomba.tif");
    QVERIFY(test::writeBytes(bomb, test::tiffBytes(100000, 100000)));
    const QString out = m_dir.filePath("bomba.ondaviva");
    // Refused by its header: a reader started on it would meet the narrowed bound and say so
    // instead.
    const Run result = run({"--crea-sito", out, "--planimetria", bomb}, "2000000000,2");
    refused(result,
            "--planimetria: Il GeoTIFF \"" + QDir::toNativeSeparators(bomb) +
                "\" è di 100000 × 100000 pixel, oltre i 16000 × 16000 che si possono aprire: la "
                "planimetria non è cambiata.",
            out);
}

void TestHostileFiles::hostileLayerRefusedWithinTheBound_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("DXF of nested blocks") << "dxf";
    QTest::newRow("GeoPackage view without end") << "gpkg";
}

void TestHostileFiles::hostileLayerRefusedWithinTheBound()
{
    QFETCH(QString, kind);
    const QString plan = placedPlan();
    QVERIFY(!plan.isEmpty());
    QString layer;
    if (kind == QLatin1String("dxf")) {
        layer = m_dir.filePath("blocchi.dxf");
        QVERIFY(test::writeBytes(layer, test::nestedBlocksDxf()));
    } else {
        layer = test::writeEndlessView(m_dir.path(), "vista.gpkg");
        if (layer.isEmpty())
            QSKIP("ogr2ogr or ogrinfo is not installed");
    }
    const QString out = m_dir.filePath("edifici.ondaviva");
    // The bounds narrowed, as a machine may narrow them: 0.4 GB and 3 s.
    const Run result =
        run({"--crea-sito", out, "--planimetria", plan, "--edifici", layer}, "400000000,3");
    const QString start = "--edifici: Il livello GIS non si può leggere: la lettura di \"" +
                          QDir::toNativeSeparators(layer) + "\" ";
    QVERIFY2(result.err == "ondaviva: " + start + "ha superato i 3 secondi.\n" ||
                 result.err == "ondaviva: " + start + "richiede più di 0.4 GB di memoria.\n",
             qPrintable(result.err));
    refused(result, start, out);
}

// The reader of a layer that would take its whole minute, killed from outside.
void TestHostileFiles::killedReaderIsNamed()
{
    const QString plan = placedPlan();
    QVERIFY(!plan.isEmpty());
    const QString layer = m_dir.filePath("ucciso.dxf");
    QVERIFY(test::writeBytes(layer, test::nestedBlocksDxf()));
    const QString out = m_dir.filePath("ucciso.ondaviva");
    int killed = 0;
    const Run result =
        run({"--crea-sito", out, "--planimetria", plan, "--edifici", layer}, {}, [&](qint64 pid) {
            QElapsedTimer clock;
            clock.start();
            while (!killed && clock.elapsed() < 20'000) {
                // The layer's reader, not the plan's.
                for (const qint64 reader : childrenOf(pid, {"--lettore-gis", "ucciso.dxf"}))
                    killed += ::kill(pid_t(reader), SIGKILL) == 0;
                QTest::qWait(100);
            }
        });
    QCOMPARE(killed, 1);
    refused(result,
            "--edifici: Il livello GIS non si può leggere: il programma che legge \"" +
                QDir::toNativeSeparators(layer) + "\" è terminato dal segnale 9 (SIGKILL).",
            out);
}

QTEST_MAIN(TestHostileFiles)
#include "tst_hostilefiles.moc"
