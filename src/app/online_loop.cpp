// Each iteration looks once at the line, once at a text file being sent (or
// else at typed keys waiting for the line) and once at the keyboard, then at
// the status-line clock. An iteration that finds nothing to do sleeps until
// a key, a received byte or the time the clock is next due.
#include "app/online_loop.h"

#include <cstdint>
#include <optional>

#include "app/online_keys.h"
#include "app/typed_queue.h"
#include "capture/capture.h"
#include "capture/printer.h"
#include "console/call_status.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "console/scrollback.h"
#include "modem/auto_logon.h"
#include "modem/cis_a_driver.h"
#include "modem/text_sender.h"
#include "platform/speaker.h"
#include "records/session_settings.h"
#include "serial/serial_port.h"
#include "serial/timer_slots.h"
#include "terminal/terminal_emulation.h"
#include "transfer/text_send.h"

namespace {

constexpr std::uint8_t NUL = 0x00;
constexpr std::uint8_t ENQ = 0x05;
constexpr std::uint8_t SI = 0x0F;
constexpr std::uint8_t DC2 = 0x12;
constexpr std::uint8_t DC4 = 0x14;
constexpr std::uint8_t DEL = 0x7F;

// Looking for a key costs the host a system call, so within a burst of
// received bytes the keyboard is looked at once every so many bytes (and the
// screen brought up to date then); at the end of every burst it always is.
constexpr int BYTES_PER_KEY_LOOK = 1024;

// Idle polls after which a busy loop looks at the clock.
constexpr int CLOCK_IDLE_POLLS = 128;
// The clock is redrawn when this many seconds have passed since it last was.
constexpr int CLOCK_SECONDS = 3;
// Hundredths between looks at a line that took none of the waiting keys.
constexpr int TYPING_RETRY = 5;

// The carrier is watched when the line had it as the loop began (a line
// without carrier detect never drops). Once it goes, typed characters have
// nowhere to go: the bell says so, once.
struct CarrierWatch {
    bool watched = false;
    bool bellRung = false;
};
CarrierWatch carrier;

// The line has dropped: the clock stops at the drop and the status line
// says so.
void carrierStep() {
    if (!carrier.watched || callState.carrierLost || carrierPresent()) return;
    callState.carrierLost = true;
    markCallEnd();
    showCallStatus();
}

void typedOnDroppedLine() {
    if (carrier.bellRung) return;
    carrier.bellRung = true;
    beep();
}

// A transfer the host starts with SI: only these services speak CIS A.
bool takesHostTransfers() {
    return settings.service == ServiceType::CIS || settings.service == ServiceType::UNIX ||
           settings.service == ServiceType::LNKW;
}

void setPrintingFromHost(bool on) {
    if (settings.service != ServiceType::CIS || !printerOpen()) return;
    callState.printingOn = on;
    showCallStatus();
}

// None of the bytes that steer the session is shown. XON and XOFF pace the
// text sender.
void handleReceived(std::uint8_t byte) {
    if (takePacingByte(byte) == PACING_TAKEN) {
        remotePacing(byte);
        return;
    }
    switch (byte) {
    case ENQ:
        if (hasTelexKeys()) sendAnswerback();
        return;
    case SI:
        if (takesHostTransfers()) (void)cisASession();
        return;
    case DC2:
        setPrintingFromHost(true);
        return;
    case DC4:
        setPrintingFromHost(false);
        return;
    case NUL:
    case DEL:
        return;
    default:
        captureChar(byte);
    }
}

// Answers whether a byte was taken.
bool receiveStep() {
    if (pollReceive() == 0) {
        ++callState.idleCount;
        return false;
    }
    handleReceived(receiveTerminalByte());
    return true;
}

// Answers whether the sender had work.
bool fileSendStep() {
    if (!callState.fileSendActive || !callState.xonReady) return false;
    sendNextChar();
    return true;
}

// Answers whether a key was taken. A look that is skipped counts as no key.
bool keyboardStep(bool look) {
    if (!look || !keyWaiting()) {
        ++callState.idleCount;
        return false;
    }
    KeyCode key = getKey();
    // The remote waits while the scrollback is viewed: its bytes stay in the
    // ring until the view closes.
    if (key == KEY_PAGE_UP) {
        const std::optional<KeyCode> typed = scrollbackView();
        if (!typed) return true;
        key = *typed;
    }
    if (key < 0x80 && callState.carrierLost)
        typedOnDroppedLine();
    else if (key < 0x80)
        typedCharacter(key);
    else
        onlineFunctionKey(key);
    return true;
}

// The clock is looked at after many idle polls of a busy loop, and before
// every sleep; the refresh itself keeps to the three-second rule.
void clockStep(bool idle) {
    if (!idle && callState.idleCount <= CLOCK_IDLE_POLLS) return;
    refreshCallClock(false);
    callState.idleCount = 0;
}

// How long an idle iteration may sleep: until the clock is next due, or
// without limit when there is no clock; briefly while typed keys wait for
// the line (nothing announces that it has room again).
int idleLimit() {
    if (typingWaits()) return TYPING_RETRY;
    if (settings.fullScreen) return -1;
    const int due = hundredthsUntilCallSecond(static_cast<int>(clockLastShown) + CLOCK_SECONDS);
    return due > 0 && due <= CLOCK_SECONDS * 100 ? due : CLOCK_SECONDS * 100;
}

}  // namespace

void runOnlineLoop() {
    callState.idleCount = 0;
    carrier = {carrierPresent(), false};
    resetTypedQueue();
    int bytesSinceKeyLook = 0;
    while (callState.proceed) {
        const bool received = receiveStep();
        const bool sending = fileSendStep() || sendQueuedTyping();
        const bool lookAtKeys = !received || ++bytesSinceKeyLook == BYTES_PER_KEY_LOOK;
        if (lookAtKeys) {
            if (received) flushScreen();
            bytesSinceKeyLook = 0;
            carrierStep();
        }
        const bool typed = keyboardStep(lookAtKeys);
        const bool idle = !received && !sending && !typed;
        if (!settings.fullScreen) clockStep(idle);
        if (idle && callState.proceed) idleWait(idleLimit());
    }
}
