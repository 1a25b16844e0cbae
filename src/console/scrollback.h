// The terminal lines that have scrolled off the top of the terminal area,
// kept as they were shown, and the view that pages back through them.
#pragma once

#include <optional>

#include "console/keyboard.h"
#include "console/video_device.h"

// The most lines kept: the oldest goes as each new one comes.
constexpr int SCROLLBACK_LINES = 5000;

// Keeps the row's cells as the newest line. Room for every line is taken
// once, at the first.
void keepScrolledLine(int row);
void clearScrollback();
int scrollbackLineCount();
// The kept line at index (0 is the oldest): SCREEN_COLUMNS cells.
const Cell* scrollbackLine(int index);

// Shows the kept lines above the terminal area in its place, a page up from
// the live screen: PgUp and PgDn move a page, the arrows a line, Home to the
// oldest line and End to the live screen. Esc closes the view; so does a key
// that types, which is answered to be sent. Every other key is ignored. The
// terminal area, the cursor and the status line are as they were after.
std::optional<KeyCode> scrollbackView();
