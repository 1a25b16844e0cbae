// A call on the simulated line. The remote (the modem and the service behind
// it) and the user follow one script of steps, taken in order at the
// program's waits: a step fires once the program has sent its text (counted
// from where the previous step matched) or, without a text, once the program
// has waited that many more times; it then delivers bytes, presses keys or
// ends the line. The clock moves on by what each wait asked for, except at a
// wait where a step fired: the answer comes at once.
//     remote("ATQ0V1\r", "OK\r\n");
//     remote("ATDT5551234\r", "CONNECT 2400\r\n");
//     press("ATDT", {KEY_F6});               // the user presses F6 while dialing
//     pressAfter(3, {'x'});                  // three waits later
//     pressWhenShown("Restart", {KEY_F10});  // once a screen the program waits on shows it
//     placeCall();
//     EXPECT_TRUE(shown("Line busy"));        // on some screen the program waited on
// A wait without a limit while nothing is scripted fails the test and gets
// Esc, as does a run of waits far longer than any call needs.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "console/keyboard.h"
#include "console/keyboard_device.h"
#include "console/screen.h"
#include "console/windows.h"
#include "fake_clock.h"
#include "fake_devices.h"
#include "fake_file_device.h"
#include "serial_fixture.h"

class CallTest : public SerialFixture {
protected:
    void SetUp() override {
        SerialFixture::SetUp();
        keyboard.owner = this;
        setVideoDevice(&video);
        setKeyboardDevice(&keyboard);
        setClockDevice(&clock);
        setFileDevice(&files);
        setKeyHooks(keyWaiting, delay);
        initScreen("", false);
        initWindows();
        settings.phoneNumber = "5551234";
    }

public:
    // Answers bytes once the program has sent the text (at once after the
    // previous step when the text is empty).
    void remote(std::string sent, std::string reply) {
        Step step;
        step.sent = std::move(sent);
        step.reply = std::move(reply);
        steps.push_back(step);
    }
    // The line ends (the remote hangs up) at the next wait.
    void remoteHangsUp() {
        Step step;
        step.hangUp = true;
        steps.push_back(step);
    }
    void press(std::string sent, std::initializer_list<KeyCode> keys) {
        Step step;
        step.sent = std::move(sent);
        step.keys = keys;
        steps.push_back(step);
    }
    void pressAfter(int waits, std::initializer_list<KeyCode> keys) {
        Step step;
        step.waits = waits;
        step.keys = keys;
        steps.push_back(step);
    }
    // Runs `action` inside the first wait that shows the text (as a signal
    // noticed there would).
    void actWhenShown(std::string text, std::function<void()> action) {
        Step step;
        step.shownText = std::move(text);
        step.action = std::move(action);
        steps.push_back(step);
    }
    void pressWhenShown(std::string text, std::initializer_list<KeyCode> keys) {
        Step step;
        step.shownText = std::move(text);
        step.keys = keys;
        steps.push_back(step);
    }

protected:
    // The text stood on some screen the program waited on.
    bool shown(std::string_view text) const {
        for (const std::string& row : shownRows)
            if (row.find(text) != std::string::npos) return true;
        return false;
    }
    bool shownOnRow(int row, std::string_view text) const {
        for (std::size_t at = static_cast<std::size_t>(row); at < shownRows.size(); at += SCREEN_ROWS)
            if (shownRows[at].find(text) != std::string::npos) return true;
        return false;
    }
    // The text stands on the screen as it is now.
    bool showsNow(std::string_view text) {
        flushScreen();
        return onScreenNow(text);
    }
    std::string rowNow(int row) {
        flushScreen();
        return video.text(row);
    }
    // What the program sent after the first occurrence of a text.
    std::string sentAfter(std::string_view text) {
        const std::string all = line.sent();
        const std::size_t at = all.find(text);
        return at == std::string::npos ? std::string() : all.substr(at + text.size());
    }
    static int count(std::string_view haystack, std::string_view needle) {
        int found = 0;
        for (std::size_t at = haystack.find(needle); at != std::string_view::npos; at = haystack.find(needle, at + 1))
            ++found;
        return found;
    }
    bool scriptDone() const { return steps.empty() && keyboard.queue.empty(); }
    // The clock in hundredths since midnight, now and when each step fired.
    long now() const {
        const ClockReading& r = clock.reading;
        return ((r.hour * 60L + r.minute) * 60 + r.second) * 100 + r.hundredth;
    }
    std::vector<long> stepTimes;

    FakeVideo video;
    FakeClock clock;
    FakeFileDevice files;
    std::vector<std::string> shownRows;
    long waits = 0;

private:
    struct Step {
        std::string sent;
        int waits = 0;
        std::string reply;
        std::vector<KeyCode> keys;
        bool hangUp = false;
        std::string shownText;
        std::function<void()> action;
    };

    class CallKeyboard : public KeyboardDevice {
    public:
        bool keyWaiting() override { return !queue.empty(); }
        std::uint8_t takeKey() override {
            if (queue.empty()) {
                ADD_FAILURE() << "a key was taken that the script does not hold";
                return KEY_ESC;
            }
            const std::uint8_t key = queue.front();
            queue.pop_front();
            return key;
        }
        void waitForActivity(int hundredths) override { owner->onWait(hundredths); }

        CallTest* owner = nullptr;
        std::deque<std::uint8_t> queue;
    };

    bool onScreenNow(std::string_view text) const {
        for (int row = 0; row < SCREEN_ROWS; ++row)
            if (video.text(row).find(text) != std::string::npos) return true;
        return false;
    }

    // Runs every step that is due; true when one fired.
    bool react() {
        bool fired = false;
        ++waitsSinceStep;
        while (!steps.empty()) {
            const Step& step = steps.front();
            if (!step.sent.empty()) {
                const std::size_t at = line.sent().find(step.sent, sentSeen);
                if (at == std::string::npos) break;
                sentSeen = at + step.sent.size();
            } else if (!step.shownText.empty()) {
                if (!onScreenNow(step.shownText)) break;
            } else if (waitsSinceStep < step.waits) {
                break;
            }
            if (!step.reply.empty()) receive(step.reply);
            keyboard.queue.insert(keyboard.queue.end(), step.keys.begin(), step.keys.end());
            if (step.hangUp) line.hangUp();
            const std::function<void()> action = step.action;
            steps.pop_front();
            if (action) action();
            stepTimes.push_back(now());
            waitsSinceStep = 0;
            fired = true;
        }
        return fired;
    }

    void onWait(int hundredths) {
        for (int row = 0; row < SCREEN_ROWS; ++row) shownRows.push_back(video.text(row));
        if (++waits > WAIT_LIMIT) {
            ADD_FAILURE() << "the program went on waiting far longer than a call takes";
            keyboard.queue.push_back(KEY_ESC);
            return;
        }
        if (react()) return;
        if (hundredths > 0) {
            clock.advance(hundredths);
        } else if (hundredths < 0 && keyboard.queue.empty() && steps.empty()) {
            ADD_FAILURE() << "the program waits for ever with nothing scripted";
            keyboard.queue.push_back(KEY_ESC);
        }
    }

    static constexpr long WAIT_LIMIT = 20000;

    CallKeyboard keyboard;
    std::deque<Step> steps;
    std::size_t sentSeen = 0;
    int waitsSinceStep = 0;
};
