// GeoTIFF plans and GIS layers read by the child: only what was asked comes back, checked as
// any outside input; a hostile file is refused within the bounds, a child that dies is named,
// no file beside the one named is read, and the network is never reached.

#include "model/gisanswer.h"
#include "model/sitefile.h"
#include "tests/geotiffsample.h"
#include "tests/hostilegis.h"
#include "tests/maplayersample.h"
#include "tests/testutils.h"
#include "workfiles/geofiles.h"
#include "workfiles/gisreader.h"
#include "workfiles/planformats.h"

#include <QBuffer>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

using namespace ondaviva;

namespace {

const QString program = QStringLiteral(ONDAVIVA_PROGRAM_FILE);

// The processes this test started that are still there, ended or not.
int childProcesses()
{
    // The process number is kept as text because the fields of /proc are compared as bytes,
    // without parsing them.
    const QByteArray me = QByteArray::number(QCoreApplication::applicationPid());
    int children = 0;
    QDirIterator processes(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (processes.hasNext()) {
        QFile stat(processes.next() + QStringLiteral("/stat"));
        // A process may end between the listing and this open, and folders of /proc that are no
        // process have no stat file; both are passed over.
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // The second field is the command's name in parentheses and may itself hold spaces or
        // parentheses, so the split starts after the last one. "4242 (a b) S 4200 1" leaves "S
        // 4200 1": field 0 is the state and field 1 the parent.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        // The condition adds 1 or 0. A child that has ended but was never waited for keeps its
        // entry in /proc, so it counts too.
        children += fields.size() > 1 && fields.at(1) == me;
    }
    return children;
}

// The Seccomp line of each child's status: 2 when a filter holds it.
QStringList childFilters()
{
    const QByteArray me = QByteArray::number(QCoreApplication::applicationPid());
    QStringList filters;
    QDirIterator processes(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (processes.hasNext()) {
        const QString folder = processes.next();
        QFile stat(folder + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        // Only direct children pass; the test's own process and the children of a child have
        // another parent.
        if (fields.size() < 2 || fields.at(1) != me)
            continue;
        QFile status(folder + QStringLiteral("/status"));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &entry : status.readAll().split('\n'))
            if (entry.startsWith("Seccomp:"))
                filters << QString::fromLatin1(entry.mid(8).trimmed());
    }
    return filters;
}

QString shown(const QString &path)
{
    // Messages show paths with the platform's separators, so the expected texts must be built the
    // same way.
    return QDir::toNativeSeparators(path);
}

// A layer of two buildings, the first with a courtyard, as the child sends it.
MapLayer courtyardLayer()
{
    MapLayer layer;
    layer.crs = QStringLiteral("EPSG:32632");
    layer.fields = {QStringLiteral("nome"), QStringLiteral("altezza"), QStringLiteral("piani")};
    // The outer ring and the hole run in opposite directions, and the values mix text, a decimal
    // and a whole number, so a round trip has to keep all of these.
    MapLayer::Shape court{{{0, 0}, {30, 0}, {30, 30}, {0, 30}},
                          {QStringLiteral("Corte"), 12.5, 4},
                          1,
                          {{{10, 10}, {10, 20}, {20, 20}, {20, 10}}}};
    // Row 3 follows row 1: a gap in the rows is allowed, as when a feature between them gives no
    // polygon. Two of its three values are null and must come back null.
    MapLayer::Shape plain{{{40, 0}, {50, 0}, {50, 10}}, {QVariant(), qlonglong(6), QVariant()}, 3};
    layer.shapes = {court, plain};
    return layer;
}

GisPicture smallPicture()
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::white);
    GisPicture picture;
    // The picture is half the file's size on each side, so a mix-up of the two sizes would show in
    // the comparison.
    picture.fileSize = QSize(8, 6);
    picture.size = image.size();
    // The buffer writes straight into the picture's own bytes, which are complete once the image
    // has been saved.
    QBuffer buffer(&picture.png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // In GDAL's order: E of the corner, pixel width, a rotation, N of the corner, a rotation,
    // pixel height. The height is negative because rows go south.
    picture.transform = {514000, 2, 0, 5034480, 0, -2};
    picture.crs = QStringLiteral("EPSG:32632");
    return picture;
}

// The bytes of a double, little-endian, as the answer holds it.
QByteArray f64(double v)
{
    char b[8];
    qToLittleEndian(v, b);
    // The length is given because the bytes of a double may contain zeros, at which a plain C
    // string would end.
    return QByteArray(b, 8);
}

} // namespace

class TestGisChild : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Qt Test runs this before every test function and every data row, so the bounds one test
    // tightens do not reach the next.
    void init();
    void answersReadBack();
    void hostileAnswersRefused_data();
    void hostileAnswersRefused();
    void layerComesBackWithItsHoles();
    void hostileLayerRefusedWithinTheBound_data();
    void hostileLayerRefusedWithinTheBound();
    void stoppedLayerSaysNothing();
    void geoTiffBombRefusedFromItsHeader();
    void largeGeoTiffComesBackWhole();
    void childThatDiesIsNamed_data();
    void childThatDiesIsNamed();
    void networkNeverReached_data();
    void networkNeverReached();
    void virtualNamesNeverReachTheNetwork();
    void filesBesideAGeoTiffChangeNothing();
    void worldFileAloneOpensAPicture();
    void geoTiffOutsideItsSystemRefused();
    void tooManyBuildingsRefused();
    void largeLayerRefusedBeforeReading_data();
    void largeLayerRefusedBeforeReading();

private:
    QTemporaryDir m_dir;
};

