// The window and --crea-sito make one site: the same plan placed on the map by the same two
// points, the same sources, points and buildings, written byte for byte alike.
#include "model/compliance.h"
#include "model/sitefile.h"
#include "surface/canvas.h"
#include "surface/sitemap.h"
#include "tests/maplayersample.h"
#include "tests/ui/windowfixture.h"
#include "ui/commands/buildingcommands.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace ondaviva;

namespace {

// The plan at 1 m a pixel from E 514000, N 5034480, north up: canvas (0, 0) and (100, 0).
const QStringList controlPoints{"0", "0", "514000", "5034480", "100", "0", "514100", "5034480"};

} // namespace

class TestTwoFaces : public QObject
{
    Q_OBJECT
private slots:
    void init() { f = std::make_unique<test::WindowFixture>(); }
    void cleanup() { f.reset(); }

    void oneSiteFromBothFaces();

private:
    // The site the window makes by Apri planimetria, Georeferenzia planimetria, Importa
    // sorgenti, Importa punti and Edifici > Importa, saved by Salva sito.
    void makeInTheWindow(const QString &out)
    {
        f->prompts->fileAnswers = {m_plan};
        f->window->maprimappaClick();
        f->window->mgeorefClick();
        f->press(1, 0, 0);
        f->prompts->inDialog = [](QDialog &dialog) {
            const char *names[] = {"est1", "nord1", "est2", "nord2"};
            const QStringList typed{"514000", "5034480", "514100", "5034480"};
            for (int i = 0; i < 4; ++i)
                dialog.findChild<QLineEdit *>(names[i])->setText(typed[i]);
            dialog.findChild<QComboBox *>("crs")->setEditText("EPSG:32632");
            dialog.accept();
        };
        f->press(1, 100, 0);
        // The attributes as offered: those the layer seems to hold.
        f->prompts->inDialog = [](QDialog &dialog) { dialog.accept(); };
        f->prompts->fileAnswers = {m_sources};
        f->window->mimportasorgentiClick();
        f->prompts->fileAnswers = {m_points};
        f->window->mimportapuntiClick();
        f->prompts->fileAnswers = {m_layer};
        f->window->buildingCommands().importClick();
        f->prompts->inDialog = nullptr;
        f->prompts->fileAnswers = {out};
        f->window->msalvasitoClick();
    }
    // The program as a script runs it, in an installation of its own.
    int makeOnTheCommandLine(const QString &out, QString *err)
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.remove("QT_QPA_PLATFORM");
        env.insert("ONDAVIVA_HOME", m_cliHome.path());
        process.setProcessEnvironment(env);
        process.start(qEnvironmentVariable("ONDAVIVA_PROGRAM"),
                      QStringList{"--crea-sito", out, "--planimetria", m_plan, "--controllo"} +
                          controlPoints +
                          QStringList{"--crs", "EPSG:32632", "--sorgenti", m_sources, "--punti",
                                      m_points, "--edifici", m_layer});
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
            return -1;
        *err = QString::fromUtf8(process.readAllStandardError());
        return process.exitCode();
    }

    QTemporaryDir m_dir;
    QTemporaryDir m_cliHome;
    QString m_plan, m_sources, m_points, m_layer;
    std::unique_ptr<test::WindowFixture> f;
};

// A sector 21.5 m up at canvas (50, 40), two points (one 4.5 m up, one at the plane), three
// buildings of a GeoPackage layer in UTM 32N.
void TestTwoFaces::oneSiteFromBothFaces()
{
    m_plan = m_dir.filePath("pianta.png");
    QVERIFY(test::whitePlan().save(m_plan));
    QVERIFY(test::writeBytes(m_dir.filePath("settore.ant"), test::axisAntenna()));
    m_sources = m_dir.filePath("sorgenti.csv");
    QVERIFY(test::writeBytes(m_sources, "nome;est;nord;quota;azimut;potenza;antenna;frequenza\n"
                                        "Tetto;514050;5034440;21,5;90;12,5;settore.ant;900\n"));
    m_points = m_dir.filePath("punti.csv");
    QVERIFY(test::writeBytes(m_points, "nome,est,nord,quota,ambiente\n"
                                       "Balcone,514070,5034420,4.5,interno con finestre\n"
                                       "Cortile,514075,5034420,,esterno\n"));
    m_layer = test::writeLayer(m_dir.path(), "edifici.gpkg", test::utmBuildingsText(),
                               {"-f", "GPKG", "-a_srs", "EPSG:32632"});
    if (m_layer.isEmpty())
        QSKIP("ogr2ogr could not write the layer");

    const QString fromWindow = m_dir.filePath("finestra.ondaviva");
    makeInTheWindow(fromWindow);
    const QString fromCommandLine = m_dir.filePath("riga.ondaviva");
    QString err;
    QCOMPARE(makeOnTheCommandLine(fromCommandLine, &err), 0);
    QVERIFY2(err.isEmpty(), qPrintable(err));

    const QByteArray window = test::readBytes(fromWindow);
    const QByteArray commandLine = test::readBytes(fromCommandLine);
    QVERIFY(!window.isEmpty());
    const Read<SiteFile> site = readSiteFile(fromWindow);
    QVERIFY2(site, qPrintable(site.error()));
    QCOMPARE(site->site.sources.size(), std::size_t(1));
    QCOMPARE(site->site.verificationPoints.size(), std::size_t(2));
    QCOMPARE(site->site.buildings.size(), std::size_t(3));
    QCOMPARE(commandLine, window);

    // Each label at its point's own height: the canvas is the site drawn again from scratch,
    // which marks each point with the value the tables give it.
    const QImage canvas = QImage::fromData(site->canvasPng).convertToFormat(QImage::Format_RGB32);
    Canvas redrawn(canvas.size(), Qt::white, true);
    redrawSite(redrawn, test::whitePlan(), site->site, site->levels);
    QCOMPARE(canvas, redrawn.image().convertToFormat(QImage::Format_RGB32));
    // The balcony's height gives a value of its own, which the plane's would not.
    Site atThePlane = site->site;
    atThePlane.verificationPoints[0].height.reset();
    const double own = totalFieldsAtPoints(site->site)[0];
    QVERIFY(own > 0.0);
    QVERIFY(own != totalFieldsAtPoints(atThePlane)[0]);
}

QTEST_MAIN(TestTwoFaces)
#include "tst_twofaces.moc"
