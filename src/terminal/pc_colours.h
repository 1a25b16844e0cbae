// The sixteen colours of a PC text cell as red, green and blue, and the
// choice of the one nearest to a colour a host asks for.
#pragma once

#include <cstdint>

struct Rgb {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

constexpr int PC_COLOUR_COUNT = 16;
constexpr int PC_BACKGROUND_COUNT = 8;  // a cell's background has no intensity bit

// The PC colour number below count (16 for a foreground, 8 for a background)
// nearest to rgb; of equally near ones, the lowest number.
std::uint8_t nearestPcColour(Rgb rgb, int count);

// Entries 16..255 of the 256-colour palette: the 6x6x6 colour cube, then
// the grey ramp.
Rgb extendedPaletteColour(int index);
