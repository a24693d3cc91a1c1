/*
 * Carries a source from the click that made it to what is drawn and reported for it.
 * sourceFromClick() copies the Worksheet's antenna and the plot's place into a Source;
 * polarPatternOf() turns its outline back into polar form, and lobeDotsOf() joins that with
 * rotation, mirror sign and reference distance to place the dots of one level. Beside this stand
 * the conversion of typed heights, the range tests and the Italian messages built on them, with
 * bounds taken from rangeOf().
 */
#include "model/site.h"

#include "model/antennafile.h"
#include "model/messages.h"
#include "model/numbers.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace ondaviva {

// Power and direction come from the plot, the antenna's data from the Worksheet. The source gets
// its own copy of both, so loading another antenna later leaves it as it was.
Source sourceFromClick(const Worksheet &ws, const LobePlot &plot)
{
    Source source;
    source.antennaName = ws.antennaName;
    source.gainDbi = ws.gainDbi;
    source.lobeKind = ws.lobeKind;
    source.stated = ws.stated;
    // The file's points stay in patternX and patternY: the click moves only originX, originY.
    const int count = std::clamp<int>(ws.pointCount, 0, maxPatternPoints);
    // The points are copied by index from two parallel arrays, which is why the count was first
    // held between 0 and maxPatternPoints: a negative one gives an empty outline.
    std::vector<QPointF> outline;
    outline.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        outline.emplace_back(ws.patternX[i], ws.patternY[i]);
    }
    source.outline = std::move(outline);
    source.powerW = plot.powerW;
    source.direction = plot.direction;
    source.originX = plot.originX;
    source.originY = plot.originY;
    source.metresPerPixel = ws.metresPerPixel;
    return source;
}

// Floors are counted from 0, so 3 floors from 0 m, 3 m apart, give 1.5, 4.5 and 7.5 m. A count of
// 0 or less gives no heights, and floors beyond maxEvaluationHeights are dropped without a
// message.
std::vector<double> buildingHeights(double firstFloor, double floorToFloor, int floors)
{
    std::vector<double> heights;
    for (int floor = 0; floor < floors && floor < maxEvaluationHeights; ++floor) {
        heights.push_back(firstFloor + floor * floorToFloor + 1.5);
    }
    return heights;
}

// The text is cut at runs of semicolons and blanks, so a comma stays part of its number: "1,5;
// 4,5" gives the parts 1,5 and 4,5. One part that is no usable height refuses the whole text, and
// the message quotes it.
Read<std::vector<double>> heightsFromText(const QString &text)
{
    std::vector<double> heights;
    const QStringList parts =
        text.split(QRegularExpression(QStringLiteral("[;\\s]+")), Qt::SkipEmptyParts);
    if (parts.size() > maxEvaluationHeights) {
        return Read<std::vector<double>>::failed(
            QStringLiteral("Nella casella 'Quote (m)' ci sono %1 quote: al massimo %2")
                .arg(parts.size())
                .arg(maxEvaluationHeights));
    }
    for (const QString &part : parts) {
        const std::optional<double> metres = userNumber(part);
        if (!metres || !usableHeight(*metres)) {
            return Read<std::vector<double>>::failed(
                QStringLiteral("Nella casella 'Quote (m)' \"%1\" non è una quota in metri "
                               "da %2 a %3")
                    .arg(quotedValue(part), rangeOf(Quantity::Height).minimumText(),
                         rangeOf(Quantity::Height).maximumText()));
        }
        heights.push_back(*metres);
    }
    return heights;
}

QString heightsText(const std::vector<double> &heights)
{
    QStringList parts;
    for (const double height : heights) {
        parts << plainNumber(height);
    }
    return parts.join(QStringLiteral("; "));
}

Site withScale(Site site, float metresPerPixel)
{
    for (Source &source : site.sources) {
        source.metresPerPixel = metresPerPixel;
    }
    return site;
}

