/*
 * Judges a site's verification points and buildings against a norm and reports the outcome as a
 * sentence or as JSON. verifySite() takes one row of fields a point from sourceFieldsAtPoints(),
 * hands each row to verdictOf(), then adds the floors from verifyBuildings(). The norm enters
 * through exposureLimit() and attentionValue(). Rows, verdicts and names are matched by position
 * alone, so the site's lists must stay unchanged between the verification and its report.
 * unverifiableProblem() has to find nothing first, because each source's limit is read from its
 * frequency.
 */
#include "model/compliance.h"

#include "model/buildings.h"
#include "model/field.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <array>
#include <cmath>
#include <map>
#include <utility>

namespace ondaviva {

namespace {

struct NormName
{
    Norm norm;
    const char *id;
    const char *title;
};

// The order here is the order normIds() offers. A norm without an entry would get an empty id and
// an empty title from the lookups below, so a new one needs its row and a larger array size.
constexpr std::array<NormName, 3> normNames{{
    {Norm::It2024, "it-2024",
     "DPCM 8 luglio 2003 come modificato dalla L. 214/2023 (valore di attenzione 15 V/m)"},
    {Norm::It2003, "it-2003",
     "DPCM 8 luglio 2003 con la media sulle 24 ore della L. 221/2012 (valore di attenzione 6 "
     "V/m)"},
    {Norm::Icnirp2020, "icnirp-2020", "ICNIRP 2020, popolazione, corpo intero"},
}};

struct EnvironmentName
{
    Environment environment;
    const char *id;
    const char *text;
};

constexpr std::array<EnvironmentName, 4> environmentNames{{
    {Environment::Outdoor, "outdoor", "esterno"},
    {Environment::IndoorWithWindows, "indoorWithWindows", "interno con finestre"},
    {Environment::IndoorNoWindows, "indoorNoWindows", "interno senza finestre"},
    {Environment::ExposureOnly, "exposureOnly", "solo limite di esposizione"},
}};

// A JSON number, or null where there is none (JSON has no infinity: a point on an antenna).
QJsonValue numberOrNull(std::optional<double> value)
{
    if (!value || !std::isfinite(*value))
        return QJsonValue::Null;
    return *value;
}

} // namespace

QString normId(Norm norm)
{
    for (const NormName &name : normNames)
        if (name.norm == norm)
            return QString::fromLatin1(name.id);
    return {};
}

// The match is exact, case included: "it-2003" gives a norm, "IT-2003" gives nothing.
std::optional<Norm> normFromId(const QString &id)
{
    for (const NormName &name : normNames)
        if (id == QLatin1String(name.id))
            return name.norm;
    return std::nullopt;
}

QStringList normIds()
{
    QStringList ids;
    for (const NormName &name : normNames)
        ids << QString::fromLatin1(name.id);
    return ids;
}

QString normTitle(Norm norm)
{
    for (const NormName &name : normNames)
        if (name.norm == norm)
            return QString::fromUtf8(name.title);
    return {};
}

// The tests run upwards in frequency and each relies on the one before having returned, so a
// band's upper edge belongs to that band: under the Italian norms 3 MHz still gives 60 V/m and
// 3000 MHz still gives 20 V/m.
double exposureLimit(Norm norm, double f)
{
    // The four ICNIRP bands nearly meet at their edges: at 30 MHz the first gives about 27.7, at
    // 400 MHz the third would start from 1.375 * 20 = 27.5, and at 2000 MHz it reaches 61.5
    // against the constant 61.4 above.
    if (norm == Norm::Icnirp2020) {
        if (f <= 30.0)
            return 300.0 / std::pow(f, 0.7);
        if (f <= 400.0)
            return 27.7;
        if (f <= 2000.0)
            return 1.375 * std::sqrt(f);
        return std::sqrt(10.0 * 377.0);
    }
    if (f <= 3.0)
        return 60.0;
    if (f <= 3000.0)
        return 20.0;
    return 40.0;
}

std::optional<double> attentionValue(Norm norm)
{
    switch (norm) {
    case Norm::It2024:
        return 15.0;
    case Norm::It2003:
        return 6.0;
    // Leaves the switch for the empty result, which verdictOf() takes to mean that there is no
    // 24-hour test at all.
    case Norm::Icnirp2020:
        break;
    }
    return std::nullopt;
}

// The factor applies to E^2, not to E. Above 400 MHz it is about 0.25, so 6 V/m outside counts as
// sqrt(36 * 0.25) = 3 V/m behind a wall without windows; up to 400 MHz it is about 0.5.
double wallFactor(Environment environment, double frequencyMHz)
{
    if (environment != Environment::IndoorNoWindows)
        return 1.0;
    return std::pow(10.0, frequencyMHz <= 400.0 ? -0.3 : -0.6);
}

QString environmentId(Environment environment)
{
    for (const EnvironmentName &name : environmentNames)
        if (name.environment == environment)
            return QString::fromLatin1(name.id);
    return {};
}

std::optional<Environment> environmentFromId(const QString &id)
{
    for (const EnvironmentName &name : environmentNames)
        if (id == QLatin1String(name.id))
            return name.environment;
    return std::nullopt;
}

QString environmentText(Environment environment)
{
    for (const EnvironmentName &name : environmentNames)
        if (name.environment == environment)
            return QString::fromUtf8(name.text);
    return {};
}

double heightOf(const VerificationPoint &point, const Site &site)
{
    // A point's own height of 0 is kept: the plan's plane stands in for a height that is absent,
    // not for one that is zero.
    return point.height.value_or(site.planeHeight);
}

// Each row follows the order of site.sources, which verdictOf() needs to pair a field with its
// frequency. With 20 points at two heights and 3 sources, 6 outlines are worked out instead of 60.
// Heights share outlines when they are equal as doubles.
std::vector<std::vector<double>> sourceFieldsAtPoints(const Site &site)
{
    // The outlines depend on the height they are read at: worked out once for each height.
    std::map<double, std::vector<SourceOutline>> byHeight;
    std::vector<std::vector<double>> fields;
    fields.reserve(site.verificationPoints.size());
    for (const VerificationPoint &point : site.verificationPoints) {
        const double height = heightOf(point, site);
        auto found = byHeight.find(height);
        if (found == byHeight.end()) {
            std::vector<SourceOutline> outlines;
            outlines.reserve(site.sources.size());
            for (const Source &source : site.sources)
                outlines.push_back(unitOutline(source, height));
            // emplace() returns the place of the new entry, so from here on the iterator is valid
            // whether the height was known or new.
            found = byHeight.emplace(height, std::move(outlines)).first;
        }
        std::vector<double> row;
        row.reserve(found->second.size());
        for (const SourceOutline &outline : found->second)
            row.push_back(fieldAt(outline, point.at));
        fields.push_back(std::move(row));
    }
    return fields;
}

std::vector<double> totalFieldsAtPoints(const Site &site)
{
    std::vector<double> totals;
    for (const std::vector<double> &fields : sourceFieldsAtPoints(site))
        totals.push_back(totalField(fields));
    return totals;
}

// Stops at the first source without a usable frequency, so the message names one source even when
// several lack it. The number is filled in before the antenna's name, so a percent sign in the
// name is not taken for a placeholder.
std::optional<QString> unverifiableProblem(const Site &site)
{
    for (std::size_t i = 0; i < site.sources.size(); ++i)
        if (!usableFrequency(site.sources[i].frequencyMHz))
            return QStringLiteral("La sorgente %1 (%2) non ha la frequenza: inserirla in "
                                  "'Frequenza (MHz)' nella finestra Sorgenti.")
                .arg(i + 1)
                .arg(site.sources[i].antennaName);
    return std::nullopt;
}

// Two tests on the same fields. With two sources at 900 MHz giving 12 and 10 V/m under It2024, the
// quotient is 144 / 400 + 100 / 400 = 0.61, so the limit holds; outdoors with alpha24h at 1 the
// 24-hour field is sqrt(244) = 15.6 V/m, above 15, so the point fails all the same. There must be
// no more fields than the site has sources.
PointVerdict verdictOf(const Site &site, Norm norm, Environment environment,
                       std::span<const double> fields)
{
    const std::optional<double> attention = attentionValue(norm);
    PointVerdict verdict;
    PowerSum sum;
    PowerSum sum24h;
    // Below any possible term, so that even a source with a field of 0 becomes the dominant one;
    // the result stays empty only when there are no fields. On a tie the earlier source is kept.
    double largestTerm = -1.0;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const Source &source = site.sources[i];
        const double e = fields[i];
        const double term = e * e / std::pow(exposureLimit(norm, source.frequencyMHz), 2.0);
        sum.add(e);
        // The daily share and the walls weigh the 24-hour sum alone; the exposure quotient above
        // uses the full field.
        sum24h.add(e, source.alpha24h * wallFactor(environment, source.frequencyMHz));
        verdict.exposureQuotient += term;
        if (term > largestTerm) {
            largestTerm = term;
            verdict.dominantSource = int(i);
        }
    }
    verdict.field = sum.total();
    verdict.limitHolds = verdict.exposureQuotient <= 1.0;
    // Without an attention value field24h stays empty and attentionHolds keeps its initial true.
    // For ExposureOnly the 24-hour field is still worked out and reported, but it cannot fail the
    // place.
    if (attention) {
        verdict.field24h = sum24h.total();
        verdict.attentionHolds =
            environment == Environment::ExposureOnly || *verdict.field24h <= *attention;
    }
    verdict.complies = verdict.limitHolds && verdict.attentionHolds;
    return verdict;
}

