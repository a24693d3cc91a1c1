/*
 * Checks how plans are read from pictures and PDF files, how pictures are saved, and where a print
 * falls on the page. PDF pages are read by a separate program under the time and memory bounds of
 * pdfBounds(), which is shared by the whole process; init() restores it, so a test may narrow a
 * bound or put a script in the reader's place. Results come as Read values: a failure carries a
 * message for the user, or an empty one when readPlanPicture() or readPdfPlan() has nothing of its
 * own to say. Several PDF tests end by checking that no child process is left.
 */
#include "model/filebytes.h"
#include "tests/pdfsample.h"
#include "tests/pngheader.h"
#include "tests/testutils.h"
#include "workfiles/planfiles.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageReader>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <sys/resource.h>

using namespace ondaviva;

class TestPlanFiles : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void readsEveryPlanFormat_data();
    void readsEveryPlanFormat();
    void notAPicture_data();
    void notAPicture();
    void notARegularFile();
    void scannedSheetOpens_data();
    void scannedSheetOpens();
    void pictureTooLargeRefusedBySize_data();
    void pictureTooLargeRefusedBySize();
    void formatFromName_data();
    void formatFromName();
    void savesInTheNamedFormat_data();
    void savesInTheNamedFormat();
    void gifIsRefusedAndNothingWritten();
    void failedSaveKeepsTheOldFile_data();
    void failedSaveKeepsTheOldFile();
    void unwritablePlaceNamesTheFile();
    void printRectangleInTwips_data();
    void printRectangleInTwips();
    void recordedResolution_data();
    void recordedResolution();
    void pdfPageFitsTheCanvas();
    void pdfPageChosen();
    void pdfPageKeptAt300Dpi_data();
    void pdfPageKeptAt300Dpi();
    void pdfPageChoiceGivenUp();
    void badPdfRefused_data();
    void badPdfRefused();
    void oversizePdfRefusedUnread();
    void hostilePdfRefusedWithinTheTimeBound_data();
    void hostilePdfRefusedWithinTheTimeBound();
    void pdfPastTheMemoryBoundRefused();
    void readerThatDiesRefused_data();
    void readerThatDiesRefused();
    void stoppedReadingSaysNothing();
};

namespace {

// White with the top-left quarter, 32 x 24 pixels, black: a dark (5, 5) and a light (60, 40) show
// that the contents survived and were not turned or mirrored.
QImage sample()
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int x = 0; x < 32; ++x)
        for (int y = 0; y < 24; ++y)
            image.setPixelColor(x, y, Qt::black);
    return image;
}

// No PDF file is expected to be given up or refused for its bounds: they are the program's own.
const PdfBounds programBounds = [] {
    PdfBounds bounds;
    // Only the program's path is set; the time and memory bounds keep their defaults. The path
    // comes from the build as a string literal, and there is no fallback for it here.
    bounds.program = QStringLiteral(ONDAVIVA_PROGRAM_FILE);
    return bounds;
}();

// The opening shared by the refusals of the time, memory and dying-reader tests, which append the
// reason and compare the complete message.
const QString refusedStart = QStringLiteral("Il disegno PDF non si può aprire: ");

// The processes this test started that are still there, ended or not.
int childProcesses()
{
    // Looks through Linux's /proc for processes whose parent is this one. A child that has ended
    // but was not waited for still has its entry there, so it is counted too.
    const QByteArray me = QByteArray::number(QCoreApplication::applicationPid());
    int children = 0;
    QDirIterator processes(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (processes.hasNext()) {
        // Entries without a readable stat file, such as /proc/sys or a process that ended since
        // the listing, are passed over.
        QFile stat(processes.next() + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // pid (name) state ppid ...: the name may hold blanks and brackets.
        const QByteArray line = stat.readAll();
        // Cuts just after the last bracket and its blank, so the name cannot shift the fields: "42
        // (a) b) S 17 1" leaves "S 17 1", where field 0 is the state and field 1 the parent.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        children += fields.size() > 1 && fields.at(1) == me;
    }
    return children;
}

// Pages are numbered from 0. An empty optional in place of the number would mean that the user
// gave up the choice.
auto firstPage = [](int) { return std::optional<int>(0); };

} // namespace

void TestPlanFiles::initTestCase()
{
    // A failure here makes QtTest skip the test functions, so a missing reader program is reported
    // once and not as a string of PDF failures.
    QVERIFY(QFileInfo(programBounds.program).isExecutable());
}

void TestPlanFiles::init()
{
    // Runs before each row, undoing the time, memory or program that an earlier one changed.
    pdfBounds() = programBounds;
}

void TestPlanFiles::readsEveryPlanFormat_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QString>("name");
    QTest::newRow("bmp") << QByteArray("BMP") << "plan.bmp";
    QTest::newRow("png") << QByteArray("PNG") << "plan.png";
    QTest::newRow("jpeg") << QByteArray("JPEG") << "plan.jpg";
    QTest::newRow("tiff") << QByteArray("TIFF") << "plan.tif";
    // The name says BMP and the bytes say JPEG: the picture opens only if the content decides.
    QTest::newRow("jpeg named .bmp") << QByteArray("JPEG") << "renamed.bmp";
}

