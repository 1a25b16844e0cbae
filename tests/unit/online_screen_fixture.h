// The online screen of a call, for the keys that show and keep its text: the
// terminal area filled with numbered rows, the online key bar, the capture
// targets in memory and a scripted user.
//     class MyTest : public OnlineScreenTest {};
//     TEST_F(MyTest, ...) {
//         user.press("NOTES.TXT");
//         user.press({KEY_ENTER});
//         pressWhenShown("line 10", {KEY_F2});     // once the display has got that far
//         pressWhenShown("Press any key", {KEY_ESC});
//         fileDisplay();
//     }
// Keys given to user.press are handed out one at each wait, and one at a
// look at the keyboard once a frame has been shown since the last key (the
// file display looks after every row without sleeping); keys that must come
// at a later moment are given to
// pressWhenShown, which hands them over once the text is on the display (the
// triggers are taken in the order given). Every frame shown by a look counts
// for user.wasShown as the frames shown by a wait do.
#pragma once

#include <array>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "capture_fixture.h"
#include "console/key_bar.h"
#include "console/screen.h"
#include "records/session_settings.h"

using Cells = std::array<Cell, SCREEN_ROWS * SCREEN_COLUMNS>;

class OnlineScreenTest : public CaptureTest {
protected:
    void SetUp() override {
        CaptureTest::SetUp();
        callState.online = true;
        enterTerminalScreen();
        fillArea("call row");
        drawOnlineKeyBar();
        auto handOut = user.keys.onWait;
        user.keys.onWait = [this, handOut](int hundredths) {
            fireTrigger();
            handOut(hundredths);
            frameAtLastKey_ = user.video.presentCount();
        };
        user.keys.onLook = [this] {
            const int frame = user.video.presentCount();
            if (frame == frameAtLastKey_) return;
            if (frame != frameSeen_) {
                frameSeen_ = frame;
                for (int row = 0; row < SCREEN_ROWS; ++row) user.shownRows.push_back(user.video.text(row));
            }
            fireTrigger();
            if (user.keys.remaining() == 0 && !user.pending.empty()) {
                user.keys.push(user.pending.front());
                user.pending.pop_front();
                frameAtLastKey_ = frame;
            }
        };
    }

    void TearDown() override {
        EXPECT_TRUE(triggers_.empty()) << "never shown: " << triggers_.front().first;
        CaptureTest::TearDown();
    }

    void pressWhenShown(std::string text, std::vector<std::uint8_t> keys) {
        triggers_.emplace_back(std::move(text), std::move(keys));
    }

    // Each row of the terminal area reads "<prefix> NN".
    static void fillArea(const std::string& prefix) {
        for (int row = screen.regionTop; row <= screen.regionBottom; ++row) {
            const std::string text = prefix + " " + std::to_string(row);
            clearRows(row, row, ATTR_TERMINAL);
            printAt(row, 0, text);
        }
    }
    static std::string rowText(int row) {
        std::string line;
        for (int column = 0; column < SCREEN_COLUMNS; ++column)
            line.push_back(static_cast<char>(cellAt(row, column) & 0xFF));
        return line;
    }
    static std::string trimmed(std::string line) {
        line.erase(line.find_last_not_of(' ') + 1);
        return line;
    }

private:
    void fireTrigger() {
        if (triggers_.empty() || !displayShows(triggers_.front().first)) return;
        const std::vector<std::uint8_t> keys = std::move(triggers_.front().second);
        triggers_.pop_front();
        user.pending.insert(user.pending.end(), keys.begin(), keys.end());
    }

    bool displayShows(const std::string& text) const {
        for (int row = 0; row < SCREEN_ROWS; ++row)
            if (user.video.text(row).find(text) != std::string::npos) return true;
        return false;
    }

    std::deque<std::pair<std::string, std::vector<std::uint8_t>>> triggers_;
    int frameSeen_ = 0;       // the last frame kept for user.wasShown at a look
    int frameAtLastKey_ = 0;  // the frame shown when the last key was handed out
};
