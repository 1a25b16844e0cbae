/*
 * Reads the real-time clock once and splits it into local calendar fields.
 */
#include "host/system_clock.h"

#include <ctime>

ClockReading SystemClock::now() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm local{};
    localtime_r(&ts.tv_sec, &local);

    ClockReading r;
    r.year = local.tm_year + 1900;
    r.month = local.tm_mon + 1;
    r.day = local.tm_mday;
    r.hour = local.tm_hour;
    r.minute = local.tm_min;
    r.second = local.tm_sec;
    // There are 10,000,000 ns in a hundredth, so 987,654,321 ns gives 98.
    r.hundredth = static_cast<int>(ts.tv_nsec / 10'000'000);
    return r;
}