void TestGisChild::initTestCase()
{
    // Without the built program the tests that read through the child could only report that it
    // did not start, so this is checked once, first.
    QVERIFY(QFileInfo(program).isExecutable());
    QVERIFY(m_dir.isValid());
}

void TestGisChild::init()
{
    pdfBounds() = PdfBounds{};
    // The bounds are global and some tests change the time, the memory or the program. They start
    // again from 60 seconds and 2 GB.
    gisBounds() = ChildBounds{program, std::chrono::seconds(60), 2'000'000'000};
}

void TestGisChild::answersReadBack()
{
    const MapLayer layer = courtyardLayer();
    // The second argument is the longest side accepted for a picture. It does not count for a
    // layer, which is read back even with 1.
    const std::optional<GisAnswer> readLayer = parseGisAnswer(gisAnswerBytes(layer), 1);
    QVERIFY(readLayer);
    const MapLayer &back = std::get<MapLayer>(*readLayer);
    QCOMPARE(back.crs, layer.crs);
    QCOMPARE(back.fields, layer.fields);
    QCOMPARE(back.shapes.size(), std::size_t(2));
    QCOMPARE(back.shapes[0].ring, layer.shapes[0].ring);
    QCOMPARE(back.shapes[0].holes, layer.shapes[0].holes);
    QCOMPARE(back.shapes[0].values, layer.shapes[0].values);
    QCOMPARE(back.shapes[1].values, layer.shapes[1].values);
    QCOMPARE(back.shapes[1].feature, 3);

    const GisPicture picture = smallPicture();
    // The picture is 4 × 3 pixels, within the 8 asked for.
    const std::optional<GisAnswer> readPicture = parseGisAnswer(gisAnswerBytes(picture), 8);
    QVERIFY(readPicture);
    QVERIFY(std::get<GisPicture>(*readPicture) == picture);

    const GisRefusal refusal{GisRefusal::Reason::TooLarge, 100000, 100000};
    const std::optional<GisAnswer> readRefusal = parseGisAnswer(gisAnswerBytes(refusal), 8);
    QVERIFY(readRefusal);
    // The variant must hold the very kind that was sent: std::get throws on another one.
    QVERIFY(std::get<GisRefusal>(*readRefusal) == refusal);
}

void TestGisChild::hostileAnswersRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("maxSide");
    // Nearly every row starts from a good answer and spoils one thing in it, so the refusal can be
    // laid to that thing.
    const QByteArray layer = gisAnswerBytes(courtyardLayer());
    const QByteArray picture = gisAnswerBytes(smallPicture());
    QTest::newRow("empty") << QByteArray() << 8;
    // Byte 5 holds the version and byte 6 the kind, so the contents of an answer start at byte 7.
    QTest::newRow("another version") << QByteArray(layer).replace(5, 1, "\x02") << 8;
    QTest::newRow("cut short") << layer.left(layer.size() - 1) << 8;
    // Together with the row before, this asks for an exact length: one byte less and one byte more
    // are both refused.
    QTest::newRow("a byte too many") << layer + 'x' << 8;
    QTest::newRow("unknown kind") << QByteArray(layer).replace(6, 1, "Q") << 8;
    // The first corner of the first ring, after the kind, the system, the fields and the
    // shape's counts.
    const qsizetype corner = 7 + (4 + 10) + 4 + (4 + 4) + (4 + 7) + (4 + 5) + 4 + 4 + 4 + 4;
    // Checks the sum above against the bytes, so that a change in the layout is noticed here and
    // the rows below do not spoil some other field.
    QCOMPARE(layer.mid(corner, 8), f64(0));
    QTest::newRow("corner not a number")
        << QByteArray(layer).replace(corner, 8, f64(std::numeric_limits<double>::quiet_NaN())) << 8;
    // This value is finite, so a check for numbers alone would let it through; the size of a
    // coordinate has to be bounded as well.
    QTest::newRow("corner beyond any system")
        << QByteArray(layer).replace(corner, 8, f64(1e300)) << 8;
    // The ring's count: four corners said to be four thousand million.
    QTest::newRow("count beyond the bytes")
        << QByteArray(layer).replace(corner - 4, 4, QByteArray("\xff\xff\xff\xff", 4)) << 8;
    // The system's text starts after its own length, at byte 11. The replacement also has ten
    // characters, so the lengths still agree and only the code is wrong.
    QTest::newRow("system not an EPSG code")
        << QByteArray(layer).replace(7 + 4, 10, QByteArray("EPSG:3263x")) << 8;
    // Byte 29 is the first letter of "nome". The byte 0xff cannot occur in UTF-8, and the text
    // keeps its four bytes.
    QTest::newRow("text not UTF-8")
        << QByteArray(layer).replace(7 + 4 + 10 + 4 + 4, 4, QByteArray("n\xffme")) << 8;
    // The same good picture that answersReadBack accepts with 8: its width of 4 is beyond the 3
    // asked for here.
    QTest::newRow("picture larger than asked") << picture << 3;
    // The transform's second term, its pixel's width, made 0.
    QTest::newRow("pixels not square") << QByteArray(picture).replace(7 + 8 + 8, 8, f64(0)) << 8;
    MapLayer many;
    // One building above the limit, the smallest number that has to be refused.
    many.shapes.assign(std::size_t(maxLayerBuildings) + 1,
                       MapLayer::Shape{{{0, 0}, {1, 0}, {1, 1}}, {}, 1});
    QTest::newRow("too many buildings") << gisAnswerBytes(many) << 8;
    MapLayer backwards = courtyardLayer();
    // Row 0 after row 1. Rows may repeat, as for the parts of a multipolygon, and may leave gaps,
    // but they may not go back.
    backwards.shapes[1].feature = 0;
    QTest::newRow("rows out of order") << gisAnswerBytes(backwards) << 8;
    MapLayer longText = courtyardLayer();
    longText.fields[0] = QString(maxLayerTextLength + 1, QLatin1Char('a'));
    QTest::newRow("name too long") << gisAnswerBytes(longText) << 8;
}

