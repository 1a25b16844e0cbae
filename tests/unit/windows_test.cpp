/*
 * Tests the window slots, the message window, saved screen areas and snapshot slots on the console
 * fixture's screen model. A window saves the cells under it and keeps an image that showing and
 * hiding swap in and out. Closing restores the saved cells and, when asked, the pushed cursor.
 * Allocations are counted in cells against a limit the test sets, and a failed one shows a memory
 * message on row 0 and waits for Escape.
 */
#include <array>
#include <string>

#include "console/key_bar.h"
#include "console_fixture.h"

namespace {

using Cells = std::array<Cell, SCREEN_ROWS * SCREEN_COLUMNS>;

class WindowsTest : public ConsoleTest {};

// What row 0 must begin with while the program waits after a failed allocation.
constexpr std::string_view MEMORY_MESSAGE = "        Not enough memory to save screen.  Press Escape.";

// The style 2 frame covers rows 1 to 5 across all 80 columns: a corner, 69 cells, a divider at
// column 70, eight cells holding the Escape label, and a corner. The cursor is left at row 3,
// column 2 for the message.
TEST_F(WindowsTest, MessageWindowStyle2DrawsItsFrameAndGivesBackEverything) {
    paintPattern();
    callState.online = true;
    drawOnlineKeyBar();
    const Cells before = screen.cells;
    moveCursor(14, 33);

    openMessageWindow(1, 2);
    const std::string top = rowText(1), middle = rowText(3), bottom = rowText(5);
    EXPECT_EQ(top, "\xDA" + std::string(69, '\xC4') + "\xC2" + std::string(8, '\xC4') + "\xBF");
    EXPECT_EQ(bottom, "\xC0" + std::string(69, '\xC4') + "\xC1" + std::string(8, '\xC4') + "\xD9");
    EXPECT_EQ(middle, "\xB3" + std::string(69, ' ') + "\xB3" + " Escape" + " \xB3");
    EXPECT_EQ(attributeAt(3, 72), 0x1F) << "Esc is highlighted";
    EXPECT_EQ(attributeAt(3, 75), 0x17);
    EXPECT_EQ(attributeAt(2, 40), 0x17);
    EXPECT_EQ(rowText(24), std::string(80, ' ')) << "style 2 blanks the key bar";
    EXPECT_EQ(attributeAt(24, 0), attributes.slot[ATTR_CURRENT]);
    EXPECT_EQ(screen.row, 3);
    EXPECT_EQ(screen.column, 2);
    printMessage("Some question");

    closeWindowAndBar(1);
    EXPECT_EQ(screen.cells, before) << "text, colours and the online bar come back";
    EXPECT_EQ(screen.row, 14);
    EXPECT_EQ(screen.column, 33);
    EXPECT_EQ(screen.cursorDepth, 0);
    EXPECT_FALSE(windows[1].inUse);
}

// restart(false) selects monochrome, where the window body takes the terminal slot's attribute.
TEST_F(WindowsTest, MessageWindowOnMonochromeUsesTheTerminalSlot) {
    restart(false);
    attributes.slot[ATTR_TERMINAL] = 0x01;  // tell the two slots apart
    openMessageWindow(2, 1);
    EXPECT_EQ(attributeAt(3, 40), 0x01);
    EXPECT_EQ(rowText(3)[70], ' ') << "style 1 has no divider";
    closeWindow(2, true);
}

// Offline, closing leaves row 24 blank rather than restoring the menu bar that was there.
TEST_F(WindowsTest, OfflineCloseLeavesTheBlankedBarForTheCaller) {
    drawMenuBar();
    const std::string bar = rowText(24);
    openMessageWindow(1, 2);
    closeWindowAndBar(1);
    EXPECT_EQ(rowText(24), std::string(80, ' '));
    EXPECT_NE(bar, rowText(24));
}

// Reopening an open index redraws the image with the new attribute and style, but keeps the cells
// saved by the first opening.
TEST_F(WindowsTest, ReopeningAWindowRedrawsItButRestoresTheFirstSave) {
    paintPattern();
    const Cells before = screen.cells;
    ASSERT_EQ(openWindow(1, 4, 9, ATTR_TEXT, 1, true), 1);
    windowCursor = {1, 2, 3};
    windowPrint("first");
    showWindow(1);
    EXPECT_EQ(rowText(6).substr(3, 5), "first");

    ASSERT_EQ(openWindow(1, 4, 9, ATTR_HIGHLIGHT, 2, true), 1);
    EXPECT_EQ(rowText(6).substr(3, 5), "     ") << "the image is cleared again";
    EXPECT_EQ(attributeAt(6, 3), 0x1F);
    EXPECT_EQ(rowText(4)[70], '\xC2');

    closeWindow(1, true);
    EXPECT_EQ(screen.cells, before);
    EXPECT_EQ(screen.cursorDepth, 0) << "the second opening pushed nothing";
}

// firstFreeWindow gives the lowest unused index, or WINDOW_COUNT when all are taken. Closing from
// last to first brings back the starting screen, including single-row windows at rows 0 and 24.
TEST_F(WindowsTest, NestedWindowsUnwindInReverseOrder) {
    paintPattern();
    const Cells before = screen.cells;
    ASSERT_EQ(firstFreeWindow(), 0);
    openWindow(0, 0, 24, ATTR_TEXT, 0, true);
    EXPECT_EQ(firstFreeWindow(), 1);
    openWindow(1, 2, 6, ATTR_STATUS, 1, true);
    openWindow(2, 5, 8, ATTR_FIELD, 2, true);
    openWindow(3, 0, 0, ATTR_TEXT, 0, true);
    openWindow(4, 24, 24, ATTR_TEXT, 0, true);
    EXPECT_EQ(firstFreeWindow(), WINDOW_COUNT);
    for (int index = 4; index >= 0; --index) closeWindow(index, true);
    EXPECT_EQ(screen.cells, before);
    EXPECT_EQ(firstFreeWindow(), 0);
}

// closeWindow(0, false) still restores the cells but leaves the cursor pushed by the open.
TEST_F(WindowsTest, HiddenWindowGivesBackItsRowsAndCanBeShownAgain) {
    paintPattern();
    const Cells before = screen.cells;
    openWindow(0, 10, 12, ATTR_TEXT, 1, true);
    const Cells shown = screen.cells;
    hideWindow(0);
    EXPECT_EQ(screen.cells, before);
    showWindow(0);
    EXPECT_EQ(screen.cells, shown);
    closeWindow(0, false);
    EXPECT_EQ(screen.cells, before);
    EXPECT_EQ(screen.cursorDepth, 1) << "without restoring, the open's push stays";
}

// From column 70, only ten of the twenty characters land, and the cursor stops at 80.
TEST_F(WindowsTest, WindowPrintStopsAtTheRightEdge) {
    openWindow(0, 3, 5, ATTR_TEXT, 0, false);
    windowCursor = {0, 1, 70};
    windowPrint("0123456789ABCDEFGHIJ");
    EXPECT_EQ(windowCursor.column, 80);
    showWindow(0);
    EXPECT_EQ(rowText(4).substr(70), "0123456789");
    EXPECT_EQ(rowText(5), std::string(80, ' ')) << "nothing runs on into the next row";

    windowCursor = {0, 0, 0};
    windowFill(5, '-', ATTR_STATUS);
    windowCursor = {0, 0, 2};
    // The tab jumps from column 3 to 8 without writing, and each 0x02 toggles the highlight, so b,
    // c and d get 0x17, 0x1F and 0x17.
    windowPrint("a\tb\x02" "c\x02" "d");
    showWindow(0);
    EXPECT_EQ(rowText(3).substr(0, 12), "--a--   bcd ") << "a tab leaves the cells it skips";
    EXPECT_EQ(attributeAt(3, 2), 0x13) << "plain text keeps the image's attribute";
    EXPECT_EQ(attributeAt(3, 8), 0x17);
    EXPECT_EQ(attributeAt(3, 9), 0x1F);
    EXPECT_EQ(attributeAt(3, 10), 0x17);
    closeWindow(0, true);
}

// Window row 3 is screen row 6, one past the window's rows 3 to 5, so neither print changes the
// image.
TEST_F(WindowsTest, WindowPrintBelowTheWindowWritesNothing) {
    paintPattern();
    openWindow(0, 3, 5, ATTR_TEXT, 0, true);
    const Cells shown = screen.cells;
    windowCursor = {0, 3, 0};
    windowPrint("outside");
    windowCursor = {0, 24, 0};
    windowPrint("outside");
    showWindow(0);
    EXPECT_EQ(screen.cells, shown);
    closeWindow(0, true);
}

// saveArea saves and blanks the region from setRegion, rows 1 to 23 here. saveWholeScreen blanks
// all 25 rows and resets the region and hardware row. Its restore brings back the cells, the
// region 2..20 and the terminal attribute as the current one.
TEST_F(WindowsTest, SaveAreaAndWholeScreenRoundTrip) {
    paintPattern();
    const Cells before = screen.cells;
    setRegion(1, 23, ATTR_TERMINAL);
    ASSERT_EQ(saveArea(), 1);
    for (int row = 1; row <= 23; ++row) ASSERT_EQ(rowText(row), std::string(80, ' '));
    EXPECT_EQ(attributeAt(12, 0), 0x17);
    for (int column = 0; column < SCREEN_COLUMNS; ++column) {
        ASSERT_EQ(cellAt(0, column), before[column]) << "the status line is outside the area";
        ASSERT_EQ(cellAt(24, column), before[24 * SCREEN_COLUMNS + column]);
    }
    restoreArea();
    EXPECT_EQ(screen.cells, before);

    setRegion(2, 20, ATTR_TEXT);
    saveWholeScreen();
    for (int row = 0; row < 25; ++row) ASSERT_EQ(rowText(row), std::string(80, ' '));
    EXPECT_EQ(screen.regionTop, 0);
    EXPECT_EQ(screen.regionBottom, 24);
    EXPECT_EQ(screen.hardwareRow, 0);
    printAt(5, 0, "shell output");
    restoreWholeScreen();
    EXPECT_EQ(screen.cells, before);
    EXPECT_EQ(screen.regionTop, 2);
    EXPECT_EQ(screen.regionBottom, 20);
    EXPECT_EQ(attributes.slot[ATTR_CURRENT], attributes.slot[ATTR_TERMINAL]);
}

// Rows 1 to 5 need 400 cells for the saved cells and 400 for the image, so limit 0 fails on the
// first buffer and 400 on the second. The later open at exactly 800 shows the first buffer was
// released.
TEST_F(WindowsTest, OutOfMemoryReportsAndLeavesNothingBehind) {
    struct Case {
        const char* name;
        long limit;  // in cells; a window of rows 1..5 needs 400 for each of its two buffers
    } cases[] = {{"no room for the saved cells", 0}, {"no room for the image", 400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart(true);
        paintPattern();
        const std::string row3 = rowText(3);
        keys.script({'x', KEY_ESC});
        keys.keyWaitingAfter(1);
        std::string shownWhileWaiting;
        keys.onWait = [&](int) { shownWhileWaiting = rowText(0); };
        setAllocationLimit(c.limit);
        EXPECT_EQ(openWindow(0, 1, 5, ATTR_TEXT, 1, true), 0);
        EXPECT_FALSE(keys.ranDry());
        EXPECT_EQ(keys.remaining(), 0u) << "the message waited for Esc";
        EXPECT_EQ(shownWhileWaiting.substr(0, MEMORY_MESSAGE.size()), MEMORY_MESSAGE);
        EXPECT_EQ(rowText(3), row3) << "nothing drawn";
        EXPECT_FALSE(windows[0].inUse);
        EXPECT_FALSE(windows[0].visible);
        EXPECT_TRUE(windows[0].under.empty());
        EXPECT_EQ(firstFreeWindow(), 0);
        EXPECT_EQ(screen.cursorDepth, 0);

        setAllocationLimit(800);  // exactly enough: nothing may still be held
        EXPECT_EQ(openWindow(0, 1, 5, ATTR_TEXT, 1, true), 1);
        closeWindow(0, true);
    }
}

// Without memory, the window is drawn straight on the screen: nothing is saved, no slot is used
// and no cursor is pushed, yet the label, the bar and the cursor match the normal path.
TEST_F(WindowsTest, MessageWindowWithoutMemoryIsDrawnStraightOnTheScreen) {
    paintPattern();
    drawMenuBar();
    keys.script({KEY_ESC});
    setAllocationLimit(0);
    openMessageWindow(1, 2);
    EXPECT_EQ(keys.remaining(), 0u) << "the memory message waited for Esc";
    EXPECT_FALSE(windows[1].inUse);
    EXPECT_EQ(rowText(3).substr(72, 6), "Escape");
    EXPECT_EQ(attributeAt(3, 72), attributes.slot[ATTR_HIGHLIGHT]);
    EXPECT_EQ(rowText(24), std::string(80, ' ')) << "the key bar is blanked all the same";
    EXPECT_EQ(screen.row, 3);
    EXPECT_EQ(screen.column, 2);
    EXPECT_EQ(screen.cursorDepth, 0);
}

// With every slot open, firstFreeWindow gives WINDOW_COUNT, and that open is refused after the
// Escape message.
TEST_F(WindowsTest, ASixthWindowIsRefused) {
    for (int index = 0; index < WINDOW_COUNT; ++index) openWindow(index, index, index, ATTR_TEXT, 0, true);
    keys.script({KEY_ESC});
    EXPECT_EQ(openWindow(firstFreeWindow(), 10, 12, ATTR_TEXT, 0, true), 0);
    EXPECT_EQ(keys.remaining(), 0u);
    closeWindow(WINDOW_COUNT, true);  // harmless
    for (int index = WINDOW_COUNT - 1; index >= 0; --index) closeWindow(index, true);
}

// closeAllWindows frees the windows and snapshot copies without redrawing, so the picture stays
// while the 800 cells become allocatable again.
TEST_F(WindowsTest, CloseAllWindowsFreesWithoutDrawing) {
    paintPattern();
    openWindow(0, 1, 5, ATTR_TEXT, 1, true);
    ASSERT_EQ(saveSnapshot(2, 1, 23), ALLOCATED);
    const Cells withWindow = screen.cells;
    closeAllWindows();
    EXPECT_EQ(screen.cells, withWindow);
    EXPECT_FALSE(windows[0].inUse);
    EXPECT_FALSE(windows[0].visible);
    EXPECT_TRUE(snapshots[2].copy.empty());
    setAllocationLimit(400 + 400);
    EXPECT_EQ(openWindow(0, 1, 5, ATTR_TEXT, 1, true), 1) << "the freed cells count as free again";
}

// Recalling a slot with no saved copy neither changes the screen nor waits for a key.
TEST_F(WindowsTest, RecallOfAnEmptySlotDoesNothing) {
    paintPattern();
    const Cells before = screen.cells;
    recallSnapshot(3);
    EXPECT_EQ(screen.cells, before);
    EXPECT_EQ(keys.waitCalls(), 0) << "no wait for F6";
    EXPECT_FALSE(keys.ranDry());
}

// recallSnapshot shows the saved rows and ignores keys until F6. It then restores the live screen
// and frees its copy, leaving 'z' queued.
TEST_F(WindowsTest, SnapshotIsShownUntilF6ThenTheLiveScreenReturns) {
    paintPattern();
    ASSERT_EQ(saveSnapshot(0, 1, 23), 1);
    const std::string savedRow = rowText(7);
    clearRows(1, 23, ATTR_TEXT);
    printAt(7, 0, "live text");
    const Cells live = screen.cells;

    keys.script({'a', KEY_F5, KEY_F6, 'z'});
    keys.keyWaitingAfter(1);
    recallSnapshot(0);
    EXPECT_EQ(video.text(7), savedRow) << "the copy was on the display while waiting";
    EXPECT_EQ(screen.cells, live);
    EXPECT_EQ(keys.remaining(), 1u);
    EXPECT_TRUE(snapshots[0].live.empty());
}

// Saving again into a slot reuses its buffer, so this save needs no allocation. Row 10 sits at
// offset 9 * 80 because the copy starts at row 1, and the character is in the low byte.
TEST_F(WindowsTest, SecondSaveReusesTheSlotsBuffer) {
    paintPattern();
    ASSERT_EQ(saveSnapshot(4, 1, 23), 1);
    const Cell* buffer = snapshots[4].copy.data();
    setAllocationLimit(23 * 80);  // nothing more may be allocated
    printAt(10, 0, "changed");
    ASSERT_EQ(saveSnapshot(4, 1, 23), 1);
    EXPECT_EQ(snapshots[4].copy.data(), buffer);
    EXPECT_EQ(static_cast<char>(snapshots[4].copy[9 * 80] & 0xFF), 'c');

    keys.script({KEY_ESC});
    EXPECT_EQ(saveSnapshot(1, 1, 23), 0) << "a new slot needs memory";
    EXPECT_TRUE(snapshots[1].copy.empty());
    keys.script({KEY_ESC});
    keys.keyWaitingAfter(1);
    std::string shownWhileWaiting;
    keys.onWait = [&](int) { shownWhileWaiting = rowText(0); };
    recallSnapshot(4);  // no room for the live copy: message, no wait for F6
    EXPECT_EQ(keys.remaining(), 0u);
    EXPECT_EQ(shownWhileWaiting.substr(0, MEMORY_MESSAGE.size()), MEMORY_MESSAGE);
}

}  // namespace
