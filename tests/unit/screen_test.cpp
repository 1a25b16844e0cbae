/*
 * Tests for the console screen layer on a ConsoleTest fixture. Each test sets rows, region and
 * cursor through fixture helpers, calls one screen routine and compares row text, cell words,
 * attribute bytes and the screen struct's software and hardware cursor fields with expected
 * values. Expected rows are built from blankRow and rowWith, so an expectation names only its
 * non-blank columns. The table-driven tests loop over case arrays under SCOPED_TRACE and clear the
 * rows they use before each case, because screen state carries over from one iteration to the
 * next.
 */
#include <array>
#include <string>
#include <vector>

#include "console_fixture.h"

namespace {

class ScreenTest : public ConsoleTest {};

// A full row of spaces; rowText of a cleared row compares equal to it.
std::string blankRow() {
    return std::string(SCREEN_COLUMNS, ' ');
}

// A row of blanks with the given texts placed at their columns.
std::string rowWith(std::initializer_list<std::pair<int, std::string>> parts) {
    std::string row = blankRow();
    // Parts are applied in order, so a later part overwrites an earlier one where they overlap.
    // Each text must end before column SCREEN_COLUMNS, or the row grows longer than the screen and
    // no rowText can match it.
    for (const auto& [column, text] : parts) row.replace(column, text.size(), text);
    return row;
}

// One printMessage scenario on row 5: the starting column, the text with its marker bytes, the row
// expected afterwards and the cursor column expected afterwards.
struct MessageCase {
    const char* name;
    int startColumn;
    std::string text;
    std::string expectedRow;
    int expectedColumn;
};

// The cases cover 0x03 at the start, which centres the message; 0x02, which takes no cell; tab,
// which goes to the next stop of eight; CR, which goes to column 0; and NUL, which ends the
// message. Output is cut at the right margin and never wraps to row 6. The cursor row always stays
// 5.
TEST_F(ScreenTest, PrintMessageFollowsItsMarkerBytes) {
    const std::string wide = "\x03" + std::string(85, 'w');
    // Worked numbers: "ab\tcd" is five bytes, so (80 - 5) / 2 = 37. "ab" fills 37-38, the tab at
    // 39 jumps to 40, "cd" fills 40-41 and the cursor ends at 42. The 86-byte wide text cannot be
    // centred, so it starts at 10 and is cut after 70 characters. "a\tb" from 3 leaves 'b' at 8
    // and the cursor at 9. A tab from 78 reaches the stop at 80, so 'X' is never printed.
    const MessageCase cases[] = {
        {"cut at the margin", 70, "ABCDEFGHIJKLMNOP", rowWith({{70, "ABCDEFGHIJ"}}), 80},
        {"centre ignores its markers", 0, "\x03\x02" "ab\x02" "cd", rowWith({{38, "abcd"}}), 42},
        {"control bytes count for centring", 0, "\x03" "ab\tcd", rowWith({{37, "ab"}, {40, "cd"}}), 42},
        {"centre wider than the screen stays put", 10, wide, rowWith({{10, std::string(70, 'w')}}), 80},
        {"tab at column 77 ends the message", 77, "\tX", blankRow(), 80},
        {"tab to the next stop", 3, "a\tb", rowWith({{3, "a"}, {8, "b"}}), 9},
        {"carriage return to column 0", 20, "abc\rX", rowWith({{0, "X"}, {20, "abc"}}), 1},
        {"NUL ends the message", 0, std::string("ab\0cd", 5), rowWith({{0, "ab"}}), 2},
        {"Enter-key glyphs are characters", 0, "\x11\xC4\xD9", rowWith({{0, "\x11\xC4\xD9"}}), 3},
    };
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both rows are cleared for every case, so text from one case cannot satisfy the next
        // case's row checks.
        clearRows(5, 6, ATTR_TEXT);
        setPosition(5, c.startColumn);
        printMessage(c.text);
        EXPECT_EQ(rowText(5), c.expectedRow);
        EXPECT_EQ(rowText(6), blankRow()) << "nothing wraps to the next row";
        EXPECT_EQ(screen.column, c.expectedColumn);
        EXPECT_EQ(screen.row, 5);
    }
}

