// The five Snap Shot copies of the terminal area.
#include "console/cell_buffers.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "console/windows.h"

SnapshotSlot snapshots[SNAPSHOT_COUNT];

// A bad slot also returns OUT_OF_MEMORY, but without a status message. The first save fixes the
// slot's rows and sizes its buffer; later saves ignore top and bottom and reread the first rows.
MemoryResult saveSnapshot(int slot, int top, int bottom) {
    if (slot < 0 || slot >= SNAPSHOT_COUNT) return OUT_OF_MEMORY;
    SnapshotSlot& snapshot = snapshots[slot];
    if (snapshot.copy.empty()) {
        snapshot.top = static_cast<std::uint8_t>(top);
        snapshot.bottom = static_cast<std::uint8_t>(bottom);
        if (!allocateCells(snapshot.copy, (bottom - top + 1) * SCREEN_COLUMNS)) {
            showStatusAndWait(NOT_ENOUGH_MEMORY);
            return OUT_OF_MEMORY;
        }
    }
    // The copy keeps the rows of its first save.
    readScreen(snapshot.top, 0, snapshot.copy.data(), static_cast<int>(snapshot.copy.size()));
    return ALLOCATED;
}

// Shows the copy over its rows until F6 is waited for, then puts back the live cells. The live
// buffer is taken and released on each recall, and an empty or out-of-range slot does nothing.
void recallSnapshot(int slot) {
    if (slot < 0 || slot >= SNAPSHOT_COUNT) return;
    SnapshotSlot& snapshot = snapshots[slot];
    if (snapshot.copy.empty()) return;
    const int cells = static_cast<int>(snapshot.copy.size());
    if (!allocateCells(snapshot.live, cells)) {
        showStatusAndWait(NOT_ENOUGH_MEMORY);
        return;
    }
    readScreen(snapshot.top, 0, snapshot.live.data(), cells);
    writeScreen(snapshot.top, 0, snapshot.copy.data(), cells);
    waitForKey(KEY_F6);
    writeScreen(snapshot.top, 0, snapshot.live.data(), cells);
    releaseCells(snapshot.live);
}
