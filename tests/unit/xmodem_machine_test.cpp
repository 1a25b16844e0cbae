/*
 * Tests for the XMODEM receiving and sending machines, driven one event at a time with no line or
 * clock: each test feeds bytes, timeouts, purge completions and keys, then reads back what the
 * machine sent, the file it stored, the record and re-send counters it reported, and its next
 * step. A receiver must be started and then told its purge is done before its first request
 * appears in `sent`. `takeSent` empties `sent`, so each later check sees only the replies to the
 * latest input. `step` tells the caller what to do next (purge the line, wait for a byte, check a
 * key), for how many hundredths, and how the transfer ended.
 */
#include "transfer/xmodem_machine.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "xmodem_callers.h"

namespace {

// Control bytes as one-character strings, so they can be joined with each other and with frames
// and compared with `sent` directly.
const std::string ACK(1, '\x06');
const std::string NAK(1, '\x15');
const std::string CAN(1, '\x18');
const std::string EOT(1, '\x04');

// A block of `size` copies of `fill`; the default is the 128-byte block, which is why the wrap
// test expects 257 * 128 bytes.
std::vector<std::uint8_t> blockOf(char fill, std::size_t size = XMODEM_BLOCK_SIZE) {
    return std::vector<std::uint8_t>(size, static_cast<std::uint8_t>(fill));
}

// Turns block bytes into a string so it can be compared with the receiver's `file`.
std::string text(std::span<const std::uint8_t> block) {
    return {block.begin(), block.end()};
}

// ---- receiving ----

class XmodemReceiveTest : public ::testing::Test {
protected:
    // Started and past the first request.
    void startReceiving(bool useCrc) {
        // start, then purged, then takeSent drop the first 'C' or NAK, so the test sees only the
        // replies that follow.
        receiver.start(useCrc);
        receiver.purged();
        receiver.takeSent();
    }

