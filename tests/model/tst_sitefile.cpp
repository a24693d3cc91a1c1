/*
 * Checks that a site written as text by siteFileText comes back the same through parseSiteFile or
 * readSiteFile, and that a damaged or out-of-range file is refused with an Italian message naming
 * the file and what is wrong. Most tests start from sampleFile(): they either change the SiteFile
 * and write it, or take its JSON and change one value by a dotted path with edited() or without(),
 * so the rest stays valid and the outcome hangs on that value. A slot whose name ends in _data
 * fills a table, and Qt Test runs the slot of the same name once for each row. Reading back is
 * checked bit by bit where a tolerant comparison would hide a loss, and several tests also require
 * a second writing to give the same bytes.
 */
#include "model/filebytes.h"
#include "model/levels.h"
#include "model/site.h"
#include "model/sitefile.h"
#include "model/worksheet.h"
#include "tests/testutils.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <QTest>

#include <bit>
#include <cstdint>
#include <limits>

using namespace ondaviva;

namespace {

// Goes to parseSiteFile beside the bytes, and the tests expect it back, in quotes, at the start of
// the refusal messages. The tests pass the bytes themselves, so nothing has to exist at this path.
const QString filePath = QStringLiteral("/cartella/sito.ondaviva");

// White PNGs of one bit a pixel: the canvas's 640 x 480, and 320 x 240.
QByteArray canvasPng()
{
    // Kept as base64, the same form in which the site file carries its images. sampleFile() embeds
    // these bytes and roundTrip() expects them back unchanged, so the reader must keep the PNG as
    // it is and not encode it again.
    return QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAoAAAAHgAQAAAAAdquFJAAAAnklEQVR42u3MMQEAAAwCIPuX1hLbBwFIj0UoFAqFQqFQ"
        "KBQKhUKhUCgUCoVCoVAoFAqFQqFQKBQKhUKhUCgUCoVCoVAoFAqFQqFQKBQKhUKhUCgUCoVCoVAoFAqFQqFQKBQKhUKh"
        "UCgUCoVCoVAoFAqFQqFQKBQKhUKhUCgUCoVCoVAoFAqFQqFQKBQKhUKhUCgUCoVCoVAoFAqFwv9w7sZyvM+bBGAAAAAA"
        "SUVORK5CYII=");
}

QByteArray quarterPng()
{
    // A complete, well-formed PNG, so the row that uses it as a canvas is refused for its size of
    // 320 x 240 and for nothing else.
    return QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAUAAAADwAQAAAABZVoDGAAAANklEQVR42u3KMQEAAAwCIPuX1gr7BzfpUURRFEVRFEVR"
        "FEVRFEVRFEVRFEVRFEVRFEVRFMXPcYUzXKyOfwj7AAAAAElFTkSuQmCC");
}

// The canvas's PNG with a header that claims `width` x `height`: the reader goes by the header
// alone, before anything is decoded.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    // A copy of canvasPng() patched in place. Its pixel data and the header's checksum stay those
    // of 640 x 480, so the result serves only a reader that takes the two sizes and goes no
    // further; an image decoder would not get a picture of the claimed size.
    QByteArray png = canvasPng();
    // A PNG opens with 8 bytes of signature, then the header chunk's 4-byte length and 4-byte
    // type, so the width begins at byte 16 and the height at byte 20. Both are big-endian whatever
    // the machine, hence the conversion.
    qToBigEndian<quint32>(width, png.data() + 16);
    qToBigEndian<quint32>(height, png.data() + 20);
    return png;
}

// Exactly the same single, -0 told from 0: operator== and QCOMPARE would not tell.
bool sameSingle(float a, float b)
{
    // Compares the bit patterns. 0.0f is 0x00000000 and -0.0f is 0x80000000, so the two differ
    // here though == calls them equal. It also has no tolerance: neighbouring singles, one bit
    // apart, count as different.
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// Two sources, one of each lobe kind, with values a decimal text must carry exactly.
SiteFile sampleFile()
{
    // The values must stay within the reader's limits, since the refusal tests change one of them
    // and expect that one to be blamed. Changing a value here can also break tests that quote the
    // sample's numbers, such as the section rows that expect A at (100, 200) and a zmin of 1.5.
    SiteFile file;
    file.metresPerPixel = 0.1f;
    // In order: calib1X, calib1Y, calib2X, calib2Y, refX, refY. The first five are singles and
    // refY is a 16-bit whole number. 479.75 and 479 lie just inside the canvas's height of 480.
    file.calibration = SiteCalibration{12.5f, 0.3f, 1e-7f, 479.75f, 1.0f / 3.0f, 479};
    // The levels must fall strictly from first to last and lie between 0.01 and 10000, or the
    // reader refuses the file. 1/3 and 0.1 have no exact binary form, so they show a loss of
    // digits if there is one.
    file.levels = FieldLevelSet{50.0f, 10.0f, 1.0f / 3.0f, 0.1f};

    Source horizontal;
    horizontal.antennaName = QStringLiteral("Pannello «ù» 1800");
    horizontal.gainDbi = 17.15f;
    horizontal.lobeKind = QStringLiteral("2");
    // Outline coordinates sit in QPointF doubles but travel as singles, so the values are made
    // from singles first: double(0.1f) is 0.10000000149011612, not 0.1. A plain 0.1 here would
    // come back as the other number and fail the exact comparison in roundTrip(). The largest and
    // the smallest positive single cover the ends of the range.
    horizontal.outline = {QPointF(500.0, 500.0), QPointF(double(0.1f), double(1e-7f)),
                          QPointF(double(3.4028235e38f), double(-3.4028235e38f)),
                          QPointF(double(std::numeric_limits<float>::denorm_min()), -2.5)};
    horizontal.powerW = 0.1f;
    horizontal.direction = 0.1; // a double, as typed
    horizontal.originX = 1e-7f;
    horizontal.originY = 0;
    // The file has one metresPerPixel, at its top level, and no such key inside a source. The
    // reader gives that value to the sources it builds, so the sample must hold the same one for
    // the comparison with the SiteFile read back to succeed.
    horizontal.metresPerPixel = file.metresPerPixel;

    Source vertical;
    vertical.antennaName = QStringLiteral("Dipolo");
    vertical.gainDbi = -99.99999f;
    vertical.lobeKind = QStringLiteral("1");
    // 32767 is the largest value a 16-bit integer holds. The y of an outline's first point has to
    // fit that range, a limit the points after it do not have.
    vertical.outline = {QPointF(-1.0, 32767.0)};
    vertical.powerW = 3.4028235e38f;
    vertical.direction = 359.75;
    // Singles between 512 and 1024 are 2^-14, about 0.00006, apart, so the one before 640 is
    // 639.99994. One step more would be 640, which is off the canvas.
    vertical.originX = 639.99994f; // the last single on the canvas
    vertical.originY = 479;
    vertical.metresPerPixel = file.metresPerPixel;

    file.site.sources = {horizontal, vertical};
    // Verification points are kept as doubles, so the last value below 640 is much closer to it
    // than for a source: doubles here are 2^-43 apart, which gives 639.99999999999989. Passing
    // through a single would turn it into 640 and the file would be refused.
    file.site.verificationPoints = {QPointF(0.1, 0.2),
                                    QPointF(639.99999999999989, 123.456789012345)};
    // One section across the whole canvas and the whole height range, one as a click makes it.
    file.site.sections = {
        {QPointF(0.1, 479.99999999999994), QPointF(639.99999999999989, 0.0), 0.0, maxHeightMetres},
        {QPointF(100, 200), QPointF(300.5, 200), 1.5, 30.0}};
    // Gives the sample the optional "canvas" key. The sample has no plan, drawing scale or
    // georeference, so the tests for those keys add them to a file that does not have them yet.
    file.canvasPng = canvasPng();
    return file;
}

QJsonObject sampleObject()
{
    // Goes through the written text rather than building the object by hand, so the edited files
    // have the keys and numbers that siteFileText really writes. The object is built anew at each
    // call, and callers may change theirs freely.
    return QJsonDocument::fromJson(siteFileText(sampleFile())).object();
}

// The value with the one at `path` ("sources.1.outline") replaced; an undefined value removes
// it.
QJsonValue replaced(const QJsonValue &value, QStringList path, const QJsonValue &with)
{
    // Takes one segment off the path at each level and returns a changed copy of the value, which
    // the caller one level up puts back in place. For "sources.1.outline" the calls see the whole
    // object, then the array "sources", then its element 1, where "outline" is replaced. `path` is
    // a copy, so the caller's list is untouched; it must not be empty.
    const QString head = path.takeFirst();
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        // A segment is an index only when the value at that level is an array. Text that is not a
        // number gives 0, so a misspelt segment under an array would quietly change element 0. The
        // index must exist: an array is not made longer here.
        const int index = head.toInt();
        if (!path.isEmpty())
            array[index] = replaced(array[index], path, with);
        else if (with.isUndefined())
            array.removeAt(index);
        else
            array[index] = with;
        return array;
    }
    // A value that is not an array is taken as an object, and toObject() gives an empty one for
    // anything else. A key that is absent is therefore added, which is how rows put in optional
    // keys such as "drawingScale" or "planScale".
    QJsonObject object = value.toObject();
    if (!path.isEmpty())
        object[head] = replaced(object[head], path, with);
    else if (with.isUndefined())
        object.remove(head);
    else
        object[head] = with;
    return object;
}

QByteArray edited(const QString &path, const QJsonValue &with)
{
    // The path is written with dots, as in "sources.0.outline.1.0", while the reader's messages
    // write the same place as "sources[0].outline[1][0]". The result is the whole file's text,
    // with only that value changed.
    return QJsonDocument(replaced(sampleObject(), path.split(QLatin1Char('.')), with).toObject())
        .toJson();
}

QByteArray without(const QString &path)
{
    // An undefined value makes replaced() remove the key. This differs from passing QJsonValue(),
    // which is null: the key then stays in the file and is refused for its type instead of as
    // missing.
    return edited(path, QJsonValue(QJsonValue::Undefined));
}

QJsonArray outlineOf(int points)
{
    // Gives the points (0, 500), (1, 500), (2, 500) and so on. They are valid coordinates, and the
    // first y fits 16 bits, so an outline made here can only be refused for how many points it
    // has.
    QJsonArray outline;
    for (int i = 0; i < points; ++i)
        outline.append(QJsonArray{i, 500});
    return outline;
}

} // namespace

