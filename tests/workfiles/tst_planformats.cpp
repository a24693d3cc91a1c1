/*
 * Checks how a plan file is recognised and opened through the table that planFormats() returns,
 * going by the file's content and not by its name. The tests write small sample files into a
 * temporary folder, then ask the table which format claims them or pass them to readPlan() and
 * compare the picture, resolution, map placement, note or error that comes back. The enum holds
 * positions in that table, so reordering the table means changing the enum with it. PDF reading
 * depends on settings shared through pdfBounds(), which are put back before a test runs so that
 * one test cannot affect the next.
 */
#include "tests/geotiffsample.h"
#include "tests/pdfsample.h"
#include "tests/testutils.h"
#include "workfiles/planfiles.h"
#include "workfiles/planformats.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace ondaviva;

namespace {

// The formats by their place in the table.
enum Format { NoFormat = -1, Pictures = 0, Drawings = 1, GeoTiffs = 2 };

// A white 64 × 48 picture. 5906 pixels per metre is 5906 × 0.0254 = 150.01 dpi, while the picture
// rows further down expect 150.0 to the precision of QCOMPARE, so they also hold the reader to a
// rounded value.
QImage sample()
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::white);
    // 150 dpi, kept in pixels per metre.
    image.setDotsPerMeterX(5906);
    image.setDotsPerMeterY(5906);
    return image;
}

// A sample of each kind written under the name given; the content is what counts.
QString writeSample(const QTemporaryDir &dir, const QString &kind, const QString &name)
{
    // A kind that is not named below is handed to QImage::save() as the image format, which
    // overrides the extension of the name: that is how a PNG comes to be called pianta.pdf. An
    // empty result means that the sample could not be written.
    const QString path = dir.filePath(name);
    bool written = false;
    if (kind == QLatin1String("pdf"))
        written = test::writeRectanglesPdf(path, {QRect(100, 100, 200, 100)});
    else if (kind == QLatin1String("geotiff"))
        return test::writeGeoTiff(dir.path(), name, QSize(64, 48), test::utmPlanOptions());
    else if (kind == QLatin1String("text"))
        written = test::writeBytes(path, "\"Pannello\",17,2\n");
    else
        written = sample().save(path, kind.toLatin1().constData());
    return written ? path : QString();
}

} // namespace

// Qt Test runs the private slots in the order declared; a slot ending in _data supplies the rows
// for the slot of the same name without that ending.
class TestPlanFormats : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function, and again before each row of a data-driven
    // one.
    void init();
    void eachFormatTellsItsOwnFiles_data();
    void eachFormatTellsItsOwnFiles();
    void dialogsShowEveryFormat();
    void readsWithTheFormatTheContentTells_data();
    void readsWithTheFormatTheContentTells();
    void refusesWhatIsNoPlan();
    void geoTiffSaysWhereItLies();
    void geoTiffWithoutSystemIsAPicture();
    void wideBandsKeepTheirGreys_data();
    void wideBandsKeepTheirGreys();
};

void TestPlanFormats::init()
{
    // pdfBounds() gives a reference to shared settings. The reset comes first, since it would
    // otherwise wipe the program path set on the next line.
    pdfBounds() = PdfBounds{};
    pdfBounds().program = QStringLiteral(ONDAVIVA_PROGRAM_FILE);
}

void TestPlanFormats::eachFormatTellsItsOwnFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("format");
    QTest::newRow("bmp") << "BMP"
                         << "pianta.bmp" << int(Pictures);
    QTest::newRow("png") << "PNG"
                         << "pianta.png" << int(Pictures);
    QTest::newRow("jpeg") << "JPEG"
                          << "pianta.jpg" << int(Pictures);
    QTest::newRow("tiff") << "TIFF"
                          << "pianta.tif" << int(Pictures);
    QTest::newRow("geotiff") << "geotiff"
                             << "ortofoto.tif" << int(GeoTiffs);
    QTest::newRow("geotiff named .png") << "geotiff"
                                        << "ortofoto.png" << int(GeoTiffs);
    QTest::newRow("png named .pdf") << "PNG"
                                    << "pianta.pdf" << int(Pictures);
    QTest::newRow("pdf") << "pdf"
                         << "catasto.pdf" << int(Drawings);
    QTest::newRow("pdf named .png") << "pdf"
                                    << "catasto.png" << int(Drawings);
    // Plain text under a picture's name: the extension alone must not get it accepted.
    QTest::newRow("antenna file") << "text"
                                  << "pianta.bmp" << int(NoFormat);
}

