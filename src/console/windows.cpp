// Windows that give back what they covered, the message window, and the
// save of the scroll region or the whole screen.
#include "console/windows.h"

#include "console/attribute_table.h"
#include "console/cell_buffers.h"
#include "console/key_bar.h"
#include "console/screen.h"
#include "records/session_settings.h"

// A window's buffers are allocated on open and released on close. inUse marks an allocated slot;
// visible means its image is on screen and under must be written back.
Window windows[WINDOW_COUNT];
WindowCursor windowCursor;

namespace {

constexpr std::uint8_t HORIZONTAL = 0xC4;
constexpr std::uint8_t VERTICAL = 0xB3;
constexpr std::uint8_t UPPER_LEFT = 0xDA;
constexpr std::uint8_t UPPER_RIGHT = 0xBF;
constexpr std::uint8_t LOWER_LEFT = 0xC0;
constexpr std::uint8_t LOWER_RIGHT = 0xD9;
constexpr std::uint8_t T_DOWN = 0xC2;
constexpr std::uint8_t T_UP = 0xC1;

// The window that saveArea opened, and the region saveWholeScreen replaced.
int savedAreaWindow = 0;
// These defaults match the screen's initial region of rows 1 to 23.
int savedRegionTop = 1;
int savedRegionBottom = 23;

bool validIndex(int index) {
    return index >= 0 && index < WINDOW_COUNT;
}

// Replaces only the low byte, so frame characters keep the attribute the image was filled with.
void setCharacter(Window& window, int row, int column, std::uint8_t character) {
    Cell& cell = window.image[row * SCREEN_COLUMNS + column];
    cell = static_cast<Cell>((cell & 0xFF00) | character);
}

// Frames rows 0 and rows-1 across all 80 columns. Style 2 adds a divider at DIVIDER_COLUMN with
// tee joints. With a single row, both lines fall on row 0 and the lower corners overwrite the
// upper.
void drawFrame(Window& window, int style) {
    const int last = window.rows - 1;
    for (int column = 1; column < SCREEN_COLUMNS - 1; ++column) {
        setCharacter(window, 0, column, HORIZONTAL);
        setCharacter(window, last, column, HORIZONTAL);
    }
    for (int row = 1; row < last; ++row) {
        setCharacter(window, row, 0, VERTICAL);
        setCharacter(window, row, SCREEN_COLUMNS - 1, VERTICAL);
    }
    setCharacter(window, 0, 0, UPPER_LEFT);
    setCharacter(window, 0, SCREEN_COLUMNS - 1, UPPER_RIGHT);
    setCharacter(window, last, 0, LOWER_LEFT);
    setCharacter(window, last, SCREEN_COLUMNS - 1, LOWER_RIGHT);
    if (style != 2) return;
    setCharacter(window, 0, DIVIDER_COLUMN, T_DOWN);
    setCharacter(window, last, DIVIDER_COLUMN, T_UP);
    for (int row = 1; row < last; ++row) setCharacter(window, row, DIVIDER_COLUMN, VERTICAL);
}

// Clearing inUse lets firstFreeWindow and openWindow treat the slot as free; visible is left to
// the caller.
void releaseBuffers(Window& window) {
    releaseCells(window.under);
    releaseCells(window.image);
    window.inUse = false;
}

}  // namespace

// Frees every window and snapshot buffer without writing anything back to the screen.
void initWindows() {
    for (Window& window : windows) {
        releaseBuffers(window);
        window.visible = false;
    }
    for (SnapshotSlot& snapshot : snapshots) {
        releaseCells(snapshot.copy);
        releaseCells(snapshot.live);
    }
}

void closeAllWindows() {
    initWindows();
}

// Returns WINDOW_COUNT when all are taken, which openWindow then refuses as an invalid index.
int firstFreeWindow() {
    for (int index = 0; index < WINDOW_COUNT; ++index)
        if (!windows[index].inUse) return index;
    return WINDOW_COUNT;
}

// A window already in use keeps its position, rows and saved cells, so top and bottom are ignored
// on reopen; only its slot and image are refilled. A first open pushes the cursor, which
// closeWindow pops when restoreCursor is set.
MemoryResult openWindow(int index, int top, int bottom, int slot, int frameStyle, bool show) {
    if (!validIndex(index)) {
        // Only five windows exist; a sixth is refused like one without memory.
        showStatusAndWait(NOT_ENOUGH_MEMORY);
        return OUT_OF_MEMORY;
    }
    Window& window = windows[index];
    if (!window.inUse) {
        // Rows are full width: a five-row window takes 400 cells in each buffer.
        const int cells = (bottom - top + 1) * SCREEN_COLUMNS;
        window.top = static_cast<std::uint8_t>(top);
        window.bottom = static_cast<std::uint8_t>(bottom);
        window.visible = true;
        if (!allocateCells(window.under, cells)) {
            showStatusAndWait(NOT_ENOUGH_MEMORY);
            // visible is reset on failure, so a failed open leaves nothing for hideWindow to write
            // back.
            window.visible = false;
            return OUT_OF_MEMORY;
        }
        if (!allocateCells(window.image, cells)) {
            showStatusAndWait(NOT_ENOUGH_MEMORY);
            window.visible = false;
            releaseCells(window.under);
            return OUT_OF_MEMORY;
        }
        pushCursor();
        window.rows = static_cast<std::uint8_t>(bottom - top + 1);
        readScreen(top, 0, window.under.data(), cells);
        window.inUse = true;
    }
    window.slot = static_cast<std::uint8_t>(slot);
    // Blanks the image with spaces in the slot's attribute before any frame; windowPrint keeps
    // these attributes for unhighlighted text.
    window.image.assign(window.image.size(), static_cast<Cell>(0x20 | (slotAttribute(slot) << 8)));
    if (frameStyle != 0) drawFrame(window, frameStyle);
    if (show) showWindow(index);
    return ALLOCATED;
}

