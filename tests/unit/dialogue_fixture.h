// A control-file script talking to a scripted remote on COM1, on a fake
// clock that moves only while the program sleeps. A sleep ends early when
// the remote sends or the user presses a key, as on the real line.
//     remote.at(4500, "login:");        // the remote sends this at 45 s
//     remote.after("\r", "login:");     // ... or once the program has sent a CR
//     remote.keyAt(1000, 'x');          // the user presses x at 10 s
//     callUp();                          // the port opened, the call connected
//     files.files["MAIN.SYS"] = "WAIT login:\n";
//     run("MAIN.SYS");
//     now()                              // hundredths since the test began
//     sentAt(line.sent().find('\r'))     // when that byte went out
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "fake_line.h"
#include "records/session_settings.h"
#include "script_fixture.h"
#include "serial/serial_port.h"

class DialogueFixture : public ScriptFixture {
protected:
    struct Remote {
        struct Timed {
            long at;
            std::string bytes;  // sent by the remote
            int key;            // or pressed by the user when not negative
        };
        struct Reply {
            std::string trigger;
            std::string bytes;
            std::size_t searchFrom = 0;
        };
        std::vector<Timed> timed;
        std::vector<Reply> replies;

        void at(long hundredths, std::string bytes) { timed.push_back({hundredths, std::move(bytes), -1}); }
        void keyAt(long hundredths, KeyCode key) { timed.push_back({hundredths, {}, key}); }
        // Every time the program sends the trigger, the remote answers.
        void after(std::string trigger, std::string bytes) { replies.push_back({std::move(trigger), std::move(bytes)}); }
    };

    void SetUp() override {
        ScriptFixture::SetUp();
        wakes = 0;
        setPortEntry(0, {&line, {}});
        setKeyHooks(keyWaiting, delay);
        setLineWake(countWake);
        keys.onWait = [this](int hundredths) { sleep(hundredths); };
    }

    // A connected call on COM1, as placeCall leaves it.
    void callUp() {
        ASSERT_EQ(openPort(0, 1200, 8, 1, Parity::NONE, HandshakeMode::XON_XOFF), OpenPortResult::OPENED);
        callState.portOpenStatus = 0;
        callState.callConnected = true;
        callState.online = true;
    }

    long now() const {
        const ClockReading& r = clock.reading;
        return ((r.hour * 60L + r.minute) * 60 + r.second) * 100 + r.hundredth - START;
    }

    // When the byte at this position of line.sent() went out.
    long sentAt(std::size_t position) const {
        for (const auto& [time, length] : sentLog) {
            if (length > position) return time;
        }
        ADD_FAILURE() << "byte " << position << " was never sent";
        return -1;
    }

    std::string status() {
        flushScreen();
        return trimmed(video.text(0));
    }

    FakeLine line;
    Remote remote;

private:
    static constexpr long START = 12L * 60 * 60 * 100;  // the fake clock starts at noon
    static constexpr int SLEEP_LIMIT = 100000;

    // The program sleeps: time moves to the end of the sleep or to the next
    // thing that happens, whichever comes first.
    void sleep(int hundredths) {
        if (++sleeps > SLEEP_LIMIT) {
            ADD_FAILURE() << "the program slept more than " << SLEEP_LIMIT << " times";
            keys.push(KEY_ESC);
            return;
        }
        const std::size_t sentLength = line.sent().size();
        if (sentLog.empty() || sentLog.back().second != sentLength) sentLog.emplace_back(now(), sentLength);
        // A reply wakes the program at once, as does a key already waiting.
        if (!answerWhatWasSent() && !keys.keyWaiting()) {
            long until = hundredths < 0 ? -1 : now() + hundredths;
            for (const Remote::Timed& event : remote.timed) {
                if (event.at > now() && (until < 0 || event.at < until)) until = event.at;
            }
            if (until > now()) clock.advance(until - now());
        }
        std::erase_if(remote.timed, [this](const Remote::Timed& event) {
            if (event.at > now()) return false;
            if (event.key >= 0) {
                keys.push(static_cast<KeyCode>(event.key));
            } else {
                deliver(event.bytes);
            }
            return true;
        });
    }

    bool answerWhatWasSent() {
        const std::string sent = line.sent();
        bool answered = false;
        for (Remote::Reply& reply : remote.replies) {
            const std::size_t found = sent.find(reply.trigger, reply.searchFrom);
            if (found == std::string::npos) continue;
            reply.searchFrom = found + reply.trigger.size();
            deliver(reply.bytes);
            answered = true;
        }
        return answered;
    }

    // Returns once the port's reader has stored every byte.
    void deliver(const std::string& bytes) {
        line.deliver(bytes);
        ASSERT_TRUE(line.drained());
        std::unique_lock guard(wakeLock);
        ASSERT_TRUE(wakeSeen.wait_for(guard, std::chrono::seconds(5), [this] { return wakes >= line.blocksRead(); }));
    }

    static void countWake() {
        std::lock_guard guard(wakeLock);
        ++wakes;
        wakeSeen.notify_all();
    }

    int sleeps = 0;
    std::vector<std::pair<long, std::size_t>> sentLog;  // (time, bytes sent by then)

    static inline std::mutex wakeLock;
    static inline std::condition_variable wakeSeen;
    static inline int wakes = 0;
};
