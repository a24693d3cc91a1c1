/*
 * Writes a site as indented JSON text and reads such text back, refusing it at the first value
 * that breaks a rule. siteFileOf() gathers the Worksheet and the site into a SiteFile and
 * siteFileText() writes it; on the way back readSiteFile() loads the bytes, parseSiteFile() hands
 * them to a SiteReader, and takeCalibration() returns the scale to the Worksheet. The writer
 * leaves out many keys whose value is the default, and the reader leaves the default in place when
 * such a key is absent, so both sides must agree on it. siteFileTextPieces() builds the same text
 * around sources and a plan already turned into text, and depends on the exact indentation of the
 * JSON writer.
 */
#include "model/sitefile.h"

#include "model/buildings.h"
#include "model/calibration.h"
#include "model/filebytes.h"
#include "model/mapprojection.h"
#include "model/messages.h"
#include "model/numbers.h"
#include "model/ranges.h"
#include "model/worksheet.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QPointF>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>
#include <type_traits>
#include <utility>

namespace ondaviva {

namespace {

// Written into each file and compared exactly by the reader: with another text here, the files
// already saved would be refused.
const QString formatName = QStringLiteral("ondaviva-site");
// The length is given because the bytes are data, not text. readCanvas() looks for them at the
// start of a decoded image before it trusts the positions of the header's fields.
const QByteArray pngSignature("\x89PNG\r\n\x1A\n", 8);

// A double rounds to a finite single below this: the largest single's shortest text,
// "3.4028235e+38", lies a little above it; halfway to 2^128 rounds up, to infinity.
constexpr double firstBeyondSingle = 0x1.ffffffp+127;

// JSON numbers are doubles. A single goes in as the double nearest to its shortest decimal
// text, which the writer prints as that text ("0.1", not "0.10000000149011612"); should that
// double not round back to the same single, the single's exact value goes in instead.
QJsonValue singleValue(float value)
{
    // 32 characters are more than the shortest text of a single needs, sign and exponent included,
    // so to_chars() has room to finish.
    std::array<char, 32> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    double shortest = 0.0;
    // The text made from the single is read again as a double. The result is used when the whole
    // text was consumed and the double rounds back to the same single. The range test stands
    // before the cast, because converting a double beyond a single's range has no defined result.
    const auto read = std::from_chars(buffer.data(), written.ptr, shortest);
    if (written.ec == std::errc() && read.ec == std::errc() && read.ptr == written.ptr &&
        std::abs(shortest) < firstBeyondSingle && static_cast<float>(shortest) == value) {
        return shortest;
    }
    return static_cast<double>(value);
}

// An outline coordinate: a single from the antenna file, kept in a double.
QJsonValue coordinateValue(double value)
{
    // A coordinate that is exactly a single is written in its short form: 0.10000000149011612, the
    // single nearest to 0.1, is written as 0.1, and readPairs() turns that into the same single
    // again. A value that is no single keeps its full double. The range test must come before the
    // cast here too.
    if (std::abs(value) < firstBeyondSingle &&
        static_cast<double>(static_cast<float>(value)) == value) {
        return singleValue(static_cast<float>(value));
    }
    return value;
}

// For the points of antenna outlines, which are read back as singles. The corners of buildings are
// read back as doubles and are written without this rounding.
QJsonArray pairValue(double x, double y)
{
    return QJsonArray{coordinateValue(x), coordinateValue(y)};
}

// Builds the name a message gives to a key. An empty parent stands for the top level: "version"
// stays "version", while "gainDbi" under "sources[2]" becomes "sources[2].gainDbi".
QString keyPath(const QString &parent, const char *key)
{
    const QString name = QString::fromLatin1(key);
    return parent.isEmpty() ? name : parent + QLatin1Char('.') + name;
}

// Indexes count from 0, as in the JSON array. Calls can be nested: item 1 of item 0 of
// "sources[0].outline" is "sources[0].outline[0][1]", the y of the first point.
QString itemPath(const QString &parent, qsizetype index)
{
    return QStringLiteral("%1[%2]").arg(parent).arg(index);
}

// The subject of an error sentence. Callers append the rest with a leading space, so the two parts
// join into one sentence.
QString keyText(const QString &name)
{
    return QStringLiteral("la chiave \"%1\"").arg(name);
}

// For text that does not claim to be a site file: no JSON, no object, or a missing or different
// "format". What goes wrong after that is reported through invalidSiteFile(). Both texts go to one
// arg() call, which fills the places in a single pass, so a "%2" inside the path is not taken for
// a place to fill.
QString notSiteFile(const QString &path, const QString &what)
{
    return QStringLiteral("Il file \"%1\" non è un file di sito: %2.")
        .arg(QDir::toNativeSeparators(path), what);
}

// For a file that names the right format but breaks a rule further on; fail() builds its messages
// with this.
QString invalidSiteFile(const QString &path, const QString &what)
{
    return QStringLiteral("Il file \"%1\" non è un file di sito valido: %2.")
        .arg(QDir::toNativeSeparators(path), what);
}

// A coordinate of a position along the canvas's width or height, as the program keeps it: on
// the canvas. -0 is 0, and lies on it.
bool alongCanvas(double value, int extent)
{
    // The start belongs to the canvas and the end does not: for an extent of 100, 0 and 99.5 lie
    // on it and 100 does not. A NaN fails both comparisons and is off the canvas.
    return value >= 0.0 && value < double(extent);
}

// A number that a single holds, finite: checked without naming the key, for the many points of
// an outline; the key is named only when the check fails.
bool readsAsSingle(const QJsonValue &value, float &single)
{
    // Refuses the same values as asSingle(), but sets no error. The two must stay alike:
    // readPairs() calls asSingle() after a refusal here to get the message, and if that call
    // accepted the value, the reading would fail with an empty message.
    if (!value.isDouble()) {
        return false;
    }
    const double number = value.toDouble();
    if (!std::isfinite(number) || std::abs(number) >= firstBeyondSingle) {
        return false;
    }
    single = static_cast<float>(number);
    return true;
}

// Reads one site file. The as...() readers check a JSON value's type and leave it in the member of
// that type; get() finds a key, runs such a reader and copies the value out. The read...() methods
// add the rules of each part of the site. The first failure stores its message in m_error and
// returns false, and the callers pass that false up to read(), so a site is returned complete or
// not at all.
class SiteReader
{
public:
    explicit SiteReader(const QString &path) : m_path(path) {}

    // Turns a missing result into the stored message. This holds as long as each way out of read()
    // without a file has set m_error first.
    Read<SiteFile> run(const QByteArray &bytes)
    {
        std::optional<SiteFile> file = read(bytes);
        if (!file) {
            return Read<SiteFile>::failed(m_error);
        }
        // Moved, because a site may hold large images and many outlines that need no second copy.
        return std::move(*file);
    }

private:
    using Reader = bool (SiteReader::*)(const QJsonValue &, const QString &);

    // Takes its own copy of the bytes, since a byte-order mark may have to be cut off. Format and
    // version are tested before the other keys: a file of another kind, or one written by a newer
    // program, gets a message saying so instead of a complaint about some key.
    std::optional<SiteFile> read(QByteArray bytes)
    {
        // An editor may have put a byte-order mark in front; the JSON reader takes none.
        if (bytes.startsWith("\xEF\xBB\xBF")) {
            bytes.remove(0, 3);
        }
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
        if (document.isNull()) {
            // The parser counts from 0 and the message from 1: an error at offset 0 is shown as
            // position 1. A byte-order mark that was removed is not counted.
            m_error = notSiteFile(m_path, QStringLiteral("il testo non è JSON valido (errore alla "
                                                         "posizione %1)")
                                              .arg(parseError.offset + 1));
            return std::nullopt;
        }
        // An array at the top is valid JSON too, but has no keys to read.
        if (!document.isObject()) {
            m_error = notSiteFile(m_path, QStringLiteral("il testo JSON non è un oggetto"));
            return std::nullopt;
        }
        const QJsonObject root = document.object();

        const auto format = root.constFind(QLatin1String("format"));
        if (format == root.constEnd()) {
            m_error = notSiteFile(m_path, QStringLiteral("manca la chiave \"format\""));
            return std::nullopt;
        }
        // toString() gives an empty string for a value that is not text, so a "format" holding a
        // number is refused here as well.
        if (format->toString() != formatName) {
            m_error = notSiteFile(
                m_path, QStringLiteral("la chiave \"format\" non vale \"%1\"").arg(formatName));
            return std::nullopt;
        }
        if (!readVersion(root)) {
            return std::nullopt;
        }

        SiteFile file;
        // Read before the sources, because readSources() copies this one scale into each source;
        // the file has no scale of a source's own.
        float metresPerPixel = 0.0f;
        if (!get(root, {}, "metresPerPixel", metresPerPixel, &SiteReader::asSingle)) {
            return std::nullopt;
        }
        // Zero and negative scales get a message of their own; the next test speaks of scales that
        // are positive but outside the usable range.
        if (!(metresPerPixel > 0.0f)) {
            fail(keyText(QStringLiteral("metresPerPixel")) +
                 QStringLiteral(" deve essere maggiore di 0"));
            return std::nullopt;
        }
        // The calibration's own range: beyond it lobes no longer fit in a number.
        if (!usableCalibrationScale(metresPerPixel)) {
            fail(keyText(QStringLiteral("metresPerPixel")) +
                 QStringLiteral(" vale %1: deve essere da %2 a %3 metri per pixel")
                     .arg(plainNumber(metresPerPixel),
                          rangeOf(Quantity::MetresPerPixel).minimumText(),
                          rangeOf(Quantity::MetresPerPixel).maximumText()));
            return std::nullopt;
        }
        file.metresPerPixel = metresPerPixel;

        // Three parts a site may lack. Without the key the optional stays empty. With the key, the
        // part must be complete and valid: it is filled as a local value and assigned after its
        // reader has succeeded.
        if (root.contains(QLatin1String("calibration"))) {
            SiteCalibration calibration;
            if (!readCalibration(root, calibration)) {
                return std::nullopt;
            }
            file.calibration = calibration;
        }
        if (root.contains(QLatin1String("drawingScale"))) {
            DrawingScale drawing;
            if (!readDrawingScale(root, drawing)) {
                return std::nullopt;
            }
            file.drawingScale = drawing;
        }
        if (root.contains(QLatin1String("georeference"))) {
            Georeference georeference;
            if (!readGeoreference(root, georeference)) {
                return std::nullopt;
            }
            file.georeference = georeference;
        }
        // The readers run from left to right and the first failure stops the rest. The levels and
        // the sources must be in the file; the other parts of this chain may be absent and then
        // keep what SiteFile starts with.
        if (!readHeight(root, {}, "planeHeight", file.site.planeHeight) ||
            !readLevels(root, file.levels) || !readNorm(root, file.norm) ||
            !readEvaluationHeights(root, file.site.evaluationHeights) || !readSources(root, file) ||
            !readPoints(root, file) || !readSections(root, file.site.sections) ||
            !readBuildings(root, file.site.buildings)) {
            return std::nullopt;
        }
        // One reader serves both images, and the key it is given decides the rule for their size:
        // the canvas has a fixed one, the plan a largest one.
        if (root.contains(QLatin1String("canvas")) && !readCanvas(root, "canvas", file.canvasPng)) {
            return std::nullopt;
        }
        if (root.contains(QLatin1String("plan")) && !readCanvas(root, "plan", file.site.planPng)) {
            return std::nullopt;
        }
        if (root.contains(QLatin1String("planScale")) &&
            !readPlanScale(root, file.site.planScale)) {
            return std::nullopt;
        }
        if (root.contains(QLatin1String("info")) && !readInfo(root, file.site.info)) {
            return std::nullopt;
        }
        return file;
    }