    XmodemReceiver receiver;
};

// Before asking, the receiver purges for 100 hundredths without waiting for a quiet line and sends
// nothing; once that is done it asks and waits 300 hundredths for the sender's first byte.
TEST_F(XmodemReceiveTest, ClearsTheLineThenAsksInTheModeOfTheSetting) {
    for (bool useCrc : {true, false}) {
        XmodemReceiver fresh;
        fresh.start(useCrc);
        EXPECT_EQ(fresh.step.next, XmodemNext::PURGE);
        EXPECT_EQ(fresh.step.hundredths, 100);
        EXPECT_FALSE(fresh.step.untilQuiet);
        EXPECT_EQ(fresh.sent, "");
        fresh.purged();
        EXPECT_EQ(fresh.sent, useCrc ? "C" : NAK);
        EXPECT_EQ(fresh.step.next, XmodemNext::WAIT_BYTE);
        EXPECT_EQ(fresh.step.hundredths, 300);
        EXPECT_EQ(fresh.resends, (std::vector<std::uint16_t>{0}));
    }
}

TEST_F(XmodemReceiveTest, SilenceOrNoiseTurnsTheRequestOver) {
    startReceiving(true);
    // Each silence or noise byte flips the request: timeout gives NAK, timeout gives 'C', 'x'
    // gives NAK, timeout gives 'C', and the wait stays 300 hundredths.
    receiver.timeOut();
    receiver.timeOut();
    receiver.byte('x');
    receiver.timeOut();
    EXPECT_EQ(receiver.sent, NAK + "C" + NAK + "C");
    EXPECT_EQ(receiver.step.hundredths, 300);
}

TEST_F(XmodemReceiveTest, ReceivesBlocksUntilEotInEitherMode) {
    for (bool useCrc : {true, false}) {
        XmodemReceiver fresh;
        fresh.start(useCrc);
        fresh.purged();
        fresh.bytes(xmodemFrame(1, blockOf('a'), useCrc));
        fresh.bytes(xmodemFrame(2, blockOf('\x1a'), useCrc));  // padding is kept
        EXPECT_FALSE(fresh.finished());
        // The first EOT is answered with NAK and the second with three ACKs, so `sent` holds the
        // request, ACK ACK for the two frames, then NAK ACK ACK ACK.
        fresh.bytes(EOT + EOT);
        EXPECT_EQ(fresh.sent, (useCrc ? "C" : NAK) + ACK + ACK + NAK + ACK + ACK + ACK);
        EXPECT_EQ(fresh.file, text(blockOf('a')) + text(blockOf('\x1a')));
        EXPECT_EQ(fresh.records, (std::vector<std::uint16_t>{1, 2}));
        EXPECT_TRUE(fresh.finished());
        EXPECT_TRUE(fresh.step.completed);
    }
}

// A sender that knows only checksums answers a CRC request with silence.
TEST_F(XmodemReceiveTest, FallsBackToChecksumAndKeepsIt) {
    startReceiving(true);
    // One silent CRC request is followed by NAK, and the checksum frames that come after it are
    // taken without asking for 'C' again.
    receiver.timeOut();
    EXPECT_EQ(receiver.takeSent(), NAK);
    receiver.bytes(xmodemFrame(1, blockOf('a'), false));
    receiver.bytes(xmodemFrame(2, blockOf('b'), false));
    EXPECT_EQ(receiver.takeSent(), ACK + ACK);
    EXPECT_EQ(receiver.file, text(blockOf('a')) + text(blockOf('b')));
}

// A lone EOT may be noise: it is answered with NAK, and only the EOT that
// follows ends the transfer, as a sender sends it again after the NAK.
TEST_F(XmodemReceiveTest, OnlyASecondEotEndsTheTransfer) {
    startReceiving(true);
    receiver.bytes(xmodemFrame(1, blockOf('a'), true));
    EXPECT_EQ(receiver.takeSent(), ACK);
    receiver.bytes(EOT);  // noise between two frames
    EXPECT_EQ(receiver.takeSent(), NAK);
    EXPECT_FALSE(receiver.finished());
    receiver.bytes(xmodemFrame(2, blockOf('b'), true));
    EXPECT_EQ(receiver.takeSent(), ACK);
    receiver.bytes(EOT);
    EXPECT_EQ(receiver.takeSent(), NAK);
    receiver.bytes(EOT);
    // As at the end of any transfer, the EOT that is accepted is answered with three ACKs.
    EXPECT_EQ(receiver.takeSent(), ACK + ACK + ACK);
    EXPECT_TRUE(receiver.step.completed);
    EXPECT_EQ(receiver.file, text(blockOf('a')) + text(blockOf('b')));
}

// Before any block, the same EOT rule applies: the first EOT is refused and the second ends the
// transfer with an empty file.
TEST_F(XmodemReceiveTest, BeforeAnyBlockTwoEotsGiveAnEmptyFileAndOneIsNoise) {
    startReceiving(true);
    receiver.bytes(EOT);
    EXPECT_EQ(receiver.takeSent(), NAK);
    EXPECT_FALSE(receiver.finished());
    receiver.bytes(EOT);
    EXPECT_EQ(receiver.takeSent(), ACK + ACK + ACK);
    EXPECT_TRUE(receiver.step.completed);
    EXPECT_EQ(receiver.file, "");

    // The NAK asked for checksums: a sender that starts on it is followed.
    XmodemReceiver noisy;
    noisy.start(true);
    noisy.purged();
    noisy.takeSent();
    noisy.bytes(EOT);
    EXPECT_EQ(noisy.takeSent(), NAK);
    noisy.bytes(xmodemFrame(1, blockOf('a'), false));
    EXPECT_EQ(noisy.takeSent(), ACK);
    noisy.bytes(EOT + EOT);
    EXPECT_TRUE(noisy.step.completed);
    EXPECT_EQ(noisy.file, text(blockOf('a')));

    // Silence after a lone EOT: the requests go on.
    XmodemReceiver silent;
    silent.start(true);
    silent.purged();
    silent.takeSent();
    silent.bytes(EOT);
    // A timeout after the lone EOT sends the next request ('C'), which forgets that EOT, so the
    // EOT that follows counts as a first one again and does not finish.
    silent.timeOut();
    EXPECT_EQ(silent.takeSent(), NAK + "C");
    silent.bytes(EOT);
    EXPECT_FALSE(silent.finished());
}

// Every refusal waits for a quiet line before its NAK, so nothing of the
// refused frame can be taken for the start of the next one.
struct Damage {
    const char* name;
    std::uint8_t number;     // the frame's block number; 2 is expected
    std::size_t at;          // byte of the frame to change
    std::uint8_t exclusive;  // what to exclusive-or into it
    // Defaults to a 128-byte block; the cases with 1024 make the damaged frame an STX frame.
    std::size_t size = XMODEM_BLOCK_SIZE;  // of the damaged frame's block
};

// gtest calls this to name a Damage value in failure messages.
void PrintTo(const Damage& damage, std::ostream* out) {
    *out << damage.name;
}

class XmodemRefusalTest : public XmodemReceiveTest, public ::testing::WithParamInterface<std::tuple<Damage, bool>> {};

// The damaged frame is refused without any NAK until the line has been purged until quiet, and the
// re-send counter becomes 1; then NAK asks again, and the good frame 2 is acknowledged and stored
// after block 1.
TEST_P(XmodemRefusalTest, RefusesWhenTheLineIsQuietThenTakesTheBlockAgain) {
    const auto [damage, useCrc] = GetParam();
    startReceiving(useCrc);
    receiver.bytes(xmodemFrame(1, blockOf('a'), useCrc));
    receiver.takeSent();

    std::string frame = xmodemFrame(damage.number, blockOf('b', damage.size), useCrc);
    frame[damage.at] = static_cast<char>(frame[damage.at] ^ damage.exclusive);
    std::size_t fed = 0;
    // Bytes are fed only until the machine asks for a purge, since the rest of the damaged frame
    // belongs to the line and not to the machine.
    while (fed < frame.size() && receiver.step.next != XmodemNext::PURGE)
        receiver.byte(static_cast<std::uint8_t>(frame[fed++]));
    ASSERT_EQ(receiver.step.next, XmodemNext::PURGE);
    EXPECT_TRUE(receiver.step.untilQuiet);
    EXPECT_EQ(receiver.step.hundredths, 100);
    EXPECT_EQ(receiver.sent, "");
    EXPECT_EQ(receiver.resends.back(), 1);

    receiver.purged();
    EXPECT_EQ(receiver.takeSent(), NAK);
    receiver.bytes(xmodemFrame(2, blockOf('b', damage.size), useCrc));
    EXPECT_EQ(receiver.takeSent(), ACK);
    EXPECT_EQ(receiver.file, text(blockOf('a')) + text(blockOf('b', damage.size)));
}

// Offsets in a frame: 0 is SOH or STX, 1 the number, 2 its complement, 3 on the data, and 3 + size
// on the check (131 for 128, 1027 for 1024). An exclusive of 0 leaves the bytes alone where the
// number itself is the damage. Number 0 is neither the expected 2 nor the repeated 1. In
// longBlockAsShort, STX (2) xor 3 gives SOH (1), so only 128 data bytes are read and the check is
// taken from data bytes.
INSTANTIATE_TEST_SUITE_P(
    Damages, XmodemRefusalTest,
    ::testing::Combine(::testing::Values(Damage{"complement", 2, 2, 0x10}, Damage{"numberAhead", 3, 0, 0},
                                         Damage{"numberBehind", 0, 0, 0}, Damage{"data", 2, 70, 0x40},
                                         Damage{"check", 2, 131, 0x01},
                                         // 1024-byte blocks (STX)
                                         Damage{"longComplement", 2, 2, 0x10, 1024},
                                         Damage{"longNumberAhead", 3, 0, 0, 1024},
                                         Damage{"longFirstData", 2, 3, 0x01, 1024},
                                         Damage{"longLastData", 2, 1026, 0x80, 1024},
                                         Damage{"longCheck", 2, 1027, 0x01, 1024},
                                         // SOH in place of STX: the check falls in the data
                                         Damage{"longBlockAsShort", 2, 0, 0x03, 1024}),
                       ::testing::Bool()),
    [](const auto& info) {
        // Test names join the damage name with the mode, for example dataCrc or checkChecksum.
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "Crc" : "Checksum");
    });

