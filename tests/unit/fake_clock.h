// A wall clock for unit tests that stands still until it is set or stepped.
//     FakeClock clock;
//     setClockDevice(&clock);
//     clock.set(10, 59, 59, 95);
//     clock.advance(9);                // 11:00:00.04
#pragma once

#include "serial/clock_device.h"

class FakeClock : public ClockDevice {
public:
    ClockReading now() override { return reading; }

    void set(int hour, int minute, int second, int hundredth = 0) {
        reading.hour = hour;
        reading.minute = minute;
        reading.second = second;
        reading.hundredth = hundredth;
    }
    void setDate(int year, int month, int day) {
        reading.year = year;
        reading.month = month;
        reading.day = day;
    }
    // Moves the time on, carrying into seconds, minutes and hours; past
    // midnight the hour starts again at 0 (the date is left alone).
    void advance(long hundredths) {
        long total = ((reading.hour * 60L + reading.minute) * 60 + reading.second) * 100 +
                     reading.hundredth + hundredths;
        total %= 24L * 60 * 60 * 100;
        reading.hundredth = static_cast<int>(total % 100);
        reading.second = static_cast<int>(total / 100 % 60);
        reading.minute = static_cast<int>(total / 6000 % 60);
        reading.hour = static_cast<int>(total / 360000);
    }

    ClockReading reading{1988, 3, 5, 12, 0, 0, 0};
};
