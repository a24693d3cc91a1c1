#include "model/buildings.h"

#include "model/field.h"
#include "model/numbers.h"
#include "model/ranges.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <map>

namespace ondaviva {

namespace {

// Floors are verified this far above the floor, as Italian rules ask.
constexpr double aboveFloor = 1.5;

// The x of the crossings of the outline's edges with the row at y, sorted: an edge counts when
// its ends lie on either side of y, the lower end included (the crossing-number rule).
std::vector<double> rowCrossings(std::span<const QPointF> outline, double y)
{
    std::vector<double> xs;
    const std::size_t n = outline.size();
    for (std::size_t i = 0; i < n; ++i) {
        const QPointF a = outline[i];
        const QPointF b = outline[(i + 1) % n];
        if ((a.y() > y) != (b.y() > y))
            xs.push_back(a.x() + (y - a.y()) * (b.x() - a.x()) / (b.y() - a.y()));
    }
    std::sort(xs.begin(), xs.end());
    return xs;
}

// Where each of a level's three largest values is reached, and the exact rule's values there.
struct Largest
{
    std::size_t field = 0, daily = 0, quotient = 0; // indices into the pixels
};

} // namespace

int defaultFloors(double height)
{
    return std::max(1, static_cast<int>(std::lround(height / 3.0)));
}

std::vector<BuildingLevel> buildingLevels(const Building &building, double planeHeight)
{
    std::vector<BuildingLevel> levels;
    if (building.floors < 1)
        return levels;
    const double ground = planeHeight + building.base;
    const double storey = building.height / building.floors;
    for (int k = 0; k < building.floors; ++k) {
        BuildingLevel level;
        level.bottom = ground + k * storey;
        level.top = k + 1 == building.floors ? ground + building.height : ground + (k + 1) * storey;
        level.height = level.bottom + aboveFloor;
        level.environment = building.environment;
        levels.push_back(level);
    }
    if (building.roof) {
        BuildingLevel roof;
        roof.bottom = roof.top = ground + building.height;
        roof.height = roof.bottom + aboveFloor;
        roof.environment = Environment::ExposureOnly;
        roof.roof = true;
        levels.push_back(roof);
    }
    return levels;
}

std::optional<QString> buildingProblem(const Building &building)
{
    const QString name = building.name.isEmpty()
                             ? QStringLiteral("L'edificio")
                             : QStringLiteral("L'edificio \"%1\"").arg(building.name);
    if (building.outline.size() < 3)
        return QStringLiteral("%1 ha meno di 3 vertici.").arg(name);
    if (building.outline.size() > std::size_t(maxBuildingCorners))
        return QStringLiteral("%1 ha più di %2 vertici.").arg(name).arg(maxBuildingCorners);
    for (const QPointF &corner : building.outline)
        if (!std::isfinite(corner.x()) || !std::isfinite(corner.y()))
            return QStringLiteral("%1 ha un vertice che non è un numero.").arg(name);
    const auto outOfRange = [&](Quantity quantity, double value) -> std::optional<QString> {
        const ValueRange &range = rangeOf(quantity);
        if (range.contains(value))
            return std::nullopt;
        const QString unit = QString::fromUtf8(range.unit.data(), qsizetype(range.unit.size()));
        const QString bounds =
            range.minimumIncluded
                ? QStringLiteral("da %1 a %2").arg(range.minimumText(), range.maximumText())
                : QStringLiteral("oltre %1 e fino a %2")
                      .arg(range.minimumText(), range.maximumText());
        return QStringLiteral("%1: '%2' deve essere un numero %3%4.")
            .arg(name, range.captionText(), bounds,
                 unit.isEmpty() ? QString() : QStringLiteral(" ") + unit);
    };
    if (auto problem = outOfRange(Quantity::BuildingHeight, building.height))
        return problem;
    if (auto problem = outOfRange(Quantity::BuildingFloors, building.floors))
        return problem;
    return outOfRange(Quantity::BuildingBase, building.base);
}

bool insideOutline(std::span<const QPointF> outline, QPointF point)
{
    const std::vector<double> xs = rowCrossings(outline, point.y());
    const auto after = std::upper_bound(xs.begin(), xs.end(), point.x());
    return (xs.end() - after) % 2 == 1;
}

std::vector<QPoint> pixelsInside(std::span<const QPointF> outline, QSize size)
{
    std::vector<QPoint> pixels;
    if (outline.size() < 3)
        return pixels;
    double top = outline.front().y(), bottom = top;
    for (const QPointF &corner : outline) {
        top = std::min(top, corner.y());
        bottom = std::max(bottom, corner.y());
    }
    const int first = std::max(0, static_cast<int>(std::ceil(top)));
    const int last = std::min(size.height() - 1, static_cast<int>(std::floor(bottom)));
    for (int y = first; y <= last; ++y) {
        const std::vector<double> xs = rowCrossings(outline, y);
        // Pixel x is inside when an odd number of crossings lie beyond it: from each even
        // crossing (included) to the next (excluded).
        for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
            const int from = std::max(0, static_cast<int>(std::ceil(xs[i])));
            const int to = std::min(size.width(), static_cast<int>(std::ceil(xs[i + 1])));
            for (int x = from; x < to; ++x)
                pixels.emplace_back(x, y);
        }
    }
    return pixels;
}