    // The tests go from the most general to the most special: 1.5 is no whole number, a number
    // above siteFileVersion belongs to a newer program, and 0 or less is no version. Older
    // versions down to 1 are accepted and read by the same code.
    bool readVersion(const QJsonObject &root)
    {
        double version = 0.0;
        if (!get(root, {}, "version", version, &SiteReader::asNumber)) {
            return false;
        }
        if (version != std::trunc(version)) {
            return fail(keyText(QStringLiteral("version")) +
                        QStringLiteral(" non è un numero intero"));
        }
        // Sets m_error itself instead of calling fail(), because a file from a newer program is
        // not an invalid one and should not be called so.
        if (version > siteFileVersion) {
            m_error =
                QStringLiteral("Il file \"%1\" è stato fatto con una versione più recente del "
                               "programma (file di sito versione %2; questa versione legge "
                               "fino alla %3).")
                    .arg(QDir::toNativeSeparators(m_path), plainNumber(version),
                         QString::number(siteFileVersion));
            return false;
        }
        if (version < 1) {
            return fail(keyText(QStringLiteral("version")) +
                        QStringLiteral(" vale %1: non è una versione").arg(plainNumber(version)));
        }
        return true;
    }

    bool readCalibration(const QJsonObject &root, SiteCalibration &calibration)
    {
        // The chain is evaluated from left to right, so each canvas test sees the coordinate read
        // just before it. The object is copied out of m_object by get(), and the readings that
        // follow use that copy. refY is read as a 16-bit integer, the other five as singles.
        QJsonObject object;
        const QString name = QStringLiteral("calibration");
        // A point not set is at 0, which lies on the canvas too.
        return get(root, {}, "calibration", object, &SiteReader::asObject) &&
               get(object, name, "calib1X", calibration.calib1X, &SiteReader::asSingle) &&
               acrossCanvas(keyPath(name, "calib1X"), calibration.calib1X) &&
               get(object, name, "calib1Y", calibration.calib1Y, &SiteReader::asSingle) &&
               downCanvas(keyPath(name, "calib1Y"), calibration.calib1Y) &&
               get(object, name, "calib2X", calibration.calib2X, &SiteReader::asSingle) &&
               acrossCanvas(keyPath(name, "calib2X"), calibration.calib2X) &&
               get(object, name, "calib2Y", calibration.calib2Y, &SiteReader::asSingle) &&
               downCanvas(keyPath(name, "calib2Y"), calibration.calib2Y) &&
               get(object, name, "refX", calibration.refX, &SiteReader::asSingle) &&
               acrossCanvas(keyPath(name, "refX"), calibration.refX) &&
               get(object, name, "refY", calibration.refY, &SiteReader::asInt16) &&
               downCanvas(keyPath(name, "refY"), calibration.refY);
    }

    // A position's x, as kept, on the canvas.
    template <typename T> bool acrossCanvas(const QString &name, T x)
    {
        // Tests the value after its conversion to the type that keeps it. A number just below the
        // width can round up to the width when it becomes a single; it is then off the canvas and
        // refused, which a test of the number in the file would miss.
        return alongCanvas(double(x), planCanvasSize.width()) ||
               offCanvas(name, plainNumber(x), planCanvasSize.width());
    }

    // A position's y, as kept, on the canvas.
    template <typename T> bool downCanvas(const QString &name, T y)
    {
        // The same test along the height. For a 16-bit y the reader has already made sure that the
        // number is whole and fits.
        return alongCanvas(double(y), planCanvasSize.height()) ||
               offCanvas(name, plainNumber(y), planCanvasSize.height());
    }

    bool offCanvas(const QString &name, const QString &value, int extent)
    {
        // Returns false as fail() does, so it can stand after the || of a canvas test: the whole
        // expression is true on the canvas, and otherwise false with the error set. The value
        // comes as text because the callers hold it in different types.
        return fail(keyText(name) +
                    QStringLiteral(" vale %1: deve essere sul disegno, da 0 a meno di %2 pixel")
                        .arg(value)
                        .arg(extent));
    }

    bool readDrawingScale(const QJsonObject &root, DrawingScale &drawing)
    {
        QJsonObject object;
        const QString name = QStringLiteral("drawingScale");
        // Both numbers are needed: a scale without its dpi, or the reverse, fails as a missing
        // key.
        if (!get(root, {}, "drawingScale", object, &SiteReader::asObject) ||
            !get(object, name, "scale", drawing.scale, &SiteReader::asNumber) ||
            !get(object, name, "dpi", drawing.dpi, &SiteReader::asNumber)) {
            return false;
        }
        // A value that is not positive gets the plainer message. The dialog's range is tested
        // afterwards and names its bounds.
        if (!(drawing.scale > 0.0)) {
            return fail(keyText(keyPath(name, "scale")) +
                        QStringLiteral(" deve essere maggiore di 0"));
        }
        if (!(drawing.dpi > 0.0)) {
            return fail(keyText(keyPath(name, "dpi")) +
                        QStringLiteral(" deve essere maggiore di 0"));
        }
        // The scale dialog's own ranges: a drawing it would refuse is no plan.
        if (!usableDrawingScale(drawing.scale)) {
            return fail(keyText(keyPath(name, "scale")) +
                        QStringLiteral(" vale %1: deve essere %2")
                            .arg(plainNumber(drawing.scale), drawingScaleRangeText()));
        }
        if (!usableDrawingDpi(drawing.dpi)) {
            return fail(keyText(keyPath(name, "dpi")) +
                        QStringLiteral(" vale %1: deve essere %2 dpi")
                            .arg(plainNumber(drawing.dpi), drawingDpiRangeText()));
        }
        return true;
    }

    // Where the canvas lies on the map: a reference system PROJ knows, and numbers.
    bool readGeoreference(const QJsonObject &root, Georeference &georeference)
    {
        QJsonObject object;
        const QString name = QStringLiteral("georeference");
        // The keys are read first and judged afterwards, in an order that matters: the area of use
        // can be tested only for a reference system that has been accepted.
        if (!get(root, {}, "georeference", object, &SiteReader::asObject) ||
            !get(object, name, "crs", georeference.crs, &SiteReader::asText) ||
            !get(object, name, "east0", georeference.east0, &SiteReader::asNumber) ||
            !get(object, name, "north0", georeference.north0, &SiteReader::asNumber) ||
            !get(object, name, "rotation", georeference.rotation, &SiteReader::asNumber)) {
            return false;
        }
        // A geographic system and an unknown one are both a problem here. The second question
        // separates them, so that a user who gave a known system in degrees is told to choose a
        // projected one, not that the code is unknown.
        if (crsProblem(georeference.crs)) {
            const QString crs = quotedValue(georeference.crs);
            if (isGeographicCrs(georeference.crs)) {
                return fail(keyText(keyPath(name, "crs")) +
                            QStringLiteral(" vale \"%1\": %2 è un sistema geografico: serve un "
                                           "sistema proiettato, in metri, per esempio EPSG:32632")
                                .arg(crs, quotedValue(georeference.crs.trimmed())));
            }
            return fail(keyText(keyPath(name, "crs")) +
                        QStringLiteral(" vale \"%1\": non è un sistema di riferimento "
                                       "conosciuto (un codice EPSG, per esempio EPSG:32632)")
                            .arg(crs));
        }
        // Canvas point (0, 0) lies on the map where the system is used: a point a continent
        // away places the site in another one.
        if (const std::optional<QString> outside = areaOfUseProblem(
                georeference.crs, QPointF(georeference.east0, georeference.north0))) {
            // The message names both keys, since the point depends on the two together and either
            // one may be the wrong one.
            return fail(QStringLiteral("le chiavi \"%1\" e \"%2\" pongono il punto (0, 0) della "
                                       "tela a E %3 N %4, che %5")
                            .arg(keyPath(name, "east0"), keyPath(name, "north0"),
                                 plainNumber(georeference.east0), plainNumber(georeference.north0),
                                 *outside));
        }
        // Both ends are allowed: -360 and 360 pass, 360.5 does not.
        if (!(std::abs(georeference.rotation) <= 360.0)) {
            return fail(keyText(keyPath(name, "rotation")) +
                        QStringLiteral(" vale %1: deve essere da -360 a 360 gradi")
                            .arg(plainNumber(georeference.rotation)));
        }
        // An absent "from" and the text "controlPoints" both leave the member as Georeference
        // starts it. Another text is refused, not taken for one of the two known origins.
        if (object.contains(QLatin1String("from"))) {
            QString from;
            if (!get(object, name, "from", from, &SiteReader::asText))
                return false;
            if (from == QLatin1String("geoTiff")) {
                georeference.from = Georeference::From::GeoTiff;
            } else if (from != QLatin1String("controlPoints")) {
                return fail(keyText(keyPath(name, "from")) +
                            QStringLiteral(" vale \"%1\": deve essere \"controlPoints\" o "
                                           "\"geoTiff\"")
                                .arg(quotedValue(from)));
            }
        }
        return true;
    }

