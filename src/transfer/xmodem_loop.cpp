// One loop for both XMODEM machines: it carries out their steps on the line,
// the keyboard, the timer slots and the file.
#include <span>

#include "console/keyboard.h"
#include "console/prompts.h"
#include "console/screen.h"
#include "records/session_settings.h"
#include "serial/timer_slots.h"
#include "transfer/transfer_counters.h"
#include "transfer/xmodem_transfer.h"

namespace {

enum class LineWait { BYTE, TIME_OUT, CANCEL };

// A key other than F10 is thrown away and the wait goes on.
LineWait waitForLineByte(TransferLine& line, int hundredths, std::uint8_t& byte) {
    const bool limited = hundredths != XMODEM_NO_TIME_LIMIT;
    if (limited) startSlot(SLOT_TIMED_READ, static_cast<std::uint16_t>(hundredths));
    for (;;) {
        if (line.receive(byte)) return LineWait::BYTE;
        if (keyWaiting()) {
            if (pollKey(KEY_F10)) return LineWait::CANCEL;
            continue;
        }
        if (limited && !slotRunning(SLOT_TIMED_READ)) return LineWait::TIME_OUT;
        idleWait(limited ? slotRemaining(SLOT_TIMED_READ) : -1);
    }
}

void purgeLine(TransferLine& line, int hundredths, bool untilQuiet) {
    const auto limit = static_cast<std::uint16_t>(hundredths);
    startSlot(SLOT_LINE_WAIT, limit);
    for (;;) {
        std::uint8_t byte;
        if (line.receive(byte)) {
            if (untilQuiet) startSlot(SLOT_LINE_WAIT, limit);
            continue;
        }
        if (keyWaiting() || !slotRunning(SLOT_LINE_WAIT)) return;
        idleWait(slotRemaining(SLOT_LINE_WAIT));
    }
}

// Up to a whole block; fewer bytes only at the end of the file (or a read error).
std::size_t readBlock(FileHandle file, XmodemBlock& block) {
    std::size_t count = 0;
    while (count < block.size()) {
        const long got = fileDevice().read(file, block.data() + count, static_cast<long>(block.size() - count));
        if (got <= 0) break;
        count += static_cast<std::size_t>(got);
    }
    return count;
}

void show(const XmodemStep& step) {
    if (!step.status.empty()) showStatus(step.status);
    if (step.recordCount) showRecordCount(*step.recordCount);
    if (step.resendCount) showResendCount(*step.resendCount);
}

XmodemResult runXmodem(XmodemDirection direction, FileHandle file, TransferLine& line) {
    XmodemMachine machine;
    XmodemStep step = xmodemStart(machine, direction, settings.xmodemCrc);
    for (;;) {
        show(step);
        if (!step.send.empty()) line.send(step.send);
        switch (step.next) {
        case XmodemNext::WAIT_BYTE: {
            std::uint8_t byte = 0;
            switch (waitForLineByte(line, step.hundredths, byte)) {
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
            purgeLine(line, step.hundredths, step.untilQuiet);
            step = xmodemPurged(machine);
            break;
        case XmodemNext::READ_BLOCK: {
            XmodemBlock data;
            const std::size_t count = readBlock(file, data);
            step = xmodemBlockRead(machine, std::span(data.data(), count));
            break;
        }
        case XmodemNext::WRITE_BLOCK:
            step = xmodemBlockWritten(machine, fileDevice().write(file, step.block.data(),
                                                                  static_cast<long>(step.block.size())));
            break;
        case XmodemNext::FINISHED:
            if (!step.notice.empty()) showNotice(step.notice);
            return step.completed ? TRANSFER_COMPLETED : TRANSFER_NOT_COMPLETED;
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
