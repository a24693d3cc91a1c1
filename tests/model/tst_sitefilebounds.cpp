// The site file's bounds that its own writing must keep: a place on the map within its
// system's area of use, messages of one line whatever the file holds, the largest plan it
// keeps, and no file written that the reader would refuse for its size.

#include "model/filebytes.h"
#include "model/messages.h"
#include "model/sitefile.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>
#include <QtTest>

using namespace ondaviva;

namespace {

const QString path = QStringLiteral("sito.ondaviva");

QJsonObject smallestSite()
{
    return QJsonObject{{"format", "ondaviva-site"},
                       {"version", 1},
                       {"metresPerPixel", 0.5},
                       {"levels", QJsonArray{20, 6, 4, 3}},
                       {"sources", QJsonArray{}}};
}

QByteArray withKey(const char *key, const QJsonValue &value)
{
    QJsonObject root = smallestSite();
    root.insert(QLatin1String(key), value);
    return QJsonDocument(root).toJson();
}

QJsonObject place(const QString &crs, double east0, double north0)
{
    return QJsonObject{{"crs", crs}, {"east0", east0}, {"north0", north0}, {"rotation", 0}};
}

// The first bytes of a PNG of width x height pixels: all the reader looks at.
QByteArray pngHeader(quint32 width, quint32 height)
{
    QByteArray png("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16);
    png.resize(33);
    qToBigEndian(width, png.data() + 16);
    qToBigEndian(height, png.data() + 20);
    png[24] = 8;
    return png;
}

} // namespace

class TestSiteFileBounds : public QObject
{
    Q_OBJECT
private slots:
    void placeOutsideTheAreaOfUseRefused_data();
    void placeOutsideTheAreaOfUseRefused();
    void placesOnTheMapOpenAsBefore_data();
    void placesOnTheMapOpenAsBefore();
    void geographicSystemSaidAsSuch();
    void messagesAreOneLine_data();
    void messagesAreOneLine();
    void largestPlanReadsBack();
    void siteTooLargeToReadIsNotWritten();
};

void TestSiteFileBounds::placeOutsideTheAreaOfUseRefused_data()
{
    QTest::addColumn<QJsonObject>("georeference");
    QTest::addColumn<QString>("problem");
    const QString utm = QStringLiteral(", che è fuori dall'area d'uso del sistema \"EPSG:32632\" "
                                       "(est da -501936 a 1501936 m, nord da -9329005 a 18658010 "
                                       "m).");
    const QString keys = QStringLiteral("le chiavi \"georeference.east0\" e "
                                        "\"georeference.north0\" pongono il punto (0, 0) della "
                                        "tela a ");
    QTest::newRow("UTM 32N, in the Pacific")
        << place("EPSG:32632", -5000000, 5034000) << keys + "E -5000000 N 5034000" + utm;
    QTest::newRow("UTM 32N, past the pole")
        << place("EPSG:32632", 514000, 1e308) << keys + "E 514000 N 1E+308" + utm;
    QTest::newRow("UTM 32N, far east")
        << place("EPSG:32632", 1e15, 5034000) << keys + "E 1E+15 N 5034000" + utm;
    QTest::newRow("Monte Mario at the false origin")
        << place("EPSG:3003", 0, 0) << keys + "E 0 N 0, che è fuori dall'area d'uso del sistema";
}

// Refused naming the keys, as every other value the reader refuses.
void TestSiteFileBounds::placeOutsideTheAreaOfUseRefused()
{
    QFETCH(QJsonObject, georeference);
    QFETCH(QString, problem);
    const Read<SiteFile> read = parseSiteFile(withKey("georeference", georeference), path);
    QVERIFY(!read);
    QVERIFY2(read.error().startsWith("Il file \"sito.ondaviva\" non è un file di sito valido: " +
                                     problem),
             qPrintable(read.error()));
}

void TestSiteFileBounds::placesOnTheMapOpenAsBefore_data()
{
    QTest::addColumn<QJsonObject>("georeference");
    QTest::newRow("UTM 32N, Turin") << place("EPSG:32632", 396000, 4991000);
    QTest::newRow("UTM 32N, all of Italy beyond its strip")
        << place("EPSG:32632", 1200000, 4500000);
    QTest::newRow("RDN2008 UTM 33N, Bari") << place("EPSG:6708", 655000, 4556000);
    QTest::newRow("Monte Mario 1, Milan") << place("EPSG:3003", 1514000, 5034000);
    QTest::newRow("Monte Mario 2, Rome") << place("EPSG:3004", 2313000, 4640000);
}

void TestSiteFileBounds::placesOnTheMapOpenAsBefore()
{
    QFETCH(QJsonObject, georeference);
    const Read<SiteFile> read = parseSiteFile(withKey("georeference", georeference), path);
    QVERIFY2(read, qPrintable(read.error()));
    QCOMPARE(read->georeference->east0, georeference.value("east0").toDouble());
    QCOMPARE(read->georeference->north0, georeference.value("north0").toDouble());
}

void TestSiteFileBounds::geographicSystemSaidAsSuch()
{
    const Read<SiteFile> read =
        parseSiteFile(withKey("georeference", place("EPSG:4326", 9, 45)), path);
    QVERIFY(!read);
    QCOMPARE(read.error(), QStringLiteral("Il file \"sito.ondaviva\" non è un file di sito valido: "
                                          "la chiave \"georeference.crs\" vale \"EPSG:4326\": "
                                          "EPSG:4326 è un sistema geografico: serve un sistema "
                                          "proiettato, in metri, per esempio EPSG:32632."));
}

void TestSiteFileBounds::messagesAreOneLine_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    const QString longText = QString(200, QLatin1Char('x'));
    QTest::newRow("a system with a line break")
        << withKey("georeference", place("EPSG:32632\nEPSG:4326", 514000, 5034000))
        << "\"EPSG:32632\\x0aEPSG:4326\"";
    QTest::newRow("a long system")
        << withKey("georeference", place("EPSG:" + longText, 514000, 5034000))
        << "\"EPSG:" + QString(55, 'x') + "…\"";
    QTest::newRow("a norm with a line break") << withKey("norm", "it-2024\n") << "\"it-2024\\x0a\"";
    QTest::newRow("a long norm") << withKey("norm", longText) << "\"" + QString(60, 'x') + "…\"";
    QJsonObject from = place("EPSG:32632", 514000, 5034000);
    from.insert("from", "geo\r\nTiff");
    QTest::newRow("a source of the place with a line break")
        << withKey("georeference", from) << "\"geo\\x0d\\x0aTiff\"";
    QTest::newRow("a point's environment")
        << withKey("points", QJsonArray{QJsonObject{{"x", 1}, {"y", 1}, {"environment", longText}}})
        << "\"" + QString(60, 'x') + "…\"";
    // As the fuzzer found it: a building refused by its own rule, its name quoted there.
    QTest::newRow("a building's name")
        << withKey("buildings",
                   QJsonArray{QJsonObject{
                       {"name", QStringLiteral("Scu\x01"
                                               "a")},
                       {"outline", QJsonArray{QJsonArray{150, 230}, QJsonArray{170, 230},
                                              QJsonArray{170, 250}}},
                       {"height", 0},
                       {"floors", 3}}})
        << "Scu\\x01a";
}