// Qt Test runs the private slots in the order they are declared here, whatever the order of the
// definitions below. The _data slots are not tests of their own: each is called before the slot it
// is named after, and a row's values are then read with QFETCH by column name and type.
class TestSiteFile : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip();
    void singlesWrittenShortest_data();
    void singlesWrittenShortest();
    void optionalKeysLeftOut();
    void unknownKeysIgnored();
    void sectionsOnlyWhenThere();
    void limitsAccepted_data();
    void limitsAccepted();
    void badFileRefused_data();
    void badFileRefused();
    void otherLobeKindNotReadBack();
    void complianceKeysOnlyWhenSet();
    void antennaKeysOnlyWhenSet();
    void drawingScaleOnlyWhenSet();
    void georeferenceKept();
    void badGeoreferenceRefused_data();
    void badGeoreferenceRefused();
    void badDrawingScaleRefused_data();
    void badDrawingScaleRefused();
    void positionOffTheCanvasRefused_data();
    void positionOffTheCanvasRefused();
    void siteDataBounded_data();
    void siteDataBounded();
    void readFromDisk();
    void planKeptAtItsOwnSize_data();
    void planKeptAtItsOwnSize();
    void siteBeforePlanScaleWritesTheSameBytes();
    void unopenableFileNamed_data();
    void unopenableFileNamed();
    void oversizeFileRefusedUnread();

private:
    // A member because the paths prepared by unopenableFileNamed_data() are used after that
    // function has returned. A temporary directory local to it would be deleted, with what it
    // holds, before the first row ran.
    QTemporaryDir m_dir;
};

void TestSiteFile::roundTrip()
{
    const SiteFile file = sampleFile();
    const QByteArray text = siteFileText(file);
    // Read<SiteFile> carries either the value or an error message. ok() is checked before `back`
    // is dereferenced, and the QVERIFY2 macro leaves the test function when it fails, so the lines
    // after it can rely on the value.
    const Read<SiteFile> back = parseSiteFile(text, filePath);
    QVERIFY2(back.ok(), qPrintable(back.error()));
    QVERIFY(back.error().isEmpty());
    QVERIFY(*back == file);

    // operator== compares points to a relative 1e-12: check each value exactly.
    const SiteFile &read = *back;
    QVERIFY(sameSingle(read.metresPerPixel, file.metresPerPixel));
    // The calibration is optional, so it must be known to be there before the two lines that
    // follow reach into it.
    QVERIFY(read.calibration);
    QVERIFY(sameSingle(read.calibration->calib2X, 1e-7f));
    QVERIFY(sameSingle(read.calibration->refX, 1.0f / 3.0f));
    QCOMPARE(read.calibration->refY, std::int16_t(479));
    // Levels are compared by their bits. 1/3 is written as 0.33333334, and only a reader that
    // rounds this decimal to the nearest single gets the same bits back.
    for (std::size_t i = 0; i < file.levels.size(); ++i)
        QVERIFY(sameSingle(read.levels[i], file.levels[i]));
    // The number of sources is checked before the loop, which indexes both lists with the same
    // number; the points and sections below are treated the same way. With fewer sources read than
    // written, the loop would run past the end.
    QCOMPARE(read.site.sources.size(), file.site.sources.size());
    for (std::size_t s = 0; s < file.site.sources.size(); ++s) {
        const Source &want = file.site.sources[s];
        const Source &got = read.site.sources[s];
        QCOMPARE(got.antennaName, want.antennaName);
        QCOMPARE(got.lobeKind, want.lobeKind);
        QVERIFY(sameSingle(got.gainDbi, want.gainDbi));
        QVERIFY(sameSingle(got.powerW, want.powerW));
        // The direction is a double and is kept as one: 0.1 must come back as the double 0.1. It
        // would be 0.10000000149011612 if it had passed through a single like the gain and the
        // power beside it.
        QVERIFY(got.direction == want.direction);
        QVERIFY(sameSingle(got.originX, want.originX));
        QCOMPARE(got.originY, want.originY);
        // Compared with the file's own scale, since a source's copy is filled in on reading and
        // has no key of its own.
        QVERIFY(sameSingle(got.metresPerPixel, file.metresPerPixel));
        QCOMPARE(got.outline.size(), want.outline.size());
        for (std::size_t i = 0; i < want.outline.size(); ++i) {
            // Plain == on the two doubles, with no tolerance, is enough here: the outline holds no
            // zero whose sign could be lost. QPointF's own comparison is avoided because it is
            // fuzzy.
            QVERIFY(got.outline[i].x() == want.outline[i].x());
            QVERIFY(got.outline[i].y() == want.outline[i].y());
        }
    }
    QCOMPARE(read.site.verificationPoints.size(), file.site.verificationPoints.size());
    for (std::size_t i = 0; i < file.site.verificationPoints.size(); ++i) {
        QVERIFY(read.site.verificationPoints[i].at.x() == file.site.verificationPoints[i].at.x());
        QVERIFY(read.site.verificationPoints[i].at.y() == file.site.verificationPoints[i].at.y());
    }
    QCOMPARE(read.site.sections.size(), file.site.sections.size());
    for (std::size_t i = 0; i < file.site.sections.size(); ++i) {
        const SiteSection &want = file.site.sections[i];
        const SiteSection &got = read.site.sections[i];
        QVERIFY(got.a.x() == want.a.x() && got.a.y() == want.a.y());
        QVERIFY(got.b.x() == want.b.x() && got.b.y() == want.b.y());
        QVERIFY(got.zMin == want.zMin && got.zMax == want.zMax);
    }
    QCOMPARE(read.canvasPng, canvasPng());

    // Written again, the same text.
    QCOMPARE(siteFileText(read), text);
}

void TestSiteFile::singlesWrittenShortest_data()
{
    // `written` is the shortest decimal that still reads back as the same single. 0.1f widened to
    // a double would be written as 0.10000000149011612, and 1/3 as 0.3333333432674408.
    QTest::addColumn<float>("value");
    QTest::addColumn<QByteArray>("written");

    QTest::newRow("0.1") << 0.1f << QByteArray("0.1");
    QTest::newRow("1/3") << 1.0f / 3.0f << QByteArray("0.33333334");
    QTest::newRow("1e-7") << 1e-7f << QByteArray("1e-07");
    QTest::newRow("largest") << 3.4028235e38f << QByteArray("3.4028235e+38");
    // The smallest positive single is about 1.4e-45, yet one digit is enough: singles near zero
    // are multiples of it, and 1e-45 is nearer to it than to 0.
    QTest::newRow("smallest") << std::numeric_limits<float>::denorm_min() << QByteArray("1e-45");
    // 2^24, written as a plain whole number with neither a decimal point nor an exponent.
    QTest::newRow("whole") << 16777216.0f << QByteArray("16777216");
    QTest::newRow("negative") << -17.15f << QByteArray("-17.15");
}

void TestSiteFile::singlesWrittenShortest()
{
    QFETCH(float, value);
    QFETCH(QByteArray, written);

    // Any single as an outline's coordinate; as a position only where it lies on the canvas.
    const bool position = onCanvas(double(value), 0.0);
    SiteFile file;
    Source source;
    source.lobeKind = QStringLiteral("2");
    source.originX = position ? value : 0.0f;
    // The value goes into the second point, not the first, and as its x, so that in the text it is
    // followed by a comma. The 0.5 after it cannot be mistaken for one of the expected texts.
    source.outline = {QPointF(0.0, 0.0), QPointF(double(value), 0.5)};
    source.metresPerPixel = file.metresPerPixel;
    file.site.sources = {source};
    const QByteArray text = siteFileText(file);
    // The space before and the comma and line end after tie the match to a whole number: without
    // the space, "0.1" would also be found at the end of "10.1".
    QVERIFY2(text.contains(" " + written + ",\n"), text.constData());
    // In the file "y" comes after "x", so the x is followed by a comma too.
    if (position)
        QVERIFY2(text.contains("\"x\": " + written + ",\n"), text.constData());

    const Read<SiteFile> back = parseSiteFile(text, filePath);
    QVERIFY2(back.ok(), qPrintable(back.error()));
    QVERIFY(sameSingle(float(back->site.sources.front().outline[1].x()), value));
    QVERIFY(sameSingle(back->site.sources.front().originX, source.originX));
}

void TestSiteFile::optionalKeysLeftOut()
{
    SiteFile file = sampleFile();
    // The calibration is an optional that is reset, while for the canvas, the points and the
    // sections being empty is what stands for absent. Of these four only the points keep their key
    // when empty, as an empty list.
    file.calibration.reset();
    file.canvasPng.clear();
    file.site.verificationPoints.clear();
    file.site.sections.clear();
    const QByteArray text = siteFileText(file);
    QVERIFY(!text.contains("\"calibration\""));
    QVERIFY(!text.contains("\"canvas\""));
    QVERIFY(!text.contains("\"sections\""));

    // Not const, because the same variable takes the second reading further down.
    Read<SiteFile> back = parseSiteFile(text, filePath);
    QVERIFY2(back.ok(), qPrintable(back.error()));
    QVERIFY(*back == file);
    QVERIFY(!back->calibration);
    QVERIFY(back->canvasPng.isEmpty());

    // "points" may be left out too.
    QJsonObject object = QJsonDocument::fromJson(text).object();
    // Works on the parsed text because siteFileText writes "points" even when there are none. A
    // file without the key must read the same as one with an empty list.
    object.remove(QStringLiteral("points"));
    back = parseSiteFile(QJsonDocument(object).toJson(), filePath);
    QVERIFY2(back.ok(), qPrintable(back.error()));
    QVERIFY(*back == file);
}

void TestSiteFile::unknownKeysIgnored()
{
    // A QJsonValue and not a QJsonObject, because replaced() takes and returns one: each turn of
    // the loop passes its result to the next, and the extra keys add up in the same document.
    QJsonValue object = sampleObject();
    // An object holding a list, so what is ignored is a nested value and not just a number or a
    // text.
    const QJsonValue extra = QJsonObject{{QStringLiteral("a"), QJsonArray{1, QStringLiteral("b")}}};
    for (const char *path : {"futureKey", "sources.0.futureKey", "sources.1.futureKey",
                             "calibration.futureKey", "points.0.futureKey"}) {
        object = replaced(object, QString::fromLatin1(path).split(QLatin1Char('.')), extra);
    }
    const QByteArray text = QJsonDocument(object.toObject()).toJson();
    // Makes sure the extra key really got into the text. If the paths stopped working, the
    // comparison below would succeed without having tested anything.
    QVERIFY(text.contains("futureKey"));
    const Read<SiteFile> back = parseSiteFile(text, filePath);
    QVERIFY2(back.ok(), qPrintable(back.error()));
    // The unknown keys are skipped and leave no trace in the SiteFile: it equals the plain sample,
    // so writing it again drops them.
    QVERIFY(*back == sampleFile());
}

// A site without sections is written as before: the sections add their key and nothing else.
void TestSiteFile::sectionsOnlyWhenThere()
{
    SiteFile without = sampleFile();
    without.site.sections.clear();
    const QByteArray plain = siteFileText(without);
    QVERIFY(!plain.contains("sections"));

    const QByteArray text = siteFileText(sampleFile());
    QJsonObject object = QJsonDocument::fromJson(text).object();
    // take() both returns the list and removes its key, so what is left in `object` can be
    // compared at once with the file written without sections.
    const QJsonArray sections = object.take(QStringLiteral("sections")).toArray();
    // Compares bytes, not values: the order of the keys, the indentation and the form of the
    // numbers must be the ones QJsonDocument writes. 0.1f, for example, has to be 0.1 in both
    // texts.
    QCOMPARE(QJsonDocument(object).toJson(), plain);
    QCOMPARE(sections.size(), 2);
    // Gives the names of the keys: A is ax and ay, B is bx and by, and the heights are zmin and
    // zmax. These are the sample's second section, whose zMax of 30.0 is written as 30.
    QCOMPARE(
        sections.at(1).toObject(),
        (QJsonObject{
            {"ax", 100}, {"ay", 200}, {"bx", 300.5}, {"by", 200}, {"zmin", 1.5}, {"zmax", 30}}));
}

