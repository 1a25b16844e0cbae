/*
 * Checks how lineSourceFor maps a port index and the value of its variable to a line source. An
 * unset or empty value gives the built-in modem on COM1 but no line on COM2. "modem" gives the
 * built-in modem on either port, and any other text is taken as a device path.
 */
#include <gtest/gtest.h>

#include "host/serial_lines.h"

namespace {

TEST(SerialLines, WhatEachVariableValueSelects) {
    struct Case {
        int port;
        const char* value;
        LineSourceKind kind;
        const char* path;
    };
    const Case cases[] = {
        {0, nullptr, LineSourceKind::BUILTIN_MODEM, ""},
        {0, "", LineSourceKind::BUILTIN_MODEM, ""},
        {0, "modem", LineSourceKind::BUILTIN_MODEM, ""},
        {0, "/dev/ttyUSB0", LineSourceKind::DEVICE_PATH, "/dev/ttyUSB0"},
        {1, nullptr, LineSourceKind::NONE, ""},
        {1, "", LineSourceKind::NONE, ""},
        {1, "modem", LineSourceKind::BUILTIN_MODEM, ""},
        {1, "/tmp/modem-pty", LineSourceKind::DEVICE_PATH, "/tmp/modem-pty"},
    };
    for (const Case& c : cases) {
        const LineSource source = lineSourceFor(c.port, c.value);
        // The message names the port as COM1 or COM2 and shows a null value as "(unset)", so a
        // failing row can be found.
        EXPECT_EQ(source.kind, c.kind) << "COM" << c.port + 1 << " " << (c.value ? c.value : "(unset)");
        EXPECT_EQ(source.path, c.path);
    }
}

}  // namespace