void TestPlanFiles::readsEveryPlanFormat()
{
    QFETCH(QByteArray, format);
    QFETCH(QString, name);
    // TIFF comes from qt6-image-formats-plugins, which the set-up installs.
    QVERIFY2(QImageReader::supportedImageFormats().contains(format.toLower()),
             "image format plugin not installed: install qt6-image-formats-plugins");
    QTemporaryDir dir;
    QVERIFY(sample().save(dir.filePath(name), format.constData()));
    // A failed read turns into a null image, whose size of 0 x 0 fails the next comparison.
    const QImage read = readPlanPicture(dir.filePath(name)).valueOr(QImage());
    QCOMPARE(read.size(), QSize(64, 48));
    // The margins of 40 and 215 allow for JPEG's losses, and both points lie well away from the
    // border between black and white.
    QCOMPARE(QColor(read.pixel(5, 5)).lightness() < 40, true);
    QCOMPARE(QColor(read.pixel(60, 40)).lightness() > 215, true);
}

void TestPlanFiles::notAPicture_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QByteArray bmp;
    {
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        sample().save(&buffer, "BMP");
    }
    QTest::newRow("text") << QByteArray("not a picture at all");
    QTest::newRow("empty") << QByteArray();
    // A BMP starts with a 14-byte file header and a 40-byte information header, so 40 bytes break
    // off inside the second: the signature is right but no picture can follow.
    QTest::newRow("truncated bmp") << bmp.left(40);
}

void TestPlanFiles::notAPicture()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    QVERIFY(test::writeBytes(dir.filePath("plan.bmp"), bytes));
    const Read<QImage> read = readPlanPicture(dir.filePath("plan.bmp"));
    QVERIFY(!read.ok());
    QCOMPARE(read.error(), QString()); // the window's own message: no picture
    QVERIFY(!readPlanPicture(dir.filePath("missing.bmp")).ok());
}

// A FIFO would hold the read until a writer came; a device would never end.
void TestPlanFiles::notARegularFile()
{
    QTemporaryDir dir;
    QVERIFY(!readPlanPicture(test::makeFifo(dir, "pianta.bmp")).ok());
    QVERIFY(!readPlanPicture(QStringLiteral("/dev/zero")).ok());
    QVERIFY(!readPlanPicture(dir.path()).ok());
}

// An A2 sheet scanned in grey at 300 dpi, and the widest picture that opens.
void TestPlanFiles::scannedSheetOpens_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QSize>("size");
    // A2 is 420 x 594 mm: 420 / 25.4 * 300 gives 4961 pixels and 594 / 25.4 * 300 gives 7016.
    QTest::newRow("A2 at 300 dpi, PNG") << QByteArray("PNG") << QSize(4961, 7016);
    QTest::newRow("A2 at 300 dpi, TIFF") << QByteArray("TIFF") << QSize(4961, 7016);
    // Two pixels on the other side keep the longest allowed picture down to 32000 pixels, so the
    // test stays quick.
    QTest::newRow("16000 wide") << QByteArray("PNG") << QSize(16000, 2);
    QTest::newRow("16000 high") << QByteArray("PNG") << QSize(2, 16000);
}

void TestPlanFiles::scannedSheetOpens()
{
    QFETCH(QByteArray, format);
    QFETCH(QSize, size);
    QImage sheet(size, QImage::Format_Grayscale8);
    sheet.fill(255);
    // Filled line by line because QImage pads its lines to four bytes: a line of 4961 grey pixels
    // takes 4964. With a height or width of 2 the black part is still one pixel, enough for the
    // check at (0, 0).
    for (int y = 0; y < size.height() / 2; ++y)
        std::fill_n(sheet.scanLine(y), size.width() / 2, uchar(0)); // the top-left quarter black
    QTemporaryDir dir;
    const QString path = dir.filePath("foglio." + format.toLower());
    QVERIFY(sheet.save(path, format.constData()));
    // The limit is one setting for the whole process, so a read that left it raised would affect
    // the pictures read later.
    const int limit = QImageReader::allocationLimit();
    const Read<QImage> read = readPlanPicture(path);
    QCOMPARE(read.error(), QString());
    QCOMPARE(read->size(), size);
    QCOMPARE(qGray(read->pixel(0, 0)), 0);
    QCOMPARE(qGray(read->pixel(size.width() - 1, size.height() - 1)), 255);
    QCOMPARE(QImageReader::allocationLimit(), limit); // raised for that read only
}

