/*
 * Checks the critical-error band that criticalError puts over the top of the screen: it reads keys
 * until Enter (returns 1) or Esc (returns 0), then puts back the rows it covered. The fixture
 * sends video and keyboard through fakes and fills rows 0 to 3 with text in mixed attributes. It
 * keeps a copy of those rows so each test can compare the screen with what it held before the
 * call. The scripted keyboard keeps a screen copy for each key it hands out, so the tests can
 * inspect the band while it is up. TearDown checks that every scripted key was read and that none
 * was asked for beyond them.
 */
#include "platform/critical_error.h"

#include <gtest/gtest.h>

#include "program_test.h"

#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/screen.h"
#include "console/windows.h"
#include "fake_devices.h"
#include "witness_keyboard.h"

namespace {

constexpr int BAND_CELLS = 3 * SCREEN_COLUMNS;
constexpr std::string_view PROMPT = "Press Enter to retry or ESC to quit.";

// Expected text of band row 1: the message, then the prompt, padded with blanks to exactly one
// row; resize also cuts anything that would run past the last column.
std::string bandRow(std::string_view message) {
    std::string row(message);
    row += PROMPT;
    row.resize(SCREEN_COLUMNS, ' ');
    return row;
}

class CriticalErrorTest : public ProgramTest {
protected:
    FakeVideo video;
    WitnessKeyboard keys;
    std::vector<Cell> before;

    void SetUp() override {
        ProgramTest::SetUp();
        setVideoDevice(&video);
        setKeyboardDevice(&keys);
        initScreen("", false);
        // Rows 0..3 hold text in mixed attributes, so a restore that loses
        // either characters or attributes shows.
        std::vector<Cell> cells(4 * SCREEN_COLUMNS);
        // Example: cell 27 gets attribute 27 % 7 + 1 = 7 and character 'A' + 27 % 26 = 'B';
        // attributes cycle through 1 to 7, so no cell has attribute 0.
        for (int i = 0; i < static_cast<int>(cells.size()); ++i)
            cells[i] = static_cast<Cell>(((i % 7 + 1) << 8) | ('A' + i % 26));
        writeScreen(0, 0, cells.data(), static_cast<int>(cells.size()));
        // Pushed out to the fake video before the call under test, so a restore can be checked on
        // the device as well as in the screen buffer.
        flushScreen();
        before = cells;
    }

    void TearDown() override {
        // The first check fails if the code asked for more keys than were scripted, the second if
        // it stopped before reading them all.
        EXPECT_FALSE(keys.ranDry());
        EXPECT_EQ(keys.remaining(), 0u) << "keys left unread";
        ProgramTest::TearDown();
    }

    // Checks the restore twice: all four rows through readScreen, and band row 1 on the fake
    // device, so a restore that fixes the buffer but never redraws still fails.
    void expectRowsRestored() {
        std::vector<Cell> now(4 * SCREEN_COLUMNS);
        readScreen(0, 0, now.data(), static_cast<int>(now.size()));
        EXPECT_EQ(now, before);
        for (int column = 0; column < SCREEN_COLUMNS; ++column)
            ASSERT_EQ(video.cell(1, column), before[SCREEN_COLUMNS + column]) << "column " << column;
    }
};

TEST_F(CriticalErrorTest, BandStaysUpThroughOtherKeysAndEscFailsTheRequest) {
    // Space, Y and F1 are not answers, so the band must still be up at each of them; only the Esc
    // ends the call.
    keys.script({' ', 'Y', KEY_F1, KEY_ESC});
    EXPECT_EQ(criticalError(CRITICAL_WRITE_PROTECTED), 0);
    ASSERT_EQ(keys.seen.size(), 4u);
    for (const ScreenCopy& seen : keys.seen) {
        EXPECT_EQ(seen.text(0), std::string(SCREEN_COLUMNS, '\xCD'));
        EXPECT_EQ(seen.text(1), bandRow("      Disk write protected.  "));
        EXPECT_EQ(seen.text(2), std::string(SCREEN_COLUMNS, '\xCD'));
        // Row 3 lies just below the band and must stay untouched while the band is up.
        for (int column = 0; column < SCREEN_COLUMNS; ++column)
            ASSERT_EQ(seen.cells[3 * SCREEN_COLUMNS + column], before[3 * SCREEN_COLUMNS + column]);
        // On a colour screen every cell of the three band rows carries attribute 0x74.
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < SCREEN_COLUMNS; ++column)
                ASSERT_EQ(seen.attribute(row, column), 0x74) << row << "," << column;
    }
    expectRowsRestored();
}

TEST_F(CriticalErrorTest, EnterAsksForARetryAndRestoresTheRows) {
    keys.script({'N', KEY_ENTER});
    EXPECT_EQ(criticalError(CRITICAL_NOT_READY), 1);
    ASSERT_EQ(keys.seen.size(), 2u);
    EXPECT_EQ(keys.seen[1].text(1), bandRow("      Disk drive not ready.  "));
    expectRowsRestored();
}

TEST_F(CriticalErrorTest, EachErrorCodeHasItsMessage) {
    struct Case { int code; std::string_view message; };
    // Codes 3 and 8 share the plain disk message, and 10, 12 and 14 share the printer-or-disk one;
    // 0x109 has low byte 9, so it shows the message for code 9.
    for (const Case& c : std::vector<Case>{
             {0, "      Disk write protected.  "},
             {1, "       Unknown disk drive.  "},
             {2, "      Disk drive not ready.  "},
             {3, "          Disk error.  "},
             {8, "          Disk error.  "},
             {9, "  Printer out of paper (or off-line).  "},
             {10, "  Error: printer or disk.  "},
             {12, "  Error: printer or disk.  "},
             {13, "  Printer off-line (or out of paper).  "},
             {14, "  Error: printer or disk.  "},
             {0x109, "  Printer out of paper (or off-line).  "},  // only the low byte counts
         }) {
        // One Esc per case, so each call reads exactly one key and keys.seen.back() is the
        // snapshot from that call.
        keys.script({KEY_ESC});
        criticalError(c.code);
        EXPECT_EQ(keys.seen.back().text(1), bandRow(c.message)) << c.code;
    }
}

TEST_F(CriticalErrorTest, MonochromeBandIsBlackOnWhite) {
    // Set before the call, so the band is drawn with the monochrome attribute, 0x70, in place of
    // 0x74.
    screen.monochrome = true;
    keys.script({KEY_ENTER});
    criticalError(CRITICAL_DATA_ERROR);
    // Sample cells from each of the three band rows: top left, end of the message row, middle of
    // the bottom row.
    EXPECT_EQ(keys.seen[0].attribute(0, 0), 0x70);
    EXPECT_EQ(keys.seen[0].attribute(1, 79), 0x70);
    EXPECT_EQ(keys.seen[0].attribute(2, 40), 0x70);
    expectRowsRestored();
}

}  // namespace
