// The logical cursor, the hardware cursor that the display shows, and the
// stack of saved positions.
#include <algorithm>

#include "console/screen.h"

// Moves only the logical cursor; callers that need the hardware cursor to follow use moveCursor or
// call syncCursor afterwards.
void setPosition(int row, int column) {
    screen.row = static_cast<std::int16_t>(row);
    screen.column = static_cast<std::int16_t>(column);
}

void moveCursor(int row, int column) {
    setPosition(row, column);
    syncCursor();
}

// Stores the position as bytes. Once the stack reaches its last entry, further pushes overwrite
// that top entry instead of growing.
void pushCursor() {
    CursorPosition& entry = screen.cursorStack[screen.cursorDepth];
    entry.row = static_cast<std::uint8_t>(screen.row);
    entry.column = static_cast<std::uint8_t>(screen.column);
    if (screen.cursorDepth < CURSOR_STACK_SIZE - 1) ++screen.cursorDepth;
}

// Restores the position without moving the hardware cursor; at depth 0 it reads entry 0 again.
void popCursorQuiet() {
    if (screen.cursorDepth > 0) --screen.cursorDepth;
    const CursorPosition& entry = screen.cursorStack[screen.cursorDepth];
    setPosition(entry.row, entry.column);
}

void popCursor() {
    popCursorQuiet();
    syncCursor();
}

// Clamped to the scrolling region: from row 5 with regionTop 3, cursorUp(4) stops at row 3.
void cursorUp(int n) {
    screen.row = static_cast<std::int16_t>(std::max<int>(screen.row - n, screen.regionTop));
    syncCursor();
}

void cursorDown(int n) {
    screen.row = static_cast<std::int16_t>(std::min<int>(screen.row + n, screen.regionBottom));
    syncCursor();
}

void cursorLeft(int n) {
    screen.column = static_cast<std::int16_t>(std::max(screen.column - n, 0));
    syncCursor();
}

void cursorRight(int n) {
    screen.column = static_cast<std::int16_t>(std::min(screen.column + n, int{RIGHT_MARGIN}));
    syncCursor();
}

void homeCursor() {
    moveCursor(screen.regionTop, 0);
}

// At the region's bottom row the area scrolls instead of the row advancing; the hardware cursor is
// not synced here.
void newLine() {
    if (screen.row < screen.regionBottom)
        ++screen.row;
    else
        scrollArea();
}

void crLf() {
    screen.column = 0;
    newLine();
}
