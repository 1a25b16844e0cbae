// The "Record" and "Re-sends" counters that the file transfers keep on the
// status line.
#pragma once

#include <cstdint>

void showRecordCount(std::uint16_t count);
void showResendCount(std::uint16_t count);
