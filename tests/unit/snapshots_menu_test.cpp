// The Snap Shot keys: copies of the terminal area into the five slots and
// back, and the Snap Shot block written into the logfile.
#include "capture/snapshots_menu.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "capture/logfile.h"
#include "console/windows.h"
#include "online_screen_fixture.h"

namespace {

// The marker lines around each block in the log. START opens with a line end but has none after
// it, and END ends with one.
constexpr std::string_view START = "\r\n.................Screen SnapShot..................";
constexpr std::string_view END = "..............End of Screen SnapShot..............\r\n";
// A row with no blank at its end, so nothing of it is cut.
const std::string FULL_ROW(SCREEN_COLUMNS, 'x');

struct SlotCase {
    const char* title;
    std::uint8_t menuKey;
    std::vector<std::uint8_t> recallKeys;  // at the Recall question
    bool fullScreen;
    int recalled;  // the slot shown to the user, or 0 when nothing is recalled
};

// Names the case in gtest output by its title.
void PrintTo(const SlotCase& slotCase, std::ostream* out) {
    *out << slotCase.title;
}

class SnapshotSlotTest : public OnlineScreenTest, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(SnapshotSlotTest, RecallShowsTheCopyUntilF6AndGivesTheLiveScreenBack) {
    const SlotCase& c = GetParam();
    settings.fullScreen = c.fullScreen;
    enterTerminalScreen();
    fillArea("saved row");
    const Cells saved = screen.cells;
    // The cursor is placed here and must be back at 12, 7 after each menu.
    moveCursor(12, 7);
    user.press({c.menuKey});
    snapshotMenu();
    EXPECT_TRUE(user.wasShown("Save screen in one of 5 memory locations"));
    EXPECT_EQ(screen.row, 12);
    EXPECT_EQ(screen.column, 7);
    for (int slot = 0; slot < SNAPSHOT_COUNT; ++slot) {
        // A key's digit names the slot, so key '3' fills index 2, and every other slot must stay
        // empty.
        if (slot + 1 != (c.menuKey - '0')) {
            EXPECT_TRUE(snapshots[slot].copy.empty()) << "slot " << slot + 1;
            continue;
        }
        // The rows of the terminal area, without the menu that chose the slot.
        const std::vector<Cell> area(saved.begin() + screen.regionTop * SCREEN_COLUMNS,
                                     saved.begin() + (screen.regionBottom + 1) * SCREEN_COLUMNS);
        // The copy holds the whole rows from regionTop to regionBottom of the screen as it was
        // before the menu was shown.
        EXPECT_EQ(snapshots[slot].copy, area);
    }

