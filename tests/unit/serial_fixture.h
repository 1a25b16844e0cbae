// The serial port on a FakeLine as COM1, with the keyboard and delay hooks
// played by the fixture: keyDown says whether a keystroke waits; each delay
// is recorded, takes no time, and runs onDelay first (to press a key or
// raise CTS part-way through a wait).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "fake_line.h"
#include "program_test.h"
#include "serial/serial_port.h"

class SerialFixture : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        keyDown = false;
        delays.clear();
        onDelay = nullptr;
        wakes = 0;
        setPortEntry(0, {&line, {}});
        setPortEntry(1, {});
        setKeyHooks([] { return keyDown; }, recordDelay);
        setLineWake(countWake);
    }

    void openCom1(HandshakeMode mode = HandshakeMode::XON_XOFF) {
        ASSERT_EQ(openPort(0, 1200, 8, 1, Parity::NONE, mode), OpenPortResult::OPENED);
    }

    // The remote sends; returns once the reader has stored all of it.
    void receive(const std::string& bytes) {
        line.deliver(bytes);
        settle();
    }
    void receive(std::size_t count, std::uint8_t byte) { receive(std::string(count, static_cast<char>(byte))); }

    void settle() {
        ASSERT_TRUE(line.drained());
        std::unique_lock guard(wakeLock);
        ASSERT_TRUE(wakeSeen.wait_for(guard, std::chrono::seconds(5), [this] { return wakes >= line.blocksRead(); }));
    }

    std::string readAll() {
        std::string bytes;
        while (pollReceive() == 1) bytes += static_cast<char>(readByte());
        return bytes;
    }

    FakeLine line;

    static inline bool keyDown = false;
    static inline std::vector<std::uint16_t> delays;
    static inline std::function<void()> onDelay;

private:
    static int recordDelay(std::uint16_t hundredths) {
        delays.push_back(hundredths);
        if (onDelay) onDelay();
        return keyDown ? 1 : 0;
    }

    static void countWake() {
        std::lock_guard guard(wakeLock);
        ++wakes;
        wakeSeen.notify_all();
    }

    static inline std::mutex wakeLock;
    static inline std::condition_variable wakeSeen;
    static inline int wakes = 0;
};