// Refused by the size in the header, naming it: the header alone is there, a picture that
// size is never decoded.
void TestPlanFiles::pictureTooLargeRefusedBySize_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("20000 x 20000") << QSize(20000, 20000);
    // One pixel past the limit on one side only. With 1.6 million pixels it is far smaller than
    // the A2 sheet that opens, so the limit must apply to each side and not to the area.
    QTest::newRow("16001 wide") << QSize(16001, 100);
    QTest::newRow("16001 high") << QSize(100, 16001);
}

void TestPlanFiles::pictureTooLargeRefusedBySize()
{
    QFETCH(QSize, size);
    QTemporaryDir dir;
    const QString path = dir.filePath("lenzuolo.png");
    QVERIFY(test::writeBytes(path, test::pngClaiming(size)));
    // Makes sure the made-up header is readable and claims this size; otherwise the refusal could
    // come from a broken file.
    QCOMPARE(QImageReader(path).size(), size);
    const int limit = QImageReader::allocationLimit();
    const Read<QImage> read = readPlanPicture(path);
    QVERIFY(!read.ok());
    QCOMPARE(read.error(),
             QString("Il file \"%1\" è di %2 × %3 pixel, oltre i 16000 × 16000 che si "
                     "possono aprire: la planimetria non è cambiata.")
                 .arg(path)
                 .arg(size.width())
                 .arg(size.height()));
    // The limit must be unchanged after a refusal too, not only after a successful read.
    QCOMPARE(QImageReader::allocationLimit(), limit);
}

void TestPlanFiles::formatFromName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("bmp") << "a.bmp" << QByteArray("BMP");
    QTest::newRow("BMP upper") << "A.BMP" << QByteArray("BMP");
    QTest::newRow("jpg") << "a.jpg" << QByteArray("JPEG");
    QTest::newRow("jpeg") << "a.jpeg" << QByteArray("JPEG");
    QTest::newRow("tif") << "a.tif" << QByteArray("TIFF");
    QTest::newRow("tiff") << "a.tiff" << QByteArray("TIFF");
    QTest::newRow("png") << "a.png" << QByteArray("PNG");
    // An empty format means that the name asks for something that cannot be written. It differs
    // from a missing or unknown extension, for which BMP is taken.
    QTest::newRow("gif cannot be written") << "a.gif" << QByteArray();
    QTest::newRow("no extension") << "/x/Simulaz_1" << QByteArray("BMP");
    QTest::newRow("other extension") << "a.txt" << QByteArray("BMP");
}

void TestPlanFiles::formatFromName()
{
    QFETCH(QString, name);
    // QTEST compares with the "format" column of the current row by itself, so that column is not
    // fetched.
    QTEST(saveFormatFor(name), "format");
}

void TestPlanFiles::savesInTheNamedFormat_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("format");
    // QImageReader names formats in small letters, and these are compared with its answer, unlike
    // the capitals that saveFormatFor() returns.
    QTest::newRow("bmp") << "Simulaz_1.bmp" << QByteArray("bmp");
    QTest::newRow("jpg") << "Simulaz_1.jpg" << QByteArray("jpeg");
    QTest::newRow("png") << "Simulaz_1.png" << QByteArray("png");
    QTest::newRow("tif") << "Simulaz_1.tif" << QByteArray("tiff");
}

void TestPlanFiles::savesInTheNamedFormat()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, format);
    QVERIFY2(QImageReader::supportedImageFormats().contains(format),
             "image format plugin not installed: install qt6-image-formats-plugins");
    QTemporaryDir dir;
    QImage picture(640, 480, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QString error;
    QVERIFY2(savePicture(picture, dir.filePath(name), &error), qPrintable(error));
    QImageReader reader(dir.filePath(name));
    // Makes the reader ignore the extension, so the format reported is that of the bytes written
    // and not the one the name promises.
    reader.setDecideFormatFromContent(true);
    QCOMPARE(reader.format(), format);
    QCOMPARE(reader.size(), QSize(640, 480));
}

void TestPlanFiles::gifIsRefusedAndNothingWritten()
{
    QTemporaryDir dir;
    QString error;
    QVERIFY(!savePicture(sample(), dir.filePath("Simulaz_1.gif"), &error));
    QVERIFY(error.contains("GIF"));
    QVERIFY(!QFileInfo::exists(dir.filePath("Simulaz_1.gif")));
}