// From column 4, "ab" leaves the cursor at 6. The line feed moves down a row without returning to
// column 0, so "cd" starts at row 6, column 6.
TEST_F(ScreenTest, PrintMessageLineFeedGoesToNextLine) {
    setPosition(5, 4);
    printMessage("ab\ncd");
    EXPECT_EQ(rowText(5), rowWith({{4, "ab"}}));
    EXPECT_EQ(rowText(6), rowWith({{6, "cd"}})) << "line feed keeps the column";
}

// Each 0x02 toggles between the text attribute 0x17 and the highlight attribute 0x1F. The markers
// take no cells, so "abc" fills columns 0-2. The hardware cursor keeps the 0 it had before
// printing.
TEST_F(ScreenTest, HighlightMarkersPaintWithTheHighlightSlot) {
    clearRows(3, 3, ATTR_TEXT);
    printAt(3, 0, "a\x02" "b\x02" "c");
    EXPECT_EQ(attributeAt(3, 0), 0x17);
    EXPECT_EQ(attributeAt(3, 1), 0x1F);
    EXPECT_EQ(attributeAt(3, 2), 0x17);
    EXPECT_EQ(rowText(3).substr(0, 3), "abc");
    EXPECT_EQ(screen.hardwareRow, 0) << "printing leaves the hardware cursor alone";
}

// An unmarked character takes the attribute already in its cell. Column 0 keeps the 0x1F left by
// the earlier highlighted 'x'. In WRITE_CHARS mode only the low byte is written, so column 1 keeps
// the 0x17 from clearRows.
TEST_F(ScreenTest, PlainCharactersKeepTheCellsAttribute) {
    clearRows(3, 3, ATTR_TEXT);
    printAt(3, 0, "\x02" "x");
    printAt(3, 0, "y");
    EXPECT_EQ(cellAt(3, 0), 0x1F00 | 'y');
    setPosition(3, 1);
    putCells(0x0500 | 'z', 1, WRITE_CHARS);
    EXPECT_EQ(cellAt(3, 1), 0x1700 | 'z') << "the high byte of a WRITE_CHARS value is ignored";
}

// In WRITE_CELLS the high byte is a slot index that putCells turns into an attribute:
// ATTR_HIGHLIGHT becomes 0x1F. A run of 4 from (2,78) covers (2,78), (2,79), (3,0) and (3,1), so
// (3,2) stays blank. In WRITE_ATTRS the value is a slot too: ATTR_STATUS gives 0x13, and the
// characters are kept.
TEST_F(ScreenTest, PutCellsModes) {
    clearRows(2, 3, ATTR_TEXT);
    setPosition(2, 78);
    putCells((ATTR_HIGHLIGHT << 8) | 'Q', 4, WRITE_CELLS);
    EXPECT_EQ(cellAt(2, 79), 0x1F00 | 'Q');
    EXPECT_EQ(cellAt(3, 1), 0x1F00 | 'Q') << "a run goes on into the next row";
    EXPECT_EQ(cellAt(3, 2), 0x1700 | ' ');
    setPosition(2, 79);
    putCells(ATTR_STATUS, 2, WRITE_ATTRS);
    EXPECT_EQ(cellAt(2, 79), 0x1300 | 'Q');
    EXPECT_EQ(cellAt(3, 0), 0x1300 | 'Q');
    EXPECT_EQ(screen.row, 2) << "putCells does not move the cursor";
    EXPECT_EQ(screen.column, 79);

    // From (24,78) a run of 10 has only two cells left, and it writes (24,79) as its last one.
    setPosition(24, 78);
    putCells((ATTR_TEXT << 8) | 'E', 10, WRITE_CELLS);
    EXPECT_EQ(cellAt(24, 79), 0x1700 | 'E') << "a run past the last cell stops there";
}

