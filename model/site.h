#pragma once

// The site: every antenna placed on the plan, each as the left click that drew its lobes, and
// the points where the field is to be verified. The values are those the lobe plot used, so
// the lobes and the field of a source can be drawn again exactly as they were.

#include "exposure.h"
#include "worksheet.h"

#include <QPointF>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ondaviva {

// One left click that drew lobes.
struct Source
{
    QString antennaName;
    float gainDbi = 0.0f;
    QString lobeKind;             // "1" vertical pattern, "2" horizontal pattern
    std::vector<QPointF> outline; // the antenna file's points, the origin first
    float powerW = 0.0f;
    double direction = 0.0; // degrees as typed; the tilt for a vertical pattern
    float originX = 0.0f;   // the clicked point, canvas pixels
    std::int16_t originY = 0;
    float metresPerPixel = 0.0f;

    friend bool operator==(const Source &, const Source &) = default;
};

// Sites and sources compare their points as QPointF does, to a relative 1e-12: far finer than
// the digits of a file or a click.
struct Site
{
    std::vector<Source> sources;
    std::vector<QPointF> verificationPoints; // canvas pixels

    friend bool operator==(const Site &, const Site &) = default;
};

// Field levels in V/m, highest first, as a new site starts with them.
inline constexpr std::array<float, 4> defaultSiteLevels{20.0f, 6.0f, 4.0f, 3.0f};

// The source a left click drew: the antenna loaded in the Worksheet, the plot computeLobePlot()
// returned for the click (power, origin) and the direction the plot was computed from. The
// source turns its plot with singlePi(), the Worksheet's piValue since start-up.
Source sourceFromClick(const Worksheet &ws, const LobePlot &plot, double direction);

// A pattern in polar form as the antenna load leaves it in the Worksheet: entries
// 1 ... pointCount - 1 of patternRadius and patternAngle, index 0 being the origin.
struct PolarPattern
{
    std::int32_t pointCount = 0;
    float maxRadius = 0.0f;
    std::vector<float> patternRadius;
    std::vector<float> patternAngle;

    friend bool operator==(const PolarPattern &, const PolarPattern &) = default;
};

// The polar form of a source's outline, computed as the antenna load computes it. Empty when
// the outline cannot have come from an antenna file (more than maxPatternPoints points, or an
// origin whose y is no 16-bit integer).
std::optional<PolarPattern> polarPatternOf(const Source &source);

// How the source's plot is turned: the mirror sign and the rotation of its direction.
std::int16_t mirrorSignOf(const Source &source);
float rotationOf(const Source &source);

// Distance in metres at which the source's field is 1 V/m.
float referenceDistanceOf(const Source &source);

// The distances the boxes show for the levels, in their order.
std::vector<double> shownDistances(const Source &source, std::span<const float> levels);

// The dots the lobe plot draws for the source at one level (V/m); empty when the pattern has
// fewer than two points, all on the origin, or cannot be rebuilt, and when the scale is not
// positive (no lobe can be drawn then).
std::vector<QPointF> lobeDotsOf(const Source &source, float volts);

} // namespace ondaviva
