#include "console/prompts.h"

#include <string>

#include "console/key_bar.h"
#include "console/screen.h"
#include "console/windows.h"
#include "records/ascii_case.h"
#include "serial/timer_slots.h"

namespace {

// The notice window is always window 1.
constexpr int NOTICE_WINDOW = 1;

KeyCode upperCase(KeyCode key) {
    return static_cast<KeyCode>(upperAscii(static_cast<char>(key)));
}

}  // namespace

void showNotice(std::string_view text) {
    showNoticeWithDetail(text, {});
}

void showNoticeWithDetail(std::string_view text, std::string_view detail) {
    openMessageWindow(NOTICE_WINDOW, 2);
    printAt(2, 72, "Press");
    printAt(3, 2, text);
    if (!detail.empty()) printAt(4, 2, detail);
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
