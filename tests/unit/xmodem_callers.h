// Callers of the XMODEM machines for tests, each standing in for the
// transfer loop: they carry out the file steps themselves (the receiver's
// file is a string, the sender's file is a string) and keep what was sent
// and shown, so that a test only feeds the line's bytes, time-outs and keys.
//     XmodemReceiver receiver;
//     receiver.start(true);
//     receiver.purged();
//     receiver.bytes(xmodemFrame(1, block, true));
//     receiver.sent          // "C" then ACK
//     receiver.file          // the block
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "transfer/xmodem_machine.h"

struct XmodemTestCaller {
    XmodemMachine machine;
    XmodemStep step;
    std::string sent;
    std::vector<std::uint16_t> records;
    std::vector<std::uint16_t> resends;
    std::vector<std::string_view> statuses;

    void byte(std::uint8_t value) { take(xmodemByte(machine, value)); }
    void bytes(std::string_view values) {
        for (char value : values) byte(static_cast<std::uint8_t>(value));
    }
    void timeOut() { take(xmodemTimeOut(machine)); }
    void key(bool f10) { take(xmodemKeyChecked(machine, f10)); }
    void purged() { take(xmodemPurged(machine)); }
    bool finished() const { return step.next == XmodemNext::FINISHED; }
    // What was sent since the last call.
    std::string takeSent() { return std::exchange(sent, std::string()); }

protected:
    virtual bool answer() = 0;  // carries out a file step; false when the step is for the test

    void take(XmodemStep next) {
        step = std::move(next);
        for (;;) {
            sent += step.send;
            if (step.recordCount) records.push_back(*step.recordCount);
            if (step.resendCount) resends.push_back(*step.resendCount);
            if (!step.status.empty()) statuses.push_back(step.status);
            if (!answer()) return;
        }
    }
};

struct XmodemReceiver : XmodemTestCaller {
    std::string file;
    long writable = 1L << 30;  // bytes the disk still takes

    void start(bool useCrc) { take(xmodemStart(machine, XmodemDirection::RECEIVE, useCrc)); }

private:
    bool answer() override {
        if (step.next != XmodemNext::WRITE_BLOCK) return false;
        const long written = std::min<long>(writable, static_cast<long>(step.block.size()));
        file.append(step.block.begin(), step.block.begin() + written);
        writable -= written;
        step = xmodemBlockWritten(machine, written);
        return true;
    }
};

struct XmodemSender : XmodemTestCaller {
    std::string file;
    std::size_t position = 0;
    bool checkKeys = false;  // leave the key checks before each block to the test
    int failReadAt = -1;     // the read of this block (from 0) reports an error

    void start(bool useCrc) { take(xmodemStart(machine, XmodemDirection::SEND, useCrc)); }

private:
    bool answer() override {
        if (step.next == XmodemNext::READ_BLOCK && failReadAt-- == 0) {
            step = xmodemReadFailed(machine);
            return true;
        }
        if (step.next == XmodemNext::READ_BLOCK) {
            const std::string_view rest = std::string_view(file).substr(position, XMODEM_BLOCK_SIZE);
            position += rest.size();
            step = xmodemBlockRead(machine, std::span(reinterpret_cast<const std::uint8_t*>(rest.data()), rest.size()));
            return true;
        }
        if (step.next == XmodemNext::CHECK_KEY && !checkKeys) {
            step = xmodemKeyChecked(machine, false);
            return true;
        }
        return false;
    }
};
