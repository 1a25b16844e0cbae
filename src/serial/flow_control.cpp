#include "serial/flow_control.h"

void startFlow(FlowControl& flow, HandshakeMode mode) {
    flow.mode = mode;
    flow.remoteMaySend = true;
    flow.xoffPending = false;
    flow.xonPending = false;
}

bool receiveByte(FlowControl& flow, ReceiveRing& ring, std::uint8_t byte) {
    const bool stored = ringPut(ring, byte);
    if ((byte & 0x7F) == XOFF) flow.xoffReceived = true;
    const std::uint16_t count = checkFlow(flow, ring);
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
    return stored;
}

std::uint16_t checkFlow(FlowControl& flow, const ReceiveRing& ring) {
    if (ring.count < RING_LOW_WATER && !flow.remoteMaySend) {
        flow.remoteMaySend = true;
        if (flow.mode == HandshakeMode::XON_XOFF) flow.xonPending = true;
    }
    return ring.count;
}