void TestSiteFile::limitsAccepted_data()
{
    // Each row puts one or more values at the edge of what the reader takes, and limitsAccepted()
    // expects the file to be read. Many have a partner just past the edge in badFileRefused_data()
    // or positionOffTheCanvasRefused_data(), so a limit that moves should be moved in both tables.
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("outline of maxPatternPoints")
        << edited(QStringLiteral("sources.0.outline"), outlineOf(maxPatternPoints));
    QTest::newRow("y 0") << edited(QStringLiteral("sources.0.y"), 0);
    // A whole number written with a decimal part of zero is still whole. For JSON 479 and 479.0
    // are the same number, and only a real fraction such as 12.5 is refused.
    QTest::newRow("y 479.0") << edited(QStringLiteral("sources.0.y"), 479.0);
    // The first point's y has to fit 16 bits only after rounding: -32768.4 becomes -32768, the
    // lowest such value. At the other end 32767.5 would round up to 32768 and is refused, as
    // badFileRefused_data() shows.
    QTest::newRow("origin y -32768.4, rounded")
        << edited(QStringLiteral("sources.0.outline.0"), QJsonArray{0, -32768.4});
    QTest::newRow("powerW 0") << edited(QStringLiteral("sources.0.powerW"), 0);
    QTest::newRow("version 1.0") << edited(QStringLiteral("version"), 1.0);
    // The "sources" key is required, but its list may be empty.
    QTest::newRow("no sources") << edited(QStringLiteral("sources"), QJsonArray());
    // Both 0 and 360 are taken, though they are the same direction, so code that uses a direction
    // cannot count on it being below 360.
    QTest::newRow("direction 0") << edited(QStringLiteral("sources.0.direction"), 0);
    QTest::newRow("direction 360") << edited(QStringLiteral("sources.0.direction"), 360);
    QTest::newRow("gain 100 dBi") << edited(QStringLiteral("sources.0.gainDbi"), 100);
    QTest::newRow("gain -100 dBi") << edited(QStringLiteral("sources.0.gainDbi"), -100);
    QTest::newRow("a micrometre a pixel") << edited(QStringLiteral("metresPerPixel"), 1e-6);
    QTest::newRow("a thousand km a pixel") << edited(QStringLiteral("metresPerPixel"), 1e6);
    // Both ends of the range are included, and the levels still fall strictly from one to the
    // next, by as little as 0.01 here.
    QTest::newRow("levels from 0.01 to 10000")
        << edited(QStringLiteral("levels"), QJsonArray{10000, 9999.5, 0.02, 0.01});
    // The largest single is about 3.40282347e38 and the next step would be 2^128, about
    // 3.40282367e38. The middle between them is near 3.40282357e38, so 3.40282356e38 still rounds
    // down to the largest single. The limit therefore applies to the rounded value, not to the
    // decimal in the file.
    QTest::newRow("single just below 2^128, rounds to the largest")
        << edited(QStringLiteral("sources.0.outline.1.0"), 3.40282356e38);
    // Positions on the canvas's edges: 0 <= x < 640, 0 <= y < 480.
    QTest::newRow("source x 0") << edited(QStringLiteral("sources.0.x"), 0);
    // -0 is not less than 0, so a check for x >= 0 lets it through. A test on the sign bit would
    // wrongly refuse it.
    QTest::newRow("source x -0") << edited(QStringLiteral("sources.0.x"), -0.0);
    QTest::newRow("source x 639.5") << edited(QStringLiteral("sources.0.x"), 639.5);
    // The singles around this value are 639.99994 and 640, with the middle near 639.99997.
    // 639.99996 is below the middle and rounds to 639.99994, on the canvas; 639.99999 is above it,
    // becomes 640 and is refused.
    QTest::newRow("source x 639.99996, the last single below 640")
        << edited(QStringLiteral("sources.0.x"), 639.99996);
    // Here the value is kept as a double, so a number this close to 640 does not round up to it as
    // it would for a source.
    QTest::newRow("point x 639.9999999999999")
        << edited(QStringLiteral("points.0.x"), 639.9999999999999);
    QTest::newRow("point y 479.9999999999999")
        << edited(QStringLiteral("points.0.y"), 479.9999999999999);
    QTest::newRow("point at -0, -0")
        << edited(QStringLiteral("points.0"), QJsonObject{{"x", -0.0}, {"y", -0.0}});
    // The whole object is replaced, so the six keys must be there. refY is 479 and not 479.5
    // because it has to be a whole number, unlike the y of the two calibration points.
    QTest::newRow("reference point at 639.5, 479")
        << edited(QStringLiteral("calibration"), QJsonObject{{"calib1X", 0},
                                                             {"calib1Y", 0},
                                                             {"calib2X", 639.5},
                                                             {"calib2Y", 479.5},
                                                             {"refX", 639.5},
                                                             {"refY", 479}});
    // The scale dialog's ranges, at their ends.
    QTest::newRow("drawing at 1:1, 1 dpi")
        << edited(QStringLiteral("drawingScale"), QJsonObject{{"scale", 1}, {"dpi", 1}});
    QTest::newRow("drawing at 1:1000000, 10000 dpi")
        << edited(QStringLiteral("drawingScale"), QJsonObject{{"scale", 1e6}, {"dpi", 1e4}});
    // The three bytes are the UTF-8 byte-order mark that some text editors put at the start of a
    // file. JSON itself has no place for it, so the reader has to pass over it.
    QTest::newRow("byte-order mark") << "\xEF\xBB\xBF" + siteFileText(sampleFile());
    QTest::newRow("section end at -0, -0") << edited(
        QStringLiteral("sections.1"),
        QJsonObject{{"ax", -0.0}, {"ay", -0.0}, {"bx", 1}, {"by", 0}, {"zmin", 0}, {"zmax", 1}});
    // The section starts at 1.5, so this makes it 0.001 high. What counts is that zmax is greater
    // than zmin, and a section this thin is enough.
    QTest::newRow("section a millimetre high") << edited(QStringLiteral("sections.1.zmax"), 1.501);
    // Copies of one section, as many as the limit allows: being the same as another section is no
    // reason for a refusal.
    QJsonArray mostSections;
    for (int i = 0; i < maxSiteSections; ++i)
        mostSections.append(sampleObject()[QLatin1String("sections")].toArray().at(1));
    QTest::newRow("maxSiteSections sections") << edited(QStringLiteral("sections"), mostSections);
}

void TestSiteFile::limitsAccepted()
{
    QFETCH(QByteArray, bytes);
    // Only success and an empty message are checked here; that the values survive is the business
    // of roundTrip() and the other tests that compare.
    const Read<SiteFile> back = parseSiteFile(bytes, filePath);
    QVERIFY2(back.ok(), qPrintable(back.error()));
    // A reading that succeeds leaves no message, so a caller cannot find a warning beside a value.
    QVERIFY(back.error().isEmpty());
}

