/*
 * Works out the lobes an antenna draws on the plan, one for each of four field levels.
 * computeLobePlot() checks the input, turns power and gain into a reference distance, and has one
 * LobeDots place the pattern's points at each level's radius. It leaves the worksheet untouched;
 * applyLobePlot() is the separate step that stores an accepted plot there.
 */
#include "model/exposure.h"

#include "model/calibration.h"
#include "model/numbers.h"
#include "model/ranges.h"

#include <algorithm>
#include <cmath>

namespace ondaviva {

// The distance in metres at which the field in the main direction falls to 1 V/m; the field goes
// as 1 / distance, so dividing by a level gives that level's distance. For 100 W and 10 dBi the
// gain is 10 and the result sqrt(100 * 10 * 377 / 4 / pi) = 173.2 m.
float referenceDistance(float powerW, float gainDbi, float piValue)
{
    const double gain = std::pow(10.0, double(gainDbi) / 10.0);
    return static_cast<float>(std::sqrt(double(powerW) * gain * 377.0 / 4.0 / double(piValue)));
}

// Rounds to tenths for display: 173.2 m at 6 V/m is 28.87 and shows as 28.9. The lobe itself is
// drawn from the unrounded value in levelRadiusFor().
double shownDistance(float d, float volts)
{
    return intFloor(double(d) / double(volts) * 10.0 + 0.5) / 10.0;
}

// Lobes of kind "1" are flipped left to right for directions beyond 180; 180 itself is not
// flipped.
std::int16_t mirrorSignFor(double direction, QStringView lobeKind)
{
    return lobeKind == QLatin1String("1") && direction > 180.0 ? -1 : 1;
}

// Turns a compass direction into a canvas angle, where 0 points right and y grows downwards: 90
// gives 0 and 0 gives -pi/2, straight up. Mirrored, 270 gives -360 degrees, which points right
// until LobeDots flips x and sends it left.
float rotationFor(double direction, std::int16_t mirrorSign, float piValue)
{
    return static_cast<float>((direction * mirrorSign - 90.0) / 180.0 * double(piValue));
}

float levelRadiusFor(float d, float volts, float metresPerPixel)
{
    return static_cast<float>(metresToPixels(double(d) / double(volts), metresPerPixel));
}

LobeDots::LobeDots(std::span<const float> radius, std::span<const float> angle, float maxRadius,
                   float rotation, std::int16_t mirrorSign, float originX, std::int16_t originY)
    : m_maxRadius(maxRadius), m_mirror(mirrorSign), m_x0(originX), m_y0(originY)
{
    // The angle of a point does not depend on the level: take its sine and cosine once.
    const std::size_t count = std::min(radius.size(), angle.size());
    // The pattern's first point is skipped. The test also keeps count - 1 from wrapping round to a
    // huge size when there are no points.
    if (count > 1) {
        m_radius.reserve(count - 1);
        m_cosines.reserve(count - 1);
        m_sines.reserve(count - 1);
        for (std::size_t i = 1; i < count; ++i) {
            const double a = double(angle[i]) + double(rotation);
            m_radius.push_back(radius[i]);
            m_cosines.push_back(std::cos(a));
            m_sines.push_back(std::sin(a));
        }
    }
}

std::vector<QPointF> LobeDots::at(float levelRadius) const
{
    // Sized first, so that the loop has no bookkeeping and runs several dots at once.
    std::vector<QPointF> dots(m_radius.size());
    for (std::size_t j = 0; j < m_radius.size(); ++j) {
        // The pattern's largest radius lands exactly on levelRadius and the others in proportion.
        // The mirror sign touches x alone.
        const double s = double(levelRadius) * m_radius[j] / m_maxRadius;
        dots[j] = QPointF(m_x0 + m_mirror * s * m_cosines[j], m_y0 + s * m_sines[j]);
    }
    return dots;
}

LobePlotResult computeLobePlot(const Worksheet &ws, QStringView powerText,
                               QStringView directionText, QPointF position,
                               const std::array<FieldLevel, 4> &levels)
{
    return computeLobePlot(ws, userNumber(powerText), userNumber(directionText), position, levels);
}

LobePlotResult computeLobePlot(const Worksheet &ws, std::optional<double> power,
                               std::optional<double> direction, QPointF position,
                               const std::array<FieldLevel, 4> &levels)
{
    // The first check that fails decides the message, and the result then carries no plot.
    LobePlotResult result;

    const ValueRange &powerRange = rangeOf(Quantity::Power);
    if (!power || !powerRange.contains(*power)) {
        result.error = QStringLiteral("Bisogna inserire nella casella '%1' un "
                                      "numero di watt maggiore o uguale a %2")
                           .arg(powerRange.captionText(), powerRange.minimumText());
        return result;
    }
    if (!direction) {
        // The box's own range: its arrows wrap at either end.
        result.error = QStringLiteral("Bisogna impostare la direzione dell'antenna con un numero "
                                      "di gradi da %1 a %2")
                           .arg(rangeOf(Quantity::DirectionBox).minimumText(),
                                rangeOf(Quantity::DirectionBox).maximumText());
        return result;
    }
    // LobeDots divides by maxRadius. With fewer than two points there are no dots and so no
    // division, which is why that case passes and gives a plot without lobes.
    if (ws.pointCount >= 2 && ws.maxRadius == 0.0f) {
        result.error = QStringLiteral("Tutti i punti del lobo dell'antenna coincidono con "
                                      "l'origine: bisogna aprire un altro file antenna");
        return result;
    }
    // The origin's y is held as a 16-bit integer, so a position it cannot hold is refused before
    // anything is worked out.
    const std::optional<std::int16_t> originY = toInt16(position.y());
    if (!originY) {
        result.error = QStringLiteral("Bisogna cliccare all'interno della planimetria");
        return result;
    }

    LobePlot plot;
    plot.powerW = static_cast<float>(*power);
    plot.direction = *direction;
    plot.mirrorSign = mirrorSignFor(*direction, ws.lobeKind);
    plot.rotation = rotationFor(*direction, plot.mirrorSign, ws.piValue);
    plot.originX = static_cast<float>(position.x());
    plot.originY = *originY;

    const float d = referenceDistance(plot.powerW, ws.gainDbi, ws.piValue);
    // Keeps first() below from being asked for a negative count or for more than maxPatternPoints.
    const int count = std::clamp<int>(ws.pointCount, 0, maxPatternPoints);

    plot.dots = std::make_shared<const LobeDots>(
        std::span<const float>(ws.patternRadius).first(std::size_t(count)),
        std::span<const float>(ws.patternAngle).first(std::size_t(count)), ws.maxRadius,
        plot.rotation, plot.mirrorSign, plot.originX, plot.originY);
    const LobeDots &dots = *plot.dots;
    // The levels differ in volts alone: they share the reference distance and the sines and
    // cosines, so each costs one scaling of the dots.
    for (std::size_t k = 0; k < levels.size(); ++k) {
        LobeLevel &level = plot.levels[k];
        level.levelRadius = levelRadiusFor(d, levels[k].volts, ws.metresPerPixel);
        level.shownDistance = shownDistance(d, levels[k].volts);
        level.shownText = plainNumber(level.shownDistance);
        level.dots = dots.at(level.levelRadius);
    }

    result.plot = std::move(plot);
    return result;
}

// False for a plot made without error from a pattern of fewer than two points.
bool drawsLobes(const LobePlot &plot)
{
    return std::any_of(plot.levels.begin(), plot.levels.end(),
                       [](const LobeLevel &level) { return !level.dots.empty(); });
}

void applyLobePlot(Worksheet &ws, const LobePlot &plot)
{
    ws.powerW = plot.powerW;
    ws.mirrorSign = plot.mirrorSign;
    ws.rotation = plot.rotation;
    ws.originX = plot.originX;
    ws.originY = plot.originY;
    // Of the radii, the worksheet keeps that of the last level.
    ws.levelRadius = plot.levels.back().levelRadius;
}

} // namespace ondaviva