    bool readLevels(const QJsonObject &root, FieldLevelSet &levels)
    {
        QJsonArray array;
        const QString name = QStringLiteral("levels");
        if (!get(root, {}, "levels", array, &SiteReader::asArray)) {
            return false;
        }
        // The number of levels is fixed by the type of the set, so a longer or shorter list is
        // refused before an item is read. This also keeps array.at() within the list in the loop
        // below.
        if (array.size() != qsizetype(levels.size())) {
            return fail(
                keyText(name) +
                QStringLiteral(" ha %1 valori invece di %2").arg(array.size()).arg(levels.size()));
        }
        for (std::size_t i = 0; i < levels.size(); ++i) {
            // List items have no key for get() to look up, so the reader is called directly. Its
            // result must be taken from m_single at once, before the next item overwrites it.
            if (!asSingle(array.at(qsizetype(i)), itemPath(name, qsizetype(i)))) {
                return false;
            }
            levels[i] = m_single;
        }
        // Order and range concern the four values together and can be judged once the last one is
        // in place.
        if (!usableLevels(levels)) {
            return fail(keyText(name) +
                        QStringLiteral(" non ha quattro livelli decrescenti, da %1 a %2 V/m")
                            .arg(rangeOf(Quantity::Level).minimumText(),
                                 rangeOf(Quantity::Level).maximumText()));
        }
        return true;
    }

    bool readSources(const QJsonObject &root, SiteFile &file)
    {
        QJsonArray array;
        const QString name = QStringLiteral("sources");
        if (!get(root, {}, "sources", array, &SiteReader::asArray)) {
            return false;
        }
        // The count is bounded before reserve(), so the memory asked for depends on the program's
        // limit and not on whatever length the file has.
        if (!notTooMany(array, name, maxSiteSources)) {
            return false;
        }
        file.site.sources.reserve(std::size_t(array.size()));
        for (qsizetype i = 0; i < array.size(); ++i) {
            Source source;
            // Set before the source's own keys are read: the writer stores the scale once for the
            // site, and the sources share it.
            source.metresPerPixel = file.metresPerPixel;
            if (!readSource(array.at(i), itemPath(name, i), source)) {
                return false;
            }
            // Added after it has been read completely; a failure leaves the loop before this line.
            file.site.sources.push_back(std::move(source));
        }
        return true;
    }

    bool readSource(const QJsonValue &value, const QString &name, Source &source)
    {
        if (!asObject(value, name)) {
            return false;
        }
        // A copy is needed: m_object belongs to the reader and is overwritten by the next
        // asObject(), which readStated() causes while this source is still being read.
        const QJsonObject object = m_object;
        // The file holds the lobe kind as a number, the source as text. It is read into a number
        // here and turned into "1" or "2" once it has been checked.
        double lobeKind = 0.0;
        if (!get(object, name, "name", source.antennaName, &SiteReader::asText) ||
            !get(object, name, "gainDbi", source.gainDbi, &SiteReader::asSingle)) {
            return false;
        }
        // The gain is tested as the single that is kept, not as the number written in the file.
        if (!usableGain(source.gainDbi)) {
            return fail(keyText(keyPath(name, "gainDbi")) +
                        QStringLiteral(" vale %1: deve essere da %2 a %3 dBi")
                            .arg(plainNumber(source.gainDbi), rangeOf(Quantity::Gain).minimumText(),
                                 rangeOf(Quantity::Gain).maximumText()));
        }
        if (!get(object, name, "lobeKind", lobeKind, &SiteReader::asNumber)) {
            return false;
        }
        // Compared exactly: 1 and 1.0 are the same JSON number and pass, while 1.5 is refused and
        // not rounded to a kind.
        if (lobeKind != 1.0 && lobeKind != 2.0) {
            return fail(keyText(keyPath(name, "lobeKind")) +
                        QStringLiteral(" vale %1: deve valere 1 (lobo verticale) o 2 (lobo "
                                       "orizzontale)")
                            .arg(plainNumber(lobeKind)));
        }
        source.lobeKind = lobeKind == 1.0 ? QStringLiteral("1") : QStringLiteral("2");
        if (!get(object, name, "powerW", source.powerW, &SiteReader::asSingle)) {
            return false;
        }
        // Only the lower bound is tested here; at the upper end, asSingle() has already refused
        // what a single cannot hold.
        if (source.powerW < rangeOf(Quantity::Power).minimum) {
            return fail(keyText(keyPath(name, "powerW")) + QStringLiteral(" è negativa"));
        }
        if (!get(object, name, "direction", source.direction, &SiteReader::asNumber)) {
            return false;
        }
        if (!usableDirection(source.direction)) {
            return fail(keyText(keyPath(name, "direction")) +
                        QStringLiteral(" vale %1: deve essere da %2 a %3 gradi")
                            .arg(plainNumber(source.direction),
                                 rangeOf(Quantity::Direction).minimumText(),
                                 rangeOf(Quantity::Direction).maximumText()));
        }
        // The position and the outline are required. The readers from "height" onwards accept an
        // absent key and leave the member as Source starts it, so files without these keys still
        // open.
        return get(object, name, "x", source.originX, &SiteReader::asSingle) &&
               acrossCanvas(keyPath(name, "x"), source.originX) &&
               get(object, name, "y", source.originY, &SiteReader::asInt16) &&
               downCanvas(keyPath(name, "y"), source.originY) &&
               readOutline(object, name, source.outline) &&
               readHeight(object, name, "height", source.height) &&
               readTilt(object, name, "mechanicalTilt", source.mechanicalTilt) &&
               readVerticalOutline(object, name, source.verticalOutline) &&
               readOptionalIn(object, name, Quantity::Frequency, source.frequencyMHz) &&
               readOptionalIn(object, name, Quantity::Alpha24h, source.alpha24h) &&
               readAntennaFile(object, name, source.antennaFile) &&
               readOptionalText(object, name, "label", source.label) &&
               readElectricalTilt(object, name, source.electricalTilt) &&
               readStated(object, name, source.stated);
    }

    // What the manufacturer's file said beside its cuts; nothing when absent.
    bool readStated(const QJsonObject &source, const QString &parent, StatedAntenna &stated)
    {
        // An absent key is a success and leaves the members untouched. When the object is there,
        // each of its own keys may be absent too.
        if (!source.contains(QLatin1String("stated"))) {
            return true;
        }
        QJsonObject object;
        if (!get(source, parent, "stated", object, &SiteReader::asObject)) {
            return false;
        }
        const QString name = keyPath(parent, "stated");
        if (object.contains(QLatin1String("make"))) {
            if (!get(object, name, "make", stated.make, &SiteReader::asText)) {
                return false;
            }
            // The length is tested after the reading, since get() checks the type and knows
            // nothing of limits.
            if (stated.make.size() > maxSiteTextLength) {
                return fail(keyText(keyPath(name, "make")) +
                            QStringLiteral(" ha %1 caratteri: al massimo %2")
                                .arg(stated.make.size())
                                .arg(maxSiteTextLength));
            }
        }
        // Reads one of the two beamwidths, which share one rule: 0 is refused, 360 is accepted.
        // The optional is assigned last, so it stays empty when the key is absent, which means
        // that the file stated no width.
        const auto width = [&](const char *key, std::optional<double> &degrees) {
            if (!object.contains(QLatin1String(key))) {
                return true;
            }
            double value = 0.0;
            if (!get(object, name, key, value, &SiteReader::asNumber)) {
                return false;
            }
            if (!(value > 0.0 && value <= 360.0)) {
                return fail(keyText(keyPath(name, key)) +
                            QStringLiteral(" vale %1: deve essere un angolo oltre 0 fino a 360 "
                                           "gradi")
                                .arg(plainNumber(value)));
            }
            degrees = value;
            return true;
        };
        // The second width is read only when the first one succeeded, so the message is that of
        // the first failure.
        if (!width("horizontalWidth", stated.horizontalWidth) ||
            !width("verticalWidth", stated.verticalWidth)) {
            return false;
        }
        if (object.contains(QLatin1String("verticalLiftDb"))) {
            double lift = 0.0;
            if (!get(object, name, "verticalLiftDb", lift, &SiteReader::asNumber)) {
                return false;
            }
            // Both ends are allowed. 0 is the value the writer leaves out, so a file that states 0
            // and one without the key read alike.
            if (!(lift >= 0.0 && lift <= maxVerticalLiftDb)) {
                return fail(keyText(keyPath(name, "verticalLiftDb")) +
                            QStringLiteral(" vale %1: deve essere da 0 a %2 dB")
                                .arg(plainNumber(lift), plainNumber(maxVerticalLiftDb)));
            }
            stated.verticalLiftDb = lift;
        }
        return true;
    }

    // The antenna's file name, empty when absent: one line of text.
    bool readAntennaFile(const QJsonObject &object, const QString &parent, QString &fileName)
    {
        return readOptionalText(object, parent, "antennaFile", fileName);
    }

    // A text key that may be absent (then left as it is), of at most a site text's length.
    bool readOptionalText(const QJsonObject &object, const QString &parent, const char *key,
                          QString &text)
    {
        // Success without touching the text: the caller's value, an empty string in a new source,
        // stands for a key that is not there.
        if (!object.contains(QLatin1String(key))) {
            return true;
        }
        QString fileName;
        if (!get(object, parent, key, fileName, &SiteReader::asText)) {
            return false;
        }
        text = fileName;
        // size() counts 16-bit units, so a character outside Unicode's basic plane counts as two
        // towards the limit and in the message.
        if (fileName.size() > maxSiteTextLength) {
            return fail(keyText(keyPath(parent, key)) +
                        QStringLiteral(" ha %1 caratteri: al massimo %2")
                            .arg(fileName.size())
                            .arg(maxSiteTextLength));
        }
        return true;
    }

    // The electrical tilt the manufacturer's file named; not known when absent.
    bool readElectricalTilt(const QJsonObject &object, const QString &parent,
                            std::optional<double> &degrees)
    {
        // Read through a local number so that the optional can stay empty. An absent key means
        // that the tilt is not known, which is different from a tilt of 0 that the file states.
        double tilt = 0.0;
        if (!object.contains(QLatin1String("electricalTilt"))) {
            return true;
        }
        if (!readTilt(object, parent, "electricalTilt", tilt)) {
            return false;
        }
        degrees = tilt;
        return true;
    }

    // An optional height in metres, 0 when absent.
    bool readHeight(const QJsonObject &object, const QString &parent, const char *key,
                    double &metres)
    {
        // When the key is absent, || ends with success and leaves metres at the caller's value.
        // When it is present, the stricter reader below decides.
        return !object.contains(QLatin1String(key)) ||
               readRequiredHeight(object, parent, key, metres);
    }

