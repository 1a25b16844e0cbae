// The local wall clock, read fresh every time.
#pragma once

#include "serial/clock_device.h"

class SystemClock : public ClockDevice {
public:
    ClockReading now() override;
};
