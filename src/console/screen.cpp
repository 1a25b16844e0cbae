// The cell model: start-up, cell access, filling and clearing, the screen
// modes, and handing the cells to the display.
#include "console/screen.h"

#include <algorithm>

#include "console/attribute_table.h"
#include "console/scrollback.h"
#include "console/windows.h"
#include "records/session_settings.h"

// This is the single cell model every drawing function writes to; flushScreen hands its cells to
// the display.
Screen screen;

namespace {

// Cells are stored row after row. offsetOf gives row * SCREEN_COLUMNS + column, so a column past
// the row's end lands in the next row.
constexpr int CELL_COUNT = SCREEN_ROWS * SCREEN_COLUMNS;
constexpr std::uint8_t BLANK = 0x20;

VideoDevice* video = nullptr;

int offsetOf(int row, int column) {
    return row * SCREEN_COLUMNS + column;
}

// A cell keeps its character in the low byte and its attribute in the high byte.
Cell makeCell(std::uint8_t character, std::uint8_t attribute) {
    return static_cast<Cell>(character | (attribute << 8));
}

// Writes count cells from the given offset on, running on into the
// following rows; cells that would fall outside the screen are dropped.
void putCellsAt(int offset, std::uint16_t value, int count, CellMode mode) {
    // How value is read depends on mode. WRITE_CHARS puts the low byte in as the character and
    // keeps attributes. WRITE_ATTRS reads the low byte as a slot number and keeps characters.
    // WRITE_CELLS takes the character from the low byte and the slot from the high byte. Slots
    // pass through slotAttribute.
    const auto low = static_cast<std::uint8_t>(value & 0xFF);
    const auto high = static_cast<std::uint8_t>(value >> 8);
    // Clipping: offset -3 with count 5 writes only cells 0 and 1.
    const int first = std::max(offset, 0);
    const int last = std::min(offset + count, CELL_COUNT);
    Cell* cells = screen.cells.data();
    switch (mode) {
    case WRITE_CHARS:
        for (int i = first; i < last; ++i) cells[i] = static_cast<Cell>((cells[i] & 0xFF00) | low);
        break;
    case WRITE_ATTRS: {
        const std::uint8_t attribute = slotAttribute(low);
        for (int i = first; i < last; ++i) cells[i] = makeCell(static_cast<std::uint8_t>(cells[i] & 0xFF), attribute);
        break;
    }
    case WRITE_CELLS: {
        const Cell cell = makeCell(low, slotAttribute(high));
        for (int i = first; i < last; ++i) cells[i] = cell;
        break;
    }
    }
}

}  // namespace

void setVideoDevice(VideoDevice* device) {
    video = device;
}

void initScreen(std::string_view colourBlock, bool forceMono) {
    screen.row = 0;
    screen.column = 0;
    screen.hardwareRow = 0;
    screen.hardwareColumn = 0;
    // The scrolling region starts as rows 1 through 23; the rows outside it are not scrolled by
    // scrollArea.
    screen.regionTop = 1;
    screen.regionBottom = 23;
    screen.sgrIndex = 0;
    screen.cursorDepth = 0;
    initWindows();
    clearScrollback();

    // The order matters. A colour block, or the monochrome set, is loaded first. ATTR_CURRENT is
    // then forced to 0x07, so the first clear uses that attribute whatever set was loaded. The
    // colour set replaces it only after the clear, and only with no block, a colour display and no
    // forceMono.
    const bool haveBlock = !colourBlock.empty();
    if (haveBlock)
        loadColourBlock(colourBlock);
    else
        loadMonochromeSet();
    // With no video device this is false, so the colour set still loads unless forceMono is set.
    screen.monochrome = video != nullptr && !video->hasColour();
    attributes.slot[ATTR_CURRENT] = 0x07;
    clearRows(0, SCREEN_ROWS - 1, ATTR_CURRENT);
    if (!haveBlock && !screen.monochrome && !forceMono) loadColourSet();
    // ansiBase is taken only after the final set is in place; setRegion then points ATTR_CURRENT
    // at the text slot.
    attributes.ansiBase = attributes.slot[ATTR_TERMINAL];
    setRegion(1, 23, ATTR_TEXT);
}

void putCells(std::uint16_t value, int count, CellMode mode) {
    putCellsAt(offsetOf(screen.row, screen.column), value, count, mode);
}

void readScreen(int row, int column, Cell* buffer, int count) {
    const int offset = offsetOf(row, column);
    for (int i = 0; i < count; ++i) {
        const int at = offset + i;
        // Reads outside the screen give a blank with attribute 0x07 instead of failing.
        buffer[i] = at >= 0 && at < CELL_COUNT ? screen.cells[at] : makeCell(BLANK, 0x07);
    }
}

void writeScreen(int row, int column, const Cell* buffer, int count) {
    const int offset = offsetOf(row, column);
    for (int i = 0; i < count; ++i) {
        const int at = offset + i;
        // Writes outside the screen are dropped.
        if (at >= 0 && at < CELL_COUNT) screen.cells[at] = buffer[i];
    }
}

