/*
 * Turns a georeferenced site into map features and then into GeoJSON text. siteFeatures() appends
 * sources, verification points, field outlines and buildings to one list, and siteGeoJson() hands
 * that list to geoJsonText(). Positions are worked out in canvas pixels, moved onto the map with
 * mapPoint() and changed to longitude and latitude in batches, so the order in which corners are
 * collected must match the order in which they are read back. A failed change of coordinates fails
 * the whole result, never leaving a partial list. The helpers before siteFeatures() round the
 * numbers and join the loose iso-line segments.
 */
#include "workfiles/sitegeojson.h"

#include "model/buildings.h"
#include "model/compliance.h"
#include "model/field.h"
#include "model/levels.h"
#include "model/mapcoordinates.h"
#include "model/mapprojection.h"
#include "model/numbers.h"
#include "model/report.h"
#include "model/site.h"
#include "model/worksheet.h"

#include <QVariant>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace ondaviva {

namespace {

// A single as the site file writes it: 12.3, not 12.300000190734863.
double singleValue(float value)
{
    // Widening the float directly would carry its binary error into the double; going through the
    // shortest decimal text drops it.
    return shortestSingleText(value).toDouble();
}

// An invalid QVariant stands for null. NaN and the infinities end up here too, since JSON has no
// way to write them.
QVariant numberOrNull(std::optional<double> value)
{
    return value && std::isfinite(*value) ? QVariant(*value) : QVariant();
}

// A value to a number of decimals, as it is written: a GIS shows 12.35 m, not
// 12.349999999999.
double toDecimals(double value, int decimals)
{
    // With 2 decimals 12.349999 becomes 1234.9999, rounds to 1235 and gives 12.35. A value of
    // -0.001 rounds to negative zero, which compares equal to 0.0 and so is returned as plain 0.
    const double scale = std::pow(10.0, decimals);
    const double rounded = std::round(value * scale) / scale;
    return rounded == 0.0 ? 0.0 : rounded; // never -0
}

// Heights and angles to 0.01, fields to 0.0001 V/m; the exposure quotient, a sum of squared
// shares of the limits, to 0.000001, as fine as those fields tell it.
QVariant heightValue(std::optional<double> metres)
{
    // NaN or an infinity passes through the rounding unchanged and is turned into null by
    // numberOrNull().
    return numberOrNull(metres ? std::optional(toDecimals(*metres, 2)) : std::nullopt);
}
QVariant angleValue(std::optional<double> degrees)
{
    return heightValue(degrees);
}
QVariant fieldValue(std::optional<double> volts)
{
    return numberOrNull(volts && std::isfinite(*volts) ? std::optional(toDecimals(*volts, 4))
                                                       : std::nullopt);
}
QVariant quotientValue(std::optional<double> quotient)
{
    return numberOrNull(quotient && std::isfinite(*quotient)
                            ? std::optional(toDecimals(*quotient, 6))
                            : std::nullopt);
}

// The marching squares' pieces that run along the plan's edge: both their ends lie between
// the outermost pixel centres and the samples outside the canvas, which count as below every
// level. There the line is the plan's edge, not the level.
bool alongThePlanEdge(const QLineF &segment, QSize canvas)
{
    // Pixel centres lie on whole coordinates, from 0 to the width or height less 1. On a canvas
    // 100 wide, x = -0.5 and x = 99.3 are outside, while 0 and 99 are not.
    const auto outside = [canvas](QPointF p) {
        return p.x() < 0.0 || p.y() < 0.0 || p.x() > canvas.width() - 1 ||
               p.y() > canvas.height() - 1;
    };
    // Both ends must be outside: a piece with one end within the pixel centres belongs to a line
    // running off the plan, and dropping it would cut that line short.
    return outside(segment.p1()) && outside(segment.p2());
}

// Whether a level's region touches the plan's edge: then the plan does not hold the whole
// outline.
bool reachesTheEdge(const FieldMap &field, float level)
{
    const int width = field.size.width();
    const int height = field.size.height();
    // Only the border pixels are tested, the top and bottom rows here and the outer columns below.
    // A pixel exactly at the level counts as inside the region.
    for (int x = 0; x < width; ++x)
        if (field.at(x, 0) >= level || field.at(x, height - 1) >= level)
            return true;
    for (int y = 0; y < height; ++y)
        if (field.at(0, y) >= level || field.at(width - 1, y) >= level)
            return true;
    return false;
}

// The marching squares' segments joined end to end into lines: a GIS shows an outline, not
// thousands of loose pieces. Ends are compared exactly: neighbouring cells compute a shared
// crossing alike.
std::vector<std::vector<QPointF>> joinedLines(const std::vector<QLineF> &segments)
{
    using Key = std::pair<double, double>;
    const auto key = [](QPointF p) { return Key(p.x(), p.y()); };
    // Each segment is listed twice, once under each end, because neighbouring segments may run in
    // opposite directions and must be found from either. Several segments can share an end, hence
    // a multimap.
    std::multimap<Key, std::size_t> byEnd;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        byEnd.emplace(key(segments[i].p1()), i);
        byEnd.emplace(key(segments[i].p2()), i);
    }
    std::vector<bool> used(segments.size(), false);
    // The other end of an unused segment that touches `at`, marked used; none when there is
    // no such segment.
    const auto next = [&](QPointF at) -> std::optional<QPointF> {
        const auto [from, to] = byEnd.equal_range(key(at));
        for (auto it = from; it != to; ++it) {
            const std::size_t i = it->second;
            // The segment just walked is also listed under the end it led to; without this test
            // the walk would turn straight back along it.
            if (used[i])
                continue;
            used[i] = true;
            return segments[i].p1() == at ? segments[i].p2() : segments[i].p1();
        }
        return std::nullopt;
    };
    std::vector<std::vector<QPointF>> lines;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        // A segment of no length starts no line, but a walk may still pass through one; the
        // repeated position it adds is removed further down.
        if (used[i] || segments[i].p1() == segments[i].p2())
            continue;
        used[i] = true;
        std::vector<QPointF> forward{segments[i].p1(), segments[i].p2()};
        // The line grows from the second end of its first segment, then from the first end, since
        // that segment may lie in the middle. Given A-B, C-B and D-A, the forward walk gives A, B,
        // C and the backward one D, which join as D, A, B, C. A closed outline comes back to its
        // start in the forward walk, so its first and last positions are the same.
        while (const std::optional<QPointF> p = next(forward.back()))
            forward.push_back(*p);
        std::vector<QPointF> backward;
        while (const std::optional<QPointF> p =
                   next(backward.empty() ? forward.front() : backward.back()))
            backward.push_back(*p);
        std::reverse(backward.begin(), backward.end());
        backward.insert(backward.end(), forward.begin(), forward.end());
        // A crossing on a pixel centre ends pieces of no length: one position, not two.
        backward.erase(std::unique(backward.begin(), backward.end()), backward.end());
        // Less than two distinct positions make no line.
        if (backward.size() >= 2)
            lines.push_back(std::move(backward));
    }
    return lines;
}

} // namespace

