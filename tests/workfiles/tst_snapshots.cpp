#include "canvas.h"
#include "installpaths.h"
#include "snapshots.h"
#include "testutils.h"

#include <QDir>
#include <QImage>
#include <QtTest>

using namespace ondaviva;

namespace {

QImage fileImage(const QString &path)
{
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

QImage shown(const Canvas &canvas)
{
    return canvas.image().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestSnapshots : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startupSnapshotWritesOnlyTheSnapshotFile();
    void lobesThenUndoThenUndo();
    void snapshotWithoutDrawingUsesUpTheUndoLevel();
    void undoWithUndoFileMissingOrBroken_data();
    void undoWithUndoFileMissingOrBroken();
    void undoFromAnEarlierRun();
    void snapshotWithoutSnapshotFileIsWrittenAnyway();
    void snapshotFailsWhenTheFolderIsGone();

private:
    QString map() const { return m_home->path("temp/map.BMP"); }
    QString tmp() const { return m_home->path("temp/tmp.BMP"); }

    std::unique_ptr<test::TemporaryInstallation> m_home;
    std::unique_ptr<Canvas> m_canvas;
};

void TestSnapshots::init()
{
    m_home = std::make_unique<test::TemporaryInstallation>();
    QVERIFY(QDir().mkpath(m_home->path("temp")));
    m_canvas = std::make_unique<Canvas>(QSize(640, 480), QColor(Qt::white), true);
}

void TestSnapshots::cleanup()
{
    m_canvas.reset();
    m_home.reset();
}

void TestSnapshots::startupSnapshotWritesOnlyTheSnapshotFile()
{
    QVERIFY(writeStartupSnapshot(*m_canvas));
    QCOMPARE(QFileInfo(map()).size(), 921654); // 24-bit BMP of 640 x 480
    QCOMPARE(fileImage(map()), shown(*m_canvas));
    QVERIFY(!QFileInfo::exists(tmp()));
    // Nothing but the snapshot is left in the folder: no half-written temporary file.
    QCOMPARE(QDir(m_home->path("temp")).entryList(QDir::Files), QStringList{"map.BMP"});
}

void TestSnapshots::lobesThenUndoThenUndo()
{
    QVERIFY(writeStartupSnapshot(*m_canvas));
    const QByteArray blank = test::readBytes(map());
    const QImage before = shown(*m_canvas);

    m_canvas->setPoint(QPointF(100, 100), Qt::red);
    m_canvas->setPoint(QPointF(101, 100), Qt::green);
    QVERIFY(salvapic(*m_canvas));
    QCOMPARE(test::readBytes(tmp()), blank); // the previous snapshot, byte for byte
    QCOMPARE(fileImage(map()), shown(*m_canvas));

    QVERIFY(undoSnapshot(*m_canvas));
    QCOMPARE(shown(*m_canvas), before);
    QCOMPARE(test::readBytes(map()), test::readBytes(tmp()));

    QVERIFY(undoSnapshot(*m_canvas)); // one level deep: the same image again
    QCOMPARE(shown(*m_canvas), before);
    QCOMPARE(QDir(m_home->path("temp")).entryList(QDir::Files),
             (QStringList{"map.BMP", "tmp.BMP"}));
}

void TestSnapshots::snapshotWithoutDrawingUsesUpTheUndoLevel()
{
    QVERIFY(writeStartupSnapshot(*m_canvas));
    m_canvas->setPoint(QPointF(10, 10), Qt::blue);
    QVERIFY(salvapic(*m_canvas));
    const QImage drawn = shown(*m_canvas);
    QVERIFY(salvapic(*m_canvas)); // e.g. print: a snapshot of an unchanged canvas
    QVERIFY(undoSnapshot(*m_canvas));
    QCOMPARE(shown(*m_canvas), drawn);
}

void TestSnapshots::undoWithUndoFileMissingOrBroken_data()
{
    QTest::addColumn<QByteArray>("undoBytes");
    QTest::addColumn<bool>("present");
    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("not a picture") << QByteArray("this is no bitmap") << true;
    QTest::newRow("empty") << QByteArray() << true;
}

void TestSnapshots::undoWithUndoFileMissingOrBroken()
{
    QFETCH(QByteArray, undoBytes);
    QFETCH(bool, present);
    QVERIFY(writeStartupSnapshot(*m_canvas));
    if (present)
        QVERIFY(test::writeBytes(tmp(), undoBytes));
    m_canvas->setPoint(QPointF(5, 5), Qt::red);
    const QImage drawn = shown(*m_canvas);
    const QByteArray snapshot = test::readBytes(map());

    QVERIFY(!undoSnapshot(*m_canvas));
    QCOMPARE(shown(*m_canvas), drawn);
    QCOMPARE(test::readBytes(map()), snapshot);

    // The canvas stays usable: drawing and the next snapshot work as ever, and undo then
    // takes the new point away.
    m_canvas->setPoint(QPointF(6, 6), Qt::red);
    QVERIFY(salvapic(*m_canvas));
    QCOMPARE(fileImage(map()), shown(*m_canvas));
    QVERIFY(undoSnapshot(*m_canvas));
    QCOMPARE(shown(*m_canvas).pixelColor(6, 6), QColor(Qt::white));
    QCOMPARE(fileImage(map()), shown(*m_canvas));
}

void TestSnapshots::undoFromAnEarlierRun()
{
    QImage earlier(640, 480, QImage::Format_RGB32);
    earlier.fill(Qt::yellow);
    QVERIFY(earlier.save(tmp(), "BMP"));
    QVERIFY(writeStartupSnapshot(*m_canvas));
    QVERIFY(undoSnapshot(*m_canvas));
    QCOMPARE(shown(*m_canvas), earlier);
    QCOMPARE(test::readBytes(map()), test::readBytes(tmp()));
}

void TestSnapshots::snapshotWithoutSnapshotFileIsWrittenAnyway()
{
    // The snapshot file was deleted, or the start-up snapshot failed: the next snapshot makes
    // it good, and the one after goes on as ever.
    QVERIFY(test::writeBytes(tmp(), "left alone"));
    m_canvas->setPoint(QPointF(7, 7), Qt::red);
    QVERIFY(salvapic(*m_canvas));
    QCOMPARE(test::readBytes(tmp()), QByteArray("left alone"));
    QCOMPARE(fileImage(map()), shown(*m_canvas));

    const QByteArray first = test::readBytes(map());
    m_canvas->setPoint(QPointF(8, 8), Qt::red);
    QVERIFY(salvapic(*m_canvas));
    QCOMPARE(test::readBytes(tmp()), first);
    QVERIFY(undoSnapshot(*m_canvas));
    QCOMPARE(shown(*m_canvas).pixelColor(8, 8), QColor(Qt::white));
    QCOMPARE(shown(*m_canvas).pixelColor(7, 7), QColor(Qt::red));
}

void TestSnapshots::snapshotFailsWhenTheFolderIsGone()
{
    QVERIFY(QDir(m_home->path("temp")).removeRecursively());
    QVERIFY(test::writeBytes(m_home->path("temp"), "a file where the folder was"));
    QString error;
    QVERIFY(!salvapic(*m_canvas, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(test::readBytes(m_home->path("temp")), QByteArray("a file where the folder was"));
}

QTEST_GUILESS_MAIN(TestSnapshots)
#include "tst_snapshots.moc"
