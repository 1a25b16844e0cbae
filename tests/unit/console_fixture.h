// A fresh screen model on an in-memory display and keyboard, for tests of
// the console layer:
//     class MyTest : public ConsoleTest {};
//     TEST_F(MyTest, ...) { printAt(3, 0, "x"); EXPECT_EQ(rowText(3).substr(0, 1), "x"); }
// Call restart(false) inside a test for a display without colour, and
// restart(true, block) for colours handed over on the command line.
#pragma once

#include <gtest/gtest.h>

#include "program_test.h"

#include <string>
#include <string_view>

#include "console/keyboard.h"
#include "console/screen.h"
#include "console/windows.h"
#include "records/session_settings.h"
#include "fake_devices.h"

class ConsoleTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        restart(true);
    }

    void restart(bool colour, std::string_view colourBlock = {}, bool forceMono = false) {
        video = FakeVideo(colour);
        keys = FakeKeyboard();
        setVideoDevice(&video);
        setKeyboardDevice(&keys);
        initScreen(colourBlock, forceMono);
    }

    // Row of the cell model as code page 437 bytes.
    static std::string rowText(int row) {
        std::string line;
        for (int column = 0; column < SCREEN_COLUMNS; ++column)
            line.push_back(static_cast<char>(cellAt(row, column) & 0xFF));
        return line;
    }
    static std::uint8_t attributeAt(int row, int column) {
        return static_cast<std::uint8_t>(cellAt(row, column) >> 8);
    }
    // Fills every row with its own letter pattern and a colour of its own,
    // so that any misplaced or lost cell shows.
    static void paintPattern() {
        for (int row = 0; row < SCREEN_ROWS; ++row)
            for (int column = 0; column < SCREEN_COLUMNS; ++column)
                screen.cells[row * SCREEN_COLUMNS + column] =
                    static_cast<Cell>(('A' + (row + column) % 26) | (((row * 7 + column) % 0x7F) << 8));
    }

    FakeVideo video;
    FakeKeyboard keys;
};
