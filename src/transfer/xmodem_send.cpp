// The sending side: the receiver's first request decides the mode; every
// block is sent until it is acknowledged, the last one padded, then EOT until
// it is acknowledged, at most 10 times.
#include <algorithm>

#include "transfer/transfer_texts.h"
#include "transfer/xmodem_roles.h"

namespace {

XmodemStep readNextBlock(XmodemMachine& machine) {
    machine.phase = XmodemMachine::READING;
    return resumeStep(machine);
}

XmodemStep attempt(XmodemMachine& machine, XmodemStep step) {
    machine.phase = XmodemMachine::ATTEMPT;
    step.next = XmodemNext::CHECK_KEY;
    step.recordCount = machine.recordCount;
    return step;
}

XmodemStep sendEndOfFile(XmodemMachine& machine) {
    if (machine.eotsSent == XMODEM_EOT_TRIES) return finishUnconfirmed(machine);
    ++machine.eotsSent;
    machine.phase = XmodemMachine::AWAIT_EOT_REPLY;
    XmodemStep step = resumeStep(machine);
    step.send.push_back(static_cast<char>(XMODEM_EOT));
    return step;
}

XmodemStep acknowledged(XmodemMachine& machine) {
    ++machine.blockNumber;
    ++machine.recordCount;
    return machine.more ? readNextBlock(machine) : sendEndOfFile(machine);
}

// NAK, CAN or noise: the same block again.
XmodemStep refused(XmodemMachine& machine) {
    ++machine.resendCount;
    XmodemStep step;
    step.resendCount = machine.resendCount;
    return attempt(machine, step);
}

}  // namespace

XmodemStep senderStart(XmodemMachine& machine) {
    machine.phase = XmodemMachine::AWAIT_START;
    XmodemStep step = waitForByte();
    step.resendCount = 0;
    return step;
}

XmodemStep senderByte(XmodemMachine& machine, std::uint8_t byte) {
    switch (machine.phase) {
    case XmodemMachine::AWAIT_START:
        if (byte != XMODEM_CRC_REQUEST && byte != XMODEM_NAK) return waitForByte();
        machine.useCrc = byte == XMODEM_CRC_REQUEST;
        return readNextBlock(machine);
    case XmodemMachine::AWAIT_REPLY:
        return byte == XMODEM_ACK ? acknowledged(machine) : refused(machine);
    case XmodemMachine::AWAIT_EOT_REPLY:
        if (byte == XMODEM_ACK) return finishTransfer(machine, true);
        return sendEndOfFile(machine);
    default:
        return resumeStep(machine);
    }
}

// A block is sent even when it holds padding only, so a file whose length is
// a multiple of 128 (an empty one included) ends with a block of padding.
XmodemStep xmodemBlockRead(XmodemMachine& machine, std::span<const std::uint8_t> bytes) {
    if (machine.phase != XmodemMachine::READING) return resumeStep(machine);
    const std::size_t count = std::min(bytes.size(), XMODEM_BLOCK_SIZE);
    std::copy_n(bytes.begin(), count, machine.block.begin());
    std::fill(machine.block.begin() + static_cast<std::ptrdiff_t>(count),
              machine.block.begin() + static_cast<std::ptrdiff_t>(XMODEM_BLOCK_SIZE), XMODEM_PAD);
    machine.more = count == XMODEM_BLOCK_SIZE;
    return attempt(machine, XmodemStep{});
}

XmodemStep senderTimeOut(XmodemMachine& machine) {
    if (machine.phase == XmodemMachine::AWAIT_EOT_REPLY) return sendEndOfFile(machine);
    return resumeStep(machine);
}

// What was read of the file cannot be trusted: the receiver is told to stop.
XmodemStep xmodemReadFailed(XmodemMachine& machine) {
    if (machine.phase != XmodemMachine::READING) return resumeStep(machine);
    XmodemStep step = finishTransfer(machine, false);
    step.send.assign(2, static_cast<char>(XMODEM_CAN));
    step.notice = FILE_READ_ERROR;
    return step;
}

XmodemStep sendBlock(XmodemMachine& machine) {
    machine.phase = XmodemMachine::AWAIT_REPLY;
    XmodemStep step = waitForByte();
    step.send = xmodemFrame(machine.blockNumber, currentBlock(machine), machine.useCrc);
    return step;
}