void TestPlanFiles::failedSaveKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("limit");
    // A bitmap of about 900 kB stops half-way through its writes; a white PNG or JPEG of a
    // few kilobytes fits in the file's buffer, and fails only when the buffer is written out
    // at the end, which Qt's own commit does not check.
    QTest::newRow("bitmap") << "result.bmp" << 64 * 1024;
    QTest::newRow("PNG in the buffer") << "result.png" << 512;
    QTest::newRow("JPEG in the buffer") << "result.jpg" << 512;
}

void TestPlanFiles::failedSaveKeepsTheOldFile()
{
    QFETCH(QString, name);
    QFETCH(int, limit);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    // Written before the limit is set, to have an earlier result that the failing save could
    // destroy.
    QVERIFY(test::writeBytes(path, "the earlier result"));
    QImage picture(640, 480, QImage::Format_RGB32);
    picture.fill(Qt::white);

    QString error;
    bool saved = false;
    {
        // The limit object lives only for the save: the block ends before the results are checked
        // and the files read back.
        const test::FileSizeLimit full{rlim_t(limit)};
        saved = savePicture(picture, path, &error);
    }
    QVERIFY(!saved);
    QVERIFY2(error.contains(path), qPrintable(error));
    QCOMPARE(test::readBytes(path), QByteArray("the earlier result"));
    // Nothing half-written is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
}

void TestPlanFiles::unwritablePlaceNamesTheFile()
{
    // A folder standing where the file would go, and a path through a plain file: neither
    // can be written, by root either.
    QTemporaryDir dir;
    // The inner folder is there to show, at the end, that the failed save did not clear away what
    // stood in its place.
    QVERIFY(QDir(dir.path()).mkpath("result.bmp/inside"));
    QVERIFY(test::writeBytes(dir.filePath("notafolder"), "the earlier result"));
    for (const QString &path :
         {dir.filePath("result.bmp"), dir.filePath("notafolder/result.bmp")}) {
        QString error;
        QVERIFY2(!savePicture(sample(), path, &error), qPrintable(path));
        QVERIFY2(error.contains(path), qPrintable(error));
    }
    QVERIFY(QFileInfo(dir.filePath("result.bmp/inside")).isDir());
    QCOMPARE(test::readBytes(dir.filePath("notafolder")), QByteArray("the earlier result"));
}

void TestPlanFiles::printRectangleInTwips_data()
{
    QTest::addColumn<double>("dpi");
    QTest::addColumn<QSizeF>("printable");
    // Unscaled, the rectangle starts at (1000, 100) and measures 14600 x 11000 twips, so the
    // printable area must reach 15600 across and 11100 down to hold it at full size.
    QTest::addColumn<QRectF>("expected");
    // 1440 dpi: one twip, one device pixel.
    QTest::newRow("fits landscape A4")
        << 1440.0 << QSizeF(16000, 11500) << QRectF(1000, 100, 14600, 11000);
    // There are 1440 twips to the inch, so at 600 dpi a device pixel is 2.4 twips. The right edge
    // lies at 15600 / 2.4 = 6500 and the bottom at 4625, inside 7000 x 5000: converted, but not
    // scaled down.
    QTest::newRow("600 dpi") << 600.0 << QSizeF(7000, 5000)
                             << QRectF(1000 / 2.4, 100 / 2.4, 14600 / 2.4, 11000 / 2.4);
    // A portrait page 8000 twips wide: the rectangle, which reaches 15600, is halved about
    // the printable area's corner, proportions kept.
    QTest::newRow("portrait scaled down")
        << 1440.0 << QSizeF(7800, 16000) << QRectF(500, 50, 7300, 5500);
}

void TestPlanFiles::printRectangleInTwips()
{
    QFETCH(double, dpi);
    QFETCH(QSizeF, printable);
    QFETCH(QRectF, expected);
    const QRectF rect = printRectangle(dpi, dpi, printable);
    // Compared with a tolerance, as dividing and scaling in another order may change the last
    // digits of a double.
    QVERIFY2(qAbs(rect.x() - expected.x()) < 1e-6 && qAbs(rect.y() - expected.y()) < 1e-6 &&
                 qAbs(rect.width() - expected.width()) < 1e-6 &&
                 qAbs(rect.height() - expected.height()) < 1e-6,
             qPrintable(QString("%1 %2 %3 %4")
                            .arg(rect.x())
                            .arg(rect.y())
                            .arg(rect.width())
                            .arg(rect.height())));
}

