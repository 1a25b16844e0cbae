// Showing received bytes in the terminal area: which bytes are shown, the
// deferred wrap at the right margin, and the received tab.
#include "console/screen.h"
#include "console/scrollback.h"
#include "records/session_settings.h"
#include "terminal/terminal_emulation.h"

namespace {

constexpr std::uint8_t BACKSPACE = 0x08;
constexpr std::uint8_t TAB = 0x09;
constexpr std::uint8_t LINE_FEED = 0x0A;
constexpr std::uint8_t FORM_FEED = 0x0C;
constexpr std::uint8_t CARRIAGE_RETURN = 0x0D;
constexpr std::uint8_t DELETE = 0x7F;
constexpr int TAB_WIDTH = 8;

// The region scrolls up; its top row is kept for the scrollback.
void scrollTerminal() {
    keepScrolledLine(screen.regionTop);
    scrollArea();
}

// A row that has run below the region stays on its bottom row, and the
// region scrolls up to make room.
void keepInRegion() {
    if (screen.row > screen.regionBottom) {
        screen.row = screen.regionBottom;
        scrollTerminal();
    }
}

void putPrintable(std::uint8_t byte) {
    if (screen.column > RIGHT_MARGIN) {
        screen.column = 0;
        ++screen.row;
        if (screen.row <= screen.regionBottom) syncCursor();
    }
    if (screen.row > screen.regionBottom) {
        screen.row = screen.regionBottom;
        scrollTerminal();
        syncCursor();
    }
    if (screen.sgrIndex != 0)
        putCells(static_cast<std::uint16_t>((screen.sgrIndex << 8) | byte), 1, WRITE_CELLS);
    else
        putCells(byte, 1, WRITE_CHARS);
    ++screen.column;
}

}  // namespace

bool isDisplayable(std::uint8_t byte) {
    if (byte < 0x20)
        return byte == BACKSPACE || byte == TAB || byte == LINE_FEED || byte == FORM_FEED ||
               byte == CARRIAGE_RETURN;
    if (settings.graphics || settings.charset == Charset::UTF8) return byte != DELETE;
    return byte < DELETE;
}

void terminalPutChar(std::uint8_t byte) {
    if (byte >= 0x20) {
        putPrintable(byte);
    } else {
        switch (byte) {
        case BACKSPACE:
            if (screen.column > 0) --screen.column;
            break;
        case LINE_FEED:
            ++screen.row;
            break;
        case FORM_FEED:
            clearArea();
            homeCursor();
            break;
        case CARRIAGE_RETURN:
            screen.column = 0;
            break;
        default:
            break;
        }
    }
    keepInRegion();
    // Past the margin the hardware cursor stays on the last column written,
    // except that a line feed there starts the new row at column 0.
    if (screen.column > RIGHT_MARGIN && byte == LINE_FEED) screen.column = 0;
    if (screen.column <= RIGHT_MARGIN) syncCursor();
}

void terminalTab() {
    screen.column = static_cast<std::int16_t>(screen.column + TAB_WIDTH - screen.column % TAB_WIDTH);
    if (screen.column > RIGHT_MARGIN) {
        screen.column = 0;
        ++screen.row;
        keepInRegion();
    }
    syncCursor();
}
