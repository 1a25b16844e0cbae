// A user at the keyboard for tests of code that asks questions: keys are
// handed out one at each wait for a key, and every screen the program shows
// while waiting is kept so a test can ask what was on it. Waiting for a key
// that the script does not hold ends the test with an exception instead of
// hanging in a prompt that ignores the Esc a dry keyboard hands out.
//     ScriptedUser user;
//     user.install();                  // video, keyboard and clock devices, screen set up
//     user.press("NOTES.TXT");
//     user.press({KEY_ENTER});
//     ... code under test ...
//     EXPECT_TRUE(user.wasShown("File not found: "));
//     user.uninstall();                // fails the test when keys were left unread
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/keyboard.h"
#include "console/screen.h"
#include "console/windows.h"
#include "fake_clock.h"
#include "fake_devices.h"

struct ScriptedUser {
    FakeVideo video;
    FakeKeyboard keys;
    FakeClock clock;
    std::deque<std::uint8_t> pending;
    std::vector<std::string> shownRows;

    void install() {
        setVideoDevice(&video);
        setKeyboardDevice(&keys);
        setClockDevice(&clock);
        initScreen("", false);
        initWindows();
        keys.onWait = [this](int hundredths) {
            for (int row = 0; row < SCREEN_ROWS; ++row) shownRows.push_back(video.text(row));
            if (hundredths > 0) clock.advance(hundredths);
            if (!pending.empty()) {
                keys.push(pending.front());
                pending.pop_front();
            } else if (hundredths < 0) {
                throw std::runtime_error("the program waits for a key the script does not hold");
            }
        };
    }

    void uninstall() {
        EXPECT_FALSE(keys.ranDry());
        EXPECT_TRUE(pending.empty()) << "keys left unread";
    }

    void press(std::string_view typed) {
        for (char c : typed) pending.push_back(static_cast<std::uint8_t>(c));
    }
    void press(std::initializer_list<std::uint8_t> codes) {
        pending.insert(pending.end(), codes.begin(), codes.end());
    }

    // The text stood on one row of a screen shown while the program waited.
    bool wasShown(std::string_view text) const {
        for (const std::string& row : shownRows) {
            if (row.find(text) != std::string::npos) return true;
        }
        return false;
    }
    // The screen as it is now.
    std::string rowNow(int row) {
        flushScreen();
        return video.text(row);
    }
};
