/*
 * Tests the serial port over a FakeLine. It covers opening (rate, format and which slot serves
 * COM2), receiving into a ring with XON/XOFF or RTS flow control, sending under the CTS, room and
 * keyboard rules, and the control lines. Each test opens a port, plays the remote with receive,
 * and checks what the FakeLine recorded: bytes sent, writes, opens, closes and RTS or DTR levels.
 * receive returns only after the reader has stored the bytes. The marks follow from the counts:
 * the 3701st stored byte holds the remote, and a poll that finds 499 left releases it; 500 left
 * still holds.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "serial/flow_control.h"
#include "serial_fixture.h"

namespace {

using SerialPortOpen = SerialFixture;

// A refused rate must not reach the line at all, which the unchanged open count proves.
TEST_F(SerialPortOpen, OnlyTheEightRatesOpenAndAnyOtherIsRefusedBeforeTheLineIsTouched) {
    for (std::uint32_t baud : {110u, 150u, 300u, 600u, 1200u, 2400u, 4800u, 9600u}) {
        EXPECT_EQ(openPort(0, baud, 8, 1, Parity::NONE, HandshakeMode::XON_XOFF), OpenPortResult::OPENED) << baud;
        EXPECT_EQ(line.format.baud, baud);
        closePort(false);
    }
    // Kept so the refused rates below can be shown not to open the line.
    const int opens = line.opens;
    for (std::uint32_t baud : {0u, 75u, 1201u, 19200u, 38400u}) {
        EXPECT_EQ(openPort(0, baud, 8, 1, Parity::NONE, HandshakeMode::XON_XOFF), OpenPortResult::BAUD_NOT_SUPPORTED)
            << baud;
    }
    EXPECT_EQ(line.opens, opens);
}

TEST_F(SerialPortOpen, FormatReachesTheLine) {
    struct Case {
        int dataBits;
        int stopBits;
        Parity parity;
        char letter;
    };
    // The letters are as the line receives them: ONE arrives as 'M' and ZERO as 'S'.
    for (const Case c : {Case{7, 2, Parity::EVEN, 'E'}, Case{8, 1, Parity::NONE, 'N'}, Case{7, 1, Parity::ODD, 'O'},
                         Case{7, 1, Parity::ONE, 'M'}, Case{7, 1, Parity::ZERO, 'S'}}) {
        ASSERT_EQ(openPort(0, 2400, c.dataBits, c.stopBits, c.parity, HandshakeMode::XON_XOFF), OpenPortResult::OPENED);
        EXPECT_EQ(line.format.dataBits, c.dataBits);
        EXPECT_EQ(line.format.stopBits, c.stopBits);
        EXPECT_EQ(line.format.parity, c.letter);
        closePort(false);
    }
}

// SetUp left slot 1 empty, so asking for COM2 opens the COM1 line, once.
TEST_F(SerialPortOpen, Com2FallsBackToCom1WhenItsSlotIsEmpty) {
    EXPECT_EQ(openPort(1, 1200, 8, 1, Parity::NONE, HandshakeMode::XON_XOFF), OpenPortResult::OPENED);
    EXPECT_EQ(line.opens, 1);
}

TEST_F(SerialPortOpen, Com2ItsOwnLineWhenItHasOne) {
    FakeLine second;
    setPortEntry(1, {&second, {}});
    EXPECT_EQ(openPort(1, 1200, 8, 1, Parity::NONE, HandshakeMode::XON_XOFF), OpenPortResult::OPENED);
    EXPECT_EQ(second.opens, 1);
    EXPECT_EQ(line.opens, 0);
    // Leaves the port shut before the local FakeLine goes out of scope.
    shutDownPort();
}

TEST_F(SerialPortOpen, NoPortAndWhy) {
    // Both slots empty.
    setPortEntry(0, {});
    EXPECT_EQ(openPort(1, 1200, 8, 1, Parity::NONE, HandshakeMode::XON_XOFF), OpenPortResult::NO_SERIAL_PORT);
    // With no entry and no reason given, the failure text is empty.
    EXPECT_EQ(portFailureText(), "");
    // A port that is configured but cannot be used does not fall back.
    setPortEntry(0, {&line, {}});
    setPortEntry(1, {nullptr, "built-in modem not available"});
    EXPECT_EQ(openPort(1, 1200, 8, 1, Parity::NONE, HandshakeMode::XON_XOFF), OpenPortResult::NO_SERIAL_PORT);
    EXPECT_EQ(portFailureText(), "built-in modem not available");
    // The configured but unusable COM2 does not fall back, so the COM1 line is never opened.
    EXPECT_EQ(line.opens, 0);
    // The line itself refuses.
    line.openFailure = "/dev/ttyS7: cannot open: Permission denied";
    EXPECT_EQ(openPort(0, 1200, 8, 1, Parity::NONE, HandshakeMode::XON_XOFF), OpenPortResult::NO_SERIAL_PORT);
    EXPECT_EQ(portFailureText(), "/dev/ttyS7: cannot open: Permission denied");
    // After a failed open, pollReceive reports nothing waiting.
    EXPECT_EQ(pollReceive(), 0);
}

using SerialReceive = SerialFixture;

TEST_F(SerialReceive, BytesArriveInOrderAndWakeTheProgram) {
    openCom1();
    EXPECT_EQ(pollReceive(), 0);
    // The explicit length 16 keeps the trailing zero byte, which a C string would drop. Both 0xFF
    // and zero must come through like any other byte.
    receive(std::string("CONNECT 1200\r\n\xFF\x00", 16));
    EXPECT_EQ(readAll(), std::string("CONNECT 1200\r\n\xFF\x00", 16));
    receive("abcdef");
    std::uint8_t block[4];
    // readBytes returns at most the count asked for and leaves the rest in the ring for readAll.
    ASSERT_EQ(readBytes(block, sizeof block), 4u);
    EXPECT_EQ(std::string(block, block + 4), "abcd");
    EXPECT_EQ(readAll(), "ef");
}

// An XOFF from the remote (0x13 at the end of the data) sets a mark. Reopening empties the data
// but keeps the mark; only clearXoffReceived clears it.
TEST_F(SerialReceive, OpeningEmptiesTheRingButKeepsTheXoffMark) {
    openCom1();
    receive("left over\x13");
    ASSERT_TRUE(xoffReceived());
    closePort(false);
    openCom1();
    EXPECT_EQ(pollReceive(), 0);
    EXPECT_TRUE(xoffReceived());
    clearXoffReceived();
    EXPECT_FALSE(xoffReceived());
}

// After hangUp, the byte already stored is still read. The next readByte returns 0 instead of
// blocking.
TEST_F(SerialReceive, ReadByteAfterTheLineEndedDoesNotWaitForever) {
    openCom1();
    receive("x");
    line.hangUp();
    EXPECT_EQ(readByte(), 'x');
    EXPECT_EQ(readByte(), 0);
}

// 3700 stored bytes send nothing. The 3701st sends one XOFF, and 100 more while held send no
// second one. With 3801 stored, reading 3301 leaves 500, still held; one more read leaves 499, and
// that poll sends the XON. RTS is never touched in this mode.
TEST_F(SerialReceive, XonXoffModeSendsOneXoffAtTheHighMarkAndOneXonBelowTheLowMark) {
    openCom1(HandshakeMode::XON_XOFF);
    receive(3700, 'a');
    EXPECT_EQ(pollReceive(), 1);
    EXPECT_EQ(line.sent(), "");
    receive(1, 'a');
    EXPECT_EQ(pollReceive(), 1);
    EXPECT_EQ(line.sent(), "\x13");
    receive(100, 'a');
    EXPECT_EQ(pollReceive(), 1);
    EXPECT_EQ(line.sent(), "\x13");

    std::string drained(3301, '\0');
    // 3700 + 1 + 100 = 3801 stored, so reading 3301 leaves 500.
    ASSERT_EQ(readBytes(reinterpret_cast<std::uint8_t*>(drained.data()), drained.size()), 3301u);  // 500 left
    EXPECT_EQ(pollReceive(), 1);
    EXPECT_EQ(line.sent(), "\x13");
    (void)readByte();  // 499 left
    EXPECT_EQ(pollReceive(), 1);
    EXPECT_EQ(line.sent(), "\x13\x11");
    EXPECT_TRUE(line.rtsLevels.empty());
}

// Of the 3701 stored bytes, 3201 reads leave 500 and the hold stays. The read that leaves 499
// makes the very next poll send the XON.
TEST_F(SerialReceive, ByteByByteTheXonComesAtTheFirstLookBelowTheLowMark) {
    openCom1(HandshakeMode::XON_XOFF);
    receive(3701, 'a');
    EXPECT_EQ(pollReceive(), 1);
    EXPECT_EQ(line.sent(), "\x13");
    for (int i = 0; i < 3201; ++i) {
        ASSERT_EQ(pollReceive(), 1);
        ASSERT_EQ(readByte(), 'a');
    }
    EXPECT_EQ(pollReceive(), 1) << "500 left";
    EXPECT_EQ(line.sent(), "\x13");
    EXPECT_EQ(readByte(), 'a');
    EXPECT_EQ(pollReceive(), 1) << "499 left";
    EXPECT_EQ(line.sent(), "\x13\x11");
    EXPECT_EQ(readAll(), std::string(499, 'a'));
}

// The same marks in RTS mode: RTS drops at the 3701st byte and rises once 3701 - 3202 = 499 are
// left. No XOFF or XON bytes go on the line.
TEST_F(SerialReceive, RtsModeDropsAndRaisesRtsAndSendsNothing) {
    openCom1(HandshakeMode::RTS_CTS);
    receive(3701, 'a');
    EXPECT_EQ(pollReceive(), 1);
    EXPECT_EQ(line.rtsLevels, std::vector<bool>{false});
    std::string drained(3202, '\0');
    ASSERT_EQ(readBytes(reinterpret_cast<std::uint8_t*>(drained.data()), drained.size()), 3202u);
    EXPECT_EQ(pollReceive(), 1);
    EXPECT_EQ(line.rtsLevels, (std::vector<bool>{false, true}));
    EXPECT_EQ(line.sent(), "");
}

// The program may be away from the line (a help page, a prompt, the shell):
// the reader holds the remote back itself, at the byte that crosses the mark.
TEST_F(SerialReceive, TheHoldReachesTheLineWithoutTheProgramLooking) {
    // There is no poll between receive and the checks, so the XOFF must come from the reader
    // itself at the crossing byte.
    openCom1(HandshakeMode::XON_XOFF);
    receive(3700, 'a');
    EXPECT_EQ(line.sent(), "");
    receive(1, 'a');
    EXPECT_EQ(line.sent(), "\x13");
    receive(300, 'a');
    EXPECT_EQ(line.sent(), "\x13");
    closePort(false);

    // In RTS mode the reader drops RTS itself. The only sent byte is still the XOFF from the first
    // open.
    openCom1(HandshakeMode::RTS_CTS);
    receive(3701, 'a');
    EXPECT_EQ(line.rtsLevels, std::vector<bool>{false});
    EXPECT_EQ(line.sent(), "\x13");
}

// An XOFF the line could not take when the mark was crossed goes with the
// next block the reader receives.
TEST_F(SerialReceive, AnXoffTheLineCouldNotTakeGoesWithTheNextBlock) {
    openCom1(HandshakeMode::XON_XOFF);
    // With CTS low the XOFF cannot go when the mark is crossed, so it stays owed.
    line.setCts(false);
    receive(3701, 'a');
    EXPECT_EQ(line.sent(), "");
    line.setCts(true);
    // The next block wakes the reader, which sends the owed XOFF first now that CTS is high.
    receive(1, 'a');
    EXPECT_EQ(line.sent(), "\x13");
}

// An owed XOFF needs both CTS and room. With room 0 it is held back, yet a waiting key does not
// make it be given up. Once room is -1, the value the send tables use for a ready line, the next
// poll sends it.
TEST_F(SerialReceive, AnXoffTheLineCannotTakeStaysOwedEvenWithAKeyWaiting) {
    openCom1();
    keyDown = true;
    line.setCts(false);
    receive(3701, 'a');
    EXPECT_EQ(pollReceive(), 1);
    line.setRoom(0);
    line.setCts(true);
    EXPECT_EQ(pollReceive(), 1);
    EXPECT_EQ(line.sent(), "");
    line.setRoom(-1);
    EXPECT_EQ(pollReceive(), 1);
    EXPECT_EQ(line.sent(), "\x13");
}

// 6000 bytes is well past the high mark, so the reader must hold the rest on the line while the
// test takes up to 300 at a time. Every byte must arrive, in order. The idle count stops the loop
// after 2000 empty reads of 1 ms each, so a stall fails the test instead of hanging it.
TEST_F(SerialReceive, AFullRingHoldsTheRestOnTheLineAndLosesNothing) {
    openCom1();
    std::string sent;
    // The pattern repeats every 251 bytes, so a lost, doubled or reordered stretch shows in the
    // comparison unless its length is a multiple of 251.
    for (int i = 0; i < 6000; ++i) sent += static_cast<char>(i % 251);
    line.deliver(sent);
    std::string got;
    std::uint8_t block[300];
    for (int idle = 0; got.size() < sent.size() && idle < 2000;) {
        const std::size_t n = readBytes(block, sizeof block);
        got.append(block, block + n);
        if (n == 0) {
            ++idle;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ASSERT_EQ(got.size(), sent.size());
    EXPECT_TRUE(got == sent);
}

// Many ringfuls read one byte at a time through pollReceive and readByte. The idle cap is 5000
// empty polls.
TEST_F(SerialReceive, ManyRingsFullReadByteByByteArriveWholeAndInOrder) {
    openCom1();
    std::string sent;
    for (int i = 0; i < 200000; ++i) sent += static_cast<char>((i * 7 + i / 251) % 256);
    line.deliver(sent);
    std::string got;
    for (int idle = 0; got.size() < sent.size() && idle < 5000;) {
        if (pollReceive() == 0) {
            ++idle;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        got += static_cast<char>(readByte());
    }
    ASSERT_EQ(got.size(), sent.size());
    EXPECT_TRUE(got == sent);
}

using SerialSend = SerialFixture;

// sendByte: the line's state and the keyboard's, and whether the byte went.
struct SendCase {
    const char* name;
    bool cts;
    // -1 is the ready case in each table and 0 is no room at all.
    long room;
    bool key;
    // Whether 'A' reached the line.
    bool sent;
};

class SendRule : public SerialFixture, public ::testing::WithParamInterface<SendCase> {};

// The table says a waiting key makes sendByte give up only when the line cannot take the byte,
// because CTS is low or there is no room. A ready line sends the byte even with a key down.
TEST_P(SendRule, AWaitingKeyGivesUpOnlyAByteTheLineCannotTake) {
    const SendCase& c = GetParam();
    openCom1();
    line.setCts(c.cts);
    line.setRoom(c.room);
    keyDown = c.key;
    sendByte('A');
    EXPECT_EQ(line.sent(), c.sent ? "A" : "");
}

INSTANTIATE_TEST_SUITE_P(Rules, SendRule,
                         ::testing::Values(SendCase{"ReadyNoKey", true, -1, false, true},
                                           SendCase{"ReadyWithKey", true, -1, true, true},
                                           SendCase{"CtsLowWithKey", false, -1, true, false},
                                           SendCase{"NoRoomWithKey", true, 0, true, false}),
                         [](const ::testing::TestParamInfo<SendCase>& info) { return std::string(info.param.name); });

// sendBytes: the same rule for a block; what the line takes goes, a waiting
// key gives up only the rest.
struct BlockSendCase {
    const char* name;
    bool cts;
    long room;
    bool key;
    // What the line receives of "ABCDEF".
    const char* sent;
};

class BlockSendRule : public SerialFixture, public ::testing::WithParamInterface<BlockSendCase> {};

// With room 4 the first four bytes go and the waiting key gives up only "EF". With CTS low or no
// room, nothing goes.
TEST_P(BlockSendRule, AWaitingKeyGivesUpOnlyWhatTheLineCannotTake) {
    const BlockSendCase& c = GetParam();
    openCom1();
    line.setCts(c.cts);
    line.setRoom(c.room);
    keyDown = c.key;
    sendBytes("ABCDEF");
    EXPECT_EQ(line.sent(), c.sent);
}

INSTANTIATE_TEST_SUITE_P(Rules, BlockSendRule,
                         ::testing::Values(BlockSendCase{"ReadyWithKey", true, -1, true, "ABCDEF"},
                                           BlockSendCase{"PartRoomWithKey", true, 4, true, "ABCD"},
                                           BlockSendCase{"NoRoomWithKey", true, 0, true, ""},
                                           BlockSendCase{"CtsLowWithKey", false, -1, true, ""}),
                         [](const ::testing::TestParamInfo<BlockSendCase>& info) { return std::string(info.param.name); });

// CTS was low when the 3701st byte crossed the mark, so an XOFF is owed. Once ctsAfter lets CTS
// return, the XOFF goes first and then the 133-byte frame in a single write, two writes in all.
TEST_F(SerialSend, ABlockGoesOutInOneWriteAfterAnOwedXoff) {
    openCom1();
    line.setCts(false);
    receive(3701, 'a');
    EXPECT_EQ(pollReceive(), 1);
    line.ctsAfter(3);
    const std::string frame(133, '\x1A');
    sendBytes(frame);
    EXPECT_EQ(line.sent(), "\x13" + frame);
    EXPECT_EQ(line.writes(), 2);  // the XOFF, then the frame
}

// With a ready line, a key that is down does not stop any of the bytes, so typed-ahead text
// reaches the line whole.
TEST_F(SerialSend, TypedAheadTextGoesOutWhole) {
    openCom1();
    keyDown = true;
    for (char c : std::string("ATDT5551212\r")) sendByte(static_cast<std::uint8_t>(c));
    EXPECT_EQ(line.sent(), "ATDT5551212\r");
}

// Each wait for CTS goes through the delay hook. onDelay presses a key during the third delay, so
// sendByte gives up after exactly three delays and sends nothing.
TEST_F(SerialSend, WaitsForCtsUntilAKeyIsPressed) {
    openCom1();
    line.setCts(false);
    onDelay = [] {
        if (delays.size() == 3) keyDown = true;
    };
    sendByte('A');
    EXPECT_EQ(line.sent(), "");
    EXPECT_EQ(delays.size(), 3u);
}

// A line whose other end has gone (a pseudo-terminal shows no CTS then)
// takes nothing more: the byte is dropped at once, not waited on until a key.
TEST_F(SerialSend, ALineThatHasEndedDropsTheByteWithoutWaiting) {
    // readByte returning 0 first lets the reader see the end. sendByte then drops the byte without
    // calling the delay hook at all, so the key set on a twentieth delay never comes into play.
    openCom1();
    line.setCts(false);
    line.hangUp();
    ASSERT_EQ(readByte(), 0) << "the reader has seen the end";
    onDelay = [] {
        if (delays.size() == 20) keyDown = true;
    };
    sendByte('A');
    EXPECT_EQ(line.sent(), "");
    EXPECT_TRUE(delays.empty());
}

// With no key down, sendByte keeps waiting through delays until CTS rises, then sends.
TEST_F(SerialSend, SendsOnceCtsComesBack) {
    openCom1();
    line.ctsAfter(4);
    sendByte('A');
    EXPECT_EQ(line.sent(), "A");
    EXPECT_FALSE(delays.empty());
}

// The XOFF owed from the mark crossing goes out before the byte, in that order.
TEST_F(SerialSend, AnOwedXoffGoesBeforeTheNextByte) {
    openCom1();
    line.setCts(false);
    receive(3701, 'a');
    EXPECT_EQ(pollReceive(), 1);
    line.setCts(true);
    sendByte('A');
    EXPECT_EQ(line.sent(), "\x13" "A");
}

// A key is down, yet sendReply waits for CTS and sends the reply whole.
TEST_F(SerialSend, RepliesWaitForTheLineWhateverTheKeyboardSays) {
    openCom1();
    keyDown = true;
    line.ctsAfter(3);
    sendReply("\x1B[0n");
    EXPECT_EQ(line.sent(), "\x1B[0n");
}

// sendByteNow sends even with CTS low. closePort(true) records no close, and sendByteNow still
// reaches the line afterwards.
TEST_F(SerialSend, SendByteNowIgnoresCtsAndStillWorksAfterClosingWithTheLineUp) {
    openCom1();
    line.setCts(false);
    sendByteNow('A');
    closePort(true);
    EXPECT_TRUE(line.closes.empty());
    sendByteNow(0x13);
    EXPECT_EQ(line.sent(), "A\x13");
}

using SerialControls = SerialFixture;

// closePort(false) records a close with false; closePort(true) records none. Opening while held
// sets the new format (one formatsSet entry, baud 2400) without a third open. shutDownPort finally
// closes the held line, recorded as true.
TEST_F(SerialControls, ClosingDropsTheLineUnlessItIsKeptUp) {
    openCom1();
    closePort(false);
    EXPECT_EQ(line.closes, std::vector<bool>{false});
    openCom1();
    closePort(true);
    EXPECT_EQ(line.closes, std::vector<bool>{false});
    // Opened again while held: reconfigured, not reopened.
    ASSERT_EQ(openPort(0, 2400, 7, 1, Parity::EVEN, HandshakeMode::XON_XOFF), OpenPortResult::OPENED);
    EXPECT_EQ(line.opens, 2);
    ASSERT_EQ(line.formatsSet.size(), 1u);
    EXPECT_EQ(line.formatsSet[0].baud, 2400u);
    closePort(true);
    shutDownPort();
    EXPECT_EQ(line.closes, (std::vector<bool>{false, true}));
}

// With carrier up, carrierPresent looks once. With carrier down it looks 5001 times before
// reporting none. With carrierAfter = 100 it finds carrier on the 100th look. forceCarrier makes
// it report carrier without looking, until the port is opened again.
TEST_F(SerialControls, CarrierRule) {
    openCom1();
    line.carrier = true;
    EXPECT_TRUE(carrierPresent());
    EXPECT_EQ(line.carrierLooks, 1);

    line.carrier = false;
    line.carrierLooks = 0;
    EXPECT_FALSE(carrierPresent());
    EXPECT_EQ(line.carrierLooks, 5001);

    line.carrierLooks = 0;
    line.carrierAfter = 100;
    EXPECT_TRUE(carrierPresent());
    EXPECT_EQ(line.carrierLooks, 100);

    line.carrierAfter = -1;
    line.carrierLooks = 0;
    forceCarrier();
    EXPECT_TRUE(carrierPresent());
    EXPECT_EQ(line.carrierLooks, 0);
    closePort(false);
    openCom1();
    EXPECT_FALSE(carrierPresent());
}

// pulseDtr drops and then raises DTR, with one delay of 25 hundredths through the hook. sendBreak
// asks the line for a break of 50.
TEST_F(SerialControls, DtrPulseAndBreak) {
    openCom1();
    pulseDtr();
    EXPECT_EQ(line.dtrLevels, (std::vector<bool>{false, true}));
    EXPECT_EQ(delays, std::vector<std::uint16_t>{25});
    sendBreak();
    EXPECT_EQ(line.breaks, std::vector<int>{50});
}

}  // namespace
