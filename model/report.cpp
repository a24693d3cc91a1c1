/*
 * Turns a site and its verification into the texts and tables of a report: header rows, cells
 * already formatted as strings, captions and Italian sentences. reportInputOf gathers the values
 * out of a site file, and reportText assembles the report from them, calling the table and
 * sentence functions, several of which are also open to other callers. Where reportText needs
 * verdicts it runs verifySite once and hands the result down by pointer, a null pointer meaning
 * the site has no verdicts to show. Each table builds its headers and its rows separately, so an
 * optional column has to be added to both under the same condition and in the same position. Field
 * maps are computed here just to find their largest values and to choose which heights get a map
 * of their own.
 */
#include "model/report.h"

#include "model/buildings.h"
#include "model/calibration.h"
#include "model/compliance.h"
#include "model/field.h"
#include "model/numbers.h"
#include "model/samefile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <tuple>
#include <utility>

namespace ondaviva {

namespace {

// The same isCalibrated test decides elsewhere whether positions are offsets in metres, so a
// heading made with this label agrees with the numbers under it.
QString unit(float metresPerPixel)
{
    return isCalibrated(metresPerPixel) ? QStringLiteral("m") : QStringLiteral("pixel");
}

// What the verification window says of each point after its number: where it is from the reference
// point, how high, where, its fields and its verdict.
QStringList pointHeaders()
{
    // Eight headings, which complianceTable sets between its three leading columns and the
    // dominant source. Its rows fill them by position, so adding or moving one here means the same
    // change in the row code, in both the branch with a norm and the one without.
    return {QStringLiteral("x dal rif. (m)"), QStringLiteral("y dal rif. (m)"),
            QStringLiteral("Quota (m)"),      QStringLiteral("Ambiente"),
            QStringLiteral("Campo (V/m)"),    QStringLiteral("Campo 24 h (V/m)"),
            QStringLiteral("Quoziente"),      QStringLiteral("Esito")};
}

// A source's direction as the tables give it: the tilt for a vertical pattern; on a
// georeferenced site the azimuth from geographic north ("—" where PROJ cannot place it), else
// the direction on the plan.
QString directionCell(const Source &source, const std::optional<Georeference> &georeference,
                      float metresPerPixel, const std::optional<MapProjection> &projection)
{
    // A vertical pattern is turned by its tilt, which the panel shows in its place.
    const bool vertical = source.lobeKind == QLatin1String("1");
    // A vertical pattern gives its tilt even on a georeferenced site, since an azimuth would mean
    // nothing for it. tiltFor works on whole degrees, so the direction is rounded first: 12.6 is
    // looked up as 13.
    if (!georeference || vertical || !projection)
        return plainNumber(vertical ? tiltFor(int(std::lround(source.direction)))
                                    : source.direction);
    // Two things can be lacking here: the reading can fail, or succeed with an empty optional.
    // Both give the dash, and the error message is dropped, since a cell has no room for it. The
    // double dereference is reached only when both hold a value.
    const Read<std::optional<double>> azimuth =
        sourceAzimuth(source, *georeference, metresPerPixel, *projection);
    return azimuth && *azimuth ? azimuthText(**azimuth) : QStringLiteral("—");
}

} // namespace

// The first seven headings are fixed and one more follows for each drawing level. Rows rely on
// shownDistances giving its distances in the order of levels, because nothing but the position
// ties a distance to its heading.
TextTable sourcesTable(const Site &site, float metresPerPixel, const FieldLevelSet &levels,
                       const std::optional<Georeference> &georeference)
{
    TextTable table;
    table.headers = {QStringLiteral("N."),
                     QStringLiteral("Antenna"),
                     QStringLiteral("Guadagno (dBi)"),
                     QStringLiteral("Potenza (W)"),
                     georeference ? QStringLiteral("Azimut dal nord geografico o tilt (°)")
                                  : QStringLiteral("Direzione o tilt (°)"),
                     QStringLiteral("x (%1)").arg(unit(metresPerPixel)),
                     QStringLiteral("y (%1)").arg(unit(metresPerPixel))};
    for (float level : levels)
        table.headers.append(QStringLiteral("%1 V/m (m)").arg(plainNumber(level)));
    // Built once and passed to every row instead of once per source. It stays empty without a
    // georeference, and directionCell then falls back to the direction on the plan.
    std::optional<MapProjection> projection;
    if (georeference)
        projection.emplace(georeference->crs);
    int number = 0;
    for (const Source &source : site.sources) {
        const QString turn = directionCell(source, georeference, metresPerPixel, projection);
        // The number is raised before it is written, so the first source is 1, the same numbering
        // that complianceTable gets by adding 1 to an index.
        QStringList row = {plainNumber(++number),
                           source.antennaName,
                           plainNumber(source.gainDbi),
                           plainNumber(source.powerW),
                           turn,
                           positionText(source.originX, metresPerPixel),
                           positionText(source.originY, metresPerPixel)};
        for (double d : shownDistances(source, levels))
            row.append(plainNumber(d));
        table.rows.append(row);
    }
    return table;
}

// The field grows without bound as the distance to an antenna goes to zero, so a point on the
// antenna would print a meaningless figure.
QString fieldValueText(double volts)
{
    constexpr double largestShown = 9999.0;
    // Written as a negated "<=" so that infinity and NaN, for which the comparison is false, also
    // take this branch. Exactly 9999 is still printed as a number with two decimals; 9999.5 gives
    // "> 9999".
    if (!(volts <= largestShown))
        return QStringLiteral("> 9999");
    return fixedNumber(volts, 2);
}

// Levels must come sorted from highest to lowest, as the loop stops at the first one reached. With
// levels 20, 6 and 3, a field of 7 fails 20 and stops at 6, giving "6 V/m"; exactly 6 also counts
// as reached, and 2 gives "nessuno".
QString drawingLevelText(double volts, const FieldLevelSet &levels)
{
    for (float level : levels) // highest first: the first reached is the highest
        if (volts >= double(level))
            return plainNumber(level) + QStringLiteral(" V/m");
    return QStringLiteral("nessuno");
}

// Every row has twelve cells whatever is known, so the table keeps its shape before calibration
// and without a norm; what cannot be given is an empty string, not a missing cell.
TextTable complianceTable(const Site &site, float metresPerPixel, QPointF reference,
                          std::optional<Norm> norm)
{
    TextTable table;
    table.headers = QStringList{QStringLiteral("N."), QStringLiteral("x (pixel)"),
                                QStringLiteral("y (pixel)")} +
                    pointHeaders() + QStringList{QStringLiteral("Sorgente dominante")};
    // Without a norm the verification is an empty placeholder whose points must not be indexed;
    // the test on norm inside the loop keeps to that.
    const SiteVerification verification = norm ? verifySite(site, *norm) : SiteVerification{};
    // The two offset columns promise metres in their headings, so they stay blank until the plan
    // is calibrated. The pixel columns before them are filled in either case.
    const bool calibrated = isCalibrated(metresPerPixel);
    for (std::size_t i = 0; i < site.verificationPoints.size(); ++i) {
        const VerificationPoint &point = site.verificationPoints[i];
        QStringList row = {
            plainNumber(int(i + 1)),
            plainNumber(point.at.x()),
            plainNumber(point.at.y()),
            calibrated ? positionText(point.at.x() - reference.x(), metresPerPixel) : QString(),
            calibrated ? positionText(point.at.y() - reference.y(), metresPerPixel) : QString(),
            plainNumber(heightOf(point, site)),
            environmentText(point.environment)};
        if (norm) {
            // Verdicts are matched to points by index alone: verifySite has to give one for each
            // verification point, in the site's order.
            const PointVerdict &verdict = verification.points[i];
            row << fieldValueText(verdict.field)
                << (verdict.field24h ? fieldValueText(*verdict.field24h) : QStringLiteral("—"))
                << fixedNumber(verdict.exposureQuotient, 3) << verdictText(verdict)
                << (verdict.dominantSource ? plainNumber(*verdict.dominantSource + 1) : QString());
        } else {
            row << QString() << QString() << QString() << QString() << QString();
        }
        table.rows.append(row);
    }
    return table;
}

// The order of the tests matters: a source that does not use heights is reported as such even if
// it has a vertical outline, since that outline plays no part in its field. The text without an
// outline says f_V = 1, the factor that drops out of the product in the method's formula.
QString ruleOf(const Source &source, double planeHeight)
{
    if (!usesHeights(source, planeHeight))
        return QStringLiteral("piano dell'antenna");
    if (!source.verticalOutline.empty())
        return QStringLiteral("quote e diagramma verticale");
    return QStringLiteral("quote, solo diagramma orizzontale (f_V = 1)");
}

// The sentence warns the reader that these levels are where curves are drawn, not limits; the
// limits come from normValuesText, which follows it in the method.
QString drawingLevelsText(const FieldLevelSet &levels)
{
    QStringList texts;
    for (float level : levels)
        texts.append(plainNumber(level));
    return QStringLiteral("Livelli di disegno: %1 V/m, i valori del campo a cui sono tracciate le "
                          "curve della mappa e della tela; il limite di esposizione e il valore "
                          "di attenzione sono quelli della norma.")
        .arg(texts.join(QStringLiteral(", ")));
}

// The band edges in the wording are typed here, while most limits are read from exposureLimit, so
// a change to a norm's bands has to be made in both places.
QString normValuesText(Norm norm)
{
    const QString title = QStringLiteral("Norma: %1.").arg(normTitle(norm));
    // Each call samples the limit at one frequency inside a band where it is constant, for
    // instance 100 MHz for the band from 3 to 3000 MHz. Leaving out decimals keeps the number's
    // plain form; the reference levels ask for one decimal.
    const auto volts = [norm](double frequencyMHz, int decimals = -1) {
        const double limit = exposureLimit(norm, frequencyMHz);
        return decimals < 0 ? plainNumber(limit) : fixedNumber(limit, decimals);
    };
    // Two of these bands vary with frequency, so no single sample could stand for them and their
    // coefficients are written out. At 900 MHz the fourth expression gives 1.375 · √900 = 41.25
    // V/m. The branch returns at once because its text already says there is no attention value.
    if (norm == Norm::Icnirp2020)
        return title + QStringLiteral(
                           " Livelli di riferimento per frequenza (f in MHz): %1 / f^%2 V/m fino "
                           "a 30 MHz, %3 V/m fino a 400 MHz, %4 · f^%5 V/m fino a 2000 MHz, %6 "
                           "V/m oltre; rispettati quando Σ (E / L)² ≤ 1. Nessun valore di "
                           "attenzione.")
                           .arg(plainNumber(300), plainNumber(0.7), volts(100.0, 1),
                                plainNumber(1.375), plainNumber(0.5), volts(3000.0, 1));
    QString text = title + QStringLiteral(" Limite di esposizione: %1 V/m fino a 3 MHz, %2 V/m "
                                          "fino a 3000 MHz, %3 V/m oltre; rispettato quando "
                                          "Σ (E / L)² ≤ 1.")
                               .arg(volts(1.0), volts(100.0), volts(5000.0));
    // Some norms have no attention value; the text then ends with the exposure limit rather than
    // mentioning a missing figure.
    if (const std::optional<double> attention = attentionValue(norm))
        text += QStringLiteral(" Valore di attenzione e obiettivo di qualità: %1 V/m sul campo "
                               "mediato su 24 ore, √(Σ α24h · a · E²), con a = 1 all'aperto e "
                               "negli ambienti con finestre, 3 dB fino a 400 MHz e 6 dB oltre "
                               "negli ambienti senza finestre (DM 2 dicembre 2014, DM 5 ottobre "
                               "2016).")
                    .arg(plainNumber(*attention));
    return text;
}

namespace {

// The largest value of a map and its pixel, the first in row order among equals.
std::pair<QPoint, double> largestOf(const FieldMap &map)
{
    // An empty map has no element to dereference, and a width of zero would divide by zero below.
    // Both give pixel (0, 0) with a field of 0, which cannot be told from a map that is zero
    // throughout.
    if (map.values.empty() || map.size.width() <= 0)
        return {QPoint(), 0.0};
    // max_element returns the first of equal maxima, which makes the reported position repeatable.
    // Values lie row after row, so with a width of 100 the index 250 is column 250 % 100 = 50 of
    // row 250 / 100 = 2.
    const auto found = std::max_element(map.values.begin(), map.values.end());
    const auto index = std::size_t(found - map.values.begin());
    const auto width = std::size_t(map.size.width());
    return {QPoint(int(index % width), int(index / width)), double(*found)};
}

// The plan's plane and then each evaluation height, as the heights table lists them.
std::vector<FieldChoice> planeAndHeights(const Site &site)
{
    // The plane is always entry 0 and the list is one longer than evaluationHeights. The heights
    // table, worstOf and the note on omitted maps all count on this order and size.
    std::vector<FieldChoice> choices{FieldChoice::plane()};
    for (const double height : site.evaluationHeights)
        choices.push_back(FieldChoice::at(height));
    return choices;
}

// The heights table, with the largest field of each of its rows.
std::pair<TextTable, std::vector<double>> heightsWithLargest(const Site &site, QSize canvas,
                                                             float metresPerPixel,
                                                             QPointF reference, Norm norm)
{
    // Rows and largest grow together, one entry per choice in the order of planeAndHeights.
    // Returning both lets reportText choose its height maps without computing every field map a
    // second time.
    TextTable table;
    std::vector<double> largest;
    table.headers = {QStringLiteral("Quota (m)"), QStringLiteral("Campo massimo (V/m)")};
    // Frequencies are needed for the limits, so without them the table stops at its two columns of
    // height and field. The same flag guards the headings, the scales and the verdict cells, which
    // keeps headings and rows the same length.
    const bool verified = !site.sources.empty() && !unverifiableProblem(site);
    if (verified)
        table.headers << QStringLiteral("Esito")
                      << QStringLiteral("x dal rif. (%1)").arg(unit(metresPerPixel))
                      << QStringLiteral("y dal rif. (%1)").arg(unit(metresPerPixel));
    // The scales weight the sources' contributions, so that the map drawn with them holds the
    // square root of the exposure quotient instead of the field. They depend on the site and the
    // norm, not on the height, and are therefore worked out once before the loop.
    const std::vector<double> quotient =
        verified ? quotientScales(site, norm) : std::vector<double>{};
    const std::vector<double> daily = verified ? dailyScales(site) : std::vector<double>{};
    const std::optional<double> attention = attentionValue(norm);
    for (const FieldChoice &choice : planeAndHeights(site)) {
        const bool plane = choice.kind == FieldChoice::Kind::Plane;
        // This map has no scales: it is the field itself in V/m, the value the table shows and the
        // one by which heights are later ranked. A verified row computes up to two more maps, so
        // the cost grows with the number of heights and the canvas.
        largest.push_back(largestOf(fieldChoiceMap(site, choice, canvas)).second);
        QStringList row = {plane ? plainNumber(site.planeHeight) + QStringLiteral(" (piano)")
                                 : plainNumber(choice.height),
                           fieldValueText(largest.back())};
        if (verified) {
            // sqrt(Q) is above 1 exactly where Q is.
            const auto [limitAt, root] = largestOf(fieldChoiceMap(site, choice, canvas, quotient));
            // A verdict is put together by hand just to get verdictText's wording for a whole
            // height. Its two flags are judged separately, each on the largest value of its own
            // map, so they may refer to different pixels.
            PointVerdict worst;
            // Exactly 1 still complies. A root of 1.2 stands for a quotient of 1.44 and fails.
            worst.limitHolds = !(root > 1.0);
            std::optional<QPoint> where;
            // A position is kept only for a breach, so a height that complies has blank
            // coordinates.
            if (!worst.limitHolds)
                where = limitAt;
            // With no attention value the flag keeps the default that PointVerdict gives it, and
            // the daily map is not computed.
            if (attention) {
                const auto [dailyAt, field24h] =
                    largestOf(fieldChoiceMap(site, choice, canvas, daily));
                worst.attentionHolds = !(field24h > *attention);
                // When both limits are broken the position stays that of the exposure limit; the
                // daily maximum is shown only when it is the sole breach.
                if (!worst.attentionHolds && !where)
                    where = dailyAt;
            }
            row << verdictText(worst)
                << (where ? positionText(where->x() - reference.x(), metresPerPixel) : QString())
                << (where ? positionText(where->y() - reference.y(), metresPerPixel) : QString());
        }
        table.rows.append(row);
    }
    return {table, largest};
}

// Of the plane and the heights, those with the largest fields, at most maxHeightMaps, in the
// order of the list.
std::vector<FieldChoice> worstOf(const std::vector<FieldChoice> &all,
                                 const std::vector<double> &largest)
{
    // Indices are sorted instead of the choices, so the list's order can be restored after the
    // cut. The two vectors must have the same length, since the comparison reads largest at every
    // index of all.
    std::vector<std::size_t> order(all.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    // Stable, so among equal fields the entry earlier in the list is kept. If maxHeightMaps were
    // 2, fields 5, 2, 3, 6 would order as indices 3, 0, 2, 1, be cut to 3, 0, and be sorted back
    // to 0, 3.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return largest[a] > largest[b]; });
    order.resize(std::min(order.size(), maxHeightMaps));
    std::sort(order.begin(), order.end());
    std::vector<FieldChoice> chosen;
    for (const std::size_t i : order)
        chosen.push_back(all[i]);
    return chosen;
}

} // namespace

// For a caller that wants just the table; the largest fields found along the way are dropped.
TextTable heightsTable(const Site &site, QSize canvas, float metresPerPixel, QPointF reference,
                       Norm norm)
{
    return heightsWithLargest(site, canvas, metresPerPixel, reference, norm).first;
}

// Gives the same choice that reportText makes from its heights table, for a caller without that
// table, so it has to compute the largest fields itself.
std::vector<FieldChoice> heightMapChoices(const Site &site, QSize canvas)
{
    const std::vector<FieldChoice> all = planeAndHeights(site);
    // When everything fits there is nothing to rank, and returning here avoids computing a full
    // map for each height.
    if (all.size() <= maxHeightMaps)
        return all;
    std::vector<double> largest;
    for (const FieldChoice &choice : all)
        largest.push_back(largestOf(fieldChoiceMap(site, choice, canvas)).second);
    return worstOf(all, largest);
}

namespace {

// What a map of the site is drawn over.
QString groundOf(const Site &site)
{
    // An empty planPng means that the site has no plan image, so the map lies on the bare canvas.
    return site.planPng.isEmpty() ? QStringLiteral("sulla tela")
                                  : QStringLiteral("sulla planimetria com'era aperta");
}

} // namespace

QString fieldMapCaption(const Site &site, const FieldChoice &choice)
{
    // The comma goes with the envelope's wording alone; the other choices run straight on from
    // "Campo totale".
    return (choice.kind == FieldChoice::Kind::Envelope ? QStringLiteral("Campo totale, %1")
                                                       : QStringLiteral("Campo totale %1"))
        .arg(fieldChoiceText(site, choice));
}

QString limitsMapCaption(const Site &site, const FieldChoice &choice, Norm norm)
{
    // The second curve is named only for a norm that has an attention value, so the caption does
    // not promise a curve that such a norm cannot have.
    QString lines = QStringLiteral("la curva del limite di esposizione (Σ (E / L)² = 1)");
    if (const std::optional<double> attention = attentionValue(norm))
        lines += QStringLiteral(" e quella del valore di attenzione, %1 V/m sul campo su 24 ore "
                                "all'aperto")
                     .arg(plainNumber(*attention));
    return QStringLiteral("Verifica dei limiti (%1), %2: %3, dai dati del sito %4.")
        .arg(normTitle(norm), fieldChoiceText(site, choice), lines, groundOf(site));
}

// An empty optional means that the path raised no objection. The name is checked before the
// comparison with the site's file, so a wrong ending is the problem reported even when both apply.
// Both texts go into one arg call, which fills the places in a single pass: a "%2" inside a file
// name is not taken for a place.
std::optional<QString> reportPathProblem(const QString &pdfPath, const QString &sitePath)
{
    const QString name = QDir::toNativeSeparators(pdfPath);
    if (const std::optional<QString> problem = outputNameProblem(pdfPath, {QStringLiteral(".pdf")}))
        return QStringLiteral("La relazione \"%1\" non si è scritta: %2.").arg(name, *problem);
    // The same file under two names (a symbolic or a hard link, "./") counts as the same file.
    if (!sitePath.isEmpty() &&
        (QFileInfo(pdfPath).absoluteFilePath() == QFileInfo(sitePath).absoluteFilePath() ||
         isSameFile(pdfPath, sitePath)))
        return QStringLiteral("La relazione \"%1\" non si è scritta: è il file del sito stesso, "
                              "\"%2\", che andrebbe perso.")
            .arg(name, QDir::toNativeSeparators(sitePath));
    return std::nullopt;
}

// The calibration points become what the report needs, a reference and a distance, so reportText
// never sees the SiteFile itself.
ReportInput reportInputOf(const SiteFile &file, const QString &siteFileName, const QDate &date)
{
    ReportInput input;
    input.site = file.site;
    input.metresPerPixel = file.metresPerPixel;
    input.levels = file.levels;
    input.norm = file.norm;
    // Without a calibration the reference keeps its default; the tables built on Placing then use
    // canvas pixels and do not subtract it.
    if (file.calibration)
        input.reference = QPointF(file.calibration->refX, file.calibration->refY);
    input.drawingScale = file.drawingScale;
    // A distance is stated only for a plan calibrated from two points. A drawing scale takes its
    // place, because reportText explains the scale in one way only.
    if (!file.drawingScale && file.calibration && isCalibrated(file.metresPerPixel)) {
        const SiteCalibration &c = *file.calibration;
        // Points (100, 200) and (400, 600) are 300 and 400 pixels apart on the two axes, so 500 in
        // all; at 0.05 m per pixel that is 25 m. The conversion to double comes before the
        // subtraction.
        const double pixels = std::hypot(double(c.calib2X) - double(c.calib1X),
                                         double(c.calib2Y) - double(c.calib1Y));
        // Two coinciding points would give a distance of 0 m, so the field is left empty and the
        // report leaves its sentence out.
        if (pixels > 0.0)
            input.calibrationDistance = pixelsToMetres(pixels, file.metresPerPixel);
    }
    input.georeference = file.georeference;
    input.siteFileName = siteFileName;
    input.date = date;
    // QStringLiteral needs a string literal, so the build must define this macro with its quotes.
    input.programVersion = QStringLiteral(ONDAVIVA_VERSION);
    return input;
}

// Items that are empty or hold only white space give no line, so the result may be empty. Values
// are trimmed at their ends, while line breaks inside the notes stay.
QStringList siteInfoLines(const SiteInfo &info)
{
    QStringList lines;
    const std::pair<QString, QString> items[] = {{QStringLiteral("Nome del sito"), info.name},
                                                 {QStringLiteral("Indirizzo"), info.address},
                                                 {QStringLiteral("Gestore"), info.operatorName},
                                                 {QStringLiteral("Tecnico"), info.author},
                                                 {QStringLiteral("Note"), info.notes}};
    for (const auto &[label, value] : items)
        if (!value.trimmed().isEmpty())
            lines.append(QStringLiteral("%1: %2").arg(label, value.trimmed()));
    return lines;
}

// Indices start at 0 and labels at 1, so index 0 is S1. The map caption explains these labels to
// the reader, and the tables must use the same ones.
QString mapSourceLabel(std::size_t index)
{
    return QStringLiteral("S%1").arg(index + 1);
}

namespace {

// A source as its row names it: S1, and the operator's name beside it when it has one.
QString labelledSource(const Site &site, std::size_t index)
{
    // The S number comes first even when there is a name, so that a row can still be matched with
    // its mark on the map. The index is not checked and must be that of a source.
    const QString &label = site.sources[index].label;
    return label.isEmpty() ? mapSourceLabel(index)
                           : QStringLiteral("%1 %2").arg(mapSourceLabel(index), label);
}

} // namespace

QString mapPointLabel(std::size_t index)
{
    return QStringLiteral("P%1").arg(index + 1);
}

namespace {

// Every source has its frequency: the norm's limits and the verdicts can be given.
bool verifiable(const Site &site)
{
    // A site without sources is ruled out separately, as it has nothing to verify even when
    // unverifiableProblem finds nothing to report.
    return !site.sources.empty() && !unverifiableProblem(site);
}

// Where the tables place a point of the canvas: from the reference point in metres, or before
// calibration in pixels from the canvas's corner.
struct Placing
{
    // Headings and cells both branch on calibrated(), so a table that takes both from the same
    // Placing cannot show metres under a pixel heading.
    float metresPerPixel;
    QPointF reference;

