#include "surface/palette.h"

#include <array>

namespace ondaviva {

namespace {

// The classic sixteen colours, dark ones first, then their light companions.
constexpr std::array<QRgb, 16> kPalette = {
    0xff000000, // 0 black
    0xff000080, // 1 blue
    0xff008000, // 2 green
    0xff008080, // 3 cyan
    0xff800000, // 4 red
    0xff800080, // 5 magenta
    0xff808000, // 6 yellow (brown)
    0xffc0c0c0, // 7 white (light grey)
    0xff808080, // 8 grey
    0xff0000ff, // 9 light blue
    0xff00ff00, // 10 light green
    0xff00ffff, // 11 light cyan
    0xffff0000, // 12 light red
    0xffff00ff, // 13 light magenta
    0xffffff00, // 14 light yellow
    0xffffffff, // 15 bright white
};

} // namespace

QColor paletteColor(int index)
{
    if (index < 0 || index >= static_cast<int>(kPalette.size()))
        return QColor(Qt::black);
    return QColor::fromRgb(kPalette[static_cast<std::size_t>(index)]);
}

} // namespace ondaviva
