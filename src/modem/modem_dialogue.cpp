/*
 * Sends commands to the modem and reads its replies. awaitModemReply clears the responses, then
 * takes OK within two seconds, or a CONNECT or ERROR already received, as an answer. modemCheck
 * uses it to find the modem and send the init strings. hangUpModem hangs up by command when the
 * modem takes commands, then always pulses DTR. Once the user gives up on a silent modem,
 * modemLayer.modemAbsent makes hang-ups do nothing until a later check gets an answer.
 */
#include "console/keyboard.h"
#include "console/screen.h"
#include "console/windows.h"
#include "modem/modem_layer.h"
#include "records/session_settings.h"
#include "serial/serial_port.h"

namespace {

constexpr std::uint8_t CR = 0x0D;
constexpr int OK_WAIT_SECONDS = 2;
constexpr std::uint16_t AFTER_REPLY_PAUSE = 50;
constexpr std::uint16_t ESCAPE_GUARD = 110;  // silence before "+++"
constexpr std::uint16_t QUICK_HANG_UP_DRAIN = 100;
constexpr int HANG_UP_TRIES = 3;
constexpr int MESSAGE_STYLE = 1;

// The keys that give up the check. Every other key typed during it stays
// queued for what comes after: the dialing keys, or the remote.
constexpr std::string_view GIVE_UP_KEYS = "\x1B\xC4";
constexpr std::string_view ENTER_OR_ESC = "\r\x1B";

constexpr std::string_view MODEM_OFF =
    " Modem off or using wrong port.  Correct and press \x02\x11\xc4\xd9\x02, or \x02" "Esc\x02 to quit.";

void showCheckHeading() {
    crLf();
    crLf();
    printMessage("Commands to modem");
    crLf();
    printMessage("   and responses: ");
    crLf();
}

// Esc or F10 has been typed during the check; it is taken.
bool userGivesUp() {
    // With the check's key watch in force, only the give-up keys count as waiting.
    if (!keyWaiting()) return false;
    (void)getKey();
    return true;
}

// The "Modem off" window: true when the user wants another try. Only Enter
// and Esc answer it.
bool askToRetry() {
    const KeyWatch watch(ENTER_OR_ESC);
    const int index = firstFreeWindow();
    openMessageWindow(index, MESSAGE_STYLE);
    printMessage(MODEM_OFF);
    const KeyCode key = waitEnterOrEsc();
    closeWindowAndBar(index);
    return key == KEY_ENTER;
}

}  // namespace

ModemReply awaitModemReply() {
    clearResponses();
    bool answered = waitForText(modemResponses.ok, OK_WAIT_SECONDS) == TEXT_FOUND;
    // After a missed OK, the buffer filled during the wait is searched for CONNECT, then ERROR.
    // The pause follows in every case.
    if (!answered) answered = containsText(modemResponses.connect, responseBuffer) == TEXT_PRESENT;
    if (!answered) answered = containsText(modemResponses.error, responseBuffer) == TEXT_PRESENT;
    (void)delay(AFTER_REPLY_PAUSE);
    return answered ? MODEM_ANSWERED : MODEM_NO_REPLY;
}

ModemReply modemCommand(std::string_view text) {
    sendCommand(text);
    return awaitModemReply();
}

ModemReady modemCheck() {
    showCheckHeading();
    const KeyWatch watch(GIVE_UP_KEYS);
    // A reply other than an answer earns one hang-up and one more try, and a second such reply
    // gives up. Silence opens the retry window instead, which can repeat any number of times.
    int retries = 1;
    for (;;) {
        discardIncoming();
        sendSlowly(MODEM_CHECK_COMMAND);
        sendByteNow(CR);
        const ModemReply reply = awaitModemReply();
        if (userGivesUp()) return MODEM_NOT_READY;
        if (reply == MODEM_ANSWERED) {
            modemLayer.modemAbsent = false;
            // The init strings' replies are not checked.
            if (!settings.initString.empty()) (void)modemCommand(settings.initString);
            if (!settings.init2String.empty()) (void)modemCommand(settings.init2String);
            return userGivesUp() ? MODEM_NOT_READY : MODEM_READY;
        }
        if (responseBuffer.length != 0) {
            if (retries == 0) return MODEM_NOT_READY;
            hangUpModem();
            --retries;
            if (userGivesUp()) return MODEM_NOT_READY;
        } else if (!askToRetry()) {
            modemLayer.modemAbsent = true;
            return MODEM_NOT_READY;
        }
    }
}

// Each of up to three tries drops input for ESCAPE_GUARD as the guard silence, sends the escape,
// ignores its reply, then sends the command. Only the command's answer ends the loop early.
ModemReply escapeAndHangUp(std::string_view command) {
    for (int attempt = 0; attempt < HANG_UP_TRIES; ++attempt) {
        (void)discardIncomingFor(ESCAPE_GUARD);
        sendString(MODEM_ESCAPE);
        (void)awaitModemReply();
        sendCommand(command);
        if (awaitModemReply() == MODEM_ANSWERED) return MODEM_ANSWERED;
    }
    return MODEM_NO_REPLY;
}

void hangUpModem() {
    if (modemLayer.modemAbsent) return;
    if (!settings.hangupByDtr && settings.modemTakesCommands) {
        // Logging and printing are switched off for the dialogue and then restored to what they
        // were.
        const bool logging = callState.loggingOn;
        const bool printing = callState.printingOn;
        callState.loggingOn = false;
        callState.printingOn = false;
        // A modem that has lost the carrier is back in command mode: the
        // hang-up command needs no escape.
        if (callState.carrierLost) {
            quickHangUp();
        } else {
            (void)escapeAndHangUp(settings.hangupCommand);
        }
        callState.loggingOn = logging;
        callState.printingOn = printing;
    }
    // DTR is pulsed even after a command hang-up, and online is cleared in every case where the
    // modem is present.
    pulseDtr();
    callState.online = false;
}

// Sends the command without an escape and without checking the reply, then drains input for
// QUICK_HANG_UP_DRAIN.
void quickHangUp() {
    sendCommand(settings.hangupCommand);
    (void)discardIncomingFor(QUICK_HANG_UP_DRAIN);
}