    bool readRequiredHeight(const QJsonObject &object, const QString &parent, const char *key,
                            double &metres)
    {
        // A missing key fails inside get(). The heights of a section use this reader directly,
        // because a section has no default for them.
        if (!get(object, parent, key, metres, &SiteReader::asNumber)) {
            return false;
        }
        if (!usableHeight(metres)) {
            return fail(keyText(keyPath(parent, key)) +
                        QStringLiteral(" vale %1: deve essere una quota da %2 a %3 metri")
                            .arg(plainNumber(metres), rangeOf(Quantity::Height).minimumText(),
                                 rangeOf(Quantity::Height).maximumText()));
        }
        return true;
    }

    // An optional tilt in degrees, positive downwards; left as it is when absent (0 for the
    // mechanical one).
    bool readTilt(const QJsonObject &object, const QString &parent, const char *key,
                  double &degrees)
    {
        if (!object.contains(QLatin1String(key))) {
            return true;
        }
        // The value goes straight into the caller's variable and is judged there. After a failure
        // it must not be used; the failure ends the whole reading anyway.
        if (!get(object, parent, key, degrees, &SiteReader::asNumber)) {
            return false;
        }
        if (!usableTilt(degrees)) {
            return fail(keyText(keyPath(parent, key)) +
                        QStringLiteral(" vale %1: deve essere un angolo da %2 a %3 gradi")
                            .arg(plainNumber(degrees), rangeOf(Quantity::Tilt).minimumText(),
                                 rangeOf(Quantity::Tilt).maximumText()));
        }
        return true;
    }

    // An optional vertical cut, empty when absent: the origin and at least one point off it.
    bool readVerticalOutline(const QJsonObject &source, const QString &parent, SharedPoints &kept)
    {
        // No key is the one way to write "no vertical cut": an empty list is refused further down,
        // and the writer leaves the key out for an empty cut.
        if (!source.contains(QLatin1String("verticalOutline"))) {
            return true;
        }
        const QString name = keyPath(parent, "verticalOutline");
        // The points are collected in a plain vector and moved into the shared list at the end,
        // because a SharedPoints cannot be changed once it has been made.
        std::vector<QPointF> outline;
        if (!readPointList(source, parent, "verticalOutline", outline)) {
            return false;
        }
        // verticalOutlineProblem() accepts an empty cut, so the count is tested as well. Together
        // they ask for at least two points with one of them off the origin: [[0, 0], [0, 0]] is
        // refused, [[0, 0], [1, 0]] is accepted.
        if (verticalOutlineProblem(outline) || outline.size() < 2) {
            return fail(keyText(name) +
                        QStringLiteral(" non ha punti fuori dall'origine (il primo punto)"));
        }
        kept = std::move(outline);
        return true;
    }

    bool readOutline(const QJsonObject &source, const QString &parent, SharedPoints &kept)
    {
        const QString name = keyPath(parent, "outline");
        std::vector<QPointF> outline;
        if (!readPointList(source, parent, "outline", outline)) {
            return false;
        }
        // The origin alone is enough here, unlike in a vertical cut. Such a source opens, but
        // lobeDotsOf() gives no dots for fewer than two points.
        if (outline.empty()) {
            return fail(keyText(name) + QStringLiteral(" non ha punti (almeno l'origine)"));
        }
        // The lobes are drawn about the origin's y as a 16-bit integer, as when the antenna
        // file was loaded.
        if (!toInt16(outline.front().y())) {
            // Names the y of the first point, for example "sources[0].outline[0][1]".
            // polarPatternOf() gives nothing for an origin whose y toInt16() refuses; refusing it
            // here keeps such a source out of the site.
            return fail(keyText(itemPath(itemPath(name, 0), 1)) +
                        QStringLiteral(" (la y dell'origine) è fuori intervallo: da -32768 a "
                                       "32767"));
        }
        kept = std::move(outline);
        return true;
    }

    // An antenna file's points: at most maxPatternPoints pairs.
    bool readPointList(const QJsonObject &source, const QString &parent, const char *key,
                       std::vector<QPointF> &outline)
    {
        QJsonArray array;
        const QString name = keyPath(parent, key);
        if (!get(source, parent, key, array, &SiteReader::asArray)) {
            return false;
        }
        // Tested before the points are read, so an overlong list costs neither the memory nor the
        // time of its points.
        if (array.size() > maxPatternPoints) {
            return fail(keyText(name) + QStringLiteral(" ha %1 punti: al massimo %2")
                                            .arg(array.size())
                                            .arg(maxPatternPoints));
        }
        return readPairs(array, name, outline);
    }

    // Pairs [x, y] of finite singles, as an antenna file's points.
    bool readPairs(const QJsonArray &array, const QString &name, std::vector<QPointF> &outline)
    {
        outline.reserve(std::size_t(array.size()));
        for (qsizetype i = 0; i < array.size(); ++i) {
            const QJsonValue point = array.at(i);
            // toArray() gives an empty array for a value that is no array, so taking the pair
            // first does no harm; the test below refuses it.
            const QJsonArray pair = point.toArray();
            float x = 0.0f;
            float y = 0.0f;
            if (!point.isArray() || pair.size() != 2) {
                return fail(keyText(itemPath(name, i)) +
                            QStringLiteral(" non è una coppia di numeri [x, y]"));
            }
            // Two plain conversions per point, without building a text for its name. With
            // thousands of points in an outline, the names would cost more than the numbers.
            if (!readsAsSingle(pair.at(0), x) || !readsAsSingle(pair.at(1), y)) {
                // Slow path, only to name the coordinate.
                const QString pointName = itemPath(name, i);
                // If x passes here, the failure was in y, so one of the two calls sets the error.
                // The result of the second call is not needed: the method returns false in either
                // case.
                if (asSingle(pair.at(0), itemPath(pointName, 0))) {
                    asSingle(pair.at(1), itemPath(pointName, 1));
                }
                return false;
            }
            // The singles are widened to doubles without loss, which is why coordinateValue() can
            // recognise them as singles when the site is written again.
            outline.emplace_back(x, y);
        }
        return true;
    }

    bool readPoints(const QJsonObject &root, SiteFile &file)
    {
        // A site without points may lack the key, although the writer puts in an empty list.
        if (!root.contains(QLatin1String("points"))) {
            return true;
        }
        QJsonArray array;
        const QString name = QStringLiteral("points");
        if (!get(root, {}, "points", array, &SiteReader::asArray)) {
            return false;
        }
        if (!notTooMany(array, name, maxSitePoints)) {
            return false;
        }
        file.site.verificationPoints.reserve(std::size_t(array.size()));
        for (qsizetype i = 0; i < array.size(); ++i) {
            const QString pointName = itemPath(name, i);
            double x = 0.0;
            double y = 0.0;
            if (!asObject(array.at(i), pointName)) {
                return false;
            }
            // Copied out of m_object, which belongs to the reader and changes with the next object
            // it reads.
            const QJsonObject point = m_object;
            // The coordinates stay doubles, so the canvas test sees the number as the file gives
            // it. Both are required.
            if (!get(point, pointName, "x", x, &SiteReader::asNumber) ||
                !acrossCanvas(keyPath(pointName, "x"), x) ||
                !get(point, pointName, "y", y, &SiteReader::asNumber) ||
                !downCanvas(keyPath(pointName, "y"), y)) {
                return false;
            }
            VerificationPoint verificationPoint(x, y);
            // The presence of the key is tested here, although readHeight() accepts its absence: a
            // point without a height follows the plan's plane, and a height of 0 set by mistake
            // would pin it to 0 m.
            if (point.contains(QLatin1String("height"))) {
                double metres = 0.0;
                if (!readHeight(point, pointName, "height", metres)) {
                    return false;
                }
                verificationPoint.height = metres;
            }
            // The test for the key comes first because readEnvironment() requires it. Without the
            // key the point stays outdoors.
            if (point.contains(QLatin1String("environment")) &&
                !readEnvironment(point, pointName, verificationPoint.environment)) {
                return false;
            }
            if (point.contains(QLatin1String("name")) &&
                !get(point, pointName, "name", verificationPoint.name, &SiteReader::asText)) {
                return false;
            }
            file.site.verificationPoints.push_back(verificationPoint);
        }
        return true;
    }

    // A point's or a building's environment, by its name in site files.
    bool readEnvironment(const QJsonObject &object, const QString &parent, Environment &kept)
    {
        QString id;
        if (!get(object, parent, "environment", id, &SiteReader::asText)) {
            return false;
        }
        // An unknown name is refused, not replaced by a default, since the environment decides
        // which limits apply to the point. The caller's value is written after the name has been
        // recognised.
        const std::optional<Environment> environment = environmentFromId(id);
        if (!environment) {
            return fail(keyText(keyPath(parent, "environment")) +
                        QStringLiteral(" vale \"%1\": deve valere \"outdoor\", "
                                       "\"indoorWithWindows\", \"indoorNoWindows\" o "
                                       "\"exposureOnly\"")
                            .arg(quotedValue(id)));
        }
        kept = *environment;
        return true;
    }

