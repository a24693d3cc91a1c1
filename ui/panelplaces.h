#pragma once

// Where the side panel's labels and boxes stand, with their first texts and looks, in the
// client area's pixels below the menu bar.

#include <QtCore/qnamespace.h>

namespace ondaviva::panel {

enum Look : unsigned {
    Plain = 0,
    Right = 1,
    Centred = 2,
    Border = 4,
    MenuColour = 8,
    Hidden = 16,
    Wrapped = 32,
};

struct Place
{
    const char *name;
    int x, y, w, h;
    const char *text;
    unsigned look;
};

// The side panel's labels, top to bottom.
inline constexpr Place labelPlaces[] = {
    {"Label4", 55, 48, 25, 17, "x", Centred},
    {"Label11", 111, 44, 25, 17, "y", Centred},
    {"Label16", 6, 60, 33, 17, "pixel", Plain},
    {"Label12", 43, 60, 49, 17, "", Right | Border},
    {"Label13", 99, 60, 49, 17, "", Right | Border},
    {"Label17", 5, 82, 93, 17, "dist. dal rifer. (pixel)", Plain},
    {"Label14", 99, 81, 49, 17, "", Right | Border},
    {"Label10", 5, 100, 105, 25, "Distanza di calibrazione in metri", Wrapped},
    {"Label7", 5, 129, 49, 17, "Antenna", Plain},
    {"Label8", 51, 129, 97, 17, "", MenuColour},
    {"Label22", 4, 151, 145, 17, "", MenuColour},
    {"Label6", 5, 175, 81, 17, "Guadagno (dBi)", Plain},
    {"Label9", 4, 199, 105, 17, "Potenza al conn.(W)", Plain},
    {"Label5_0", 54, 228, 17, 17, "N", Centred | Hidden},
    {"Label5_2", 26, 256, 17, 17, "W", Centred | Hidden},
    {"Label5_3", 80, 257, 17, 17, "E", Centred | Hidden},
    {"Label5_1", 53, 283, 17, 17, "S", Centred | Hidden},
    {"Label24", 13, 256, 24, 18, "Tilt", Hidden},
    {"Label15", 19, 349, 113, 17, "massima distanza lobo", Plain},
    {"Label18", 3, 369, 33, 17, "20V/m", Plain},
    {"Label19", 83, 369, 33, 17, "6 V/m", Plain},
    {"Label20", 3, 401, 33, 17, "4 V/m", Plain},
    {"Label21", 83, 401, 33, 17, "3 V/m", Plain},
    {"Label23", 4, 431, 56, 18, "Help", Plain},
    // The total field of the site at the pointer.
    {"Label25", 4, 322, 60, 17, "Campo V/m", Plain},
    // The next horizontal source's height and mechanical tilt, in the free band under the
    // dial, captions over their boxes; shown with a horizontal lobe, as the compass letters.
    {"Label26", 4, 288, 48, 14, "Quota (m)", Hidden},
    {"Label27", 74, 289, 74, 14, "Tilt meccanico", Hidden},
};

// The single-line text boxes.
inline constexpr Place boxPlaces[] = {
    {"Text4", 107, 104, 41, 19, "0", Right},
    {"Text1", 115, 173, 33, 19, "0", Right | MenuColour},
    {"Text3", 115, 197, 33, 19, "0", Right},
    {"Text2", 109, 255, 25, 19, "0", Right | Hidden},
    {"Text10", 109, 255, 25, 19, "0", Right | Hidden},
    {"Text5", 43, 369, 33, 19, "0", Right | MenuColour},
    {"Text6", 115, 369, 33, 19, "0", Right | MenuColour},
    {"Text7", 43, 401, 33, 19, "0", Right | MenuColour},
    {"Text8", 115, 401, 33, 19, "0", Right | MenuColour},
    {"Text11", 99, 320, 49, 19, "", Right | MenuColour},
    {"Text12", 4, 302, 44, 17, "0", Right | Hidden},
    {"Text13", 74, 302, 44, 17, "0", Right | Hidden},
};

inline Qt::Alignment alignmentOf(unsigned look)
{
    if (look & Right)
        return Qt::AlignRight | Qt::AlignVCenter;
    if (look & Centred)
        return Qt::AlignHCenter | Qt::AlignTop;
    return Qt::AlignLeft | Qt::AlignTop;
}

} // namespace ondaviva::panel