// XMODEM-1K: a frame that begins with STX carries 1024 bytes, numbered and
// checked as a frame of 128 is; senders mix both sizes.
struct FrameSent {
    std::uint8_t number;
    // Data bytes in the frame: 128 makes an SOH frame and 1024 an STX frame.
    std::size_t size;
    char fill;
};

struct LongBlockCase {
    const char* name;
    bool useCrc;
    std::vector<FrameSent> frames;
    std::vector<std::uint16_t> records;
    std::vector<int> stored;  // the frames whose blocks the file holds, in order
};

void PrintTo(const LongBlockCase& c, std::ostream* out) {
    *out << c.name;
}

class XmodemLongBlockTest : public XmodemReceiveTest, public ::testing::WithParamInterface<LongBlockCase> {};

// Every frame, long or short, gets one ACK; after the takeSent calls only the EOT replies, NAK
// then three ACKs, remain in `sent`, and no frame was refused.
TEST_P(XmodemLongBlockTest, TakesBlocksOf1024AfterStx) {
    const LongBlockCase& c = GetParam();
    startReceiving(c.useCrc);
    for (const FrameSent& frame : c.frames) {
        receiver.bytes(xmodemFrame(frame.number, blockOf(frame.fill, frame.size), c.useCrc));
        EXPECT_EQ(receiver.takeSent(), ACK) << "frame " << int{frame.number};
    }
    receiver.bytes(EOT + EOT);
    EXPECT_EQ(receiver.sent, NAK + ACK + ACK + ACK);
    EXPECT_TRUE(receiver.step.completed);
    std::string expected;
    for (int index : c.stored) expected += text(blockOf(c.frames[index].fill, c.frames[index].size));
    EXPECT_EQ(receiver.file, expected);
    EXPECT_EQ(receiver.records, c.records);
    EXPECT_EQ(receiver.resends, (std::vector<std::uint16_t>{0}));
}

