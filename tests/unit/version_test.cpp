/*
 * Tests the version banner text and showVersion(), which shows the banner on the status line,
 * waits for a key, then puts the cursor and the status line back.
 */
#include "modem/version.h"

#include <gtest/gtest.h>

#include "program_test.h"

#include <algorithm>
#include <string>

#include "console/keyboard.h"
#include "console/screen.h"
#include "records/session_settings.h"
#include "fake_devices.h"

namespace {

// The number is zero-padded to five digits, the month name becomes two digits, the year keeps its
// last two digits, and the time keeps hours and minutes: 123 with Jan 10 2005 gives 00123
// 01/10/05.
TEST(VersionText, NumberDateAndTimeInTheirFixedForms) {
    struct Case {
        int number;
        const char* date;
        const char* time;
        const char* text;
    } cases[] = {
        {10000, "Mar  5 1988", "09:05:07", "Version 10000 03/05/88 09:05.  "},
        {10203, "Dec 31 2024", "23:59:59", "Version 10203 12/31/24 23:59.  "},
        {123, "Jan 10 2005", "00:00:00", "Version 00123 01/10/05 00:00.  "},
    };
    for (const Case& c : cases) EXPECT_EQ(versionText(c.number, c.date, c.time), c.text);
}

// Strips leading and trailing spaces; an all-blank row becomes empty because the clamp to size
// erases everything.
std::string trimmed(std::string text) {
    text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

class ShowVersionTest : public ProgramTest {};

TEST_F(ShowVersionTest, WaitsForAnyKeyThenPutsBackCursorAndStatusLine) {
    struct Case {
        bool goingBackOnline;
        const char* statusAfter;
    } cases[] = {
        {false, "Linkwell"},
        {true, "Going back online"},
    };
    for (const Case& c : cases) {
        FakeVideo video;
        FakeKeyboard keys;
        setVideoDevice(&video);
        initScreen("", false);
        setKeyboardDevice(&keys);
        callState.goingBackOnline = c.goingBackOnline;
        moveCursor(12, 34);

        std::string shown;
        // Row 0 is captured at the first wait, while the banner is up, and the keys are only
        // queued then.
        keys.onWait = [&](int) {
            shown = video.text(0);
            keys.script({'q', 'r'});
        };
        showVersion();
        flushScreen();

        EXPECT_EQ(shown.substr(1, 8), "Version ");
        // The banner starts at column 1, so its closing period lands at column 29.
        EXPECT_EQ(shown.substr(29, 3), ".  ");
        EXPECT_EQ(trimmed(video.text(0)), c.statusAfter);
        EXPECT_EQ(keys.remaining(), 1u) << "one key is taken";
        EXPECT_EQ(screen.row, 12);
        EXPECT_EQ(screen.column, 34);
        ProgramTest::TearDown();
    }
}

}  // namespace
