// SGR - ECMA-48 8.3.117: the attribute received characters are written in.
#include <array>
#include <optional>

#include "console/screen.h"
#include "records/keyed_table.h"
#include "terminal/control_functions.h"
#include "terminal/pc_colours.h"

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
constexpr int BRIGHT_FOREGROUND_FIRST = 90;
constexpr int BRIGHT_BACKGROUND_FIRST = 100;
constexpr int FOREGROUND_CHOICE = 38;
constexpr int BACKGROUND_CHOICE = 48;
constexpr int CHOICE_INDEXED = 5;  // then an index of the 256-colour palette
constexpr int CHOICE_RGB = 2;      // then red, green, blue
constexpr int PALETTE_SIZE = 256;
constexpr int COLOUR_LEVELS = 256;

// Monochrome displays know no colour: a sequence that starts with one is
// ignored as a whole.
constexpr int LAST_MONOCHROME_RENDITION = 8;

bool inColourRange(int parameter, int first) {
    return parameter >= first && parameter < first + ANSI_COLOUR_COUNT;
}

std::uint8_t withForeground(std::uint8_t value, std::uint8_t pcColour) {
    return static_cast<std::uint8_t>((value & 0xF0) | pcColour);
}

std::uint8_t withBackground(std::uint8_t value, std::uint8_t pcColour) {
    return static_cast<std::uint8_t>((value & 0x8F) | ((pcColour & 0x07) << 4));
}

std::uint8_t rendition(std::uint8_t value, int parameter) {
    if (inColourRange(parameter, FOREGROUND_FIRST))
        return static_cast<std::uint8_t>((value & 0xF8) | PC_COLOURS[parameter - FOREGROUND_FIRST].value);
    if (inColourRange(parameter, BACKGROUND_FIRST))
        return withBackground(value, PC_COLOURS[parameter - BACKGROUND_FIRST].value);
    if (inColourRange(parameter, BRIGHT_FOREGROUND_FIRST))
        return withForeground(value, PC_COLOURS[parameter - BRIGHT_FOREGROUND_FIRST].value | INTENSITY);
    if (inColourRange(parameter, BRIGHT_BACKGROUND_FIRST))
        return withBackground(value, PC_COLOURS[parameter - BRIGHT_BACKGROUND_FIRST].value);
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

// What follows 38 or 48: the parameters it takes (none known: -1) and the
// PC colour, none when a value is out of range.
struct ColourChoice {
    int length = -1;
    std::optional<std::uint8_t> pcColour;
};

// Entries 0..15 of the 256-colour palette are the ANSI colours and their
// bright forms; a background drops the intensity as 100..107 do.
std::optional<std::uint8_t> indexedColour(int index, int count) {
    if (index >= PALETTE_SIZE) return std::nullopt;
    if (index < 2 * ANSI_COLOUR_COUNT) {
        const std::uint8_t bright = index >= ANSI_COLOUR_COUNT ? INTENSITY : 0;
        return static_cast<std::uint8_t>((PC_COLOURS[index % ANSI_COLOUR_COUNT].value | bright) % count);
    }
    return nearestPcColour(extendedPaletteColour(index), count);
}

std::optional<std::uint8_t> rgbColour(std::span<const std::int16_t> levels, int count) {
    for (std::int16_t level : levels)
        if (level >= COLOUR_LEVELS) return std::nullopt;
    return nearestPcColour({static_cast<std::uint8_t>(levels[0]), static_cast<std::uint8_t>(levels[1]),
                            static_cast<std::uint8_t>(levels[2])},
                           count);
}

// after: the parameters after 38 or 48; in the colon form only its group,
// where 2 may be followed by a colour space identifier, passed over.
ColourChoice readColourChoice(std::span<const std::int16_t> after, bool grouped, int count) {
    constexpr int LEVELS = 3;
    if (after.empty()) return {};
    if (after[0] == CHOICE_INDEXED && after.size() >= 2) return {2, indexedColour(after[1], count)};
    if (after[0] == CHOICE_RGB) {
        const std::size_t skip = grouped && after.size() > LEVELS + 1 ? 2 : 1;
        if (after.size() >= skip + LEVELS)
            return {static_cast<int>(skip) + LEVELS, rgbColour(after.subspan(skip, LEVELS), count)};
    }
    return {};
}

// A parameter and its sub-parameters.
std::size_t groupLength(std::span<const std::int16_t> parameters, std::uint16_t subParameters, std::size_t first) {
    std::size_t length = 1;
    while (first + length < parameters.size() && (subParameters >> (first + length) & 1) != 0) ++length;
    return length;
}

// Sub-parameters belong only to a colour choice.
bool subParametersReadable(std::span<const std::int16_t> parameters, std::uint16_t subParameters) {
    for (std::size_t i = 0; i + 1 < parameters.size(); ++i)
        if ((subParameters >> (i + 1) & 1) != 0 && (subParameters >> i & 1) == 0 &&
            parameters[i] != FOREGROUND_CHOICE && parameters[i] != BACKGROUND_CHOICE)
            return false;
    return true;
}

}  // namespace

void applySgr(std::span<const std::int16_t> parameters, std::uint16_t subParameters) {
    const std::int16_t none = 0;
    if (parameters.empty()) parameters = {&none, 1};
    if (screen.monochrome && parameters[0] > LAST_MONOCHROME_RENDITION) return;
    if (!subParametersReadable(parameters, subParameters)) return;

    std::uint8_t value = screen.sgrIndex != 0 ? attributes.slot[ATTR_SGR] : attributes.ansiBase;
    for (std::size_t i = 0; i < parameters.size();) {
        const std::size_t group = groupLength(parameters, subParameters, i);
        const int parameter = parameters[i];
        if (parameter != FOREGROUND_CHOICE && parameter != BACKGROUND_CHOICE) {
            value = rendition(value, parameter);
            i += group;
            continue;
        }
        // A choice in the semicolon form reads on into the following
        // parameters; when it cannot be read, neither can they.
        const bool grouped = group > 1;
        const bool foreground = parameter == FOREGROUND_CHOICE;
        const auto after = grouped ? parameters.subspan(i + 1, group - 1) : parameters.subspan(i + 1);
        const ColourChoice choice =
            readColourChoice(after, grouped, foreground ? PC_COLOUR_COUNT : PC_BACKGROUND_COUNT);
        if (choice.pcColour)
            value = foreground ? withForeground(value, *choice.pcColour) : withBackground(value, *choice.pcColour);
        if (grouped) {
            i += group;
        } else if (choice.length < 0) {
            break;
        } else {
            i += 1 + static_cast<std::size_t>(choice.length);
        }
    }

    if (value == attributes.ansiBase) {
        screen.sgrIndex = 0;
    } else {
        attributes.slot[ATTR_SGR] = value;
        screen.sgrIndex = ATTR_SGR;
    }
}
