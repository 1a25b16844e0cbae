#include <algorithm>
#include <string>

#include "console/keyboard.h"
#include "console/prompts.h"
#include "console/screen.h"

namespace {

void stepBack() {
    setPosition(screen.row, screen.column - 1);
}

}  // namespace

// The default shown in the field is not edited in place: the first key typed
// starts a new value at the field's first cell. A full field never scrolls;
// each further key replaces its last character.
int lineInput(std::string& buffer, int width, std::string_view exitKeys) {
    syncCursor();
    pushCursor();
    echoString(buffer, false);
    popCursor();

    if (width == 0) width = FIELD_END_COLUMN - screen.column;
    setAttributes(screen.row, screen.column, width, ATTR_FIELD);

    int count = 0;
    std::size_t write = 0;
    for (;;) {
        KeyCode key = getKey();
        if (isExitKey(key, exitKeys)) {
            if (key == KEY_ENTER) return buffer.empty() ? 0 : KEY_ENTER;
            return key;
        }
        if (key >= 0x80) continue;
        if (key == KEY_BACKSPACE) {
            if (count == 0) continue;
            if (count >= width - 1) {
                echoChar(' ', false);
                stepBack();
            }
            stepBack();
            --count;
            --write;
            buffer.resize(write);
            echoChar(' ', false);
            stepBack();
            syncCursor();
            continue;
        }
        if (key < 0x20 || key == 0x7F) continue;

        buffer.resize(write);
        buffer.push_back(static_cast<char>(key));
        if (count < width - 1) {
            echoChar(key, true);
            ++count;
            ++write;
        } else {
            echoChar(key, false);
            stepBack();
            if (width == 1) return key;
        }
    }
}

int commandLineInput(std::string& buffer, int limit) {
    buffer.clear();
    int width = std::min(limit, FIELD_END_COLUMN - screen.column);
    return lineInput(buffer, width, "");
}
