// The 25x80 cell screen: attribute slots, the logical cursor and its stack,
// the scroll region, and the printing, clearing and status primitives that
// all display code is written on.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "console/video_device.h"

enum AttributeSlot : std::uint8_t {
    ATTR_TERMINAL = 0,
    ATTR_TERMINAL_REVERSE = 1,
    ATTR_TEXT = 2,
    ATTR_STATUS = 3,
    ATTR_STATUS_REVERSE = 4,
    ATTR_HIGHLIGHT = 5,
    ATTR_FIELD = 6,
    ATTR_KEYNUM = 7,
    ATTR_BAR_SET1 = 8,
    ATTR_BAR_SET2 = 9,
    ATTR_SGR = 10,
    ATTR_CURRENT = 16,
};
constexpr int ATTRIBUTE_SLOTS = 17;

enum CellMode { WRITE_CHARS = 0, WRITE_ATTRS = 1, WRITE_CELLS = 2 };

constexpr int STATUS_ROW = 0;
constexpr int KEY_BAR_ROW = 24;
constexpr int RIGHT_MARGIN = 79;
constexpr int CURSOR_STACK_SIZE = 50;

// Blank, vertical line, blank: stands between the fields of the status line.
inline constexpr std::string_view STATUS_SEPARATOR = " \xB3 ";

struct AttributeTable {
    std::array<std::uint8_t, ATTRIBUTE_SLOTS> slot{};
    std::uint8_t ansiBase = 0x07;  // slot 0 as set up at start-up
    bool fromColourBlock = false;  // the colours were handed over on the command line
};

struct CursorPosition {
    std::uint8_t row = 0;
    std::uint8_t column = 0;
};

struct Screen {
    std::array<Cell, SCREEN_ROWS * SCREEN_COLUMNS> cells{};
    std::int16_t row = 0;      // logical cursor
    std::int16_t column = 0;   // may stand at 80, past the margin
    std::int16_t hardwareRow = 0;
    std::int16_t hardwareColumn = 0;
    std::int16_t regionTop = 1;
    std::int16_t regionBottom = 23;
    std::uint8_t sgrIndex = 0;  // 0, or ATTR_SGR while an ANSI attribute is in force
    bool monochrome = false;    // the display shows only the monochrome set
    std::array<CursorPosition, CURSOR_STACK_SIZE> cursorStack{};
    std::uint8_t cursorDepth = 0;
};

extern Screen screen;
extern AttributeTable attributes;

// Start-up: geometry, the attribute table (from the colour block when one is
// given, else monochrome, then colour unless forceMono or a monochrome
// display), the screen cleared, region rows 1..23 in ATTR_TEXT.
// colourBlock is empty when the program was not handed one.
void initScreen(std::string_view colourBlock, bool forceMono);
std::uint8_t reverseAttribute(std::uint8_t attribute, bool fromColourBlock);

// Cell access.
void putCells(std::uint16_t value, int count, CellMode mode);
void readScreen(int row, int column, Cell* buffer, int count);
void writeScreen(int row, int column, const Cell* buffer, int count);
void writeScreenChars(int row, int column, const std::uint8_t* characters, int count);
void scrollArea();
Cell cellAt(int row, int column);

// Cursor.
void setPosition(int row, int column);
void moveCursor(int row, int column);
// Hardware cursor to the logical cursor. Inline: the terminal calls it for
// every received character.
inline void syncCursor() {
    screen.hardwareRow = screen.row;
    screen.hardwareColumn = screen.column;
}
void pushCursor();
void popCursor();
void popCursorQuiet();
void cursorUp(int n);
void cursorDown(int n);
void cursorLeft(int n);
void cursorRight(int n);
void homeCursor();
void newLine();
void crLf();

// Filling and clearing.
void fillCells(int row, int column, int count, int slot, std::uint8_t character);
void clearRows(int top, int bottom, int slot);
void setAttributes(int row, int column, int count, int slot);
void clearArea();
void clearStatusLine();
void clearLine();
void clearToEndOfLine();
void clearToEndOfArea();
void setRegion(int top, int bottom, int slot);

// Printing. Message bytes: 0x02 toggles highlighting, 0x03 centres the rest,
// tab, CR and LF move the cursor; a message ends at NUL.
void printMessage(std::string_view text);
void printAt(int row, int column, std::string_view text);
void printCentered(std::string_view text);
void printOnNextLine(int column, std::string_view text);
void printInSlot(int slot, std::string_view text);
void echoChar(std::uint8_t character, bool show);
void echoString(std::string_view text, bool show);

// Names shown after a message are cut to this length.
constexpr std::size_t SHOWN_NAME_LENGTH = 30;

// Status line and bar row.
void showStatus(std::string_view text);
void showStatusWithName(std::string_view prefix, std::string_view name);
void showStatusAndWait(std::string_view text);
void showBarMessage(std::string_view text);

// Screen modes.
void enterTerminalScreen();  // region from row 0 when fullScreen is set
void enterMenuScreen();
// CR LF, then each row of the region down to row 23 without trailing blanks
// and with CR LF; returns the bytes written (at most 2 + 24 * 82).
int captureScreenText(std::uint8_t* buffer);

// Hands the cell model to the video device; called before every wait.
void flushScreen();