// Nothing and an empty pattern differ: an empty outline gives a pattern of 0 points, while too
// many points or an unusable origin y gives nothing.
std::optional<PolarPattern> polarPatternOf(const Source &source)
{
    const std::size_t count = source.outline.size();
    if (count > static_cast<std::size_t>(maxPatternPoints)) {
        return std::nullopt;
    }
    // The points were singles in the file; a QPointF holds them without loss.
    std::vector<float> x(count);
    std::vector<float> y(count);
    for (std::size_t i = 0; i < count; ++i) {
        x[i] = static_cast<float>(source.outline[i].x());
        y[i] = static_cast<float>(source.outline[i].y());
    }
    PolarPattern pattern;
    if (count == 0) {
        return pattern;
    }
    const std::optional<std::int16_t> originY = toInt16(y[0]);
    if (!originY) {
        return std::nullopt;
    }
    pattern.pointCount = static_cast<std::int32_t>(count);
    // Both arrays get their full length before the call that fills them, with 0 at index 0, the
    // origin's place.
    pattern.patternRadius.assign(count, 0.0f);
    pattern.patternAngle.assign(count, 0.0f);
    pattern.maxRadius =
        polarPattern(x, y, x[0], *originY, singlePi(), pattern.patternRadius, pattern.patternAngle);
    return pattern;
}

std::int16_t mirrorSignOf(const Source &source)
{
    return mirrorSignFor(source.direction, source.lobeKind);
}

// The rotation depends on the mirror sign, so both must come from the same direction and lobe
// kind.
float rotationOf(const Source &source)
{
    return rotationFor(source.direction, mirrorSignOf(source), singlePi());
}

float referenceDistanceOf(const Source &source)
{
    return referenceDistance(source.powerW, source.gainDbi, singlePi());
}

// The reference distance depends on the source alone and is worked out once; each level then adds
// one distance at its own index.
std::vector<double> shownDistances(const Source &source, std::span<const float> levels)
{
    const float d = referenceDistanceOf(source);
    std::vector<double> distances;
    distances.reserve(levels.size());
    for (const float volts : levels) {
        distances.push_back(shownDistance(d, volts));
    }
    return distances;
}

std::vector<QPointF> lobeDotsOf(const Source &source, float volts)
{
    const std::optional<PolarPattern> pattern = polarPatternOf(source);
    // A largest radius of 0 leaves no shape to scale. The scale test is written as a negation so
    // that a NaN scale, too, gives no dots.
    if (!pattern || pattern->pointCount < 2 || pattern->maxRadius == 0.0f ||
        !(source.metresPerPixel > 0.0f)) {
        return {};
    }
    const LobeDots dots(pattern->patternRadius, pattern->patternAngle, pattern->maxRadius,
                        rotationOf(source), mirrorSignOf(source), source.originX, source.originY);
    return dots.at(levelRadiusFor(referenceDistanceOf(source), volts, source.metresPerPixel));
}

QPointF boresightOf(const Source &source)
{
    // The mirror sign flips x alone: with a rotation of 0 and a sign of -1 the vector is (-1, 0).
    const double rotation = rotationOf(source);
    return QPointF(mirrorSignOf(source) * std::cos(rotation), std::sin(rotation));
}

bool usableHeight(double metres)
{
    return rangeOf(Quantity::Height).contains(metres);
}

bool usableTilt(double degrees)
{
    return rangeOf(Quantity::Tilt).contains(degrees);
}

bool usableGain(double dbi)
{
    return rangeOf(Quantity::Gain).contains(dbi);
}

bool usableDirection(double degrees)
{
    return rangeOf(Quantity::Direction).contains(degrees);
}

bool usableFrequency(double megahertz)
{
    return rangeOf(Quantity::Frequency).contains(megahertz);
}

bool usableAlpha24h(double alpha)
{
    return rangeOf(Quantity::Alpha24h).contains(alpha);
}

namespace {

std::optional<QString> heightOutOfRange(double metres, const char *box)
{
    if (usableHeight(metres)) {
        return std::nullopt;
    }
    const ValueRange &range = rangeOf(Quantity::Height);
    return QStringLiteral("Bisogna inserire nella casella '%1' un numero di metri da %2 a %3")
        .arg(QString::fromUtf8(box), range.minimumText(), range.maximumText());
}

} // namespace

std::optional<QString> planeHeightProblem(double metres)
{
    return heightOutOfRange(metres, "Quota del piano");
}

std::optional<QString> antennaHeightProblem(double metres)
{
    return heightOutOfRange(metres, "Quota antenna");
}