void TestSiteFile::badFileRefused_data()
{
    // The three columns are the bytes to read, the words that must follow the file's name, and a
    // piece of text that must stand somewhere in the message. Keeping `problem` short lets a row
    // check the key and the kind of error without fixing the whole sentence.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("head"); // after the file's name
    QTest::addColumn<QString>("problem");

    // There are two openings for two stages. "non è un file di sito" is for bytes that cannot be
    // recognised as a site at all: not JSON, not an object, or without the right "format". Once
    // the format is right the opening becomes "non è un file di sito valido", and the message
    // names the value at fault.
    const QString notSite = QStringLiteral("non è un file di sito:");
    const QString invalid = QStringLiteral("non è un file di sito valido:");
    const QByteArray valid = siteFileText(sampleFile());

    // A fixed seed, so the same bytes are tried on every run and a failure can be repeated.
    // bounded(256) gives 0 to 255, any byte at all.
    QRandomGenerator random(20240502);
    QByteArray noise(4096, Qt::Uninitialized);
    for (char &byte : noise)
        byte = char(random.bounded(256));

    QTest::newRow("not JSON") << QByteArray("Sito di prova\n") << notSite
                              << QStringLiteral("non è JSON valido");
    QTest::newRow("empty") << QByteArray() << notSite << QStringLiteral("non è JSON valido");
    // Cut in the middle of the text, the outermost object is never closed, so this is refused as
    // JSON and not as a site with keys missing.
    QTest::newRow("truncated") << valid.left(valid.size() / 2) << notSite
                               << QStringLiteral("non è JSON valido");
    QTest::newRow("random bytes") << noise << notSite << QStringLiteral("non è JSON valido");
    QTest::newRow("array at top level") << QJsonDocument(QJsonArray{sampleObject()}).toJson()
                                        << notSite << QStringLiteral("non è un oggetto");
    // The text expected is "ondaviva-site". A near miss must be refused as another kind of file,
    // before the version and the other keys count.
    QTest::newRow("other format") << edited(QStringLiteral("format"), QStringLiteral("ondaviva"))
                                  << notSite << QStringLiteral("\"format\"");
    QTest::newRow("format a number")
        << edited(QStringLiteral("format"), 1) << notSite << QStringLiteral("\"format\"");
    // A higher version has an opening of its own, telling the user that the file comes from a
    // newer program. The version therefore has to be looked at before the other keys, whose
    // meaning a newer version may have changed.
    QTest::newRow("version 2") << edited(QStringLiteral("version"), 2)
                               << QStringLiteral("è stato fatto con una versione più recente")
                               << QStringLiteral("versione 2");
    // A number inside quotes is a text and is not converted, here and for the other numeric keys.
    QTest::newRow("version \"1\"") << edited(QStringLiteral("version"), QStringLiteral("1"))
                                   << invalid << QStringLiteral("\"version\" non è un numero");
    QTest::newRow("version 1.5") << edited(QStringLiteral("version"), 1.5) << invalid
                                 << QStringLiteral("\"version\" non è un numero intero");
    QTest::newRow("version 0") << edited(QStringLiteral("version"), 0) << invalid
                               << QStringLiteral("\"version\" vale 0");
    QTest::newRow("no format") << without(QStringLiteral("format")) << notSite
                               << QStringLiteral("manca la chiave \"format\"");
    // The keys a file must have besides "format". "points", "calibration", "canvas" and "sections"
    // are not among them, since a file without these is read.
    for (const char *key : {"version", "metresPerPixel", "levels", "sources"}) {
        QTest::addRow("no %s", key) << without(QString::fromLatin1(key)) << invalid
                                    << QStringLiteral("manca la chiave \"%1\"").arg(key);
    }
    QTest::newRow("metresPerPixel 0") << edited(QStringLiteral("metresPerPixel"), 0) << invalid
                                      << QStringLiteral("\"metresPerPixel\" deve essere maggiore");
    QTest::newRow("metresPerPixel -1") << edited(QStringLiteral("metresPerPixel"), -1) << invalid
                                       << QStringLiteral("\"metresPerPixel\" deve essere maggiore");
    // Greater than 0 as written, but too small for a single, where it becomes 0. The check for a
    // positive scale has to come after the conversion, or a scale of 0 would get through.
    QTest::newRow("metresPerPixel 0 as a single")
        << edited(QStringLiteral("metresPerPixel"), 1e-50) << invalid
        << QStringLiteral("\"metresPerPixel\" deve essere maggiore");
    // A QJsonValue made with no argument is null. The key is present, so the message is about its
    // type and not about a missing key.
    QTest::newRow("metresPerPixel null")
        << edited(QStringLiteral("metresPerPixel"), QJsonValue()) << invalid
        << QStringLiteral("\"metresPerPixel\" non è un numero");
    // The largest single is about 3.4028235e38, so 3.5e38 cannot be kept as one. This is a
    // different message from the one for a scale that fits but lies outside 1e-6 to 1e6.
    QTest::newRow("metresPerPixel beyond a single")
        << edited(QStringLiteral("metresPerPixel"), 3.5e38) << invalid
        << QStringLiteral("\"metresPerPixel\" è fuori intervallo");
    QTest::newRow("levels of 3") << edited(QStringLiteral("levels"), QJsonArray{20, 6, 4})
                                 << invalid << QStringLiteral("\"levels\" ha 3 valori");
    // The values are all allowed ones, but in the wrong order: the list has to fall, not rise.
    QTest::newRow("levels increasing") << edited(QStringLiteral("levels"), QJsonArray{3, 4, 6, 20})
                                       << invalid << QStringLiteral("\"levels\" non ha quattro");
    QTest::newRow("level 0") << edited(QStringLiteral("levels"), QJsonArray{20, 6, 4, 0}) << invalid
                             << QStringLiteral("\"levels\" non ha quattro");
    QTest::newRow("level above 10000")
        << edited(QStringLiteral("levels"), QJsonArray{10001, 6, 4, 3}) << invalid
        << QStringLiteral("\"levels\" non ha quattro");
    QTest::newRow("level below 0.01")
        << edited(QStringLiteral("levels"), QJsonArray{20, 6, 4, 0.009}) << invalid
        << QStringLiteral("\"levels\" non ha quattro");
    // The message gives the index within the list, counted from 0: the text is the third value,
    // hence levels[2].
    QTest::newRow("level a text") << edited(QStringLiteral("levels"),
                                            QJsonArray{20, 6, QStringLiteral("4"), 3})
                                  << invalid << QStringLiteral("\"levels[2]\" non è un numero");
    QTest::newRow("levels an object") << edited(QStringLiteral("levels"), QJsonObject()) << invalid
                                      << QStringLiteral("\"levels\" non è un elenco");
    QTest::newRow("sources an object") << edited(QStringLiteral("sources"), QJsonObject())
                                       << invalid << QStringLiteral("\"sources\" non è un elenco");
    QTest::newRow("source a number") << edited(QStringLiteral("sources.1"), 7) << invalid
                                     << QStringLiteral("\"sources[1]\" non è un oggetto");
    // The keys without which a source is refused. "height", "mechanicalTilt", "frequencyMHz",
    // "alpha24h", "antennaFile" and "electricalTilt" are optional and so are not listed.
    for (const char *key :
         {"name", "gainDbi", "lobeKind", "powerW", "direction", "x", "y", "outline"}) {
        QTest::addRow("source without %s", key)
            << without(QStringLiteral("sources.1.") + QString::fromLatin1(key)) << invalid
            << QStringLiteral("manca la chiave \"sources[1].%1\"").arg(key);
    }
    QTest::newRow("name a number") << edited(QStringLiteral("sources.0.name"), 5) << invalid
                                   << QStringLiteral("\"sources[0].name\" non è un testo");
    QTest::newRow("lobeKind 3") << edited(QStringLiteral("sources.0.lobeKind"), 3) << invalid
                                << QStringLiteral("\"sources[0].lobeKind\" vale 3");
    // The kind has to be exactly 1 or 2. A fraction between the two is neither cut nor rounded to
    // one of them, and the message quotes it as it is.
    QTest::newRow("lobeKind 1.5") << edited(QStringLiteral("sources.0.lobeKind"), 1.5) << invalid
                                  << QStringLiteral("\"sources[0].lobeKind\" vale 1.5");
    QTest::newRow("lobeKind \"1\"")
        << edited(QStringLiteral("sources.0.lobeKind"), QStringLiteral("1")) << invalid
        << QStringLiteral("\"sources[0].lobeKind\" non è un numero");
    QTest::newRow("powerW -1") << edited(QStringLiteral("sources.1.powerW"), -1) << invalid
                               << QStringLiteral("\"sources[1].powerW\" è negativa");
    QTest::newRow("powerW null") << edited(QStringLiteral("sources.1.powerW"), QJsonValue())
                                 << invalid
                                 << QStringLiteral("\"sources[1].powerW\" non è un numero");
    // -1e39 fails on both counts, as a single and as a gain. The message expected is the one about
    // the single, so that check has to come first.
    QTest::newRow("gainDbi beyond a single")
        << edited(QStringLiteral("sources.0.gainDbi"), -1e39) << invalid
        << QStringLiteral("\"sources[0].gainDbi\" è fuori intervallo");
    // Beyond what the window takes: an integer's overflow, or a field of 0 by the antenna.
    QTest::newRow("gain 3.4e38 dBi") << edited(QStringLiteral("sources.0.gainDbi"), 3.4e38)
                                     << invalid << QStringLiteral("deve essere da -100 a 100 dBi");
    QTest::newRow("gain 100.5 dBi") << edited(QStringLiteral("sources.0.gainDbi"), 100.5) << invalid
                                    << QStringLiteral("\"sources[0].gainDbi\" vale");
    // The value is quoted in full, -2147483600, and not in the form with an exponent.
    QTest::newRow("direction -2147483600")
        << edited(QStringLiteral("sources.1.direction"), -2147483600.0) << invalid
        << QStringLiteral("\"sources[1].direction\" vale -2147483600: deve essere da 0 a 360 "
                          "gradi");
    QTest::newRow("direction 1e308") << edited(QStringLiteral("sources.0.direction"), 1e308)
                                     << invalid << QStringLiteral("\"sources[0].direction\" vale");
    QTest::newRow("direction -0.5") << edited(QStringLiteral("sources.0.direction"), -0.5)
                                    << invalid << QStringLiteral("\"sources[0].direction\" vale");
    // Greater than 0 even as a single, so it is not refused like 1e-50 above; it falls to the
    // lower limit of 1e-6, whose message quotes the value.
    QTest::newRow("metresPerPixel 1e-45") << edited(QStringLiteral("metresPerPixel"), 1e-45)
                                          << invalid << QStringLiteral("\"metresPerPixel\" vale");
    QTest::newRow("metresPerPixel 1e7") << edited(QStringLiteral("metresPerPixel"), 1e7) << invalid
                                        << QStringLiteral("\"metresPerPixel\" vale");
    // The lower end is not included: the frequency must be above 0.1 MHz, so 0.1 itself is
    // refused. The upper end is included, hence 300001 for the row after this. The sample has no
    // frequency, so these rows add the key.
    QTest::newRow("frequency 0.1 MHz")
        << edited(QStringLiteral("sources.0.frequencyMHz"), 0.1) << invalid
        << QStringLiteral("\"sources[0].frequencyMHz\" vale");
    QTest::newRow("frequency above 300 GHz")
        << edited(QStringLiteral("sources.0.frequencyMHz"), 300001) << invalid
        << QStringLiteral("\"sources[0].frequencyMHz\" vale");
    QTest::newRow("frequency 0.05 MHz")
        << edited(QStringLiteral("sources.0.frequencyMHz"), 0.05) << invalid
        << QStringLiteral("\"sources[0].frequencyMHz\" vale 0.05: deve essere oltre 0,1 e fino "
                          "a 300000 MHz");
    QTest::newRow("tilt -91") << edited(QStringLiteral("sources.1.mechanicalTilt"), -91) << invalid
                              << QStringLiteral("\"sources[1].mechanicalTilt\" vale -91: deve "
                                                "essere un angolo da -90 a 90 gradi");
    QTest::newRow("electrical tilt 91")
        << edited(QStringLiteral("sources.0.electricalTilt"), 91) << invalid
        << QStringLiteral("\"sources[0].electricalTilt\" vale 91: deve essere un angolo da -90 a "
                          "90 gradi");
    QTest::newRow("electrical tilt as text")
        << edited(QStringLiteral("sources.0.electricalTilt"), QStringLiteral("4")) << invalid
        << QStringLiteral("\"sources[0].electricalTilt\" non è un numero");
    QTest::newRow("antenna file as number")
        << edited(QStringLiteral("sources.1.antennaFile"), 4) << invalid
        << QStringLiteral("\"sources[1].antennaFile\" non è un testo");
    // One character past the limit of 500. The message gives both the length found and the limit.
    QTest::newRow("antenna file of 501 characters")
        << edited(QStringLiteral("sources.1.antennaFile"), QString(501, QLatin1Char('a')))
        << invalid << QStringLiteral("\"sources[1].antennaFile\" ha 501 caratteri: al massimo 500");
    // 0 is refused and 1 would be the highest value taken, so the factor can reduce a source's
    // power but not cancel it.
    QTest::newRow("alpha24h 0") << edited(QStringLiteral("sources.1.alpha24h"), 0) << invalid
                                << QStringLiteral("\"sources[1].alpha24h\" vale 0: deve essere "
                                                  "oltre 0 e fino a 1");
    QTest::newRow("alpha24h 1.5") << edited(QStringLiteral("sources.1.alpha24h"), 1.5) << invalid
                                  << QStringLiteral("\"sources[1].alpha24h\" vale");
    // The environment is one of a fixed set of words, and an unknown word is refused rather than
    // replaced by a default. The norm is treated the same way further down.
    QTest::newRow("environment unknown")
        << edited(QStringLiteral("points.0.environment"), QStringLiteral("cantina")) << invalid
        << QStringLiteral("\"points[0].environment\" vale \"cantina\"");
    QTest::newRow("point height negative")
        << edited(QStringLiteral("points.1.height"), -1) << invalid
        << QStringLiteral("\"points[1].height\" vale -1");
    QTest::newRow("norm unknown") << edited(QStringLiteral("norm"), QStringLiteral("fcc"))
                                  << invalid << QStringLiteral("\"norm\" vale \"fcc\"");
    QTest::newRow("direction a text")
        << edited(QStringLiteral("sources.0.direction"), QStringLiteral("90")) << invalid
        << QStringLiteral("\"sources[0].direction\" non è un numero");
    QTest::newRow("x beyond a single") << edited(QStringLiteral("sources.0.x"), 1e39) << invalid
                                       << QStringLiteral("\"sources[0].x\" è fuori intervallo");
    // 40000 does not fit 16 bits, so it is stopped as out of range before the canvas is
    // considered. A y such as 480 or 32767 does fit, and gets the message about the canvas tested
    // in positionOffTheCanvasRefused().
    QTest::newRow("y 40000") << edited(QStringLiteral("sources.0.y"), 40000) << invalid
                             << QStringLiteral("\"sources[0].y\" è fuori intervallo");
    QTest::newRow("y -32769") << edited(QStringLiteral("sources.0.y"), -32769) << invalid
                              << QStringLiteral("\"sources[0].y\" è fuori intervallo");
    QTest::newRow("y 12.5") << edited(QStringLiteral("sources.0.y"), 12.5) << invalid
                            << QStringLiteral("\"sources[0].y\" non è un numero intero");
    QTest::newRow("outline a text")
        << edited(QStringLiteral("sources.0.outline"), QStringLiteral("[]")) << invalid
        << QStringLiteral("\"sources[0].outline\" non è un elenco");
    // The outline must have at least one point, and one is enough: the sample's second source has
    // just that.
    QTest::newRow("outline empty")
        << edited(QStringLiteral("sources.0.outline"), QJsonArray()) << invalid
        << QStringLiteral("\"sources[0].outline\" non ha punti");
    // The count in the message is made from maxPatternPoints, so the row follows the constant if
    // it changes.
    QTest::newRow("outline of maxPatternPoints + 1")
        << edited(QStringLiteral("sources.0.outline"), outlineOf(maxPatternPoints + 1)) << invalid
        << QStringLiteral("\"sources[0].outline\" ha %1 punti").arg(maxPatternPoints + 1);
    QTest::newRow("outline point of three")
        << edited(QStringLiteral("sources.0.outline.1"), QJsonArray{1, 2, 3}) << invalid
        << QStringLiteral("\"sources[0].outline[1]\" non è una coppia");
    QTest::newRow("outline point of one")
        << edited(QStringLiteral("sources.0.outline.2"), QJsonArray{1}) << invalid
        << QStringLiteral("\"sources[0].outline[2]\" non è una coppia");
    QTest::newRow("outline point a number")
        << edited(QStringLiteral("sources.1.outline.0"), 1) << invalid
        << QStringLiteral("\"sources[1].outline[0]\" non è una coppia");
    // The values are there but under names: a point of an outline is a list of two numbers, unlike
    // a verification point, which is an object with x and y.
    QTest::newRow("outline point an object")
        << edited(QStringLiteral("sources.0.outline.3"),
                  QJsonObject{{QStringLiteral("x"), 1}, {QStringLiteral("y"), 2}})
        << invalid << QStringLiteral("\"sources[0].outline[3]\" non è una coppia");
    QTest::newRow("outline x a text")
        << edited(QStringLiteral("sources.0.outline.1"), QJsonArray{QStringLiteral("1"), 2})
        << invalid << QStringLiteral("\"sources[0].outline[1][0]\" non è un numero");
    QTest::newRow("outline y null")
        << edited(QStringLiteral("sources.0.outline.1"), QJsonArray{1, QJsonValue()}) << invalid
        << QStringLiteral("\"sources[0].outline[1][1]\" non è un numero");
    QTest::newRow("outline y beyond a single")
        << edited(QStringLiteral("sources.0.outline.3"), QJsonArray{1, 4e38}) << invalid
        << QStringLiteral("\"sources[0].outline[3][1]\" è fuori intervallo");
    // Rounds to 32768, one past the largest 16-bit value. The row checks only that the message
    // names the coordinate.
    QTest::newRow("origin y beyond 16 bits")
        << edited(QStringLiteral("sources.0.outline.0"), QJsonArray{1, 32767.5}) << invalid
        << QStringLiteral("\"sources[0].outline[0][1]\"");
    QTest::newRow("calibration a list")
        << edited(QStringLiteral("calibration"), QJsonArray()) << invalid
        << QStringLiteral("\"calibration\" non è un oggetto");
    // A calibration may be left out whole, but not in part: when the object is there, its six keys
    // have to be there too.
    for (const char *key : {"calib1X", "calib1Y", "calib2X", "calib2Y", "refX", "refY"}) {
        QTest::addRow("calibration without %s", key)
            << without(QStringLiteral("calibration.") + QString::fromLatin1(key)) << invalid
            << QStringLiteral("manca la chiave \"calibration.%1\"").arg(key);
    }
    QTest::newRow("refY 1.5") << edited(QStringLiteral("calibration.refY"), 1.5) << invalid
                              << QStringLiteral("\"calibration.refY\" non è un numero intero");
    QTest::newRow("calib1X a text")
        << edited(QStringLiteral("calibration.calib1X"), QStringLiteral("1")) << invalid
        << QStringLiteral("\"calibration.calib1X\" non è un numero");
    QTest::newRow("points an object") << edited(QStringLiteral("points"), QJsonObject()) << invalid
                                      << QStringLiteral("\"points\" non è un elenco");
    QTest::newRow("point a pair") << edited(QStringLiteral("points.1"), QJsonArray{1, 2}) << invalid
                                  << QStringLiteral("\"points[1]\" non è un oggetto");
    QTest::newRow("point without y") << without(QStringLiteral("points.1.y")) << invalid
                                     << QStringLiteral("manca la chiave \"points[1].y\"");
    QTest::newRow("point x a text") << edited(QStringLiteral("points.0.x"), QStringLiteral("1"))
                                    << invalid << QStringLiteral("\"points[0].x\" non è un numero");
    // The length of 10 is passed because the bytes contain zeros: taken as a C string the array
    // would end at the first of them. The base64 is good and the bytes are an image's, but without
    // the PNG signature.
    QTest::newRow("canvas a GIF")
        << edited(QStringLiteral("canvas"),
                  QString::fromLatin1(QByteArray("GIF89a\x01\x00\x01\x00", 10).toBase64()))
        << invalid << QStringLiteral("\"canvas\" non è un'immagine PNG");
    QTest::newRow("canvas not base64")
        << edited(QStringLiteral("canvas"), QStringLiteral("*PNG*")) << invalid
        << QStringLiteral("\"canvas\" non è un'immagine PNG");
    QTest::newRow("canvas empty") << edited(QStringLiteral("canvas"), QString()) << invalid
                                  << QStringLiteral("\"canvas\" non è un'immagine PNG");
    // The base64 of a valid PNG followed by one character that base64 does not have. The text is
    // refused as a whole; a lenient decoder that skipped the character would have found a good
    // image.
    QTest::newRow("canvas PNG with a non-Latin-1 character")
        << edited(QStringLiteral("canvas"),
                  QString::fromLatin1(canvasPng().toBase64()) + QChar(0x20AC))
        << invalid << QStringLiteral("\"canvas\" non è un'immagine PNG");
    QTest::newRow("canvas of 320 x 240")
        << edited(QStringLiteral("canvas"), QString::fromLatin1(quarterPng().toBase64())) << invalid
        << QStringLiteral("\"canvas\" è un'immagine di 320 x 240 pixel: il disegno è di 640 x "
                          "480 pixel");
    // Only the header: a canvas this size is refused before any of it is decoded.
    QByteArray huge = canvasPng().left(33);
    // 0x7d0 is 2000, written over the width and the height, 4 bytes each from byte 16.
    huge.replace(16, 8, QByteArray::fromHex("000007d0000007d0"));
    QTest::newRow("canvas of 2000 x 2000")
        << edited(QStringLiteral("canvas"), QString::fromLatin1(huge.toBase64())) << invalid
        << QStringLiteral("\"canvas\" è un'immagine di 2000 x 2000 pixel");
    // The signature is right, so this is taken for a PNG, but there is no header to read the size
    // from: hence "leggibile" in the message, which the GIF does not get.
    QTest::newRow("canvas a PNG signature alone")
        << edited(QStringLiteral("canvas"), QString::fromLatin1(canvasPng().left(8).toBase64()))
        << invalid << QStringLiteral("\"canvas\" non è un'immagine PNG leggibile");
    // Adds a "plan" to the sample, which has none. The PNG claims the size given, so the limits
    // can be tried without making an image of millions of pixels.
    const auto plan = [](quint32 width, quint32 height) {
        return edited(QStringLiteral("plan"),
                      QString::fromLatin1(pngClaiming(width, height).toBase64()));
    };
    const QString planSizes = QStringLiteral(" pixel: deve essere da 1 x 1 a 8000 x 8000 pixel");
    QTest::newRow("plan of 8001 x 10")
        << plan(8001, 10) << invalid
        << QStringLiteral("\"plan\" è un'immagine di 8001 x 10") + planSizes;
    QTest::newRow("plan of 10 x 8001")
        << plan(10, 8001) << invalid
        << QStringLiteral("\"plan\" è un'immagine di 10 x 8001") + planSizes;
    // A side of 0 is refused too: the smallest plan is 1 x 1, as the end of the message says.
    QTest::newRow("plan of 0 x 480")
        << plan(0, 480) << invalid
        << QStringLiteral("\"plan\" è un'immagine di 0 x 480") + planSizes;
    QTest::newRow("plan a GIF") << edited(QStringLiteral("plan"),
                                          QString::fromLatin1(
                                              QByteArray("GIF89a\x01\x00\x01\x00", 10).toBase64()))
                                << invalid << QStringLiteral("\"plan\" non è un'immagine PNG");
    // The sample has no plan, so these rows show that the scale is checked even when there is no
    // image for it to apply to.
    const QString planScales = QStringLiteral(": deve essere maggiore di 0 e al massimo 64");
    QTest::newRow("planScale 0") << edited(QStringLiteral("planScale"), 0) << invalid
                                 << QStringLiteral("\"planScale\" vale 0") + planScales;
    QTest::newRow("planScale -0.25") << edited(QStringLiteral("planScale"), -0.25) << invalid
                                     << QStringLiteral("\"planScale\" vale -0.25") + planScales;
    QTest::newRow("planScale 64.5") << edited(QStringLiteral("planScale"), 64.5) << invalid
                                    << QStringLiteral("\"planScale\" vale 64.5") + planScales;
    QTest::newRow("planScale a text") << edited(QStringLiteral("planScale"), QStringLiteral("0.25"))
                                      << invalid << QStringLiteral("\"planScale\" non è un numero");
    // The same valid source 1001 times over, so the number of sources is the only thing wrong.
    QJsonArray manySources;
    for (int i = 0; i < 1001; ++i)
        manySources.append(sampleObject()[QLatin1String("sources")].toArray().at(0));
    QTest::newRow("1001 sources") << edited(QStringLiteral("sources"), manySources) << invalid
                                  << QStringLiteral(
                                         "\"sources\" ha 1001 elementi: al massimo 1000");
    // The x runs from 0 to 10000, so from the 641st point on they are off the canvas. The message
    // expected is nevertheless about the number of points, so the length of the list has to be
    // checked before its elements are read.
    QJsonArray manyPoints;
    for (int i = 0; i < 10001; ++i)
        manyPoints.append(QJsonObject{{QStringLiteral("x"), i}, {QStringLiteral("y"), 1}});
    QTest::newRow("10001 points") << edited(QStringLiteral("points"), manyPoints) << invalid
                                  << QStringLiteral("\"points\" ha 10001 elementi: al massimo "
                                                    "10000");
    QTest::newRow("canvas a number") << edited(QStringLiteral("canvas"), 0) << invalid
                                     << QStringLiteral("\"canvas\" non è un testo");

    QTest::newRow("sections an object")
        << edited(QStringLiteral("sections"), QJsonObject()) << invalid
        << QStringLiteral("\"sections\" non è un elenco");
    QTest::newRow("section a number") << edited(QStringLiteral("sections.1"), 7) << invalid
                                      << QStringLiteral("\"sections[1]\" non è un oggetto");
    QTest::newRow("section without zmax") << without(QStringLiteral("sections.0.zmax")) << invalid
                                          << QStringLiteral("manca la chiave \"sections[0].zmax\"");
    QTest::newRow("section ax a text")
        << edited(QStringLiteral("sections.0.ax"), QStringLiteral("1")) << invalid
        << QStringLiteral("\"sections[0].ax\" non è un numero");
    QTest::newRow("section zmin null")
        << edited(QStringLiteral("sections.1.zmin"), QJsonValue()) << invalid
        << QStringLiteral("\"sections[1].zmin\" non è un numero");
    // The sample's second section goes from (100, 200) to (300.5, 200). With bx at 100 the two
    // ends meet and the section has no direction, so it is refused under the name of the section,
    // not of one coordinate.
    QTest::newRow("section ends on one point")
        << edited(QStringLiteral("sections.1.bx"), 100) << invalid
        << QStringLiteral("\"sections[1]\" ha i punti A e B nello stesso punto (100, 200): "
                          "devono essere diversi");
    // Here zmin is raised to 30, the value of zmax. The message still names zmax, the key that has
    // to be the greater of the two, even though the other was changed.
    QTest::newRow("section of no height")
        << edited(QStringLiteral("sections.1.zmin"), 30) << invalid
        << QStringLiteral("\"sections[1].zmax\" vale 30: deve "
                          "essere maggiore di zmin (30)");
    // zmax is lowered to 1, below the zmin of 1.5. Both values are allowed heights, so it is only
    // their order that is wrong.
    QTest::newRow("section upside down") << edited(QStringLiteral("sections.1.zmax"), 1) << invalid
                                         << QStringLiteral("\"sections[1].zmax\" vale 1: deve "
                                                           "essere maggiore di zmin (1.5)");
    QTest::newRow("section below the ground")
        << edited(QStringLiteral("sections.0.zmin"), -1) << invalid
        << QStringLiteral("\"sections[0].zmin\" vale -1: deve essere una quota da 0 a 10000 metri");
    QTest::newRow("section above 10000 m")
        << edited(QStringLiteral("sections.0.zmax"), 10000.5) << invalid
        << QStringLiteral("\"sections[0].zmax\" vale 10000.5: deve essere una quota da 0 a 10000 "
                          "metri");
    QJsonArray manySections;
    // The <= makes it one more than the limit: 101 for a maxSiteSections of 100. The texts in the
    // row quote both numbers as they are, so they have to be changed together with the constant.
    for (int i = 0; i <= maxSiteSections; ++i)
        manySections.append(sampleObject()[QLatin1String("sections")].toArray().at(1));
    QTest::newRow("101 sections") << edited(QStringLiteral("sections"), manySections) << invalid
                                  << QStringLiteral("\"sections\" ha 101 elementi: al massimo "
                                                    "100");
}

