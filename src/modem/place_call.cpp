/*
 * Sets up one call step by step, each step running only while callState.proceed stays on: the
 * number is picked, the port opened under an initializing status line, the capture files opened,
 * the connection made as the modem kind asks, and the session put online. A step that fails shows
 * its notice and clears proceed, which skips every later step. terminalScreenReady is shared by
 * dialAndConnect and goOnline so the terminal area is entered once per call. Going back online to
 * a kept call skips the number and the dialing and only sends a DC1 byte.
 */
#include "modem/place_call.h"

#include <string>

#include "capture/capture.h"
#include "console/call_status.h"
#include "console/key_bar.h"
#include "console/keyboard.h"
#include "console/list_texts.h"
#include "console/prompts.h"
#include "console/screen.h"
#include "modem/auto_logon.h"
#include "modem/call_end.h"
#include "modem/call_preparation.h"
#include "modem/dialer.h"
#include "modem/modem_layer.h"
#include "platform/speaker.h"
#include "records/session_settings.h"
#include "serial/serial_port.h"
#include "serial/timer_slots.h"

namespace {

// DC1 (XON), sent with sendByteNow when a call that outlived the program is picked up again.
constexpr std::uint8_t DC1 = 0x11;
// Hundredths: 2 seconds of received text are shown before a prepared file send starts.
constexpr std::uint16_t SHOW_BEFORE_SENDING = 200;
// The line under a notice's text: the device behind a port that failed, or
// the address an answering line could not listen on.
constexpr int NOTICE_DETAIL_WIDTH = 66;

// The terminal area has been prepared for this call.
bool terminalScreenReady = false;

// Any port number other than 0 is named COM2.
std::string_view portName() {
    return settings.port == 0 ? "COM1" : "COM2";
}

// The status line is shown before openPort runs, e.g. " Initializing Modem on Port COM1" +
// separator + "Baud 2400" + separator. The result code is recorded in callState.portOpenStatus;
// any result but OPENED shows its notice and clears proceed.
void openLine() {
    std::string status = " Initializing ";
    if (settings.modemTakesCommands) status += "Modem on ";
    status += "Port ";
    status += portName();
    status += STATUS_SEPARATOR;
    status += "Baud ";
    status += settings.baudText.view();
    status += STATUS_SEPARATOR;
    showStatus(status);

    const OpenPortResult result = openPort(settings.port, settings.baud, settings.dataBits, settings.stopBits,
                                           settings.parity, settings.handshake);
    callState.portOpenStatus = static_cast<int>(result);
    switch (result) {
    case OpenPortResult::OPENED:
        return;
    case OpenPortResult::BAUD_NOT_SUPPORTED:
        showNoticeWithName("       Invalid baud rate in control file: ", settings.baudText.view());
        break;
    case OpenPortResult::NO_SERIAL_PORT: {
        std::string text(" No serial port, or wrong port name in control file (use COM1 or COM2): ");
        text += portName();
        // The device's failure text is cut to the 66 columns of the notice's detail line.
        showNoticeWithDetail(text, portFailureText().substr(0, NOTICE_DETAIL_WIDTH));
        break;
    }
    }
    callState.proceed = false;
}

// Acoustic modems: the user dials by hand, and getKey consumes the key that says the line is
// ready.
void manualDial(std::string_view number) {
    std::string status = "Dial ";
    status += number;
    status += " and press ANY KEY when ready";
    showStatus(status);
    getKey();
}

void directLine() {
    forceCarrier();
}

// A non-empty failure text from listenForCalls ends the set-up before the modem is touched. The
// answer init string replaces initString so that modemCheck sends it in place of the dialing one.
void answerCalls() {
    forceCarrier();
    const AnswerPoint point = listenForCalls();
    if (!point.failure.empty()) {
        std::string text("       Cannot answer calls on ");
        text += portName();
        showNoticeWithDetail(text, point.failure.substr(0, NOTICE_DETAIL_WIDTH));
        callState.proceed = false;
        return;
    }
    settings.initString = settings.answerInitString.view();
    if (modemCheck() != MODEM_READY) {
        callState.proceed = false;
        return;
    }
    crLf();
    printMessage("Ready to answer calls...");
    if (!point.address.empty()) {
        printMessage("  Listening on ");
        printMessage(point.address);
    }
    syncCursor();
    crLf();
    crLf();
}

// On CONNECTED the terminal screen is entered here and terminalScreenReady set, so goOnline does
// not enter it again; telex services get their greeting and others the auto log-on when it is on.
// An abandoned dial hangs up quickly unless the user gave up on the modem; with all tries used
// nothing more is sent.
void dialAndConnect(std::string_view number) {
    const std::string statusText = dialingStatusText();
    switch (dialAttempts(number, statusText)) {
    case DialOutcome::CONNECTED:
        callState.online = true;
        drawExitBar();
        enterTerminalScreen();
        terminalScreenReady = true;
        if (isTelex(settings.service)) {
            telexGreeting();
        } else if (settings.autoLogon && !callState.goingBackOnline) {
            runAutoLogon();
        }
        break;
    case DialOutcome::ABANDONED:
        if (!modemLayer.modemAbsent) quickHangUp();
        callState.proceed = false;
        break;
    case DialOutcome::ALL_TRIES_USED:
        callState.proceed = false;
        break;
    }
}

// The call left with the line up goes on, unless the line could not keep it.
void goBackToCall() {
    // When the line can keep a call past the program's end, DC1 goes out at once and the call goes
    // on; otherwise a notice names the port and proceed is cleared.
    if (callOutlivesProgram()) {
        sendByteNow(DC1);
        return;
    }
    std::string text("       No call to go back to on ");
    text += portName();
    showNoticeWithDetail(text, CALL_ENDS_WITH_PROGRAM);
    callState.proceed = false;
}

// The flag is cleared first so one left from an earlier call cannot make goOnline skip entering
// the terminal screen. Only an automatic dial that kept proceed on beeps.
void connectCall(std::string_view number) {
    terminalScreenReady = false;
    drawExitBar();
    if (callState.goingBackOnline) {
        goBackToCall();
        return;
    }
    switch (settings.modemKind) {
    case ModemKind::ANSWER:
        answerCalls();
        break;
    case ModemKind::ACOUSTIC:
        manualDial(number);
        break;
    case ModemKind::DIRECT:
        directLine();
        break;
    case ModemKind::AUTO:
        dialAndConnect(number);
        if (callState.proceed) beep();
        break;
    }
}

// Telex calls always log and also print when a printer is enabled; other services log as
// logAtConnect says, and an F10 typed ahead clears proceed while the rest of this step still runs,
// so placeCall answers false. With a file send prepared, the send's status line and key bar take
// over and non-telex services show 2 seconds of incoming text first.
void goOnline() {
    const bool telex = isTelex(settings.service);
    callState.loggingOn = settings.logAtConnect;
    if (telex) {
        callState.loggingOn = true;
        if (settings.printerEnabled) callState.printingOn = true;
    } else if (takeTypedAhead(KEY_F10)) {
        // F10 typed while the call was placed: it is hung up at once. Other
        // keys stay for the session (or for a script's dialogue).
        callState.proceed = false;
    }
    clockLastShown = 0;
    callState.rxDisplayOn = true;
    markCallStart();
    callState.callConnected = true;
    callState.online = true;
    syncCursor();
    if (!terminalScreenReady) enterTerminalScreen();
    if (callState.fileSendActive) {
        showStatusWithName(" Sending: ", settings.sendFileName.view());
        drawSendBar();
        clearXoffReceived();
        callState.xonReady = true;
        if (!telex) (void)showIncomingFor(SHOW_BEFORE_SENDING);
    }
}

}  // namespace

bool placeCall() {
    drawExitBar();
    prepareForDialing();

    std::string number;
    // Only AUTO and ACOUSTIC use a number; ANSWER and DIRECT leave it empty.
    const bool dials = settings.modemKind == ModemKind::AUTO || settings.modemKind == ModemKind::ACOUSTIC;
    if (dials && !callState.goingBackOnline) {
        // A number chosen interactively is taken over the configured one; an empty number stops
        // only an automatic dial, with the missing-number list shown.
        number = callState.interactiveChosen ? settings.interactiveNumber.str() : settings.phoneNumber.str();
        if (settings.modemKind == ModemKind::AUTO && number.empty()) {
            callState.proceed = false;
            showListAndWait(MISSING_NUMBER_LIST);
            return false;
        }
    }

    // Each step runs only if every earlier one left proceed on; a failed step leaves the port as
    // it is for the end of the pass to close.
    if (callState.proceed) openLine();
    if (callState.proceed) openCaptureFiles();
    if (callState.proceed) connectCall(number);
    if (callState.proceed) goOnline();
    return callState.proceed;
}