void TestPlanFiles::recordedResolution_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<bool>("recorded");
    QTest::addColumn<double>("dpi");
    QTest::newRow("png 150 dpi") << QByteArray("PNG") << true << 150.0;
    QTest::newRow("png 300 dpi") << QByteArray("PNG") << true << 300.0;
    QTest::newRow("png without pHYs") << QByteArray("PNG") << false << 0.0;
    QTest::newRow("bmp 150 dpi") << QByteArray("BMP") << true << 150.0;
    QTest::newRow("jpeg 200 dpi") << QByteArray("JPEG") << true << 200.0;
    QTest::newRow("tiff 150 dpi") << QByteArray("TIFF") << true << 150.0;
}

void TestPlanFiles::recordedResolution()
{
    QFETCH(QByteArray, format);
    QFETCH(bool, recorded);
    QFETCH(double, dpi);
    QImage image = sample();
    // QImage keeps whole dots per metre: 150 dpi is 5905.5, stored as 5906, which is 150.012 dpi
    // when turned back. The expected value is exactly 150, so the resolution read from such a PNG
    // has to be rounded.
    const int perMetre = qRound((recorded ? dpi : 150.0) / 0.0254);
    image.setDotsPerMeterX(perMetre);
    image.setDotsPerMeterY(perMetre);
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(image.save(&buffer, format.constData()));
    }
    if (!recorded) {
        // Qt always writes pHYs: the chunk is cut out, its length and CRC with it.
        const qsizetype at = bytes.indexOf("pHYs");
        // The chunk's length stands in the four bytes before its name, so they must exist; a name
        // that was not found, -1, fails here as well.
        QVERIFY(at > 4);
        // Removes 21 bytes from the length on: 4 of length, 4 of name, 9 of data and 4 of CRC.
        // Cutting whole chunks keeps the rest of the PNG valid.
        bytes.remove(at - 4, 4 + 4 + 9 + 4);
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("plan." + format.toLower());
    QVERIFY(test::writeBytes(path, bytes));
    // The cut file must still open, or a resolution of 0 would only show that it was damaged.
    QVERIFY(readPlanPicture(path).ok());
    // The namespace is needed because this test function has the same name and would hide the
    // function under test. A file without a resolution gives 0.
    QCOMPARE(ondaviva::recordedResolution(path), dpi);
}

void TestPlanFiles::pdfPageFitsTheCanvas()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("catasto.pdf");
    QVERIFY(test::writeRectanglesPdf(path, {QRect(100, 100, 200, 100)}));
    QVERIFY(isPdfFile(path));
    bool asked = false;
    const Read<PdfPlan> read = readPdfPlan(path, QSize(640, 480), [&](int) {
        asked = true;
        return std::optional<int>(0);
    });
    QVERIFY2(read.ok(), qPrintable(read.error()));
    QVERIFY(!asked); // one page: nothing to choose
    // The width decides the scale, since 640 / 842 = 0.760 is less than 480 / 595 = 0.807.
    const QImage &picture = read->picture;
    // 842 x 595 pt fitted to 640 wide: 640 x 452 pixels, 72 * 640 / 842 pixels per inch.
    QCOMPARE(picture.size(), QSize(640, 452));
    QCOMPARE(read->dpi, 72.0 * 640 / 842);
    // The rectangle from (100, 100) to (300, 200) pt lies at (76, 76) to (228, 152) pixels.
    const double k = 640.0 / 842.0;
    // The points tested lie one point inside the rectangle or at least five outside, clear of
    // blended edges: x = 305 pt falls on pixel 231, past the edge at 228.
    QCOMPARE(qGray(picture.pixel(int(101 * k), int(101 * k))), 0);
    QCOMPARE(qGray(picture.pixel(int(299 * k), int(199 * k))), 0);
    QCOMPARE(qGray(picture.pixel(int(95 * k), int(150 * k))), 255);
    QCOMPARE(qGray(picture.pixel(int(305 * k), int(150 * k))), 255);
    QCOMPARE(qGray(picture.pixel(int(200 * k), int(205 * k))), 255);
    // The paper is white, not transparent.
    QCOMPARE(picture.pixel(600, 400), qRgb(255, 255, 255));
    // This source holds "%PDF-" in its strings, but does not begin with it, and must not be taken
    // for a PDF.
    QCOMPARE(isPdfFile(QFINDTESTDATA("tst_planfiles.cpp")), false);
}

