// In-memory stand-ins for the display and the keyboard, for unit tests.
//
// FakeVideo records every frame the screen layer presents:
//     FakeVideo video;                 // colour display; FakeVideo video(false) for monochrome
//     setVideoDevice(&video);
//     ... flushScreen();
//     video.text(3)                    // row 3 of the last frame as characters
//     video.cell(3, 10)                // one cell (character | attribute << 8)
//
// FakeKeyboard plays back a script of key codes:
//     FakeKeyboard keys;
//     setKeyboardDevice(&keys);
//     keys.script({KEY_F1, 'y', KEY_ENTER});
//     ... code under test reads keys ...
//     EXPECT_FALSE(keys.ranDry());     // the code took no more keys than scripted
//     EXPECT_EQ(keys.remaining(), 0u); // and took all of them
// waitForActivity returns at once and adds the hundredths it was asked to wait to
// waitedHundredths(), so timed loops run without sleeping; onWait (if set) is called
// with the same figure, e.g. to move a fake clock forward; onLook (if set) is called
// at every keyWaiting, e.g. to hand a key to a loop that looks without sleeping.
// keyWaitingAfter(n) hides the scripted keys until n more waitForActivity calls.
// Running dry: takeKey() on an empty script, or waitForActivity(-1) (wait forever)
// with nothing scripted, or idleLimit() waits in a row with nothing scripted, all
// mean the code would hang on a real keyboard. The fake then hands out KEY_ESC (one
// Esc is queued for the waits, so a loop waiting for a key ends) and the test fails
// through ADD_FAILURE, unless allowRunDry(true) was called; ranDry() tells.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "console/keyboard_device.h"
#include "console/video_device.h"

class FakeVideo : public VideoDevice {
public:
    explicit FakeVideo(bool colour = true);

    bool hasColour() const override { return colour_; }
    void present(const Cell* cells, int cursorRow, int cursorColumn) override;

    // The last presented frame.
    Cell cell(int row, int column) const;
    std::uint8_t character(int row, int column) const;
    std::uint8_t attribute(int row, int column) const;
    // Row as bytes (code page 437), all 80 columns.
    std::string text(int row) const;
    int cursorRow() const { return cursorRow_; }
    int cursorColumn() const { return cursorColumn_; }
    int presentCount() const { return presents_; }

private:
    bool colour_;
    std::vector<Cell> frame_;
    int cursorRow_ = 0;
    int cursorColumn_ = 0;
    int presents_ = 0;
};

class FakeKeyboard : public KeyboardDevice {
public:
    FakeKeyboard() = default;
    explicit FakeKeyboard(std::initializer_list<std::uint8_t> keys) { script(keys); }

    // Appends keys to the script.
    void script(std::initializer_list<std::uint8_t> keys);
    void script(const std::string& bytes);
    void push(std::uint8_t key) { queue_.push_back(key); }
    // Keys become visible only after this many further waitForActivity calls.
    void keyWaitingAfter(int waits) { hiddenWaits_ = waits; }
    void allowRunDry(bool allow) { allowRunDry_ = allow; }
    void setIdleLimit(int waits) { idleLimit_ = waits; }
    int idleLimit() const { return idleLimit_; }
    std::function<void(int hundredths)> onWait;
    // Called at every look (keyWaiting), before the answer is given.
    std::function<void()> onLook;

    bool keyWaiting() override;
    std::uint8_t takeKey() override;
    void waitForActivity(int hundredths) override;

    bool ranDry() const { return ranDry_; }
    std::size_t remaining() const { return queue_.size(); }
    long waitedHundredths() const { return waited_; }
    int waitCalls() const { return waitCalls_; }

private:
    void runDry();

    std::deque<std::uint8_t> queue_;
    int hiddenWaits_ = 0;
    bool allowRunDry_ = false;
    bool ranDry_ = false;
    long waited_ = 0;
    int waitCalls_ = 0;
    int idleWaits_ = 0;
    int idleLimit_ = 100000;
};