std::optional<QString> tiltProblem(double degrees)
{
    if (usableTilt(degrees)) {
        return std::nullopt;
    }
    const ValueRange &range = rangeOf(Quantity::Tilt);
    return QStringLiteral("Bisogna inserire nella casella '%1' un numero di gradi "
                          "da %2 a %3 (positivo verso il basso)")
        .arg(range.captionText(), range.minimumText(), range.maximumText());
}

std::optional<QString> frequencyProblem(double megahertz)
{
    if (usableFrequency(megahertz)) {
        return std::nullopt;
    }
    const ValueRange &range = rangeOf(Quantity::Frequency);
    return QStringLiteral("Bisogna inserire nella casella '%1' un numero di MHz "
                          "oltre %2 e fino a %3")
        .arg(range.captionText(), range.minimumText(), range.maximumText());
}

std::optional<QString> alphaProblem(double alpha)
{
    if (usableAlpha24h(alpha)) {
        return std::nullopt;
    }
    const ValueRange &range = rangeOf(Quantity::Alpha24h);
    return QStringLiteral("Bisogna inserire nella casella '%1' un numero oltre %2 e fino a %3")
        .arg(range.captionText(), range.minimumText(), range.maximumText());
}

std::optional<QString> pointHeightProblem(double metres)
{
    return heightOutOfRange(metres, "Quota del punto");
}

// An empty cut is no problem, since a source may have none. A cut of the origin alone is refused:
// with nothing after the first point, the search for a different one finds none.
std::optional<QString> verticalOutlineProblem(std::span<const QPointF> points)
{
    if (points.empty()) {
        return std::nullopt;
    }
    if (points.size() > static_cast<std::size_t>(maxPatternPoints)) {
        return QStringLiteral("Il 'Diagramma verticale' ha %1 punti: al massimo %2")
            .arg(points.size())
            .arg(maxPatternPoints);
    }
    // Finiteness is tested before the points are compared with the origin: a NaN differs from
    // everything and would pass for a point off it.
    const auto finite = [](const QPointF &p) {
        return std::isfinite(p.x()) && std::isfinite(p.y());
    };
    if (!std::all_of(points.begin(), points.end(), finite)) {
        return QStringLiteral("Il 'Diagramma verticale' ha un punto che non è un numero finito");
    }
    const QPointF origin = points.front();
    const bool spread = std::any_of(points.begin() + 1, points.end(), [origin](const QPointF &p) {
        return p.x() != origin.x() || p.y() != origin.y();
    });
    if (!spread) {
        return QStringLiteral("Tutti i punti del 'Diagramma verticale' coincidono con "
                              "l'origine: bisogna aprire un altro file antenna");
    }
    return std::nullopt;
}

std::optional<QString> heightProblem(const Site &site)
{
    if (std::optional<QString> problem = planeHeightProblem(site.planeHeight)) {
        return problem;
    }
    // The three checks of a source run before the inner loop looks at their results; the order of
    // the list decides which problem is reported first.
    for (const Source &source : site.sources) {
        for (std::optional<QString> problem :
             {antennaHeightProblem(source.height), tiltProblem(source.mechanicalTilt),
              verticalOutlineProblem(source.verticalOutline)}) {
            if (problem) {
                return problem;
            }
        }
    }
    return std::nullopt;
}

std::vector<QPointF> verticalOutlineOf(const AntennaFile &file)
{
    const std::size_t count = std::min(file.x.size(), file.y.size());
    std::vector<QPointF> points;
    points.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        points.emplace_back(file.x[i], file.y[i]);
    }
    return points;
}

bool usesHeights(const Source &source, double planeHeight)
{
    // The height counts as its difference from the plane: an antenna at 10 m over a plane at 10 m,
    // untilted and without a vertical cut, stays in its drawing's plane.
    return source.lobeKind == QLatin1String("2") &&
           (source.height - planeHeight != 0.0 || source.mechanicalTilt != 0.0 ||
            !source.verticalOutline.empty());
}

double eirpWatts(const Source &source)
{
    // The gain in dBi becomes a factor: 20 W with 10 dBi gives 20 * 10^1 = 200 W.
    return double(source.powerW) * std::pow(10.0, double(source.gainDbi) / 10.0);
}

} // namespace ondaviva
