/*
 * Keeps rows scrolled off the screen in a ring of SCREEN_COLUMNS-cell rows, allocated on first
 * use. nextRow is the slot the next row overwrites, and lineCount, capped at the ring size, tells
 * scrollbackLine how far behind nextRow the oldest row lies.
 */
#include "console/scrollback.h"

#include <algorithm>
#include <vector>

#include "console/screen.h"

namespace {

std::vector<Cell> lines;  // SCROLLBACK_LINES rows of cells, a ring
int nextRow = 0;          // where the next line goes
int lineCount = 0;

}  // namespace

void keepScrolledLine(int row) {
    if (lines.empty()) lines.assign(static_cast<std::size_t>(SCROLLBACK_LINES) * SCREEN_COLUMNS, 0);
    std::copy_n(&screen.cells[static_cast<std::size_t>(row) * SCREEN_COLUMNS], SCREEN_COLUMNS,
                &lines[static_cast<std::size_t>(nextRow) * SCREEN_COLUMNS]);
    nextRow = (nextRow + 1) % SCROLLBACK_LINES;
    lineCount = std::min(lineCount + 1, SCROLLBACK_LINES);
}

// Only the counters reset; the ring keeps its storage and its old cells are overwritten as lines
// come.
void clearScrollback() {
    nextRow = 0;
    lineCount = 0;
}

int scrollbackLineCount() {
    return lineCount;
}

const Cell* scrollbackLine(int index) {
    // Index 0 is the oldest: with 5000 kept and nextRow 3, index 0 maps to row 3. Adding
    // SCROLLBACK_LINES keeps the sum non-negative before the modulo.
    const int row = (nextRow - lineCount + index + SCROLLBACK_LINES) % SCROLLBACK_LINES;
    return &lines[static_cast<std::size_t>(row) * SCREEN_COLUMNS];
}
