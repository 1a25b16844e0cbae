/*
 * Supplies in-memory video and keyboard devices for unit tests. FakeVideo keeps a copy of the last
 * frame presented, the cursor position and a count of presents, and splits each cell into its low
 * character byte and high attribute byte. FakeKeyboard serves keys from a scripted queue. Once the
 * script runs out, it records one test failure unless running dry is allowed, then hands out
 * KEY_ESC so the code under test can leave its loops.
 */
#include "fake_devices.h"

#include <gtest/gtest.h>

#include "console/keyboard.h"

FakeVideo::FakeVideo(bool colour)
    : colour_(colour), frame_(SCREEN_ROWS * SCREEN_COLUMNS, 0x0720) {}

void FakeVideo::present(const Cell* cells, int cursorRow, int cursorColumn) {
    frame_.assign(cells, cells + SCREEN_ROWS * SCREEN_COLUMNS);
    cursorRow_ = cursorRow;
    cursorColumn_ = cursorColumn;
    ++presents_;
}

Cell FakeVideo::cell(int row, int column) const {
    return frame_[row * SCREEN_COLUMNS + column];
}

std::uint8_t FakeVideo::character(int row, int column) const {
    return static_cast<std::uint8_t>(cell(row, column) & 0xFF);
}

std::uint8_t FakeVideo::attribute(int row, int column) const {
    return static_cast<std::uint8_t>(cell(row, column) >> 8);
}

std::string FakeVideo::text(int row) const {
    std::string line;
    for (int column = 0; column < SCREEN_COLUMNS; ++column)
        line.push_back(static_cast<char>(character(row, column)));
    return line;
}

void FakeKeyboard::script(std::initializer_list<std::uint8_t> keys) {
    queue_.insert(queue_.end(), keys.begin(), keys.end());
}

void FakeKeyboard::script(const std::string& bytes) {
    for (char byte : bytes)
        queue_.push_back(static_cast<std::uint8_t>(byte));
}

void FakeKeyboard::runDry() {
    // Only the first run-dry adds a failure, so one short script reports once.
    if (!ranDry_ && !allowRunDry_)
        ADD_FAILURE() << "the code under test wanted more keys than the script holds";
    ranDry_ = true;
}

bool FakeKeyboard::keyWaiting() {
    if (onLook)
        onLook();
    // Queued keys stay unseen until hiddenWaits_ waits have passed.
    return hiddenWaits_ == 0 && !queue_.empty();
}

std::uint8_t FakeKeyboard::takeKey() {
    if (queue_.empty()) {
        runDry();
        return KEY_ESC;
    }
    // Taking a key restarts the idle count that waitForActivity compares with idleLimit_.
    idleWaits_ = 0;
    std::uint8_t key = queue_.front();
    queue_.pop_front();
    return key;
}

void FakeKeyboard::waitForActivity(int hundredths) {
    ++waitCalls_;
    if (hundredths > 0)
        waited_ += hundredths;
    if (onWait)
        onWait(hundredths);
    if (hiddenWaits_ > 0) {
        --hiddenWaits_;
        return;
    }
    if (!queue_.empty())
        return;
    // Waiting with no time limit (negative hundredths), or idleLimit_ idle waits in a row, ends
    // the script by queuing KEY_ESC.
    if (hundredths < 0 || ++idleWaits_ >= idleLimit_) {
        runDry();
        idleWaits_ = 0;
        queue_.push_back(KEY_ESC);
    }
}
