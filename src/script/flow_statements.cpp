/*
 * Carries out the statements that steer the script. GOTO rewinds the current file and reads
 * forward to the first LABEL whose value matches. IF and IFNOT compare the value HOLD stored and
 * skip forward with skipTo. END and EXIT close every file. SAY and CLS draw on the menu screen.
 * Rewinding and skipping act on the top file only, so a jump inside an included file searches that
 * file alone.
 */
#include "script/flow_statements.h"

#include <algorithm>
#include <string>

#include "console/prompts.h"
#include "console/screen.h"
#include "records/session_settings.h"
#include "console/call_status.h"
#include "script/control_file.h"

namespace {

void skipPast(Keyword first, Keyword second) {
    Statement skipped;
    skipTo(controlFile, first, second, skipped);
}

}  // namespace

// Example: held "12345" and value "=123" is all digits, so it needs equality and fails; held
// "ABCDE" and value "ABC" matches as a prefix.
bool heldValueMatches(std::string_view held, std::string_view value) {
    if (value.starts_with('=')) value.remove_prefix(1);
    if (value.empty()) return held.empty();
    const bool digitsOnly = std::all_of(value.begin(), value.end(),
                                        [](char c) { return c >= '0' && c <= '9'; });
    return digitsOnly ? held == value : held.starts_with(value);
}

void gotoStatement(const Statement& statement) {
    const std::string target(statement.upper.view());
    rewind(controlFile);
    Statement label;
    // Labels are tried from the top, so when a label appears twice the first one wins; skipTo has
    // consumed it, so execution goes on after it.
    while (skipTo(controlFile, Keyword::LABEL, Keyword::LABEL, label)) {
        if (label.upper == target) return;
    }
    showNotice("\tLabel \x02" + target.substr(0, SHOWN_NAME_LENGTH) + " \x02 not found in control file");
    // Clearing proceed marks the pass as not going on, besides ending the script.
    callState.proceed = false;
    stop(controlFile);
}

void holdStatement(const Statement& statement) {
    controlFile.held = statement.upper.view();
}

void ifStatement(const Statement& statement) {
    if (!heldValueMatches(controlFile.held.view(), statement.upper.view())) {
        // On a failed test, skipPast stops at the first ELSE or ENDIF and discards it, so an ELSE
        // branch runs next; nested IFs are not counted.
        skipPast(Keyword::ELSE, Keyword::ENDIF);
    }
}

void ifNotStatement(const Statement& statement) {
    if (heldValueMatches(controlFile.held.view(), statement.upper.view())) {
        skipPast(Keyword::ELSE, Keyword::ENDIF);
    }
}

void elseStatement(const Statement&) {
    // An ELSE is only executed when the branch before it ran, so its own branch is passed over up
    // to ENDIF.
    skipPast(Keyword::ENDIF, Keyword::ENDIF);
}

void endStatement(const Statement&) {
    stop(controlFile);
}

void exitStatement(const Statement&) {
    // runScript sees this flag after the statement and clears callState.proceed.
    callState.exitRequested = true;
    stop(controlFile);
}

void sayStatement(const Statement& statement) {
    std::string line(statement.raw.view());
    line += ' ';
    // The trailing space is added first, then each '|' becomes byte 0x02, the same byte the label
    // notice puts around its name.
    std::replace(line.begin(), line.end(), '|', '\x02');
    printOnNextLine(4, line);
}

void clsStatement(const Statement&) {
    enterMenuScreen();
    showCallStatus();
}