    bool calibrated() const { return isCalibrated(metresPerPixel); }
    // The prefix tells two points of one row apart, as the ends A and B of a section.
    QStringList headers(const QString &prefix = {}) const
    {
        if (calibrated())
            return {prefix + QStringLiteral("x dal rif. (m)"),
                    prefix + QStringLiteral("y dal rif. (m)")};
        return {prefix + QStringLiteral("x (pixel)"), prefix + QStringLiteral("y (pixel)")};
    }
    QStringList cells(QPointF at) const
    {
        // The reference is subtracted in pixels, before positionText applies the scale. With the
        // reference at (100, 50) and 0.1 m per pixel, the point (300, 250) is 200 pixels away on
        // both axes, so 20 m and 20 m.
        const QPointF from = calibrated() ? at - reference : at;
        return {positionText(from.x(), metresPerPixel), positionText(from.y(), metresPerPixel)};
    }
};

} // namespace

// Differs from sourcesTable in its audience: it adds what is needed to repeat the calculation,
// such as frequency, EIRP and mechanical tilt, and places sources from the reference point.
TextTable reportSourcesTable(const Site &site, float metresPerPixel, QPointF reference,
                             const FieldLevelSet &levels, Norm norm,
                             const std::optional<Georeference> &georeference)
{
    const Placing placing{metresPerPixel, reference};
    // One flag rules both the heading and the cell of the limit. The limit is a function of
    // frequency, so a single source without one removes the column for the whole table.
    const bool limits = verifiable(site);
    TextTable table;
    // Short headers, which the conventions spell out: the table keeps every column at 7 points.
    table.headers = {QStringLiteral("N."), QStringLiteral("Antenna"),
                     QStringLiteral("Freq. (MHz)")};
    if (limits)
        table.headers << QStringLiteral("Limite (V/m)");
    table.headers << QStringLiteral("α24h") << QStringLiteral("P (W)") << QStringLiteral("G (dBi)")
                  << QStringLiteral("EIRP (W)") << placing.headers() << QStringLiteral("Quota (m)")
                  << (georeference ? QStringLiteral("Az. o tilt (°)")
                                   : QStringLiteral("Dir. o tilt (°)"))
                  << QStringLiteral("Tilt mecc. (°)");
    std::optional<MapProjection> projection;
    if (georeference)
        projection.emplace(georeference->crs);
    for (float level : levels)
        table.headers.append(QStringLiteral("%1 V/m (m)").arg(plainNumber(level)));
    for (std::size_t i = 0; i < site.sources.size(); ++i) {
        const Source &source = site.sources[i];
        const double eirp = eirpWatts(source);
        // A frequency of zero or less counts as not given and is shown as a dash rather than a
        // number.
        QStringList row = {labelledSource(site, i), source.antennaName,
                           source.frequencyMHz > 0.0 ? plainNumber(source.frequencyMHz)
                                                     : QStringLiteral("—")};
        // At 1800 MHz the ICNIRP expression gives 58.3363; times 100 and rounded that is 5834, and
        // divided again 58.34. Whole limits pass through unchanged and keep their plain form.
        if (limits)
            // To the hundredth of a volt per metre: ICNIRP's limits are not whole numbers.
            row << plainNumber(std::round(exposureLimit(norm, source.frequencyMHz) * 100.0) /
                               100.0);
        // The order here repeats that of the headings from α24h on; cells fills two columns, and
        // the level distances come after the tilt.
        row << plainNumber(source.alpha24h) << plainNumber(source.powerW)
            << plainNumber(source.gainDbi) << fixedNumber(eirp, 2)
            << placing.cells(QPointF(source.originX, source.originY)) << plainNumber(source.height)
            << directionCell(source, georeference, metresPerPixel, projection)
            << plainNumber(source.mechanicalTilt);
        for (double d : shownDistances(source, levels))
            row.append(plainNumber(d));
        table.rows.append(row);
    }
    return table;
}

namespace {

// The points table from the site's verification (null: the site cannot be verified).
TextTable pointsTable(const Site &site, float metresPerPixel, QPointF reference,
                      const FieldLevelSet &levels, const SiteVerification *verification)
{
    const Placing placing{metresPerPixel, reference};
    TextTable table;
    table.headers =
        QStringList{QStringLiteral("N."), QStringLiteral("Nome")} + placing.headers() +
        QStringList{QStringLiteral("Quota (m)"), QStringLiteral("Ambiente"),
                    QStringLiteral("Campo (V/m)"), QStringLiteral("Livello di disegno")};
    // The four verdict columns are left out altogether, not left blank, when there is no
    // verification.
    if (verification)
        table.headers << QStringLiteral("Campo 24 h (V/m)") << QStringLiteral("Quoziente")
                      << QStringLiteral("Esito") << QStringLiteral("Sorgente dominante");
    // Computed apart from the verification, so the field and its drawing level are shown also for
    // a site that cannot be verified.
    const std::vector<double> totals = totalFieldsAtPoints(site);
    for (std::size_t i = 0; i < site.verificationPoints.size(); ++i) {
        const VerificationPoint &point = site.verificationPoints[i];
        QStringList row = QStringList{mapPointLabel(i), point.name} + placing.cells(point.at);
        row << plainNumber(heightOf(point, site)) << environmentText(point.environment)
            << fieldValueText(totals[i]) << drawingLevelText(totals[i], levels);
        if (verification) {
            // Points are matched by index, so the verification must come from this same site with
            // its points unchanged.
            const PointVerdict &verdict = verification->points[i];
            // A dash means that there is no 24-hour field for this point, which is different from
            // a field of zero. A point with no dominant source has a blank cell.
            row << (verdict.field24h ? fieldValueText(*verdict.field24h) : QStringLiteral("—"))
                << fixedNumber(verdict.exposureQuotient, 3) << verdictText(verdict)
                << (verdict.dominantSource ? mapSourceLabel(*verdict.dominantSource) : QString());
        }
        table.rows.append(row);
    }
    return table;
}

// A quotient as the buildings table gives it: three decimals, "> 9999" where an antenna stands.
QString quotientText(double quotient)
{
    // The same cut as in fieldValueText, and again a negated comparison, so an infinite quotient
    // also gives "> 9999".
    constexpr double largestShown = 9999.0;
    if (!(quotient <= largestShown))
        return QStringLiteral("> 9999");
    return fixedNumber(quotient, 3);
}

// "1 edificio", "3 edifici".
QString counted(std::size_t count, const QString &one, const QString &many)
{
    // Only 1 takes the singular; 0 goes with the plural, as Italian has it.
    return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? one : many);
}

} // namespace

TextTable reportPointsTable(const Site &site, float metresPerPixel, QPointF reference,
                            const FieldLevelSet &levels, Norm norm)
{
    // The null pointer makes pointsTable drop its verdict columns instead of verifying a site that
    // has no limits to compare with.
    if (!verifiable(site))
        return pointsTable(site, metresPerPixel, reference, levels, nullptr);
    const SiteVerification verification = verifySite(site, norm);
    return pointsTable(site, metresPerPixel, reference, levels, &verification);
}

QString mapBuildingLabel(std::size_t index)
{
    return QStringLiteral("E%1").arg(index + 1);
}

// An index past the end, or a name made only of spaces, falls back to the E label, so the result
// is never empty.
QString buildingLabel(const Site &site, std::size_t index)
{
    const QString name =
        index < site.buildings.size() ? site.buildings[index].name.trimmed() : QString();
    return name.isEmpty() ? mapBuildingLabel(index) : name;
}

// One row per level, not per building, so a building's label and name are repeated down its
// levels. Without a verification the rows still list heights and environments.
TextTable buildingsTable(const Site &site, const SiteVerification *verification,
                         float metresPerPixel, QPointF reference)
{
    const Placing placing{metresPerPixel, reference};
    TextTable table;
    table.headers = {QStringLiteral("N."), QStringLiteral("Edificio"), QStringLiteral("Piano"),
                     QStringLiteral("Quota (m)"), QStringLiteral("Ambiente")};
    if (verification)
        table.headers << QStringLiteral("Campo (V/m)") << QStringLiteral("Campo 24 h (V/m)")
                      << QStringLiteral("Quoziente") << placing.headers()
                      << QStringLiteral("Esito");
    for (std::size_t b = 0; b < site.buildings.size(); ++b) {
        // Checked for each building because the verdicts are read by index; one beyond the
        // verification's list is treated as not verified.
        const bool verified = verification && b < verification->buildings.size();
        std::vector<BuildingLevel> levels;
        // Levels are copied from the verdicts when there are any, so index l means the same level
        // in both lists. Otherwise they are worked out from the building and the height of the
        // plane.
        if (verified)
            for (const LevelVerdict &verdict : verification->buildings[b].levels)
                levels.push_back(verdict.level);
        else
            levels = buildingLevels(site.buildings[b], site.planeHeight);
        for (std::size_t l = 0; l < levels.size(); ++l) {
            const BuildingLevel &level = levels[l];
            QString name = site.buildings[b].name.trimmed();
            // The marker goes in brackets after the name, or stands in its place when there is
            // none, so a sensitive receiver is visible in either case.
            if (isSensitiveUse(site.buildings[b].use))
                name = name.isEmpty()
                           ? sensitiveReceiverText()
                           : QStringLiteral("%1 (%2)").arg(name, sensitiveReceiverText());
            QStringList row = {mapBuildingLabel(b), name, levelName(level, int(l)),
                               plainNumber(level.height), environmentText(level.environment)};
            // The position shown is where the quotient is largest; the largest field of the same
            // level may lie at another pixel.
            if (verified) {
                const LevelVerdict &verdict = verification->buildings[b].levels[l];
                row << fieldValueText(verdict.field)
                    << (verdict.field24h ? fieldValueText(*verdict.field24h) : QStringLiteral("—"))
                    << quotientText(verdict.exposureQuotient)
                    << placing.cells(QPointF(verdict.quotientAt)) << levelVerdictText(verdict);
            }
            table.rows.append(row);
        }
    }
    return table;
}

// Gives for example "Edifici verificati: 3 edifici, 8 piani e 1 copertura; non conformi 2 piani di
// 1 edificio (E2 Scuola)." Levels are counted by their own verdicts, while the buildings named are
// those whose overall verdict fails.
QString buildingsSentence(const Site &site, const SiteVerification &verification)
{
    std::size_t floors = 0;
    std::size_t roofs = 0;
    std::size_t failedFloors = 0;
    std::size_t failedRoofs = 0;
    QStringList failing;
    for (std::size_t b = 0; b < verification.buildings.size(); ++b) {
        for (const LevelVerdict &level : verification.buildings[b].levels) {
            (level.level.roof ? roofs : floors) += 1;
            if (!level.complies)
                (level.level.roof ? failedRoofs : failedFloors) += 1;
        }
        if (!verification.buildings[b].complies) {
            // Names come from the site and verdicts from the verification, so the index is checked
            // against the site before use; the E label serves when no name is found.
            const QString name =
                b < site.buildings.size() ? site.buildings[b].name.trimmed() : QString();
            failing << (name.isEmpty() ? mapBuildingLabel(b)
                                       : QStringLiteral("%1 %2").arg(mapBuildingLabel(b), name));
        }
    }
    // A count of zero is left out with its noun: 2 floors and no roof give "2 piani", 1 and 1 give
    // "1 piano e 1 copertura".
    const auto floorsAndRoofs = [](std::size_t floorCount, std::size_t roofCount) {
        QStringList parts;
        if (floorCount > 0)
            parts << counted(floorCount, QStringLiteral("piano"), QStringLiteral("piani"));
        if (roofCount > 0)
            parts << counted(roofCount, QStringLiteral("copertura"), QStringLiteral("coperture"));
        return parts.join(QStringLiteral(" e "));
    };
    const QString verified =
        QStringLiteral("Edifici verificati: %1, %2")
            .arg(counted(verification.buildings.size(), QStringLiteral("edificio"),
                         QStringLiteral("edifici")),
                 floorsAndRoofs(floors, roofs));
    if (failing.isEmpty())
        return verified + QStringLiteral(", tutti conformi.");
    // A long list says how many more rather than filling the page.
    constexpr qsizetype named = 10;
    // With 13 failing buildings the first ten are named and " e altri 3" follows. The count in the
    // sentence still uses the full list.
    QString list = failing.mid(0, named).join(QStringLiteral(", "));
    if (failing.size() > named)
        list += QStringLiteral(" e altri %1").arg(failing.size() - named);
    return verified + QStringLiteral("; non conformi %1 di %2 (%3).")
                          .arg(floorsAndRoofs(failedFloors, failedRoofs),
                               counted(std::size_t(failing.size()), QStringLiteral("edificio"),
                                       QStringLiteral("edifici")),
                               list);
}

// Ends A and B go through the same Placing, so their coordinates share one origin and one unit.
TextTable sectionsTable(const Site &site, float metresPerPixel, QPointF reference)
{
    const Placing placing{metresPerPixel, reference};
    TextTable table;
    table.headers =
        QStringList{QStringLiteral("N.")} + placing.headers(QStringLiteral("A: ")) +
        placing.headers(QStringLiteral("B: ")) +
        QStringList{QStringLiteral("Lunghezza AB (%1)").arg(unit(metresPerPixel)),
                    QStringLiteral("Quota minima (m)"), QStringLiteral("Quota massima (m)")};
    for (std::size_t i = 0; i < site.sections.size(); ++i) {
        const SiteSection &section = site.sections[i];
        // The length comes from the difference of the ends, so the reference point does not affect
        // it. A difference of (30, 40) is 50 pixels, or 5 m at 0.1 m per pixel.
        const QPointF ab = section.b - section.a;
        table.rows.append(
            QStringList{plainNumber(int(i + 1))} + placing.cells(section.a) +
            placing.cells(section.b) +
            QStringList{fixedNumber(pixelsToMetres(std::hypot(ab.x(), ab.y()), metresPerPixel), 2),
                        plainNumber(section.zMin), plainNumber(section.zMax)});
    }
    return table;
}

TextTable coordinatesTable(const SiteCoordinates &coordinates)
{
    TextTable table;
    table.headers = {QStringLiteral("N."),          QStringLiteral("E (m)"),
                     QStringLiteral("N (m)"),       QStringLiteral("Latitudine"),
                     QStringLiteral("Longitudine"), QStringLiteral("Azimut (°)")};
    // Gives five of the six cells; the callers add the azimuth. The pair holds longitude in x and
    // latitude in y, so y is read first to match the headings.
    const auto row = [](const QString &label, const MapPlace &place) {
        return QStringList{
            label, fixedNumber(place.eastNorth.x(), 2), fixedNumber(place.eastNorth.y(), 2),
            latitudeText(place.longitudeLatitude.y()), longitudeText(place.longitudeLatitude.x())};
    };
    for (std::size_t i = 0; i < coordinates.sources.size(); ++i) {
        // A source whose azimuth is missing has a dash. Points have no direction at all, so their
        // cell below is blank instead.
        QString azimuth = QStringLiteral("—");
        if (i < coordinates.azimuths.size() && coordinates.azimuths[i])
            azimuth = azimuthText(*coordinates.azimuths[i]);
        table.rows.append(row(mapSourceLabel(i), coordinates.sources[i]) << azimuth);
    }
    for (std::size_t i = 0; i < coordinates.points.size(); ++i)
        table.rows.append(row(mapPointLabel(i), coordinates.points[i]) << QString());
    return table;
}

QString georeferenceText(const Georeference &georeference, float metresPerPixel)
{
    // Any origin other than GeoTiff is described as two known points, so a further value of From
    // would need its own wording here.
    const QString how = georeference.from == Georeference::From::GeoTiff
                            ? QStringLiteral("dai riferimenti geografici del file GeoTIFF")
                            : QStringLiteral("da due punti di coordinate note");
    return QStringLiteral("Planimetria georeferenziata %1 nel sistema di riferimento %2, con "
                          "l'alto della planimetria a %3° dal nord di griglia, %4 m per pixel: E e "
                          "N in questo "
                          "sistema, latitudine e longitudine su WGS84 (EPSG:4326); gli azimut "
                          "dal nord geografico tengono conto della convergenza dei meridiani "
                          "nel punto di ciascuna sorgente.")
        .arg(how, georeference.crs, plainNumber(georeference.rotation),
             plainNumber(metresPerPixel));
}

QString conventionsText(float metresPerPixel)
{
    // This has to say what Placing does: the reference point after calibration, the canvas's
    // corner before. If one changes without the other, the report misstates its own coordinates.
    const QString places =
        isCalibrated(metresPerPixel)
            ? QStringLiteral("posizioni in metri dal punto di riferimento della calibrazione "
                             "(\"Rif.\" sulla mappa)")
            : QStringLiteral("posizioni in pixel dall'angolo in alto a sinistra della tela "
                             "(planimetria non calibrata)");
    return QStringLiteral("Direzioni in gradi in senso orario dall'alto della planimetria (per "
                          "un diagramma verticale la colonna della direzione ne dà il tilt); "
                          "tilt positivo verso il basso; quote in metri sopra il piano della "
                          "planimetria; %1, x verso destra e y verso il basso sulla "
                          "planimetria. Nella tabella delle sorgenti: Freq. la frequenza, P la "
                          "potenza al connettore, G il guadagno dell'antenna, EIRP = P · G, "
                          "Dir. la direzione, Tilt mecc. il tilt meccanico; le ultime colonne "
                          "danno la distanza massima a cui il campo della sorgente raggiunge "
                          "ciascun livello di disegno.")
        .arg(places);
}

// Several steps depend on earlier ones: the conventions are set first and then extended, the
// verification precedes the tables that point into it, and the buildings' results precede the map
// caption that mentions their colours.
ReportText reportText(const ReportInput &input)
{
    ReportText text;
    text.title = QStringLiteral("Valutazione previsionale del campo elettrico");
    text.heading.append(
        QStringLiteral("Data: %1").arg(input.date.toString(QStringLiteral("dd/MM/yyyy"))));
    if (!input.siteFileName.isEmpty())
        text.heading.append(QStringLiteral("Sito: %1").arg(input.siteFileName));
    for (float level : input.levels)
        text.legend.append(plainNumber(level) + QStringLiteral(" V/m"));
    text.conventions = conventionsText(input.metresPerPixel);
    text.sources = reportSourcesTable(input.site, input.metresPerPixel, input.reference,
                                      input.levels, input.norm, input.georeference);
    // A site with sources is verified once, its points and buildings together, or says why it
    // cannot be.
    const std::optional<QString> problem = unverifiableProblem(input.site);
    // The same test as verifiable, written out because the problem's text is needed further down
    // for the compliance section.
    const bool verified = !input.site.sources.empty() && !problem;
    // Held for the rest of the function, since the tables receive pointers to its content. An
    // empty optional becomes a null pointer for them.
    const std::optional<SiteVerification> verification =
        verified ? std::optional(verifySite(input.site, input.norm)) : std::nullopt;
    text.points = pointsTable(input.site, input.metresPerPixel, input.reference, input.levels,
                              verification ? &*verification : nullptr);
    if (!input.site.buildings.empty()) {
        // The table is given also for a site that cannot be verified. buildingsComply then stays
        // empty, and the caption below takes that to mean the buildings have no colour to explain.
        text.buildings = buildingsTable(input.site, verification ? &*verification : nullptr,
                                        input.metresPerPixel, input.reference);
        if (verification)
            for (const BuildingVerdict &building : verification->buildings)
                text.buildingsComply.push_back(building.complies);
    }
    text.sections = sectionsTable(input.site, input.metresPerPixel, input.reference);
    text.who = siteInfoLines(input.site.info);
    // Kept aside because the method section, where this message belongs, does not exist yet; the
    // assignment to text.method below would wipe out anything appended before it.
    std::optional<QString> placeProblem;
    if (input.georeference) {
        // If the conversion fails the report goes on without a coordinates table, and the reason
        // is printed after the georeference's sentence.
        const Read<SiteCoordinates> coordinates =
            siteCoordinates(input.site, *input.georeference, input.metresPerPixel);
        if (coordinates) {
            text.coordinates = coordinatesTable(*coordinates);
            text.conventions += QStringLiteral(" Nella tabella delle sorgenti (Az.) e in quella "
                                               "delle coordinate gli azimut sono in gradi in "
                                               "senso orario dal nord geografico.");
        } else {
            placeProblem = coordinates.error();
        }
    }

    text.method = {
        QStringLiteral(
            "Campo di ciascuna antenna in campo lontano e spazio libero: E = √(30·P·G) / d, "
            "con P la potenza al connettore in W, G il guadagno nella direzione del punto "
            "(dal diagramma dell'antenna) e d la distanza in metri."),
        QStringLiteral("Campo totale di più antenne: radice quadrata della somma dei quadrati dei "
                       "campi delle singole antenne."),
        drawingLevelsText(input.levels),
        normValuesText(input.norm),
    };
    // Only a site with heights says so: the report of any other reads as before.
    const std::vector<Source> &sources = input.site.sources;
    // One source that uses heights is enough to bring in the general formula. The rules then cover
    // every source, including those calculated in the antenna's plane.
    if (std::any_of(sources.begin(), sources.end(), [&](const Source &source) {
            return usesHeights(source, input.site.planeHeight);
        })) {
        QStringList rules;
        int number = 0;
        for (const Source &source : sources)
            rules.append(
                QStringLiteral("%1: %2").arg(++number).arg(ruleOf(source, input.site.planeHeight)));
        // Without mechanical tilt, t = 0, the formulas reduce to φ' = φ and ε' = ε. Straight
        // ahead, φ = 0, they give φ' = 0 and ε' = ε − t: a point 10° below the horizon seen by an
        // antenna tilted 4° is read at 6° on the vertical pattern.
        text.method.append(
            QStringLiteral("Quota del piano: %1 m. Per le antenne con quota, tilt meccanico o "
                           "diagramma verticale: E = √(30·P·G) · f_H(φ') · f_V(ε') / R, con R "
                           "la distanza inclinata tra l'antenna e il punto, f_H e f_V i "
                           "diagrammi orizzontale e verticale letti agli angoli dell'antenna "
                           "inclinata del tilt meccanico t: per un "
                           "punto a φ dalla direzione dell'antenna e ε sotto l'orizzonte, "
                           "φ' = atan2(cos ε · sin φ, cos ε · cos φ · cos t + sin ε · sin t) e "
                           "ε' = asin(sin ε · cos t − cos ε · cos φ · sin t). Regola per "
                           "antenna: %2.")
                .arg(plainNumber(input.site.planeHeight), rules.join(QStringLiteral("; "))));
    }
    // Only a plan calibrated from its scale says so: the report of any other reads as before.
    // A georeferenced plan has its scale from the georeference, which says so itself.
    if (input.georeference) {
        // At most one origin of the scale is described: a georeference goes before a drawing
        // scale, and that before a measured distance. An uncalibrated plan matches none and adds
        // nothing.
        text.method.append(georeferenceText(*input.georeference, input.metresPerPixel));
        if (placeProblem)
            text.method.append(
                QStringLiteral("Le coordinate delle sorgenti e dei punti non si sono potute "
                               "calcolare. %1")
                    .arg(*placeProblem));
    } else if (input.drawingScale) {
        text.method.append(
            QStringLiteral("Planimetria calibrata dalla scala del disegno 1:%1 a %2 dpi: %3 m "
                           "per pixel.")
                .arg(plainNumber(input.drawingScale->scale),
                     resolutionText(input.drawingScale->dpi), plainNumber(input.metresPerPixel)));
    } else if (input.calibrationDistance) {
        text.method.append(
            QStringLiteral("Planimetria calibrata da una distanza di %1 m tra due punti: %2 m "
                           "per pixel.")
                .arg(fixedNumber(*input.calibrationDistance, 2),
                     plainNumber(input.metresPerPixel)));
    }
    // Only a site with buildings says how they were verified.
    if (!input.site.buildings.empty()) {
        // The single argument fills every %1 in the text. The 1.5 is typed here, so a change to
        // the height of verification must be repeated here. With ground at 2 m, eaves at 9 m and 3
        // floors, the floor k = 1 is checked at 2 + 9 / 3 + 1.5 = 6.5 m.
        text.method.append(
            QStringLiteral(
                "Edifici: ogni piano è verificato a %1 m sopra il suo pavimento (quota del "
                "terreno dell'edificio + k · altezza in gronda / numero dei piani + %1 m, k = 0 "
                "per il piano terra) in ogni pixel della tela il cui centro cade dentro il contorno "
                "dell'edificio (regola pari-dispari), con l'ambiente dell'edificio; il piano è "
                "conforme quando il limite di esposizione e il valore di attenzione sono rispettati "
                "in ogni suo pixel. La copertura praticabile è verificata a %1 m sopra la gronda "
                "con il solo limite di esposizione. Un'antenna dentro il volume di un piano lo rende "
                "non conforme.")
                .arg(fixedNumber(1.5, 2)));
        text.conventions +=
            QStringLiteral(" Nella tabella degli edifici, per ogni piano: la quota di verifica, "
                           "i valori massimi del campo, del campo su 24 ore e del quoziente di "
                           "esposizione sui pixel dell'edificio, e la posizione del quoziente "
                           "massimo.");
    }
    text.method.append(QStringLiteral("Programma: Ondaviva %1.").arg(input.programVersion));
    // There is a third case with no branch: a site without sources and without a problem leaves
    // the compliance section empty.
    if (problem) {
        text.compliance.append(QStringLiteral("Il sito non si può verificare. %1").arg(*problem));
    } else if (verification) {
        text.compliance.append(
            QStringLiteral("Norma: %1, come descritta nel Metodo.").arg(normTitle(input.norm)));
        text.complianceSentence = complianceSentence(*verification);
        if (!input.site.buildings.empty())
            text.buildingsSentence = buildingsSentence(input.site, *verification);
    }
    // Filled under the same condition under which worstOf reads it below. Its entries follow
    // planeAndHeights, so it can be used beside a newly built list of choices.
    std::vector<double> largest; // of the plane and each height, as the heights table has them
    if (!input.site.evaluationHeights.empty())
        std::tie(text.heights, largest) = heightsWithLargest(
            input.site, planCanvasSize, input.metresPerPixel, input.reference, input.norm);

    // Chosen once, so that the field map and the limits map show the same plane, height or
    // envelope.
    text.mapChoice = defaultFieldChoice(input.site);
    text.mapCaption =
        QStringLiteral("%1: curve ai livelli di disegno, dai dati del sito %2; S1, S2, ... le "
                       "sorgenti, P1, P2, ... i punti di verifica, ciascuno con il campo alla "
                       "sua quota.")
            .arg(fieldMapCaption(input.site, text.mapChoice), groundOf(input.site));
    if (!text.buildingsComply.empty())
        text.mapCaption += QStringLiteral(" Gli edifici in verde quando ogni piano è conforme, "
                                          "in rosso altrimenti.");
    // The norm is set together with its caption; without a verification both stay unset, as there
    // are no limits to draw.
    if (verified) {
        text.limitsMapNorm = input.norm;
        text.limitsMapCaption = limitsMapCaption(input.site, text.mapChoice, input.norm);
    }
    if (!input.site.evaluationHeights.empty()) {
        text.heightMaps = worstOf(planeAndHeights(input.site), largest);
        for (const FieldChoice &choice : text.heightMaps)
            text.heightMapCaptions.append(fieldMapCaption(input.site, choice));
        // One is added for the plane, which planeAndHeights puts before the evaluation heights.
        const std::size_t all = input.site.evaluationHeights.size() + 1;
        if (text.heightMaps.size() < all) {
            QStringList left;
            // Collects the heights that worstOf left out, by comparing choices for equality. If
            // maxHeightMaps were 4 and there were 7 choices, the note would say 4 of 7 and list
            // the other 3. The joined list is the last argument, so nothing is substituted inside
            // it.
            for (const FieldChoice &choice : planeAndHeights(input.site))
                if (std::find(text.heightMaps.begin(), text.heightMaps.end(), choice) ==
                    text.heightMaps.end())
                    left.append(choice.kind == FieldChoice::Kind::Plane
                                    ? plainNumber(input.site.planeHeight)
                                    : plainNumber(choice.height));
            text.heightMapsNote =
                QStringLiteral("Mappe delle %1 quote con il campo massimo più alto, su %2; le "
                               "quote %3 m non hanno una mappa propria e sono comprese "
                               "nell'inviluppo.")
                    .arg(text.heightMaps.size())
                    .arg(all)
                    .arg(left.join(QStringLiteral("; ")));
        }
    }
    return text;
}

} // namespace ondaviva
