/*
 * Turns a site's buildings into levels and judges them against a norm at the points that lie
 * inside them. The geometry rests on rowCrossings(): pixelsInside() fills rows between pairs of
 * crossings, while insideOutline() and insideBuilding() count the crossings beyond a point, so the
 * lists and the point tests agree at the edges. verifyBuildings() runs buildings in parallel,
 * taking levels from buildingLevels() and points from pixelsInside(), or from outlinePoints()
 * where there is no pixel. It finds the points of the largest sums on shared tables, then works
 * out the verdicts exactly there. The functions refuse nothing themselves, so input is expected to
 * have passed buildingProblem() first: the conversions to int and the area tests rely on its
 * bounds.
 */
#include "model/buildings.h"

#include "model/field.h"
#include "model/messages.h"
#include "model/numbers.h"
#include "model/ranges.h"
#include "model/sitefile.h"
#include "model/workprogress.h"

#include <QRegularExpression>
#include <QStringList>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace ondaviva {

namespace {

// Floors are verified this far above the floor, as Italian rules ask.
constexpr double aboveFloor = 1.5;

// The x of the crossings of the outline's edges with the row at y, sorted: an edge counts when
// its ends lie on either side of y, the lower end included (the crossing-number rule).
std::vector<double> rowCrossings(std::span<const QPointF> outline, double y)
{
    // The last corner joins the first through the modulo, so a ring needs no repeated closing
    // corner and gives an even number of crossings at any y. An empty ring gives none.
    std::vector<double> xs;
    const std::size_t n = outline.size();
    for (std::size_t i = 0; i < n; ++i) {
        const QPointF a = outline[i];
        const QPointF b = outline[(i + 1) % n];
        // A horizontal edge has both ends on the same side and is skipped, which also keeps the
        // division below from a zero. Counting just one end of an edge makes a corner on the row
        // count once where the outline passes through it. A square from (0,0) to (4,4) crosses row
        // 0 at 0 and 4 but row 4 nowhere, so squares sharing that side never both claim the row.
        if ((a.y() > y) != (b.y() > y))
            xs.push_back(a.x() + (y - a.y()) * (b.x() - a.x()) / (b.y() - a.y()));
    }
    std::sort(xs.begin(), xs.end());
    return xs;
}

// The crossings of the outline and of its holes together, sorted: even-odd over all rings.
std::vector<double> rowCrossings(const Building &building, double y)
{
    std::vector<double> xs = rowCrossings(building.outline, y);
    for (const std::vector<QPointF> &hole : building.holes) {
        const std::vector<double> more = rowCrossings(hole, y);
        xs.insert(xs.end(), more.begin(), more.end());
    }
    // Each ring arrives sorted by itself, but a hole's crossings fall between those of the
    // outline. Outline 0 and 9 with hole 3 and 6 must read 0, 3, 6, 9 for the pairs to leave the
    // courtyard out.
    std::sort(xs.begin(), xs.end());
    return xs;
}

// The outline bounds the rows scanned, and the crossings functor says what is inside them. That
// lets a bare outline and a building with holes share one fill.
template <typename Crossings>
std::vector<QPoint> pixelsWithin(std::span<const QPointF> outline, QSize size,
                                 const Crossings &crossings)
{
    std::vector<QPoint> pixels;
    if (outline.size() < 3)
        return pixels;
    double top = outline.front().y(), bottom = top;
    for (const QPointF &corner : outline) {
        top = std::min(top, corner.y());
        bottom = std::max(bottom, corner.y());
    }
    // Rows are clipped to the canvas, so an outline wholly above or below it leaves first beyond
    // last and the loop does not run. The conversions need finite corners that fit an int, which
    // buildingProblem() ensures with maxBuildingCoordinate.
    const int first = std::max(0, static_cast<int>(std::ceil(top)));
    const int last = std::min(size.height() - 1, static_cast<int>(std::floor(bottom)));
    for (int y = first; y <= last; ++y) {
        const std::vector<double> xs = crossings(y);
        // Pixel x is inside when an odd number of crossings lie beyond it: from each even
        // crossing (included) to the next (excluded).
        for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
            // Rounding both ends up includes a pixel exactly on the first crossing and excludes
            // one exactly on the second: crossings 2.3 and 5.0 give pixels 3 and 4. Clamping to
            // the canvas can leave an empty run, which adds nothing.
            const int from = std::max(0, static_cast<int>(std::ceil(xs[i])));
            const int to = std::min(size.width(), static_cast<int>(std::ceil(xs[i + 1])));
            for (int x = from; x < to; ++x)
                pixels.emplace_back(x, y);
        }
    }
    return pixels;
}

} // namespace

