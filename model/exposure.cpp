#include "exposure.h"

#include "numbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ondaviva {

float referenceDistance(float powerW, float gainDbi, float piValue)
{
    const double gain = std::pow(10.0, double(gainDbi) / 10.0);
    return static_cast<float>(std::sqrt(double(powerW) * gain * 377.0 / 4.0 / double(piValue)));
}

double shownDistance(float d, float volts)
{
    return intFloor(double(d) / double(volts) * 10.0 + 0.5) / 10.0;
}

std::int16_t mirrorSignFor(double direction)
{
    return direction > 180.0 ? -1 : 1;
}

float rotationFor(double direction, std::int16_t mirrorSign, float piValue)
{
    return static_cast<float>((direction * mirrorSign - 90.0) / 180.0 * double(piValue));
}

LobePlotResult computeLobePlot(const Worksheet &ws, QStringView powerText,
                               QStringView directionText, QPointF position)
{
    LobePlotResult result;

    const std::optional<double> power = userNumber(powerText);
    if (!power || *power < 0.0 || *power > std::numeric_limits<float>::max()) {
        result.error = QStringLiteral("Bisogna inserire nella casella 'Potenza al connettore' un "
                                      "numero di watt maggiore o uguale a 0");
        return result;
    }
    const std::optional<double> direction = userNumber(directionText);
    if (!direction) {
        result.error = QStringLiteral(
            "Bisogna impostare la direzione dell'antenna con un numero di gradi da 0 a 359");
        return result;
    }
    if (ws.pointCount >= 2 && ws.maxRadius == 0.0f) {
        result.error = QStringLiteral("Tutti i punti del lobo dell'antenna coincidono con "
                                      "l'origine: bisogna aprire un altro file antenna");
        return result;
    }
    const std::optional<std::int16_t> originY = toInt16(position.y());
    if (!originY) {
        result.error = QStringLiteral("Bisogna cliccare all'interno della planimetria");
        return result;
    }

    LobePlot plot;
    plot.powerW = static_cast<float>(*power);
    plot.mirrorSign = mirrorSignFor(*direction);
    plot.rotation = rotationFor(*direction, plot.mirrorSign, ws.piValue);
    plot.originX = static_cast<float>(position.x());
    plot.originY = *originY;

    const float d = referenceDistance(plot.powerW, ws.gainDbi, ws.piValue);
    const int count = std::clamp<int>(ws.pointCount, 0, maxPatternPoints);

    // The angle of a point does not depend on the level: take its sine and cosine once.
    std::vector<double> cosines;
    std::vector<double> sines;
    if (count > 1) {
        cosines.reserve(static_cast<std::size_t>(count));
        sines.reserve(static_cast<std::size_t>(count));
        for (int i = 1; i < count; ++i) {
            const double a = double(ws.patternAngle[i]) + double(plot.rotation);
            cosines.push_back(std::cos(a));
            sines.push_back(std::sin(a));
        }
    }

    const double x0 = plot.originX;
    const double y0 = plot.originY;
    const double mirror = plot.mirrorSign;
    for (std::size_t k = 0; k < fieldLevels.size(); ++k) {
        const double volts = fieldLevels[k].volts;
        LobeLevel &level = plot.levels[k];
        level.levelRadius = static_cast<float>(double(d) / volts / double(ws.metresPerPixel));
        level.shownDistance = shownDistance(d, fieldLevels[k].volts);
        level.shownText = plainNumber(level.shownDistance);
        if (count > 1) {
            level.dots.reserve(static_cast<std::size_t>(count - 1));
            for (int i = 1; i < count; ++i) {
                const double s =
                    double(level.levelRadius) * double(ws.patternRadius[i]) / double(ws.maxRadius);
                const std::size_t j = static_cast<std::size_t>(i - 1);
                level.dots.emplace_back(x0 + mirror * s * cosines[j], y0 + s * sines[j]);
            }
        }
    }

    result.plot = std::move(plot);
    return result;
}

void applyLobePlot(Worksheet &ws, const LobePlot &plot)
{
    ws.powerW = plot.powerW;
    ws.mirrorSign = plot.mirrorSign;
    ws.rotation = plot.rotation;
    ws.originX = plot.originX;
    ws.originY = plot.originY;
    ws.levelRadius = plot.levels.back().levelRadius;
}

} // namespace ondaviva
