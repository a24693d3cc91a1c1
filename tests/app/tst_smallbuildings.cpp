// The program run as a script runs it, on a technical room too small to hold a pixel centre
// beside an antenna: --verifica reads its floor at its own outline, the value --campo with
// --quota prints at the point it names.

#include "model/sitefile.h"
#include "tests/buildingsample.h"
#include "tests/programrun.h"
#include "tests/testutils.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

using namespace ondaviva;

class TestSmallBuildings : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_program = qEnvironmentVariable("ONDAVIVA_PROGRAM");
        QVERIFY2(QFileInfo(m_program).isExecutable(), "ONDAVIVA_PROGRAM names no program");
        QVERIFY(m_home.isValid());
    }

    void roomBesideAnAntenna()
    {
        // 0.25 m a pixel: 1.9 x 0.15 m is 7.6 x 0.6 pixels, between the rows 240 and 241.
        SiteFile file;
        file.metresPerPixel = 0.25f;
        file.site.sources = {test::raisedCircleSource(100, 240, 1000.0f, 0.25f, 3.0, 900.0)};
        Building room;
        room.name = QStringLiteral("Locale tecnico");
        room.outline = {{110.2, 240.2}, {117.8, 240.2}, {117.8, 240.8}, {110.2, 240.8}};
        room.height = 3.0;
        room.floors = 1;
        file.site.buildings = {room};
        QTemporaryDir dir;
        const QString site = dir.filePath("locale.ondaviva");
        QVERIFY(test::writeBytes(site, siteFileText(file)));

        const auto [code, out, err] = run({"--verifica", site});
        QCOMPARE(err, QString());
        QCOMPARE(code, 1); // over 20 V/m: it does not comply
        const QJsonObject root = QJsonDocument::fromJson(out.toUtf8()).object();
        QVERIFY(!root.value("complies").toBool());
        const QJsonObject building = root.value("buildings").toArray().at(0).toObject();
        QVERIFY(!building.value("complies").toBool());
        const QJsonObject floor = building.value("floors").toArray().at(0).toObject();
        QCOMPARE(floor.value("x").toDouble(), 110.2);
        QCOMPARE(floor.value("y").toDouble(), 240.2);
        QVERIFY(floor.value("field").toDouble() > 20.0);

        const auto [campoCode, field, campoErr] =
            run({"--campo", site, QString::number(floor.value("x").toDouble(), 'g', 17),
                 QString::number(floor.value("y").toDouble(), 'g', 17), "--quota", "1.5"});
        QCOMPARE(campoErr, QString());
        QCOMPARE(campoCode, 0);
        QCOMPARE(field.trimmed(), QString::number(floor.value("field").toDouble(), 'f', 3));
    }

private:
    using Run = test::ProgramRun;

    Run run(const QStringList &arguments)
    {
        return test::runProgram(m_program, arguments, m_home.path());
    }

    QString m_program;
    QTemporaryDir m_home;
};

QTEST_GUILESS_MAIN(TestSmallBuildings)
#include "tst_smallbuildings.moc"