void TestGisChild::hostileAnswersRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, maxSide);
    QVERIFY(!parseGisAnswer(bytes, maxSide));
}

void TestGisChild::layerComesBackWithItsHoles()
{
    const QString path = m_dir.filePath("corte.geojson");
    // Both rings are closed in the text, with five positions each; the reader has to drop the
    // repeated one and leave four.
    QVERIFY(test::writeBytes(
        path, R"({"type":"FeatureCollection","features":[{"type":"Feature",)"
              R"("properties":{"nome":"Corte","altezza":12.5},"geometry":{"type":"Polygon",)"
              R"("coordinates":[[[9,45],[9.001,45],[9.001,45.001],[9,45.001],[9,45]],)"
              R"([[9.0004,45.0004],[9.0004,45.0006],[9.0006,45.0006],[9.0006,45.0004],)"
              R"([9.0004,45.0004]]]}}]})"));
    const Read<MapLayer> child = readLayerFile(path);
    QVERIFY2(child, qPrintable(child.error()));
    // The same file read within this process is the reference: passing through the child must
    // change neither the fields, the values nor the courtyard.
    const Read<MapLayer> here = readMapLayer(path);
    QVERIFY2(here, qPrintable(here.error()));
    QCOMPARE(child->crs, QStringLiteral("EPSG:4326"));
    QCOMPARE(child->fields, here->fields);
    QCOMPARE(child->shapes.size(), std::size_t(1));
    QCOMPARE(child->shapes[0].ring.size(), std::size_t(4));
    QCOMPARE(child->shapes[0].holes.size(), std::size_t(1));
    QCOMPARE(child->shapes[0].holes[0], here->shapes[0].holes[0]);
    QCOMPARE(child->shapes[0].holes[0].front(), QPointF(9.0004, 45.0004));
    QCOMPARE(child->shapes[0].values, here->shapes[0].values);
    // Zero also means that the child was waited for, since one that had only ended would still be
    // counted.
    QCOMPARE(childProcesses(), 0);
}