void TestPlanFiles::pdfPageKeptAt300Dpi_data()
{
    QTest::addColumn<QSizeF>("points");
    QTest::addColumn<QSize>("kept"); // null: no finer than the canvas's render
    QTest::addColumn<double>("dpi");
    // An empty size stands for the usual page of 842 x 595 pt: 842 * 300 / 72 = 3508 pixels across
    // and 2479 down.
    QTest::newRow("A4") << QSizeF() << QSize(3508, 2479) << 300.0;
    // 300 dpi would be 25000 pixels across: 8000, at 96 dpi.
    QTest::newRow("a 6000 x 1000 pt strip") << QSizeF(6000, 1000) << QSize(8000, 1333) << 96.0;
    // Fitted to a height of 480 the square is already drawn at 345.6 dpi; at 300 dpi it would be
    // only 417 pixels wide, so no second picture is kept.
    QTest::newRow("a 100 pt square") << QSizeF(100, 100) << QSize() << 0.0;
}

// The page again at 300 dpi, for the site to keep, within 8000 x 8000 pixels; the canvas's
// render as before.
void TestPlanFiles::pdfPageKeptAt300Dpi()
{
    QFETCH(QSizeF, points);
    QFETCH(QSize, kept);
    QFETCH(double, dpi);
    QTemporaryDir dir;
    const QString path = dir.filePath("catasto.pdf");
    QVERIFY(test::writeRectanglesPdf(path, {QRect(10, 10, 60, 60)}, points));
    const Read<PdfPlan> read = readPdfPlan(path, QSize(640, 480), firstPage);
    QVERIFY2(read.ok(), qPrintable(read.error()));
    const QSizeF page = points.isEmpty() ? QSizeF(842, 595) : points;
    // The smaller ratio makes the page fit both ways. For the strip it is 640 / 6000, giving a
    // picture of 640 x 107 pixels.
    const double zoom = std::min(640 / page.width(), 480 / page.height());
    QCOMPARE(read->picture.size(),
             QSize(int(std::lround(page.width() * zoom)), int(std::lround(page.height() * zoom))));
    QCOMPARE(read->dpi, 72.0 * zoom);
    // A default QSize is -1 x -1, while a null image reports 0 x 0, so the "nothing kept" rows
    // need this replacement.
    QCOMPARE(read->kept.size(), kept.isValid() ? kept : QSize(0, 0));
    QCOMPARE(read->keptDpi, dpi);
    if (kept.isValid()) {
        const double k = dpi / 72.0;
        // The rectangle covers 10 to 70 pt, so 40 lies within it and 80 beyond. On the A4 row
        // these are pixels 166 and 333.
        QCOMPARE(qGray(read->kept.pixel(int(40 * k), int(40 * k))), 0);
        QCOMPARE(qGray(read->kept.pixel(int(80 * k), int(40 * k))), 255);
    }
}

void TestPlanFiles::pdfPageChosen()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("progetto.pdf");
    // One page for each rectangle. They do not overlap, so a point that is black on one page is
    // white on the other.
    QVERIFY(test::writeRectanglesPdf(path, {QRect(0, 0, 100, 100), QRect(500, 300, 200, 200)}));
    int offered = 0;
    const Read<PdfPlan> read = readPdfPlan(path, QSize(640, 480), [&](int pages) {
        offered = pages;
        // Counted from 0, so this picks the second page.
        return std::optional<int>(1);
    });
    QVERIFY2(read.ok(), qPrintable(read.error()));
    QCOMPARE(offered, 2);
    const double k = 640.0 / 842.0;
    // This point is black on the first page and the next one on the second, so the pair tells
    // which page was drawn.
    QCOMPARE(qGray(read->picture.pixel(int(50 * k), int(50 * k))), 255);
    QCOMPARE(qGray(read->picture.pixel(int(600 * k), int(400 * k))), 0);
}

void TestPlanFiles::pdfPageChoiceGivenUp()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("progetto.pdf");
    QVERIFY(test::writeRectanglesPdf(path, {QRect(0, 0, 10, 10), QRect(0, 0, 20, 20)}));
    const Read<PdfPlan> read =
        readPdfPlan(path, QSize(640, 480), [](int) { return std::optional<int>(); });
    QVERIFY(!read.ok());
    // Giving up is the user's own choice: the read fails, but there is no message to show.
    QVERIFY(read.error().isEmpty());
}

void TestPlanFiles::badPdfRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    QTest::newRow("damaged") << QByteArray("%PDF-1.4\n1 0 obj << /Type /Catalog >>\ngarbage")
                             << "non è un PDF che si possa aprire";
    QTest::newRow("only the header") << QByteArray("%PDF-") << "non è un PDF che si possa aprire";
    QTest::newRow("no pages")
        << QByteArray("%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n2 0 obj\n"
                      "<< /Type /Pages /Kids [] /Count 0 >>\nendobj\ntrailer\n<< /Root 1 0 R "
                      ">>\n%%EOF\n")
        << "";
}