    // The buildings; none when absent. Each a usable building (buildingProblem()).
    bool readBuildings(const QJsonObject &root, std::vector<Building> &buildings)
    {
        // An absent key means no buildings; the writer leaves it out for an empty list.
        if (!root.contains(QLatin1String("buildings"))) {
            return true;
        }
        QJsonArray array;
        const QString name = QStringLiteral("buildings");
        if (!get(root, {}, "buildings", array, &SiteReader::asArray) ||
            !notTooMany(array, name, maxSiteBuildings)) {
            return false;
        }
        buildings.reserve(std::size_t(array.size()));
        for (qsizetype i = 0; i < array.size(); ++i) {
            const QString buildingName = itemPath(name, i);
            if (!asObject(array.at(i), buildingName)) {
                return false;
            }
            // Copied because the checks below read further values through the same members.
            const QJsonObject object = m_object;
            Building building;
            QJsonArray corners;
            const QString outlineName = keyPath(buildingName, "outline");
            // The corner count is bounded before the corners are read. How many a usable outline
            // needs, and what shape it may have, is left to buildingProblem() below.
            if (!get(object, buildingName, "outline", corners, &SiteReader::asArray) ||
                !notTooMany(corners, outlineName, maxBuildingCorners)) {
                return false;
            }
            // The outline's corners and each hole's alike: pairs of numbers [x, y].
            const auto readCorners = [&](const QJsonArray &pairs, const QString &ringName,
                                         std::vector<QPointF> &ring) {
                // Corners are kept as full doubles, unlike the points of antennas, and are not
                // tested against the canvas, because a building may reach beyond it.
                for (qsizetype c = 0; c < pairs.size(); ++c) {
                    const QString cornerName = itemPath(ringName, c);
                    const QJsonArray pair = pairs.at(c).toArray();
                    if (!pairs.at(c).isArray() || pair.size() != 2) {
                        return fail(keyText(cornerName) +
                                    QStringLiteral(" non è una coppia di numeri [x, y]"));
                    }
                    double xy[2] = {0.0, 0.0};
                    for (int k = 0; k < 2; ++k) {
                        const QString coordinate = itemPath(cornerName, k);
                        // m_number holds one value at a time, so x is stored in xy[0] before y is
                        // read.
                        if (!asNumber(pair.at(k), coordinate)) {
                            return false;
                        }
                        xy[k] = m_number;
                    }
                    ring.emplace_back(xy[0], xy[1]);
                }
                return true;
            };
            if (!readCorners(corners, outlineName, building.outline)) {
                return false;
            }
            if (object.contains(QLatin1String("holes"))) {
                QJsonArray holes;
                const QString holesName = keyPath(buildingName, "holes");
                if (!get(object, buildingName, "holes", holes, &SiteReader::asArray) ||
                    !notTooMany(holes, holesName, maxBuildingCorners)) {
                    return false;
                }
                for (qsizetype h = 0; h < holes.size(); ++h) {
                    const QString holeName = itemPath(holesName, h);
                    // Tested before toArray(), which would turn a value that is no list into an
                    // empty ring without an error.
                    if (!holes.at(h).isArray()) {
                        return fail(keyText(holeName) +
                                    QStringLiteral(" non è un elenco di vertici"));
                    }
                    const QJsonArray hole = holes.at(h).toArray();
                    // The limit for corners applies to each hole by itself, and also to the number
                    // of holes above.
                    if (!notTooMany(hole, holeName, maxBuildingCorners)) {
                        return false;
                    }
                    std::vector<QPointF> ring;
                    if (!readCorners(hole, holeName, ring)) {
                        return false;
                    }
                    building.holes.push_back(std::move(ring));
                }
            }
            if (object.contains(QLatin1String("use")) &&
                !get(object, buildingName, "use", building.use, &SiteReader::asText)) {
                return false;
            }
            double floors = 1.0;
            // Height and floors are required: the heights at which the floors are verified are
            // worked out from the two together.
            if (!get(object, buildingName, "height", building.height, &SiteReader::asNumber) ||
                !get(object, buildingName, "floors", floors, &SiteReader::asNumber)) {
                return false;
            }
            // The range is tested before the conversion, because turning a double too large for an
            // int into one has no defined result. A number outside the range becomes 0 and is left
            // to buildingProblem() to judge: 4 stays 4, 1e12 becomes 0.
            building.floors = rangeOf(Quantity::BuildingFloors).contains(floors) ? int(floors) : 0;
            if (object.contains(QLatin1String("base")) &&
                !get(object, buildingName, "base", building.base, &SiteReader::asNumber)) {
                return false;
            }
            if (object.contains(QLatin1String("name")) &&
                !get(object, buildingName, "name", building.name, &SiteReader::asText)) {
                return false;
            }
            if (object.contains(QLatin1String("environment")) &&
                !readEnvironment(object, buildingName, building.environment)) {
                return false;
            }
            if (object.contains(QLatin1String("roof"))) {
                const QJsonValue roof = object.value(QLatin1String("roof"));
                // toBool() gives false for a value of another type, so "roof": 1 would be read as
                // no roof without this test.
                if (!roof.isBool()) {
                    return fail(keyText(keyPath(buildingName, "roof")) +
                                QStringLiteral(" non è true o false"));
                }
                building.roof = roof.toBool();
            }
            // Comes last, once each field has its final value, because the check looks at the
            // building as a whole. Its message is set after the item's name, such as
            // "buildings[0]", so the user can find it.
            if (const std::optional<QString> problem = buildingProblem(building)) {
                return fail(keyText(buildingName) + QStringLiteral(": ") + *problem);
            }
            buildings.push_back(std::move(building));
        }
        return true;
    }

    // The vertical sections; none when absent. Each end on the canvas, the ends apart, the
    // heights a range within the usable ones.
    bool readSections(const QJsonObject &root, std::vector<SiteSection> &sections)
    {
        if (!root.contains(QLatin1String("sections"))) {
            return true;
        }
        QJsonArray array;
        const QString name = QStringLiteral("sections");
        if (!get(root, {}, "sections", array, &SiteReader::asArray) ||
            !notTooMany(array, name, maxSiteSections)) {
            return false;
        }
        for (qsizetype i = 0; i < array.size(); ++i) {
            // Used in the messages of the whole item, such as "sections[1].zmax".
            const QString sectionName = itemPath(name, i);
            if (!asObject(array.at(i), sectionName)) {
                return false;
            }
            const QJsonObject object = m_object;
            double ax = 0.0;
            double ay = 0.0;
            double bx = 0.0;
            double by = 0.0;
            SiteSection section;
            // Each canvas test follows the reading of its own coordinate. All six values are
            // required, since a section has no useful default for its ends or heights.
            if (!get(object, sectionName, "ax", ax, &SiteReader::asNumber) ||
                !acrossCanvas(keyPath(sectionName, "ax"), ax) ||
                !get(object, sectionName, "ay", ay, &SiteReader::asNumber) ||
                !downCanvas(keyPath(sectionName, "ay"), ay) ||
                !get(object, sectionName, "bx", bx, &SiteReader::asNumber) ||
                !acrossCanvas(keyPath(sectionName, "bx"), bx) ||
                !get(object, sectionName, "by", by, &SiteReader::asNumber) ||
                !downCanvas(keyPath(sectionName, "by"), by) ||
                !readRequiredHeight(object, sectionName, "zmin", section.zMin) ||
                !readRequiredHeight(object, sectionName, "zmax", section.zMax)) {
                return false;
            }
            section.a = QPointF(ax, ay);
            section.b = QPointF(bx, by);
            // A section is a plane: two ends apart and heights from a lower to a higher one.
            if (section.a == section.b) {
                // QPointF's == allows for rounding, so two ends that differ by no more than that
                // count as the same point as well.
                return fail(keyText(sectionName) +
                            QStringLiteral(" ha i punti A e B nello stesso punto (%1, %2): "
                                           "devono essere diversi")
                                .arg(plainNumber(ax), plainNumber(ay)));
            }
            // Equal heights are refused too: from 3 m to 3 m the section would have no extent.
            if (!(section.zMax > section.zMin)) {
                return fail(keyText(keyPath(sectionName, "zmax")) +
                            QStringLiteral(" vale %1: deve essere maggiore di zmin (%2)")
                                .arg(plainNumber(section.zMax), plainNumber(section.zMin)));
            }
            sections.push_back(section);
        }
        return true;
    }

    // The heights the field is evaluated at besides the plan's plane; none when absent.
    bool readEvaluationHeights(const QJsonObject &root, std::vector<double> &heights)
    {
        if (!root.contains(QLatin1String("evaluationHeights"))) {
            // The list stays empty, which stands for the plan's plane alone.
            return true;
        }
        QJsonArray array;
        const QString name = QStringLiteral("evaluationHeights");
        if (!get(root, {}, "evaluationHeights", array, &SiteReader::asArray) ||
            !notTooMany(array, name, maxEvaluationHeights)) {
            return false;
        }
        for (qsizetype i = 0; i < array.size(); ++i) {
            const QString item = itemPath(name, i);
            if (!asNumber(array.at(i), item)) {
                return false;
            }
            // m_number still holds the item that asNumber() has just read; nothing between the two
            // calls changes it.
            if (!usableHeight(m_number)) {
                return fail(keyText(item) +
                            QStringLiteral(" vale %1: deve essere una quota da %2 a %3 metri")
                                .arg(plainNumber(m_number), rangeOf(Quantity::Height).minimumText(),
                                     rangeOf(Quantity::Height).maximumText()));
            }
            heights.push_back(m_number);
        }
        return true;
    }

    // The norm the site is verified against; the default when absent.
    bool readNorm(const QJsonObject &root, Norm &norm)
    {
        if (!root.contains(QLatin1String("norm"))) {
            return true;
        }
        // An unknown id is refused: falling back to the default would verify the site against
        // another norm than the one its file names.
        QString id;
        if (!get(root, {}, "norm", id, &SiteReader::asText)) {
            return false;
        }
        const std::optional<Norm> read = normFromId(id);
        if (!read) {
            return fail(keyText(QStringLiteral("norm")) +
                        QStringLiteral(" vale \"%1\": deve valere \"it-2024\", \"it-2003\" o "
                                       "\"icnirp-2020\"")
                            .arg(quotedValue(id)));
        }
        norm = *read;
        return true;
    }

    // An optional number of a source within its range, left as it is when absent.
    bool readOptionalIn(const QJsonObject &object, const QString &parent, Quantity quantity,
                        double &value)
    {
        // Key, bounds and unit come from one entry, so a caller names just the quantity. The
        // entry's key must be the one siteFileText() writes for the same member, "frequencyMHz" or
        // "alpha24h"; otherwise a saved value would be passed over as absent.
        const ValueRange &range = rangeOf(quantity);
        // The copy gives a text that ends in a zero, as get() and QLatin1String need for a plain
        // character pointer.
        const std::string key(range.key);
        if (!object.contains(QLatin1String(key.c_str()))) {
            return true;
        }
        if (!get(object, parent, key.c_str(), value, &SiteReader::asNumber)) {
            return false;
        }
        if (!range.contains(value)) {
            // Both bounds as a reader in Italy writes them, whatever the user's number format.
            const auto italian = [](double bound) {
                // QString::number() writes a point whatever the locale, so replacing it is enough:
                // 0.5 becomes "0,5".
                return QString::number(bound).replace(QLatin1Char('.'), QLatin1Char(','));
            };
            const QString unit = QString::fromUtf8(range.unit.data(), qsizetype(range.unit.size()));
            // The unit is added after a blank when the quantity has one; without it the message
            // ends at the upper bound.
            return fail(
                keyText(keyPath(parent, key.c_str())) +
                QStringLiteral(" vale %1: deve essere oltre %2 e fino a %3")
                    .arg(plainNumber(value), italian(range.minimum), italian(range.maximum)) +
                (unit.isEmpty() ? QString() : QLatin1Char(' ') + unit));
        }
        return true;
    }

