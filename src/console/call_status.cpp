#include "console/call_status.h"

#include <string>

#include "console/screen.h"
#include "records/session_settings.h"
#include "serial/timer_slots.h"

std::uint32_t clockLastShown = 0;

namespace {

// Where each piece of the online status line starts.
constexpr int SERVICE_COLUMN = 6;
constexpr int CLOCK_COLUMN = 45;
constexpr int LOG_COLUMN = 56;
constexpr int PRINT_COLUMN = 66;
// The clock is redrawn when more than this many seconds have passed.
constexpr std::uint32_t CLOCK_STEP = 2;

// In place of the connection while typed keys fill their queue.
constexpr std::string_view TYPING_HELD = "Typing held: the line takes nothing";

// Four double lines and a right junction of the line-drawing set.
constexpr std::string_view STATUS_LEAD = "\xCD\xCD\xCD\xCD\xB5 ";

std::string connectionText() {
    const std::string name(settings.serviceName.view());
    if (callState.carrierLost) return "Line to " + name + " dropped";
    switch (settings.modemKind) {
    case ModemKind::ANSWER:
        return "Answer Mode";
    case ModemKind::DIRECT:
        return "Direct Connect to " + name;
    case ModemKind::AUTO:
    case ModemKind::ACOUSTIC:
        break;
    }
    return "Connected to " + name;
}

}  // namespace

void showTitle() {
    showStatus("\x03Linkwell");
}

void showCallStatus() {
    if (!callState.online) {
        if (callState.goingBackOnline) {
            showStatus("\x03Going back online");
        } else {
            showTitle();
        }
        return;
    }
    pushCursor();
    clearStatusLine();
    printAt(STATUS_ROW, 0, STATUS_LEAD);
    printAt(STATUS_ROW, SERVICE_COLUMN, callState.typingHeld ? std::string(TYPING_HELD) : connectionText());
    refreshCallClock(true);
    std::string log(STATUS_SEPARATOR);
    log += "Log ";
    log += callState.loggingOn ? "ON " : "OFF ";
    printAt(STATUS_ROW, LOG_COLUMN, log);
    std::string print(STATUS_SEPARATOR);
    print += "Print ";
    print += !settings.printerEnabled ? "NONE" : callState.printingOn ? "ON" : "OFF";
    printAt(STATUS_ROW, PRINT_COLUMN, print);
    popCursorQuiet();
}

void refreshCallClock(bool forced) {
    const std::uint32_t seconds = callSeconds();
    if (!forced && seconds <= clockLastShown + CLOCK_STEP) return;
    pushCursor();
    const std::string time = formatConnectTime();
    clockLastShown = seconds;
    printAt(STATUS_ROW, CLOCK_COLUMN, STATUS_SEPARATOR);
    printMessage(time);
    popCursorQuiet();
}