void TestSiteFile::badFileRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, head);
    QFETCH(QString, problem);

    const Read<SiteFile> result = parseSiteFile(bytes, filePath);
    QVERIFY(!result.ok());
    // The message shows the path as the platform writes it, with backslashes on Windows, so the
    // expected text has to go through the same conversion. The space at the end parts the name
    // from `head`.
    const QString named = QStringLiteral("Il file \"%1\" ").arg(QDir::toNativeSeparators(filePath));
    // startsWith fixes the order: first the file, then the kind of refusal. The detail in
    // `problem` may stand anywhere, since the key or the value often comes between.
    QVERIFY2(result.error().startsWith(named + head), qPrintable(result.error()));
    QVERIFY2(result.error().contains(problem), qPrintable(result.error()));
    // The message is shown to the user as a sentence, so it has to end with a full stop whatever
    // detail it closes on.
    QVERIFY2(result.error().endsWith(QLatin1Char('.')), qPrintable(result.error()));
}

void TestSiteFile::otherLobeKindNotReadBack()
{
    // A kind other than "1" or "2" is written as it is, and refused on reading rather than
    // read as a kind it is not.
    SiteFile file = sampleFile();
    // "1" and "2" are written as the numbers 1 and 2. "V" has no number, so it goes into the file
    // as a text, which is why the refusal says the value is not a number.
    file.site.sources[1].lobeKind = QStringLiteral("V");
    const Read<SiteFile> back = parseSiteFile(siteFileText(file), filePath);
    QVERIFY(!back.ok());
    QVERIFY2(back.error().contains(QStringLiteral("\"sources[1].lobeKind\" non è un numero")),
             qPrintable(back.error()));
}