// A height of 10 m gives 3 floors, 4.5 m gives 2, and 1 m rounds to 0 and is raised to 1. The cap
// is applied before the conversion to int, so a huge height cannot overflow it, and a height that
// is not a number fails the comparison and gives 1.
int defaultFloors(double height)
{
    // Within the floors' range, whatever the height: a height out of range is refused apart.
    const double most = rangeOf(Quantity::BuildingFloors).maximum;
    const double floors = std::round(height / 3.0);
    return floors >= 1.0 ? static_cast<int>(std::min(floors, most)) : 1;
}

// With the plane at 2, base 0, height 10 and 3 floors, the bottoms are 2, 5.33 and 8.67 and the
// verification heights 3.5, 6.83 and 10.17; a walkable roof is verified at 13.5.
std::vector<BuildingLevel> buildingLevels(const Building &building, double planeHeight)
{
    std::vector<BuildingLevel> levels;
    // Leaves before the division by the floors; a building without floors gets no roof level
    // either.
    if (building.floors < 1)
        return levels;
    const double ground = planeHeight + building.base;
    const double storey = building.height / building.floors;
    for (int k = 0; k < building.floors; ++k) {
        BuildingLevel level;
        level.bottom = ground + k * storey;
        // The top floor ends at the building's height itself, not at a sum of rounded storeys, so
        // it meets the roof exactly. The other tops use the same expression as the next floor's
        // bottom, leaving neither gap nor overlap for the antenna test in verifyBuildings().
        level.top = k + 1 == building.floors ? ground + building.height : ground + (k + 1) * storey;
        level.height = level.bottom + aboveFloor;
        level.environment = building.environment;
        levels.push_back(level);
    }
    if (building.roof) {
        BuildingLevel roof;
        // The roof has no thickness: it is a surface to stand on, with no volume that could hold
        // an antenna.
        roof.bottom = roof.top = ground + building.height;
        roof.height = roof.bottom + aboveFloor;
        roof.environment = Environment::ExposureOnly;
        roof.roof = true;
        levels.push_back(roof);
    }
    return levels;
}

