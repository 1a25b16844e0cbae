#include "script/script_runner.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "console/keyboard.h"
#include "console/prompts.h"
#include "console/screen.h"
#include "script/menu_entry_field.h"
#include "records/session_settings.h"
#include "script/control_file.h"
#include "script/statement_handlers.h"

namespace {

// A script may run long without asking anything (a GOTO back to its own
// LABEL never ends). Every so many statements the screen is brought up to
// date and the keys typed so far are looked at, so the user sees what the
// script has shown and can end it with Esc.
constexpr int STATEMENTS_BETWEEN_LOOKS = 256;

bool escapeTyped() {
    flushScreen();
    return takeTypedAhead(KEY_ESC);
}

// "?" or "?n": the digits after the question mark give the field's width,
// held like every number of the script in 16 bits.
int questionWidth(std::string_view value) {
    int width = 0;
    for (std::size_t i = 1; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
        width = std::min(width * 10 + (value[i] - '0'), static_cast<int>(INT16_MAX));
    }
    return width;
}

// Takes the statement's value from the menu entry field. False when the
// script stops instead (Esc, F10 or F5).
bool askForValue(Statement& statement) {
    callState.otherRequested = false;
    std::string typed;
    std::string upper;
    const int result = menuEntryField(typed, upper, questionWidth(statement.upper.view()));
    if (result == MENU_CANCELLED) {
        callState.exitRequested = true;
        stop(controlFile);
        return false;
    }
    if (result == MENU_OTHER) {
        callState.otherRequested = true;
        stop(controlFile);
        return false;
    }
    statement.raw = typed;
    statement.upper = upper;
    return true;
}

}  // namespace

void loadScript(FileHandle file) {
    stop(controlFile);
    pushScriptFile(controlFile, file);
}

void runScript() {
    controlFile.held.clear();
    Statement statement;
    int sinceLook = 0;
    while (controlFile.fileCount > 0) {
        if (++sinceLook == STATEMENTS_BETWEEN_LOOKS) {
            sinceLook = 0;
            if (escapeTyped()) {
                // Like a key during a dialogue, Esc leaves the user with a
                // call the script made; before a call, the pass ends without one.
                if (!callState.online) {
                    showStatus("\x03" "Canceled");
                    callState.proceed = false;
                }
                stop(controlFile);
                return;
            }
        }
        if (!readStatement(controlFile, statement)) {
            closeCurrentFile(controlFile);
            continue;
        }
        if (statement.upper.view().starts_with('?') && statement.keyword != Keyword::WAIT) {
            if (askForValue(statement)) executeStatement(statement);
        } else {
            if (statement.upper == "!") {
                statement.upper = controlFile.held.view();
                statement.raw = controlFile.held.view();
            }
            executeStatement(statement);
        }
        if (callState.exitRequested) callState.proceed = false;
        // A statement that stopped the script has closed every file.
    }
}