// In shortThenLong the 1024-byte block is filled with STX bytes, which must be read as data. In
// repeatedLongBlockStoredOnce the second frame 1 is acknowledged but only frames 0 and 2 reach the
// file, and records stay {1, 2}.
INSTANTIATE_TEST_SUITE_P(
    Frames, XmodemLongBlockTest,
    ::testing::Values(
        LongBlockCase{"oneLongBlockCrc", true, {{1, 1024, 'a'}}, {1}, {0}},
        LongBlockCase{"oneLongBlockChecksum", false, {{1, 1024, 'a'}}, {1}, {0}},
        LongBlockCase{"longBlocksThenAShortTail", true, {{1, 1024, 'a'}, {2, 1024, 'b'}, {3, 128, 'c'}}, {1, 2, 3},
                      {0, 1, 2}},
        LongBlockCase{"shortThenLong", false, {{1, 128, 'a'}, {2, 1024, '\x02'}}, {1, 2}, {0, 1}},
        LongBlockCase{"repeatedLongBlockStoredOnce", true, {{1, 1024, 'a'}, {1, 1024, 'a'}, {2, 128, 'b'}}, {1, 2},
                      {0, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

// However long a peer goes on after STX, the frame ends after 1024 bytes and
// its check; what follows is cleared from the line before the NAK.
TEST_F(XmodemReceiveTest, AFrameAfterStxEndsAfter1024BytesWhateverFollows) {
    startReceiving(true);
    // An STX header for block 1 (complement 0xFE); the loop then feeds STX bytes as data.
    receiver.bytes(std::string("\x02\x01\xFE", 3));
    std::size_t fed = 0;
    while (fed < 5000 && receiver.step.next != XmodemNext::PURGE) {
        receiver.byte(XMODEM_STX);
        ++fed;
    }
    // 1024 data bytes plus the 2 CRC bytes: the frame is judged at 1026 bytes, and its check
    // fails, so the machine asks for a purge.
    EXPECT_EQ(fed, 1024u + 2);
    // These 2000 bytes arrive during the purge and must be dropped, since the file stays empty and
    // only a NAK is sent.
    receiver.bytes(std::string(2000, '\x02'));
    receiver.purged();
    EXPECT_EQ(receiver.takeSent(), NAK);
    EXPECT_EQ(receiver.file, "");
    receiver.bytes(xmodemFrame(1, blockOf('a', 1024), true));
    EXPECT_EQ(receiver.takeSent(), ACK);
    EXPECT_EQ(receiver.file, text(blockOf('a', 1024)));
}

// Our ACK was lost and the sender repeats the block: it is acknowledged
// again, not refused (which would stall the transfer) and not stored twice.
TEST_F(XmodemReceiveTest, RepeatedBlockIsAcknowledgedAgainNotStoredTwice) {
    // The second frame 1 repeats the block just stored, so it gets an ACK, and neither the file
    // nor the re-send count changes.
    startReceiving(true);
    receiver.bytes(xmodemFrame(1, blockOf('a'), true));
    receiver.bytes(xmodemFrame(1, blockOf('a'), true));
    EXPECT_EQ(receiver.takeSent(), ACK + ACK);
    receiver.bytes(xmodemFrame(2, blockOf('b'), true));
    receiver.bytes(EOT + EOT);
    EXPECT_EQ(receiver.file, text(blockOf('a')) + text(blockOf('b')));
    EXPECT_EQ(receiver.records, (std::vector<std::uint16_t>{1, 2}));
    EXPECT_EQ(receiver.resends, (std::vector<std::uint16_t>{0}));
    EXPECT_TRUE(receiver.step.completed);
}

// Block 0 at the start is refused, and so is a repeat of block 1 whose check is wrong; both
// refusals count, so resends ends at 2, and only the first block 1 is stored.
TEST_F(XmodemReceiveTest, DamagedRepeatOrBlockZeroAtTheStartIsRefused) {
    startReceiving(false);
    receiver.bytes(xmodemFrame(0, blockOf('z'), false));
    EXPECT_EQ(receiver.step.next, XmodemNext::PURGE);
    receiver.purged();
    receiver.bytes(xmodemFrame(1, blockOf('a'), false));
    std::string repeat = xmodemFrame(1, blockOf('a'), false);
    // The checksum is the frame's last byte; adding 1 to it breaks the check.
    repeat.back() = static_cast<char>(repeat.back() + 1);
    receiver.bytes(repeat);
    EXPECT_EQ(receiver.step.next, XmodemNext::PURGE);
    EXPECT_EQ(receiver.resends.back(), 2);
    EXPECT_EQ(receiver.file, text(blockOf('a')));
}

// Block numbers run 1 to 255, then 0 for record 256 and 1 for record 257, while records keep
// counting to 257; each of the 257 frames gets one ACK.
TEST_F(XmodemReceiveTest, BlockNumbersWrapAfter255AndRecordsKeepCounting) {
    startReceiving(true);
    for (int record = 1; record <= 257; ++record)
        receiver.bytes(xmodemFrame(static_cast<std::uint8_t>(record), blockOf(static_cast<char>(record)), true));
    EXPECT_EQ(receiver.sent, std::string(257, '\x06'));
    EXPECT_EQ(receiver.records.back(), 257);
    EXPECT_EQ(receiver.file.size(), 257u * 128);
    // static_cast<char>(257) is 1, so record 257's block is all 0x01 and starts at byte 256 * 128.
    EXPECT_EQ(receiver.file[256 * 128], '\x01');  // record 257, block number 1
}

// CAN CAN while asking counts as noise and flips the request twice; between frames it changes
// nothing. Only F10 (key(true)) cancels, even in the middle of a frame; it sends one CAN, shows
// Canceled, and the transfer ends as not completed.
TEST_F(XmodemReceiveTest, CancelIsNoiseButF10Cancels) {
    startReceiving(true);
    receiver.bytes(CAN + CAN);
    EXPECT_EQ(receiver.sent, NAK + "C");  // noise while asking turns the request over
    receiver.bytes(xmodemFrame(1, blockOf('a'), true));
    receiver.takeSent();
    receiver.bytes(CAN + CAN);
    EXPECT_FALSE(receiver.finished());
    EXPECT_EQ(receiver.sent, "");

    receiver.bytes(std::string("\x01\x02\xFD", 3) + "half a block");
    receiver.key(false);  // another key is thrown away
    EXPECT_FALSE(receiver.finished());
    receiver.key(true);
    EXPECT_EQ(receiver.sent, CAN);
    EXPECT_EQ(receiver.statuses, (std::vector<std::string_view>{"\x03" "Canceled"}));
    EXPECT_TRUE(receiver.finished());
    EXPECT_FALSE(receiver.step.completed);
}

TEST_F(XmodemReceiveTest, F10WhileAskingCancels) {
    startReceiving(true);
    receiver.key(true);
    EXPECT_EQ(receiver.sent, CAN);
    EXPECT_TRUE(receiver.finished());
    EXPECT_FALSE(receiver.step.completed);
}

// With `writable` at 200 the first block of 128 is written whole but the second only in part. The
// transfer then ends with the disk notice, and no ACK or CAN is sent for the block that failed.
TEST_F(XmodemReceiveTest, ShortWriteEndsWithTheDiskFullNoticeAndNoCancel) {
    startReceiving(true);
    receiver.writable = 200;
    receiver.bytes(xmodemFrame(1, blockOf('a'), true));
    EXPECT_EQ(receiver.takeSent(), ACK);
    receiver.bytes(xmodemFrame(2, blockOf('b'), true));
    EXPECT_TRUE(receiver.finished());
    EXPECT_FALSE(receiver.step.completed);
    EXPECT_EQ(receiver.step.notice, "\x03" "Error writing to disk--disk may be full");
    EXPECT_EQ(receiver.sent, "");
}

// ---- sending ----

class XmodemSendTest : public ::testing::Test {
protected:
    XmodemSender sender;
};

// The setting given to start does not matter: bytes before a request are ignored, even an ACK, and
// the first 'C' brings a 133-byte CRC frame while a NAK brings a 132-byte checksum frame.
TEST_F(XmodemSendTest, TheReceiversFirstRequestDecidesTheMode) {
    for (bool setting : {true, false}) {
        for (char request : {'C', '\x15'}) {
            XmodemSender fresh;
            fresh.file = "data";
            fresh.start(setting);
            EXPECT_EQ(fresh.resends, (std::vector<std::uint16_t>{0}));
            fresh.bytes("x" + ACK);  // ignored until a request comes
            EXPECT_EQ(fresh.sent, "");
            fresh.byte(static_cast<std::uint8_t>(request));
            EXPECT_EQ(fresh.sent.size(), request == 'C' ? 133u : 132u);
        }
    }
}

struct Padding {
    // Bytes in the file sent.
    std::size_t fileSize;
    // Frames expected before the EOT.
    std::size_t blocks;
    // File bytes in the last frame. 0 means a whole frame of SUB padding, as for 256 bytes (two
    // full blocks, then one of padding only) and for an empty file.
    std::size_t dataInLast;
};

void PrintTo(const Padding& padding, std::ostream* out) {
    *out << padding.fileSize << " bytes";
}

class XmodemPaddingTest : public ::testing::TestWithParam<Padding> {};

// Worked case: 300 bytes is 128 + 128 + 44, so three frames go out and the last ends in 84 SUB
// bytes.
TEST_P(XmodemPaddingTest, LastBlockIsFilledWithSub) {
    const Padding padding = GetParam();
    XmodemSender sender;
    for (std::size_t i = 0; i < padding.fileSize; ++i) sender.file.push_back(static_cast<char>('0' + i % 64));
    sender.start(true);
    sender.byte('C');
    std::string received;
    std::size_t frames = 0;
    // Frames are collected while the sender's output is a whole CRC frame; the frame number must
    // equal the count so far, and each frame is acknowledged to get the next.
    while (sender.sent.size() == 133) {
        const std::string frame = sender.takeSent();
        ++frames;
        EXPECT_EQ(static_cast<std::uint8_t>(frame[1]), frames);
        received += frame.substr(3, 128);
        sender.bytes(ACK);
    }
    EXPECT_EQ(sender.takeSent(), EOT);
    sender.bytes(ACK);
    EXPECT_TRUE(sender.step.completed);
    EXPECT_EQ(frames, padding.blocks);
    EXPECT_EQ(received.substr(0, padding.fileSize), sender.file);
    EXPECT_EQ(received.substr(padding.fileSize), std::string(128 - padding.dataInLast, '\x1a'));
}

INSTANTIATE_TEST_SUITE_P(FileSizes, XmodemPaddingTest,
                         ::testing::Values(Padding{300, 3, 44}, Padding{256, 3, 0}, Padding{0, 1, 0},
                                           Padding{127, 1, 127}, Padding{129, 2, 1}),
                         [](const auto& info) { return "Bytes" + std::to_string(info.param.fileSize); });

// A NAK, a CAN (even twice), or an unknown byte all bring the same frame again. Each one adds 1 to
// resends, so they run 0 to 4, while the record stays 1 until the ACK moves on to block 2.
TEST_F(XmodemSendTest, AnythingButAckSendsTheSameBlockAgain) {
    sender.file = std::string(200, 'q');
    sender.start(false);
    sender.byte('\x15');
    const std::string first = sender.takeSent();
    for (const std::string& reply : {NAK, CAN, CAN, std::string("?")}) {
        sender.bytes(reply);
        EXPECT_EQ(sender.takeSent(), first);
    }
    EXPECT_EQ(sender.resends, (std::vector<std::uint16_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(sender.records, (std::vector<std::uint16_t>{1, 1, 1, 1, 1}));
    sender.bytes(ACK);
    EXPECT_EQ(static_cast<std::uint8_t>(sender.takeSent()[1]), 2);
    EXPECT_EQ(sender.records.back(), 2);
}

// Anything but an ACK sends EOT again, so NAK followed by 'x' brings two EOTs, and only the ACK
// finishes with nothing more sent.
TEST_F(XmodemSendTest, EotGoesOutUntilItIsAcknowledged) {
    sender.start(true);
    sender.bytes("C");
    sender.takeSent();
    sender.bytes(ACK);
    EXPECT_EQ(sender.takeSent(), EOT);
    sender.bytes(NAK + "x");
    EXPECT_EQ(sender.takeSent(), EOT + EOT);
    EXPECT_FALSE(sender.finished());
    sender.bytes(ACK);
    EXPECT_TRUE(sender.finished());
    EXPECT_TRUE(sender.step.completed);
    EXPECT_EQ(sender.sent, "");
}

// After 255 acknowledged frames the 256th carries number 0 and complement 0xFF, while records
// shows 256.
TEST_F(XmodemSendTest, BlockNumbersWrapAfter255AndRecordsKeepCounting) {
    sender.file = std::string(300 * 128, 'r');
    sender.start(true);
    sender.bytes("C");
    for (int record = 1; record < 256; ++record) {
        sender.takeSent();
        sender.bytes(ACK);
    }
    const std::string frame = sender.takeSent();
    EXPECT_EQ(frame.substr(0, 3), std::string("\x01\x00\xFF", 3));
    EXPECT_EQ(sender.records.back(), 256);
}

// With checkKeys set, the sender stops at CHECK_KEY before each frame, with the record already
// counted. F10 there sends CAN in place of the frame.
TEST_F(XmodemSendTest, F10BeforeABlockOrWhileWaitingCancels) {
    sender.checkKeys = true;
    sender.file = "data";
    sender.start(true);
    sender.bytes("C");
    ASSERT_EQ(sender.step.next, XmodemNext::CHECK_KEY);
    EXPECT_EQ(sender.records, (std::vector<std::uint16_t>{1}));
    sender.key(true);
    EXPECT_EQ(sender.sent, CAN);  // the block did not go out
    EXPECT_EQ(sender.statuses, (std::vector<std::string_view>{"\x03" "Canceled"}));
    EXPECT_FALSE(sender.step.completed);

    // F10 while waiting for a block's ACK also cancels; the end is not reported as unconfirmed,
    // because a block is still unacknowledged.
    XmodemSender waiting;
    waiting.start(true);
    waiting.bytes("C");
    waiting.takeSent();
    waiting.key(true);
    EXPECT_EQ(waiting.sent, CAN);
    EXPECT_TRUE(waiting.finished());
    EXPECT_FALSE(waiting.step.endUnconfirmed);
}

// A receiver may leave without the ACK of the EOT reaching us: EOT goes
// again after 10 silent seconds, 10 times in all; then, or on F10, every
// block having been acknowledged, the file was sent without its end confirmed.
TEST_F(XmodemSendTest, AnEotNeverAcknowledgedEndsAsSentButUnconfirmed) {
    // The first EOT waits 1000 hundredths. The NAK brings one more EOT and the 8 timeouts bring 8,
    // so 9 are collected here, 10 in all with the first. The next timeout sends nothing and ends
    // as unconfirmed.
    sender.start(true);
    sender.bytes("C");
    sender.takeSent();
    sender.bytes(ACK);
    EXPECT_EQ(sender.takeSent(), EOT);
    EXPECT_EQ(sender.step.hundredths, 1000);
    sender.bytes(NAK);
    for (int again = 0; again < 8; ++again) sender.timeOut();
    EXPECT_EQ(sender.takeSent(), std::string(9, '\x04'));
    EXPECT_FALSE(sender.finished());
    sender.timeOut();
    EXPECT_EQ(sender.sent, "");
    EXPECT_TRUE(sender.finished());
    EXPECT_FALSE(sender.step.completed);
    EXPECT_TRUE(sender.step.endUnconfirmed);

    // The ACK arrives before takeSent, so the EOT is already out when F10 comes; every block was
    // acknowledged, so it still ends as unconfirmed rather than as a failure.
    XmodemSender cancelled;
    cancelled.start(true);
    cancelled.bytes("C");
    cancelled.bytes(ACK);
    cancelled.takeSent();
    cancelled.key(true);
    EXPECT_EQ(cancelled.sent, CAN);
    EXPECT_TRUE(cancelled.finished());
    EXPECT_FALSE(cancelled.step.completed);
    EXPECT_TRUE(cancelled.step.endUnconfirmed);
}

// The file cannot be read to its end: the receiver is told with CAN CAN.
TEST_F(XmodemSendTest, AReadErrorCancelsTheTransfer) {
    sender.file = std::string(300, 'f');
    // The first frame still goes out whole; on its ACK the failed read brings CAN CAN in place of
    // a second frame, with the read error notice.
    sender.failReadAt = 1;
    sender.start(true);
    sender.bytes("C");
    EXPECT_EQ(sender.takeSent().size(), 133u);
    sender.bytes(ACK);
    EXPECT_EQ(sender.sent, CAN + CAN);
    EXPECT_TRUE(sender.finished());
    EXPECT_FALSE(sender.step.completed);
    EXPECT_EQ(sender.step.notice, "\x03" "Error reading the file");
}

}  // namespace