void showWindow(int index) {
    if (!validIndex(index) || !windows[index].inUse) return;
    Window& window = windows[index];
    // The logical cursor goes to row 0, column 0 while the window is shown.
    moveCursor(0, 0);
    window.visible = true;
    writeScreen(window.top, 0, window.image.data(), static_cast<int>(window.image.size()));
}

void hideWindow(int index) {
    if (!validIndex(index)) return;
    Window& window = windows[index];
    // A hidden window writes nothing, so hiding twice leaves the screen alone.
    if (!window.visible) return;
    writeScreen(window.top, 0, window.under.data(), static_cast<int>(window.under.size()));
    window.visible = false;
}

void closeWindow(int index, bool restoreCursor) {
    if (!validIndex(index)) return;
    Window& window = windows[index];
    // The cursor is popped only when the window was still visible.
    if (window.visible) {
        hideWindow(index);
        if (restoreCursor) popCursor();
    }
    // A failed open leaves under empty, so there is nothing to release then.
    if (!window.under.empty()) releaseBuffers(window);
}

void closeWindowAndBar(int index) {
    closeWindow(index, true);
    // While a call is up the online key bar is redrawn, since the window may have covered it.
    if (callState.online) drawOnlineKeyBar();
}

void windowPrint(std::string_view text) {
    if (!validIndex(windowCursor.window)) return;
    Window& window = windows[windowCursor.window];
    // The row must lie inside the window's image, not merely on the screen.
    if (windowCursor.row < 0 || windowCursor.row >= window.rows || window.image.empty()) return;
    const std::uint8_t highlight = slotAttribute(ATTR_HIGHLIGHT);
    bool highlighting = false;
    for (char c : text) {
        // Stops at NUL or column 80. 0x02 toggles highlighting without taking a cell, and a tab
        // jumps to the next multiple of 8, such as column 13 to 16.
        if (c == '\0' || windowCursor.column >= SCREEN_COLUMNS) break;
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte == 0x02) {
            highlighting = !highlighting;
        } else if (byte == 0x09) {
            windowCursor.column += 8 - windowCursor.column % 8;
        } else {
            Cell& cell = window.image[windowCursor.row * SCREEN_COLUMNS + windowCursor.column];
            // Unhighlighted characters keep the attribute already in the cell.
            const auto attribute = highlighting ? highlight : static_cast<std::uint8_t>(cell >> 8);
            cell = static_cast<Cell>(byte | (attribute << 8));
            ++windowCursor.column;
        }
    }
}

void windowFill(int count, std::uint8_t character, int slot) {
    if (!validIndex(windowCursor.window)) return;
    Window& window = windows[windowCursor.window];
    // The fill runs on across rows from the cursor; each cell is checked against the whole image,
    // not the row.
    const int start = windowCursor.row * SCREEN_COLUMNS + windowCursor.column;
    const auto cell = static_cast<Cell>(character | (slotAttribute(slot) << 8));
    for (int i = 0; i < count; ++i) {
        const int at = start + i;
        if (at >= 0 && at < static_cast<int>(window.image.size())) window.image[at] = cell;
    }
}

void openMessageWindow(int index, int style) {
    // A monochrome display draws the message window in the terminal slot instead of the text slot.
    const int slot = screen.monochrome ? ATTR_TERMINAL : ATTR_TEXT;
    // Without memory for the window the prompt is drawn straight on the
    // screen, Esc label and blanked bar included.
    openWindow(index, MESSAGE_TOP, MESSAGE_BOTTOM, slot, style, true);
    if (style == 2) {
        printAt(MESSAGE_TEXT_ROW, DIVIDER_COLUMN + 2, "\x02" "Esc\x02" "ape");
        clearRows(KEY_BAR_ROW, KEY_BAR_ROW, ATTR_CURRENT);
    }
    setPosition(MESSAGE_TEXT_ROW, MESSAGE_TEXT_COLUMN);
}

MemoryResult saveArea() {
    savedAreaWindow = firstFreeWindow();
    // The index is kept for restoreArea. With every window taken it is WINDOW_COUNT, and
    // openWindow reports no memory.
    return openWindow(savedAreaWindow, screen.regionTop, screen.regionBottom, ATTR_TEXT, 0, true);
}

void restoreArea() {
    closeWindowAndBar(savedAreaWindow);
}

void saveWholeScreen() {
    savedRegionTop = screen.regionTop;
    savedRegionBottom = screen.regionBottom;
    // The region is widened first so that saveArea saves and clearArea blanks rows 0 to 24.
    setRegion(0, SCREEN_ROWS - 1, ATTR_TEXT);
    saveArea();
    homeCursor();
    clearArea();
}

void restoreWholeScreen() {
    restoreArea();
    // The old region comes back in ATTR_TERMINAL.
    setRegion(savedRegionTop, savedRegionBottom, ATTR_TERMINAL);
}