SiteVerification verifySite(const Site &site, Norm norm)
{
    SiteVerification verification;
    verification.norm = norm;
    verification.attentionValue = attentionValue(norm);
    const std::vector<std::vector<double>> fields = sourceFieldsAtPoints(site);
    verification.points.reserve(fields.size());
    for (std::size_t p = 0; p < fields.size(); ++p) {
        const PointVerdict verdict =
            verdictOf(site, norm, site.verificationPoints[p].environment, fields[p]);
        // Starts from true and, once false, stays false. A site with neither points nor buildings
        // therefore counts as complying, which complianceSentence() has to catch for itself.
        verification.complies = verification.complies && verdict.complies;
        verification.points.push_back(verdict);
    }
    verification.buildings = verifyBuildings(site, norm);
    for (const BuildingVerdict &building : verification.buildings)
        verification.complies = verification.complies && building.complies;
    return verification;
}

// The factors multiply E, not E^2: a limit of 20 V/m gives 0.05, so a single source reaches 1
// exactly where its field is 20 V/m. They follow the order of site.sources.
std::vector<double> quotientScales(const Site &site, Norm norm)
{
    std::vector<double> scales;
    for (const Source &source : site.sources)
        scales.push_back(1.0 / exposureLimit(norm, source.frequencyMHz));
    return scales;
}