    // Who and where: each text optional.
    bool readInfo(const QJsonObject &root, SiteInfo &info)
    {
        QJsonObject object;
        if (!get(root, {}, "info", object, &SiteReader::asObject)) {
            return false;
        }
        const QString name = QStringLiteral("info");
        // Each key is paired with the member it fills, so one loop applies the same checks to the
        // five texts. The writer has a table of the same keys, and the two must be changed
        // together.
        const std::pair<const char *, QString *> texts[] = {{"name", &info.name},
                                                            {"address", &info.address},
                                                            {"operator", &info.operatorName},
                                                            {"author", &info.author},
                                                            {"notes", &info.notes}};
        for (const auto &[key, text] : texts) {
            if (!object.contains(QLatin1String(key))) {
                continue;
            }
            if (!get(object, name, key, *text, &SiteReader::asText)) {
                return false;
            }
            // The notes are recognised by the address of their member and have a limit of their
            // own; the other texts share the common one.
            const qsizetype most = text == &info.notes ? maxSiteNotesLength : maxSiteTextLength;
            if (text->size() > most) {
                return fail(
                    keyText(keyPath(name, key)) +
                    QStringLiteral(" ha %1 caratteri: al massimo %2").arg(text->size()).arg(most));
            }
        }
        return true;
    }

    bool readPlanScale(const QJsonObject &root, double &scale)
    {
        if (!get(root, {}, "planScale", scale, &SiteReader::asNumber)) {
            return false;
        }
        // The lower end is excluded because canvas coordinates are divided by this number to find
        // a plan pixel.
        if (!(scale > 0.0) || scale > maxPlanScale) {
            return fail(keyText(QStringLiteral("planScale")) +
                        QStringLiteral(" vale %1: deve essere maggiore di 0 e al massimo %2")
                            .arg(plainNumber(scale), plainNumber(maxPlanScale)));
        }
        return true;
    }

    // A PNG in base64 under `key`: the canvas's size for the canvas, up to maxPlanSide a side
    // for the plan.
    bool readCanvas(const QJsonObject &root, const char *key, QByteArray &png)
    {
        // The checks go from cheap to specific: base64, the PNG signature, the header, the size in
        // pixels. The image's bytes are handed over after the last of them, so a failure leaves
        // the caller's value as it was.
        QString base64;
        if (!get(root, {}, key, base64, &SiteReader::asText)) {
            return false;
        }
        // The strict option matters: the default decoding skips characters that do not belong to
        // base64, and a damaged text would give wrong bytes instead of an error.
        QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
            base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        // toLatin1() turns what is not Latin-1 into '?', which base64 refuses.
        if (!decoded || !decoded.decoded.startsWith(pngSignature)) {
            return fail(keyText(QLatin1String(key)) +
                        QStringLiteral(" non è un'immagine PNG in base64"));
        }
        // The size is in the header, the first chunk: known before anything is decoded.
        const QByteArray &bytes = decoded.decoded;
        // A PNG has 8 bytes of signature, then the first chunk: 4 bytes of length, 4 of type at
        // offset 12, the width at 16 and the height at 20. The last byte needed is number 23,
        // hence at least 24.
        if (bytes.size() < 24 || bytes.mid(12, 4) != "IHDR") {
            return fail(keyText(QLatin1String(key)) +
                        QStringLiteral(" non è un'immagine PNG leggibile"));
        }
        // PNG stores its numbers with the highest byte first, so they are converted to the
        // machine's order: the bytes 00 00 03 20 are 800.
        const quint32 width = qFromBigEndian<quint32>(bytes.constData() + 16);
        const quint32 height = qFromBigEndian<quint32>(bytes.constData() + 20);
        // The texts are compared, not the pointers: two equal literals need not share an address.
        if (qstrcmp(key, "plan") == 0) {
            // The sizes are unsigned, so the limit is converted to the same type; a size with its
            // highest bit set counts as very large and is refused, not taken for a negative one.
            if (width < 1 || height < 1 || width > quint32(maxPlanSide) ||
                height > quint32(maxPlanSide)) {
                return fail(keyText(QLatin1String(key)) +
                            QStringLiteral(" è un'immagine di %1 x %2 pixel: deve essere da 1 x "
                                           "1 a %3 x %3 pixel")
                                .arg(width)
                                .arg(height)
                                .arg(maxPlanSide));
            }
        } else if (width != quint32(planCanvasSize.width()) ||
                   height != quint32(planCanvasSize.height())) {
            return fail(keyText(QLatin1String(key)) +
                        QStringLiteral(" è un'immagine di %1 x %2 pixel: il disegno è di %3 x "
                                       "%4 pixel")
                            .arg(width)
                            .arg(height)
                            .arg(planCanvasSize.width())
                            .arg(planCanvasSize.height()));
        }
        // Moved last, because bytes above refers to this same array.
        png = std::move(decoded.decoded);
        return true;
    }

    bool notTooMany(const QJsonArray &array, const QString &name, int most)
    {
        // The limit itself is allowed: with a limit of 50, 50 items pass and 51 do not.
        if (array.size() <= most) {
            return true;
        }
        return fail(keyText(name) +
                    QStringLiteral(" ha %1 elementi: al massimo %2").arg(array.size()).arg(most));
    }

    // The key's value read by `reader` into `out`; fails when the key is missing.
    template <typename T>
    bool get(const QJsonObject &object, const QString &parent, const char *key, T &out,
             Reader reader)
    {
        // Finds the key, lets the reader check the value and takes the result from the member of
        // out's type. Reader and type must belong together: asNumber for double, asSingle for
        // float, asInt16 for a 16-bit integer, asText for QString. A wrong pair would compile and
        // hand out what an earlier reading left behind.
        const auto found = object.constFind(QLatin1String(key));
        const QString name = keyPath(parent, key);
        if (found == object.constEnd()) {
            return fail(QStringLiteral("manca ") + keyText(name));
        }
        if (!(this->*reader)(*found, name)) {
            return false;
        }
        // Written after the reader has succeeded; on a missing key or a wrong type, out keeps its
        // value.
        out = take<T>();
        return true;
    }

    // Chooses the member by type at compile time. The assertion in the last branch makes a type
    // without a member a compile error. The value is copied and stays in the member until the next
    // reading of that type.
    template <typename T> T take()
    {
        if constexpr (std::is_same_v<T, double>) {
            return m_number;
        } else if constexpr (std::is_same_v<T, float>) {
            return m_single;
        } else if constexpr (std::is_same_v<T, std::int16_t>) {
            return m_int16;
        } else if constexpr (std::is_same_v<T, QString>) {
            return m_text;
        } else if constexpr (std::is_same_v<T, QJsonArray>) {
            return m_array;
        } else {
            static_assert(std::is_same_v<T, QJsonObject>);
            return m_object;
        }
    }

    // Returns false so that a check can end with "return fail(...)" or stand in a chain of
    // conditions. A later call replaces the message, so callers must stop at the first failure to
    // keep the one that matters.
    bool fail(const QString &what)
    {
        // One line, whatever a rule's own message quotes of the file.
        m_error = invalidSiteFile(m_path, oneLine(what));
        return false;
    }

    // Each reader leaves its value in its member; false with the error set.
    bool asNumber(const QJsonValue &value, const QString &name)
    {
        if (!value.isDouble()) {
            return fail(keyText(name) + QStringLiteral(" non è un numero"));
        }
        // Stored before it is tested, so after a failure m_number may hold a value that must not
        // be used.
        m_number = value.toDouble();
        if (!std::isfinite(m_number)) {
            return fail(keyText(name) + QStringLiteral(" non è un numero finito"));
        }
        return true;
    }

    bool asSingle(const QJsonValue &value, const QString &name)
    {
        // Builds on asNumber(), so m_number changes as well, and a wrong type gets the same
        // message as for other numbers.
        if (!asNumber(value, name)) {
            return false;
        }
        // Must precede the cast: a double at or above this bound does not round to a finite
        // single.
        if (std::abs(m_number) >= firstBeyondSingle) {
            return fail(keyText(name) + QStringLiteral(" è fuori intervallo (troppo grande)"));
        }
        m_single = static_cast<float>(m_number);
        return true;
    }

    bool asInt16(const QJsonValue &value, const QString &name)
    {
        if (!asNumber(value, name)) {
            return false;
        }
        // Whole first, then in range: 12.5 is refused as not whole, 40000 as out of range, -32768
        // is accepted.
        if (m_number != std::trunc(m_number)) {
            return fail(keyText(name) + QStringLiteral(" non è un numero intero"));
        }
        if (m_number < std::numeric_limits<std::int16_t>::min() ||
            m_number > std::numeric_limits<std::int16_t>::max()) {
            return fail(keyText(name) + QStringLiteral(" è fuori intervallo: da -32768 a 32767"));
        }
        m_int16 = static_cast<std::int16_t>(m_number);
        return true;
    }

    bool asText(const QJsonValue &value, const QString &name)
    {
        // Asked before toString(), which gives an empty string for other types and would hide the
        // mistake.
        if (!value.isString()) {
            return fail(keyText(name) + QStringLiteral(" non è un testo"));
        }
        m_text = value.toString();
        return true;
    }

    bool asArray(const QJsonValue &value, const QString &name)
    {
        // toArray() would give an empty list for other types, so the type is asked first.
        if (!value.isArray()) {
            return fail(keyText(name) + QStringLiteral(" non è un elenco"));
        }
        m_array = value.toArray();
        return true;
    }

    bool asObject(const QJsonValue &value, const QString &name)
    {
        if (!value.isObject()) {
            return fail(keyText(name) + QStringLiteral(" non è un oggetto"));
        }
        // Replaces the object read before. A caller that goes on to read nested objects must work
        // on its own copy.
        m_object = value.toObject();
        return true;
    }

