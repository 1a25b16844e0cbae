#include "serial/flow_control.h"

void startFlow(FlowControl& flow, HandshakeMode mode) {
    flow.mode = mode;
    flow.remoteMaySend = true;
    flow.xoffPending = false;
    flow.xonPending = false;
}

namespace {

// Below the low-water mark a held-back remote may send again.
void releaseBelowLowWater(FlowControl& flow, std::uint16_t count) {
    if (count < RING_LOW_WATER && !flow.remoteMaySend) {
        flow.remoteMaySend = true;
        if (flow.mode == HandshakeMode::XON_XOFF) flow.xonPending = true;
    }
}

// The rules after a byte was offered to a ring that now holds count.
void afterByte(FlowControl& flow, std::uint16_t count) {
    releaseBelowLowWater(flow, count);
    if (flow.remoteMaySend && count > RING_HIGH_WATER) {
        flow.remoteMaySend = false;
        // An XON still owed has not released the remote yet: withdrawing it
        // holds the remote as an XOFF would, and keeps the two in order.
        if (flow.mode == HandshakeMode::XON_XOFF) {
            if (flow.xonPending) {
                flow.xonPending = false;
            } else {
                flow.xoffPending = true;
            }
        }
    }
}

}  // namespace

bool receiveByte(FlowControl& flow, ReceiveRing& ring, std::uint8_t byte) {
    const bool stored = ringPut(ring, byte);
    if ((byte & 0x7F) == XOFF) flow.xoffReceived = true;
    afterByte(flow, ring.count);
    return stored;
}

// The count only grows along the block, so the rules can act only at its
// first byte (a held remote released below the low-water mark) and at the
// first byte that takes the count past the high-water mark; at every other
// byte they find nothing to do. Refused bytes leave the count as it is.
std::size_t receiveBlock(FlowControl& flow, ReceiveRing& ring, const std::uint8_t* bytes, std::size_t size) {
    if (size == 0) return 0;
    for (std::size_t i = 0; i < size && !flow.xoffReceived; ++i)
        if ((bytes[i] & 0x7F) == XOFF) flow.xoffReceived = true;
    const std::uint16_t before = ring.count;
    const std::size_t stored = ringPutSome(ring, bytes, size);
    const auto first = static_cast<std::uint16_t>(stored > 0 ? before + 1 : before);
    afterByte(flow, first);
    if (first <= RING_HIGH_WATER && ring.count > RING_HIGH_WATER) afterByte(flow, RING_HIGH_WATER + 1);
    return stored;
}

std::uint16_t checkFlow(FlowControl& flow, const ReceiveRing& ring) {
    releaseBelowLowWater(flow, ring.count);
    return ring.count;
}