// Unlike printMessage's 0x03 centring, printCentered counts every byte, markers included. Length 4
// starts at (80 - 4) / 2 - 1 = 37, and 78 starts at 0. Length 79 also starts at 0. At 80, nothing
// is printed and the cursor stays at column 60.
TEST_F(ScreenTest, PrintCenteredTakesLengthWithMarkers) {
    struct Case {
        std::size_t length;
        int startColumn;  // -1: nothing printed
    } cases[] = {{4, 37}, {78, 0}, {79, 0}, {80, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        clearRows(4, 4, ATTR_TEXT);
        setPosition(4, 60);
        const std::string text(c.length, 'c');
        printCentered(text);
        if (c.startColumn < 0) {
            EXPECT_EQ(rowText(4), blankRow());
            EXPECT_EQ(screen.column, 60);
        } else {
            EXPECT_EQ(rowText(4), rowWith({{c.startColumn, text}}));
        }
    }
    clearRows(4, 4, ATTR_TEXT);
    setPosition(4, 0);
    printCentered("\x02" "ab\x02");
    EXPECT_EQ(rowText(4), rowWith({{37, "ab"}})) << "(80 - 4) / 2 - 1 with the markers counted";
}

// The third setRegion argument picks the slot used to blank rows, so the row that scrolls in
// carries 0x13. Rows 0 and 24 lie outside region 1-23, and their text and cells must survive the
// scroll. At the region bottom, newLine scrolls and keeps both row and column.
TEST_F(ScreenTest, NewLineOnRegionBottomScrollsOnlyTheRegion) {
    paintPattern();
    const std::string status = rowText(0), bar = rowText(24), row2 = rowText(2), row23 = rowText(23);
    const Cell statusCell = cellAt(0, 5), barCell = cellAt(24, 5);
    setRegion(1, 23, ATTR_STATUS);
    setPosition(23, 7);
    newLine();
    EXPECT_EQ(screen.row, 23);
    EXPECT_EQ(screen.column, 7);
    EXPECT_EQ(rowText(1), row2);
    EXPECT_EQ(rowText(22), row23);
    EXPECT_EQ(rowText(23), blankRow());
    // ASSERT stops at the first wrong column instead of reporting up to 80 failures.
    for (int column = 0; column < SCREEN_COLUMNS; ++column) ASSERT_EQ(attributeAt(23, column), 0x13);
    EXPECT_EQ(rowText(0), status);
    EXPECT_EQ(rowText(24), bar);
    EXPECT_EQ(cellAt(0, 5), statusCell);
    EXPECT_EQ(cellAt(24, 5), barCell);

    setPosition(10, 3);
    newLine();
    EXPECT_EQ(screen.row, 11) << "above the bottom the row just moves down";
    // crLf moves down a row like newLine and also resets the column to 0.
    crLf();
    EXPECT_EQ(screen.row, 12);
    EXPECT_EQ(screen.column, 0);
}

// At the region bottom, printOnNextLine scrolls the region up one row and then prints at the given
// column (5) on the same bottom row.
TEST_F(ScreenTest, PrintOnNextLineScrollsAtTheBottom) {
    paintPattern();
    const std::string row23 = rowText(23);
    setPosition(23, 0);
    printOnNextLine(5, "next");
    EXPECT_EQ(screen.row, 23);
    EXPECT_EQ(rowText(22), row23);
    EXPECT_EQ(rowText(23).substr(5, 4), "next");
}

// The stack holds 49 entries. A push onto a full stack is dropped, so the 50th save at (20,70) is
// lost and the top stays the 49th save. popCursor places the hardware cursor as well, while
// popCursorQuiet changes only the software cursor. Extra pushes never raise the depth above 49,
// and extra pops never take it below 0.
TEST_F(ScreenTest, CursorStackKeepsItsLastEntryWhenFull) {
    for (int save = 1; save <= 49; ++save) {
        // The row is reduced mod 25 so it stays on screen, and the column equals the save number,
        // so each entry can be recognised by its column.
        setPosition(save % 25, save);
        pushCursor();
    }
    EXPECT_EQ(screen.cursorDepth, 49);
    setPosition(20, 70);  // the fiftieth save
    pushCursor();
    EXPECT_EQ(screen.cursorDepth, 49);
    setPosition(0, 0);
    popCursor();
    EXPECT_EQ(screen.row, 49 % 25) << "the pop returns the 49th save";
    EXPECT_EQ(screen.column, 49);
    EXPECT_EQ(screen.hardwareColumn, 49) << "popCursor places the hardware cursor";
    popCursorQuiet();
    EXPECT_EQ(screen.column, 48);
    EXPECT_EQ(screen.hardwareColumn, 49) << "the quiet pop does not";

    // After the two pops the depth is 47, so the first two of these 100 pushes fill the stack
    // again and the other 98 are dropped.
    for (int extra = 0; extra < 100; ++extra) pushCursor();
    EXPECT_EQ(screen.cursorDepth, 49);
    for (int pops = 0; pops < 60; ++pops) popCursor();
    EXPECT_EQ(screen.cursorDepth, 0);
}

// Vertical moves clamp to the region rows (3 to 20), and horizontal moves clamp to 0 and
// RIGHT_MARGIN. The moves also place the hardware cursor. homeCursor goes to the region top,
// column 0.
TEST_F(ScreenTest, CursorMovesStopAtTheirLimits) {
    setRegion(3, 20, ATTR_TEXT);
    setPosition(5, 5);
    cursorUp(10);
    EXPECT_EQ(screen.row, 3);
    cursorDown(40);
    EXPECT_EQ(screen.row, 20);
    cursorLeft(9);
    EXPECT_EQ(screen.column, 0);
    cursorRight(200);
    EXPECT_EQ(screen.column, RIGHT_MARGIN);
    EXPECT_EQ(screen.hardwareRow, 20);
    EXPECT_EQ(screen.hardwareColumn, RIGHT_MARGIN);
    homeCursor();
    EXPECT_EQ(screen.row, 3);
    EXPECT_EQ(screen.hardwareRow, 3);
    EXPECT_EQ(screen.hardwareColumn, 0);
}

// One restart configuration (a colour display, the colour block bytes, a forced-monochrome flag)
// with every expected attribute slot and the expected ANSI base.
struct AttributeCase {
    const char* name;
    bool colourDisplay;
    std::string colourBlock;
    bool forceMono;
    std::array<std::uint8_t, ATTRIBUTE_SLOTS> slots;
    std::uint8_t ansiBase;
};

// Forcing monochrome on a colour display gives the same table as a monochrome display. A colour
// block overrides both. The text byte's top bit never reaches a slot: 0x9E gives 0x1E and 0x97
// gives 0x17. ansiBase follows block byte 8 (0x01 and 0x07). screen.monochrome follows only the
// display, and every restart clears the screen to 0x0720 and sets region 1-23.
TEST_F(ScreenTest, AttributeTableDerivations) {
    // Block bytes: 0 text (with the marker bit), 1 highlight, 3 status, 6 Set 2 bar, 8 terminal.
    const std::string block = {'\x9E', '\x4F', 'x', '\x70', 'x', 'x', '\x2E', 'x', '\x01'};
    // A second block, passed with a monochrome display and forced monochrome together, to show
    // that the block decides the colours anyway.
    const std::string whiteOnBlue = {'\x97', '\x1F', 'x', '\x70', 'x', 'x', '\x31', 'x', '\x07'};
    const AttributeCase cases[] = {
        {"monochrome display", false, "", false,
         {0x07, 0x70, 0x07, 0x70, 0x07, 0x0F, 0x70, 0x0F, 0x70, 0x70, 0x70, 0x07, 0x0F, 0x0F, 0x70, 0x07, 0x07},
         0x07},
        {"/M on a colour display", true, "", true,
         {0x07, 0x70, 0x07, 0x70, 0x07, 0x0F, 0x70, 0x0F, 0x70, 0x70, 0x70, 0x07, 0x0F, 0x0F, 0x70, 0x07, 0x07},
         0x07},
        {"colour display", true, "", false,
         {0x07, 0x70, 0x17, 0x13, 0x30, 0x1F, 0x31, 0x1F, 0x17, 0x31, 0x70, 0x07, 0x0F, 0x0F, 0x70, 0x07, 0x17},
         0x07},
        {"colour block", true, block, false,
         {0x01, 0x10, 0x1E, 0x70, 0x30, 0x4F, 0x61, 0x4F, 0x1E, 0x2E, 0x70, 0x07, 0x0F, 0x0F, 0x70, 0x07, 0x1E},
         0x01},
        {"colour block keeps 0x71 and wins over /M and monochrome", false, whiteOnBlue, true,
         {0x07, 0x70, 0x17, 0x70, 0x30, 0x1F, 0x71, 0x1F, 0x17, 0x31, 0x70, 0x07, 0x0F, 0x0F, 0x70, 0x07, 0x17},
         0x07},
    };
    for (const AttributeCase& c : cases) {
        SCOPED_TRACE(c.name);
        restart(c.colourDisplay, c.colourBlock, c.forceMono);
        for (int slot = 0; slot < ATTRIBUTE_SLOTS; ++slot)
            EXPECT_EQ(attributes.slot[slot], c.slots[slot]) << "slot " << slot;
        EXPECT_EQ(attributes.ansiBase, c.ansiBase);
        EXPECT_EQ(screen.monochrome, !c.colourDisplay);
        EXPECT_EQ(screen.regionTop, 1);
        EXPECT_EQ(screen.regionBottom, 23);
        EXPECT_EQ(cellAt(0, 0), 0x0720) << "the screen is cleared before the colours come";
        EXPECT_EQ(cellAt(24, 79), 0x0720);
    }
}

// With only two block bytes, text and highlight come from the block. Status and terminal take the
// monochrome values 0x70 and 0x07, not the colour defaults 0x13 and 0x07, even though the display
// is colour.
TEST_F(ScreenTest, ShortColourBlockKeepsMonochromeValuesForMissingBytes) {
    restart(true, std::string{'\x9E', '\x4F'});
    EXPECT_EQ(attributes.slot[ATTR_TEXT], 0x1E);
    EXPECT_EQ(attributes.slot[ATTR_HIGHLIGHT], 0x4F);
    EXPECT_EQ(attributes.slot[ATTR_STATUS], 0x70);
    EXPECT_EQ(attributes.slot[ATTR_TERMINAL], 0x07);
}

// Foreground and background nibbles are swapped (0x25 gives 0x52), and bits 0x80 and 0x08 are
// cleared first. The flag only changes the 0x17 result here: 0x71 when set, 0x31 when clear.
TEST_F(ScreenTest, ReverseAttribute) {
    EXPECT_EQ(reverseAttribute(0x17, false), 0x31);
    EXPECT_EQ(reverseAttribute(0x17, true), 0x71);
    EXPECT_EQ(reverseAttribute(0x8F, false), 0x70) << "intensity and blink are dropped";
    EXPECT_EQ(reverseAttribute(0x25, false), 0x52);
}

// enterTerminalScreen moves to column 0 of the next row and keeps the text. On colour it repaints
// the area with the terminal attribute 0x07; on monochrome the highlight 0x0F stays. fullScreen
// moves the region top to row 0. Row 0 keeps the status attribute, and the current slot becomes
// the terminal slot.
TEST_F(ScreenTest, EnterTerminalScreen) {
    struct Case {
        const char* name;
        bool colour;
        bool fullScreen;
        std::uint8_t paintedAfter;
        int regionTop;
    } cases[] = {
        {"colour", true, false, 0x07, 1},
        {"colour, full screen", true, true, 0x07, 0},
        {"monochrome keeps the attributes", false, false, 0x0F, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart(c.colour);
        settings.fullScreen = c.fullScreen;
        showStatus("status");
        clearArea();
        printAt(4, 0, "kept");
        setAttributes(4, 0, 4, ATTR_HIGHLIGHT);
        setPosition(10, 33);
        enterTerminalScreen();
        EXPECT_EQ(screen.row, 11);
        EXPECT_EQ(screen.column, 0);
        EXPECT_EQ(rowText(4).substr(0, 4), "kept");
        EXPECT_EQ(attributeAt(4, 0), c.paintedAfter);
        EXPECT_EQ(attributeAt(0, 0), attributes.slot[ATTR_STATUS]) << "the status line is not recoloured";
        EXPECT_EQ(screen.regionTop, c.regionTop);
        EXPECT_EQ(screen.regionBottom, 23);
        EXPECT_EQ(attributes.slot[ATTR_CURRENT], attributes.slot[ATTR_TERMINAL]);
    }
}

// enterMenuScreen blanks rows 1-23 with the text attribute 0x17, keeps rows 0 and 24, resets
// sgrIndex, and puts the software cursor at (1,0). The hardware cursor is left at (0,0).
TEST_F(ScreenTest, EnterMenuScreenClearsTheRegionOnly) {
    paintPattern();
    const std::string status = rowText(0), bar = rowText(24);
    // sgrIndex is set to a non-zero slot first so that the reset to 0 is visible.
    screen.sgrIndex = ATTR_SGR;
    enterMenuScreen();
    EXPECT_EQ(rowText(0), status);
    EXPECT_EQ(rowText(24), bar);
    for (int row = 1; row <= 23; ++row) EXPECT_EQ(rowText(row), blankRow());
    EXPECT_EQ(attributeAt(12, 40), 0x17);
    EXPECT_EQ(screen.sgrIndex, 0);
    EXPECT_EQ(screen.row, 1);
    EXPECT_EQ(screen.column, 0);
    EXPECT_EQ(screen.hardwareRow, 0);
    EXPECT_EQ(screen.hardwareColumn, 0);
}

// clearToEndOfArea blanks from the cursor to the end of the region's bottom row, using the slot
// given to setRegion (0x1F here). The cursor does not move, and rows below the region are
// untouched. clearStatusLine blanks row 0 with the status attribute 0x13.
TEST_F(ScreenTest, ClearingUsesTheCurrentAttribute) {
    paintPattern();
    setRegion(2, 6, ATTR_HIGHLIGHT);
    setPosition(4, 70);
    clearToEndOfArea();
    EXPECT_EQ(rowText(4).substr(70), std::string(10, ' '));
    EXPECT_NE(rowText(4).substr(0, 70), std::string(70, ' '));
    EXPECT_EQ(rowText(5), blankRow());
    EXPECT_EQ(rowText(6), blankRow());
    EXPECT_EQ(attributeAt(6, 0), 0x1F);
    EXPECT_NE(rowText(7), blankRow());
    EXPECT_EQ(screen.row, 4);
    EXPECT_EQ(screen.column, 70);

    setPosition(6, 80);
    clearToEndOfArea();  // at the margin and the region bottom: nothing to clear
    EXPECT_NE(rowText(7), blankRow());

    setPosition(3, 10);
    clearLine();
    EXPECT_EQ(rowText(3), blankRow());
    clearStatusLine();
    EXPECT_EQ(rowText(0), blankRow());
    EXPECT_EQ(attributeAt(0, 79), 0x13);
}

// Only region rows 1-23 are captured. The output starts with CRLF, and each row follows with its
// trailing blanks trimmed, leading blanks kept, and its own CRLF. So the 19 empty rows 4-22 each
// add "\r\n", and row 23 keeps its 79 leading spaces.
TEST_F(ScreenTest, CaptureScreenTextTrimsRowsOfTheRegion) {
    clearRows(0, 24, ATTR_TEXT);
    printAt(0, 0, "status");
    printAt(1, 0, "first   ");
    printAt(3, 4, "indented");
    printAt(23, 79, "z");
    printAt(24, 0, "bar");
    // Two bytes for the leading CRLF, plus 24 rows of 80 characters and a CRLF each. That is the
    // most a region of 0-23 can produce.
    std::vector<std::uint8_t> buffer(2 + 24 * 82);
    const int length = captureScreenText(buffer.data());
    std::string expected = "\r\nfirst\r\n\r\n    indented\r\n";
    for (int row = 4; row < 23; ++row) expected += "\r\n";
    expected += std::string(79, ' ') + "z\r\n";
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + length), expected);

    for (int row = 0; row < 25; ++row) printAt(row, 0, std::string(80, 'x'));
    setRegion(0, 23, ATTR_TERMINAL);
    EXPECT_EQ(captureScreenText(buffer.data()), 2 + 24 * 82) << "a full screen fills the buffer exactly";
}

