#pragma once

// The figures a reviewer checks an antenna by, worked out from its cuts as a source keeps them:
// points about an origin (the first point), the distance from the origin being the relative
// field, as the lobe drawing and the field read them.
//
// Angles are in degrees from the file's +x axis (the boresight) turning towards +y, within
// (-180, 180]. On a horizontal cut that is clockwise seen from above (y runs down the plan); on
// a vertical cut it is downwards, so that a vertical cut's angle is the elevation below the
// horizon in front, positive downwards like the tilt (90 straight down, 180 the horizon behind).
// Levels are dB below the cut's peak: 0 at the peak, positive below it. Between two samples
// next to each other in angle the level runs straight in angle, as manufacturers' samples are
// read. A point on the origin names no direction and is left out.

#include "model/site.h"

#include <QPointF>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>
#include <vector>

namespace ondaviva {

// The level, in dB below the peak, at which the field is 1/sqrt(2) of the peak's: the edge of
// the half-power beam.
inline constexpr double halfPowerDb = 3.0102999566398121; // 10 log10(2)

struct CutSample
{
    double degrees = 0.0;
    double belowPeakDb = 0.0;

    friend bool operator==(const CutSample &, const CutSample &) = default;
};

struct CutFigures
{
    // One per direction, by increasing angle; two points in one direction keep the farther.
    std::vector<CutSample> samples;
    // The direction of the farthest point; on a tie (within 0.001 dB) the first in the
    // file's order.
    double peakDegrees = 0.0;
    // The half-power edges each side of the peak, as angles that may run past +-180 so that
    // lower < peak < upper. Empty on a side where the field stays above half power for 180
    // degrees from the peak: no edge is invented there.
    std::optional<double> lowerEdgeDegrees;
    std::optional<double> upperEdgeDegrees;

    // The half-power beamwidth: empty unless both edges are there (an omnidirectional cut has
    // none).
    std::optional<double> beamwidthDegrees() const;

    friend bool operator==(const CutFigures &, const CutFigures &) = default;
};

// The figures of a cut; empty when it has no point off its origin.
std::optional<CutFigures> cutFigures(std::span<const QPointF> outline);

// The level in dB below the peak in any direction, between the samples next to it.
double belowPeakAt(const CutFigures &cut, double degrees);

// Front-to-back ratio in dB: the peak over the field at the peak's direction + 180 degrees.
double frontToBackDb(const CutFigures &cut);

// One antenna as the report's antenna page shows it.
struct AntennaSheet
{
    QString name;
    QString file; // the file Apri antenna opened; empty when the site does not know it
    double gainDbi = 0.0;
    // The frequencies its sources name, in order of first use; empty when none does.
    std::vector<double> frequenciesMHz;
    std::optional<double> electricalTilt; // degrees, when the manufacturer's file named it
    // The cuts: a floor plan's antenna has its horizontal cut and, when it came with one, its
    // vertical cut; a section's antenna has its vertical cut only.
    std::optional<CutFigures> horizontal;
    std::optional<CutFigures> vertical;
    std::optional<double> frontToBackDb; // from the horizontal cut
    // The maker and beamwidths the manufacturer's file states, shown beside those worked out.
    StatedAntenna stated;
    std::vector<int> sourceNumbers; // 1-based, as the report numbers the sources

    // The first frequency, 0 when none is named.
    double frequencyMHz() const { return frequenciesMHz.empty() ? 0.0 : frequenciesMHz.front(); }
};

// One sheet per distinct antenna (same name, file, gain, lobe kind and cuts), in the order of
// first use.
std::vector<AntennaSheet> antennaSheets(const Site &site);

// The lines of the antenna's page, in Italian, numbers in the user's number format.
QStringList antennaSheetLines(const AntennaSheet &sheet);

} // namespace ondaviva
