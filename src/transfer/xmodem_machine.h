// The two XMODEM protocol machines, receiving and sending. They do no I/O:
// the caller feeds them what happened (a received byte, a time limit run
// out, the answer of a key check, a block read from or written to the file)
// and gets back a step: bytes to send, counters to show, and what to do next.
// The caller owns the line, the keyboard, the clock and the file.
//
//     XmodemMachine machine;
//     XmodemStep step = xmodemStart(machine, XmodemDirection::RECEIVE, settings.xmodemCrc);
//     for (;;) {
//         ... send step.send, show the counters and the status text ...
//         if (step.next == XmodemNext::FINISHED) break;  // step.notice, step.completed
//         ... carry out step.next, then feed its outcome back, e.g.
//         step = xmodemByte(machine, byte);
//     }
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "transfer/xmodem_frame.h"

enum class XmodemDirection : std::uint8_t { RECEIVE, SEND };

// What the caller does after sending the step's bytes.
enum class XmodemNext : std::uint8_t {
    // Wait for one received byte, then xmodemByte. With a time limit
    // (hundredths >= 0) xmodemTimeOut when it runs out first. While waiting,
    // a key is taken: F10 is reported with xmodemKeyChecked(true); any other
    // key is thrown away and the wait goes on.
    WAIT_BYTE,
    // Take a waiting key, if any, and report whether it was F10 with xmodemKeyChecked.
    CHECK_KEY,
    // Throw away what arrives for `hundredths`, or until the line has been
    // quiet that long when untilQuiet is set; a waiting key ends it early
    // (the key stays). Then xmodemPurged.
    PURGE,
    // Read up to 128 bytes of the file; fewer mean its end. Then
    // xmodemBlockRead, or xmodemReadFailed when the file could not be read.
    READ_BLOCK,
    // Write `block` (128 or 1024 bytes) to the file. Then xmodemBlockWritten.
    WRITE_BLOCK,
    // The transfer is over; `completed` tells how.
    FINISHED,
};

constexpr int XMODEM_NO_TIME_LIMIT = -1;

struct XmodemStep {
    std::string send;                          // bytes for the line, first of all
    std::optional<std::uint16_t> recordCount;  // show as "Record"
    std::optional<std::uint16_t> resendCount;  // show as "Re-sends"
    std::string_view status;                   // a status-line text, or empty
    XmodemNext next = XmodemNext::WAIT_BYTE;
    int hundredths = XMODEM_NO_TIME_LIMIT;     // WAIT_BYTE and PURGE
    bool untilQuiet = false;                   // PURGE
    std::span<const std::uint8_t> block;       // WRITE_BLOCK; valid until the next call
    bool completed = false;                    // FINISHED
    // FINISHED, not completed: every block was acknowledged, but the EOT never was.
    bool endUnconfirmed = false;
    std::string_view notice;                   // FINISHED: a notice to show, waiting for Esc
};

inline constexpr std::string_view XMODEM_CANCELED = "\x03" "Canceled";
inline constexpr std::string_view XMODEM_DISK_FULL = "\x03" "Error writing to disk--disk may be full";

struct XmodemMachine {
    enum Phase : std::uint8_t {
        // Receiving.
        START_PURGE,     // the line is cleared before the first request
        REQUESTING,      // 'C' or NAK sent; waiting up to 3 seconds for SOH, STX or EOT
        AWAIT_FRAME,     // skipping bytes up to the next SOH, STX or EOT
        BLOCK_NUMBER,
        COMPLEMENT,
        DATA,
        CHECK,           // the checksum, or the CRC's high byte
        CRC_LOW,
        WRITING,
        REFUSING,        // the line is cleared before the NAK
        // Sending.
        AWAIT_START,     // waiting for 'C' or NAK
        READING,
        ATTEMPT,         // the key check before a block goes out
        AWAIT_REPLY,
        AWAIT_EOT_REPLY,
        // Both.
        DONE,
    };

    XmodemDirection direction = XmodemDirection::RECEIVE;
    Phase phase = DONE;
    bool useCrc = false;
    std::uint8_t blockNumber = 1;    // expected (receiving) or being sent
    std::uint16_t recordCount = 1;
    std::uint16_t resendCount = 0;
    // The block being sent (always 128 bytes) or received (128 bytes after
    // SOH, 1024 after STX).
    std::array<std::uint8_t, XMODEM_1K_BLOCK_SIZE> block{};
    std::size_t blockSize = XMODEM_BLOCK_SIZE;
    // Receiving: the frame being read.
    std::uint8_t frameNumber = 0;
    std::size_t filled = 0;
    std::uint8_t sum = 0;
    std::uint16_t crc = 0;
    std::uint8_t crcHigh = 0;
    bool duplicate = false;  // the frame repeats the block acknowledged last
    bool eotSeen = false;    // an EOT was answered with NAK; the next one ends the transfer
    // Sending: the file goes on after the block being sent.
    bool more = true;
    int eotsSent = 0;
    bool completed = false;  // DONE: how the transfer ended
    bool endUnconfirmed = false;
};

// useCrc is the mode asked for at the start; the sender follows its receiver.
XmodemStep xmodemStart(XmodemMachine& machine, XmodemDirection direction, bool useCrc);
XmodemStep xmodemByte(XmodemMachine& machine, std::uint8_t byte);
XmodemStep xmodemTimeOut(XmodemMachine& machine);
// cancel: the key taken was F10.
XmodemStep xmodemKeyChecked(XmodemMachine& machine, bool cancel);
XmodemStep xmodemPurged(XmodemMachine& machine);
XmodemStep xmodemBlockRead(XmodemMachine& machine, std::span<const std::uint8_t> bytes);
XmodemStep xmodemReadFailed(XmodemMachine& machine);
// written: how many of the block's bytes reached the file.
XmodemStep xmodemBlockWritten(XmodemMachine& machine, long written);
