/*
 * Holds the entry points shared by both XMODEM sides and the helpers that build their steps. Each
 * entry point dispatches on machine.direction to the receiver or sender functions. resumeStep
 * turns the current phase into the step that repeats what the machine is waiting for, with nothing
 * to send. The finish helpers set DONE and report through resumeStep, which also answers input
 * that does not fit the phase.
 */
#include "transfer/xmodem_machine.h"

#include "transfer/xmodem_roles.h"

XmodemStep waitForByte(int hundredths) {
    XmodemStep step;
    step.next = XmodemNext::WAIT_BYTE;
    step.hundredths = hundredths;
    return step;
}

XmodemStep finishTransfer(XmodemMachine& machine, bool completed) {
    machine.phase = XmodemMachine::DONE;
    machine.completed = completed;
    return resumeStep(machine);
}

XmodemStep finishUnconfirmed(XmodemMachine& machine) {
    machine.phase = XmodemMachine::DONE;
    machine.endUnconfirmed = true;
    return resumeStep(machine);
}

std::span<const std::uint8_t> currentBlock(const XmodemMachine& machine) {
    // blockSize is only ever 128 or 1024, so the span stays inside the 1024-byte array; it points
    // into the machine and changes when the machine does.
    return std::span(machine.block).first(machine.blockSize);
}

XmodemStep resumeStep(const XmodemMachine& machine) {
    XmodemStep step;
    switch (machine.phase) {
    case XmodemMachine::REQUESTING:
        return waitForByte(XMODEM_REQUEST_WAIT);
    case XmodemMachine::START_PURGE:
    case XmodemMachine::REFUSING:
        step.next = XmodemNext::PURGE;
        step.hundredths = XMODEM_PURGE_TIME;
        // Both purges last XMODEM_PURGE_TIME, but only the one before a NAK starts over while
        // bytes keep arriving.
        step.untilQuiet = machine.phase == XmodemMachine::REFUSING;
        return step;
    case XmodemMachine::WRITING:
        step.next = XmodemNext::WRITE_BLOCK;
        step.block = currentBlock(machine);
        return step;
    case XmodemMachine::READING:
        step.next = XmodemNext::READ_BLOCK;
        return step;
    case XmodemMachine::ATTEMPT:
        step.next = XmodemNext::CHECK_KEY;
        return step;
    case XmodemMachine::AWAIT_EOT_REPLY:
        return waitForByte(XMODEM_EOT_REPLY_WAIT);
    case XmodemMachine::DONE:
        step.next = XmodemNext::FINISHED;
        step.completed = machine.completed;
        step.endUnconfirmed = machine.endUnconfirmed;
        return step;
    // Every other phase waits for a byte with no time limit.
    default:
        return waitForByte();
    }
}

XmodemStep xmodemStart(XmodemMachine& machine, XmodemDirection direction, bool useCrc) {
    // Resets every field, so each transfer starts at record 1 with 0 re-sends.
    machine = XmodemMachine{};
    machine.direction = direction;
    machine.useCrc = useCrc;
    return direction == XmodemDirection::RECEIVE ? receiverStart(machine) : senderStart(machine);
}

XmodemStep xmodemByte(XmodemMachine& machine, std::uint8_t byte) {
    return machine.direction == XmodemDirection::RECEIVE ? receiverByte(machine, byte)
                                                         : senderByte(machine, byte);
}

XmodemStep xmodemTimeOut(XmodemMachine& machine) {
    return machine.direction == XmodemDirection::RECEIVE ? receiverTimeOut(machine) : senderTimeOut(machine);
}

// F10 ends either side at any wait: "Canceled" on the status line and one
// CAN. While the sender waits for the ACK of its EOT, every block has been
// acknowledged already.
XmodemStep xmodemKeyChecked(XmodemMachine& machine, bool cancel) {
    // Once DONE, a key changes nothing and no CAN is sent.
    if (machine.phase == XmodemMachine::DONE) return resumeStep(machine);
    if (cancel) {
        XmodemStep step = machine.phase == XmodemMachine::AWAIT_EOT_REPLY ? finishUnconfirmed(machine)
                                                                           : finishTransfer(machine, false);
        step.status = XMODEM_CANCELED;
        step.send.push_back(static_cast<char>(XMODEM_CAN));
        return step;
    }
    // A key other than F10 at the block check lets the block go out; at any other phase the wait
    // goes on.
    if (machine.phase == XmodemMachine::ATTEMPT) return sendBlock(machine);
    return resumeStep(machine);
}