// Frequencies, alpha24h, the points' heights and environments and the norm are written only
// when set: a site without them is written as before, one with them reads back the same.
void TestSiteFile::complianceKeysOnlyWhenSet()
{
    const QByteArray plain = siteFileText(sampleFile());
    // The quotes around "height" and "norm" make the search look for the whole key, and not for
    // those letters inside some other word.
    for (const char *key : {"frequencyMHz", "alpha24h", "environment", "\"height\"", "\"norm\""})
        QVERIFY2(!plain.contains(key), key);

    SiteFile file = sampleFile();
    file.norm = Norm::Icnirp2020;
    // The optional values are spread over different sources and points, so the file has elements
    // with and without each of them, and a value that leaked from one element to the next would
    // show in the comparison.
    file.site.sources[0].frequencyMHz = 3700.5;
    file.site.sources[1].alpha24h = 0.25;
    file.site.verificationPoints[0].height = 4.5;
    file.site.verificationPoints[1].environment = Environment::IndoorNoWindows;
    const QByteArray text = siteFileText(file);
    QVERIFY(text.contains("\"norm\": \"icnirp-2020\""));
    QVERIFY(text.contains("\"frequencyMHz\": 3700.5"));
    QVERIFY(text.contains("\"alpha24h\": 0.25"));
    QVERIFY(text.contains("\"environment\": \"indoorNoWindows\""));
    const Read<SiteFile> back = parseSiteFile(text, filePath);
    QVERIFY2(back.ok(), qPrintable(back.error()));
    QVERIFY(*back == file);
    QCOMPARE(back->norm, Norm::Icnirp2020);
    // The type is spelled out because QCOMPARE needs the same type on both sides: the height of a
    // point is optional, and no height is not the same as a height of 0.
    QCOMPARE(back->site.verificationPoints[0].height, std::optional<double>(4.5));
}

// The antenna's file and electrical tilt are written only when known: a site without them is
// written byte for byte as before they existed, one with them reads back the same.
void TestSiteFile::antennaKeysOnlyWhenSet()
{
    // Starts from a default SiteFile and not from sampleFile(), since the whole expected text is
    // written out below. It relies on the default levels being 20, 6, 4 and 3.
    SiteFile file;
    file.metresPerPixel = 0.05f;
    Source source;
    source.antennaName = QStringLiteral("Pannello 1800");
    source.gainDbi = 17.5f;
    source.lobeKind = QStringLiteral("2");
    source.outline = {QPointF(0.0, 0.0), QPointF(1000.0, 0.0), QPointF(0.0, 250.0)};
    source.powerW = 20.0f;
    source.direction = 90.0;
    source.originX = 320.0f;
    source.originY = 240;
    source.metresPerPixel = file.metresPerPixel;
    source.height = 30.0;
    source.mechanicalTilt = 2.0;
    source.verticalOutline = {QPointF(0.0, 0.0), QPointF(1000.0, 70.0)};
    source.frequencyMHz = 1800.0;
    file.site.sources = {source};
    // Written by the program before sources knew their antenna's file.
    const QByteArray before = R"({
    "format": "ondaviva-site",
    "levels": [
        20,
        6,
        4,
        3
    ],
    "metresPerPixel": 0.05,
    "points": [
    ],
    "sources": [
        {
            "direction": 90,
            "frequencyMHz": 1800,
            "gainDbi": 17.5,
            "height": 30,
            "lobeKind": 2,
            "mechanicalTilt": 2,
            "name": "Pannello 1800",
            "outline": [
                [
                    0,
                    0
                ],
                [
                    1000,
                    0
                ],
                [
                    0,
                    250
                ]
            ],
            "powerW": 20,
            "verticalOutline": [
                [
                    0,
                    0
                ],
                [
                    1000,
                    70
                ]
            ],
            "x": 320,
            "y": 240
        }
    ],
    "version": 1
}
)";
    QCOMPARE(siteFileText(file), before);

    // 0 is among the tilts on purpose: a tilt known to be 0 has to be written and read back as 0,
    // while an unknown tilt has no key. A writer that tested the value instead of whether it is
    // set would lose the difference.
    for (const double tilt : {4.0, 0.0, -2.5}) {
        file.site.sources[0].antennaFile = QStringLiteral("merged_04T.msi");
        file.site.sources[0].electricalTilt = tilt;
        const QByteArray text = siteFileText(file);
        QVERIFY(text.contains("\"antennaFile\": \"merged_04T.msi\""));
        QVERIFY(text.contains("\"electricalTilt\": " + QByteArray::number(tilt)));
        const Read<SiteFile> back = parseSiteFile(text, filePath);
        QVERIFY2(back.ok(), qPrintable(back.error()));
        QVERIFY(*back == file);
        QCOMPARE(back->site.sources[0].antennaFile, QStringLiteral("merged_04T.msi"));
        QCOMPARE(back->site.sources[0].electricalTilt, std::optional<double>(tilt));
    }

    // Either alone.
    file.site.sources[0].electricalTilt.reset();
    const Read<SiteFile> fileOnly = parseSiteFile(siteFileText(file), filePath);
    QVERIFY2(fileOnly.ok(), qPrintable(fileOnly.error()));
    QVERIFY(!siteFileText(file).contains("electricalTilt"));
    QVERIFY(!fileOnly->site.sources[0].electricalTilt);
    // For the name it is the empty text that means not known, and no key is written for it; the
    // tilt uses an optional instead.
    file.site.sources[0].antennaFile.clear();
    file.site.sources[0].electricalTilt = 6.0;
    const Read<SiteFile> tiltOnly = parseSiteFile(siteFileText(file), filePath);
    QVERIFY2(tiltOnly.ok(), qPrintable(tiltOnly.error()));
    QVERIFY(!siteFileText(file).contains("antennaFile"));
    QVERIFY(*tiltOnly == file);
}

