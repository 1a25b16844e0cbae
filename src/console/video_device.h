// What the screen layer needs from the display it is shown on.
#pragma once

#include <cstdint>

using Cell = std::uint16_t;  // low byte: code page 437 character, high byte: PC attribute

constexpr int SCREEN_ROWS = 25;
constexpr int SCREEN_COLUMNS = 80;

class VideoDevice {
public:
    virtual ~VideoDevice() = default;
    // False on a display that can only show the monochrome attribute set.
    virtual bool hasColour() const = 0;
    // Shows the whole cell model with the hardware cursor at (row, column);
    // a device sends only what changed since the last call.
    virtual void present(const Cell* cells, int cursorRow, int cursorColumn) = 0;
};

// Installed by the program's start-up (or by a test); never null once the screen is set up.
void setVideoDevice(VideoDevice* device);
