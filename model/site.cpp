#include "site.h"

#include "antennafile.h"
#include "numbers.h"

#include <algorithm>

namespace ondaviva {

Source sourceFromClick(const Worksheet &ws, const LobePlot &plot, double direction)
{
    Source source;
    source.antennaName = ws.antennaName;
    source.gainDbi = ws.gainDbi;
    source.lobeKind = ws.lobeKind;
    // The file's points stay in patternX and patternY: the click moves only originX, originY.
    const int count = std::clamp<int>(ws.pointCount, 0, maxPatternPoints);
    source.outline.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        source.outline.emplace_back(ws.patternX[i], ws.patternY[i]);
    }
    source.powerW = plot.powerW;
    source.direction = direction;
    source.originX = plot.originX;
    source.originY = plot.originY;
    source.metresPerPixel = ws.metresPerPixel;
    return source;
}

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
    pattern.patternRadius.assign(count, 0.0f);
    pattern.patternAngle.assign(count, 0.0f);
    pattern.maxRadius =
        polarPattern(x, y, x[0], *originY, singlePi(), pattern.patternRadius, pattern.patternAngle);
    return pattern;
}

std::int16_t mirrorSignOf(const Source &source)
{
    return mirrorSignFor(source.direction);
}

float rotationOf(const Source &source)
{
    return rotationFor(source.direction, mirrorSignOf(source), singlePi());
}

float referenceDistanceOf(const Source &source)
{
    return referenceDistance(source.powerW, source.gainDbi, singlePi());
}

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
    if (!pattern || pattern->pointCount < 2 || pattern->maxRadius == 0.0f ||
        !(source.metresPerPixel > 0.0f)) {
        return {};
    }
    const LobeDots dots(pattern->patternRadius, pattern->patternAngle, pattern->maxRadius,
                        rotationOf(source), mirrorSignOf(source), source.originX, source.originY);
    return dots.at(levelRadiusFor(referenceDistanceOf(source), volts, source.metresPerPixel));
}

} // namespace ondaviva
