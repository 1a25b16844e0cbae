// The receiving side: start requests that alternate between CRC and checksum
// until the sender starts, then frames checked and acknowledged one by one,
// of 128 bytes after SOH or of 1024 after STX.
#include "transfer/xmodem_roles.h"

namespace {

XmodemStep request(XmodemMachine& machine) {
    machine.phase = XmodemMachine::REQUESTING;
    machine.eotSeen = false;
    XmodemStep step = waitForByte(XMODEM_REQUEST_WAIT);
    step.send.push_back(static_cast<char>(machine.useCrc ? XMODEM_CRC_REQUEST : XMODEM_NAK));
    return step;
}

XmodemStep requestInOtherMode(XmodemMachine& machine) {
    machine.useCrc = !machine.useCrc;
    return request(machine);
}

XmodemStep awaitFrame(XmodemMachine& machine) {
    machine.phase = XmodemMachine::AWAIT_FRAME;
    return waitForByte();
}

// A lone EOT may be noise on the line: it is answered with NAK, which makes
// a sender send it again, and the EOT that follows ends the transfer. Before
// the first block the NAK asks for checksums, should the EOT have been noise
// after all; silence then turns the request over as usual.
XmodemStep endOfFile(XmodemMachine& machine) {
    if (machine.eotSeen) {
        XmodemStep step = finishTransfer(machine, true);
        step.send.assign(3, static_cast<char>(XMODEM_ACK));
        return step;
    }
    machine.eotSeen = true;
    if (machine.phase == XmodemMachine::REQUESTING) machine.useCrc = false;
    XmodemStep step = resumeStep(machine);
    step.send.push_back(static_cast<char>(XMODEM_NAK));
    return step;
}

bool startsFrame(std::uint8_t byte) {
    return byte == XMODEM_SOH || byte == XMODEM_STX || byte == XMODEM_EOT;
}

XmodemStep frameStart(XmodemMachine& machine, std::uint8_t byte) {
    if (byte == XMODEM_EOT) return endOfFile(machine);
    machine.eotSeen = false;
    machine.blockSize = byte == XMODEM_STX ? XMODEM_1K_BLOCK_SIZE : XMODEM_BLOCK_SIZE;
    machine.phase = XmodemMachine::BLOCK_NUMBER;
    return waitForByte();
}

// A refused frame may still be arriving, and its data may hold bytes that
// look like SOH, STX or EOT: the NAK waits until the line has gone quiet.
XmodemStep refuse(XmodemMachine& machine) {
    ++machine.resendCount;
    machine.phase = XmodemMachine::REFUSING;
    XmodemStep step = resumeStep(machine);
    step.resendCount = machine.resendCount;
    return step;
}

// The header is sound. The block acknowledged last comes again when our ACK
// was lost: it is read and acknowledged again, but not stored twice.
XmodemStep checkHeader(XmodemMachine& machine, std::uint8_t complement) {
    if (complement != static_cast<std::uint8_t>(255 - machine.frameNumber)) return refuse(machine);
    const bool expected = machine.frameNumber == machine.blockNumber;
    const bool repeat = machine.recordCount > 1 &&
                        machine.frameNumber == static_cast<std::uint8_t>(machine.blockNumber - 1);
    if (!expected && !repeat) return refuse(machine);
    machine.duplicate = repeat;
    machine.phase = XmodemMachine::DATA;
    machine.filled = 0;
    machine.sum = 0;
    machine.crc = 0;
    XmodemStep step = waitForByte();
    if (expected) step.recordCount = machine.recordCount;
    return step;
}

XmodemStep takeData(XmodemMachine& machine, std::uint8_t byte) {
    machine.block[machine.filled++] = byte;
    machine.sum = static_cast<std::uint8_t>(machine.sum + byte);
    machine.crc = crc16(std::span(&byte, 1), machine.crc);
    if (machine.filled == machine.blockSize) machine.phase = XmodemMachine::CHECK;
    return waitForByte();
}

XmodemStep accept(XmodemMachine& machine) {
    if (machine.duplicate) {
        XmodemStep step = awaitFrame(machine);
        step.send.push_back(static_cast<char>(XMODEM_ACK));
        return step;
    }
    machine.phase = XmodemMachine::WRITING;
    return resumeStep(machine);
}

}  // namespace

XmodemStep receiverStart(XmodemMachine& machine) {
    machine.phase = XmodemMachine::START_PURGE;
    return resumeStep(machine);
}

XmodemStep receiverByte(XmodemMachine& machine, std::uint8_t byte) {
    switch (machine.phase) {
    case XmodemMachine::REQUESTING:
        if (startsFrame(byte)) return frameStart(machine, byte);
        return requestInOtherMode(machine);
    case XmodemMachine::AWAIT_FRAME:
        if (startsFrame(byte)) return frameStart(machine, byte);
        return waitForByte();
    case XmodemMachine::BLOCK_NUMBER:
        machine.frameNumber = byte;
        machine.phase = XmodemMachine::COMPLEMENT;
        return waitForByte();
    case XmodemMachine::COMPLEMENT:
        return checkHeader(machine, byte);
    case XmodemMachine::DATA:
        return takeData(machine, byte);
    case XmodemMachine::CHECK:
        if (machine.useCrc) {
            machine.crcHigh = byte;
            machine.phase = XmodemMachine::CRC_LOW;
            return waitForByte();
        }
        return byte == machine.sum ? accept(machine) : refuse(machine);
    case XmodemMachine::CRC_LOW: {
        const std::uint8_t received[2] = {machine.crcHigh, byte};
        return crc16(received, machine.crc) == 0 ? accept(machine) : refuse(machine);
    }
    default:
        return resumeStep(machine);
    }
}

XmodemStep receiverTimeOut(XmodemMachine& machine) {
    if (machine.phase == XmodemMachine::REQUESTING) return requestInOtherMode(machine);
    return resumeStep(machine);
}

XmodemStep xmodemPurged(XmodemMachine& machine) {
    if (machine.phase == XmodemMachine::START_PURGE) {
        machine.resendCount = 0;
        XmodemStep step = request(machine);
        step.resendCount = 0;
        return step;
    }
    if (machine.phase == XmodemMachine::REFUSING) {
        XmodemStep step = awaitFrame(machine);
        step.send.push_back(static_cast<char>(XMODEM_NAK));
        return step;
    }
    return resumeStep(machine);
}

// A short write means the disk is full: the transfer ends without a CAN.
XmodemStep xmodemBlockWritten(XmodemMachine& machine, long written) {
    if (machine.phase != XmodemMachine::WRITING) return resumeStep(machine);
    if (written < static_cast<long>(machine.blockSize)) {
        XmodemStep step = finishTransfer(machine, false);
        step.notice = XMODEM_DISK_FULL;
        return step;
    }
    ++machine.blockNumber;
    ++machine.recordCount;
    XmodemStep step = awaitFrame(machine);
    step.send.push_back(static_cast<char>(XMODEM_ACK));
    return step;
}
