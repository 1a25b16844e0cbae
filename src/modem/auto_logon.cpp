/*
 * Sends what the program says once a call connects. runAutoLogon shows the status and throws away
 * typed keys. After atDelay it sends the attention string at its own pacing, then gives each
 * log-on answer at the remote's next prompt, stopping at the first wait a keystroke ends.
 * telexGreeting waits for the service's ENQ, answers with sendAnswerback, and then handles ITT and
 * RCA differently.
 */
#include "modem/auto_logon.h"

#include <string>
#include <string_view>

#include "console/keyboard.h"
#include "console/screen.h"
#include "modem/modem_layer.h"
#include "records/session_settings.h"

namespace {

constexpr std::uint8_t ENQ = 0x05;
constexpr std::uint8_t DC1 = 0x11;

// A wait for the remote's next prompt; false when a keystroke ended it.
bool promptCame() {
    return waitForPrompt(settings.promptChars.view()) == PROMPT_SEEN;
}

// Sends one answer of the log-on at the remote's prompt; false when a
// keystroke ended the wait for the prompt.
bool answerAtPrompt(std::string_view answer, bool echo) {
    // An empty answer sends nothing and waits for no prompt, so the sequence moves on to the next
    // answer.
    if (answer.empty()) return true;
    if (!promptCame()) return false;
    sendString(answer);
    // In half duplex the remote does not echo, so the answer is also shown locally. The password
    // is passed with echo false.
    if (echo && settings.halfDuplex) echoString(answer, true);
    return true;
}

}  // namespace

void runAutoLogon() {
    std::string status = "\tConnected to ";
    // The service name is cut to 20 characters.
    status += settings.serviceName.view().substr(0, 20);
    status += " ... awaiting next prompt.";
    showStatus(status);
    showBarMessage("\x03Press any key to interrupt");
    while (keyWaiting()) getKey();

    // A nonzero result from delay ends the log-on before anything is sent.
    if (delay(static_cast<std::uint16_t>(settings.atDelay)) != 0) return;
    if (!settings.attention.empty()) {
        modemLayer.paceDelay = static_cast<std::uint16_t>(modemTiming.attentionPacing);
        sendString(settings.attention.view());
    }
    // With no first character set, received text is shown at once.
    if (settings.firstChar == 0) callState.rxDisplayOn = true;

    if (!answerAtPrompt(settings.terminalId.view(), true)) return;
    if (!answerAtPrompt(settings.hostId.view(), true)) return;
    if (!answerAtPrompt(settings.userId.view(), true)) return;
    if (!answerAtPrompt(settings.password.view(), false)) return;
    // The log-on string needs one more prompt after the password and goes out through sendLogon.
    if (settings.logonString.empty() || !promptCame()) return;
    sendLogon(settings.logonString.view());
}

void telexGreeting() {
    clearResponses();
    // The answer-back goes out only if ENQ arrives within awaitSeconds.
    if (waitForChar(ENQ, modemTiming.awaitSeconds) == TEXT_FOUND) sendAnswerback();
    if (settings.service == ServiceType::ITT) {
        callState.xonReady = true;
        delay(static_cast<std::uint16_t>(modemTiming.answerbackPause));
    } else if (settings.service == ServiceType::RCA) {
        clearResponses();
        (void)waitForChar(DC1, modemTiming.awaitSeconds);
    }
}

void sendAnswerback() {
    if (settings.halfDuplex) {
        crLf();
        echoString(settings.userId.view(), true);
    }
    // On the line: CR LF, then userId.
    sendString("\r\n");
    sendString(settings.userId.view());
}
