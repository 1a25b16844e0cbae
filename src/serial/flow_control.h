// The receive side's rules: the XOFF mark, the high-water and low-water
// marks, and what the remote is owed. Nothing here touches the line; the
// port puts owed bytes and the RTS level on it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/session_settings.h"
#include "serial/receive_ring.h"

constexpr std::uint8_t XON = 0x11;   // DC1
constexpr std::uint8_t XOFF = 0x13;  // DC3

struct FlowControl {
    HandshakeMode mode = HandshakeMode::XON_XOFF;
    // In RTS_CTS mode this is also the level RTS should have.
    bool remoteMaySend = true;
    bool xoffPending = false;  // an XOFF is owed to the remote
    bool xonPending = false;   // an XON is owed to the remote
    // A byte whose low 7 bits are DC3 arrived; only clearXoffReceived clears it.
    bool xoffReceived = false;
};

// At every open: the remote may send and nothing is owed. xoffReceived stays.
void startFlow(FlowControl& flow, HandshakeMode mode);

// The receive interrupt's work for one byte: store it, mark an XOFF, and at
// the high-water mark hold the remote back. False when the ring refused it.
bool receiveByte(FlowControl& flow, ReceiveRing& ring, std::uint8_t byte);

// The same for a block of bytes, all at once: the ring ends as it would
// after receiveByte of each in turn, and so do the marks. Answers how many
// the ring took.
std::size_t receiveBlock(FlowControl& flow, ReceiveRing& ring, const std::uint8_t* bytes, std::size_t size);

// Below the low-water mark a held-back remote may send again. Answers the
// ring count.
std::uint16_t checkFlow(FlowControl& flow, const ReceiveRing& ring);
