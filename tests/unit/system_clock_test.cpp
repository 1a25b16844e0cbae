/*
 * Checks that SystemClock::now reports the local calendar time to the second, as localtime_r sees
 * it, with a hundredths field between 0 and 99.
 */
#include "host/system_clock.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

// tm_year counts from 1900 and tm_mon from 0, so both are shifted before they are compared with
// the reading's fields.
bool sameSecond(const ClockReading& r, std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    return r.year == local.tm_year + 1900 && r.month == local.tm_mon + 1 &&
           r.day == local.tm_mday && r.hour == local.tm_hour && r.minute == local.tm_min &&
           r.second == local.tm_sec;
}

TEST(SystemClock, ReadsTheLocalWallClockWithHundredths) {
    SystemClock clock;
    std::time_t before = std::time(nullptr);
    ClockReading reading = clock.now();
    std::time_t after = std::time(nullptr);
    // now() is bracketed by two time() calls, so a second that turns over during the call still
    // passes if the reading matches either side.
    EXPECT_TRUE(sameSecond(reading, before) || sameSecond(reading, after));
    EXPECT_GE(reading.hundredth, 0);
    EXPECT_LE(reading.hundredth, 99);
}

}  // namespace
