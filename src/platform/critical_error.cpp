/*
 * Puts device failures to the user: once installed, each call saves the top three rows, draws a
 * band with a message for the code and a retry-or-quit prompt, waits for Enter or Esc, writes the
 * rows back and answers 1 to retry or 0 to fail. Before installCriticalErrorHandler every failure
 * answers 0 with nothing shown.
 */
#include "platform/critical_error.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/keyboard.h"
#include "console/screen.h"

namespace {

bool installed = false;

constexpr int BAND_ROWS = 3;
constexpr int BAND_CELLS = BAND_ROWS * SCREEN_COLUMNS;
constexpr std::uint8_t DOUBLE_LINE = 0xCD;
constexpr std::uint8_t BAND_MONO = 0x70;
constexpr std::uint8_t BAND_COLOUR = 0x74;  // red on light grey

constexpr std::string_view PROMPT = "Press Enter to retry or ESC to quit.";

std::string_view messageFor(int dosCode) {
    // Only the low byte picks the message; codes 10 to 12 and any above 13 get the general one.
    switch (dosCode & 0xFF) {
    case 0: return "      Disk write protected.  ";
    case 1: return "       Unknown disk drive.  ";
    case 2: return "      Disk drive not ready.  ";
    case 3: case 4: case 5: case 6: case 7: case 8: return "          Disk error.  ";
    case 9: return "  Printer out of paper (or off-line).  ";
    case 13: return "  Printer off-line (or out of paper).  ";
    default: return "  Error: printer or disk.  ";
    }
}

}  // namespace

void installCriticalErrorHandler() {
    installed = true;
}

int callCriticalErrorHandler(int dosCode) {
    return installed ? criticalError(dosCode) : 0;
}

int criticalError(int dosCode) {
    // The rows are read before the band is drawn so they can be written back unchanged at the end.
    std::array<Cell, BAND_CELLS> saved;
    readScreen(0, 0, saved.data(), BAND_CELLS);

    // The band is written as whole cells, whatever the attribute slots say.
    const Cell attribute = static_cast<Cell>((screen.monochrome ? BAND_MONO : BAND_COLOUR) << 8);
    std::array<Cell, BAND_CELLS> band;
    for (int column = 0; column < SCREEN_COLUMNS; ++column) {
        band[column] = attribute | DOUBLE_LINE;
        band[SCREEN_COLUMNS + column] = attribute | ' ';
        band[2 * SCREEN_COLUMNS + column] = attribute | DOUBLE_LINE;
    }
    writeScreen(0, 0, band.data(), BAND_CELLS);

    std::string text(messageFor(dosCode));
    text += PROMPT;
    writeScreenChars(1, 0, reinterpret_cast<const std::uint8_t*>(text.data()),
                     static_cast<int>(text.size()));
    flushScreen();

    KeyCode key;
    // Every other key is read and thrown away, so only Enter or Esc leaves the band.
    do {
        key = getKey();
    } while (key != KEY_ENTER && key != KEY_ESC);

    writeScreen(0, 0, saved.data(), BAND_CELLS);
    flushScreen();
    // Enter means retry (1), Esc means fail (0).
    return key == KEY_ENTER ? 1 : 0;
}