void TestPlanFormats::eachFormatTellsItsOwnFiles()
{
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(int, format);
    QTemporaryDir dir;
    const QString path = writeSample(dir, kind, name);
    QVERIFY(!path.isEmpty());
    const std::span<const PlanFormat> formats = planFormats();
    // The positions in the enum are used as indexes below, so the size of the table is checked
    // first.
    QCOMPARE(formats.size(), std::size_t(3));
    // Each format is asked, not just the expected one, so a file claimed by two formats fails.
    // With NoFormat (-1) no index matches, and all three must refuse.
    for (std::size_t i = 0; i < formats.size(); ++i)
        QCOMPARE(formats[i].recognises(path), int(i) == format);
    // Compares addresses: the answer has to point into the table itself, or be null when nothing
    // claims the file. The test for NoFormat also keeps -1 from becoming a huge index.
    QCOMPARE(planFormatFor(path), format == NoFormat ? nullptr : &formats[std::size_t(format)]);
}

void TestPlanFormats::dialogsShowEveryFormat()
{
    const FileFilter pictures = {"File grafici (*.bmp;*.gif;*.jpg;*.tif)",
                                 "*.bmp;*.gif;*.jpg;*.tif"};
    const FileFilter geoTiffs = {"GeoTIFF georeferenziati (*.tif;*.tiff)", "*.tif;*.tiff"};
    const FileFilter everyFile = {"Tutti i File (*.*)", "*.*"};
    // The lists are compared in order, so the position of each line in the dialog is checked too.
    // The last line's pattern accepts more than its description shows: *.dib, *.jpeg and *.tiff.
    const QList<FileFilter> open = {pictures,
                                    geoTiffs,
                                    everyFile,
                                    {"Tutte le planimetrie (*.bmp;*.gif;*.jpg;*.png;*.tif;*.pdf)",
                                     "*.bmp;*.dib;*.gif;*.jpg;*.jpeg;*.png;*.tif;*.tiff;*.pdf"}};
    QCOMPARE(planDialogFilters(), open);
    const QList<FileFilter> save = {pictures, everyFile};
    QCOMPARE(planSaveFilters(), save);
    // A PDF drawing has no line of its own: the line of every plan names it.
    QCOMPARE(planFormats()[GeoTiffs].filter, geoTiffs);
    QCOMPARE(planFormats()[Pictures].filter, pictures);
    QVERIFY(planFormats()[Drawings].filter.description.isEmpty());
}

void TestPlanFormats::readsWithTheFormatTheContentTells_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("dpi");
    QTest::addColumn<bool>("asksScale");
    // The picture's resolution as its file records it.
    QTest::newRow("picture") << "PNG"
                             << "pianta.png" << QSize(64, 48) << 150.0 << false;
    QTest::newRow("picture named .pdf") << "PNG"
                                        << "pianta.pdf" << QSize(64, 48) << 150.0 << false;
    // 842 x 595 pt fitted to 640 wide: its scale is printed on it, and asked at once.
    QTest::newRow("drawing") << "pdf"
                             << "catasto.pdf" << QSize(640, 452) << 72.0 * 640 / 842 << true;
}

void TestPlanFormats::readsWithTheFormatTheContentTells()
{
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(double, dpi);
    QFETCH(bool, asksScale);
    QTemporaryDir dir;
    const QString path = writeSample(dir, kind, name);
    QVERIFY(!path.isEmpty());
    PlanReading reading;
    // For the 842 × 595 drawing the width is the tighter limit (640 / 842 = 0.760 against 480 /
    // 595 = 0.807), so the height becomes 595 × 0.760 = 452. The 64 × 48 pictures are expected at
    // their own size, not enlarged to fit.
    reading.fit = QSize(640, 480);
    int asked = 0;
    // Counts its calls, and would answer with the first page, so an unneeded question shows up in
    // the count and does not stop the reading.
    reading.choosePage = [&](int) {
        ++asked;
        return std::optional<int>(0);
    };
    const Read<OpenedPlan> read = readPlan(path, reading);
    QVERIFY2(read.ok(), qPrintable(read.error()));
    QCOMPARE(read->picture.size(), size);
    QCOMPARE(read->dpi, dpi);
    QCOMPARE(read->asksScale, asksScale);
    QCOMPARE(asked, 0);     // one page: nothing to choose
    QVERIFY(!read->placed); // a picture says nothing of the map
}

void TestPlanFormats::refusesWhatIsNoPlan()
{
    QTemporaryDir dir;
    const QString notAPlan = QStringLiteral("Il file \"%1\" non è un'immagine che si possa aprire: "
                                            "la planimetria non è cambiata.");
    const QString text = writeSample(dir, "text", "pianta.bmp");
    QCOMPARE(readPlan(text, {}).error(), notAPlan.arg(QDir::toNativeSeparators(text)));
    // A picture cut short is claimed by its header but gives no picture.
    const QString cut = dir.filePath("tagliata.bmp");
    QByteArray bytes = test::readBytes(writeSample(dir, "BMP", "intera.bmp"));
    bytes.chop(bytes.size() / 2);
    QVERIFY(test::writeBytes(cut, bytes));
    QCOMPARE(readPlan(cut, {}).error(), notAPlan.arg(QDir::toNativeSeparators(cut)));
    // A drawing whose page choice is given up says nothing.
    const QString drawing = dir.filePath("progetto.pdf");
    QVERIFY(test::writeRectanglesPdf(drawing, {QRect(0, 0, 100, 100), QRect(0, 0, 50, 50)}));
    PlanReading reading;
    reading.fit = QSize(640, 480);
    // An empty optional stands for a choice given up. It is only asked for when there is more than
    // one page, hence the two rectangles above.
    reading.choosePage = [](int) { return std::optional<int>(); };
    const Read<OpenedPlan> givenUp = readPlan(drawing, reading);
    QVERIFY(!givenUp.ok());
    // Not ok with an empty error is how a caller tells a cancelled choice from a failure that
    // needs a message.
    QCOMPARE(givenUp.error(), QString());
}

