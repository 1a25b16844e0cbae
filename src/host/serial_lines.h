// COM1 and COM2 as the environment maps them: LWCOM1 and LWCOM2 name a
// serial device (or pseudo-terminal) path, or "modem" for the built-in modem.
// An unset or empty LWCOM1 means "modem"; an unset or empty LWCOM2 leaves
// COM2 empty, so that opening it falls back to COM1.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "serial/line_device.h"

enum class LineSourceKind : std::uint8_t { NONE, BUILTIN_MODEM, DEVICE_PATH };

struct LineSource {
    LineSourceKind kind = LineSourceKind::NONE;
    std::string path;
};

// What one variable's value (null when unset) selects for port index 0 or 1.
LineSource lineSourceFor(int portIndex, const char* value);

// Makes the lines and hands them to the serial port; going out of scope stops
// the port's reader and lets the lines go. (An exit() from deeper down leaves
// this object alone; the port then stops its reader itself.)
class SerialLines {
public:
    SerialLines();
    ~SerialLines();
    SerialLines(const SerialLines&) = delete;
    SerialLines& operator=(const SerialLines&) = delete;

private:
    std::unique_ptr<LineDevice> lines_[2];
    std::unique_ptr<LineDevice> modem_;
};
