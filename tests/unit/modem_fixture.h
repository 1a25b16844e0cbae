// The modem layer on a simulated line, with a scripted remote and the fake
// clock. Time moves only when the program sleeps: each sleep first lets the
// remote answer what the program has sent (at once, without moving the
// clock), else runs the clock on to the next scheduled event or to the end
// of the sleep.
//     answer("ATQ0V1\r", "OK\r\n");    // every time the program sends this, the remote replies
//     deliverAt(150, "Password: ");   // the remote sends at 1.5 s after the test began
//     pressAt(40, 'k');               // a key pressed at 0.4 s
//     pressWhenIdle({KEY_ENTER});     // keys pressed when the program waits for one without a limit
//     peer = [](std::string_view heard) { ... return reply; };  // a remote that hears everything sent
//     timeline()                      // what was sent, stamped: "@0:AT@101:DT"
//     startTimeline()                 // forget what was sent; stamps count from now
// A pause of n hundredths ends when the clock has passed it, at n + 1.
#pragma once

#include <algorithm>
#include <climits>
#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "console/keyboard.h"
#include "console/screen.h"
#include "console/windows.h"
#include "fake_clock.h"
#include "console/keyboard_device.h"
#include "fake_devices.h"
#include "serial_fixture.h"

class ModemLineTest : public SerialFixture {
protected:
    void SetUp() override {
        SerialFixture::SetUp();
        setVideoDevice(&video);
        keys.fixture = this;
        setKeyboardDevice(&keys);
        setClockDevice(&clock);
        setKeyHooks(keyWaiting, delay);
        initScreen("", false);
        initWindows();
        openCom1();
    }

    struct Answer {
        std::string trigger;
        std::string reply;
    };
    struct Event {
        long at = 0;
        std::string bytes;
        int key = -1;  // or a key pressed then
    };

    void answer(std::string trigger, std::string reply) { answers.push_back({std::move(trigger), std::move(reply)}); }
    void deliverAt(long at, std::string bytes) { schedule({at, std::move(bytes)}); }
    void pressAt(long at, std::uint8_t key) { schedule({at, {}, key}); }
    void pressWhenIdle(std::initializer_list<std::uint8_t> codes) { idleKeys.insert(idleKeys.end(), codes); }
    // Hears, at each sleep, what was sent since it last heard, and answers
    // (or not) at once.
    std::function<std::string(std::string_view heard)> peer;

    // Everything sent so far, each run stamped with the time it went out.
    std::string timeline() {
        noteSent();
        return stamped;
    }
    void startTimeline() {
        noteSent();
        stamped.clear();
        origin = now;
    }
    // Whether a row of some screen shown while the program slept held text.
    bool wasShown(std::string_view text) const {
        return std::any_of(shownRows.begin(), shownRows.end(),
                           [&](const std::string& row) { return row.find(text) != std::string::npos; });
    }
    std::string rowNow(int row) {
        flushScreen();
        return video.text(row);
    }
    int dtrPulses() const { return static_cast<int>(std::count(line.dtrLevels.begin(), line.dtrLevels.end(), false)); }

    // Keys the test pressed; every sleep goes to the fixture. A sleep without
    // a limit that nothing can end (no key, nothing from the remote) would
    // hang the program: the test fails and an Esc is pressed instead.
    class RemoteKeyboard : public KeyboardDevice {
    public:
        bool keyWaiting() override { return !queue.empty(); }
        std::uint8_t takeKey() override {
            const std::uint8_t key = queue.front();
            queue.pop_front();
            return key;
        }
        void waitForActivity(int hundredths) override {
            if (!queue.empty()) return;
            waitForLine(hundredths);
        }
        void waitForLine(int hundredths) override {
            if (fixture->sleep(hundredths) || ++sleeps < SLEEP_LIMIT) return;
            ADD_FAILURE() << (hundredths < 0 ? "the program waits for ever" : "the program never stops sleeping");
            queue.push_back(KEY_ESC);
        }
        std::deque<std::uint8_t> queue;
        ModemLineTest* fixture = nullptr;

    private:
        static constexpr int SLEEP_LIMIT = 1000000;
        int sleeps = 0;
    };

    FakeVideo video;
    RemoteKeyboard keys;
    FakeClock clock;
    long now = 0;  // hundredths since the test began

private:
    void schedule(Event event) {
        events.push_back(std::move(event));
        std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.at < b.at; });
    }

    void noteSent() {
        const std::string sent = line.sent();
        if (sent.size() == notedSent) return;
        stamped += "@" + std::to_string(now - origin) + ":" + sent.substr(notedSent);
        notedSent = sent.size();
    }

    void moveClockTo(long at) {
        if (at <= now) return;
        clock.advance(at - now);
        now = at;
    }

    // The remote's answers to what arrived since it last answered.
    bool answerSent() {
        const std::string sent = line.sent();
        bool answered = false;
        for (;;) {
            std::size_t first = std::string::npos;
            const Answer* chosen = nullptr;
            for (const Answer& rule : answers) {
                const std::size_t at = sent.find(rule.trigger, answeredUpTo);
                if (at < first) {
                    first = at;
                    chosen = &rule;
                }
            }
            if (chosen == nullptr) return answered;
            answeredUpTo = first + chosen->trigger.size();
            receive(chosen->reply);
            answered = true;
        }
    }

    bool peerAnswered() {
        if (!peer) return false;
        const std::string sent = line.sent();
        if (sent.size() == peerHeard) return false;
        const std::string reply = peer(std::string_view(sent).substr(peerHeard));
        peerHeard = sent.size();
        if (reply.empty()) return false;
        receive(reply);
        return true;
    }

    // False when nothing could end the sleep.
    bool sleep(int hundredths) {
        noteSent();
        for (int row = 0; row < SCREEN_ROWS; ++row) shownRows.push_back(video.text(row));
        if (answerSent() || peerAnswered()) return true;
        const long until = hundredths < 0 ? LONG_MAX : now + hundredths;
        if (!events.empty() && events.front().at <= until) {
            moveClockTo(events.front().at);
            if (events.front().key >= 0) {
                keys.queue.push_back(static_cast<std::uint8_t>(events.front().key));
            } else {
                receive(events.front().bytes);
            }
            events.erase(events.begin());
            return true;
        }
        if (hundredths > 0) {
            moveClockTo(until);
            return true;
        }
        if (hundredths < 0 && !idleKeys.empty()) {
            keys.queue.push_back(idleKeys.front());
            idleKeys.pop_front();
            return true;
        }
        return false;
    }

    std::vector<Answer> answers;
    std::size_t answeredUpTo = 0;
    std::size_t peerHeard = 0;
    std::vector<Event> events;
    std::deque<std::uint8_t> idleKeys;
    std::string stamped;
    long origin = 0;
    std::size_t notedSent = 0;
    std::vector<std::string> shownRows;
};
