// Framed windows that give back what they covered, the message window, the
// whole-screen save, and the five Snap Shot copies of the terminal area.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "console/video_device.h"

constexpr int WINDOW_COUNT = 5;
constexpr int SNAPSHOT_COUNT = 5;

// The message window: rows 1..5, its text from row 3, column 2. Style 2
// divides it at column 70, with the Escape label to the right.
constexpr int MESSAGE_TOP = 1;
constexpr int MESSAGE_BOTTOM = 5;
constexpr int MESSAGE_TEXT_ROW = 3;
constexpr int MESSAGE_TEXT_COLUMN = 2;
constexpr int DIVIDER_COLUMN = 70;

struct Window {
    std::vector<Cell> image;  // the window's own content, full-width rows
    std::vector<Cell> under;  // the screen cells it covers
    bool visible = false;
    bool inUse = false;
    std::uint8_t top = 0;
    std::uint8_t bottom = 0;
    std::uint8_t rows = 0;
    std::uint8_t slot = 0;
};

struct SnapshotSlot {
    std::vector<Cell> copy;  // empty until the slot's first save
    std::vector<Cell> live;  // the screen while the copy is shown
    std::uint8_t top = 0;
    std::uint8_t bottom = 0;
};

// The window that windowPrint and windowFill write into, and their cursor.
struct WindowCursor {
    int window = 0;
    int row = 0;
    int column = 0;
};

extern Window windows[WINDOW_COUNT];
extern SnapshotSlot snapshots[SNAPSHOT_COUNT];
extern WindowCursor windowCursor;

void initWindows();
void closeAllWindows();
int firstFreeWindow();
// Callers may go on after OUT_OF_MEMORY: the status line has told the user.
enum MemoryResult : int {
    OUT_OF_MEMORY = 0,  // reported on the status line; nothing was opened or saved
    ALLOCATED = 1,
};
MemoryResult openWindow(int index, int top, int bottom, int slot, int frameStyle, bool show);
void showWindow(int index);
void hideWindow(int index);
void closeWindow(int index, bool restoreCursor);
void closeWindowAndBar(int index);
void windowPrint(std::string_view text);
void windowFill(int count, std::uint8_t character, int slot);
void openMessageWindow(int index, int style);

// The scroll region blanked, its content kept in the first free window.
MemoryResult saveArea();
void restoreArea();
void saveWholeScreen();
void restoreWholeScreen();

[[nodiscard]] MemoryResult saveSnapshot(int slot, int top, int bottom);
void recallSnapshot(int slot);

// Allocation of window and snapshot buffers goes through here so that the
// not-enough-memory path can be exercised; a test may make it fail.
void setAllocationLimit(long cells);  // negative: no limit