// The 20-character prefix plus the first 30 characters of the name fill columns 0-49, and the
// name's last six characters are dropped. Neither the software cursor (8,3) nor the hardware
// cursor (7,9) moves. showBarMessage centres on row 24: "Leaving" is 7 long, so (80 - 7) / 2 = 36.
TEST_F(ScreenTest, StatusLineLeavesTheCursorWhereItWas) {
    moveCursor(7, 9);
    setPosition(8, 3);
    showStatusWithName("Couldn't find file: ", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    EXPECT_EQ(rowText(0), rowWith({{0, "Couldn't find file: ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"}}));
    EXPECT_EQ(attributeAt(0, 60), 0x13);
    EXPECT_EQ(screen.row, 8);
    EXPECT_EQ(screen.column, 3);
    EXPECT_EQ(screen.hardwareRow, 7);
    EXPECT_EQ(screen.hardwareColumn, 9);

    showBarMessage("\x03" "Leaving");
    EXPECT_EQ(rowText(24), rowWith({{36, "Leaving"}}));
    EXPECT_EQ(attributeAt(24, 0), 0x17);
    EXPECT_EQ(screen.row, 8);
}

// showStatusAndWait consumes keys up to and including Esc and leaves 'y' queued. While it waits,
// the message is on row 0, moved to column 8 by the tab. Afterwards the title is back, centred at
// (80 - 8) / 2 = 36, both cursors are restored, and the cursor stack is empty again.
TEST_F(ScreenTest, ShowStatusAndWaitWaitsForEscThenRedrawsTheStatusLine) {
    std::string shownWhileWaiting;
    // Row 0 of the display is captured at every wait, so the value kept is the one from the last
    // wait.
    keys.onWait = [&](int) { shownWhileWaiting = video.text(0); };
    keys.script({'x', KEY_ENTER, KEY_F1, KEY_ESC, 'y'});
    keys.keyWaitingAfter(1);
    moveCursor(12, 40);
    flushScreen();
    showStatusAndWait("\tNot enough memory");
    EXPECT_EQ(keys.remaining(), 1u) << "keys up to the Esc are taken, the rest stay";
    EXPECT_EQ(shownWhileWaiting.substr(8, 17), "Not enough memory");
    EXPECT_EQ(screen.row, 12);
    EXPECT_EQ(screen.hardwareRow, 12);
    EXPECT_EQ(screen.hardwareColumn, 40);
    EXPECT_EQ(rowText(0).substr(36, 8), "Linkwell") << "the title is back";
    EXPECT_EQ(video.cursorRow(), 0) << "while waiting the cursor stood on the status line";
    EXPECT_EQ(video.cursorColumn(), 0);
    EXPECT_EQ(screen.cursorDepth, 0);
}

// echoString drops control bytes such as 0x01 and NUL; unlike printMessage, NUL does not end the
// text. "ab" from 78 fills 78-79 and wraps to (6,0). The second argument decides whether the
// hardware cursor follows. Tab and CR move the column as in printMessage.
TEST_F(ScreenTest, EchoWrapsAtTheMarginAndSkipsControls) {
    clearRows(5, 6, ATTR_TEXT);
    setPosition(5, 78);
    echoString(std::string("a\x01\0b", 4), false);
    EXPECT_EQ(rowText(5).substr(78), "ab");
    EXPECT_EQ(screen.row, 6);
    EXPECT_EQ(screen.column, 0);
    EXPECT_EQ(screen.hardwareRow, 0) << "no cursor placed unless asked";
    echoChar('c', true);
    EXPECT_EQ(rowText(6).substr(0, 1), "c");
    EXPECT_EQ(screen.hardwareRow, 6);
    EXPECT_EQ(screen.hardwareColumn, 1);
    echoChar('\t', true);
    EXPECT_EQ(screen.column, 8);
    echoChar('\r', false);
    EXPECT_EQ(screen.column, 0);
}

// Every cell is written with the given slot, including the blanks a tab produces: columns 4-7 are
// spaces in 0x13. 0x02 is printed as an ordinary character at column 9, so column 10 keeps the
// 0x17 from clearRows.
TEST_F(ScreenTest, PrintInSlotWritesWholeCellsWithoutMarkers) {
    clearRows(24, 24, ATTR_TEXT);
    setPosition(24, 3);
    printInSlot(ATTR_STATUS, "a\tb\x02");
    EXPECT_EQ(rowText(24).substr(0, 10), "   a    b\x02");
    for (int column = 3; column < 10; ++column) EXPECT_EQ(attributeAt(24, column), 0x13) << column;
    EXPECT_EQ(attributeAt(24, 10), 0x17);
    EXPECT_EQ(screen.column, 10);
}

TEST_F(ScreenTest, ReadAndWriteScreenCopyCells) {
    paintPattern();
    std::vector<Cell> saved(160);
    // 160 cells from (5,0) span rows 5 and 6, so writing them back restores row 6 from saved[80]
    // onward.
    readScreen(5, 0, saved.data(), 160);
    clearRows(5, 6, ATTR_TEXT);
    writeScreen(5, 0, saved.data(), 160);
    for (int column = 0; column < 80; ++column) EXPECT_EQ(cellAt(6, column), saved[80 + column]);

    clearRows(7, 7, ATTR_HIGHLIGHT);
    const std::uint8_t characters[] = {'o', 'k'};
    // Only characters are written, so the cells keep the highlight 0x1F that clearRows painted.
    writeScreenChars(7, 10, characters, 2);
    EXPECT_EQ(cellAt(7, 10), 0x1F00 | 'o');
    EXPECT_EQ(cellAt(7, 11), 0x1F00 | 'k');
}

// flushScreen copies the cells and the hardware cursor (9,15) to the display. The software cursor
// (1,1) is not what the display shows.
TEST_F(ScreenTest, FlushHandsCellsAndHardwareCursorToTheDisplay) {
    clearRows(3, 3, ATTR_TEXT);
    printAt(3, 2, "shown");
    moveCursor(9, 15);
    setPosition(1, 1);
    flushScreen();
    EXPECT_EQ(video.text(3).substr(2, 5), "shown");
    EXPECT_EQ(video.attribute(3, 2), 0x17);
    EXPECT_EQ(video.cursorRow(), 9);
    EXPECT_EQ(video.cursorColumn(), 15);
}

}  // namespace