// Whatever the file holds, its refusal is one line that quotes a value cut short.
void TestSiteFileBounds::messagesAreOneLine()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    const Read<SiteFile> read = parseSiteFile(bytes, path);
    QVERIFY(!read);
    QCOMPARE(read.error(), oneLine(read.error()));
    QVERIFY2(read.error().contains(shown), qPrintable(read.error()));
}

// The largest plan the program keeps is one the reader takes; one pixel more it is not.
void TestSiteFileBounds::largestPlanReadsBack()
{
    SiteFile file;
    file.site.planPng = pngHeader(maxPlanSide, maxPlanSide);
    file.site.planScale = double(planCanvasSize.height()) / maxPlanSide;
    const Read<SiteFile> read = parseSiteFile(siteFileText(file), path);
    QVERIFY2(read, qPrintable(read.error()));
    QVERIFY(*read == file);
    QVERIFY(!unreadableSiteProblem(file, path));

    file.site.planPng = pngHeader(maxPlanSide, maxPlanSide + 1);
    QVERIFY(unreadableSiteProblem(file, path));
}

// A site whose text the reader would refuse for its size before reading it is not written.
void TestSiteFileBounds::siteTooLargeToReadIsNotWritten()
{
    SiteFile file;
    // A plan's PNG of the largest size the window keeps, and more beside it than a site holds.
    QByteArray plan = pngHeader(maxPlanSide, maxPlanSide);
    plan.append(QByteArray(maxSiteFileBytes * 4 / 5, '\0'));
    file.site.planPng = plan;
    const std::optional<QString> problem = unreadableSiteProblem(file, path);
    QVERIFY(problem);
    QCOMPARE(*problem, QStringLiteral("il file del sito sarebbe di 68.3 MB, oltre i 64 MB che un "
                                      "file di sito può avere"));
}

QTEST_GUILESS_MAIN(TestSiteFileBounds)
#include "tst_sitefilebounds.moc"