// 640 × 480 pixels over 640 m × 480 m: 1 m a pixel, north up, from the corner given.
void TestPlanFormats::geoTiffSaysWhereItLies()
{
    QTemporaryDir dir;
    const QString path =
        test::writeGeoTiff(dir.path(), "ortofoto.tif", QSize(640, 480), test::utmPlanOptions());
    QVERIFY(!path.isEmpty());
    const Read<OpenedPlan> read = readPlan(path, {});
    QVERIFY2(read.ok(), qPrintable(read.error()));
    QCOMPARE(read->picture.size(), QSize(640, 480));
    QCOMPARE(read->picture.pixel(0, 0), qRgb(0, 0, 0));
    QCOMPARE(read->asksScale, false);
    QVERIFY(read->placed);
    QCOMPARE(read->placed->crs, QStringLiteral("EPSG:32632"));
    // In GDAL's order: x of the corner, x per column, x per row, y of the corner, y per column, y
    // per row. The last is negative because rows run southwards: the far corner (640, 480) lies at
    // x 514000 + 640 = 514640, y 5034480 - 480 = 5034000.
    const std::array<double, 6> transform = {514000, 1, 0, 5034480, 0, -1};
    QCOMPARE(read->placed->transform, transform);
}

// A transform without its system says where, but not in which map: a plain picture, with a
// note for the help box.
void TestPlanFormats::geoTiffWithoutSystemIsAPicture()
{
    QTemporaryDir dir;
    const QString path = test::writeGeoTiff(dir.path(), "senzasistema.tif", QSize(64, 48),
                                            test::utmPlanOptions(false));
    QVERIFY(!path.isEmpty());
    // The same .tif extension goes to a different format here, because the GeoTIFF entry does not
    // claim a file without a reference system.
    QCOMPARE(planFormatFor(path), &planFormats()[Pictures]);
    const Read<OpenedPlan> read = readPlan(path, {});
    QVERIFY2(read.ok(), qPrintable(read.error()));
    QCOMPARE(read->picture.size(), QSize(64, 48));
    QVERIFY(!read->placed);
    QCOMPARE(read->note, QStringLiteral("Il TIFF \"%1\" ha una trasformazione ma nessun sistema di "
                                        "riferimento: non è georeferenziato, e si apre come "
                                        "un'immagine.")
                             .arg(QDir::toNativeSeparators(path)));
}

// A GeoTIFF of 16-bit or float bands, its black 300 and its white 1000: stretched from its
// lowest value to its highest, it shows black and white, not white all over.
void TestPlanFormats::wideBandsKeepTheirGreys_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("bands");
    QTest::newRow("16-bit grey") << "UInt16"
                                 << "1";
    QTest::newRow("16-bit colour") << "UInt16"
                                   << "3";
    QTest::newRow("floats") << "Float32"
                            << "1";
}

void TestPlanFormats::wideBandsKeepTheirGreys()
{
    QFETCH(QString, type);
    QFETCH(QString, bands);
    QTemporaryDir dir;
    QStringList options = test::utmPlanOptions();
    // Maps 0..255 linearly onto 300..1000, so black 0 becomes 300 and white 255 becomes 1000. Both
    // lie above 255, so merely clamping them to 8 bits would turn the two into the same white.
    options << "-ot" << type << "-scale"
            << "0"
            << "255"
            << "300"
            << "1000";
    // Picks the bands by number, counted from 1: "3" gives -b 1 -b 2 -b 3, and "1" keeps the first
    // band alone.
    for (int b = 1; b <= bands.toInt(); ++b)
        options << "-b" << QString::number(b);
    const QString path = test::writeGeoTiff(dir.path(), "largo.tif", QSize(64, 48), options);
    QVERIFY(!path.isEmpty());
    const Read<OpenedPlan> read = readPlan(path, {});
    QVERIFY2(read.ok(), qPrintable(read.error()));
    // Stretched back, 300 gives (300 - 300) / 700 × 255 = 0 and 1000 gives 700 / 700 × 255 = 255.
    QCOMPARE(read->picture.pixel(0, 0), qRgb(0, 0, 0));
    QCOMPARE(read->picture.pixel(1, 1), qRgb(255, 255, 255));
}

// Supplies main(). The class with Q_OBJECT is defined in a .cpp, so the code moc generates for it
// has to be included after the class.
QTEST_MAIN(TestPlanFormats)
#include "tst_planformats.moc"