// The checks run in order and the first problem found is the one returned. Corner counts and
// coordinates come before hasNoArea(), whose comparisons mean nothing on values that are not
// finite.
std::optional<QString> buildingProblem(const Building &building)
{
    const QString name = building.name.isEmpty()
                             ? QStringLiteral("L'edificio")
                             : QStringLiteral("L'edificio \"%1\"").arg(quotedValue(building.name));
    if (building.name.size() > maxSiteTextLength)
        return QStringLiteral("Il nome dell'edificio ha più di %1 caratteri.")
            .arg(maxSiteTextLength);
    if (building.outline.size() < 3)
        return QStringLiteral("%1 ha meno di 3 vertici.").arg(name);
    if (building.outline.size() > std::size_t(maxBuildingCorners))
        return QStringLiteral("%1 ha più di %2 vertici.").arg(name).arg(maxBuildingCorners);
    for (const QPointF &corner : building.outline) {
        if (!std::isfinite(corner.x()) || !std::isfinite(corner.y()))
            return QStringLiteral("%1 ha un vertice che non è un numero.").arg(name);
        if (std::abs(corner.x()) > maxBuildingCoordinate ||
            std::abs(corner.y()) > maxBuildingCoordinate)
            return QStringLiteral("%1 ha un vertice a più di %2 pixel dalla planimetria.")
                .arg(name, plainNumber(maxBuildingCoordinate));
    }
    if (building.use.size() > maxBuildingUseLength)
        return QStringLiteral("L'uso dell'edificio ha più di %1 caratteri.")
            .arg(maxBuildingUseLength);
    for (const std::vector<QPointF> &hole : building.holes) {
        if (hole.size() < 3)
            return QStringLiteral("%1 ha un cortile di meno di 3 vertici.").arg(name);
        if (hole.size() > std::size_t(maxBuildingCorners))
            return QStringLiteral("%1 ha un cortile di più di %2 vertici.")
                .arg(name)
                .arg(maxBuildingCorners);
        for (const QPointF &corner : hole) {
            if (!std::isfinite(corner.x()) || !std::isfinite(corner.y()) ||
                std::abs(corner.x()) > maxBuildingCoordinate ||
                std::abs(corner.y()) > maxBuildingCoordinate)
                return QStringLiteral("%1 ha un vertice di un cortile fuori dalla planimetria.")
                    .arg(name);
        }
    }
    // A figure of eight passes, since hasNoArea() looks for corners off a common line and not at
    // the signed area, which can cancel out.
    if (hasNoArea(building.outline))
        return QStringLiteral("%1 non ha area: i suoi vertici sono ripetuti o allineati.")
            .arg(name);
    // Gives the message for a value outside its quantity's range, or nothing. Bounds, caption and
    // unit all come from the range, so the text follows it; a range whose minimum is excluded
    // reads "oltre" instead of "da".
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

// Corners (0,0), (2,2) and (1,1) have no area: the farthest is (2,2), and the cross product for
// (1,1) is 2 * 1 - 2 * 1 = 0. Replacing the last with (2,0) gives -4, well off the line.
bool hasNoArea(std::span<const QPointF> outline)
{
    if (outline.empty())
        return true;
    // The corner farthest from the first spans the outline; every corner within a hair of the
    // line through both (twice a triangle's area under 1e-9 square pixels) leaves no area.
    const QPointF first = outline.front();
    QPointF farthest = first;
    double reach = 0.0;
    for (const QPointF &corner : outline) {
        const QPointF d = corner - first;
        const double r = QPointF::dotProduct(d, d);
        if (r > reach) {
            reach = r;
            farthest = corner;
        }
    }
    // No corner is away from the first, so all of them coincide and there is no line to measure
    // against.
    if (reach == 0.0)
        return true;
    const QPointF along = farthest - first;
    return std::all_of(outline.begin(), outline.end(), [&](const QPointF &corner) {
        const QPointF d = corner - first;
        return std::abs(along.x() * d.y() - along.y() * d.x()) < 1e-9;
    });
}

// Holes play no part here. The result has fewer than the corners plus maxOutlinePoints plus one
// points, because the pieces added along the edges are limited by the step.
std::vector<QPointF> outlinePoints(std::span<const QPointF> outline)
{
    std::vector<QPointF> points;
    const std::size_t n = outline.size();
    if (n == 0)
        return points;
    double length = 0.0;
    for (std::size_t i = 0; i < n; ++i)
        length += std::hypot(outline[(i + 1) % n].x() - outline[i].x(),
                             outline[(i + 1) % n].y() - outline[i].y());
    // A pixel apart, or farther on an outline longer than a million pixels (one far off the
    // canvas), to keep the points a building's verification takes within bounds.
    const double step = std::max(1.0, length / maxOutlinePoints);
    double area = 0.0;
    QPointF moment;
    for (std::size_t i = 0; i < n; ++i) {
        const QPointF a = outline[i];
        const QPointF b = outline[(i + 1) % n];
        points.push_back(a);
        const double edge = std::hypot(b.x() - a.x(), b.y() - a.y());
        // Rounding up keeps the spacing at or under the step: an edge of 2.5 pixels is cut into 3
        // pieces, adding 2 points between its corners. An edge between repeated corners has 0
        // pieces and adds only its corner.
        const double pieces = std::ceil(edge / step);
        for (double k = 1; k < pieces; ++k)
            points.push_back(a + (b - a) * (k / pieces));
        // The cross products add up to twice the signed area, hence the division by 3 * area for
        // the centroid instead of 6 times the area. The winding does not matter, as its sign
        // cancels in that division.
        const double cross = a.x() * b.y() - b.x() * a.y();
        area += cross;
        moment += (a + b) * cross;
    }
    // The centroid of the area; of the corners, for an outline whose signed area is nil (a
    // figure of eight).
    QPointF centroid;
    // The corners (0,0), (2,2), (2,0), (0,2) have cross products 0, -4, 4 and 0; dividing by their
    // sum would fail, so the mean (1,1) is used.
    if (std::abs(area) > 1e-9) {
        centroid = moment / (3.0 * area);
    } else {
        for (const QPointF &corner : outline)
            centroid += corner;
        centroid /= double(n);
    }
    points.push_back(centroid);
    return points;
}

// An odd number of crossings strictly beyond the point means inside. With crossings at 2 and 5, x
// = 2 has one beyond it and is inside, while x = 5 has none and is outside, as in pixelsInside().
bool insideOutline(std::span<const QPointF> outline, QPointF point)
{
    const std::vector<double> xs = rowCrossings(outline, point.y());
    const auto after = std::upper_bound(xs.begin(), xs.end(), point.x());
    return (xs.end() - after) % 2 == 1;
}

std::vector<QPoint> pixelsInside(std::span<const QPointF> outline, QSize size)
{
    return pixelsWithin(outline, size, [&](int y) { return rowCrossings(outline, y); });
}

std::vector<QPoint> pixelsInside(const Building &building, QSize size)
{
    // The holes lie inside the outline: its rows bound them.
    return pixelsWithin(building.outline, size, [&](int y) { return rowCrossings(building, y); });
}

// A courtyard counts as outside: with crossings 0, 3, 6, 9, x = 4 has two beyond it, an even
// number, while x = 2 has three.
bool insideBuilding(const Building &building, QPointF point)
{
    const std::vector<double> xs = rowCrossings(building, point.y());
    const auto after = std::upper_bound(xs.begin(), xs.end(), point.x());
    return (xs.end() - after) % 2 == 1;
}

// The words match anywhere in the text, whatever the case, so "Scuola primaria" is found. An empty
// use matches nothing.
bool isSensitiveUse(const QString &use)
{
    static const QStringList words{QStringLiteral("scuola"),  QStringLiteral("asilo"),
                                   QStringLiteral("nido"),    QStringLiteral("ospedale"),
                                   QStringLiteral("clinica"), QStringLiteral("casa di cura")};
    // RSA as a word of its own: "borsa" or "corsa" name no care home.
    static const QRegularExpression careHome(QStringLiteral("\\brsa\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    return std::any_of(
               words.begin(), words.end(),
               [&](const QString &word) { return use.contains(word, Qt::CaseInsensitive); }) ||
           use.contains(careHome);
}

// Returns one verdict per building, at the same index as in the site. Where the work is stopped,
// the buildings not reached keep a default verdict, so the caller cannot tell them apart by the
// size of the result.
std::vector<BuildingVerdict> verifyBuildings(const Site &site, Norm norm, QSize size)
{
    if (site.buildings.empty())
        return {};
    const std::optional<double> attention = attentionValue(norm);
    // Built once and read by all the threads below, like the weight vectors that do not depend on
    // a building.
    const OutlinesByHeight outlines(site);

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
    const std::vector<double> roofDaily = dailyWeights(Environment::ExposureOnly);

    const auto verify = [&](const Building &building) {
        BuildingVerdict verdict;
        const std::vector<BuildingLevel> levels = buildingLevels(building, site.planeHeight);
        const std::vector<QPoint> pixels = pixelsInside(building, size);
        // A building too small or too thin to hold a pixel centre is verified at its own
        // outline, never left unverified.
        const std::vector<QPointF> points =
            pixels.empty() ? outlinePoints(building.outline)
                           : std::vector<QPointF>(pixels.begin(), pixels.end());
        std::vector<double> heights;
        for (const BuildingLevel &level : levels)
            heights.push_back(level.height);

        // The floors share one environment, the roof has its own.
        const std::vector<double> floorDaily = dailyWeights(building.environment);
        // When both environments weigh the sources alike, the roof reads the floors' set and one
        // sum is saved.
        const bool ownRoof = building.roof && roofDaily != floorDaily;
        // The order fixes the set numbers read below: 0 the field, 1 the quotient, 2 the floors'
        // 24-hour field, 3 the roof's own. The spans only view the vectors, which must outlive the
        // call to largestSums().
        std::vector<std::span<const double>> weights{ones, quotient};
        if (attention) {
            weights.push_back(floorDaily);
            if (ownRoof)
                weights.push_back(roofDaily);
        }
        // Each building on a core, its floors on the same: one pass over its points gives the
        // directions and reaches every floor reads, a block of points at a time.
        const std::vector<std::vector<std::size_t>> largest =
            outlines.largestSums(points, heights, weights);

        const std::size_t n = points.size();
        for (std::size_t row = 0; row < levels.size(); ++row) {
            const BuildingLevel &level = levels[row];
            LevelVerdict lv;
            lv.level = level;
            // No pixels but some points tells that the building was verified at its outline.
            lv.pixels = int(pixels.size());
            lv.points = int(n);
            if (n > 0) {
                const auto largestOf = [&](std::size_t set) { return largest[set][row]; };
                // The largest values are found on the maps' tables, then worked out exactly
                // at their points, as a verification point there would be.
                const auto verdictAt = [&](std::size_t pixel) {
                    return verdictOf(site, norm, level.environment,
                                     outlines.fieldsAt(level.height, points[pixel]));
                };
                // The three maxima may fall at different points, so each value and its place are
                // taken from its own point. The limit is judged where the quotient is largest, the
                // attention value where the 24-hour field is.
                const std::size_t atField = largestOf(0);
                const std::size_t atQuotient = largestOf(1);
                lv.field = verdictAt(atField).field;
                lv.fieldAt = points[atField];
                const PointVerdict byQuotient = verdictAt(atQuotient);
                lv.exposureQuotient = byQuotient.exposureQuotient;
                lv.quotientAt = points[atQuotient];
                lv.limitHolds = byQuotient.limitHolds;
                if (attention) {
                    // Sets 2 and 3 exist only under a norm with an attention value, and set 3 only
                    // with ownRoof, so this test must match the one that filled the weights.
                    const std::size_t atDaily = largestOf(ownRoof && level.roof ? 3 : 2);
                    const PointVerdict byDaily = verdictAt(atDaily);
                    lv.field24h = byDaily.field24h;
                    lv.field24hAt = points[atDaily];
                    lv.attentionHolds = byDaily.attentionHolds;
                }
            }
            if (!level.roof) {
                for (std::size_t i = 0; i < count; ++i) {
                    const Source &source = site.sources[i];
                    // The bottom is included and the top is not, so a source at the height of a
                    // shared slab belongs to the upper floor alone: with floors 0 to 3 and 3 to 6,
                    // one at 3 counts in the second and one at 6 in neither. The cheap height test
                    // comes before the crossings.
                    if (source.height >= level.bottom && source.height < level.top &&
                        insideBuilding(building, QPointF(source.originX, source.originY))) {
                        lv.antennaInside = int(i);
                        // The first source in the site's order is the one reported, even if others
                        // are inside.
                        break;
                    }
                }
            }
            lv.complies = lv.limitHolds && lv.attentionHolds && !lv.antennaInside;
            verdict.complies = verdict.complies && lv.complies;
            // Read before the level is appended, so the size is this level's index. Only a
            // strictly larger quotient replaces the worst: 0.2, 0.5, 0.5 gives level 1, the lower
            // of the two equal ones.
            if (!verdict.worst ||
                lv.exposureQuotient > verdict.levels[std::size_t(*verdict.worst)].exposureQuotient)
                verdict.worst = int(verdict.levels.size());
            verdict.levels.push_back(lv);
        }
        return verdict;
    };

    // Sized beforehand so that each task writes its own element, with no reallocation and no lock.
    std::vector<BuildingVerdict> verdicts(site.buildings.size());
    std::vector<std::size_t> which(site.buildings.size());
    std::iota(which.begin(), which.end(), std::size_t(0));
    // Fetched here, on the calling thread, because the lambda runs on the pool's threads, where
    // the same call would ask about another thread.
    WorkProgress *const progress = WorkProgress::ofThisThread();
    if (progress)
        progress->expect(qint64(which.size()));
    // Blocks until the tasks are done, which keeps the locals captured by reference alive for
    // them.
    QtConcurrent::blockingMap(&mapThreads(), which, [&](std::size_t b) {
        if (progress && progress->stopped())
            return;
        verdicts[b] = verify(site.buildings[b]);
        if (progress)
            progress->advance();
    });
    return verdicts;
}

QString sensitiveReceiverText()
{
    return QStringLiteral("ricettore sensibile");
}

// An antenna inside a level that holds both values is named alone; otherwise it follows the
// exceeded values after a semicolon.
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
    // Tested before the index, which for a roof is the number of floors and would read as one more
    // floor.
    if (level.roof)
        return QStringLiteral("Copertura");
    if (index == 0)
        return QStringLiteral("Piano terra");
    return QStringLiteral("Piano %1").arg(index);
}

} // namespace ondaviva