    // A reference, so the path must outlive the reader. parseSiteFile() satisfies this by using
    // the reader within a single expression.
    const QString &m_path;
    QString m_error;
    // From here on, the places where the as...() readers leave their results, one for each type
    // that take() can return. They are meaningful right after a reader has returned true.
    double m_number = 0.0;
    float m_single = 0.0f;
    std::int16_t m_int16 = 0;
    QString m_text;
    QJsonArray m_array;
    QJsonObject m_object;
};

} // namespace

bool onCanvas(double x, double y)
{
    // Left and top edges belong to the canvas, right and bottom ones do not, as in alongCanvas().
    return alongCanvas(x, planCanvasSize.width()) && alongCanvas(y, planCanvasSize.height());
}

bool placesOnCanvas(double x, double y)
{
    // A source keeps its y as a 16-bit integer, so both the given y and the row it becomes must
    // lie on the canvas. This matches the reader, which tests the kept row: a point accepted here
    // does not fail there for its y.
    const std::optional<std::int16_t> row = toInt16(y);
    return onCanvas(x, y) && row && onCanvas(x, *row);
}

SiteFile siteFileOf(const Worksheet &ws, const Site &site, const FieldLevelSet &levels)
{
    // The norm and the canvas's picture are not set here and stay as SiteFile starts them; a
    // caller that has them must add them.
    SiteFile file;
    file.metresPerPixel = ws.metresPerPixel;
    // A first calibration point or a reference point with an x other than 0 counts as set. With
    // both at 0 the file gets no calibration, and takeCalibration() restores the zeros.
    if (ws.calib1X != 0 || ws.refX != 0) {
        file.calibration =
            SiteCalibration{ws.calib1X, ws.calib1Y, ws.calib2X, ws.calib2Y, ws.refX, ws.refY};
    }
    file.drawingScale = ws.drawingScale;
    file.georeference = ws.georeference;
    file.levels = levels;
    // The file holds one scale, and the reader gives it to each source. Setting it here as well
    // makes the SiteFile in memory equal to the one read back.
    file.site = withScale(site, ws.metresPerPixel);
    return file;
}

void takeCalibration(Worksheet &ws, const SiteFile &file)
{
    // A file without a calibration gives zeros, the state of points not set. All six values are
    // overwritten in either case, so nothing of the calibration before remains in the Worksheet.
    const SiteCalibration calibration = file.calibration.value_or(SiteCalibration{});
    ws.calib1X = calibration.calib1X;
    ws.calib1Y = calibration.calib1Y;
    ws.calib2X = calibration.calib2X;
    ws.calib2Y = calibration.calib2Y;
    ws.refX = calibration.refX;
    ws.refY = calibration.refY;
    ws.metresPerPixel = file.metresPerPixel;
    // Copied even when empty, so that a drawing scale or a map position of the site before does
    // not stay behind.
    ws.drawingScale = file.drawingScale;
    ws.georeference = file.georeference;
    // The plan's resolution on paper is known again only through its scale.
    ws.planDpi = file.drawingScale ? file.drawingScale->dpi : 0.0;
}

QByteArray siteFileText(const SiteFile &file)
{
    // QJsonObject keeps its keys sorted by name, so the order of the insertions below does not
    // show in the text, and equal sites give equal bytes.
    QJsonObject root;
    root.insert(QLatin1String("format"), formatName);
    root.insert(QLatin1String("version"), siteFileVersion);
    root.insert(QLatin1String("metresPerPixel"), singleValue(file.metresPerPixel));
    if (file.calibration) {
        // The singles go through singleValue() for their short text; refY is an integer and needs
        // no rounding rule.
        const SiteCalibration &c = *file.calibration;
        root.insert(QLatin1String("calibration"),
                    QJsonObject{{QLatin1String("calib1X"), singleValue(c.calib1X)},
                                {QLatin1String("calib1Y"), singleValue(c.calib1Y)},
                                {QLatin1String("calib2X"), singleValue(c.calib2X)},
                                {QLatin1String("calib2Y"), singleValue(c.calib2Y)},
                                {QLatin1String("refX"), singleValue(c.refX)},
                                {QLatin1String("refY"), int(c.refY)}});
    }
    // Only a plan calibrated from its scale says so: any other site is written as before.
    if (file.drawingScale) {
        root.insert(QLatin1String("drawingScale"),
                    QJsonObject{{QLatin1String("scale"), file.drawingScale->scale},
                                {QLatin1String("dpi"), file.drawingScale->dpi}});
    }
    // Only a site placed on the map says where: any other is written as before.
    if (file.georeference) {
        const Georeference &g = *file.georeference;
        root.insert(QLatin1String("georeference"),
                    QJsonObject{{QLatin1String("crs"), g.crs},
                                {QLatin1String("east0"), g.east0},
                                {QLatin1String("north0"), g.north0},
                                {QLatin1String("rotation"), g.rotation},
                                {QLatin1String("from"), g.from == Georeference::From::GeoTiff
                                                            ? QStringLiteral("geoTiff")
                                                            : QStringLiteral("controlPoints")}});
    }
    // 0 is the member's default and what the reader leaves in place when the key is absent.
    if (file.site.planeHeight != 0.0) {
        root.insert(QLatin1String("planeHeight"), file.site.planeHeight);
    }
    QJsonArray levels;
    for (const float level : file.levels) {
        levels.append(singleValue(level));
    }
    root.insert(QLatin1String("levels"), levels);
    // Left out for the default norm. The reader then keeps the norm that SiteFile starts with, so
    // changing the default would change what files without the key mean.
    if (file.norm != defaultNorm) {
        root.insert(QLatin1String("norm"), normId(file.norm));
    }
    if (!file.site.evaluationHeights.empty()) {
        QJsonArray heights;
        for (const double height : file.site.evaluationHeights) {
            heights.append(height);
        }
        root.insert(QLatin1String("evaluationHeights"), heights);
    }

    QJsonArray sources;
    for (const Source &source : file.site.sources) {
        // The points of the horizontal or vertical drawing, origin first, in the order the source
        // keeps them. The reader takes the first one as the origin, so the order must not change.
        QJsonArray outline;
        for (const QPointF &point : source.outline) {
            outline.append(pairValue(point.x(), point.y()));
        }
        // Only "1" and "2" are numbers the reader takes; another kind is kept as text, which
        // the reader refuses rather than read as a kind it is not.
        QJsonValue lobeKind = source.lobeKind;
        // The text becomes a number for the file: "2" is written as 2, and readSource() turns it
        // back into "2".
        if (source.lobeKind == QLatin1String("1") || source.lobeKind == QLatin1String("2")) {
            lobeKind = source.lobeKind.toInt();
        }
        // These eight keys are written for every source, whatever their value, because the reader
        // fails when one of them is missing.
        QJsonObject object{{QLatin1String("name"), source.antennaName},
                           {QLatin1String("gainDbi"), singleValue(source.gainDbi)},
                           {QLatin1String("lobeKind"), lobeKind},
                           {QLatin1String("powerW"), singleValue(source.powerW)},
                           {QLatin1String("direction"), source.direction},
                           {QLatin1String("x"), singleValue(source.originX)},
                           {QLatin1String("y"), int(source.originY)},
                           {QLatin1String("outline"), outline}};
        // Heights only where set, so that a site without them is written as before.
        if (source.height != 0.0) {
            object.insert(QLatin1String("height"), source.height);
        }
        if (source.mechanicalTilt != 0.0) {
            object.insert(QLatin1String("mechanicalTilt"), source.mechanicalTilt);
        }
        // An empty list must not be written: the reader refuses a vertical cut without points.
        if (!source.verticalOutline.empty()) {
            QJsonArray vertical;
            for (const QPointF &point : source.verticalOutline) {
                vertical.append(pairValue(point.x(), point.y()));
            }
            object.insert(QLatin1String("verticalOutline"), vertical);
        }
        // 0 stands for a frequency that is not set, so it is shown by leaving the key out. For the
        // reduction factor below the neutral value is 1.
        if (source.frequencyMHz != 0.0) {
            object.insert(QLatin1String("frequencyMHz"), source.frequencyMHz);
        }
        if (source.alpha24h != 1.0) {
            object.insert(QLatin1String("alpha24h"), source.alpha24h);
        }
        if (!source.antennaFile.isEmpty()) {
            object.insert(QLatin1String("antennaFile"), source.antennaFile);
        }
        if (!source.label.isEmpty()) {
            object.insert(QLatin1String("label"), source.label);
        }
        // The presence is tested, not the value: a known tilt of 0 is written, an unknown one is
        // not.
        if (source.electricalTilt) {
            object.insert(QLatin1String("electricalTilt"), *source.electricalTilt);
        }
        // The object holds just what the antenna's file stated. A width is tested for presence and
        // the lift for a value other than 0, which matches what readStated() leaves when a key is
        // absent.
        if (!source.stated.empty()) {
            QJsonObject stated;
            if (!source.stated.make.isEmpty()) {
                stated.insert(QLatin1String("make"), source.stated.make);
            }
            if (source.stated.horizontalWidth) {
                stated.insert(QLatin1String("horizontalWidth"), *source.stated.horizontalWidth);
            }
            if (source.stated.verticalWidth) {
                stated.insert(QLatin1String("verticalWidth"), *source.stated.verticalWidth);
            }
            if (source.stated.verticalLiftDb != 0.0) {
                stated.insert(QLatin1String("verticalLiftDb"), source.stated.verticalLiftDb);
            }
            object.insert(QLatin1String("stated"), stated);
        }
        sources.append(object);
    }
    root.insert(QLatin1String("sources"), sources);

    QJsonArray points;
    for (const VerificationPoint &point : file.site.verificationPoints) {
        QJsonObject object{{QLatin1String("x"), point.at.x()}, {QLatin1String("y"), point.at.y()}};
        // Only where set, so that a site without them is written as before.
        if (point.height) {
            // Written even when it is 0: a point fixed at 0 m is different from one that follows
            // the plan's plane.
            object.insert(QLatin1String("height"), *point.height);
        }
        if (point.environment != Environment::Outdoor) {
            object.insert(QLatin1String("environment"), environmentId(point.environment));
        }
        if (!point.name.isEmpty()) {
            object.insert(QLatin1String("name"), point.name);
        }
        points.append(object);
    }
    // Written even when empty, unlike sections and buildings.
    root.insert(QLatin1String("points"), points);

    // Only a site with sections has the key, so that any other is written as before.
    if (!file.site.sections.empty()) {
        QJsonArray sections;
        for (const SiteSection &section : file.site.sections) {
            // The two points are spread over four keys, and all six values are written, as
            // readSections() requires them.
            sections.append(QJsonObject{{QLatin1String("ax"), section.a.x()},
                                        {QLatin1String("ay"), section.a.y()},
                                        {QLatin1String("bx"), section.b.x()},
                                        {QLatin1String("by"), section.b.y()},
                                        {QLatin1String("zmin"), section.zMin},
                                        {QLatin1String("zmax"), section.zMax}});
        }
        root.insert(QLatin1String("sections"), sections);
    }

    // Only a site with buildings has the key; within a building, only what is set.
    if (!file.site.buildings.empty()) {
        QJsonArray buildings;
        for (const Building &building : file.site.buildings) {
            QJsonArray outline;
            for (const QPointF &corner : building.outline) {
                // Full doubles, without the rounding for singles, because the reader takes corners
                // as doubles.
                outline.append(QJsonArray{corner.x(), corner.y()});
            }
            // The three keys a building must have for the reader; the ones below are added where
            // they differ from the values a Building starts with.
            QJsonObject object{{QLatin1String("outline"), outline},
                               {QLatin1String("height"), building.height},
                               {QLatin1String("floors"), building.floors}};
            if (!building.name.isEmpty()) {
                object.insert(QLatin1String("name"), building.name);
            }
            if (building.base != 0.0) {
                object.insert(QLatin1String("base"), building.base);
            }
            // The default differs from that of a verification point: a building starts as indoors
            // with windows, a point as outdoors. Each is left out in its own case.
            if (building.environment != Environment::IndoorWithWindows) {
                object.insert(QLatin1String("environment"), environmentId(building.environment));
            }
            if (building.roof) {
                object.insert(QLatin1String("roof"), true);
            }
            if (!building.holes.empty()) {
                // A list of rings, each a list of corners, one level deeper than the outline.
                QJsonArray holes;
                for (const std::vector<QPointF> &hole : building.holes) {
                    QJsonArray ring;
                    for (const QPointF &corner : hole) {
                        ring.append(QJsonArray{corner.x(), corner.y()});
                    }
                    holes.append(ring);
                }
                object.insert(QLatin1String("holes"), holes);
            }
            if (!building.use.isEmpty()) {
                object.insert(QLatin1String("use"), building.use);
            }
            buildings.append(object);
        }
        root.insert(QLatin1String("buildings"), buildings);
    }

    const SiteInfo &info = file.site.info;
    if (!info.isEmpty()) {
        QJsonObject object;
        // The same keys as in readInfo(). A key changed here alone would be passed over as unknown
        // when the file is read, and its text would be lost.
        const std::pair<const char *, const QString *> texts[] = {{"name", &info.name},
                                                                  {"address", &info.address},
                                                                  {"operator", &info.operatorName},
                                                                  {"author", &info.author},
                                                                  {"notes", &info.notes}};
        for (const auto &[key, text] : texts) {
            if (!text->isEmpty()) {
                object.insert(QLatin1String(key), *text);
            }
        }
        root.insert(QLatin1String("info"), object);
    }
    // Base64 consists of plain ASCII characters, so the conversion from Latin-1 loses nothing.
    if (!file.canvasPng.isEmpty()) {
        root.insert(QLatin1String("canvas"), QString::fromLatin1(file.canvasPng.toBase64()));
    }
    if (!file.site.planPng.isEmpty()) {
        root.insert(QLatin1String("plan"), QString::fromLatin1(file.site.planPng.toBase64()));
    }
    // Absent for a plan not scaled, as in every file written before plans kept their size.
    if (file.site.planScale != 1.0) {
        root.insert(QLatin1String("planScale"), file.site.planScale);
    }
    // The indented form is part of the contract: valueSpan(), sourceObjectText() and
    // siteFileTextPieces() look for its line breaks and its four spaces per level.
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// The path serves the messages alone; nothing is opened here, so text that is not on disk yet can
// be parsed too.
Read<SiteFile> parseSiteFile(const QByteArray &bytes, const QString &path)
{
    return SiteReader(path).run(bytes);
}

// The largest plan a site keeps, as base64, and its canvas as a PNG of 32-bit pixels, fit in a
// site file with room to spare for the rest: what the program keeps, it opens again.
static_assert(maxPlanPngBytes / 3 * 4 + 4 +
                  2 * qsizetype(planCanvasSize.width()) * planCanvasSize.height() * 4 <
              maxSiteFileBytes - 16 * 1000 * 1000);

// Finds out whether a site could be opened again by writing it and reading the result, so the
// reader's rules need not be repeated here. The answer is nothing when it can, otherwise the
// reader's own message, which names the path.
std::optional<QString> unreadableSiteProblem(const SiteFile &file, const QString &path)
{
    // The size is tested first, because parseSiteFile() has no limit of its own. The message
    // rounds to a tenth of a megabyte: 12345678 bytes / 1e5 = 123.46, rounded to 123, / 10 = 12.3
    // MB.
    const QByteArray text = siteFileText(file);
    // The reader refuses a file past its bound before it reads a byte.
    if (text.size() > maxSiteFileBytes)
        return QStringLiteral("il file del sito sarebbe di %1 MB, oltre i %2 MB che un file di "
                              "sito può avere")
            .arg(plainNumber(std::round(double(text.size()) / 1e5) / 10.0),
                 plainNumber(double(maxSiteFileBytes) / 1e6));
    const Read<SiteFile> back = parseSiteFile(text, path);
    if (back) {
        return std::nullopt;
    }
    return back.error();
}

Read<SiteFile> readSiteFile(const QString &path)
{
    QString error;
    // The limit is passed to the reading itself, and a failure brings its own message back through
    // error.
    const std::optional<QByteArray> bytes = readWholeFile(path, maxSiteFileBytes, &error);
    if (!bytes) {
        return Read<SiteFile>::failed(error);
    }
    return parseSiteFile(*bytes, path);
}

namespace {

// Where the top-level array or string of `key` starts and ends in siteFileText()'s bytes, as its
// JSON writer indents them; nothing when it is not there.
std::optional<std::pair<qsizetype, qsizetype>> valueSpan(const QByteArray &text, const char *key,
                                                         char opens, const QByteArray &closes)
{
    // The line break and exactly four spaces match a key of the top level; deeper keys have more
    // spaces after the break. A text value cannot imitate this, because JSON writes a line break
    // inside a string as an escape.
    const QByteArray head = "\n    \"" + QByteArray(key) + "\": " + opens;
    const qsizetype at = text.indexOf(head);
    if (at < 0)
        return std::nullopt;
    // Points at the opening character, the last one of head. For a text of a line break and then "
    // "plan": "QQ=="", head is 14 bytes long, start is 13, the closing quote stands at 18 and the
    // span is 13 to 19, both quotes included.
    const qsizetype start = at + head.size() - 1;
    // The first match ends the value, so the caller must pass a closing text that cannot occur
    // inside it, such as a bracket with the indentation of the top level.
    const qsizetype end = text.indexOf(closes, start + 1);
    if (end < 0)
        return std::nullopt;
    // The end is one past the closing text, so end minus start is the length.
    return std::pair{start, end + closes.size()};
}

} // namespace

QByteArray sourceObjectText(const Source &source)
{
    // Writes a whole file around the one source, so its object gets the indentation it has in a
    // real site file. The scale left at its default does not matter, because it is not part of a
    // source's object.
    SiteFile alone;
    alone.site.sources = {source};
    const QByteArray text = siteFileText(alone);
    // The closing bracket is looked for with its line break and four spaces: the outline's own
    // brackets stand deeper and do not match.
    const auto span = valueSpan(text, "sources", '[', QByteArrayLiteral("\n    ]"));
    if (!span)
        return QByteArray();
    // Inside "[\n" and "\n    ]".
    return text.mid(span->first + 2, span->second - span->first - 2 - 6);
}

// Gives pieces that, joined in order, are the text siteFileText() writes for the file. The
// sourceTexts must be sourceObjectText() of the file's sources in their order, and planBase64 the
// base64 of its plan: neither is compared with the file. Nothing is returned when the places for
// them cannot be found, and the caller then has no pieces to use. The file is taken by value
// because its sources and plan are removed here.
std::optional<std::vector<QByteArray>>
siteFileTextPieces(SiteFile file, const std::vector<QByteArray> &sourceTexts,
                   const QByteArray &planBase64)
{
    // The text with no source and a stand-in for the plan, then each cut where they go.
    static const QByteArray standIn = QByteArrayLiteral("\xfe\xed=ondaviva=plan=\xfd\xfe");
    // Remembered before the plan is replaced: a site without a plan has no key for it, and there
    // is then one place to fill instead of two.
    const bool withPlan = !file.site.planPng.isEmpty();
    file.site.sources.clear();
    if (withPlan)
        file.site.planPng = standIn;
    // This text holds neither the sources nor the real plan, so the costly parts are not encoded
    // again.
    const QByteArray text = siteFileText(file);

    // With no sources in the list, the first closing bracket is the one that ends it, so the plain
    // bracket is enough here. The plan's value is base64, which contains no quote, so the next
    // quote ends it.
    const auto sourcesSpan = valueSpan(text, "sources", '[', QByteArrayLiteral("]"));
    const auto planSpan = withPlan ? valueSpan(text, "plan", '"', QByteArrayLiteral("\""))
                                   : std::optional<std::pair<qsizetype, qsizetype>>();
    const QByteArray planValue = '"' + standIn.toBase64() + '"';
    if (!sourcesSpan ||
        (withPlan &&
         (!planSpan || text.mid(planSpan->first, planSpan->second - planSpan->first) != planValue)))
        return std::nullopt;
    // Each span, in the order they come, replaced by its pieces.
    std::vector<std::pair<std::pair<qsizetype, qsizetype>, std::vector<QByteArray>>> parts;
    // Opens the list as the JSON writer does, with the line break after the bracket. The source
    // texts bring their own indentation and no line break at their end.
    std::vector<QByteArray> sourcePieces{QByteArrayLiteral("[\n")};
    // The separator stands between two sources and not after the last: two sources give bracket,
    // first, comma, second, closing bracket.
    for (std::size_t i = 0; i < sourceTexts.size(); ++i) {
        if (i > 0)
            sourcePieces.push_back(QByteArrayLiteral(",\n"));
        sourcePieces.push_back(sourceTexts[i]);
    }
    // The JSON writer's own way: no blank line in an empty array.
    sourcePieces.push_back(sourceTexts.empty() ? QByteArrayLiteral("    ]")
                                               : QByteArrayLiteral("\n    ]"));
    // The span includes both brackets, so the pieces must supply them again; the same holds for
    // the quotes of the plan below.
    parts.push_back({*sourcesSpan, std::move(sourcePieces)});
    if (withPlan)
        parts.push_back(
            {*planSpan, {QByteArrayLiteral("\""), planBase64, QByteArrayLiteral("\"")}});
    // The parts must be in the order of the text, because the loop below copies what lies between
    // them from left to right. The sources were added first, but the sorted keys put "plan" before
    // "sources".
    std::sort(parts.begin(), parts.end(),
              [](const auto &x, const auto &y) { return x.first.first < y.first.first; });
    std::vector<QByteArray> pieces;
    // The end of the last span replaced. With spans 20 to 30 and 60 to 70 in a text of 100 bytes,
    // the copied stretches are 0 to 20, 30 to 60 and, after the loop, 70 to 100.
    qsizetype from = 0;
    for (auto &[span, values] : parts) {
        pieces.push_back(text.mid(from, span.first - from));
        for (QByteArray &value : values)
            pieces.push_back(std::move(value));
        from = span.second;
    }
    // The rest after the last span, down to the closing brace of the file.
    pieces.push_back(text.mid(from));
    return pieces;
}

} // namespace ondaviva
