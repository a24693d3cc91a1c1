#pragma once

#include <QColor>

namespace ondaviva {

// Indices of the sixteen-colour palette that the program draws with.
enum class PaletteIndex : int {
    Black = 0,
    Blue = 1,
    Green = 2,
    LightBlue = 9,
    LightGreen = 10,
    LightRed = 12,
    LightMagenta = 13,
    BrightWhite = 15,
};

// The RGB colour of a palette index (0 ... 15); an index outside that range gives black.
QColor paletteColor(int index);
inline QColor paletteColor(PaletteIndex index)
{
    return paletteColor(static_cast<int>(index));
}

} // namespace ondaviva
