/*
 * Checks how the canvas is kept as two bitmaps in the temp folder, and that their bytes are those
 * Qt's own BMP writer gives. map.BMP holds the latest snapshot and tmp.BMP the one before it.
 * writeStartupSnapshot() writes map.BMP alone, salvapic() lets the old map.BMP become tmp.BMP
 * before the canvas takes its place, and undoSnapshot() brings tmp.BMP back to both the canvas and
 * map.BMP. Each test starts from a white 640 x 480 canvas and an empty temp folder. The failure
 * tests also check that the files and the canvas stay as they were.
 */
#include "surface/canvas.h"
#include "tests/testutils.h"
#include "workfiles/bmpfile.h"
#include "workfiles/installpaths.h"
#include "workfiles/snapshots.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QRandomGenerator>
#include <QtTest>

using namespace ondaviva;

namespace {

// Here and in shown() the image becomes RGB32 because QImage compares as unequal when the formats
// differ. A file that cannot be read gives a null image, which equals no canvas.
QImage fileImage(const QString &path)
{
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

QImage shown(const Canvas &canvas)
{
    return canvas.image().convertToFormat(QImage::Format_RGB32);
}

// What QImage's own BMP writer makes of the image.
QByteArray savedByQt(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return image.save(&buffer, "BMP") ? bytes : QByteArray();
}

// Pixels that differ in every channel from one another, so that a swapped channel, a
// shifted row or a row in the wrong order shows.
QImage noise(QSize size, quint32 seed)
{
    QImage image(size, QImage::Format_RGB32);
    // The seed is fixed by the caller, so a failing comparison fails with the same pixels on every
    // run.
    QRandomGenerator random(seed);
    // RGB32 expects its top byte to be 0xff. Setting it here lets the image compare equal to one
    // read back from a file.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, random.generate() | 0xff000000u);
    // A BMP header stores the resolution as well. Values that depend on the size and differ
    // between the axes, 2838 and 3778 for 3 x 2, expose a fixed or swapped header field.
    image.setDotsPerMeterX(2835 + size.width());
    image.setDotsPerMeterY(3780 - size.height());
    return image;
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
    void bmpBytesAreThoseOfQtsWriter_data();
    void bmpBytesAreThoseOfQtsWriter();
    void bmpOfAnyFormatIsTheImageInRgb32_data();
    void bmpOfAnyFormatIsTheImageInRgb32();
    void nullImageHasNoBmp();
    void snapshotFileIsWhatQtWouldWrite_data();
    void snapshotFileIsWhatQtWouldWrite();
    void failedReplaceLeavesNothingBehind_data();
    void failedReplaceLeavesNothingBehind();
    void startupSnapshotClearsWhatACrashLeft();

private:
    // The paths are worked out at each call because m_home is a new folder for every test.
    QString map() const { return m_home->path("temp/map.BMP"); }
    QString tmp() const { return m_home->path("temp/tmp.BMP"); }

    std::unique_ptr<test::TemporaryInstallation> m_home;
    std::unique_ptr<Canvas> m_canvas;
};

void TestSnapshots::init()
{
    m_home = std::make_unique<test::TemporaryInstallation>();
    // Should this fail, init() returns before the canvas exists, and QtTest then skips the test
    // function instead of running it on a null pointer.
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
    // 640 * 3 * 480 = 921600 bytes of pixels, plus 54 bytes of headers; rows of 1920 bytes need no
    // padding.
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
    // From here tmp.BMP is the blank picture and map.BMP the one with both points, which is the
    // state the first undo starts from.
    QVERIFY(salvapic(*m_canvas));
    QCOMPARE(test::readBytes(tmp()), blank); // the previous snapshot, byte for byte
    QCOMPARE(fileImage(map()), shown(*m_canvas));

    QVERIFY(undoSnapshot(*m_canvas));
    QCOMPARE(shown(*m_canvas), before);
    // Undo makes the two files alike. That is why a second undo finds the same picture again and
    // does not bring the points back.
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
    // After the first salvapic() tmp.BMP was blank and map.BMP drawn; this one makes both drawn.
    // The undo that follows therefore succeeds but leaves the point at (10, 10) in place.
    QVERIFY(salvapic(*m_canvas)); // e.g. print: a snapshot of an unchanged canvas
    QVERIFY(undoSnapshot(*m_canvas));
    QCOMPARE(shown(*m_canvas), drawn);
}

void TestSnapshots::undoWithUndoFileMissingOrBroken_data()
{
    QTest::addColumn<QByteArray>("undoBytes");
    QTest::addColumn<bool>("present");
    // This row and the last have the same empty bytes; present decides whether there is no file at
    // all or a file of length zero.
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
    // Drawn after the snapshot, so the canvas differs from map.BMP: a failed undo that loaded the
    // wrong file or cleared the canvas would show.
    m_canvas->setPoint(QPointF(5, 5), Qt::red);
    const QImage drawn = shown(*m_canvas);
    const QByteArray snapshot = test::readBytes(map());

    QVERIFY(!undoSnapshot(*m_canvas));
    QCOMPARE(shown(*m_canvas), drawn);
    QCOMPARE(test::readBytes(map()), snapshot);

    // The canvas stays usable: drawing and the next snapshot work as ever, and undo then
    // takes the new point away.
    m_canvas->setPoint(QPointF(6, 6), Qt::red);
    // This replaces the missing or broken tmp.BMP with the start-up snapshot. That one was blank,
    // so the undo below leaves (6, 6) white.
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
    // The yellow picture stands for a tmp.BMP left by an earlier run. The start-up snapshot does
    // not touch it, so an undo before any salvapic() brings that picture to the new canvas.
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
    // With no map.BMP there is no previous snapshot to keep, so tmp.BMP stays as it was; it is
    // neither emptied nor deleted.
    QCOMPARE(test::readBytes(tmp()), QByteArray("left alone"));
    QCOMPARE(fileImage(map()), shown(*m_canvas));

    const QByteArray first = test::readBytes(map());
    m_canvas->setPoint(QPointF(8, 8), Qt::red);
    QVERIFY(salvapic(*m_canvas));
    QCOMPARE(test::readBytes(tmp()), first);
    QVERIFY(undoSnapshot(*m_canvas));
    // Undo goes back to the first snapshot made here, which already held (7, 7) but not yet (8,
    // 8).
    QCOMPARE(shown(*m_canvas).pixelColor(8, 8), QColor(Qt::white));
    QCOMPARE(shown(*m_canvas).pixelColor(7, 7), QColor(Qt::red));
}

void TestSnapshots::snapshotFailsWhenTheFolderIsGone()
{
    // A plain file under the folder's name means that nothing can be written inside it, and that
    // the folder cannot simply be made again.
    QVERIFY(QDir(m_home->path("temp")).removeRecursively());
    QVERIFY(test::writeBytes(m_home->path("temp"), "a file where the folder was"));
    QString error;
    QVERIFY(!salvapic(*m_canvas, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(test::readBytes(m_home->path("temp")), QByteArray("a file where the folder was"));
}

void TestSnapshots::bmpBytesAreThoseOfQtsWriter_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("padding"); // bytes after each row's pixels
    // BMP rows are filled up to a multiple of four bytes: width 3 takes 9 + 3, 641 takes 1923 + 1
    // and 2 takes 6 + 2. The rows cover every remainder from 0 to 3.
    QTest::newRow("plan 640 x 480") << QSize(640, 480) << 0;
    QTest::newRow("3 x 2") << QSize(3, 2) << 3;
    QTest::newRow("641 x 3") << QSize(641, 3) << 1;
    QTest::newRow("2 x 5") << QSize(2, 5) << 2;
    QTest::newRow("1 x 1") << QSize(1, 1) << 1;
    QTest::newRow("4 x 3") << QSize(4, 3) << 0;
    QTest::newRow("1 x 7") << QSize(1, 7) << 1;
}

void TestSnapshots::bmpBytesAreThoseOfQtsWriter()
{
    QFETCH(QSize, size);
    QFETCH(int, padding);
    const QImage image = noise(size, quint32(size.width() * 1000 + size.height()));
    const QByteArray bytes = bmp24Bytes(image);
    // For 3 x 2 this is 54 + (9 + 3) * 2 = 78 bytes. Checking the length first tells a padding
    // error apart from wrong pixels.
    QCOMPARE(bytes.size(), 54 + (size.width() * 3 + padding) * size.height());
    QCOMPARE(bytes, savedByQt(image));
    QCOMPARE(QImage::fromData(bytes, "BMP").convertToFormat(QImage::Format_RGB32), image);
}

void TestSnapshots::bmpOfAnyFormatIsTheImageInRgb32_data()
{
    QTest::addColumn<QImage>("image");
    const QImage source = noise(QSize(5, 3), 7);
    QImage translucent = source.convertToFormat(QImage::Format_ARGB32);
    // One half-transparent pixel is enough to bring alpha into play, both as plain ARGB32 and, in
    // the next row, premultiplied.
    translucent.setPixel(1, 1, qRgba(200, 100, 50, 128));
    QTest::newRow("ARGB32") << source.convertToFormat(QImage::Format_ARGB32);
    QTest::newRow("ARGB32 translucent") << translucent;
    QTest::newRow("ARGB32 premultiplied")
        << translucent.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QTest::newRow("RGB888") << source.convertToFormat(QImage::Format_RGB888);
    QTest::newRow("RGB16") << source.convertToFormat(QImage::Format_RGB16);
    QTest::newRow("Indexed8") << source.convertToFormat(QImage::Format_Indexed8);
    QTest::newRow("Mono") << source.convertToFormat(QImage::Format_Mono);
    QTest::newRow("Grayscale8") << source.convertToFormat(QImage::Format_Grayscale8);
}

void TestSnapshots::bmpOfAnyFormatIsTheImageInRgb32()
{
    QFETCH(QImage, image);
    // The expected picture comes from the converted image, not from the noise it was made of,
    // because formats such as Mono and RGB16 have already lost colours by then.
    const QImage rgb32 = image.convertToFormat(QImage::Format_RGB32);
    const QByteArray bytes = bmp24Bytes(image);
    QCOMPARE(bytes, savedByQt(rgb32));
    QCOMPARE(QImage::fromData(bytes, "BMP").convertToFormat(QImage::Format_RGB32), rgb32);
}

void TestSnapshots::nullImageHasNoBmp()
{
    QVERIFY(bmp24Bytes(QImage()).isEmpty());
}

void TestSnapshots::snapshotFileIsWhatQtWouldWrite_data()
{
    QTest::addColumn<bool>("startup");
    QTest::newRow("start-up snapshot") << true;
    QTest::newRow("undo snapshot") << false;
}

void TestSnapshots::snapshotFileIsWhatQtWouldWrite()
{
    QFETCH(bool, startup);
    // The background is smaller than the canvas. The two points lie at the top right and bottom
    // left corners, where a row cut short or written in the wrong order would show.
    m_canvas->setBackground(noise(QSize(300, 200), 11));
    m_canvas->setPoint(QPointF(639, 0), Qt::red);
    m_canvas->setPoint(QPointF(0, 479), Qt::blue);
    // With startup false there is no map.BMP beforehand, so salvapic() is tested here without a
    // previous snapshot to keep.
    QVERIFY(startup ? writeStartupSnapshot(*m_canvas) : salvapic(*m_canvas));
    QCOMPARE(test::readBytes(map()), savedByQt(m_canvas->image()));
}

void TestSnapshots::failedReplaceLeavesNothingBehind_data()
{
    QTest::addColumn<int>("step"); // 0: start-up snapshot, 1: snapshot, 2: undo
    QTest::newRow("start-up snapshot") << 0;
    QTest::newRow("snapshot") << 1;
    QTest::newRow("undo") << 2;
}

void TestSnapshots::failedReplaceLeavesNothingBehind()
{
    QFETCH(int, step);
    // A folder where the snapshot file should be: the new file can be written beside it,
    // but can never take its name.
    QVERIFY(QDir().mkpath(map()));
    // A file inside the folder shows whether a failed replace cleared the folder to make room.
    QVERIFY(test::writeBytes(map() + "/inside", "kept"));
    QImage earlier(640, 480, QImage::Format_RGB32);
    earlier.fill(Qt::yellow);
    // tmp.BMP has to be a readable picture here, so that the undo gets past loading it and fails
    // only when it replaces map.BMP.
    QVERIFY(earlier.save(tmp(), "BMP"));
    const QByteArray undoBytes = test::readBytes(tmp());
    m_canvas->setPoint(QPointF(3, 3), Qt::red);
    const QImage drawn = shown(*m_canvas);

    QString error;
    const bool done = step == 0   ? writeStartupSnapshot(*m_canvas, &error)
                      : step == 1 ? salvapic(*m_canvas, &error)
                                  : undoSnapshot(*m_canvas, &error);
    QVERIFY(!done);
    QVERIFY(!error.isEmpty());
    // All entries are listed, since map.BMP is a folder here and a list of files alone would leave
    // it out. A temporary file left by the failed replace would appear as a third name.
    QCOMPARE(QDir(m_home->path("temp")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             (QStringList{"map.BMP", "tmp.BMP"}));
    QCOMPARE(test::readBytes(tmp()), undoBytes);
    QCOMPARE(test::readBytes(map() + "/inside"), QByteArray("kept"));
    // This matters most for the undo: the yellow picture could be read, yet the canvas must keep
    // its drawing when map.BMP cannot be replaced.
    QCOMPARE(shown(*m_canvas), drawn);
}

void TestSnapshots::startupSnapshotClearsWhatACrashLeft()
{
    // A run that ended in the middle of a snapshot; other files are not the program's own
    // leftovers and stay.
    QVERIFY(test::writeBytes(m_home->path("temp/map.BMP.0badf00d.new"), "BM half"));
    // The part before .new is a word here, not eight hexadecimal digits, so clearing by the
    // beginning and end of the name alone would wrongly delete this file.
    QVERIFY(test::writeBytes(m_home->path("temp/map.BMP.notes.new"), "someone's"));
    QVERIFY(writeStartupSnapshot(*m_canvas));
    QCOMPARE(QDir(m_home->path("temp")).entryList(QDir::Files),
             (QStringList{"map.BMP", "map.BMP.notes.new"}));
    QCOMPARE(fileImage(map()), shown(*m_canvas));
}

QTEST_GUILESS_MAIN(TestSnapshots)
#include "tst_snapshots.moc"
