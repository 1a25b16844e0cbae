// Message printing with its marker bytes, echo of typed text, and the
// status-line and bar-row messages.
#include <string>

#include "console/keyboard.h"
#include "console/screen.h"
#include "console/call_status.h"

namespace {

// These are the bytes printMessage acts on instead of drawing. Any other byte, control codes
// included, is drawn as a character.
constexpr std::uint8_t HIGHLIGHT_TOGGLE = 0x02;
constexpr std::uint8_t CENTRE_REST = 0x03;
constexpr std::uint8_t TAB = 0x09;
constexpr std::uint8_t LINE_FEED = 0x0A;
constexpr std::uint8_t CARRIAGE_RETURN = 0x0D;

// A message ends at its NUL byte.
std::string_view untilNul(std::string_view text) {
    // With no NUL, find answers npos and substr keeps the whole text.
    return text.substr(0, text.find('\0'));
}

void tabForward() {
    // Moves to the next multiple of 8, a full 8 when already on one: column 13 goes to 16 and
    // column 16 to 24.
    screen.column = static_cast<std::int16_t>(screen.column + 8 - screen.column % 8);
}

// The visible bytes from here to the end: everything but the two markers.
int visibleLength(std::string_view rest) {
    int count = 0;
    for (char byte : rest)
        if (byte != HIGHLIGHT_TOGGLE && byte != CENTRE_REST) ++count;
    return count;
}

}  // namespace

void printMessage(std::string_view text) {
    text = untilNul(text);
    bool highlight = false;
    // Output stops once the column reaches the right edge, so the rest of a long line is dropped
    // rather than wrapped.
    for (std::size_t i = 0; i < text.size() && screen.column < SCREEN_COLUMNS; ++i) {
        const auto byte = static_cast<std::uint8_t>(text[i]);
        switch (byte) {
        case HIGHLIGHT_TOGGLE:
            highlight = !highlight;
            break;
        case CENTRE_REST: {
            const int count = visibleLength(text.substr(i + 1));
            // Centres only what follows the marker, counting every byte but the two markers. For
            // 20 such bytes the column becomes (SCREEN_COLUMNS - 20) / 2.
            if (SCREEN_COLUMNS - count >= 0) screen.column = static_cast<std::int16_t>((SCREEN_COLUMNS - count) / 2);
            break;
        }
        case TAB:
            tabForward();
            break;
        case LINE_FEED:
            newLine();
            break;
        case CARRIAGE_RETURN:
            screen.column = 0;
            break;
        default:
            // A highlighted byte is written as a whole cell with the ATTR_HIGHLIGHT slot's
            // attribute. A plain byte keeps the attribute already in its cell.
            if (highlight)
                putCells(static_cast<std::uint16_t>((ATTR_HIGHLIGHT << 8) | byte), 1, WRITE_CELLS);
            else
                putCells(byte, 1, WRITE_CHARS);
            ++screen.column;
            break;
        }
    }
}

void printAt(int row, int column, std::string_view text) {
    setPosition(row, column);
    printMessage(text);
}

void printCentered(std::string_view text) {
    text = untilNul(text);
    const int length = static_cast<int>(text.size());
    // Text as wide as the screen or wider is not printed at all. Otherwise it starts one column
    // left of exact centring, never left of column 0.
    if (length > SCREEN_COLUMNS - 1) return;
    screen.column = static_cast<std::int16_t>(std::max((SCREEN_COLUMNS - length) / 2 - 1, 0));
    printMessage(text);
}

void printOnNextLine(int column, std::string_view text) {
    screen.column = static_cast<std::int16_t>(column);
    ++screen.row;
    // Stepping past the region's bottom scrolls the region up one row and stays on its last row.
    if (screen.row > screen.regionBottom) {
        scrollArea();
        screen.row = screen.regionBottom;
    }
    // Empty text still moves to the new row and column, drawing nothing.
    if (!untilNul(text).empty()) printMessage(text);
}

void printInSlot(int slot, std::string_view text) {
    for (char c : untilNul(text)) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte == TAB) {
            do {
                // Every byte here, the markers included, is drawn in the given slot. A tab pads
                // with blanks of that slot up to the next multiple of 8 and writes at least one
                // blank.
                putCells(static_cast<std::uint16_t>((slot << 8) | ' '), 1, WRITE_CELLS);
                ++screen.column;
            } while (screen.column % 8 != 0);
            continue;
        }
        putCells(static_cast<std::uint16_t>((slot << 8) | byte), 1, WRITE_CELLS);
        ++screen.column;
    }
}

void echoChar(std::uint8_t character, bool show) {
    // NUL changes nothing at all. Other control bytes below 0x20, apart from tab, CR and LF, draw
    // nothing but still go through the margin check.
    if (character == 0) return;
    if (character >= 0x20) {
        putCells(character, 1, WRITE_CHARS);
        ++screen.column;
    } else if (character == TAB) {
        tabForward();
    } else if (character == CARRIAGE_RETURN) {
        screen.column = 0;
    } else if (character == LINE_FEED) {
        newLine();
    }
    // Passing RIGHT_MARGIN wraps to the start of the next line.
    if (screen.column > RIGHT_MARGIN) crLf();
    if (show) syncCursor();
}

void echoString(std::string_view text, bool show) {
    for (char byte : text) echoChar(static_cast<std::uint8_t>(byte), false);
    if (show) syncCursor();
}

void showStatus(std::string_view text) {
    pushCursor();
    clearStatusLine();
    setPosition(STATUS_ROW, 0);
    printMessage(text);
    popCursorQuiet();
}

void showStatusWithName(std::string_view prefix, std::string_view name) {
    std::string text(untilNul(prefix));
    // The name is cut to SHOWN_NAME_LENGTH bytes; the prefix is kept whole.
    text.append(untilNul(name).substr(0, SHOWN_NAME_LENGTH));
    showStatus(text);
}

void showStatusAndWait(std::string_view text) {
    pushCursor();
    // showStatus restores only its own save. This outer one brings the cursor back after the wait
    // on the status row, and the call status then replaces the text.
    showStatus(text);
    moveCursor(STATUS_ROW, 0);
    waitForKey(KEY_ESC);
    popCursor();
    showCallStatus();
}

void showBarMessage(std::string_view text) {
    pushCursor();
    // The bar row is blanked in the text slot, so the key labels stay gone until a bar is drawn
    // again.
    clearRows(KEY_BAR_ROW, KEY_BAR_ROW, ATTR_TEXT);
    setPosition(KEY_BAR_ROW, 0);
    printMessage(text);
    popCursorQuiet();
}
