// SGR - ECMA-48 8.3.117: the attribute received characters are written in.
#include <array>

#include "console/screen.h"
#include "records/keyed_table.h"
#include "terminal/control_functions.h"

namespace {

enum AnsiColour : std::uint8_t { BLACK, RED, GREEN, YELLOW, BLUE, MAGENTA, CYAN, WHITE, ANSI_COLOUR_COUNT };

// The PC colour number of each ANSI colour: bit 0 blue, bit 1 green, bit 2 red.
constexpr std::array<KeyedEntry<AnsiColour, std::uint8_t>, ANSI_COLOUR_COUNT> PC_COLOURS = {{
    {BLACK, 0}, {RED, 4}, {GREEN, 2}, {YELLOW, 6}, {BLUE, 1}, {MAGENTA, 5}, {CYAN, 3}, {WHITE, 7},
}};
static_assert(isKeyedInOrder(PC_COLOURS));

constexpr std::uint8_t INTENSITY = 0x08;
constexpr std::uint8_t BLINK = 0x80;
constexpr std::uint8_t MONOCHROME_UNDERLINE = 0x01;
constexpr std::uint8_t CONCEALED = 0x77;
constexpr int FOREGROUND_FIRST = 30;
constexpr int BACKGROUND_FIRST = 40;

// Monochrome displays know no colour: a sequence that starts with one is
// ignored as a whole.
constexpr int LAST_MONOCHROME_RENDITION = 8;

std::uint8_t rendition(std::uint8_t value, int parameter) {
    if (parameter >= FOREGROUND_FIRST && parameter < FOREGROUND_FIRST + ANSI_COLOUR_COUNT)
        return static_cast<std::uint8_t>((value & 0xF8) | PC_COLOURS[parameter - FOREGROUND_FIRST].value);
    if (parameter >= BACKGROUND_FIRST && parameter < BACKGROUND_FIRST + ANSI_COLOUR_COUNT)
        return static_cast<std::uint8_t>((value & 0x8F) | (PC_COLOURS[parameter - BACKGROUND_FIRST].value << 4));
    switch (parameter) {
    case 0:
        return attributes.ansiBase;
    case 1:
        return value | INTENSITY;
    case 4:
        return screen.monochrome ? MONOCHROME_UNDERLINE : attributes.slot[ATTR_BAR_SET2];
    case 5:
        return value | BLINK;
    case 7:
        return reverseAttribute(value, attributes.fromColourBlock);
    case 8:
        return CONCEALED;
    default:
        return value;
    }
}

}  // namespace

void applySgr(std::span<const std::int16_t> parameters) {
    const std::int16_t none = 0;
    if (parameters.empty()) parameters = {&none, 1};
    if (screen.monochrome && parameters[0] > LAST_MONOCHROME_RENDITION) return;

    std::uint8_t value = screen.sgrIndex != 0 ? attributes.slot[ATTR_SGR] : attributes.ansiBase;
    for (std::int16_t parameter : parameters) value = rendition(value, parameter);

    if (value == attributes.ansiBase) {
        screen.sgrIndex = 0;
    } else {
        attributes.slot[ATTR_SGR] = value;
        screen.sgrIndex = ATTR_SGR;
    }
}