void TestPlanFiles::badPdfRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath("rotto.pdf");
    QVERIFY(test::writeBytes(path, bytes));
    // The opening mark alone makes it a PDF, so a damaged file gets the PDF refusal with its path,
    // and not the wordless failure of an unreadable picture.
    QVERIFY(isPdfFile(path));
    const Read<PdfPlan> read =
        readPdfPlan(path, QSize(640, 480), [](int) { return std::optional<int>(0); });
    QVERIFY(!read.ok());
    QVERIFY2(read.error().contains(QDir::toNativeSeparators(path)), qPrintable(read.error()));
    QVERIFY2(read.error().contains(reason), qPrintable(read.error()));
}

void TestPlanFiles::oversizePdfRefusedUnread()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("enorme.pdf");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4\n");
        // One byte over the limit, the smallest size that must be refused.
        QVERIFY(file.resize(maxPlanPdfBytes + 1)); // sparse: nothing written
    }
    const Read<PdfPlan> read =
        readPdfPlan(path, QSize(640, 480), [](int) { return std::optional<int>(0); });
    QVERIFY(!read.ok());
    QCOMPARE(read.error(), tooLargeMessage(path, maxPlanPdfBytes + 1, maxPlanPdfBytes));
    QTemporaryDir other;
    // A FIFO has no size to check and would block whoever opened it, so it must be turned down
    // before it is read, this time with a message.
    const Read<PdfPlan> fifo = readPdfPlan(test::makeFifo(other, "pianta.pdf"), QSize(640, 480),
                                           [](int) { return std::optional<int>(0); });
    QVERIFY(!fifo.ok());
    QVERIFY(!fifo.error().isEmpty());
}

void TestPlanFiles::hostilePdfRefusedWithinTheTimeBound_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Each would hold the window for ever, or for minutes.
    QTest::newRow("page tree that points to itself") << test::selfPointingPagesPdf();
    QTest::newRow("forms nested 20 deep") << test::nestedFormsPdf();
    QTest::newRow("huge content stream") << test::hugeContentPdf();
}