Read<std::vector<GeoFeature>> siteFeatures(const SiteFile &file, const FieldChoice &choice)
{
    using Features = Read<std::vector<GeoFeature>>;
    if (!file.georeference)
        return Features::failed(QStringLiteral("Il sito non è georeferenziato: il GeoJSON vuole "
                                               "una planimetria posta sulla carta."));
    const Georeference &georeference = *file.georeference;
    const Site &site = file.site;
    // Its sources, azimuths and points are read below by the same index as the site's own lists.
    const Read<SiteCoordinates> coordinates =
        siteCoordinates(site, georeference, file.metresPerPixel);
    if (!coordinates)
        return Features::failed(coordinates.error());

    std::vector<GeoFeature> features;
    for (std::size_t i = 0; i < site.sources.size(); ++i) {
        const Source &source = site.sources[i];
        const double eirp = eirpWatts(source);
        GeoFeature feature;
        // One part holding one position. The shape is left at its default for sources and points;
        // outlines and buildings set theirs.
        feature.parts = {{coordinates->sources[i].longitudeLatitude}};
        feature.properties = {
            {QStringLiteral("kind"), QStringLiteral("source")},
            {QStringLiteral("name"), mapSourceLabel(i)},
            {QStringLiteral("antenna"), source.antennaName},
            {QStringLiteral("frequencyMHz"),
             numberOrNull(source.frequencyMHz > 0.0 ? std::optional(source.frequencyMHz)
                                                    : std::nullopt)},
            {QStringLiteral("powerW"), singleValue(source.powerW)},
            // To the hundredth of a watt, as the report gives it.
            {QStringLiteral("eirpW"), std::round(eirp * 100.0) / 100.0},
            {QStringLiteral("height"), heightValue(source.height)},
            {QStringLiteral("azimuth"), angleValue(coordinates->azimuths[i])},
            // A vertical pattern's drawing is already its vertical plane: no tilt of its own.
            {QStringLiteral("mechanicalTilt"),
             angleValue(source.lobeKind == QLatin1String("1")
                            ? std::nullopt
                            : std::optional(source.mechanicalTilt))},
            {QStringLiteral("alpha24h"), source.alpha24h}};
        // The properties keep their order, so the label goes in at index 2, right after kind and
        // name. With an empty label the key is left out, not written as null.
        if (!source.label.isEmpty())
            feature.properties.insert(feature.properties.begin() + 2,
                                      {QStringLiteral("label"), source.label});
        features.push_back(std::move(feature));
    }

    // As --verifica: a site without sources complies everywhere.
    const bool verifiable = !unverifiableProblem(site);
    const SiteVerification verification =
        verifiable ? verifySite(site, file.norm) : SiteVerification{};
    // Computed whether or not the site can be verified, so a point has its momentary field even
    // when its verdict is null.
    const std::vector<double> totals = totalFieldsAtPoints(site);
    for (std::size_t i = 0; i < site.verificationPoints.size(); ++i) {
        const VerificationPoint &point = site.verificationPoints[i];
        GeoFeature feature;
        feature.parts = {{coordinates->points[i].longitudeLatitude}};
        feature.properties = {
            {QStringLiteral("kind"), QStringLiteral("point")},
            {QStringLiteral("name"), point.name.isEmpty() ? mapPointLabel(i) : point.name},
            {QStringLiteral("height"), heightValue(heightOf(point, site))},
            {QStringLiteral("environment"), environmentId(point.environment)},
            {QStringLiteral("field"), fieldValue(totals[i])}};
        if (verifiable) {
            const PointVerdict &verdict = verification.points[i];
            feature.properties.emplace_back(QStringLiteral("field24h"),
                                            fieldValue(verdict.field24h));
            feature.properties.emplace_back(QStringLiteral("exposureQuotient"),
                                            quotientValue(verdict.exposureQuotient));
            feature.properties.emplace_back(QStringLiteral("complies"), verdict.complies);
        } else {
            // The keys are written with null values so that points carry the same set of
            // properties in either case.
            for (const char *name : {"field24h", "exposureQuotient", "complies"})
                feature.properties.emplace_back(QLatin1String(name), QVariant());
        }
        features.push_back(std::move(feature));
    }

    // The outlines, all their corners changed to WGS84 at once.
    const FieldMap field = fieldChoiceMap(site, choice, planCanvasSize);
    // One level's outline, held until the corners of all levels have been changed together. Its
    // lines start in canvas pixels and are overwritten in place with longitude and latitude.
    struct Outline
    {
        float level;
        bool reachesEdge;
        std::vector<std::vector<QPointF>> lines;
    };
    std::vector<Outline> outlines;
    std::vector<QPointF> corners;
    for (const FieldLevel &level : drawingOrder(file.levels)) {
        std::vector<QLineF> segments = isoFieldLines(field, level.volts);
        // Tested before the edge pieces are removed. A level exceeded over the whole plan can have
        // nothing but edge pieces; it still gets its feature, without lines and with
        // reachesPlanEdge true.
        if (segments.empty())
            continue;
        std::erase_if(segments,
                      [&](const QLineF &segment) { return alongThePlanEdge(segment, field.size); });
        std::vector<std::vector<QPointF>> lines = joinedLines(segments);
        for (const std::vector<QPointF> &line : lines)
            for (const QPointF canvas : line)
                corners.push_back(mapPoint(georeference, file.metresPerPixel, canvas));
        outlines.push_back({level.volts, reachesTheEdge(field, level.volts), std::move(lines)});
    }
    const Read<std::vector<QPointF>> changed = toLongitudeLatitude(georeference.crs, corners);
    if (!changed)
        return Features::failed(changed.error());
    // Walks the changed corners in the order they were collected: by level, then line, then
    // corner. Skipping or reordering a line between the two loops would shift every later
    // position.
    std::size_t next = 0;
    for (Outline &outline : outlines) {
        for (std::vector<QPointF> &line : outline.lines)
            for (QPointF &corner : line)
                corner = (*changed)[next++];
        GeoFeature feature;
        feature.shape = GeoFeature::Shape::MultiLineString;
        feature.parts = std::move(outline.lines);
        feature.properties = {{QStringLiteral("kind"), QStringLiteral("outline")},
                              {QStringLiteral("level"), fieldValue(singleValue(outline.level))},
                              {QStringLiteral("reachesPlanEdge"), outline.reachesEdge}};
        features.push_back(std::move(feature));
    }

    // The buildings, their outlines changed to WGS84 at once, each with its worst floor.
    corners.clear();
    // The corners go in building by building, each outline followed by its holes; the loop that
    // slices them relies on this order.
    for (const Building &building : site.buildings) {
        for (const QPointF canvas : building.outline)
            corners.push_back(mapPoint(georeference, file.metresPerPixel, canvas));
        for (const std::vector<QPointF> &hole : building.holes)
            for (const QPointF canvas : hole)
                corners.push_back(mapPoint(georeference, file.metresPerPixel, canvas));
    }
    const Read<std::vector<QPointF>> outlines84 = toLongitudeLatitude(georeference.crs, corners);
    if (!outlines84)
        return Features::failed(outlines84.error());
    // The outlines left the index at their own end, and this list starts afresh. If building 0 has
    // 4 outline corners and a hole of 4, it takes positions 0 to 3 and 4 to 7, and building 1
    // starts at 8.
    next = 0;
    for (std::size_t b = 0; b < site.buildings.size(); ++b) {
        const Building &building = site.buildings[b];
        GeoFeature feature;
        feature.shape = GeoFeature::Shape::Polygon;
        feature.parts = {std::vector<QPointF>(outlines84->begin() + std::ptrdiff_t(next),
                                              outlines84->begin() +
                                                  std::ptrdiff_t(next + building.outline.size()))};
        next += building.outline.size();
        // The courtyards as the polygon's inner rings.
        for (const std::vector<QPointF> &hole : building.holes) {
            feature.parts.emplace_back(outlines84->begin() + std::ptrdiff_t(next),
                                       outlines84->begin() + std::ptrdiff_t(next + hole.size()));
            next += hole.size();
        }
        feature.properties = {{QStringLiteral("kind"), QStringLiteral("building")},
                              {QStringLiteral("name"), building.name},
                              {QStringLiteral("height"), heightValue(building.height)},
                              {QStringLiteral("floors"), building.floors},
                              {QStringLiteral("base"), heightValue(building.base)},
                              {QStringLiteral("environment"), environmentId(building.environment)},
                              {QStringLiteral("roof"), building.roof}};
        // Without a use both keys are left out, so an absent "sensitive" means unknown, not false.
        if (!building.use.isEmpty()) {
            feature.properties.emplace_back(QStringLiteral("use"), building.use);
            feature.properties.emplace_back(QStringLiteral("sensitive"),
                                            isSensitiveUse(building.use));
        }
        // A site that was not verified has an empty list of verdicts, so the index is checked
        // before it is used.
        const BuildingVerdict *verdict =
            verifiable && b < verification.buildings.size() ? &verification.buildings[b] : nullptr;
        // Stays null also when the verdict names no worst floor; such a building gets the same
        // null values as an unverified one.
        const LevelVerdict *worst =
            verdict && verdict->worst ? &verdict->levels.at(std::size_t(*verdict->worst)) : nullptr;
        if (worst) {
            feature.properties.emplace_back(QStringLiteral("field"), fieldValue(worst->field));
            feature.properties.emplace_back(QStringLiteral("field24h"),
                                            fieldValue(worst->field24h));
            feature.properties.emplace_back(QStringLiteral("exposureQuotient"),
                                            quotientValue(worst->exposureQuotient));
            // Every floor's verdict, not only the worst's: a map colours the building by it.
            feature.properties.emplace_back(QStringLiteral("complies"), verdict->complies);
            feature.properties.emplace_back(QStringLiteral("levelHeight"),
                                            heightValue(worst->level.height));
        } else {
            for (const char *name :
                 {"field", "field24h", "exposureQuotient", "complies", "levelHeight"})
                feature.properties.emplace_back(QLatin1String(name), QVariant());
        }
        features.push_back(std::move(feature));
    }
    return features;
}

Read<QByteArray> siteGeoJson(const SiteFile &file, const FieldChoice &choice)
{
    // A refusal is passed on with its reason unchanged, and no text is made.
    const Read<std::vector<GeoFeature>> features = siteFeatures(file, choice);
    if (!features)
        return Read<QByteArray>::failed(features.error());
    return geoJsonText(*features);
}

} // namespace ondaviva
