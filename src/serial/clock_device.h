// The wall clock, read fresh every time.
#pragma once

struct ClockReading {
    int year = 0;       // four digits
    int month = 0;      // 1..12
    int day = 0;        // 1..31
    int hour = 0;       // 0..23
    int minute = 0;
    int second = 0;
    int hundredth = 0;
};

class ClockDevice {
public:
    virtual ~ClockDevice() = default;
    virtual ClockReading now() = 0;
};

void setClockDevice(ClockDevice* device);