// The root is needed because alpha24h weighs E^2 in verdictOf(): a share of 0.25 halves the field.
// Walls are left out.
std::vector<double> dailyScales(const Site &site)
{
    std::vector<double> scales;
    for (const Source &source : site.sources)
        scales.push_back(std::sqrt(source.alpha24h));
    return scales;
}

QString complianceSentence(const SiteVerification &verification)
{
    // Must come before the tests of complies, which is true for a site with nothing to verify.
    if (verification.points.empty() && verification.buildings.empty())
        return QStringLiteral("Il sito non ha punti di verifica: segnarli con Ctrl + clic sulla "
                              "planimetria.");
    if (verification.complies && verification.buildings.empty())
        return QStringLiteral("Tutti i punti di verifica sono conformi (%1).")
            .arg(normTitle(verification.norm));
    if (verification.complies)
        return QStringLiteral("Tutti i punti di verifica e tutti i piani degli edifici sono "
                              "conformi (%1).")
            .arg(normTitle(verification.norm));
    // Gathers the failures alone, points first and then floors, as "P2 supera il valore di
    // attenzione". P and E count from 1, while the level's index goes to levelName() counted from
    // 0.
    QStringList failing;
    for (std::size_t i = 0; i < verification.points.size(); ++i)
        if (!verification.points[i].complies)
            failing << QStringLiteral("P%1 %2").arg(i + 1).arg(verdictText(verification.points[i]));
    for (std::size_t b = 0; b < verification.buildings.size(); ++b) {
        const std::vector<LevelVerdict> &levels = verification.buildings[b].levels;
        for (std::size_t k = 0; k < levels.size(); ++k)
            if (!levels[k].complies)
                failing << QStringLiteral("E%1 %2 %3")
                               .arg(b + 1)
                               .arg(levelName(levels[k].level, int(k)).toLower(),
                                    levelVerdictText(levels[k]));
    }
    return QStringLiteral("Non sono conformi (%1): %2.")
        .arg(normTitle(verification.norm), failing.join(QStringLiteral("; ")));
}

