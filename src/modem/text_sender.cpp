#include "modem/text_sender.h"

#include <cstdint>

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

void sendNextChar() {
    const int next = nextDocumentChar(textSend.reader);
    if (next == DOCUMENT_END) {
        stopSend();
        return;
    }
    if (next == DOCUMENT_NOTHING) return;
    const auto character = static_cast<std::uint8_t>(next);
    if (character == LF && interactiveService() && !settings.halfDuplex) return;
    sendTyped(character);
    if (settings.halfDuplex) captureChar(character);
    if (character == CR && settings.lineDelay != 0) lineDelayWait(settings.lineDelay);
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
