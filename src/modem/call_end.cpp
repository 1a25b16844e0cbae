/*
 * Ends a call and reports on it. closeLine decides whether the line stays up. If it does not, it
 * hangs up a connected call and closes the port. reportEndOfCall writes the connect-time report,
 * to the log when one is being written and to the screen otherwise. leaveWithLineUp and
 * showLeaving set the messages for leaving the program.
 */
#include "modem/call_end.h"

#include "capture/capture.h"
#include "capture/logfile.h"
#include "console/key_bar.h"
#include "console/screen.h"
#include "console/windows.h"
#include "modem/modem_layer.h"
#include "records/session_settings.h"
#include "serial/serial_port.h"
#include "serial/timer_slots.h"

namespace {

constexpr std::uint8_t XOFF = 0x13;
constexpr std::uint16_t AFTER_HANGUP_DRAIN = 30;
// The report starts with two line ends.
constexpr int REPORT_LEAD_ROWS = 2;

// The question that follows the report (or the way back to a call left up)
// opens the message window over the top rows: after a short call the
// report's text starts below it, so that it stays in sight.
void keepReportBelowMessageWindow() {
    // Moves the cursor so that the two leading line ends finish on MESSAGE_BOTTOM and the report
    // text begins on the row below it. Only the row changes.
    if (screen.row + REPORT_LEAD_ROWS <= MESSAGE_BOTTOM)
        setPosition(MESSAGE_BOTTOM + 1 - REPORT_LEAD_ROWS, screen.column);
}

}  // namespace

void closeLine() {
    // A nonzero open status means there is nothing to close.
    if (callState.portOpenStatus != 0) return;
    // The line stays up only when that was asked for and callOutlivesProgram agrees. Only then is
    // the hang-up skipped.
    const bool keepLineUp = callState.leaveLineUp && callOutlivesProgram();
    if (!keepLineUp && callState.callConnected) sendHangup();
    closePort(keepLineUp);
    callState.online = false;
}

void sendHangup() {
    // Nothing is sent when there is no modem or it takes no commands.
    if (modemLayer.modemAbsent || !settings.modemTakesCommands) return;
    showStatus("\x03Sending \x02HANGUP\x02 command to modem");
    hangUpModem();
    if (!settings.postModem.empty()) sendString(settings.postModem.view());
    (void)discardIncomingFor(AFTER_HANGUP_DRAIN);
    showStatus("\x03Linkwell offline");
}

void reportEndOfCall() {
    const std::string connectTime = formatConnectTime();
    const std::string timeOfDay = formatTimeOfDay();
    const std::string date = formatDate();
    std::string report = "\r\n\r\n";
    // The service name, date and time appear only with appendLog; the connect time is always
    // included.
    if (settings.appendLog) {
        report += "End of call to ";
        report += settings.serviceName.view();
        report += ": " + date + " " + timeOfDay + ".  ";
    }
    report += "Connect time: " + connectTime + ".\r\n\r\n";

    keepReportBelowMessageWindow();
    screen.sgrIndex = ATTR_TEXT;
    // Goes through captureText when a log is being written, otherwise only to the screen, in text
    // attributes that are reset to 0 afterwards.
    if (logfile.logWritten) {
        captureText(report);
    } else {
        echoString(report, true);
    }
    screen.sgrIndex = 0;
    if (logfile.logWritten) showStatusWithName("    Session saved in logfile ", settings.logFileName.view());
}

void leaveWithLineUp() {
    // Without a line left up, the exit is still asked for, but the message says the call ends with
    // the program.
    if (!lineLeftUp()) {
        callState.exitRequested = true;
        showBarMessage("\x03" + std::string(CALL_ENDS_WITH_PROGRAM));
        return;
    }
    // XOFF goes out at once, ahead of leaving.
    sendByteNow(XOFF);
    callState.exitRequested = true;
    showBarMessage("\x03Leaving Linkwell, still connected to service.");
    openMessageWindow(firstFreeWindow(), 1);
    printMessage("       To get back online, press \x02" "F8\x02 from Linkwell Communications Menu");
}

std::string showLeaving() {
    blankKeyBar();
    // The same text is shown in the status line and returned to the caller.
    std::string text = "    Leaving Linkwell";
    if (logfile.logWritten) {
        text += ".  Session saved in logfile ";
        text += settings.logFileName.view();
    }
    showStatus(text);
    return text;
}
