#include "modem/dialer.h"

#include <array>
#include <string>

#include "console/help.h"
#include "console/key_bar.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "console/windows.h"
#include "modem/modem_layer.h"
#include "platform/dos_shell.h"
#include "records/session_settings.h"
#include "serial/serial_port.h"

namespace {

constexpr std::uint8_t CR = 0x0D;
constexpr std::uint16_t AFTER_DIAL_PAUSE = 100;
constexpr std::uint16_t LINE_BUSY_PAUSE = 200;
constexpr int TURN_COLUMN = 74;
constexpr int SETTINGS_HELP_PAGE = 3;
constexpr int RESULT_LINE_SECONDS = 1;
// The keys of the dialing bar. Every other key typed while the modem dials
// stays queued for the session.
constexpr std::string_view DIALING_KEYS = "\xBB\xBD\xBF\xC0\xC1\xC2\xC4";

// The modem's failing answers, in the order they are looked for.
struct FailingAnswer {
    std::string_view text;
    DialResult result;
};
constexpr std::array<FailingAnswer, 5> FAILING_ANSWERS = {{
    {modemResponses.ring, DialResult::FAILED},
    {modemResponses.noCarrier, DialResult::FAILED},
    {modemResponses.busy, DialResult::BUSY},
    {modemResponses.error, DialResult::FAILED},
    {modemResponses.noDialtone, DialResult::FAILED},
}};

void showTurn(int turn) {
    pushCursor();
    setPosition(STATUS_ROW, TURN_COLUMN);
    printMessage(STATUS_SEPARATOR);
    printMessage(std::to_string(turn));
    popCursorQuiet();
}

// F5: the user may take the call on the handset. True when F5 confirms it.
bool userTakesLine() {
    const int index = firstFreeWindow();
    openMessageWindow(index, 1);
    printMessage("   To talk on modem line, pick up receiver and press \x02" "F5\x02");
    const KeyCode key = getKey();
    closeWindowAndBar(index);
    return key == KEY_F5;
}

// "CONNECT" is the start of the modem's result line, which goes on with the
// line speed and ends with CR LF: the rest of it, up to the CR, is shown with
// the modem's dialogue before the terminal screen starts on a new line. The
// LF is left for the session (like the CR LF after a bare CONNECT, it ends
// the wait for a first response).
void showRestOfResultLine() {
    clearResponses();
    (void)waitForText("\r", RESULT_LINE_SECONDS);
}

enum class KeyAction { CONTINUE, END_WAIT };

// One key pressed during the wait; END_WAIT with the wait's result in result.
// What a key opens (help, the DOS shell, the voice window) reads every key.
KeyAction dialingKey(KeyCode key, DialResult& result) {
    const KeyWatch everyKey{std::string_view{}};
    switch (key) {
    case KEY_F1:
        showHelp(0);
        break;
    case KEY_F3:
        dosShell();
        break;
    case KEY_F7:
        showHelp(SETTINGS_HELP_PAGE);
        break;
    case KEY_F5:
        if (userTakesLine()) {
            result = DialResult::ABANDONED;
            return KeyAction::END_WAIT;
        }
        break;
    case KEY_F6:
        result = DialResult::REDIAL;
        return KeyAction::END_WAIT;
    case KEY_F10:
        result = DialResult::ABANDONED;
        return KeyAction::END_WAIT;
    case KEY_F8:
        callState.goingBackOnline = true;
        showStatus(" \t\tGoing online");
        result = DialResult::CONNECTED;
        return KeyAction::END_WAIT;
    default:
        break;
    }
    return KeyAction::CONTINUE;
}

}  // namespace

std::string dialingStatusText() {
    std::string text = " Dialing ";
    if (!settings.serviceName.empty()) {
        text += settings.serviceName.view().substr(0, 20);
        text += STATUS_SEPARATOR;
    }
    text += "Logfile ";
    text += settings.logFileName.view().substr(0, 20);
    text += STATUS_SEPARATOR;
    text += "Printer ";
    if (settings.printerEnabled) {
        text += settings.printerName.view().substr(0, 6);
    } else {
        text += "NONE";
    }
    return text;
}

DialResult awaitDialResult(std::string_view statusText, std::string_view commandLine) {
    const KeyWatch watch(DIALING_KEYS);
    clearResponses();
    expectEcho(commandLine);
    delay(AFTER_DIAL_PAUSE);
    for (int turn = 1; turn <= modemTiming.connectWaits; ++turn) {
        if (turn == 1) {
            showStatus(statusText);
            drawRedialBar();
        }
        if (keyWaiting()) {
            DialResult result = DialResult::FAILED;
            if (dialingKey(getKey(), result) == KeyAction::END_WAIT) return result;
        }
        showTurn(turn);
        if (waitForText(modemResponses.connect, 1) == TEXT_FOUND) {
            showRestOfResultLine();
            return DialResult::CONNECTED;
        }
        for (const FailingAnswer& answer : FAILING_ANSWERS) {
            if (containsText(answer.text, responseBuffer) == TEXT_PRESENT) return answer.result;
        }
    }
    return DialResult::FAILED;
}

DialOutcome dialAttempts(std::string_view number, std::string_view statusText) {
    if (!settings.preModem.empty()) sendString(settings.preModem.view());
    if (modemCheck() != MODEM_READY) {
        callState.proceed = false;
        return DialOutcome::ABANDONED;
    }
    const std::string commandLine = caretBytes(settings.dialPrefix.view()) + caretBytes(number) +
                                    caretBytes(settings.dialSuffix.view()) + static_cast<char>(CR);
    for (int attempt = 0; attempt < settings.dialTries; ++attempt) {
        if (attempt > 0) showStatusWithName("\x03Redialing ", settings.serviceName.view());
        sendString(settings.dialPrefix.view());
        sendString(number);
        sendString(settings.dialSuffix.view());
        sendByte(CR);
        switch (awaitDialResult(statusText, commandLine)) {
        case DialResult::CONNECTED:
            return DialOutcome::CONNECTED;
        case DialResult::BUSY:
            showStatus("\x03Line busy");
            delay(LINE_BUSY_PAUSE);
            break;
        case DialResult::FAILED:
            break;
        case DialResult::REDIAL:
            quickHangUp();
            ++settings.dialTries;
            break;
        case DialResult::ABANDONED:
            callState.proceed = false;
            return DialOutcome::ABANDONED;
        }
    }
    showStatus("\x03Linkwell offline");
    return DialOutcome::ALL_TRIES_USED;
}
