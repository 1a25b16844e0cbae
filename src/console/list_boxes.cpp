#include <algorithm>

#include "console/prompts.h"
#include "console/screen.h"
#include "console/windows.h"

namespace {

constexpr int LIST_TEXT_COLUMN = 5;
constexpr int LIST_FIRST_ROW = 2;

}  // namespace

// The list ends at its first empty entry (or at the end of the vector).
void showList(int index, const MessageList& list) {
    int n = 0;
    while (n < static_cast<int>(list.size()) && !list[n].empty()) ++n;
    if (index == -1) index = firstFreeWindow();

    // A list too long for the screen is cut off rather than framed below row 24.
    int bottom = std::min(n + 2, SCREEN_ROWS - 1);
    openWindow(index, 0, bottom, screen.monochrome ? ATTR_TERMINAL : ATTR_TEXT, 1, true);
    clearRows(KEY_BAR_ROW, KEY_BAR_ROW, ATTR_CURRENT);
    if (n > 0 && list[0] != NO_TITLE) {
        setPosition(0, 0);
        printCentered(list[0]);
    }
    for (int entry = 1; entry < n; ++entry) {
        int row = LIST_FIRST_ROW + entry - 1;
        if (row > screen.regionBottom) break;
        printAt(row, LIST_TEXT_COLUMN, list[entry]);
    }
}

void showListAndWait(const MessageList& list) {
    int index = firstFreeWindow();
    showList(index, list);
    waitForKey(KEY_ESC);
    closeWindowAndBar(index);
}

KeyCode chooseFromList(const MessageList& list, std::string_view keys) {
    int index = firstFreeWindow();
    showList(index, list);
    KeyCode key;
    do {
        key = getKey();
    } while (!isExitKey(key, keys));
    closeWindowAndBar(index);
    return key;
}