    fillArea("live row");
    const Cells live = screen.cells;
    moveCursor(12, 7);
    // Clearing shownRows leaves only what the recall shows for wasShown to find.
    user.shownRows.clear();
    user.pending.insert(user.pending.end(), c.recallKeys.begin(), c.recallKeys.end());
    // Only a recall that shows a copy needs F6 to leave it. The other cases end with the recall
    // keys alone.
    if (c.recalled != 0) user.press({KEY_F6});
    recallMenu();
    EXPECT_EQ(user.wasShown("saved row 7"), c.recalled != 0);
    EXPECT_EQ(user.wasShown("Clear Recall Screen"), c.recalled != 0);
    const std::string status = "Snap Shot # " + std::to_string(c.recalled);
    // The slot number appears only when a copy is shown and fullScreen is off.
    EXPECT_EQ(user.wasShown(status), c.recalled != 0 && !c.fullScreen);
    // Every cell of rows 1 to 23 must equal the live screen, so the recall leaves nothing of the
    // copy behind.
    for (int row = 1; row <= 23; ++row)
        for (int column = 0; column < SCREEN_COLUMNS; ++column)
            ASSERT_EQ(screen.cells[row * SCREEN_COLUMNS + column], live[row * SCREEN_COLUMNS + column])
                << "row " << row << " column " << column;
    EXPECT_EQ(user.rowNow(0).find("Snap Shot"), std::string::npos);
    EXPECT_NE(user.rowNow(24).find("SnapSh"), std::string::npos) << "the online key bar is back";
    EXPECT_EQ(screen.row, 12);
    EXPECT_EQ(screen.column, 7);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SnapshotSlotTest,
    ::testing::Values(SlotCase{"SlotThree", '3', {'3'}, false, 3},
                      SlotCase{"FullScreenShowsNoNumber", '5', {'5'}, true, 5},
                      SlotCase{"F6AtTheQuestionIsSlotOne", '1', {'9', KEY_F5, '0', KEY_F6}, false, 1},
                      SlotCase{"AnEmptySlotReturnsAtOnce", '2', {'4'}, false, 0},
                      SlotCase{"EscAtTheMenuSavesNothing", KEY_ESC, {'1'}, false, 0},
                      SlotCase{"EscAtTheQuestionRecallsNothing", '1', {KEY_ESC}, false, 0}),
    [](const auto& info) { return std::string(info.param.title); });

// ---- into the logfile ----

struct LogBlockCase {
    const char* title;
    std::vector<std::pair<int, const char*>> rows;  // text put on the terminal area
    std::string block;                              // what the logfile receives
};

void PrintTo(const LogBlockCase& blockCase, std::ostream* out) {
    *out << blockCase.title;
}

// For example, lineEnds(3) is three "\r\n" pairs.
std::string lineEnds(int count) {
    std::string ends;
    for (int i = 0; i < count; ++i) ends += "\r\n";
    return ends;
}

class SnapshotLogTest : public OnlineScreenTest, public ::testing::WithParamInterface<LogBlockCase> {};

// Logging is off: the block goes in all the same, and the log is kept as one
// that was written to.
TEST_P(SnapshotLogTest, EnterWritesTheAreaBetweenTheMarkers) {
    const LogBlockCase& c = GetParam();
    // An old log holding text, to see where that text goes when the log is opened.
    files.files = {{"LINKWELL.LOG", "previous call"}};
    openLogFile();
    // The terminal rows are blanked so only the case's texts reach the block.
    clearRows(1, 23, ATTR_TERMINAL);
    for (const auto& [row, text] : c.rows) {
        const std::string_view bytes(text);
        writeScreenChars(row, 0, reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
    }
    user.press({KEY_ENTER});
    snapshotMenu();
    // Writing the block does not turn logging on.
    EXPECT_FALSE(callState.loggingOn);
    closeLogFile();
    EXPECT_EQ(files.files["LINKWELL.LOG"], c.block);
    // After the open and close, the old text is in LINKWELL.SAV and the log holds only the block.
    EXPECT_EQ(files.files["LINKWELL.SAV"], "previous call");
}

// In BlankArea the 24 line ends are one that closes the START line and one for each of rows 1 to
// 23. In TrailingBlanksAreCut, rows 2 to 11 and rows 13 to 22 give ten empty lines each. Row 12
// keeps its leading blanks and loses its trailing ones.
INSTANTIATE_TEST_SUITE_P(
    Cases, SnapshotLogTest,
    ::testing::Values(
        LogBlockCase{"BlankArea", {}, std::string(START) + lineEnds(24) + std::string(END)},
        LogBlockCase{"TrailingBlanksAreCut",
                     {{1, "first row"}, {12, "  indented  "}, {23, FULL_ROW.c_str()}},
                     std::string(START) + "\r\nfirst row\r\n" + lineEnds(10) + "  indented\r\n" + lineEnds(10) +
                         FULL_ROW + "\r\n" + std::string(END)}),
    [](const auto& info) { return std::string(info.param.title); });

TEST_F(OnlineScreenTest, TheLogIsNotWrittenWhileItIsShown) {
    openLogFile();
    showingLog = true;
    // Enter asks for the block and Esc clears the refusal message.
    user.press({KEY_ENTER, KEY_ESC});
    snapshotMenu();
    EXPECT_TRUE(user.wasShown("  Can't write to log file while showing it"));
    // Nothing reached the log, and once the log is closed for reading LINKWELL.$$$ is left empty.
    EXPECT_FALSE(logfile.logWritten);
    closeLogForReading();
    EXPECT_EQ(files.files["LINKWELL.$$$"], "");
}

TEST_F(OnlineScreenTest, WithoutALogNothingIsWritten) {
    // With no log open, snapshotToLog answers SNAPSHOT_NOT_LOGGED and creates no file.
    EXPECT_EQ(snapshotToLog(), SNAPSHOT_NOT_LOGGED);
    EXPECT_TRUE(files.files.empty());
}

}  // namespace
