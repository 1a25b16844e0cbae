// A call's capture targets in memory: files on the fake file device, a fake
// printer device, and a scripted user for the notices.
//     class MyTest : public CaptureTest {};
//     TEST_F(MyTest, ...) {
//         openCaptureFiles();
//         callState.loggingOn = true;
//         captureText("text");
//         closeCaptureFiles();
//         EXPECT_EQ(files.files["LINKWELL.LOG"], "text");
//     }
// FakePrinter takes everything written to it into `printed`; failWrites(n)
// makes the next n writes take nothing, refuseOpen makes open fail.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "capture/capture.h"
#include "capture/printer_device.h"
#include "fake_file_device.h"
#include "program_test.h"
#include "scripted_user.h"

class FakePrinter : public PrinterDevice {
public:
    std::string printed;
    bool refuseOpen = false;
    int opens = 0;
    int closes = 0;

    void failWrites(int count) { failures_ = count; }

    bool open() override {
        if (refuseOpen) return false;
        ++opens;
        return true;
    }
    long write(std::string_view bytes) override {
        if (failures_ > 0) {
            --failures_;
            return 0;
        }
        printed += bytes;
        return static_cast<long>(bytes.size());
    }
    void close() override { ++closes; }

private:
    int failures_ = 0;
};

class CaptureTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        user.install();
        setFileDevice(&files);
        setPrinterDevice(&printerDevice);
    }

    void TearDown() override {
        user.uninstall();
        ProgramTest::TearDown();
    }

    ScriptedUser user;
    FakeFileDevice files;
    FakePrinter printerDevice;
};
