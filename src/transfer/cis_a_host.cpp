// The host side, towards a remote Linkwell: one file sent as a download.
#include "transfer/cis_a_machine.h"

#include <utility>

#include "transfer/cis_a_machine_parts.h"
#include "transfer/transfer_texts.h"

namespace {

constexpr std::uint8_t FIRST_SEQUENCE = '1';
constexpr std::string_view COMPLETED = " completed.\r\n";
constexpr std::string_view NOT_COMPLETED = " ***** NOT completed. *****\r\n";
constexpr std::uint16_t DISCARD_AFTER_FAILURE = 200;

using Machine = CisAMachine;

// The kind is recorded so that an acceptance can tell whether it was the end-of-file packet. The
// packet is built with the current sequence.
void sendPacket(Machine& machine, CisAStep& step, PacketKind kind, std::string_view body) {
    machine.phase = Machine::SENDING;
    machine.sending = kind;
    startSending(machine.sender, cisAPacket(kind, machine.sequence, body), step);
}

// A failed send becomes the host result: CANCELLED gives -1 and FAILED gives 1.
int refusal(SendProgress progress) {
    return progress == SendProgress::CANCELLED ? -1 : 1;
}

}  // namespace

CisAStep cisAStartSendFile(CisAMachine& machine, std::string_view remote, std::string_view local,
                           std::uint16_t resendCount) {
    // The whole machine is reset, so nothing from an earlier file survives except the resend count
    // passed in.
    machine = CisAMachine{};
    machine.hostRole = true;
    machine.remoteName = withoutDirectory(remote);
    machine.localPath = local;
    machine.counters.resend = resendCount;
    machine.sequence = FIRST_SEQUENCE;
    machine.phase = Machine::OPENING_TO_SEND;

    CisAStep step;
    // The other side gets the name, the capture gets the local path, and the re-send figure is
    // shown before the file is opened.
    doText(step, CisADo::SEND_STRING, "Receiving " + machine.remoteName);
    doText(step, CisADo::CAPTURE, "Sending " + machine.localPath);
    doNumber(step, CisADo::RESEND_COUNT, resendCount);
    needFile(step, CisANeed::OPEN_TO_READ, machine.localPath);
    return handOut(machine, std::move(step));
}

void hostInput(CisAMachine& machine, const CisAInput& input, CisAStep& step) {
    switch (machine.phase) {
    case Machine::OPENING_TO_SEND:
        // An unreadable file ends at once, as there is nothing open to close.
        if (input.answer != ANSWER_DONE) {
            endHost(machine, step, SEND_FILE_NOT_READABLE);
            return;
        }
        // The record counter shows 1 while the header is on its way.
        doNumber(step, CisADo::RECORD_COUNT, 1);
        sendPacket(machine, step, PacketKind::HEADER, machine.remoteName);
        return;

    case Machine::SENDING: {
        const SendProgress progress =
            sendingInput(machine.sender, input, machine.sequence, machine.counters, step);
        if (progress == SendProgress::WAITING) return;
        if (progress != SendProgress::ACCEPTED) {
            // A send that is not accepted closes the file first; endHost then runs from CLOSING
            // with the result kept in closeResult.
            closeThenEnd(machine, step, refusal(progress));
        } else if (machine.sending == PacketKind::END_OF_FILE) {
            doSendByte(step, CIS_SO);
            closeThenEnd(machine, step, 0);
        } else {
            // After the header or a data packet is accepted, the next HOST_SEND_PACKET_SIZE bytes
            // are read.
            needRead(machine, step, HOST_SEND_PACKET_SIZE);
        }
        return;
    }

    case Machine::READING:
        if (input.answer != ANSWER_DONE) {
            // The other side is sent a NAK so it does not keep waiting for packets.
            doSendByte(step, CIS_NAK);
            doText(step, CisADo::SHOW_LINE, FILE_READ_ERROR);
            closeThenEnd(machine, step, SEND_FILE_NOT_READABLE);
        } else if (input.data.empty())
            sendPacket(machine, step, PacketKind::END_OF_FILE, {});
        else
            sendPacket(machine, step, PacketKind::DATA, input.data);
        return;

    default:
        return;
    }
}

void endHost(CisAMachine& machine, CisAStep& step, int result) {
    if (result == 0) {
        // On success the completion goes to both the capture and the other side. On failure it
        // goes only to the capture, followed by a DISCARD_INPUT doing with 200.
        doText(step, CisADo::CAPTURE, COMPLETED);
        doText(step, CisADo::SEND_STRING, COMPLETED);
    } else {
        doText(step, CisADo::CAPTURE, NOT_COMPLETED);
        doNumber(step, CisADo::DISCARD_INPUT, DISCARD_AFTER_FAILURE);
    }
    finish(machine, step, result);
}
