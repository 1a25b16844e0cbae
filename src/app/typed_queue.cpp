/*
 * Holds keys typed online until the line takes them. queueTyped appends and tries to send at once,
 * and the online loop calls sendQueuedTyping again later. Each call sends what fits and drops it
 * from the front. A remote XOFF holds the queue only in XON/XOFF handshake mode. The status line
 * shows typing held from a refused key until the queue empties.
 */
#include "app/typed_queue.h"

#include <string>

#include "console/call_status.h"
#include "platform/speaker.h"
#include "records/session_settings.h"
#include "serial/flow_control.h"
#include "serial/serial_port.h"

namespace {

struct TypedQueue {
    std::string waiting;
    bool remoteStopped = false;  // the remote's XOFF, until its XON
};

TypedQueue typed;

void showTypingHeld(bool held) {
    // The status line is redrawn only when the flag actually changes.
    if (callState.typingHeld == held) return;
    callState.typingHeld = held;
    showCallStatus();
}

}  // namespace

void resetTypedQueue() {
    typed.waiting.clear();
    typed.remoteStopped = false;
    callState.typingHeld = false;
}

bool typedQueueTakesKey() {
    if (typed.waiting.size() < TYPED_QUEUE_CAPACITY) return true;
    showTypingHeld(true);
    beep();
    return false;
}

void queueTyped(std::string_view bytes) {
    typed.waiting += bytes;
    (void)sendQueuedTyping();
}

void remotePacing(std::uint8_t byte) {
    if (byte == XOFF) typed.remoteStopped = true;
    if (byte == XON) typed.remoteStopped = false;
}

bool sendQueuedTyping() {
    if (typed.waiting.empty()) return false;
    if (typed.remoteStopped && settings.handshake == HandshakeMode::XON_XOFF) return false;
    const std::size_t sent = sendWhatFits(typed.waiting);
    typed.waiting.erase(0, sent);
    if (typed.waiting.empty()) showTypingHeld(false);
    return sent > 0;
}

bool typingWaits() {
    return !typed.waiting.empty();
}
