#pragma once

// The ranges of the values a user types or a site file holds, one entry each. The checks
// and the messages that name a range read its bounds here, so that a box, the site file
// and the command line cannot drift apart.

#include <QString>

#include <array>
#include <cstddef>
#include <limits>
#include <string_view>

namespace ondaviva {

// Heights the site may be evaluated at, and floors a building may have: at most this many.
inline constexpr int maxEvaluationHeights = 100;

enum class Quantity {
    Height,         // a plane, an antenna, a point, a section's end
    Tilt,           // a mechanical downtilt, positive downwards
    Gain,           // an antenna's gain
    Power,          // the power at the connector
    Direction,      // a source's direction as a site file holds it
    DirectionBox,   // the panel's direction box, whole degrees after its arrows wrap
    Frequency,      // a source's carrier
    Alpha24h,       // the share of the day a source transmits at full power
    MetresPerPixel, // the plan's calibration
    DrawingScale,   // 1:N of a drawing on paper
    DrawingDpi,     // pixels per inch of that paper
    Level,          // a field level
    FloorToFloor,   // the building's floor to floor height
    Floors,         // the building's number of floors
    Radius,         // the circle drawn around the antenna
    BuildingHeight, // a building's eaves above its ground
    BuildingFloors, // a building's floors
    BuildingBase,   // a building's ground above the plan's plane
};

struct ValueRange
{
    Quantity quantity;
    std::string_view key;     // the site file's key; empty when no file holds the value
    std::string_view caption; // Italian, UTF-8: the box or column that holds the value
    double minimum;
    double maximum;
    std::string_view unit; // Italian, as the messages write it
    bool minimumIncluded = true;
    bool single = false; // kept as a single: the bounds are singles and show as singles
    bool whole = false;  // whole numbers only

    // Within the bounds; never a NaN or an infinity.
    bool contains(double value) const;
    // The bounds as plainNumber() shows them (as singles for a value kept as one).
    QString minimumText() const;
    QString maximumText() const;
    QString captionText() const;
};

inline constexpr std::array valueRanges{
    // Up to 10 km: above any mast, and a height a single still tells from the next.
    ValueRange{Quantity::Height, "height", "Quota", 0.0, 10000.0, "metri"},
    ValueRange{Quantity::Tilt, "mechanicalTilt", "Tilt meccanico", -90.0, 90.0, "gradi"},
    // Far beyond any antenna, and a field that a double still holds at any power and scale.
    ValueRange{Quantity::Gain, "gainDbi", "Guadagno", -100.0, 100.0, "dBi"},
    ValueRange{Quantity::Power, "powerW", "Potenza al connettore", 0.0,
               double(std::numeric_limits<float>::max()), "watt"},
    // A file may say 360 for north; the panel's box never shows it.
    ValueRange{Quantity::Direction, "direction", "Direzione", 0.0, 360.0, "gradi"},
    ValueRange{Quantity::DirectionBox, "", "Direzione", 0.0, 359.0, "gradi", true, false, true},
    ValueRange{Quantity::Frequency, "frequencyMHz", "Frequenza (MHz)", 0.1, 300000.0, "MHz", false},
    ValueRange{Quantity::Alpha24h, "alpha24h", "α24h", 0.0, 1.0, "", false},
    // From a micrometre to a thousand kilometres a pixel: any plan lies well within, and at
    // any of them a lobe's size in pixels stays a number a single holds.
    ValueRange{Quantity::MetresPerPixel, "metresPerPixel", "Metri per pixel", double(1e-6f),
               double(1e6f), "metri per pixel", true, true},
    // From a plan at 1:1 to a map at 1:1,000,000, at 1 to 10,000 pixels per inch of paper.
    ValueRange{Quantity::DrawingScale, "scale", "Scala 1:", 1.0, 1e6, ""},
    ValueRange{Quantity::DrawingDpi, "dpi", "Risoluzione (dpi)", 1.0, 1e4, "dpi"},
    ValueRange{Quantity::Level, "levels", "Livello", double(0.01f), double(10000.0f), "V/m", true,
               true},
    ValueRange{Quantity::FloorToFloor, "", "Interpiano (m)", 0.0, 100.0, "metri", false},
    ValueRange{Quantity::Floors, "", "Numero di piani", 1.0, double(maxEvaluationHeights), "", true,
               false, true},
    // Kept as a single: a larger one would turn into infinity.
    ValueRange{Quantity::Radius, "", "Raggio", 0.0, double(std::numeric_limits<float>::max()),
               "metri"},
    ValueRange{Quantity::BuildingHeight, "height", "Altezza (m)", 0.0, 1000.0, "metri", false},
    ValueRange{Quantity::BuildingFloors, "floors", "Piani", 1.0, 200.0, "", true, false, true},
    // Below the plan's plane for a building down a slope.
    ValueRange{Quantity::BuildingBase, "base", "Base (m)", -1000.0, 1000.0, "metri"},
};

constexpr const ValueRange &rangeOf(Quantity quantity)
{
    return valueRanges[static_cast<std::size_t>(quantity)];
}

// Each entry sits at its quantity's place.
static_assert(
    [] {
        for (std::size_t i = 0; i < valueRanges.size(); ++i)
            if (static_cast<std::size_t>(valueRanges[i].quantity) != i)
                return false;
        return true;
    }(),
    "valueRanges must list the quantities in their order");

} // namespace ondaviva
