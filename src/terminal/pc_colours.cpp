/*
 * Matches colours to the sixteen PC cell colours by squared distance in red, green and blue.
 * extendedPaletteColour turns a 256-colour palette index above 15 into red, green and blue, ready
 * to pass to nearestPcColour.
 */
#include "terminal/pc_colours.h"

#include <array>

namespace {

// The CGA palette, by PC colour number (bit 0 blue, bit 1 green, bit 2 red,
// bit 3 intensity; 6 is brown rather than dark yellow).
constexpr std::array<Rgb, PC_COLOUR_COUNT> PC_PALETTE = {{
    {0, 0, 0},
    {0, 0, 170},
    {0, 170, 0},
    {0, 170, 170},
    {170, 0, 0},
    {170, 0, 170},
    {170, 85, 0},
    {170, 170, 170},
    {85, 85, 85},
    {85, 85, 255},
    {85, 255, 85},
    {85, 255, 255},
    {255, 85, 85},
    {255, 85, 255},
    {255, 255, 85},
    {255, 255, 255},
}};

constexpr int CUBE_FIRST = 16;
constexpr int CUBE_SIDE = 6;
// 16 + 216 = 232: indexes 232..255 are the grey ramp.
constexpr int GREY_FIRST = CUBE_FIRST + CUBE_SIDE * CUBE_SIDE * CUBE_SIDE;
constexpr std::array<std::uint8_t, CUBE_SIDE> CUBE_LEVELS = {0, 95, 135, 175, 215, 255};
constexpr int GREY_START = 8;
constexpr int GREY_STEP = 10;

// Only the order of distances matters, so no square root is taken; the largest sum, 3 * 255 * 255
// = 195075, fits an int.
int squaredDistance(Rgb a, Rgb b) {
    const int red = a.red - b.red;
    const int green = a.green - b.green;
    const int blue = a.blue - b.blue;
    return red * red + green * green + blue * blue;
}

}  // namespace

std::uint8_t nearestPcColour(Rgb rgb, int count) {
    std::uint8_t nearest = 0;
    // The strict comparison keeps the lower number when two colours are equally near.
    for (int colour = 1; colour < count; ++colour)
        if (squaredDistance(rgb, PC_PALETTE[colour]) < squaredDistance(rgb, PC_PALETTE[nearest]))
            nearest = static_cast<std::uint8_t>(colour);
    return nearest;
}

Rgb extendedPaletteColour(int index) {
    if (index >= GREY_FIRST) {
        const auto grey = static_cast<std::uint8_t>(GREY_START + GREY_STEP * (index - GREY_FIRST));
        return {grey, grey, grey};
    }
    // Example: index 196 gives cube 180, so red level 180 / 36 = 5 (255), green 180 / 6 % 6 = 0
    // and blue 180 % 6 = 0, which is {255, 0, 0}.
    const int cube = index - CUBE_FIRST;
    return {CUBE_LEVELS[cube / (CUBE_SIDE * CUBE_SIDE)], CUBE_LEVELS[cube / CUBE_SIDE % CUBE_SIDE],
            CUBE_LEVELS[cube % CUBE_SIDE]};
}
