#pragma once

// Antennas and clicks for the site and field tests: small patterns built here, the sample
// antennas shipped in data/, and a left click run as the window runs it.

#include "model/antennafile.h"
#include "model/exposure.h"
#include "model/site.h"
#include "model/worksheet.h"

#include <QPointF>
#include <QString>
#include <QTest>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace ondaviva::test {

// A pattern whose points lie around the origin (500, 500) at the given offsets.
inline AntennaFile patternAntenna(const QString &kind, const std::vector<QPointF> &offsets,
                                  float gainDbi = 15.0f)
{
    AntennaFile antenna;
    antenna.name = QStringLiteral("Prova");
    antenna.gainDbi = gainDbi;
    antenna.lobeKind = kind;
    antenna.x.push_back(500.0f);
    antenna.y.push_back(500.0f);
    for (const QPointF &p : offsets) {
        antenna.x.push_back(static_cast<float>(500.0 + p.x()));
        antenna.y.push_back(static_cast<float>(500.0 + p.y()));
    }
    return antenna;
}

// A horizontal pattern, widest (400) along +x and 100 behind: r = 100 + 300 cos^2(a / 2).
inline std::vector<QPointF> cardioid(int count)
{
    std::vector<QPointF> points;
    for (int i = 1; i <= count; ++i) {
        const double a = 2 * std::numbers::pi * i / count;
        const double r = 100 + 300 * std::pow(std::cos(a / 2), 2);
        points.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    return points;
}

// The cardioid with a side lobe on one side only, so that a mirrored plot shows.
inline std::vector<QPointF> lopsided(int count)
{
    std::vector<QPointF> points;
    for (int i = 1; i <= count; ++i) {
        const double a = 2 * std::numbers::pi * i / count;
        const double r = 100 + 300 * std::pow(std::cos(a / 2), 2) +
                         150 * std::exp(-std::pow((a - 1.2) / 0.3, 2));
        points.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    return points;
}

// A narrow beam along +x (400 at its tip) over a small round back lobe of 15.
inline std::vector<QPointF> beam(int count)
{
    std::vector<QPointF> points;
    for (int i = 0; i < count; ++i) {
        const double a = -std::numbers::pi + 2 * std::numbers::pi * (i + 0.5) / count;
        const double r =
            15 + (std::abs(a) < std::numbers::pi / 2 ? 385 * std::pow(std::cos(a), 6) : 0.0);
        points.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    return points;
}

// The same strength all round.
inline std::vector<QPointF> circle(int count, double radius)
{
    std::vector<QPointF> points;
    for (int i = 0; i < count; ++i) {
        const double a = 2 * std::numbers::pi * i / count;
        points.emplace_back(radius * std::cos(a), radius * std::sin(a));
    }
    return points;
}

// One of the antennas the program ships.
inline AntennaFile sampleAntenna(const QString &file)
{
    const QString path = QFINDTESTDATA(QStringLiteral("../../data/samples/antenne/") + file);
    const Read<AntennaFile> read = readAntennaFile(path);
    if (!read.ok()) {
        qFatal("sample antenna %s: %s", qPrintable(file), qPrintable(read.error()));
    }
    return *read;
}

// A left click as the window runs it: load the antenna, compute the plot, keep the source.
struct Click
{
    std::unique_ptr<Worksheet> ws = std::make_unique<Worksheet>();
    LobePlot plot;
    Source source;
};

inline Click click(const AntennaFile &antenna, float metresPerPixel, double powerW,
                   double direction, QPointF at)
{
    Click result;
    Worksheet &ws = *result.ws;
    ws.piValue = singlePi();
    ws.metresPerPixel = metresPerPixel;
    if (!storeAntenna(ws, antenna, QStringLiteral("prova.ant"))) {
        qFatal("antenna not stored");
    }
    const LobePlotResult plot = computeLobePlot(ws, QString::number(powerW, 'g', 17),
                                                QString::number(direction, 'g', 17), at);
    if (!plot.plot) {
        qFatal("no plot: %s", qPrintable(plot.error));
    }
    result.plot = *plot.plot;
    result.source = sourceFromClick(ws, result.plot);
    applyLobePlot(ws, result.plot);
    return result;
}

} // namespace ondaviva::test
