// Sending one CIS A packet until the other side accepts it, and receiving one
// packet with its refusals and retries. Both add what they do to the step
// being built and answer how far they are.
#pragma once

#include <cstdint>
#include <string>

#include "transfer/cis_a_packet.h"
#include "transfer/cis_a_steps.h"

struct CisACounters {
    std::uint16_t record = 1;  // "Record": packets accepted
    std::uint16_t resend = 0;  // "Re-sends": packets refused or sent again
};

constexpr int PACKET_TRIES = 20;
constexpr std::uint16_t ANSWER_TIME_LIMIT = 3240;  // hundredths before a packet goes again

struct PacketSender {
    std::string packet;
    int tries = 0;
};

enum class SendProgress : std::uint8_t {
    WAITING,
    ACCEPTED,   // the sequence has moved on
    FAILED,     // NAK, or no acceptance within the tries
    CANCELLED,  // F10; NAK has been sent
};

// Sends the packet and waits for its answer.
void startSending(PacketSender& sender, std::string packet, CisAStep& step);
[[nodiscard]] SendProgress sendingInput(PacketSender& sender, const CisAInput& input, std::uint8_t& sequence,
                                        CisACounters& counters, CisAStep& step);

struct PacketReceiver {
    PacketReader reader;
    bool inPacket = false;  // an SOH has been seen
    bool checked = false;   // complete and right; one more look at the keys before it counts
    int tries = 0;
    std::uint8_t expectedSequence = 0;
};

enum class ReceiveProgress : std::uint8_t {
    WAITING,
    RECEIVED,  // reader.body holds the data, reader.endOfFile tells the end-of-file packet
    FAILED,    // out of turn, NAK, carrier lost, F10 or too many bad checksums
};

void startReceiving(PacketReceiver& receiver, CisAStep& step);
[[nodiscard]] ReceiveProgress receivingInput(PacketReceiver& receiver, const CisAInput& input,
                                             CisACounters& counters, CisAStep& step);
