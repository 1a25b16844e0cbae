#include <algorithm>
#include <string>
#include <vector>

#include "console/call_status.h"
#include "console/screen.h"
#include "console/scrollback.h"
#include "records/session_settings.h"

namespace {

constexpr KeyCode FIRST_FUNCTION_KEY = 0x80;

// The terminal area as the live screen left it, and how many lines above it
// the view stands.
struct View {
    int top = 0;
    int rows = 0;
    std::vector<Cell> live;
    int back = 0;
};

// The kept lines run on into the live rows: the view shows rows of them
// ending back lines above the live screen's last.
void show(const View& view) {
    const int kept = scrollbackLineCount();
    for (int row = 0; row < view.rows; ++row) {
        const int index = kept - view.back + row;
        const Cell* cells =
            index < kept ? scrollbackLine(index) : &view.live[static_cast<std::size_t>(index - kept) * SCREEN_COLUMNS];
        writeScreen(view.top + row, 0, cells, SCREEN_COLUMNS);
    }
    if (settings.fullScreen) return;
    showStatus("Scrollback: " + std::to_string(view.back) + " of " + std::to_string(kept) +
               " lines back   \x02" "Esc\x02" " returns");
}

// How many lines back a moving key takes the view, before it is held to the
// kept lines; nothing for any other key.
std::optional<int> movedBack(KeyCode key, const View& view) {
    switch (key) {
    case KEY_PAGE_UP:
        return view.back + view.rows;
    case KEY_PAGE_DOWN:
        return view.back - view.rows;
    case KEY_ARROW_UP:
        return view.back + 1;
    case KEY_ARROW_DOWN:
        return view.back - 1;
    case KEY_PC_HOME:
        return scrollbackLineCount();
    case KEY_PC_END:
        return 0;
    default:
        return std::nullopt;
    }
}

}  // namespace

std::optional<KeyCode> scrollbackView() {
    View view;
    view.top = screen.regionTop;
    view.rows = screen.regionBottom - screen.regionTop + 1;
    view.live.resize(static_cast<std::size_t>(view.rows) * SCREEN_COLUMNS);
    readScreen(view.top, 0, view.live.data(), static_cast<int>(view.live.size()));
    pushCursor();
    std::optional<KeyCode> typed;
    for (KeyCode key = KEY_PAGE_UP;; key = getKey()) {
        if (key == KEY_ESC) break;
        if (key < FIRST_FUNCTION_KEY) {
            typed = key;
            break;
        }
        if (const std::optional<int> back = movedBack(key, view)) {
            view.back = std::clamp(*back, 0, scrollbackLineCount());
            show(view);
        }
    }
    writeScreen(view.top, 0, view.live.data(), static_cast<int>(view.live.size()));
    popCursor();
    if (!settings.fullScreen) showCallStatus();
    return typed;
}
