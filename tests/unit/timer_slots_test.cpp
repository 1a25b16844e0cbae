/*
 * Tests the hundredth-second timer slots, the keyboard-aware delay built on them, and the
 * connect-time and clock text forms, all against a fake clock that the test moves by hand between
 * calls. A slot reading depends only on the clock value when the slot was started and when it is
 * queried. Elapsed times are in hundredths and connect times in whole seconds.
 */
#include "serial/timer_slots.h"

#include <gtest/gtest.h>

#include "program_test.h"

#include "console/keyboard.h"
#include "console/screen.h"
#include "fake_clock.h"
#include "fake_devices.h"

namespace {

struct Time {
    int hour, minute, second, hundredth;
};

class TimerSlotsTest : public ProgramTest {
protected:
    // Wires the fake video, keyboard and clock in before each test, so every slot reads this clock
    // and delay() sleeps through the fake keyboard's wait.
    void SetUp() override {
        ProgramTest::SetUp();
        setVideoDevice(&video);
        initScreen("", false);
        setKeyboardDevice(&keys);
        setClockDevice(&clock);
    }
    void at(Time t) { clock.set(t.hour, t.minute, t.second, t.hundredth); }

    FakeVideo video;
    FakeKeyboard keys;
    FakeClock clock;
};

// Elapsed time uses only minutes, seconds and hundredths, borrowing at each step: 10:59:59.95 to
// 11:00:00.04 gives 9, and 23:58:00.00 to 00:01:00.00 gives three minutes, 18000. Because the hour
// is ignored, 9:00:00.00 to 9:10:55.35 is 60000 + 5500 + 35 = 65535.
TEST_F(TimerSlotsTest, ElapsedBorrowsAcrossSecondMinuteHourAndMidnight) {
    struct Case {
        Time start;
        Time now;
        std::uint16_t elapsed;
    } cases[] = {
        {{10, 59, 59, 95}, {11, 0, 0, 4}, 9},
        {{10, 59, 59, 95}, {11, 0, 0, 6}, 11},
        {{10, 20, 30, 40}, {10, 20, 31, 39}, 99},
        {{10, 20, 30, 40}, {10, 22, 10, 50}, 10010},
        {{23, 59, 59, 50}, {0, 0, 0, 20}, 70},
        {{23, 58, 0, 0}, {0, 1, 0, 0}, 18000},
        // The hours play no part: a whole hour reads as nothing.
        {{10, 15, 0, 0}, {11, 15, 0, 1}, 1},
        // Ten minutes and more still fit in sixteen bits.
        {{9, 0, 0, 0}, {9, 10, 55, 35}, 65535},
    };
    for (const Case& c : cases) {
        at(c.start);
        startSlot(2, 100);
        at(c.now);
        EXPECT_EQ(slotElapsed(2), c.elapsed)
            << c.start.hour << ":" << c.start.minute << ":" << c.start.second << "."
            << c.start.hundredth << " -> " << c.now.hour << ":" << c.now.minute << ":"
            << c.now.second << "." << c.now.hundredth;
    }
}

// A slot runs while elapsed is no greater than its duration, and remaining is duration plus one
// minus elapsed: with duration 10, elapsed 0, 9 and 10 give 11, 2 and 1, and elapsed 11 stops it
// with 0 left.
TEST_F(TimerSlotsTest, SlotRunsWhileDurationIsAtLeastTheElapsedTime) {
    at({10, 59, 59, 95});
    startSlot(SLOT_LINE_WAIT, 10);
    EXPECT_EQ(timerSlots[SLOT_LINE_WAIT].startHour, 10);
    EXPECT_EQ(timerSlots[SLOT_LINE_WAIT].duration, 10);

    struct Step {
        Time now;
        int running;
        std::uint16_t remaining;
    } steps[] = {
        {{10, 59, 59, 95}, 1, 11},
        {{11, 0, 0, 4}, 1, 2},
        {{11, 0, 0, 5}, 1, 1},
        {{11, 0, 0, 6}, 0, 0},
    };
    for (const Step& s : steps) {
        at(s.now);
        EXPECT_EQ(slotRunning(SLOT_LINE_WAIT), s.running) << "at hundredth " << s.now.hundredth;
        EXPECT_EQ(slotRemaining(SLOT_LINE_WAIT), s.remaining) << "at hundredth " << s.now.hundredth;
    }
}

// Slot 0, with duration 0, runs at elapsed 0 and stops one hundredth later. Slot 3 starts one
// hundredth after slot 1, so 100 hundredths on, slot 1 reads 101 (within 300) and slot 3 reads 100
// (past 50).
TEST_F(TimerSlotsTest, SlotsKeepTheirOwnStampsAndAZeroDurationRunsUntilTheClockMoves) {
    at({8, 0, 0, 0});
    startSlot(0, 0);
    startSlot(1, 300);
    EXPECT_EQ(slotRunning(0), 1);

    clock.advance(1);
    EXPECT_EQ(slotRunning(0), 0);
    startSlot(3, 50);
    clock.advance(100);
    EXPECT_EQ(slotElapsed(1), 101);
    EXPECT_EQ(slotElapsed(3), 100);
    EXPECT_EQ(slotRunning(1), 1);
    EXPECT_EQ(slotRunning(3), 0);
}

TEST_F(TimerSlotsTest, DelayRunsOutWithoutSpinning) {
    at({12, 0, 0, 0});
    // Each wait moves the clock by exactly the time asked for, so the test sees how long delay()
    // chose to sleep.
    keys.onWait = [this](int hundredths) { clock.advance(hundredths); };

    EXPECT_EQ(delay(25), 0);
    // One sleep for the whole time, ending as the slot runs out.
    EXPECT_EQ(keys.waitCalls(), 1);
    // 26 is the duration plus one, the first elapsed value at which the slot stops.
    EXPECT_EQ(keys.waitedHundredths(), 26);
    EXPECT_FALSE(keys.ranDry());
}

// A key already queued ends delay() with 1 before any sleep, and the key stays unread.
TEST_F(TimerSlotsTest, DelayEndsAtOnceOnAWaitingKeyAndLeavesIt) {
    at({12, 0, 0, 0});
    keys.script({'x'});

    EXPECT_EQ(delay(25), 1);
    EXPECT_EQ(keys.waitCalls(), 0);
    EXPECT_TRUE(keyWaiting());
    EXPECT_EQ(getKey(), 'x');
}

TEST_F(TimerSlotsTest, DelayEndsWhenAKeyArrivesDuringTheWait) {
    at({12, 0, 0, 0});
    keys.onWait = [this](int) { clock.advance(10); };
    keys.script({KEY_F3});
    // The key only shows as waiting after two waits of 10 hundredths each, and delay() returns
    // without taking it.
    keys.keyWaitingAfter(2);

    EXPECT_EQ(delay(100), 1);
    EXPECT_EQ(keys.waitCalls(), 2);
    EXPECT_EQ(keys.remaining(), 1u);
}

// A zero-duration slot still runs at elapsed 0, so delay(0) sleeps until the clock moves one
// hundredth.
TEST_F(TimerSlotsTest, DelayOfZeroStillEndsWhenTheClockMoves) {
    at({12, 0, 0, 0});
    keys.onWait = [this](int) { clock.advance(1); };
    EXPECT_EQ(delay(0), 0);
    EXPECT_FALSE(keys.ranDry());
}

// Connect time is the whole-second difference from markCallStart(), wrapping at midnight: 22:30:45
// to 01:15:40 gives 02:44:55, or 9895 seconds. A clock set back one second reads as 86399.
TEST_F(TimerSlotsTest, ConnectTimeBorrowsAndWrapsAtMidnight) {
    struct Case {
        Time start;
        Time now;
        const char* text;
        std::uint32_t seconds;
    } cases[] = {
        {{23, 59, 30, 0}, {0, 0, 30, 0}, "00:01:00", 60},
        {{9, 0, 0, 0}, {9, 12, 30, 0}, "00:12:30", 750},
        {{10, 59, 50, 0}, {12, 0, 5, 0}, "01:00:15", 3615},
        {{22, 30, 45, 0}, {1, 15, 40, 0}, "02:44:55", 9895},
        {{14, 0, 0, 0}, {14, 0, 0, 99}, "00:00:00", 0},
        // Minutes equal, seconds not yet reached: the minute borrows from the hour.
        {{12, 5, 30, 0}, {14, 5, 9, 0}, "01:59:39", 7179},
        // A clock set back a second under the call.
        {{8, 40, 0, 0}, {8, 39, 59, 0}, "23:59:59", 86399},
    };
    for (const Case& c : cases) {
        at(c.start);
        markCallStart();
        at(c.now);
        EXPECT_EQ(formatConnectTime(), c.text);
        EXPECT_EQ(callSeconds(), c.seconds) << c.text;
    }
}

// Each whole day adds 24 hours, and the hours field grows past two digits. From March 5 at noon,
// March 17 at noon is 288:00:00, and April 1 at 12:00:01 is 27 days and a second, 2332801. The
// 65536 and 65537 cases check the count is wider than 16 bits.
TEST_F(TimerSlotsTest, ConnectTimeKeepsCountingAcrossDaysAndPastTwentyFourHours) {
    struct Case {
        int month, day;
        Time now;
        const char* text;
        std::uint32_t seconds;
    } cases[] = {
        {3, 6, {11, 0, 0, 0}, "23:00:00", 82800},
        {3, 6, {13, 0, 5, 0}, "25:00:05", 90005},
        {3, 6, {6, 12, 16, 0}, "18:12:16", 65536},
        {3, 6, {6, 12, 17, 0}, "18:12:17", 65537},
        {3, 17, {12, 0, 0, 0}, "288:00:00", 1036800},
        {4, 1, {12, 0, 1, 0}, "648:00:01", 2332801},
    };
    for (const Case& c : cases) {
        clock.setDate(1988, 3, 5);
        at({12, 0, 0, 0});
        markCallStart();
        clock.setDate(1988, c.month, c.day);
        at(c.now);
        EXPECT_EQ(formatConnectTime(), c.text);
        EXPECT_EQ(callSeconds(), c.seconds) << c.text;
    }
}

// The stored start drops the hundredths, so going from 7:08:09.99 to 7:08:10.00 already counts one
// second.
TEST_F(TimerSlotsTest, CallStartKeepsNoHundredths) {
    at({7, 8, 9, 99});
    markCallStart();
    EXPECT_EQ(callStart.hour, 7);
    EXPECT_EQ(callStart.minute, 8);
    EXPECT_EQ(callStart.second, 9);
    clock.advance(1);
    EXPECT_EQ(callSeconds(), 1);
}

// Time of day is zero-padded, while the date has unpadded month and day and a two-digit year that
// keeps its leading zero, as in 1-9-05.
TEST_F(TimerSlotsTest, TimeOfDayAndDateForms) {
    struct Case {
        int year, month, day;
        Time now;
        const char* time;
        const char* date;
    } cases[] = {
        {1988, 3, 5, {9, 5, 7, 50}, "09:05:07", "3-5-88"},
        {2024, 12, 31, {23, 59, 59, 99}, "23:59:59", "12-31-24"},
        {2005, 1, 9, {0, 0, 0, 0}, "00:00:00", "1-9-05"},
    };
    for (const Case& c : cases) {
        clock.setDate(c.year, c.month, c.day);
        at(c.now);
        EXPECT_EQ(formatTimeOfDay(), c.time);
        EXPECT_EQ(formatDate(), c.date);
    }
}

}  // namespace
