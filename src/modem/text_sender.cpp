#include "modem/text_sender.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "capture/capture.h"
#include "capture/document_reader.h"
#include "console/call_status.h"
#include "console/key_bar.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "modem/modem_layer.h"
#include "records/session_settings.h"
#include "serial/serial_port.h"
#include "serial/timer_slots.h"
#include "terminal/terminal_emulation.h"
#include "transfer/text_send.h"

namespace {

constexpr std::uint8_t CR = 0x0D;
constexpr std::uint8_t LF = 0x0A;
constexpr std::uint16_t PREPARED_SEND_PAUSE = 200;
constexpr std::string_view SENDING = " Sending: ";
// The most characters of a file that go out in one write.
constexpr std::size_t SEND_RUN = 256;

// Interactive services make their own line feed after a CR; telex services
// (and a service not yet known) take the text as it is.
bool interactiveService() {
    return static_cast<int>(settings.service) > static_cast<int>(ServiceType::RCA);
}

void showSending() {
    showStatusWithName(SENDING, settings.sendFileName);
    drawSendBar();
    clearXoffReceived();
    callState.xonReady = true;
}

void showCallAndKeys() {
    showCallStatus();
    drawOnlineKeyBar();
}

// The wait after a CR: received text is shown while it lasts, and the
// remote's XON and XOFF keep pacing the sender. A key ends it and stays.
void lineDelayWait(std::uint16_t hundredths) {
    startSlot(SLOT_LINE_WAIT, hundredths);
    while (slotRunning(SLOT_LINE_WAIT) != 0) {
        if (keyWaiting()) return;
        if (pollReceive() != 0) {
            const std::uint8_t received = receiveTerminalByte();
            if (takePacingByte(received) == OTHER_BYTE) captureChar(received);
            continue;
        }
        idleWait(slotRemaining(SLOT_LINE_WAIT));
    }
}

}  // namespace

SendStart startSend() {
    if (openSendFile() == 0) return SEND_NOT_STARTED;
    if (callState.callConnected) {
        showSending();
        if (!interactiveService()) sendString("\r\n");
    }
    return SEND_STARTED;
}

// In full duplex the characters that follow one another while nothing
// arrives from the remote go out together, a run of them in one write, as
// they would one a pass: the line is looked at before each further character,
// so an XOFF stops the run where it would have stopped the passes. A run ends
// at a CR that the line delay follows, and in half duplex every character,
// echoed, is a pass of its own.
void sendNextChar() {
    std::string run;
    for (;;) {
        const int next = nextDocumentChar(textSend.reader);
        if (next == DOCUMENT_END) {
            sendBytes(run);
            stopSend();
            return;
        }
        if (next == DOCUMENT_NOTHING) break;
        const auto character = static_cast<std::uint8_t>(next);
        if (settings.halfDuplex) {
            sendTyped(character);
            captureChar(character);
        } else if (character != LF || !interactiveService()) {
            appendTyped(run, character);
        }
        if (character == CR && settings.lineDelay != 0) {
            sendBytes(run);
            lineDelayWait(settings.lineDelay);
            return;
        }
        if (settings.halfDuplex || run.size() >= SEND_RUN || pollReceive() != 0) break;
    }
    sendBytes(run);
}

void stopSend() {
    clearXoffReceived();
    sendString("\r");
    closeSendFile();
    callState.fileSendActive = false;
    drawOnlineKeyBar();
    showCallStatus();
}

void sendFileKey() {
    if (callState.fileSendActive) {
        stopSend();
        return;
    }
    if (askSendFile("       File to send: ") == 0) return;
    if (startSend() == SEND_NOT_STARTED) showCallAndKeys();
}

void sendFileNow() {
    if (startSend() == SEND_NOT_STARTED) {
        showCallAndKeys();
        return;
    }
    while (callState.fileSendActive) {
        if (pollReceive() != 0) captureChar(readByte());
        if (pollKey(KEY_F4)) {
            stopSend();
            return;
        }
        sendNextChar();
    }
}

void beginPreparedSend() {
    if (!callState.fileSendActive) return;
    showSending();
    if (interactiveService()) (void)showIncomingFor(PREPARED_SEND_PAUSE);
}