std::vector<BuildingVerdict> verifyBuildings(const Site &site, Norm norm, QSize size)
{
    std::vector<BuildingVerdict> verdicts;
    if (site.buildings.empty())
        return verdicts;
    const std::optional<double> attention = attentionValue(norm);
    const OutlinesByHeight outlines(site);
    // The exact rule at a level's largest values: the outlines at each height worked out once.
    std::map<double, std::vector<SourceOutline>> exact;
    const auto fieldsAt = [&](double height, QPointF q) {
        auto found = exact.find(height);
        if (found == exact.end())
            found = exact.emplace(height, outlines.at(height)).first;
        std::vector<double> fields;
        fields.reserve(found->second.size());
        for (const SourceOutline &outline : found->second)
            fields.push_back(fieldAt(outline, q));
        return fields;
    };

    // The weights of the sums: 1 for the field, 1 / L^2 for the quotient, alpha * a for the
    // 24-hour field in each environment asked for.
    const std::size_t count = site.sources.size();
    std::vector<double> ones(count, 1.0), quotient(count);
    for (std::size_t i = 0; i < count; ++i)
        quotient[i] = 1.0 / std::pow(exposureLimit(norm, site.sources[i].frequencyMHz), 2.0);
    const auto dailyWeights = [&](Environment environment) {
        std::vector<double> weights(count);
        for (std::size_t i = 0; i < count; ++i)
            weights[i] =
                site.sources[i].alpha24h * wallFactor(environment, site.sources[i].frequencyMHz);
        return weights;
    };

    for (const Building &building : site.buildings) {
        BuildingVerdict verdict;
        const std::vector<BuildingLevel> levels = buildingLevels(building, site.planeHeight);
        const std::vector<QPoint> pixels = pixelsInside(building.outline, size);
        std::vector<QPointF> points(pixels.begin(), pixels.end());
        std::vector<double> heights;
        for (const BuildingLevel &level : levels)
            heights.push_back(level.height);

        // The floors share one environment, the roof has its own.
        const std::vector<double> floorDaily = dailyWeights(building.environment);
        const std::vector<double> roofDaily = dailyWeights(Environment::ExposureOnly);
        const bool ownRoof = building.roof && roofDaily != floorDaily;
        std::vector<std::span<const double>> weights{ones, quotient};
        if (attention) {
            weights.push_back(floorDaily);
            if (ownRoof)
                weights.push_back(roofDaily);
        }
        const std::vector<std::vector<double>> sums = outlines.powerSums(points, heights, weights);

        const std::size_t n = points.size();
        for (std::size_t row = 0; row < levels.size(); ++row) {
            const BuildingLevel &level = levels[row];
            LevelVerdict lv;
            lv.level = level;
            lv.pixels = int(n);
            if (n > 0) {
                const std::size_t daily = ownRoof && level.roof ? 3 : 2;
                const auto largestOf = [&](std::size_t set) {
                    const double *values = sums[set].data() + row * n;
                    return std::size_t(std::max_element(values, values + n) - values);
                };
                Largest largest;
                largest.field = largestOf(0);
                largest.quotient = largestOf(1);
                largest.daily = attention ? largestOf(daily) : largest.field;
                const auto verdictAt = [&](std::size_t pixel) {
                    return verdictOf(site, norm, level.environment,
                                     fieldsAt(level.height, points[pixel]));
                };
                const PointVerdict atField = verdictAt(largest.field);
                const PointVerdict atQuotient = verdictAt(largest.quotient);
                lv.field = atField.field;
                lv.fieldAt = pixels[largest.field];
                lv.exposureQuotient = atQuotient.exposureQuotient;
                lv.quotientAt = pixels[largest.quotient];
                lv.limitHolds = atQuotient.limitHolds;
                if (attention) {
                    const PointVerdict atDaily = verdictAt(largest.daily);
                    lv.field24h = atDaily.field24h;
                    lv.field24hAt = pixels[largest.daily];
                    lv.attentionHolds = atDaily.attentionHolds;
                }
            }
            if (!level.roof) {
                for (std::size_t i = 0; i < count; ++i) {
                    const Source &source = site.sources[i];
                    if (source.height >= level.bottom && source.height < level.top &&
                        insideOutline(building.outline, QPointF(source.originX, source.originY))) {
                        lv.antennaInside = int(i);
                        break;
                    }
                }
            }
            lv.complies = lv.limitHolds && lv.attentionHolds && !lv.antennaInside;
            verdict.complies = verdict.complies && lv.complies;
            if (!verdict.worst ||
                lv.exposureQuotient > verdict.levels[std::size_t(*verdict.worst)].exposureQuotient)
                verdict.worst = int(verdict.levels.size());
            verdict.levels.push_back(lv);
        }
        verdicts.push_back(std::move(verdict));
    }
    return verdicts;
}

QString levelVerdictText(const LevelVerdict &verdict)
{
    PointVerdict point;
    point.limitHolds = verdict.limitHolds;
    point.attentionHolds = verdict.attentionHolds;
    const QString exceeded = verdictText(point);
    if (!verdict.antennaInside)
        return exceeded;
    const QString inside = QStringLiteral("antenna nel volume dell'edificio");
    return verdict.limitHolds && verdict.attentionHolds ? inside
                                                        : exceeded + QStringLiteral("; ") + inside;
}

QString levelName(const BuildingLevel &level, int index)
{
    if (level.roof)
        return QStringLiteral("Copertura");
    if (index == 0)
        return QStringLiteral("Piano terra");
    return QStringLiteral("Piano %1").arg(index);
}

} // namespace ondaviva