QString verdictText(const PointVerdict &verdict)
{
    // The double failure is tested first; after either single test it would never be reached and
    // the text would name one excess out of two.
    if (!verdict.limitHolds && !verdict.attentionHolds)
        return QStringLiteral("supera il limite di esposizione e il valore di attenzione");
    if (!verdict.limitHolds)
        return QStringLiteral("supera il limite di esposizione");
    if (!verdict.attentionHolds)
        return QStringLiteral("supera il valore di attenzione");
    return QStringLiteral("conforme");
}

namespace {

// A source's label as the JSON gives it: null for none, or for no source.
QJsonValue labelOrNull(const Site &site, std::optional<int> source)
{
    // The range tests must precede the indexing, and the cast to an unsigned type must follow the
    // test for negative numbers.
    if (!source || *source < 0 || std::size_t(*source) >= site.sources.size() ||
        site.sources[std::size_t(*source)].label.isEmpty())
        return QJsonValue(QJsonValue::Null);
    return site.sources[std::size_t(*source)].label;
}

} // namespace

// Describes a verification already made and judges nothing again. The verification must come from
// this same site, since points are looked up by their index. QJsonObject keeps its keys sorted, so
// the order in which they are inserted here does not show in the output.
QByteArray verificationJson(const Site &site, const SiteVerification &verification,
                            const std::optional<SiteCoordinates> &coordinates)
{
    QJsonArray points;
    for (std::size_t p = 0; p < verification.points.size(); ++p) {
        const VerificationPoint &point = site.verificationPoints[p];
        const PointVerdict &verdict = verification.points[p];
        // dominantSource is an index from 0 into the "sources" array below, unlike the sentence,
        // which numbers from 1. A field that is infinite or absent becomes null.
        QJsonObject object{
            {QLatin1String("x"), point.at.x()},
            {QLatin1String("y"), point.at.y()},
            {QLatin1String("height"), heightOf(point, site)},
            {QLatin1String("environment"), environmentId(point.environment)},
            {QLatin1String("field"), numberOrNull(verdict.field)},
            {QLatin1String("exposureQuotient"), numberOrNull(verdict.exposureQuotient)},
            {QLatin1String("field24h"), numberOrNull(verdict.field24h)},
            {QLatin1String("dominantSource"),
             verdict.dominantSource ? QJsonValue(*verdict.dominantSource) : QJsonValue()},
            {QLatin1String("complies"), verdict.complies},
            {QLatin1String("name"), point.name},
            {QLatin1String("dominantSourceLabel"), labelOrNull(site, verdict.dominantSource)},
        };
        if (coordinates && p < coordinates->points.size()) {
            const MapPlace &place = coordinates->points[p];
            // Rounded to the millimetre: 1234.56789 becomes 1234568 / 1000 = 1234.568.
            object.insert(QLatin1String("east"), std::round(place.eastNorth.x() * 1000.0) / 1000.0);
            object.insert(QLatin1String("north"),
                          std::round(place.eastNorth.y() * 1000.0) / 1000.0);
            // The pair holds longitude in x and latitude in y, hence the crossed reading.
            object.insert(QLatin1String("latitude"), mapDegrees(place.longitudeLatitude.y()));
            object.insert(QLatin1String("longitude"), mapDegrees(place.longitudeLatitude.x()));
        }
        points.append(object);
    }
    QJsonArray sources;
    for (std::size_t i = 0; i < site.sources.size(); ++i) {
        const Source &source = site.sources[i];
        // A frequency not above 0 is written as null, so a reader does not take it for a real one.
        QJsonObject object{
            {QLatin1String("label"), labelOrNull(site, int(i))},
            {QLatin1String("antenna"), source.antennaName},
            {QLatin1String("frequencyMHz"), source.frequencyMHz > 0.0
                                                ? QJsonValue(source.frequencyMHz)
                                                : QJsonValue(QJsonValue::Null)},
            {QLatin1String("powerW"), double(source.powerW)},
            {QLatin1String("height"), source.height},
        };
        if (coordinates && i < coordinates->sources.size()) {
            const MapPlace &place = coordinates->sources[i];
            object.insert(QLatin1String("east"), std::round(place.eastNorth.x() * 1000.0) / 1000.0);
            object.insert(QLatin1String("north"),
                          std::round(place.eastNorth.y() * 1000.0) / 1000.0);
            // A source beyond the end of the azimuth list is treated like one without an azimuth:
            // the key is written with null.
            const std::optional<double> azimuth =
                i < coordinates->azimuths.size() ? coordinates->azimuths[i] : std::nullopt;
            object.insert(QLatin1String("azimuth"),
                          azimuth ? QJsonValue(*azimuth) : QJsonValue(QJsonValue::Null));
        }
        sources.append(object);
    }
    QJsonObject root{
        {QLatin1String("sources"), sources},
        {QLatin1String("norm"), normId(verification.norm)},
        {QLatin1String("attentionValue"), numberOrNull(verification.attentionValue)},
        {QLatin1String("complies"), verification.complies},
        {QLatin1String("points"), points},
    };
    // Without buildings the key is left out altogether, not written as an empty array.
    if (!site.buildings.empty()) {
        QJsonArray buildings;
        for (std::size_t b = 0; b < verification.buildings.size(); ++b) {
            const BuildingVerdict &verdict = verification.buildings[b];
            QJsonArray floors;
            for (const LevelVerdict &level : verdict.levels) {
                // x and y are the place of the largest exposure quotient; the largest field and
                // 24-hour field may lie elsewhere on the floor. They are null for a level verified
                // at no point, where quotientAt marks no place.
                floors.append(QJsonObject{
                    {QLatin1String("height"), level.level.height},
                    {QLatin1String("environment"), environmentId(level.level.environment)},
                    {QLatin1String("field"), numberOrNull(level.field)},
                    {QLatin1String("field24h"), numberOrNull(level.field24h)},
                    {QLatin1String("exposureQuotient"), numberOrNull(level.exposureQuotient)},
                    {QLatin1String("complies"), level.complies},
                    {QLatin1String("x"), level.points > 0 ? QJsonValue(level.quotientAt.x())
                                                          : QJsonValue(QJsonValue::Null)},
                    {QLatin1String("y"), level.points > 0 ? QJsonValue(level.quotientAt.y())
                                                          : QJsonValue(QJsonValue::Null)},
                });
            }
            QJsonObject building{
                {QLatin1String("name"), site.buildings[b].name},
                {QLatin1String("complies"), verdict.complies},
                {QLatin1String("floors"), floors},
            };
            // Only a school, a hospital or a care home says so.
            if (b < site.buildings.size() && isSensitiveUse(site.buildings[b].use))
                building.insert(QLatin1String("sensitive"), true);
            buildings.append(building);
        }
        root.insert(QLatin1String("buildings"), buildings);
    }
    // The presence of "crs" tells a reader that the output was made with map coordinates.
    if (coordinates)
        root.insert(QLatin1String("crs"), coordinates->crs);
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

} // namespace ondaviva
