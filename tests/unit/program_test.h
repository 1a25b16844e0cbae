// The base of every fixture that touches program-wide state: each test starts
// from the start-up state, and tear-down resets it again while the fixture's
// fakes are still alive, then detaches every device so that no pointer to a
// destroyed fake survives the test.
//     class MyTest : public ProgramTest {
//         void SetUp() override { ProgramTest::SetUp(); setVideoDevice(&video); ... }
//     };
#pragma once

#include <gtest/gtest.h>

#include "app/program_state.h"
#include "capture/printer_device.h"
#include "console/keyboard_device.h"
#include "console/video_device.h"
#include "files/file_device.h"
#include "platform/process_device.h"
#include "platform/speaker.h"
#include "serial/clock_device.h"
#include "serial/serial_port.h"

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override { resetProgramState(); }
    void TearDown() override {
        resetProgramState();
        setVideoDevice(nullptr);
        setKeyboardDevice(nullptr);
        setClockDevice(nullptr);
        setFileDevice(nullptr);
        setSpeakerDevice(nullptr);
        setProcessDevice(nullptr);
        setPrinterDevice(nullptr);
        for (int port = 0; port < PORT_COUNT; ++port) setPortEntry(port, {});
        setKeyHooks(nullptr, nullptr);
        setLineWake(nullptr);
    }
};

template <typename Param>
class ProgramTestWithParam : public ProgramTest, public ::testing::WithParamInterface<Param> {};
