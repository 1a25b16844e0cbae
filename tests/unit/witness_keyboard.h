// A scripted keyboard that remembers what the screen model held each time a
// key was read, so tests can see prompts and bands that are gone again by
// the time the code under test returns.
//     WitnessKeyboard keys;
//     setKeyboardDevice(&keys);
//     keys.script({KEY_ESC});
//     ... code under test ...
//     keys.seen[0].text(3)             // row 3 when the first key was read
#pragma once

#include <array>
#include <string>
#include <vector>

#include "console/screen.h"
#include "fake_devices.h"

struct ScreenCopy {
    std::array<Cell, SCREEN_ROWS * SCREEN_COLUMNS> cells{};

    std::string text(int row) const {
        std::string line;
        for (int column = 0; column < SCREEN_COLUMNS; ++column)
            line.push_back(static_cast<char>(cells[row * SCREEN_COLUMNS + column] & 0xFF));
        return line;
    }
    std::uint8_t attribute(int row, int column) const {
        return static_cast<std::uint8_t>(cells[row * SCREEN_COLUMNS + column] >> 8);
    }
};

class WitnessKeyboard : public FakeKeyboard {
public:
    std::uint8_t takeKey() override {
        ScreenCopy copy;
        readScreen(0, 0, copy.cells.data(), SCREEN_ROWS * SCREEN_COLUMNS);
        seen.push_back(copy);
        return FakeKeyboard::takeKey();
    }

    std::vector<ScreenCopy> seen;
};