void TestSiteFile::readFromDisk()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("sito.ondaviva"));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(siteFileText(sampleFile()));
    // Closed before reading, so what QFile still holds in its buffer reaches the disk. Without
    // this readSiteFile could find an empty or partial file.
    out.close();

    // The only test that takes a good file through readSiteFile, so it covers the way from disk to
    // parseSiteFile; the contents themselves are tested elsewhere from bytes in memory.
    const Read<SiteFile> back = readSiteFile(path);
    QVERIFY2(back.ok(), qPrintable(back.error()));
    QVERIFY(*back == sampleFile());
}

void TestSiteFile::unopenableFileNamed_data()
{
    // The rows bring two columns that unopenableFileNamed() fetches, "path" and "reason". They use
    // the member directory, which is still there when the rows run.
    test::addUnopenableRows(m_dir, QStringLiteral(".ondaviva"));
}

void TestSiteFile::unopenableFileNamed()
{
    QFETCH(QString, path);
    QFETCH(QString, reason);
    const Read<SiteFile> result = readSiteFile(path);
    QVERIFY(!result.ok());
    // The whole message is compared. Nothing is put between the closing quote and the reason, so
    // the rows' texts have to bring their own space or punctuation.
    QCOMPARE(result.error(), QStringLiteral("Il file \"%1\"").arg(path) + reason);
}

void TestSiteFile::oversizeFileRefusedUnread()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("grande.ondaviva"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // One byte over the limit, the smallest size that has to be refused. Resizing an empty file
    // fills it with zeros.
    QVERIFY(file.resize(maxSiteFileBytes + 1)); // sparse: no disk space taken
    file.close();

    // Read, its zeros would not be JSON: the size message says it was refused first.
    const Read<SiteFile> result = readSiteFile(path);
    QVERIFY(!result.ok());
    // The size found and the limit both read 64 MB, because one byte more does not show once the
    // size is given in megabytes.
    QCOMPARE(result.error(),
             QStringLiteral("Il file \"%1\" è di 64 MB: troppo grande per un file di questo tipo "
                            "(al massimo 64 MB). Forse è stato scelto il file sbagliato.")
                 .arg(path));
}

// A plan calibrated from its drawing's scale says so; any other site is written as before.
void TestSiteFile::drawingScaleOnlyWhenSet()
{
    const QByteArray plain = siteFileText(sampleFile());
    QVERIFY(!plain.contains("drawingScale"));

    SiteFile file = sampleFile();
    // 72 * 640 / 842 is about 54.73 and has no short decimal form, so it comes back equal only if
    // the resolution is written with the digits a double needs.
    file.drawingScale = DrawingScale{200.0, 72.0 * 640 / 842};
    const QByteArray text = siteFileText(file);
    QVERIFY(text.contains("\"drawingScale\""));
    const Read<SiteFile> back = parseSiteFile(text, filePath);
    QVERIFY2(back.ok(), qPrintable(back.error()));
    QVERIFY(*back == file);
    QCOMPARE(siteFileText(*back), text);

    // Into the Worksheet and out again, with the resolution the plan had.
    Worksheet ws;
    // The second half follows the path the program uses: takeCalibration() moves the file's scale
    // and resolution into the worksheet, and siteFileOf() builds a SiteFile from the worksheet
    // again. A scale lost on either step would be missing from the next save.
    takeCalibration(ws, *back);
    QCOMPARE(ws.drawingScale, file.drawingScale);
    QCOMPARE(ws.planDpi, 72.0 * 640 / 842);
    QCOMPARE(siteFileOf(ws, file.site, file.levels).drawingScale, file.drawingScale);
    // The same worksheet is used on purpose: it still holds the scale of the first file. Taking a
    // file that has none must clear both the scale and planDpi, or the old drawing's scale would
    // be saved with the new site.
    takeCalibration(ws, sampleFile());
    QVERIFY(!ws.drawingScale);
    QCOMPARE(ws.planDpi, 0.0);
    QVERIFY(!siteFileOf(ws, file.site, file.levels).drawingScale);
}

// Where the canvas lies on the map comes back as it was written, and a site without it is
// written without the key.
void TestSiteFile::georeferenceKept()
{
    // The sample without the key is read first, and the SiteFile it gives is the base for the
    // rest, so the only difference between the two files is the georeference.
    const Read<SiteFile> plain = parseSiteFile(QJsonDocument(sampleObject()).toJson(), filePath);
    QVERIFY2(plain, qPrintable(plain.error()));
    QVERIFY(!plain->georeference);
    QVERIFY(!siteFileText(*plain).contains("georeference"));
    SiteFile file = *plain;
    // The four values are the reference system's code, east0, north0 and the rotation. The
    // rotation is negative and has many decimals, so a loss of its sign or of digits would show.
    file.georeference =
        Georeference{QStringLiteral("EPSG:6707"), 514000.25, 5034000.5, -12.345678901234};
    const Read<SiteFile> back = parseSiteFile(siteFileText(file), filePath);
    QVERIFY2(back, qPrintable(back.error()));
    QCOMPARE(back->georeference, file.georeference);
    QCOMPARE(*back, file);
    // The first part compared a georeference with its default origin; this one sets the other
    // field explicitly, to show that "from" is also written and read back.
    file.georeference->from = Georeference::From::GeoTiff;
    const Read<SiteFile> fromTags = parseSiteFile(siteFileText(file), filePath);
    QVERIFY2(fromTags, qPrintable(fromTags.error()));
    QCOMPARE(fromTags->georeference->from, Georeference::From::GeoTiff);
}

void TestSiteFile::badGeoreferenceRefused_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("problem");
    // Builds a georeference whose east and north are good, so a row made with it can only fail on
    // the code or the rotation. Both are taken as QJsonValue, so a row can also pass the wrong
    // type.
    const auto place = [](const QJsonValue &crs, const QJsonValue &rotation) {
        return QJsonValue(QJsonObject{
            {"crs", crs}, {"east0", 514000}, {"north0", 5034000}, {"rotation", rotation}});
    };
    QTest::newRow("not an object") << QJsonValue(32632) << "\"georeference\" non è un oggetto";
    QTest::newRow("no rotation") << QJsonValue(QJsonObject{
                                        {"crs", "EPSG:32632"}, {"east0", 1}, {"north0", 2}})
                                 << "manca la chiave \"georeference.rotation\"";
    QTest::newRow("unknown code") << place("EPSG:999999", 0)
                                  << "\"georeference.crs\" vale \"EPSG:999999\": non è un "
                                     "sistema di riferimento conosciuto";
    // EPSG:4326 is a real code, for latitude and longitude in degrees. It is refused all the same,
    // so it is not enough for a code to be known: the origin is given as an east and a north,
    // which a geographic system does not have.
    QTest::newRow("geographic") << place("EPSG:4326", 0)
                                << "\"georeference.crs\" vale \"EPSG:4326\"";
    QTest::newRow("crs as a number") << place(32632, 0) << "\"georeference.crs\" non è un testo";
    // A whole turn either way is allowed, so a negative rotation is kept as it is, without being
    // brought into 0 to 360.
    QTest::newRow("rotation 361") << place("EPSG:32632", 361)
                                  << "\"georeference.rotation\" vale 361: deve essere da -360 "
                                     "a 360 gradi";
    QTest::newRow("east as text") << QJsonValue(QJsonObject{{"crs", "EPSG:32632"},
                                                            {"east0", "514000"},
                                                            {"north0", 2},
                                                            {"rotation", 0}})
                                  << "\"georeference.east0\" non è un numero";
    // "from" may be missing, as in the rows above that fail for other reasons, but when it is
    // there it must be a word the reader knows.
    QTest::newRow("from elsewhere") << QJsonValue(QJsonObject{{"crs", "EPSG:32632"},
                                                              {"east0", 1},
                                                              {"north0", 2},
                                                              {"rotation", 0},
                                                              {"from", "gps"}})
                                    << "\"georeference.from\" vale \"gps\"";
}

void TestSiteFile::badGeoreferenceRefused()
{
    QFETCH(QJsonValue, value);
    QFETCH(QString, problem);
    QJsonObject object = sampleObject();
    // The sample has no georeference, so this adds the key to a file that is otherwise valid, and
    // the refusal can only come from the value of the row.
    object.insert(QStringLiteral("georeference"), value);
    const Read<SiteFile> result = parseSiteFile(QJsonDocument(object).toJson(), filePath);
    QVERIFY(!result.ok());
    QVERIFY2(result.error().contains(problem), qPrintable(result.error()));
}

void TestSiteFile::badDrawingScaleRefused_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("problem");
    QTest::newRow("not an object") << QJsonValue(200) << "\"drawingScale\" non è un oggetto";
    QTest::newRow("no dpi") << QJsonValue(QJsonObject{{"scale", 200}})
                            << "manca la chiave \"drawingScale.dpi\"";
    // 0 and negative values have a message of their own, "maggiore di 0". A positive value outside
    // the range, such as 0.5 below, gets the message with the two limits instead.
    QTest::newRow("scale 0") << QJsonValue(QJsonObject{{"scale", 0}, {"dpi", 150}})
                             << "\"drawingScale.scale\" deve essere maggiore di 0";
    QTest::newRow("negative dpi") << QJsonValue(QJsonObject{{"scale", 100}, {"dpi", -150}})
                                  << "\"drawingScale.dpi\" deve essere maggiore di 0";
    QTest::newRow("dpi as text") << QJsonValue(QJsonObject{{"scale", 100}, {"dpi", "150"}})
                                 << "\"drawingScale.dpi\" non è un numero";
    // Within the scale dialog's ranges only.
    QTest::newRow("scale 1e308") << QJsonValue(QJsonObject{{"scale", 1e308}, {"dpi", 150}})
                                 << "\"drawingScale.scale\" vale 1E+308: deve essere da 1 a "
                                    "1000000.";
    QTest::newRow("scale 1000001") << QJsonValue(QJsonObject{{"scale", 1000001}, {"dpi", 150}})
                                   << "\"drawingScale.scale\" vale 1000001: deve essere da 1 a "
                                      "1000000.";
    QTest::newRow("scale 0.5") << QJsonValue(QJsonObject{{"scale", 0.5}, {"dpi", 150}})
                               << "\"drawingScale.scale\" vale 0.5: deve essere da 1 a 1000000.";
    QTest::newRow("dpi 10001") << QJsonValue(QJsonObject{{"scale", 200}, {"dpi", 10001}})
                               << "\"drawingScale.dpi\" vale 10001: deve essere da 1 a 10000 "
                                  "dpi.";
    QTest::newRow("dpi 0.99") << QJsonValue(QJsonObject{{"scale", 200}, {"dpi", 0.99}})
                              << "\"drawingScale.dpi\" vale 0.99: deve essere da 1 a 10000 dpi.";
}

