/*
 * Runs the two halves of a CIS A packet exchange, with their state kept in PacketSender and
 * PacketReceiver and fed one CisAInput at a time. Each call appends doings (bytes to send, counter
 * updates, a line to show) to the step being built, then sets the need and wait that say which
 * input comes next. The sending half resends its packet on a timeout or a refusal until it is
 * accepted or PACKET_TRIES are spent. The receiving half passes bytes to a PacketReader once an
 * SOH opens a packet, and counts a good packet only when a later CHECKED input arrives. Both share
 * CisACounters and move the sequence on only after a success.
 */
#include "transfer/cis_a_exchange.h"

#include <utility>

namespace {

constexpr std::string_view OTHER_SIDE_CANCELLED = "\x03Other system canceled the file transfer";

void doSend(CisAStep& step, std::string bytes) {
    step.doings.push_back({CisADo::SEND, std::move(bytes), 0});
}

void doCount(CisAStep& step, CisADo counter, std::uint16_t number) {
    step.doings.push_back({counter, {}, number});
}

// The timer restarts at ANSWER_TIME_LIMIT, so a silent other side produces the TIMEOUT that sends
// the packet again.
void awaitAnswer(CisAStep& step) {
    step.need = CisANeed::INPUT;
    step.wait = CisAWait{};
    step.wait.cancelKey = true;
    step.wait.restartTimer = ANSWER_TIME_LIMIT;
}

void awaitPacketByte(const PacketReceiver& receiver, CisAStep& step) {
    step.need = CisANeed::INPUT;
    step.wait = CisAWait{};
    step.wait.cancelKey = true;
    const auto phase = receiver.reader.phase;
    // Right after a DLE the next byte is a quoted one, so carrier loss is not watched there. Once
    // the packet is checked, bytes are no longer awaited either, and only the key check that
    // confirms the packet remains.
    const bool afterDle = receiver.inPacket &&
        (phase == PacketReader::BODY_AFTER_DLE || phase == PacketReader::CHECKSUM_AFTER_DLE);
    step.wait.carrier = !afterDle && !receiver.checked;
    step.wait.byte = !receiver.checked;
}

// A try that did not end the exchange; false when it was the last one.
bool anotherTry(int& tries) {
    // The pre-increment counts this try, so with PACKET_TRIES at 20 the twentieth failed try
    // returns false.
    return ++tries < PACKET_TRIES;
}

}  // namespace

void startSending(PacketSender& sender, std::string packet, CisAStep& step) {
    sender.packet = std::move(packet);
    sender.tries = 0;
    doSend(step, sender.packet);
    awaitAnswer(step);
}

SendProgress sendingInput(PacketSender& sender, const CisAInput& input, std::uint8_t& sequence,
                          CisACounters& counters, CisAStep& step) {
    switch (input.event) {
    case CisAEvent::F10_PRESSED:
        // A cancel tells the other side with a NAK before the exchange ends.
        doSend(step, std::string(1, static_cast<char>(CIS_NAK)));
        return SendProgress::CANCELLED;
    case CisAEvent::TIMEOUT:
        doSend(step, sender.packet);
        awaitAnswer(step);
        return SendProgress::WAITING;
    case CisAEvent::BYTE:
        break;
    default:
        awaitAnswer(step);
        // Other events renew the wait but set restartTimer to 0, which leaves the timer running
        // and does not push the deadline back.
        step.wait.restartTimer = 0;
        return SendProgress::WAITING;
    }

    // The answer is compared with its top bit cleared.
    const std::uint8_t answer = input.byte & 0x7F;
    if (answer == PACKET_ACCEPTED) {
        doCount(step, CisADo::RECORD_COUNT, counters.record);
        ++counters.record;
        // The sequence moves on only on acceptance, so the next packet is built with the next
        // number.
        sequence = nextSequence(sequence);
        return SendProgress::ACCEPTED;
    }
    if (answer == CIS_NAK) {
        step.doings.push_back({CisADo::SHOW_LINE, std::string(OTHER_SIDE_CANCELLED), 0});
        return SendProgress::FAILED;
    }
    // On a refusal the counters are shown and the same packet goes again. Any other byte skips
    // this and still uses up a try below, without a resend.
    if (answer == PACKET_REFUSED) {
        ++counters.resend;
        doCount(step, CisADo::RESEND_COUNT, counters.resend);
        doCount(step, CisADo::RECORD_COUNT, counters.record);
        doSend(step, sender.packet);
    }
    if (!anotherTry(sender.tries)) return SendProgress::FAILED;
    awaitAnswer(step);
    return SendProgress::WAITING;
}

void startReceiving(PacketReceiver& receiver, CisAStep& step) {
    // expectedSequence is kept, so the sequence carries on from packet to packet.
    receiver.inPacket = false;
    receiver.checked = false;
    receiver.tries = 0;
    awaitPacketByte(receiver, step);
}

ReceiveProgress receivingInput(PacketReceiver& receiver, const CisAInput& input,
                               CisACounters& counters, CisAStep& step) {
    switch (input.event) {
    case CisAEvent::F10_PRESSED:
    case CisAEvent::CARRIER_LOST:
        return ReceiveProgress::FAILED;
    case CisAEvent::CHECKED:
        // CHECKED counts only after a packet has been checked; otherwise it falls through to
        // waiting again.
        if (!receiver.checked) break;
        doCount(step, CisADo::RECORD_COUNT, counters.record);
        ++counters.record;
        receiver.expectedSequence = nextSequence(receiver.expectedSequence);
        receiver.checked = false;
        return ReceiveProgress::RECEIVED;
    case CisAEvent::BYTE:
        // Bytes that arrive between the check and CHECKED are ignored.
        if (receiver.checked) break;
        // Outside a packet, any byte other than NAK or SOH is skipped.
        if (!receiver.inPacket) {
            if (input.byte == CIS_NAK) return ReceiveProgress::FAILED;
            if (input.byte == CIS_SOH) {
                startDataPacket(receiver.reader, receiver.expectedSequence);
                receiver.inPacket = true;
            }
            break;
        }
        switch (readPacketByte(receiver.reader, input.byte)) {
        case PacketProgress::MORE:
            break;
        case PacketProgress::GOOD:
            // The packet accepted last, sent again because our "." was lost.
            if (receiver.reader.repeat) {
                doSend(step, std::string(1, static_cast<char>(PACKET_ACCEPTED)));
                receiver.inPacket = false;
                break;
            }
            receiver.checked = true;
            break;
        case PacketProgress::BAD:
            // The bad packet is refused and the receiver leaves it, so the next SOH starts reading
            // from the beginning.
            ++counters.resend;
            doCount(step, CisADo::RESEND_COUNT, counters.resend);
            doSend(step, std::string(1, static_cast<char>(PACKET_REFUSED)));
            receiver.inPacket = false;
            if (!anotherTry(receiver.tries)) return ReceiveProgress::FAILED;
            break;
        case PacketProgress::WRONG_SEQUENCE:
        case PacketProgress::NAK_RECEIVED:
            return ReceiveProgress::FAILED;
        }
        break;
    default:
        break;
    }
    // Every path that has not ended the exchange issues a fresh wait that matches the reader's new
    // phase.
    awaitPacketByte(receiver, step);
    return ReceiveProgress::WAITING;
}
