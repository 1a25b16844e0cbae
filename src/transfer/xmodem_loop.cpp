// One loop for both XMODEM machines: it carries out their steps on the line,
// the keyboard, the timer slots and the file.
#include <span>

#include "console/keyboard.h"
#include "console/prompts.h"
#include "console/screen.h"
#include "records/session_settings.h"
#include "serial/timer_slots.h"
#include "transfer/received_batch.h"
#include "transfer/transfer_counters.h"
#include "transfer/xmodem_transfer.h"

namespace {

enum class LineWait { BYTE, TIME_OUT, CANCEL };

// The bytes of a batch are handed out without a look at the keys; each new
// batch, and each look at a silent line, begins with one, so F10 ends the
// wait whether the line floods or is silent. A key other than F10 is thrown
// away and the wait goes on.
LineWait waitForLineByte(ReceivedBatch& batch, TransferLine& line, int hundredths, std::uint8_t& byte) {
    if (nextBatchByte(batch, byte)) return LineWait::BYTE;
    const bool limited = hundredths != XMODEM_NO_TIME_LIMIT;
    if (limited) startSlot(SLOT_TIMED_READ, static_cast<std::uint16_t>(hundredths));
    for (;;) {
        const bool received = refillBatch(batch, line);
        if (keyWaiting()) {
            if (pollKey(KEY_F10)) return LineWait::CANCEL;
            continue;
        }
        if (received && nextBatchByte(batch, byte)) return LineWait::BYTE;
        if (limited && !slotRunning(SLOT_TIMED_READ)) return LineWait::TIME_OUT;
        idleWait(limited ? slotRemaining(SLOT_TIMED_READ) : -1);
    }
}

// Throws away what has arrived and what arrives for the time, or until the
// line has been quiet that long. A waiting key ends it and stays.
void purgeLine(ReceivedBatch& batch, TransferLine& line, int hundredths, bool untilQuiet) {
    const auto limit = static_cast<std::uint16_t>(hundredths);
    startSlot(SLOT_LINE_WAIT, limit);
    discardBatch(batch);
    for (;;) {
        const bool received = refillBatch(batch, line);
        discardBatch(batch);
        if (received && untilQuiet) startSlot(SLOT_LINE_WAIT, limit);
        if (keyWaiting() || !slotRunning(SLOT_LINE_WAIT)) break;
        if (!received) idleWait(slotRemaining(SLOT_LINE_WAIT));
    }
    releaseBatch(batch, line);
}

constexpr long READ_ERROR = -1;

// Up to a whole block; fewer bytes only at the end of the file; READ_ERROR
// when the file could not be read.
long readBlock(FileHandle file, XmodemBlock& block) {
    long count = 0;
    while (count < static_cast<long>(block.size())) {
        const long got = fileDevice().read(file, block.data() + count, static_cast<long>(block.size()) - count);
        if (got < 0) return READ_ERROR;
        if (got == 0) break;
        count += got;
    }
    return count;
}

XmodemResult resultOf(const XmodemStep& step) {
    if (step.completed) return TRANSFER_COMPLETED;
    return step.endUnconfirmed ? TRANSFER_END_NOT_CONFIRMED : TRANSFER_NOT_COMPLETED;
}

void show(const XmodemStep& step) {
    if (!step.status.empty()) showStatus(step.status);
    if (step.recordCount) showRecordCount(*step.recordCount);
    if (step.resendCount) showResendCount(*step.resendCount);
}

XmodemResult runXmodem(XmodemDirection direction, FileHandle file, TransferLine& line) {
    XmodemMachine machine;
    ReceivedBatch batch;
    XmodemStep step = xmodemStart(machine, direction, settings.xmodemCrc);
    for (;;) {
        show(step);
        if (!step.send.empty()) line.send(step.send);
        switch (step.next) {
        case XmodemNext::WAIT_BYTE: {
            std::uint8_t byte = 0;
            switch (waitForLineByte(batch, line, step.hundredths, byte)) {
            case LineWait::BYTE:
                step = xmodemByte(machine, byte);
                break;
            case LineWait::TIME_OUT:
                step = xmodemTimeOut(machine);
                break;
            case LineWait::CANCEL:
                step = xmodemKeyChecked(machine, true);
                break;
            }
            break;
        }
        case XmodemNext::CHECK_KEY:
            step = xmodemKeyChecked(machine, pollKey(KEY_F10));
            break;
        case XmodemNext::PURGE:
            purgeLine(batch, line, step.hundredths, step.untilQuiet);
            step = xmodemPurged(machine);
            break;
        case XmodemNext::READ_BLOCK: {
            XmodemBlock data;
            const long count = readBlock(file, data);
            step = count == READ_ERROR ? xmodemReadFailed(machine)
                                       : xmodemBlockRead(machine, std::span(data.data(), static_cast<std::size_t>(count)));
            break;
        }
        case XmodemNext::WRITE_BLOCK:
            step = xmodemBlockWritten(machine, fileDevice().write(file, step.block.data(),
                                                                  static_cast<long>(step.block.size())));
            break;
        case XmodemNext::FINISHED:
            releaseBatch(batch, line);
            if (!step.notice.empty()) showNotice(step.notice);
            return resultOf(step);
        }
    }
}

}  // namespace

XmodemResult xmodemReceive(FileHandle file, TransferLine& line) {
    return runXmodem(XmodemDirection::RECEIVE, file, line);
}

XmodemResult xmodemSend(FileHandle file, TransferLine& line) {
    return runXmodem(XmodemDirection::SEND, file, line);
}
