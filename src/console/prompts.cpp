#include "console/prompts.h"

#include <algorithm>
#include <string>

#include "console/key_bar.h"
#include "console/screen.h"
#include "console/windows.h"
#include "records/ascii_case.h"
#include "serial/timer_slots.h"

namespace {

// The notice window is always window 1.
constexpr int NOTICE_WINDOW = 1;

constexpr char HIGHLIGHT = 0x02;
constexpr char CENTRE = 0x03;
constexpr int TAB_WIDTH = 8;

KeyCode upperCase(KeyCode key) {
    return static_cast<KeyCode>(upperAscii(static_cast<char>(key)));
}

// A notice's text may run up to the divider, never past it into the Escape
// label's part; a longer one breaks at its last blank that keeps the first
// part within: the index of that blank, or npos when the text fits (or is
// centred, or has no such blank).
std::size_t noticeBreak(std::string_view text) {
    int column = MESSAGE_TEXT_COLUMN;
    std::size_t blank = std::string_view::npos;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char byte = text[i];
        if (byte == CENTRE) return std::string_view::npos;
        if (byte == HIGHLIGHT) continue;
        if (byte == ' ') blank = i;
        if (column > DIVIDER_COLUMN) return blank;
        column = byte == '\t' ? column + TAB_WIDTH - column % TAB_WIDTH : column + 1;
    }
    return std::string_view::npos;
}

// The text on the notice's text row, or, when it must break, on the row above
// it too; the second row lines up under the first word, and highlighting
// carries over the break.
void printNoticeText(std::string_view text) {
    const std::size_t blank = noticeBreak(text);
    if (blank == std::string_view::npos) {
        printAt(MESSAGE_TEXT_ROW, MESSAGE_TEXT_COLUMN, text);
        return;
    }
    const std::string_view first = text.substr(0, blank);
    printAt(MESSAGE_TEXT_ROW - 1, MESSAGE_TEXT_COLUMN, first);
    const int indent = static_cast<int>(std::min(first.find_first_not_of(' '), first.size()));
    std::string rest;
    if (std::count(first.begin(), first.end(), HIGHLIGHT) % 2 != 0) rest.push_back(HIGHLIGHT);
    rest += text.substr(blank + 1);
    printAt(MESSAGE_TEXT_ROW, MESSAGE_TEXT_COLUMN + indent, rest);
}

}  // namespace

void showNotice(std::string_view text) {
    showNoticeWithDetail(text, {});
}

void showNoticeWithDetail(std::string_view text, std::string_view detail) {
    openMessageWindow(NOTICE_WINDOW, 2);
    printAt(MESSAGE_TEXT_ROW - 1, DIVIDER_COLUMN + 2, "Press");
    printNoticeText(text);
    if (!detail.empty()) printAt(MESSAGE_TEXT_ROW + 1, MESSAGE_TEXT_COLUMN, detail);
    waitForKey(KEY_ESC);
    closeWindowAndBar(NOTICE_WINDOW);
}

void showNoticeWithName(std::string_view prefix, std::string_view name) {
    std::string text(prefix);
    text += name.substr(0, SHOWN_NAME_LENGTH);
    showNotice(text);
}

YesNo askYesNo(std::string_view question) {
    int index = firstFreeWindow();
    openMessageWindow(index, 1);
    printMessage(question);
    printMessage(" (\x02Y\x02 or \x02N\x02) ");
    syncCursor();
    KeyCode answer;
    do {
        answer = upperCase(getKey());
    } while (answer != 'Y' && answer != 'N');
    echoChar(answer, true);
    delay(15);
    closeWindowAndBar(index);
    drawExitBar();
    return answer == 'Y' ? ANSWER_YES : ANSWER_NO;
}

YesNo confirmOverwrite(std::string_view name) {
    std::string question = "\t";
    question += name;
    question += " already exists.  Overwrite? ";
    return askYesNo(question);
}

int promptInWindow(std::string_view prompt, std::string& buffer, int width, std::string_view exitKeys) {
    int index = firstFreeWindow();
    openMessageWindow(index, 2);
    printMessage(prompt);
    if (width == 0) width = FIELD_END_COLUMN - screen.column;
    int result = lineInput(buffer, width, exitKeys);
    closeWindowAndBar(index);
    return result;
}

int promptForText(std::string_view prompt, std::string& buffer) {
    buffer.clear();
    return promptInWindow(prompt, buffer, 0, "");
}

int askSnapshotNumber(std::string_view prompt) {
    int index = firstFreeWindow();
    openMessageWindow(index, 2);
    printMessage(prompt);
    syncCursor();
    drawKeyBarFrame();
    setKeyLabel(6, "Num 1 ");
    KeyCode key;
    for (;;) {
        key = getKey();
        if (key == KEY_F6) key = '1';
        if ((key >= '1' && key <= '5') || key == KEY_ESC) break;
    }
    closeWindowAndBar(index);
    return key == KEY_ESC ? 0xFF : key - '0';
}