void writeScreenChars(int row, int column, const std::uint8_t* characters, int count) {
    const int offset = offsetOf(row, column);
    // Each character is put and clipped on its own; attributes are kept.
    for (int i = 0; i < count; ++i) putCellsAt(offset + i, characters[i], 1, WRITE_CHARS);
}

void scrollArea() {
    const int top = screen.regionTop;
    const int bottom = screen.regionBottom;
    // Rows top+1..bottom move up one row. A one-row region is only blanked, and the bottom row is
    // then filled with blanks in the current slot.
    if (bottom > top) {
        auto* cells = screen.cells.data();
        std::copy(cells + offsetOf(top + 1, 0), cells + offsetOf(bottom + 1, 0), cells + offsetOf(top, 0));
    }
    putCellsAt(offsetOf(bottom, 0), static_cast<std::uint16_t>((ATTR_CURRENT << 8) | BLANK), SCREEN_COLUMNS,
               WRITE_CELLS);
}

Cell cellAt(int row, int column) {
    Cell cell;
    readScreen(row, column, &cell, 1);
    return cell;
}

void fillCells(int row, int column, int count, int slot, std::uint8_t character) {
    putCellsAt(offsetOf(row, column), static_cast<std::uint16_t>((slot << 8) | character), count, WRITE_CELLS);
}

void clearRows(int top, int bottom, int slot) {
    // The count spans whole rows: clearRows(2, 3) fills 2 * SCREEN_COLUMNS cells from row 2,
    // column 0.
    fillCells(top, 0, (bottom - top + 1) * SCREEN_COLUMNS, slot, BLANK);
}

void setAttributes(int row, int column, int count, int slot) {
    putCellsAt(offsetOf(row, column), static_cast<std::uint16_t>(slot), count, WRITE_ATTRS);
}

void clearArea() {
    clearRows(screen.regionTop, screen.regionBottom, ATTR_CURRENT);
}

void clearStatusLine() {
    clearRows(STATUS_ROW, STATUS_ROW, ATTR_STATUS);
}

void clearLine() {
    clearRows(screen.row, screen.row, ATTR_CURRENT);
}

void clearToEndOfLine() {
    fillCells(screen.row, screen.column, SCREEN_COLUMNS - screen.column, ATTR_CURRENT, BLANK);
}

void clearToEndOfArea() {
    clearToEndOfLine();
    // Rows below are cleared only when the cursor is above the region's last row.
    if (screen.row < screen.regionBottom) clearRows(screen.row + 1, screen.regionBottom, ATTR_CURRENT);
}

void setRegion(int top, int bottom, int slot) {
    screen.regionTop = static_cast<std::int16_t>(top);
    screen.regionBottom = static_cast<std::int16_t>(bottom);
    // The slot's attribute is copied into ATTR_CURRENT, so later writes in the current slot take
    // it on.
    attributes.slot[ATTR_CURRENT] = slotAttribute(slot);
    screen.sgrIndex = 0;
}

void enterTerminalScreen() {
    crLf();
    // A monochrome screen keeps the cells' attributes. A colour screen recolours the whole region
    // with the terminal slot before ATTR_CURRENT switches to it.
    if (!screen.monochrome)
        setAttributes(screen.regionTop, 0, (screen.regionBottom - screen.regionTop + 1) * SCREEN_COLUMNS,
                      ATTR_TERMINAL);
    // Full screen moves the region top to row 0; the bottom stays where it was.
    setRegion(settings.fullScreen ? 0 : 1, screen.regionBottom, ATTR_TERMINAL);
}

void enterMenuScreen() {
    setRegion(1, screen.regionBottom, ATTR_TEXT);
    clearArea();
    // The display cursor goes to 0,0 while the drawing position moves to row 1.
    screen.hardwareRow = 0;
    screen.hardwareColumn = 0;
    setPosition(1, 0);
}

// Copies rows from the region top, or 0, through row 23 as text, each ending in CR LF, after a
// leading CR LF. The buffer must hold up to 2 + rows * (SCREEN_COLUMNS + 2) bytes; with top 1 that
// is 23 rows.
int captureScreenText(std::uint8_t* buffer) {
    int length = 0;
    buffer[length++] = '\r';
    buffer[length++] = '\n';
    for (int row = std::max<int>(screen.regionTop, 0); row <= 23; ++row) {
        const Cell* cells = screen.cells.data() + offsetOf(row, 0);
        int used = SCREEN_COLUMNS;
        while (used > 0 && (cells[used - 1] & 0xFF) == BLANK) --used;
        for (int column = 0; column < used; ++column) buffer[length++] = static_cast<std::uint8_t>(cells[column] & 0xFF);
        buffer[length++] = '\r';
        buffer[length++] = '\n';
    }
    return length;
}

void flushScreen() {
    // Without a device nothing is drawn. Otherwise the display gets every cell together with the
    // hardware cursor position.
    if (video != nullptr) video->present(screen.cells.data(), screen.hardwareRow, screen.hardwareColumn);
}
