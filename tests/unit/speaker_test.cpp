/*
 * Checks that each beep writes one bell byte through the speaker device, and that a beep writes
 * nothing once the device is cleared.
 */
#include "platform/speaker.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "host/terminal_bell.h"

namespace {

TEST(SpeakerTest, BeepRingsTheTerminalBellOnce) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    {
        TerminalBell bell(ends[1]);
        setSpeakerDevice(&bell);
        beep();
        beep();
        setSpeakerDevice(nullptr);
        beep();  // no speaker: silent
    }
    ::close(ends[1]);
    char buffer[8];
    // The bell is destroyed and the write end closed, so this one read sees every byte written.
    ssize_t got = ::read(ends[0], buffer, sizeof buffer);
    ::close(ends[0]);
    EXPECT_EQ(std::string(buffer, got > 0 ? static_cast<std::size_t>(got) : 0), "\a\a");
}

}  // namespace
