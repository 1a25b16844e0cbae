#include "script/dialogue_statements.h"

#include <algorithm>
#include <cstdint>

#include "capture/capture.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "modem/call_end.h"
#include "modem/modem_layer.h"
#include "modem/pass_reset.h"
#include "modem/place_call.h"
#include "records/session_settings.h"
#include "script/control_file.h"
#include "script/statement_values.h"
#include "serial/serial_port.h"

namespace {

constexpr std::uint8_t CR = 0x0D;
// The longest time a timer slot holds, in whole seconds.
constexpr int LONGEST_SECONDS = UINT16_MAX / 100;

// The user has pressed a key: the script stops and the key stays waiting
// for the online session.
bool userTakesOver() {
    if (!keyWaiting()) return false;
    stop(controlFile);
    return true;
}

// A PAUSE or QUIET length: negative lengths are none, and no length runs
// past what a timer slot can count.
int statementSeconds(const Statement& statement) {
    return std::clamp(static_cast<int>(statementNumber(statement.upper.view())), 0, LONGEST_SECONDS);
}

// HANGUP, and a WAIT that failed during a call: the call ends as at the end
// of a pass, and the rest of the script runs with the pass's defaults and
// the program set to end.
void hangUpFromScript() {
    closeLine();
    closeCaptureFiles();
    resetPassDefaults();
    callState.exitRequested = true;  // after the reset, which clears it
}

}  // namespace

void callStatement(const Statement&) {
    // A call placed earlier in the script is still up: it is the call.
    if (callState.online) return;
    settings.scriptDialed = true;
    settings.logAtConnect = true;
    callState.exitRequested = false;
    if (!placeCall()) stop(controlFile);
}

void hangupStatement(const Statement&) {
    if (callState.online) hangUpFromScript();
}

void waitStatement(const Statement& statement) {
    if (userTakesOver()) return;
    const std::string_view text = statement.upper.view();
    showStatusWithName("               Waiting for ", text);
    clearResponses();
    if (waitForText(text, modemTiming.awaitSeconds) == TEXT_FOUND) return;
    if (userTakesOver()) return;
    sendByte(CR);
    if (waitForText(text, modemTiming.awaitSeconds) == TEXT_FOUND) return;
    // A key that ended the second wait is the user taking over too, not a
    // failure to hang up on.
    if (userTakesOver()) return;
    if (callState.online) hangUpFromScript();
    Statement hangup;
    skipTo(controlFile, Keyword::HANGUP, Keyword::HANGUP, hangup);
}

void sendStatement(const Statement& statement) {
    if (!callState.online || userTakesOver()) return;
    showStatusWithName("               Sending ", statement.raw.view());
    sendCommand(statement.raw.view());
}

void pauseStatement(const Statement& statement) {
    if (!callState.online) return;
    showStatusWithName("\x03Pausing ", statement.upper.view());
    (void)showIncomingFor(static_cast<std::uint16_t>(statementSeconds(statement) * 100));
}

void quietStatement(const Statement& statement) {
    if (!callState.online || userTakesOver()) return;
    showStatusWithName("\x03Waiting for quiet line ", statement.upper.view());
    (void)waitForQuiet(statementSeconds(statement));
}
