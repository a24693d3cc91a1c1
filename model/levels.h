#pragma once

// The four field levels the plots are drawn for, in V/m, highest first: by default those of
// DPCM 8 July 2003 (20, 6, 4, 3); since 2 May 2024 the attention value and the quality
// objective are 15 V/m (L. 214/2023), and users may set levels of their own.

#include "model/exposure.h"
#include "model/ranges.h"
#include "model/read.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace ondaviva {

using FieldLevelSet = std::array<float, 4>; // V/m, highest first

inline constexpr FieldLevelSet dpcm2003Levels{20.0f, 6.0f, 4.0f, 3.0f};
inline constexpr FieldLevelSet law2023Levels{20.0f, 15.0f, 6.0f, 3.0f};
inline constexpr float smallestLevel = static_cast<float>(rangeOf(Quantity::Level).minimum);
inline constexpr float largestLevel = static_cast<float>(rangeOf(Quantity::Level).maximum);

// The levels in drawing order, each with its lobe's colour: the lowest first, the highest
// (red, like 20 V/m) last, so that it ends on top.
std::array<FieldLevel, 4> drawingOrder(const FieldLevelSet &levels);

// Four levels from smallestLevel to largestLevel, as stored, strictly decreasing.
bool usableLevels(const FieldLevelSet &levels);

// The levels typed in the four boxes (highest first), each in the user's number format; the
// message names the box, for an "Attenzione" box.
Read<FieldLevelSet> levelsFromTexts(const std::array<QString, 4> &texts);

// The captions beside the four distance boxes, highest first: "20V/m", "6 V/m", "4 V/m",
// "3 V/m" for the default set.
std::array<QString, 4> levelCaptions(const FieldLevelSet &levels);

// The legend's texts in its drawing order (left column top and bottom, right column top and
// bottom): " 4V/m" is padded to line up under "20V/m".
std::array<QString, 4> legendTexts(const FieldLevelSet &levels);

// The levels as kept in a settings file ("20 15 6 3"), each in the shortest text that reads
// back as the same single, and read back; empty for a text that is not a usable set.
QString levelsText(const FieldLevelSet &levels);
std::optional<FieldLevelSet> levelsFromSettingsText(const QString &text);

} // namespace ondaviva
