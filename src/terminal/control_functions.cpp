// The VT52 commands and the ANSI control functions this terminal knows, each
// carried out on the screen's terminal area.
#include "terminal/control_functions.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "console/screen.h"
#include "records/keyed_table.h"

namespace {

using Handler = void (*)(const EscapeParser& sequence, TerminalReplies& replies);

void addReply(TerminalReplies& replies, std::string_view bytes) {
    for (char byte : bytes)
        if (replies.length < replies.bytes.size()) replies.bytes[replies.length++] = static_cast<std::uint8_t>(byte);
}

void addNumber(TerminalReplies& replies, int value) {
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    addReply(replies, std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

// Addresses are limited to the terminal area: the region's rows, columns 0..79.
void moveWithinArea(int row, int column) {
    moveCursor(std::clamp<int>(row, screen.regionTop, screen.regionBottom), std::clamp(column, 0, int{RIGHT_MARGIN}));
}

int first(const EscapeParser& sequence) {
    return sequence.parameters[0];
}

int second(const EscapeParser& sequence) {
    return sequence.parameters[1];
}

void up(const EscapeParser& sequence, TerminalReplies&) {
    cursorUp(first(sequence));
}

void down(const EscapeParser& sequence, TerminalReplies&) {
    cursorDown(first(sequence));
}

void forward(const EscapeParser& sequence, TerminalReplies&) {
    cursorRight(first(sequence));
}

void backward(const EscapeParser& sequence, TerminalReplies&) {
    cursorLeft(first(sequence));
}

void up1(const EscapeParser&, TerminalReplies&) {
    cursorUp(1);
}

void down1(const EscapeParser&, TerminalReplies&) {
    cursorDown(1);
}

void forward1(const EscapeParser&, TerminalReplies&) {
    cursorRight(1);
}

void backward1(const EscapeParser&, TerminalReplies&) {
    cursorLeft(1);
}

void home(const EscapeParser&, TerminalReplies&) {
    homeCursor();
}

void clearAndHome(const EscapeParser&, TerminalReplies&) {
    clearArea();
    homeCursor();
}

void eraseToEndOfArea(const EscapeParser&, TerminalReplies&) {
    clearToEndOfArea();
}

void eraseToEndOfLine(const EscapeParser&, TerminalReplies&) {
    clearToEndOfLine();
}

// Row and column bytes count from 32 (a blank) for the first row and column.
void address(const EscapeParser& sequence, TerminalReplies&) {
    constexpr int ORIGIN = 32;
    moveWithinArea(sequence.row - ORIGIN + screen.regionTop, sequence.column - ORIGIN);
}

// Rows count from the region top, both from 1.
void position(const EscapeParser& sequence, TerminalReplies&) {
    moveWithinArea(first(sequence) + screen.regionTop - 1, second(sequence) - 1);
}

void eraseInArea(const EscapeParser& sequence, TerminalReplies&) {
    if (first(sequence) == 2) {
        clearArea();
        homeCursor();
    } else {
        clearToEndOfArea();
    }
}

void eraseInLine(const EscapeParser& sequence, TerminalReplies&) {
    if (first(sequence) == 2)
        clearLine();
    else
        clearToEndOfLine();
}

// A VT100 with the advanced video option.
void deviceAttributes(const EscapeParser&, TerminalReplies& replies) {
    addReply(replies, "\x1b[?1;2c");
}

void selectRendition(const EscapeParser& sequence, TerminalReplies&) {
    std::array<std::int16_t, MAX_PARAMETERS> values{};
    for (int i = 0; i < sequence.count; ++i)
        values[i] = (sequence.given >> i & 1) != 0 ? sequence.parameters[i] : std::int16_t{0};
    applySgr(std::span<const std::int16_t>(values.data(), sequence.count), sequence.subParameters);
}

void statusReport(const EscapeParser& sequence, TerminalReplies& replies) {
    switch (first(sequence)) {
    case 5:  // operating status: ready
        addReply(replies, "\x1b[0n");
        break;
    case 6:  // CPR - ECMA-48 8.3.14, rows from the region top
        addReply(replies, "\x1b[");
        addNumber(replies, screen.row - screen.regionTop + 1);
        addReply(replies, ";");
        addNumber(replies, screen.column + 1);
        addReply(replies, "R");
        break;
    default:
        break;
    }
}

void saveCursor(const EscapeParser&, TerminalReplies&) {
    pushCursor();
}

void restoreCursor(const EscapeParser&, TerminalReplies&) {
    popCursor();
}

// A command's selecting byte (after ESC, or the final byte after ESC [) and
// what it does. The tables below are keyed by command; the selectors must
// differ, and bySelector turns a table into a look-up by byte.
struct Command {
    std::uint8_t selector;
    Handler handler;
};

template <typename Key, std::size_t N>
constexpr bool selectorsDistinct(const std::array<KeyedEntry<Key, Command>, N>& table) {
    for (std::size_t i = 0; i < N; ++i)
        for (std::size_t j = i + 1; j < N; ++j)
            if (table[i].value.selector == table[j].value.selector) return false;
    return true;
}

// For every 7-bit byte, 1 + the index of the entry it selects, or 0.
template <typename Key, std::size_t N>
constexpr std::array<std::uint8_t, 128> bySelector(const std::array<KeyedEntry<Key, Command>, N>& table) {
    std::array<std::uint8_t, 128> index{};
    for (std::size_t i = 0; i < N; ++i) index[table[i].value.selector & 0x7F] = static_cast<std::uint8_t>(i + 1);
    return index;
}

enum Vt52Command : std::uint8_t {
    VT52_UP,
    VT52_DOWN,
    VT52_RIGHT,
    VT52_LEFT,
    VT52_HOME,
    VT52_ERASE_SCREEN,
    VT52_ERASE_LINE,
    VT52_ADDRESS,
    VIDTEX_CLEAR,
    VT52_COMMAND_COUNT
};

constexpr std::array<KeyedEntry<Vt52Command, Command>, VT52_COMMAND_COUNT> VT52_COMMANDS = {{
    {VT52_UP, {'A', up1}},                         // Cursor up - VT52
    {VT52_DOWN, {'B', down1}},                     // Cursor down - VT52
    {VT52_RIGHT, {'C', forward1}},                 // Cursor right - VT52
    {VT52_LEFT, {'D', backward1}},                 // Cursor left - VT52
    {VT52_HOME, {'H', home}},                      // Cursor home - VT52
    {VT52_ERASE_SCREEN, {'J', eraseToEndOfArea}},  // Erase to end of screen - VT52
    {VT52_ERASE_LINE, {'K', eraseToEndOfLine}},    // Erase to end of line - VT52
    {VT52_ADDRESS, {'Y', address}},                // Direct cursor address - VT52
    {VIDTEX_CLEAR, {'j', clearAndHome}},           // Clear screen - CompuServe VIDTEX
}};
static_assert(isKeyedInOrder(VT52_COMMANDS));
static_assert(selectorsDistinct(VT52_COMMANDS));

enum ControlFunction : std::uint8_t {
    CUU,
    CUD,
    CUF,
    CUB,
    CUP,
    HVP,
    ED,
    EL,
    EL_LOWER,
    DA,
    SGR,
    DSR,
    SCOSC,
    SCORC,
    CONTROL_FUNCTION_COUNT
};

constexpr std::array<KeyedEntry<ControlFunction, Command>, CONTROL_FUNCTION_COUNT> CONTROL_FUNCTIONS = {{
    {CUU, {'A', up}},                // CUU - ECMA-48 8.3.22
    {CUD, {'B', down}},              // CUD - ECMA-48 8.3.19
    {CUF, {'C', forward}},           // CUF - ECMA-48 8.3.20
    {CUB, {'D', backward}},          // CUB - ECMA-48 8.3.18
    {CUP, {'H', position}},          // CUP - ECMA-48 8.3.21
    {HVP, {'f', position}},          // HVP - ECMA-48 8.3.63
    {ED, {'J', eraseInArea}},        // ED - ECMA-48 8.3.39 (2: all; else to the end)
    {EL, {'K', eraseInLine}},        // EL - ECMA-48 8.3.41 (2: all; else to the end)
    {EL_LOWER, {'k', eraseInLine}},  // EL as some hosts send it
    {DA, {'c', deviceAttributes}},   // DA - ECMA-48 8.3.24, answered as a VT100
    {SGR, {'m', selectRendition}},   // SGR - ECMA-48 8.3.117
    {DSR, {'n', statusReport}},      // DSR - ECMA-48 8.3.35
    {SCOSC, {'s', saveCursor}},      // SCOSC - save cursor (ANSI.SYS)
    {SCORC, {'u', restoreCursor}},   // SCORC - restore cursor (ANSI.SYS)
}};
static_assert(isKeyedInOrder(CONTROL_FUNCTIONS));
static_assert(selectorsDistinct(CONTROL_FUNCTIONS));

constexpr auto VT52_BY_BYTE = bySelector(VT52_COMMANDS);
constexpr auto CONTROL_BY_FINAL = bySelector(CONTROL_FUNCTIONS);

template <typename Key, std::size_t N>
void dispatch(const std::array<KeyedEntry<Key, Command>, N>& table, const std::array<std::uint8_t, 128>& index,
              const EscapeParser& sequence, TerminalReplies& replies) {
    const std::uint8_t entry = index[sequence.command & 0x7F];
    if (entry != 0) table[entry - 1].value.handler(sequence, replies);
}

}  // namespace

void carryOutSequence(const EscapeParser& sequence, SequenceStep step, TerminalReplies& replies) {
    switch (step) {
    case SequenceStep::ESCAPE:
        dispatch(VT52_COMMANDS, VT52_BY_BYTE, sequence, replies);
        break;
    case SequenceStep::CONTROL:
        dispatch(CONTROL_FUNCTIONS, CONTROL_BY_FINAL, sequence, replies);
        break;
    case SequenceStep::MORE:
    case SequenceStep::IGNORED:
        break;
    }
}