void TestGisChild::hostileLayerRefusedWithinTheBound_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("DXF of nested blocks") << "dxf";
    QTest::newRow("GeoPackage view without end") << "gpkg";
}

void TestGisChild::hostileLayerRefusedWithinTheBound()
{
    QFETCH(QString, kind);
    QString path;
    if (kind == QLatin1String("dxf")) {
        path = m_dir.filePath("blocchi.dxf");
        const QByteArray dxf = test::nestedBlocksDxf();
        // The file is under 10 kB, so no limit on its size can refuse it: its cost appears only
        // when the blocks are expanded.
        QVERIFY(dxf.size() < 10'000);
        QVERIFY(test::writeBytes(path, dxf));
    } else {
        path = test::writeEndlessView(m_dir.path(), "vista.gpkg");
        if (path.isEmpty())
            QSKIP("ogr2ogr or ogrinfo is not installed");
    }
    gisBounds().time = std::chrono::seconds(3);
    // Shown as "0.4 GB" in the message. It is well below the usual 2 GB, so that a layer that
    // grows quickly meets it within the few seconds given.
    gisBounds().memory = 400'000'000;
    int begun = 0;
    int ended = 0;
    int ticks = 0;
    QStringList filters;
    QTimer ticking;
    QObject::connect(&ticking, &QTimer::timeout, [&] {
        // Once the child has begun reading, it holds its filter against the network.
        if (++ticks == 20)
            filters = childFilters();
    });
    ticking.start(50);
    ChildWait wait;
    // The function handed over would stop the reading; this test ignores it, so only the bounds
    // can end the child.
    wait.begin = [&](const std::function<void()> &) { ++begun; };
    wait.end = [&] { ++ended; };
    QElapsedTimer clock;
    clock.start();
    const Read<MapLayer> read = readLayerFile(path, wait);
    QVERIFY(!read);
    const QString start =
        "Il livello GIS non si può leggere: la lettura di \"" + shown(path) + "\" ";
    // Which bound is met first depends on the machine and on the file, so either message is right.
    const QStringList reasons = {start + "ha superato i 3 secondi.",
                                 start + "richiede più di 0.4 GB di memoria."};
    QVERIFY2(reasons.contains(read.error()), qPrintable(read.error()));
    // Five times the limit of 3 seconds, which leaves room for a slow machine but not for a child
    // that goes on.
    QVERIFY2(clock.elapsed() < 15'000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(begun, 1);
    // The end is announced once even though the reading failed, so a caller can open its waiting
    // window in begin and close it in end.
    QCOMPARE(ended, 1);
    // The event loop ran while the child worked.
    QVERIFY2(ticks >= 20, qPrintable(QString::number(ticks)));
    // A list of one entry: a single child was running at that moment and it was under a filter. It
    // is filled only at the twentieth tick, hence the check on the ticks before it.
    QCOMPARE(filters, QStringList{"2"});
    QCOMPARE(childProcesses(), 0);
}

void TestGisChild::stoppedLayerSaysNothing()
{
    const QString path = m_dir.filePath("fermato.dxf");
    QVERIFY(test::writeBytes(path, test::nestedBlocksDxf()));
    QTimer stopper;
    stopper.setSingleShot(true);
    ChildWait wait;
    // The reader hands over a function that stops the child. The timer calls it after half a
    // second, from the event loop that runs during the wait, as a user's cancel button would.
    wait.begin = [&](const std::function<void()> &stop) {
        QObject::connect(&stopper, &QTimer::timeout, stop);
        stopper.start(500);
    };
    // Once the reading is over the timer must no longer call the stop function, which belongs to a
    // wait that has ended.
    wait.end = [&] { stopper.disconnect(); };
    QElapsedTimer clock;
    clock.start();
    const Read<MapLayer> read = readLayerFile(path, wait);
    QVERIFY(!read);
    // A stop asked for by the caller is still a failed read, but with no message: that is how it
    // is told apart from an error to show.
    QCOMPARE(read.error(), QString());
    // The time bound here is the 60 seconds set by init, so an end within 15 comes from the stop.
    QVERIFY(clock.elapsed() < 15'000);
    QCOMPARE(childProcesses(), 0);
}

// 100,000 × 100,000 pixels in 300 bytes: refused by its header, the child never started.
void TestGisChild::geoTiffBombRefusedFromItsHeader()
{
    const QString path = m_dir.filePath("bomba.tif");
    QVERIFY(test::writeBytes(path, test::tiffBytes(100000, 100000)));
    // The file is recognised as a GeoTIFF, the third format, so the refusal comes from that
    // format's reader and not from the plain pictures' one.
    QCOMPARE(planFormatFor(path), &planFormats()[2]);
    PlanReading reading;
    int begun = 0;
    // begin is called when a child is waited for, so a count of zero shows that none was.
    reading.wait.begin = [&](const std::function<void()> &) { ++begun; };
    const Read<OpenedPlan> read = readPlan(path, reading);
    QVERIFY(!read);
    const QString says = "Il GeoTIFF \"" + shown(path) +
                         "\" è di 100000 × 100000 pixel, oltre i 16000 × 16000 che si possono "
                         "aprire: la planimetria non è cambiata.";
    QCOMPARE(read.error(), says);
    QCOMPARE(begun, 0);
    // The child, should it be asked, refuses it by the same header before any pixel.
    QCOMPARE(readGeoTiff(path, maxPlanSide).error(), says);
}

// 6,000 × 6,000 pixels, 144 MB as the program holds them: over Qt's usual limit for one
// picture, and still read whole.
void TestGisChild::largeGeoTiffComesBackWhole()
{
    const QString path = m_dir.filePath("grande.tif");
    QVERIFY(test::writeBytes(path, test::tiffBytes(6000, 6000)));
    const Read<OpenedPlan> read = readPlan(path, {});
    QVERIFY2(read, qPrintable(read.error()));
    QCOMPARE(read->picture.size(), QSize(6000, 6000));
    // The position is optional: a picture without one opens too, so it is checked before its
    // transform is read.
    QVERIFY(read->placed);
    // The corner is at E 514000, N 5034480, with pixels of 1 m; nothing was scaled down, as the
    // full size above also shows.
    const std::array<double, 6> transform = {514000, 1, 0, 5034480, 0, -1};
    QCOMPARE(read->placed->transform, transform);
}

void TestGisChild::childThatDiesIsNamed_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("reason");
    // $$ is the shell's own number and the shell is the child itself, so the reader sees a death
    // by signal and not an exit code.
    QTest::newRow("killed") << QByteArray("kill -KILL $$")
                            << "il programma che legge \"%1\" è terminato dal segnale 9 (SIGKILL)";
    QTest::newRow("crashed") << QByteArray("kill -SEGV $$")
                             << "il programma che legge \"%1\" è terminato dal segnale 11 "
                                "(SIGSEGV)";
    QTest::newRow("failed") << QByteArray("exit 3")
                            << "il programma che legge \"%1\" si è fermato con il codice 3";
    // The word printed before the abort is what tells a lack of memory from a crash. The 2 GB in
    // the message are the bound set by init.
    QTest::newRow("ran out of memory") << QByteArray("echo memoria; kill -ABRT $$")
                                       << "la lettura di \"%1\" richiede più di 2 GB di memoria";
    // The script ends with code 0 and so looks like a success, but its output is far too short to
    // be an answer: the exit code alone is not enough.
    QTest::newRow("says nonsense") << QByteArray("echo OVGIS")
                                   << "il programma che legge \"%1\" ha dato una risposta non "
                                      "valida";
    // An empty script means that the program's file is never written, so the start itself fails.
    // This reason does not contain the path.
    QTest::newRow("missing") << QByteArray() << "il programma che lo legge non si è avviato";
}

void TestGisChild::childThatDiesIsNamed()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString layer = test::writeLayer(dir.path(), "edifici.geojson", test::utmBuildingsText(),
                                           {"-f", "GeoJSON"});
    QVERIFY(!layer.isEmpty());
    const QString plan = dir.filePath("pianta.tif");
    QVERIFY(test::writeBytes(plan, test::tiffBytes(64, 48)));
    // Replaces the real program for this row only: init puts it back before the next one.
    gisBounds().program = dir.filePath("lettore");
    if (!script.isEmpty()) {
        QVERIFY(test::writeBytes(gisBounds().program, "#!/bin/sh\n" + script + "\n"));
        // The system runs a script directly only if it has the permission to execute; without it
        // each row would fail at the start.
        QVERIFY(QFile::setPermissions(gisBounds().program,
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    const Read<MapLayer> read = readLayerFile(layer);
    QVERIFY(!read);
    const auto named = [&](const QString &path) {
        // Only the reasons with a place for the path are filled in, because QString::arg warns
        // when there is none.
        return reason.contains("%1") ? reason.arg(shown(path)) : reason;
    };
    QCOMPARE(read.error(), "Il livello GIS non si può leggere: " + named(layer) + ".");
    // The plan goes through the same child program, so the same reason is expected, set in the
    // GeoTIFF's own sentence.
    const Read<GeoPicture> picture = readGeoTiffPlan(plan, maxPlanSide);
    QVERIFY(!picture);
    QCOMPARE(picture.error(),
             "Il GeoTIFF non si può aprire: " + named(plan) + ". La planimetria non è cambiata.");
    QCOMPARE(childProcesses(), 0);
}

void TestGisChild::networkNeverReached_data()
{
    QTest::addColumn<QByteArray>("crs"); // %1: the listener's address
    QTest::addColumn<bool>("inChild");
    // The two ways in which the older GeoJSON could give a system by address: a link to follow,
    // and a name that is itself a URL.
    const QByteArray link =
        R"({"type":"link","properties":{"href":"http://%1/crs","type":"proj4"}})";
    const QByteArray name = R"({"type":"name","properties":{"name":"http://%1/crs"}})";
    QTest::newRow("link, in the child") << link << true;
    QTest::newRow("name as an address, in the child") << name << true;
    // The same texts are read without the child as well, so the refusal cannot depend only on the
    // filter that holds the child.
    QTest::newRow("link, in the program") << link << false;
    QTest::newRow("name as an address, in the program") << name << false;
}

void TestGisChild::networkNeverReached()
{
    QFETCH(QByteArray, crs);
    QFETCH(bool, inChild);
    QTcpServer server;
    // No port is given, so the system picks a free one and the test cannot clash with a server
    // already running.
    QVERIFY(server.listen(QHostAddress::LocalHost));
    int connections = 0;
    // The signal arrives only while the event loop runs, hence the wait before the count is
    // checked.
    QObject::connect(&server, &QTcpServer::newConnection, [&] { ++connections; });
    const QByteArray address = "127.0.0.1:" + QByteArray::number(server.serverPort());
    const QString path = m_dir.filePath("rete.geojson");
    QVERIFY(test::writeBytes(
        path, test::geoJsonWithCrs(
                  QString::fromLatin1(crs).arg(QString::fromLatin1(address)).toLatin1())));
    QElapsedTimer clock;
    clock.start();
    const Read<MapLayer> read = inChild ? readLayerFile(path) : readMapLayer(path);
    QVERIFY(!read);
    // The message must be the one about the network and not a general failure to read, so the user
    // learns which system to give.
    QCOMPARE(read.error(), "Il sistema di riferimento del livello \"" + shown(path) +
                               "\" si trova solo in rete, e i file si leggono senza la rete: "
                               "serve un sistema con il suo codice EPSG.");
    // Whatever was tried had its time to arrive.
    QTest::qWait(200);
    QCOMPARE(connections, 0);
    QVERIFY(!server.hasPendingConnections());
    // A reader that tried the address and waited for its reply could take longer, so the time is
    // bounded too.
    QVERIFY2(clock.elapsed() < 5'000, qPrintable(QString::number(clock.elapsed())));
}

// GDAL's names of files on a server are no files: refused, the server never asked.
void TestGisChild::virtualNamesNeverReachTheNetwork()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    int connections = 0;
    QObject::connect(&server, &QTcpServer::newConnection, [&] { ++connections; });
    // /vsicurl/ is GDAL's prefix for files read over HTTP: a name that starts with it would
    // otherwise be opened as a remote file.
    const QString url = QStringLiteral("/vsicurl/http://127.0.0.1:%1/").arg(server.serverPort());
    // All four ways in are tried, layer and plan, each through the program's usual reader and
    // through the direct one, since either could hand the name to GDAL.
    QVERIFY(!readLayerFile(url + "edifici.geojson"));
    QVERIFY(!readMapLayer(url + "edifici.geojson"));
    QVERIFY(!readPlan(url + "ortofoto.tif", {}));
    QVERIFY(!readGeoTiff(url + "ortofoto.tif", maxPlanSide));
    QTest::qWait(200);
    QCOMPARE(connections, 0);
    QVERIFY(!server.hasPendingConnections());
}

// An .aux.xml that moves the plan to another zone at another scale is not read.
void TestGisChild::filesBesideAGeoTiffChangeNothing()
{
    const QString path =
        test::writeGeoTiff(m_dir.path(), "ortofoto.tif", QSize(64, 48), test::utmPlanOptions());
    QVERIFY(!path.isEmpty());
    // GDAL keeps what it adds to a picture in an .aux.xml beside it, and what stands there can
    // take the place of the file's own system and transform.
    QVERIFY(test::writeBytes(
        path + ".aux.xml",
        "<PAMDataset><SRS>EPSG:32633</SRS><GeoTransform>100000, 4, 0, 4000000, 0, -4"
        "</GeoTransform></PAMDataset>\n"));
    // A world file has six lines: pixel width, two rotations, pixel height, then E and N of the
    // first pixel. It agrees with the .aux.xml, so reading either one would show.
    QVERIFY(test::writeBytes(m_dir.filePath("ortofoto.tfw"), "4\n0\n0\n-4\n100000\n4000000\n"));
    const Read<OpenedPlan> read = readPlan(path, {});
    QVERIFY2(read, qPrintable(read.error()));
    QVERIFY(read->placed);
    QCOMPARE(read->placed->crs, QStringLiteral("EPSG:32632"));
    // The 10 m pixels and the corner are the file's own; 4 m pixels at E 100000 would mean that a
    // file beside it was read.
    const std::array<double, 6> transform = {514000, 10, 0, 5034480, 0, -10};
    QCOMPARE(read->placed->transform, transform);
}

// A scan with a world file beside it and no tags of its own is a plain picture.
void TestGisChild::worldFileAloneOpensAPicture()
{
    const QString path = test::writeGeoTiff(m_dir.path(), "scansione.tif", QSize(64, 48), {});
    QVERIFY(!path.isEmpty());
    // GDAL may have left this file when it wrote the picture. It is removed so that the world file
    // is the only thing beside it.
    QFile::remove(path + ".aux.xml");
    QVERIFY(test::writeBytes(m_dir.filePath("scansione.tfw"), "1\n0\n0\n-1\n514000\n5034480\n"));
    // The first format, plain pictures, and not the third as for a GeoTIFF: the choice rests on
    // the tags inside the file.
    QCOMPARE(planFormatFor(path), &planFormats()[0]);
    const Read<OpenedPlan> read = readPlan(path, {});
    QVERIFY2(read, qPrintable(read.error()));
    QVERIFY(!read->placed);
    // The picture opens without a position and without a remark on it: the world file is passed
    // over in silence.
    QCOMPARE(read->note, QString());
    QCOMPARE(read->picture.size(), QSize(64, 48));
}

// E −5,000,000 in UTM 32N lies in the Pacific.
void TestGisChild::geoTiffOutsideItsSystemRefused()
{
    // The corners agree with the size: 640 m over 64 pixels and 480 m over 48 make square pixels
    // of 10 m, so only the place is wrong.
    const QString path = test::writeGeoTiff(
        m_dir.path(), "pacifico.tif", QSize(64, 48),
        {"-a_srs", "EPSG:32632", "-a_ullr", "-5000000", "5034480", "-4999360", "5034000"});
    QVERIFY(!path.isEmpty());
    const Read<OpenedPlan> read = readPlan(path, {});
    QVERIFY(!read);
    // Only the start and the end of the message are fixed; what stands between them is left free.
    QVERIFY2(read.error().startsWith("L'angolo in alto a sinistra del GeoTIFF \"" + shown(path) +
                                     "\" (E -5000000, N 5034480) è fuori dall'area d'uso del "
                                     "sistema \"EPSG:32632\""),
             qPrintable(read.error()));
    QVERIFY(read.error().endsWith(": la planimetria non è cambiata."));
}

void TestGisChild::tooManyBuildingsRefused()
{
    QByteArray text = R"({"type":"FeatureCollection","features":[)";
    // The loop includes the limit itself, so it writes 10001 polygons, one too many.
    for (int i = 0; i <= maxLayerBuildings; ++i) {
        // Each triangle starts 0.00001° east of the one before. Five decimals are always written,
        // so the digit appended below makes its third corner 0.000001° further east: 9.00000
        // becomes 9.000001.
        const QByteArray x = QByteArray::number(9 + i * 1e-5, 'f', 5);
        text += QByteArray(i ? "," : "") +
                R"({"type":"Feature","properties":{},"geometry":{"type":)"
                R"("Polygon","coordinates":[[[)" +
                x + ",45],[" + x + ",45.00001],[" + x + "1,45],[" + x + ",45]]]}}";
    }
    text += "]}";
    const QString path = m_dir.filePath("quartiere.geojson");
    QVERIFY(test::writeBytes(path, text));
    const Read<MapLayer> read = readLayerFile(path);
    QVERIFY(!read);
    QCOMPARE(read.error(), "Il livello \"" + shown(path) +
                               "\" ha più di 10000 poligoni: un sito tiene al massimo 10000 "
                               "edifici.");
}

void TestGisChild::largeLayerRefusedBeforeReading_data()
{
    QTest::addColumn<QString>("name");
    // A Shapefile is several files, so the one that is too large need not be the one the user
    // names.
    QTest::addColumn<QString>("large"); // the file made large
    QTest::newRow("GeoPackage") << "grande.gpkg"
                                << "grande.gpkg";
    QTest::newRow("Shapefile's attributes") << "grande.shp"
                                            << "grande.dbf";
}

void TestGisChild::largeLayerRefusedBeforeReading()
{
    QFETCH(QString, name);
    QFETCH(QString, large);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    // One byte is enough for the named file to exist. In the Shapefile row it stays that small,
    // and only the table beside it grows.
    QVERIFY(test::writeBytes(path, "x"));
    QFile file(dir.filePath(large));
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Sparse: no disk is taken.
    QVERIFY(file.resize(maxLayerFileBytes + 1));
    file.close();
    // A child would say something else: none is started.
    gisBounds().program = dir.filePath("nessuno");
    const Read<MapLayer> read = readLayerFile(path);
    QVERIFY(!read);
    // The message has to name the file that is too large, the .dbf in the second row, and not only
    // the layer that was opened.
    QVERIFY2(read.error().contains(QFileInfo(large).fileName()), qPrintable(read.error()));
    QVERIFY2(read.error().contains("512"), qPrintable(read.error()));
    // The program's path leads to nothing, so an attempt to start it would give this text; its
    // absence shows that the size was checked first.
    QVERIFY(!read.error().contains("non si è avviato"));
}

QTEST_MAIN(TestGisChild)
#include "tst_gischild.moc"
