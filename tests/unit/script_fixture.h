// A screen, keyboard, clock and in-memory files for running control-file
// scripts in tests.
//     files.files["MAIN.SYS"] = "SAY hello\n";
//     run("MAIN.SYS");
//     said()                     // the non-blank rows of the text area, trimmed
#pragma once

#include <gtest/gtest.h>

#include "program_test.h"

#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/keyboard_device.h"
#include "console/screen.h"
#include "console/windows.h"
#include "records/session_settings.h"
#include "fake_clock.h"
#include "fake_devices.h"
#include "fake_file_device.h"
#include "script/control_file.h"
#include "script/script_runner.h"
#include "files/file_search.h"

class ScriptFixture : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        setVideoDevice(&video);
        setClockDevice(&clock);
        setKeyboardDevice(&keys);
        setFileDevice(&files);
        initScreen("", false);
        moveCursor(screen.regionTop, 0);
    }

    void TearDown() override {
        EXPECT_EQ(files.openCount(), 0) << "the script left files open";
        EXPECT_EQ(controlFile.fileCount, 0);
        ProgramTest::TearDown();
    }

    // Runs the named file as the main control file.
    void run(const std::string& name) {
        const FileHandle file = fileDevice().open(name, OpenMode::READ);
        ASSERT_GE(file, 0) << name;
        loadScript(file);
        runScript();
    }

    static std::string trimmed(std::string row) {
        row.erase(0, std::min(row.find_first_not_of(' '), row.size()));
        row.erase(row.find_last_not_of(' ') + 1);
        return row;
    }

    // The non-blank rows of the text area, without the blanks around them.
    std::vector<std::string> said() {
        flushScreen();
        std::vector<std::string> rows;
        for (int row = 1; row <= 23; ++row) {
            std::string text = trimmed(video.text(row));
            if (!text.empty()) rows.push_back(text);
        }
        return rows;
    }

    // The whole screen as presented during the next key wait (a notice).
    void captureScreenAtNextWait() {
        keys.onWait = [this](int) {
            if (!atWait.empty()) return;
            for (int row = 0; row < SCREEN_ROWS; ++row) atWait += video.text(row) + "\n";
        };
    }

    FakeVideo video;
    FakeClock clock;
    FakeKeyboard keys;
    FakeFileDevice files;
    std::string atWait;
};
