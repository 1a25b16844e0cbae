#include "modem/version.h"

#include <gtest/gtest.h>

#include "console/keyboard.h"
#include "console/screen.h"
#include "fake_devices.h"

namespace {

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

int statusRedraws = 0;

TEST(ShowVersion, WaitsForAnyKeyThenPutsBackCursorAndCallStatus) {
    FakeVideo video;
    FakeKeyboard keys;
    setVideoDevice(&video);
    initScreen("", false);
    setKeyboardDevice(&keys);
    statusRedraws = 0;
    setCallStatusRedraw([] { ++statusRedraws; });
    moveCursor(12, 34);

    std::string shown;
    int redrawsWhileShown = -1;
    keys.onWait = [&](int) {
        shown = video.text(0);
        redrawsWhileShown = statusRedraws;
        keys.script({'q', 'r'});
    };
    showVersion();

    EXPECT_EQ(shown.substr(1, 8), "Version ");
    EXPECT_EQ(shown.substr(29, 3), ".  ");
    EXPECT_EQ(redrawsWhileShown, 0);
    EXPECT_EQ(statusRedraws, 1);
    EXPECT_EQ(keys.remaining(), 1u) << "one key is taken";
    EXPECT_EQ(screen.row, 12);
    EXPECT_EQ(screen.column, 34);

    setCallStatusRedraw(nullptr);
    setKeyboardDevice(nullptr);
}

}  // namespace
