#pragma once

// The numbers and the geometry of a lobe plot: for a power, a direction and a clicked point,
// the distances at which the field falls to each level and the dots of the pattern scaled
// to them. Nothing here draws; the window draws the dots and fills the distance boxes.
//
// Computations run in double from the stored singles; what the Worksheet keeps is stored
// as float or int16 where it is kept.

#include "model/worksheet.h"

#include <QPointF>
#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace ondaviva {

struct FieldLevel
{
    float volts; // V/m
    int colour;  // palette index
};

// In the order they are computed and drawn: the innermost outline, 20 V/m, comes last.
inline constexpr std::array<FieldLevel, 4> fieldLevels{
    {{3.0f, 10}, {4.0f, 0}, {6.0f, 9}, {20.0f, 12}}};

// Distance in metres at which the field is 1 V/m: sqrt(P * g * 377 / 4 / pi), g = 10^(G/10),
// computed in double and held as a single.
float referenceDistance(float powerW, float gainDbi, float piValue);

// The distance for a level as its box shows it: Int(d / E * 10 + 0.5) / 10.
double shownDistance(float d, float volts);

// -1 for a vertical pattern (lobe kind "1") at a direction above 180 degrees: on a section an
// antenna facing left is the mirror image of one facing right, its downtilt still down. +1
// otherwise: a horizontal pattern only turns, so a squinted beam keeps its side.
std::int16_t mirrorSignFor(double direction, QStringView lobeKind);

// Rotation of the plot in radians: (direction * mirrorSign - 90) / 180 * pi.
float rotationFor(double direction, std::int16_t mirrorSign, float piValue);

// Pixels from the clicked point at which the farthest pattern point lands for a level:
// d / volts / metresPerPixel, held as a single.
float levelRadiusFor(float d, float volts, float metresPerPixel);

// The dots of a lobe: pattern points 1 ... count - 1 of a polar pattern (radius and angle hold
// count entries, index 0 the origin) turned by the rotation, mirrored by the sign and scaled so
// that a point at maxRadius lands levelRadius pixels from the clicked point. The sines and
// cosines are taken once, for every level drawn with them.
class LobeDots
{
public:
    LobeDots(std::span<const float> radius, std::span<const float> angle, float maxRadius,
             float rotation, std::int16_t mirrorSign, float originX, std::int16_t originY);

    std::vector<QPointF> at(float levelRadius) const;

private:
    std::vector<double> m_radius;
    std::vector<double> m_cosines;
    std::vector<double> m_sines;
    double m_maxRadius;
    double m_mirror;
    double m_x0;
    double m_y0;
};

struct LobeLevel
{
    float levelRadius = 0.0f; // pixels at which the farthest pattern point lands
    double shownDistance = 0.0;
    QString shownText;         // the distance box's text, in the user's number format
    std::vector<QPointF> dots; // pattern points 1 ... pointCount - 1 in canvas pixels
};

struct LobePlot
{
    float powerW = 0.0f;
    double direction = 0.0; // degrees as typed; the tilt for a vertical pattern
    std::int16_t mirrorSign = 1;
    float rotation = 0.0f;
    float originX = 0.0f;
    std::int16_t originY = 0;
    std::array<LobeLevel, 4> levels; // in drawing order, lowest level first
    // The pattern turned and placed as drawn: other levels of the same plot (the site's
    // outline for 1 V/m) without working out the sines and cosines again.
    std::shared_ptr<const LobeDots> dots;
};

struct LobePlotResult
{
    std::optional<LobePlot> plot; // set when the plot can be drawn
    QString error;                // otherwise, Italian, for a critical "Attenzione" box
};

// The plot for a left click at `position` (canvas pixels). The power text must be a number of
// watts not below 0 and the direction text a number, both in the user's number format; a
// pattern with points but a zero maxRadius, and a position whose y is no 16-bit integer, are
// refused too. The Worksheet is only read; the caller checks that an antenna is loaded. The
// levels are given in drawing order, lowest first.
LobePlotResult computeLobePlot(const Worksheet &ws, QStringView powerText,
                               QStringView directionText, QPointF position,
                               const std::array<FieldLevel, 4> &levels = fieldLevels);

// The same from numbers: watts and degrees as the boxes would have read them (none: the box
// held no number).
LobePlotResult computeLobePlot(const Worksheet &ws, std::optional<double> powerW,
                               std::optional<double> direction, QPointF position,
                               const std::array<FieldLevel, 4> &levels = fieldLevels);

// Whether the plot draws anything: a pattern of its origin alone (or of no point) draws no
// lobe, and such a click places no antenna.
bool drawsLobes(const LobePlot &plot);

// Keeps what the plot leaves in the Worksheet: powerW, mirrorSign, rotation, the origin and
// the levelRadius of the last level drawn.
void applyLobePlot(Worksheet &ws, const LobePlot &plot);

} // namespace ondaviva
