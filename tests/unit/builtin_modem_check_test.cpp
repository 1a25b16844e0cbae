// The modem check through the serial port against the real built-in modem,
// on the wall clock: the check string goes out slowly, the modem echoes it
// and answers, and the set-up string follows.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include "console/keyboard.h"
#include "console/keyboard_device.h"
#include "console/screen.h"
#include "console/windows.h"
#include "fake_devices.h"
#include "host/builtin_modem.h"
#include "host/system_clock.h"
#include "modem/modem_layer.h"
#include "program_test.h"
#include "serial/serial_port.h"

namespace {

// No keys are ever pressed; a sleep ends when the line's reader wakes it or
// its time is up. A sleep without a limit would wait for a key that never
// comes: it fails the test and presses Esc.
class LineOnlyKeyboard : public KeyboardDevice {
public:
    bool keyWaiting() override { return escPressed; }
    std::uint8_t takeKey() override {
        escPressed = false;
        return KEY_ESC;
    }
    void waitForActivity(int hundredths) override {
        if (hundredths < 0) {
            ADD_FAILURE() << "the program waits for a key";
            escPressed = true;
            return;
        }
        std::unique_lock guard(lock);
        woken.wait_for(guard, std::chrono::milliseconds(hundredths * 10), [] { return wakePending; });
        wakePending = false;
    }

    static void wake() {
        std::lock_guard guard(lock);
        wakePending = true;
        woken.notify_all();
    }

private:
    bool escPressed = false;
    static inline std::mutex lock;
    static inline std::condition_variable woken;
    static inline bool wakePending = false;
};

class BuiltinModemCheckTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        setVideoDevice(&video);
        setKeyboardDevice(&keys);
        setClockDevice(&clock);
        setKeyHooks(keyWaiting, delay);
        setLineWake(LineOnlyKeyboard::wake);
        initScreen("", false);
        initWindows();
        BuiltinModemConfig config;
        config.listenAddress = "";
        config.readPhoneBook = [] { return std::string(); };
        modem = std::make_unique<BuiltinModem>(config);
        setPortEntry(0, {modem.get(), {}});
        ASSERT_EQ(openPort(0, 9600, 8, 1, Parity::NONE, HandshakeMode::XON_XOFF), OpenPortResult::OPENED);
    }

    FakeVideo video;
    LineOnlyKeyboard keys;
    SystemClock clock;
    std::unique_ptr<BuiltinModem> modem;
};

TEST_F(BuiltinModemCheckTest, CheckSucceedsAndTheModemRepliesOk) {
    moveCursor(1, 0);
    EXPECT_EQ(modemCheck(), MODEM_READY);
    EXPECT_FALSE(modemLayer.modemAbsent);
    // What the last command (the set-up string ATE1) brought back.
    EXPECT_STREQ(responseBuffer.text, "ATE1\r\r\nOK\r\n");
    flushScreen();
    EXPECT_EQ(video.text(3).substr(0, 17), "Commands to modem");
    EXPECT_EQ(video.text(5).substr(0, 6), "ATQ0V1");
    EXPECT_EQ(video.text(6).substr(0, 3), "OK ");
    EXPECT_EQ(video.text(7).substr(0, 4), "ATE1");
    EXPECT_EQ(video.text(8).substr(0, 3), "OK ");
}

}  // namespace
