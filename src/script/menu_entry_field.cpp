#include "script/menu_entry_field.h"

#include <algorithm>
#include <string>

#include "console/help.h"
#include "console/key_bar.h"
#include "console/keyboard.h"
#include "console/prompts.h"
#include "console/screen.h"
#include "console/windows.h"
#include "records/ascii_case.h"
#include "records/session_settings.h"
#include "modem/version.h"

namespace {

// A question's field never starts so far right that it has fewer cells than
// this (or than its width, when that is smaller) before column 69: a field
// put after a long SAY line moves left over its end instead.
constexpr int SHORTEST_FIELD = 10;

void keepFieldInView(int width) {
    const int cells = std::min(width == 0 ? SHORTEST_FIELD : width, SHORTEST_FIELD);
    setPosition(screen.row, std::min<int>(screen.column, FIELD_END_COLUMN - cells));
}

// Tells the user that the next selection returns to the call left connected,
// and keeps the note up until a key is pressed (the key is left for the field).
void announceGoingBackOnline() {
    pushCursor();
    int index = firstFreeWindow();
    openWindow(index, 0, 2, ATTR_TEXT, 1, true);
    printAt(1, 8, "       Ready to go back online.  Continue with selection.");
    popCursor();
    callState.goingBackOnline = true;
    drawMenuBar();
    while (!keyWaiting()) idleWait(-1);
    closeWindowAndBar(index);
}

}  // namespace

// Help, the go-back-online note and the version line each ask again, with
// what was typed so far as the field's default.
int menuEntryField(std::string& buffer, std::string& destination, int width) {
    keepFieldInView(width);
    for (;;) {
        drawMenuBar();
        callState.menuAsked = true;
        pushCursor();
        int key = lineInput(buffer, width, MENU_EXIT_KEYS);

        if (key == KEY_ESC || key == KEY_F10) {
            popCursor();
            return MENU_CANCELLED;
        }
        if (key == KEY_F5) {
            popCursor();
            return MENU_OTHER;
        }
        if (key == KEY_F1) {
            showHelp(0);
        } else if (key == KEY_F8) {
            announceGoingBackOnline();
        } else if (key == KEY_ALT_F1) {
            showVersion();
        }
        destination = upperCased(buffer);
        popCursor();
        if (key == KEY_ENTER || key == 0) return key;
    }
}
