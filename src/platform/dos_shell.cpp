#include "platform/dos_shell.h"

#include <string>
#include <string_view>

#include "console/key_bar.h"
#include "console/keyboard.h"
#include "console/list_texts.h"
#include "console/prompts.h"
#include "console/screen.h"
#include "console/windows.h"
#include "platform/process_device.h"

namespace {

constexpr int COMMAND_LINE_LIMIT = 70;
constexpr std::string_view INTERPRETER_MISSING = "\tCan't find \x22" "command.com\x22.";
constexpr std::string_view RETURN_OR_ANOTHER =
    " Press \x02" "Esc\x02 to return to Linkwell, any other key for another DOS command";

// False when the user pressed Esc instead of giving a command line.
bool readCommandLine(std::string& line) {
    const int index = firstFreeWindow();
    showList(index, DOS_COMMAND_LIST);
    const int key = commandLineInput(line, COMMAND_LINE_LIMIT);
    closeWindowAndBar(index);
    blankKeyBar();
    return key != KEY_ESC;
}

}  // namespace

void dosShell() {
    saveWholeScreen();
    std::string line;
    while (readCommandLine(line)) {
        // Only an interpreter that never ran is reported: a command that
        // answers a status of its own (grep finding nothing) has worked.
        if (runCommand(line) == INTERPRETER_NOT_STARTED) showNotice(INTERPRETER_MISSING);
        showBarMessage(RETURN_OR_ANOTHER);
        moveCursor(KEY_BAR_ROW, 0);
        const KeyCode key = getKey();
        takeTerminalBack();
        if (key == KEY_ESC) break;
        clearArea();  // the area is the whole screen, key-bar row included
        moveCursor(0, 0);
    }
    restoreWholeScreen();
}