void TestPlanFiles::hostilePdfRefusedWithinTheTimeBound()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath("ostile.pdf");
    QVERIFY(test::writeBytes(path, bytes));
    // Keeps the samples far below the file size limit, so the refusal comes from what reading them
    // costs and not from their length.
    QVERIFY(bytes.size() < 100'000);
    // Shortened to keep the test quick; the message below must quote this bound and not the
    // default one.
    pdfBounds().time = std::chrono::seconds(2);
    int begun = 0;
    int ended = 0;
    PdfWait wait;
    // The function passed in would stop the reading. It is left unused, so only the time bound can
    // end it.
    wait.begin = [&](const std::function<void()> &) { ++begun; };
    wait.end = [&] { ++ended; };
    QElapsedTimer clock;
    clock.start();
    const Read<PdfPlan> read = readPdfPlan(path, QSize(640, 480), firstPage, wait);
    QVERIFY(!read.ok());
    QCOMPARE(read.error(), refusedStart + "la lettura di \"" + QDir::toNativeSeparators(path) +
                               "\" ha superato i 2 secondi. La planimetria non è cambiata.");
    // Well before the program's own bound of 30 s, and the reader is gone.
    QVERIFY2(clock.elapsed() < 15'000, qPrintable(QString::number(clock.elapsed())));
    // An end for each begin, also when the reading fails, or a window that shows the wait would
    // never put it away.
    QCOMPARE(ended, begun);
    QVERIFY(begun >= 1);
    QCOMPARE(childProcesses(), 0);
}

void TestPlanFiles::pdfPastTheMemoryBoundRefused()
{
#ifdef __SANITIZE_ADDRESS__
    QSKIP("AddressSanitizer's shadow memory leaves no room for a bound on the address space");
#endif
    QTemporaryDir dir;
    const QString path = dir.filePath("contenuto.pdf");
    QVERIFY(test::writeBytes(path, test::hugeContentPdf(100'000, 400)));
    // The bound narrowed: the content fills it long before the time runs out.
    pdfBounds().memory = 200'000'000;
    pdfBounds().time = std::chrono::seconds(8);
    const Read<PdfPlan> read = readPdfPlan(path, QSize(640, 480), firstPage);
    QVERIFY(!read.ok());
    // The bound is told in units of 1,000,000,000 bytes, so 200,000,000 reads as 0.2 GB. The
    // wording also shows that memory ran out before the 8 seconds did.
    QCOMPARE(read.error(), refusedStart + "la lettura di \"" + QDir::toNativeSeparators(path) +
                               "\" richiede più di 0.2 GB di memoria. La planimetria non è "
                               "cambiata.");
    QCOMPARE(childProcesses(), 0);
}

void TestPlanFiles::readerThatDiesRefused_data()
{
    QTest::addColumn<QByteArray>("script"); // the reader's part, as a shell script
    QTest::addColumn<QString>("reason");
    // The placeholder is filled with the file's path in the test function, as the folder is not
    // known yet here.
    const QString damaged = "il file \"%1\" è danneggiato";
    QTest::newRow("killed") << QByteArray("kill -KILL $$") << damaged;
    QTest::newRow("crashed") << QByteArray("kill -SEGV $$") << damaged;
    // The answer looks right but the exit code is 1: what a failed reader said must not be used.
    QTest::newRow("failed") << QByteArray("echo pagine 1; exit 1") << damaged;
    // Floods the output without a line end and then lingers. With exec the shell becomes the
    // sleep, so ending that one process leaves nothing behind.
    QTest::newRow("says too much")
        << QByteArray("head -c 100000 /dev/zero; exec sleep 20") << damaged;
    // Ends by a signal like the crash above; the word printed first is what turns the reason from
    // a damaged file into a lack of memory.
    QTest::newRow("ran out of memory") << QByteArray("echo memoria; kill -ABRT $$")
                                       << "la lettura di \"%1\" richiede più di 2 GB di memoria";
    // With an empty script no file is made at the program's path, so starting it fails. This
    // reason has no placeholder for the file.
    QTest::newRow("missing") << QByteArray() << "il programma che lo legge non si è avviato";
}

void TestPlanFiles::readerThatDiesRefused()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath("pianta.pdf");
    QVERIFY(test::writeRectanglesPdf(path, {QRect(100, 100, 200, 100)}));
    // Puts the script in the place of the reader. The PDF itself is sound, so the refusal can only
    // come from how this program behaves.
    pdfBounds().program = dir.filePath("lettore");
    if (!script.isEmpty()) {
        QVERIFY(test::writeBytes(pdfBounds().program, "#!/bin/sh\n" + script + "\n"));
        // A new file is not executable; without this the scripts could not start and would all
        // give the reason of the "missing" row.
        QVERIFY(QFile::setPermissions(pdfBounds().program,
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    QElapsedTimer clock;
    clock.start();
    const Read<PdfPlan> read = readPdfPlan(path, QSize(640, 480), firstPage);
    QVERIFY(!read.ok());
    QCOMPARE(read.error(), refusedStart + reason.arg(QDir::toNativeSeparators(path)) +
                               ". La planimetria non è cambiata.");
    QVERIFY(clock.elapsed() < 15'000); // the one that says too much is not waited for
    QCOMPARE(childProcesses(), 0);
}

void TestPlanFiles::stoppedReadingSaysNothing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ciclo.pdf");
    QVERIFY(test::writeBytes(path, test::selfPointingPagesPdf()));
    // Only the stop can end this reading in time.
    pdfBounds().time = std::chrono::seconds(60);
    int ticks = 0;
    QTimer ticking;
    QObject::connect(&ticking, &QTimer::timeout, [&] { ++ticks; });
    // In the half second before the stop about 25 ticks are due. Asking for 5 leaves room for a
    // slow machine, yet fails if the event loop stood still.
    ticking.start(20);
    int begun = 0;
    int ended = 0;
    QTimer stopper; // Annulla, half a second after the reader started
    stopper.setSingleShot(true);
    PdfWait wait;
    wait.begin = [&](const std::function<void()> &stop) {
        ++begun;
        // Connecting stores a copy of the function, so it can still be called after this callback
        // has returned and its reference is gone.
        QObject::connect(&stopper, &QTimer::timeout, stop);
        stopper.start(500);
    };
    wait.end = [&] {
        ++ended;
        stopper.stop();
        // Cuts the timer off from the stop function, so that it cannot be called for a reading
        // that is already over.
        stopper.disconnect();
    };
    QElapsedTimer clock;
    clock.start();
    const Read<PdfPlan> read = readPdfPlan(path, QSize(640, 480), firstPage, wait);
    QVERIFY(!read.ok());
    // The user asked for the stop, so the failure brings no message, unlike a reading ended by its
    // time bound.
    QCOMPARE(read.error(), QString());
    QCOMPARE(begun, 1);
    QCOMPARE(ended, 1);
    QVERIFY(clock.elapsed() < 15'000);
    // The event loop ran while the reader worked: the window would have kept painting.
    QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
    QCOMPARE(childProcesses(), 0);
}

QTEST_MAIN(TestPlanFiles)
#include "tst_planfiles.moc"
