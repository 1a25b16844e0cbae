/*
 * Drives a TelnetLink entirely in memory: telnetReceive feeds bytes from the far end, telnetSend
 * feeds local data, and the tests read back what the link queued in toRemote (wire bytes) and
 * toLocal (decoded data). The cases cover the opening requests, option refusals, IAC doubling, CR
 * handling outside binary mode, terminal-type and window-size answers, and input that is split,
 * malformed or random. Such input must never set failed or let protocol bytes reach the data.
 */
#include "host/telnet_link.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

// Telnet command bytes; the option numbers below are the protocol's standard ones.
constexpr char IAC = '\xff';
constexpr char WILL = '\xfb';
constexpr char WONT = '\xfc';
constexpr char DO = '\xfd';
constexpr char DONT = '\xfe';
constexpr char SB = '\xfa';
constexpr char SE = '\xf0';
constexpr char BINARY = 0;
constexpr char ECHO = 1;
constexpr char SGA = 3;
constexpr char TTYPE = 24;
constexpr char NAWS = 31;
constexpr char COMPRESS2 = 86;

// Building from chars keeps embedded zero bytes, which a string literal would end at.
std::string bytes(std::initializer_list<char> list) {
    return std::string(list);
}

void receive(TelnetLink& link, std::string_view text) {
    telnetReceive(link, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

void send(TelnetLink& link, std::string_view text) {
    telnetSend(link, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// Everything the link wanted sent, taken away.
std::string sent(TelnetLink& link) {
    return std::exchange(link.toRemote, {});
}

// Exchanging with an empty string leaves each check only the data decoded since the previous one.
std::string received(TelnetLink& link) {
    return std::exchange(link.toLocal, {});
}

// A link whose far end agreed to binary mode both ways.
void agreeBinary(TelnetLink& link) {
    // The opening requests are dropped first, so the check below sees only replies to the two
    // agreements.
    sent(link);
    receive(link, bytes({IAC, DO, BINARY, IAC, WILL, BINARY}));
    ASSERT_EQ(sent(link), "") << "answers to our own requests need no reply";
    ASSERT_TRUE(link.transmitBinary);
    ASSERT_TRUE(link.receiveBinary);
}

TEST(TelnetLink, BothEndsOpenByAskingForBinaryAndSuppressGoAhead) {
    const std::string opening =
        bytes({IAC, WILL, BINARY, IAC, DO, BINARY, IAC, WILL, SGA, IAC, DO, SGA});
    TelnetLink caller(TelnetRole::CALLER);
    EXPECT_EQ(sent(caller), opening);
    TelnetLink answerer(TelnetRole::ANSWERER);
    EXPECT_EQ(sent(answerer), opening);
    // Sending the opening requests does not count as a failure.
    EXPECT_FALSE(caller.failed);
}

// Once binary is agreed, each outgoing 0xFF is doubled, so five bytes with three IACs become
// eight; incoming pairs collapse to one, and CR NUL passes unchanged.
TEST(TelnetLink, IacIsDoubledOutAndUndoubledIn) {
    TelnetLink link(TelnetRole::CALLER);
    agreeBinary(link);
    send(link, bytes({'a', IAC, 'b', IAC, IAC}));
    EXPECT_EQ(sent(link), bytes({'a', IAC, IAC, 'b', IAC, IAC, IAC, IAC}));
    receive(link, bytes({'a', IAC, IAC, 'b', IAC, IAC, '\r', '\0'}));
    EXPECT_EQ(received(link), bytes({'a', IAC, 'b', IAC, '\r', '\0'}));
}

TEST(TelnetLink, TwoLinksCarryEveryByteValue) {
    TelnetLink caller(TelnetRole::CALLER);
    TelnetLink answerer(TelnetRole::ANSWERER);
    // Let the two negotiate until neither has more to say.
    for (int round = 0; round < 10; ++round) {
        const std::string toAnswerer = sent(caller);
        const std::string toCaller = sent(answerer);
        if (toAnswerer.empty() && toCaller.empty()) break;
        receive(answerer, toAnswerer);
        receive(caller, toCaller);
    }
    ASSERT_TRUE(caller.transmitBinary && caller.receiveBinary);
    ASSERT_TRUE(answerer.transmitBinary && answerer.receiveBinary);
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    all += "\r\n\r\0\r";
    send(caller, all);
    receive(answerer, sent(caller));
    EXPECT_EQ(received(answerer), all);
    send(answerer, all);
    receive(caller, sent(answerer));
    EXPECT_EQ(received(caller), all);
}

// With binary refused both ways, a lone CR goes out as CR NUL while CR LF stays, so the 7 bytes
// "a\rb\r\nc\r" become 9. Incoming CR NUL loses its NUL even when the NUL comes in the next read.
TEST(TelnetLink, OutsideBinaryModeCrTravelsAsCrNul) {
    TelnetLink link(TelnetRole::CALLER);
    sent(link);
    receive(link, bytes({IAC, DONT, BINARY, IAC, WONT, BINARY}));
    sent(link);
    send(link, "a\rb\r\nc\r");
    EXPECT_EQ(sent(link), std::string("a\r\0b\r\nc\r\0", 9));
    receive(link, std::string("x\r\0y\r\nz\r", 8));
    receive(link, std::string("\0w", 2));
    EXPECT_EQ(received(link), "x\ry\r\nz\rw");
}

// WILL ECHO from the far end is accepted by the caller and refused by the answerer. Every other
// offer here gets the negative reply: DONT for WILL, WONT for DO.
TEST(TelnetLink, OptionsOutsideTheTableAreRefused) {
    struct Case {
        TelnetRole role;
        std::string offer;
        std::string reply;
    } cases[] = {
        {TelnetRole::CALLER, bytes({IAC, WILL, char(200)}), bytes({IAC, DONT, char(200)})},
        {TelnetRole::CALLER, bytes({IAC, DO, char(99)}), bytes({IAC, WONT, char(99)})},
        {TelnetRole::CALLER, bytes({IAC, DO, ECHO}), bytes({IAC, WONT, ECHO})},
        {TelnetRole::CALLER, bytes({IAC, DO, '\x22'}), bytes({IAC, WONT, '\x22'})},  // linemode
        {TelnetRole::CALLER, bytes({IAC, WILL, ECHO}), bytes({IAC, DO, ECHO})},
        {TelnetRole::ANSWERER, bytes({IAC, WILL, ECHO}), bytes({IAC, DONT, ECHO})},
        {TelnetRole::ANSWERER, bytes({IAC, DO, TTYPE}), bytes({IAC, WONT, TTYPE})},
        {TelnetRole::ANSWERER, bytes({IAC, DO, NAWS}), bytes({IAC, WONT, NAWS})},
        // A refusal of something never asked for needs no answer.
        {TelnetRole::CALLER, bytes({IAC, WONT, char(200)}), ""},
    };
    for (const Case& c : cases) {
        TelnetLink link(c.role);
        sent(link);
        receive(link, c.offer);
        // The failure message prints the command and option numbers of the offer.
        EXPECT_EQ(sent(link), c.reply) << static_cast<int>(c.offer[1]) << " "
                                       << static_cast<int>(c.offer[2]);
        EXPECT_EQ(received(link), "");
    }
}

// A terminal-type SEND (1) gets IS (0) with ANSI. Agreeing to window size sends the size at once
// as two 16-bit big-endian values: 80 columns, 24 rows.
TEST(TelnetLink, CallerAnswersTerminalTypeAndWindowSize) {
    TelnetLink link(TelnetRole::CALLER);
    sent(link);
    receive(link, bytes({IAC, DO, TTYPE}));
    EXPECT_EQ(sent(link), bytes({IAC, WILL, TTYPE}));
    receive(link, bytes({IAC, SB, TTYPE, 1, IAC, SE}));
    EXPECT_EQ(sent(link), bytes({IAC, SB, TTYPE, 0, 'A', 'N', 'S', 'I', IAC, SE}));
    receive(link, bytes({IAC, DO, NAWS}));
    EXPECT_EQ(sent(link), bytes({IAC, WILL, NAWS, IAC, SB, NAWS, 0, 80, 0, 24, IAC, SE}));
}

// Without an earlier DO TTYPE, a SEND request gets no reply.
TEST(TelnetLink, TerminalTypeIsToldOnlyAfterItWasAgreed) {
    TelnetLink link(TelnetRole::CALLER);
    sent(link);
    receive(link, bytes({IAC, SB, TTYPE, 1, IAC, SE}));
    EXPECT_EQ(sent(link), "");
}

// Each bad sequence is dropped and the data around it survives: an unknown command byte after IAC,
// a terminal-type request with bad bytes, a subnegotiation for an unknown option with an escaped
// IAC inside, a stray SE, and a break command.
TEST(TelnetLink, GarbageFromTheFarEndIsSkipped) {
    TelnetLink link(TelnetRole::CALLER);
    sent(link);
    receive(link, bytes({'x', IAC, '\x17', 'y'}));  // IAC with no known command after it
    receive(link, bytes({IAC, SB, TTYPE, 7, 7, IAC, SE, 'z'}));  // bad terminal-type request
    receive(link, bytes({IAC, SB, char(200), 'q', IAC, IAC, 'q', IAC, SE, 'w'}));
    receive(link, bytes({IAC, SE, IAC, '\xf3', 'v'}));  // SE out of place, a break
    EXPECT_EQ(received(link), "xyzwv");
    EXPECT_FALSE(link.failed);
}

// An escaped IAC and a DO split across reads are still decoded, and the refusal of option 99
// follows once its last byte has arrived.
TEST(TelnetLink, SequencesSplitAcrossReadsAndCutOffAtTheEnd) {
    TelnetLink link(TelnetRole::CALLER);
    sent(link);
    receive(link, bytes({'a', IAC}));
    receive(link, bytes({IAC, 'b', IAC}));
    receive(link, bytes({DO}));
    receive(link, bytes({char(99), 'c', IAC, SB, TTYPE}));
    EXPECT_EQ(received(link), bytes({'a', IAC, 'b', 'c'}));
    EXPECT_EQ(sent(link), bytes({IAC, WONT, char(99)}));
    // The far end closes here, in the middle of a subnegotiation: what came
    // before it was delivered, nothing of the cut sequence leaks out.
    EXPECT_EQ(received(link), "");
    EXPECT_FALSE(link.failed);
}

// What a subnegotiation holds is never data: not when it is too long for the
// link, not when it is malformed (it ends at the next IAC SE), and not when it
// is for an option the link never agreed to (compression among them).
TEST(TelnetLink, SubnegotiationsNeverReachTheData) {
    const std::string longBody(20000, 'x');
    struct Case {
        const char* what;
        TelnetRole role;
        std::string input;
    } cases[] = {
        {"longer than any buffer", TelnetRole::CALLER,
         bytes({IAC, SB, char(200)}) + longBody + bytes({IAC, SE})},
        {"longer than any buffer, agreed option", TelnetRole::CALLER,
         bytes({IAC, DO, TTYPE, IAC, SB, TTYPE}) + longBody + bytes({IAC, SE})},
        {"no option byte", TelnetRole::CALLER, bytes({IAC, SB, IAC, SE})},
        {"a command inside", TelnetRole::CALLER,
         bytes({IAC, SB, char(200), 'a', IAC, WILL, ECHO, 'b', IAC, SE})},
        {"an SB inside", TelnetRole::CALLER,
         bytes({IAC, SB, char(200), IAC, SB, TTYPE, 1, IAC, SE})},
        {"compression never asked for", TelnetRole::CALLER, bytes({IAC, SB, COMPRESS2, IAC, SE})},
        {"compression, answering side", TelnetRole::ANSWERER, bytes({IAC, SB, COMPRESS2, IAC, SE})},
        {"terminal type, answering side", TelnetRole::ANSWERER,
         bytes({IAC, DO, TTYPE, IAC, SB, TTYPE, 1, IAC, SE})},
    };
    for (const Case& c : cases) {
        TelnetLink link(c.role);
        sent(link);
        // Both "after" and "more" must come through whole, which shows the parser left the
        // subnegotiation at IAC SE and then stopped swallowing data.
        receive(link, c.input + "after");
        receive(link, "more");
        const std::string data = received(link);
        EXPECT_TRUE(data == "aftermore") << c.what << ": " << data.size() << " bytes, "
                                         << data.substr(0, 20);
        const std::string replies = sent(link);
        // No ANSI means no terminal-type answer was triggered; no DO ECHO means a WILL ECHO inside
        // a subnegotiation was not acted on.
        EXPECT_EQ(replies.find("ANSI"), std::string::npos) << c.what;
        EXPECT_EQ(replies.find(bytes({IAC, DO, ECHO})), std::string::npos) << c.what;
        EXPECT_FALSE(link.failed) << c.what;
    }
}

TEST(TelnetLink, SubnegotiationsSplitAcrossReadsStillWork) {
    TelnetLink link(TelnetRole::CALLER);
    sent(link);
    receive(link, bytes({IAC, DO, TTYPE}));
    sent(link);
    const std::string request = bytes({'a', IAC, SB, TTYPE, 1, IAC, SE, 'b'});
    // One byte per read still yields the full terminal-type answer and passes the data on both
    // sides.
    for (char c : request) receive(link, std::string(1, c));
    EXPECT_EQ(received(link), "ab");
    EXPECT_EQ(sent(link), bytes({IAC, SB, TTYPE, 0, 'A', 'N', 'S', 'I', IAC, SE}));
    // An over-long one cut into pieces is dropped whole.
    receive(link, bytes({IAC, SB, char(200)}));
    // 100 pieces of 999 bytes, each ending with an IAC IAC pair split across two reads, make a
    // 100100-byte body that must be dropped whole; the IAC and SE after the loop, split again,
    // close it.
    for (int i = 0; i < 100; ++i) {
        receive(link, std::string(999, 'y') + bytes({IAC}));
        receive(link, bytes({IAC}));  // an escaped 0xFF cut in two
    }
    receive(link, bytes({IAC}));
    receive(link, bytes({SE, 'c'}));
    EXPECT_EQ(received(link), "c");
}

TEST(TelnetLink, RandomNoiseNeitherCrashesNorInventsData) {
    TelnetLink link(TelnetRole::CALLER);
    const char alphabet[] = {IAC, WILL, WONT, DO, DONT, SB, SE, BINARY, ECHO, SGA, TTYPE, NAWS,
                             '\x01', 'a', '\r', '\0'};
    // A fixed-seed linear congruential generator makes the noise the same on every run: 20000
    // bytes drawn from command, option and data values, fed in 97-byte reads so sequences straddle
    // reads.
    std::uint32_t seed = 12345;
    std::string noise;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 1103515245u + 12345u;
        noise.push_back(alphabet[(seed >> 16) % sizeof alphabet]);
    }
    for (std::size_t at = 0; at < noise.size(); at += 97)
        receive(link, std::string_view(noise).substr(at, 97));
    // The one check on data is that decoding never yields more bytes than came in.
    EXPECT_LE(received(link).size(), noise.size());
    EXPECT_FALSE(link.failed);
}

TEST(TelnetLink, BreakIsIacBreak) {
    TelnetLink link(TelnetRole::CALLER);
    sent(link);
    // A break is queued as IAC followed by the break command byte.
    telnetSendBreak(link);
    EXPECT_EQ(sent(link), bytes({IAC, '\xf3'}));
}

}  // namespace
