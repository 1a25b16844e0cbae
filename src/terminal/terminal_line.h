// The serial line as the emulation sees it: the serial port unless a test
// points it at a line of its own.
#pragma once

#include <cstdint>

struct TerminalLine {
    int (*pollReceive)() = nullptr;            // 1 when a received byte is waiting, else 0
    std::uint8_t (*readByte)() = nullptr;      // takes the waiting byte
    void (*sendByte)(std::uint8_t) = nullptr;  // one byte of a reply to the host
};

void setTerminalLine(const TerminalLine& line);
// Back to the serial port.
void resetTerminalLine();
