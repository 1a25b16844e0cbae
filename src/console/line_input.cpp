#include <algorithm>
#include <cstdint>
#include <string>

#include "console/keyboard.h"
#include "console/prompts.h"
#include "console/screen.h"

namespace {

void stepBack() {
    setPosition(screen.row, screen.column - 1);
}

// Shows as much of the end of the text as fits in the field, with the cursor
// after it (on the last character once the text fills its capacity).
void showTail(int row, int start, int shown, const std::string& text, int capacity) {
    const int size = static_cast<int>(text.size());
    const int cursor = size == capacity ? size - 1 : size;
    const int first = std::max(0, cursor - (shown - 1));
    std::string cells = text.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(shown));
    cells.resize(static_cast<std::size_t>(shown), ' ');
    writeScreenChars(row, start, reinterpret_cast<const std::uint8_t*>(cells.data()), shown);
    setPosition(row, start + cursor - first);
    syncCursor();
}

// A field that holds more than it can show before column 69: the text
// scrolls left so that its end stays in view. Keys work as in lineInput.
int scrollingInput(std::string& buffer, int capacity, int shown, std::string_view exitKeys) {
    const int row = screen.row;
    const int start = screen.column;
    syncCursor();
    pushCursor();
    echoString(std::string_view(buffer).substr(0, static_cast<std::size_t>(shown)), false);
    popCursor();
    setAttributes(row, start, shown, ATTR_FIELD);

    bool typing = false;  // the first key typed replaces the default
    for (;;) {
        KeyCode key = getKey();
        if (isExitKey(key, exitKeys)) {
            if (key == KEY_ENTER) return buffer.empty() ? 0 : KEY_ENTER;
            return key;
        }
        if (key == KEY_BACKSPACE) {
            if (!typing || buffer.empty()) continue;
            buffer.pop_back();
        } else if (key < 0x20 || key >= 0x7F) {
            continue;
        } else {
            if (!typing) buffer.clear();
            typing = true;
            if (static_cast<int>(buffer.size()) == capacity) buffer.pop_back();
            buffer.push_back(static_cast<char>(key));
        }
        showTail(row, start, shown, buffer, capacity);
    }
}

}  // namespace

// The default shown in the field is not edited in place: the first key typed
// starts a new value at the field's first cell. A full field never scrolls;
// each further key replaces its last character. Only a field wider than the
// room left before column 69 scrolls, so that it never runs over the message
// window's divider.
int lineInput(std::string& buffer, int width, std::string_view exitKeys) {
    const int room = FIELD_END_COLUMN - screen.column;
    if (width > room && room > 1) return scrollingInput(buffer, width, room, exitKeys);

    syncCursor();
    pushCursor();
    echoString(buffer, false);
    popCursor();

    if (width == 0) width = room;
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