void TestSiteFile::badDrawingScaleRefused()
{
    QFETCH(QJsonValue, value);
    QFETCH(QString, problem);
    QJsonObject object = sampleObject();
    object.insert(QStringLiteral("drawingScale"), value);
    const Read<SiteFile> result = parseSiteFile(QJsonDocument(object).toJson(), filePath);
    QVERIFY(!result.ok());
    QVERIFY2(result.error().contains(problem), qPrintable(result.error()));
}

void TestSiteFile::positionOffTheCanvasRefused_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("key");
    // The same place is given twice: `path` in the dotted form that edited() takes, and `key` in
    // the form with brackets that the message uses. The two have to name the same value.
    const auto row = [](const char *name, const char *path, const QJsonValue &value,
                        const char *key) {
        QTest::newRow(name) << QString::fromLatin1(path) << value << QString::fromLatin1(key);
    };
    row("source x 640", "sources.0.x", 640, "sources[0].x");
    row("source x 3e38", "sources.1.x", 3e38, "sources[1].x");
    // 639.99999 is kept as the single 640.
    row("source x 639.99999, 640 as a single", "sources.0.x", 639.99999, "sources[0].x");
    // A tiny step below 0 is already off the canvas: there is no tolerance. As a single it is
    // still negative, so the conversion does not hide it.
    row("source x -1e-7", "sources.0.x", -1e-7, "sources[0].x");
    row("source y 480", "sources.1.y", 480, "sources[1].y");
    row("source y -1", "sources.0.y", -1, "sources[0].y");
    // The ends of the 16-bit range, -32768 and 32767, fit the type, so they get as far as the
    // check on the canvas. One step further out the message would be a different one.
    row("source y -32768", "sources.0.y", -32768, "sources[0].y");
    row("source y 32767", "sources.1.y", 32767, "sources[1].y");
    row("point x 1e308", "points.0.x", 1e308, "points[0].x");
    row("point x 640", "points.0.x", 640, "points[0].x");
    // As a single this would become -0, which is accepted. It is refused only because a point's
    // coordinates are checked as doubles.
    row("point x -1e-300", "points.1.x", -1e-300, "points[1].x");
    row("point y 480", "points.1.y", 480, "points[1].y");
    row("point y -0.5", "points.0.y", -0.5, "points[0].y");
    // The two calibration points and the reference point follow the same rule as sources and
    // points, though nothing is calculated from a source there: they too are places on the canvas.
    row("calibration point x 640", "calibration.calib1X", 640, "calibration.calib1X");
    row("calibration point y 1e30", "calibration.calib1Y", 1e30, "calibration.calib1Y");
    row("calibration point y 480", "calibration.calib2Y", 480, "calibration.calib2Y");
    row("calibration point x -3", "calibration.calib2X", -3, "calibration.calib2X");
    row("reference x -0.5", "calibration.refX", -0.5, "calibration.refX");
    row("reference y 480", "calibration.refY", 480, "calibration.refY");
    row("reference y -123", "calibration.refY", -123, "calibration.refY");
    row("section A x 640", "sections.0.ax", 640, "sections[0].ax");
    row("section A y -0.5", "sections.1.ay", -0.5, "sections[1].ay");
    row("section B x 1e308", "sections.1.bx", 1e308, "sections[1].bx");
    row("section B y 480", "sections.0.by", 480, "sections[0].by");
}

// Every position a site keeps lies on the canvas, as the program keeps it; anything else is
// refused naming its key.
void TestSiteFile::positionOffTheCanvasRefused()
{
    QFETCH(QString, path);
    QFETCH(QJsonValue, value);
    QFETCH(QString, key);
    const Read<SiteFile> result = parseSiteFile(edited(path, value), filePath);
    QVERIFY(!result.ok());
    // The opening is given in full up to "vale", so the key named must be exactly the one changed.
    // The value after it is not compared, since its form depends on the type it is kept in.
    const QString named = QStringLiteral("Il file \"%1\" non è un file di sito valido: la chiave "
                                         "\"%2\" vale ")
                              .arg(QDir::toNativeSeparators(filePath), key);
    QVERIFY2(result.error().startsWith(named), qPrintable(result.error()));
    // The last letter of the key tells the axis, in either case: "sources[0].x",
    // "calibration.refX" and "sections[0].ax" go with the width of 640, the others with the height
    // of 480.
    const QString extent = key.endsWith('x', Qt::CaseInsensitive) ? "640" : "480";
    QVERIFY2(
        result.error().endsWith(": deve essere sul disegno, da 0 a meno di " + extent + " pixel."),
        qPrintable(result.error()));
}

void TestSiteFile::siteDataBounded_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("accepted");
    // These four keys share one limit of 500 characters, tried at the limit and one past it; the
    // notes have a limit of their own, 20000.
    for (const char *key : {"name", "address", "operator", "author"}) {
        QTest::addRow("%s of 500", key) << QString::fromLatin1(key) << 500 << true;
        QTest::addRow("%s of 501", key) << QString::fromLatin1(key) << 501 << false;
    }
    QTest::newRow("notes of 20000") << "notes" << 20000 << true;
    QTest::newRow("notes of 20001") << "notes" << 20001 << false;
}

// The site's data are bounded: a longer text is refused naming its key; one within its bound
// reads back whole.
void TestSiteFile::siteDataBounded()
{
    QFETCH(QString, key);
    QFETCH(int, length);
    QFETCH(bool, accepted);
    QString text;
    // Builds "0è 1è 2è" and so on, until it is at least as long as needed. The è is one character
    // but two bytes in UTF-8, so a text of 500 characters is longer than 500 bytes in the file: a
    // limit counted in bytes would refuse it.
    for (int i = 0; text.size() < length; ++i)
        text += QStringLiteral("%1è ").arg(i);
    // Cut to one less than the length and closed with a full stop, the text has exactly the length
    // wanted and does not end in a space, so the comparison below does not depend on how spaces at
    // the end are treated.
    text.truncate(length - 1);
    text += QLatin1Char('.');
    const Read<SiteFile> result =
        parseSiteFile(edited(QStringLiteral("info"), QJsonObject{{key, text}}), filePath);
    QCOMPARE(bool(result.ok()), accepted);
    if (!accepted) {
        const qsizetype bound = key == "notes" ? maxSiteNotesLength : maxSiteTextLength;
        QVERIFY2(result.error().endsWith(QStringLiteral("la chiave \"info.%1\" ha %2 caratteri: al "
                                                        "massimo %3.")
                                             .arg(key)
                                             .arg(length)
                                             .arg(bound)),
                 qPrintable(result.error()));
        // A refused file has no value, so the checks below, which dereference `result`, must not
        // be reached.
        return;
    }
    const SiteInfo &info = result->site.info;
    // Picks the field that belongs to the key. The names match except for "operator", which is a
    // reserved word in C++ and so is kept as operatorName.
    const QString kept = key == "name"       ? info.name
                         : key == "address"  ? info.address
                         : key == "operator" ? info.operatorName
                         : key == "author"   ? info.author
                                             : info.notes;
    QCOMPARE(kept, text);
    // What was accepted can be written and read again, so a text at the limit does not become one
    // past it on the way out.
    QVERIFY(parseSiteFile(siteFileText(*result), filePath).ok());
}

void TestSiteFile::planKeptAtItsOwnSize_data()
{
    QTest::addColumn<quint32>("width");
    QTest::addColumn<quint32>("height");
    QTest::addColumn<double>("planScale");
    // 2560 and 1920 times 0.25 give 640 and 480, the canvas's size. The third row of this kind,
    // 1920 x 1440 at 1/3, gives the same but with a scale that has no exact decimal form.
    QTest::newRow("2560 x 1920, a quarter") << 2560u << 1920u << 0.25;
    // The largest plan allowed. At 0.06 its 8000 pixels become 480, the canvas's height.
    QTest::newRow("8000 x 8000") << 8000u << 8000u << 0.06;
    // The smallest plan with the largest scale; 64.5 is refused in badFileRefused_data().
    QTest::newRow("1 x 1, 64 times") << 1u << 1u << 64.0;
    QTest::newRow("the canvas's size, not scaled") << 640u << 480u << 1.0;
    QTest::newRow("a third") << 1920u << 1440u << 1.0 / 3.0;
}

// A plan of any size up to 8000 x 8000 reads back with its scale; the scale is written only
// when it is not 1.
void TestSiteFile::planKeptAtItsOwnSize()
{
    QFETCH(quint32, width);
    QFETCH(quint32, height);
    QFETCH(double, planScale);
    SiteFile file = sampleFile();
    // The claimed size stands in the PNG's header alone, so a plan of 8000 x 8000 takes no more
    // bytes here than the canvas.
    file.site.planPng = pngClaiming(width, height);
    file.site.planScale = planScale;
    const QByteArray text = siteFileText(file);
    // One line for both cases: the key has to be there when the scale is not 1, and has to be
    // missing when it is.
    QCOMPARE(text.contains("\"planScale\""), planScale != 1.0);
    const Read<SiteFile> back = parseSiteFile(text, filePath);
    QVERIFY2(back.ok(), qPrintable(back.error()));
    QCOMPARE(back->site.planPng, file.site.planPng);
    // For doubles QCOMPARE is fuzzy. The comparison of the two texts at the end is the stricter
    // one, since a scale that differed would be written with other digits.
    QCOMPARE(back->site.planScale, planScale);
    QVERIFY(*back == file);
    QCOMPARE(siteFileText(*back), text);
}

// A site written before plans kept their size, a canvas-sized plan with no "planScale": read
// and written again, the very same bytes.
void TestSiteFile::siteBeforePlanScaleWritesTheSameBytes()
{
    // The text is put together around the canvas's base64, with the indentation, the order of the
    // keys and the final newline that siteFileText gives, because the last check compares bytes.
    const QByteArray before = QByteArrayLiteral("{\n"
                                                "    \"format\": \"ondaviva-site\",\n"
                                                "    \"levels\": [\n"
                                                "        20,\n"
                                                "        6,\n"
                                                "        4,\n"
                                                "        3\n"
                                                "    ],\n"
                                                "    \"metresPerPixel\": 0.1,\n"
                                                "    \"plan\": \"") +
                              canvasPng().toBase64() +
                              QByteArrayLiteral("\",\n"
                                                "    \"points\": [\n"
                                                "    ],\n"
                                                "    \"sources\": [\n"
                                                "    ],\n"
                                                "    \"version\": 1\n"
                                                "}\n");
    const Read<SiteFile> read = parseSiteFile(before, filePath);
    QVERIFY2(read.ok(), qPrintable(read.error()));
    // A missing "planScale" means 1, the plan at its own size. As 1 is not written, the key does
    // not appear when the site is saved again.
    QCOMPARE(read->site.planScale, 1.0);
    QCOMPARE(read->site.planPng, canvasPng());
    QCOMPARE(siteFileText(*read), before);
}

// Makes a main() with a QCoreApplication and no graphical one, so the tests run without a display.
// The .moc file included after it is needed because the class with Q_OBJECT is defined in this
// source file and not in a header.
QTEST_GUILESS_MAIN(TestSiteFile)
#include "tst_sitefile.moc"
