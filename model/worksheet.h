#pragma once

#include "model/georeference.h"

#include <QSize>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace ondaviva {

// Largest number of pattern points an antenna file may hold, the origin included.
inline constexpr int maxPatternPoints = 10001;

// The plan canvas, in pixels: every site is drawn on one of this size.
inline constexpr QSize planCanvasSize(640, 480);

using PatternArray = std::array<float, maxPatternPoints>;

// A plan calibrated from its drawing's scale: drawn at 1:scale, shown at dpi pixels per inch of
// paper.
struct DrawingScale
{
    double scale = 0.0;
    double dpi = 0.0;

    friend bool operator==(const DrawingScale &, const DrawingScale &) = default;
};

// The largest lift of a vertical cut a site file may hold (see StatedAntenna).
inline constexpr double maxVerticalLiftDb = 60.0;

// What a manufacturer's file says of its antenna beside its cuts. Empty for the program's own
// antenna files, which have no place for it.
struct StatedAntenna
{
    QString make;                          // MAKE
    std::optional<double> horizontalWidth; // H_WIDTH, degrees
    std::optional<double> verticalWidth;   // V_WIDTH, degrees
    // When the file's two cuts cross below both their peaks at the boresight on the horizon
    // (its maximum lies off both cuts), the vertical cut is read this many dB above its own
    // peak, so that the field there is the file's value on both cuts; 0 otherwise.
    double verticalLiftDb = 0.0;

    bool empty() const
    {
        return make.isEmpty() && !horizontalWidth && !verticalWidth && verticalLiftDb == 0.0;
    }
    friend bool operator==(const StatedAntenna &, const StatedAntenna &) = default;
};

// The working state of the main window. Every routine reads and writes the fields
// directly. An optional single that is not set holds 0.
struct Worksheet
{
    QString antennaPath;
    QString planPath;
    QString antennaName; // empty: no antenna loaded
    float calib1X = 0.0f;
    float calib2X = 0.0f;
    float calib1Y = 0.0f;
    float calib2Y = 0.0f;
    float originX = 0.0f;
    std::int16_t originY = 0;
    float refX = 0.0f;
    std::int16_t refY = 0;
    std::int16_t mirrorSign = 0;
    float levelRadius = 0.0f;
    float rotation = 0.0f;
    float gainDbi = 0.0f;
    float powerW = 0.0f;
    float metresPerPixel = 0.0f; // exactly 1 means not calibrated
    float maxRadius = 0.0f;
    QString lobeKind; // "1" vertical pattern, "2" horizontal pattern
    std::int32_t pointCount = 0;
    float piValue = 0.0f;
    // Set while the scale comes from the drawing's scale rather than from two clicks.
    std::optional<DrawingScale> drawingScale;
    double planDpi = 0.0; // the plan's pixels per inch of paper; 0 when not known
    // Set while the plan is placed on the map; its scale is then metresPerPixel.
    std::optional<Georeference> georeference;
    // What the manufacturer's file of the loaded antenna says beside its cuts.
    StatedAntenna stated;

    PatternArray patternRadius{};
    PatternArray patternAngle{};
    PatternArray patternX{};
    PatternArray patternY{};

    friend bool operator==(const Worksheet &, const Worksheet &) = default;
};

// pi as every angle computation of the program uses it: 4 * atan(1) held as a single.
float singlePi();

} // namespace ondaviva
