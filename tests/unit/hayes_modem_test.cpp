/*
 * Exercises a Hayes-style modem emulation through free functions. Bytes from the local program
 * enter through hayesFromDte, bytes from the remote side through hayesFromLine, and time moves
 * only through hayesTick with a clock value the test supplies. Each call fills a HayesOutput, and
 * the tests check its toDte text, its toLine bytes and its DIAL, ANSWER and HANG_UP requests. The
 * caller carries out those requests and reports back with hayesConnected, hayesCarrierLost,
 * hayesIncomingCall or hayesCallerLeft. The fixture shares one HayesModem and one current time, so
 * tests that depend on timing set now before typing.
 */
#include "hayes/hayes_modem.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

class HayesTest : public ::testing::Test {
protected:
    // Every test starts from the reset state, where echo is on; that is why tests comparing exact
    // replies switch echo off first.
    void SetUp() override { resetHayesModem(modem); }

    // Bytes from the program at the current time.
    HayesOutput type(std::string_view text) {
        HayesOutput out;
        // The text goes in as raw bytes stamped with the fixture's current time, which the
        // escape-timing tests depend on.
        hayesFromDte(modem, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), now,
                     out);
        return out;
    }
    HayesOutput fromLine(std::string_view text) {
        HayesOutput out;
        // Remote data carries no time stamp; only bytes from the program side are timed.
        hayesFromLine(modem, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), out);
        return out;
    }
    HayesOutput tickAt(HayesMillis when) {
        // The clock is moved before ticking, so later type calls happen at the same moment as this
        // tick.
        now = when;
        HayesOutput out;
        hayesTick(modem, now, out);
        return out;
    }
    // A call up by dialing, with echo off.
    void connect() {
        // With echo off the dial line stays out of toDte; exactly one request, the DIAL, must come
        // back before the connection is reported.
        modem.echo = false;
        ASSERT_EQ(type("ATD bbs.example.org\r").requests.size(), 1u);
        HayesOutput out;
        // The connection's own output is discarded, so tests after connect() see only what they
        // produce themselves.
        hayesConnected(modem, now, out);
        ASSERT_EQ(modem.mode, HayesMode::ONLINE);
    }

    HayesModem modem;
    // Escape tests reset this to 0 so that their piece times read as milliseconds after the
    // connection.
    HayesMillis now = 100'000;
};

// True when any request in the output has the given kind, whatever its position among the others.
bool asks(const HayesOutput& out, HayesRequestKind kind) {
    for (const HayesRequest& r : out.requests)
        if (r.kind == kind) return true;
    return false;
}

TEST_F(HayesTest, CommandTableRepliesOkOrError) {
    // A full command line and the exact reply, framing included: right after reset a query of S7
    // answers 050 and of S2 answers 043 before the final OK, while ATO, an empty ATD or ATDT with
    // only spaces end in NO CARRIER rather than ERROR.
    struct Case {
        const char* typed;
        const char* reply;
    } cases[] = {
        {"AT\r", "\r\nOK\r\n"},
        {"at\r", "\r\nOK\r\n"},
        {"ATZ\r", "\r\nOK\r\n"},
        {"ATZ0\r", "\r\nOK\r\n"},
        {"AT&F\r", "\r\nOK\r\n"},
        {"ATE1\r", "\r\nOK\r\n"},
        {"ATQ0V1\r", "\r\nOK\r\n"},
        {"ATH\r", "\r\nOK\r\n"},
        {"ATH0\r", "\r\nOK\r\n"},
        {"ATH1\r", "\r\nOK\r\n"},
        {"ATL2M0X4\r", "\r\nOK\r\n"},
        {"AT&C1&D2&K3&W\r", "\r\nOK\r\n"},
        {"ATS0=1\r", "\r\nOK\r\n"},
        {"AT S0 = 2 E1\r", "\r\nOK\r\n"},
        {"ATS7?\r", "\r\n050\r\n\r\nOK\r\n"},
        {"ATS12?S2?\r", "\r\n050\r\n\r\n043\r\n\r\nOK\r\n"},
        {"ATO\r", "\r\nNO CARRIER\r\n"},
        {"ATD\r", "\r\nNO CARRIER\r\n"},
        {"ATDT  \r", "\r\nNO CARRIER\r\n"},
        {"ATI\r", "\r\nERROR\r\n"},
        {"ATE2\r", "\r\nERROR\r\n"},
        {"ATH2\r", "\r\nERROR\r\n"},
        {"AT&V\r", "\r\nERROR\r\n"},
        {"AT&\r", "\r\nERROR\r\n"},
        {"ATS32=1\r", "\r\nERROR\r\n"},
        {"ATS0=256\r", "\r\nERROR\r\n"},
        {"ATS0\r", "\r\nERROR\r\n"},
        {"ATS=3\r", "\r\nERROR\r\n"},
        {"AT+++\r", "\r\nERROR\r\n"},
    };
    // Each row runs on a freshly reset modem so that a register set by one row cannot change the
    // next row's reply; the typed line names the row on failure.
    for (const Case& c : cases) {
        resetHayesModem(modem);
        modem.echo = false;
        EXPECT_EQ(type(c.typed).toDte, c.reply) << c.typed;
    }
}

TEST_F(HayesTest, SeveralCommandsOnOneLineAllTakeEffect) {
    modem.echo = false;
    // Q1 silences this line's result, so nothing is checked until Q0V1 brings back word results.
    type("ATQ1V0\r");
    EXPECT_TRUE(modem.quiet);
    EXPECT_FALSE(modem.verbose);
    EXPECT_EQ(type("ATQ0V1\r").toDte, "\r\nOK\r\n");
    EXPECT_EQ(type("ATE1S0=1\r").toDte, "\r\nOK\r\n");
    EXPECT_TRUE(modem.echo);
    EXPECT_EQ(modem.registers[S_RINGS_TO_ANSWER], 1);
}

TEST_F(HayesTest, ErrorStopsTheLineButEarlierCommandsStay) {
    // Y is not a command, so ERROR ends the line: S0=4 is never applied, while E0 and S0=3 before
    // it stay in force. Echo was still on while the line was typed, so the whole line comes back
    // first.
    EXPECT_EQ(type("ATE0 S0=3 Y S0=4\r").toDte, "ATE0 S0=3 Y S0=4\r\r\nERROR\r\n");
    EXPECT_FALSE(modem.echo);
    EXPECT_EQ(modem.registers[S_RINGS_TO_ANSWER], 3);
}

TEST_F(HayesTest, EchoFollowsE) {
    EXPECT_EQ(type("ATE1\r").toDte, "ATE1\r\r\nOK\r\n");
    // The line that turns echo off is still echoed, as it was typed.
    EXPECT_EQ(type("ATE0\r").toDte, "ATE0\r\r\nOK\r\n");
    // Echo is now off, so only the result comes back.
    EXPECT_EQ(type("ATE1\r").toDte, "\r\nOK\r\n");
}

TEST_F(HayesTest, NumericAndQuietResults) {
    modem.echo = false;
    // V0 gives numeric results ended by a bare carriage return: 0 for OK here, then 4 for ERROR
    // and 3 for NO CARRIER.
    EXPECT_EQ(type("ATV0\r").toDte, "0\r");
    EXPECT_EQ(type("ATI\r").toDte, "4\r");
    EXPECT_EQ(type("ATS7?\r").toDte, "050\r\n0\r");
    EXPECT_EQ(type("ATO\r").toDte, "3\r");
    // Q1 silences result codes, including the OK of the very line that sets it.
    EXPECT_EQ(type("ATV1Q1\r").toDte, "");
    // Information text is not a result code: Q1 leaves it.
    EXPECT_EQ(type("ATS7?\r").toDte, "\r\n050\r\n");
    // Q0 takes effect on its own line, so that line's OK is shown.
    EXPECT_EQ(type("ATQ0\r").toDte, "\r\nOK\r\n");
}

TEST_F(HayesTest, ResultFramingFollowsS3AndS4) {
    modem.echo = false;
    // S4=0 puts a zero byte where the line feed was; the expected string is built with an explicit
    // length of 6 so the NUL bytes are kept.
    EXPECT_EQ(type("ATS4=0\r").toDte, std::string("\r\0OK\r\0", 6));
    // The line is still ended by a return, but from now on S3 (33, a '!') frames results and also
    // ends command lines, as the next line shows.
    EXPECT_EQ(type("ATS3=33S4=10\r").toDte, "!\nOK!\n");
    EXPECT_EQ(type("AT!").toDte, "!\nOK!\n");
}

TEST_F(HayesTest, RepeatLastCommandNeedsNoReturn) {
    modem.echo = false;
    // A/ repeats the previous command line (ATS0? here) at once, with no return needed; with echo
    // on, only the two typed characters are echoed, in the case they were typed.
    type("ATS0=5\r");
    EXPECT_EQ(type("ATS0?\r").toDte, "\r\n005\r\n\r\nOK\r\n");
    EXPECT_EQ(type("A/").toDte, "\r\n005\r\n\r\nOK\r\n");
    modem.echo = true;
    EXPECT_EQ(type("a/").toDte, "a/\r\n005\r\n\r\nOK\r\n");
}

TEST_F(HayesTest, RepeatBeforeAnyCommandIsPlainAt) {
    modem.echo = false;
    // With no earlier line to repeat, A/ acts like a bare AT and answers OK.
    EXPECT_EQ(type("A/").toDte, "\r\nOK\r\n");
}

TEST_F(HayesTest, BackspaceEditsTheLine) {
    // The backspace rubs out the 3 and is echoed as backspace, space, backspace, so the line that
    // runs holds S0=4.
    EXPECT_EQ(type("ATS0=3\x08" "4\r").toDte, "ATS0=3\x08 \x08" "4\r\r\nOK\r\n");
    EXPECT_EQ(modem.registers[S_RINGS_TO_ANSWER], 4);
    // Nothing to rub out after "AT": nothing echoed.
    EXPECT_EQ(type("AT\x08\r").toDte, "AT\r\r\nOK\r\n");
}

TEST_F(HayesTest, TextBeforeAtIsIgnoredAndAnOverlongLineFails) {
    modem.echo = false;
    // Bytes before the first AT are skipped, including a stray A, so AAT still counts as AT.
    EXPECT_EQ(type("\n xyz AAT\r").toDte, "\r\nOK\r\n");
    // One character past HAYES_LINE_CAPACITY after AT overflows the line and gives ERROR, while
    // exactly the capacity still fits.
    EXPECT_EQ(type("AT" + std::string(HAYES_LINE_CAPACITY + 1, 'L') + "\r").toDte,
              "\r\nERROR\r\n");
    EXPECT_EQ(type("AT" + std::string(HAYES_LINE_CAPACITY, 'L') + "\r").toDte, "\r\nOK\r\n");
}

TEST_F(HayesTest, DialAsksForTheNumberAsTyped) {
    // The number is whatever follows D with an optional T or P dropped and outer spaces trimmed;
    // inner spaces stay ("host 2323"), and commands before D on the same line run first.
    struct Case {
        const char* typed;
        const char* number;
    } cases[] = {
        {"ATDT bbs.example.org:23\r", "bbs.example.org:23"},
        {"ATDTbbs.example.org\r", "bbs.example.org"},
        {"ATDP host 2323 \r", "host 2323"},
        {"atd [::1]:23\r", "[::1]:23"},
        {"ATE1 DT WORK\r", "WORK"},
    };
    for (const Case& c : cases) {
        resetHayesModem(modem);
        modem.echo = false;
        const HayesOutput out = type(c.typed);
        ASSERT_EQ(out.requests.size(), 1u) << c.typed;
        EXPECT_EQ(out.requests[0].kind, HayesRequestKind::DIAL);
        EXPECT_EQ(out.requests[0].number, c.number);
        // A dial gives no result at once; CONNECT or NO CARRIER arrives later.
        EXPECT_EQ(out.toDte, "") << "the result comes from the call";
        EXPECT_EQ(modem.mode, HayesMode::DIALING);
    }
}

TEST_F(HayesTest, ConnectNamesTheLineSpeed) {
    // connectSpeed is the number printed after CONNECT; in numeric mode the same event reads 1.
    modem.connectSpeed = 2400;
    modem.echo = false;
    type("ATDT host:23\r");
    HayesOutput out;
    hayesConnected(modem, now, out);
    EXPECT_EQ(out.toDte, "\r\nCONNECT 2400\r\n");
    EXPECT_TRUE(hayesCarrier(modem));

    resetHayesModem(modem);
    modem.connectSpeed = 2400;
    // Echo is on again after the reset, but only the connection's output is checked.
    type("ATV0DT host:23\r");
    out = HayesOutput{};
    hayesConnected(modem, now, out);
    EXPECT_EQ(out.toDte, "1\r");
}

TEST_F(HayesTest, DialGivesUpAfterS7Seconds) {
    modem.echo = false;
    // S7=5 sets a deadline 5000 ms after the dial; one millisecond short of it, nothing happens.
    type("ATS7=5DT host:23\r");
    EXPECT_EQ(hayesNextDeadline(modem), now + 5000);
    const HayesMillis start = now;
    EXPECT_EQ(tickAt(start + 4999).toDte, "");
    const HayesOutput out = tickAt(start + 5000);
    EXPECT_EQ(out.toDte, "\r\nNO CARRIER\r\n");
    EXPECT_TRUE(asks(out, HayesRequestKind::HANG_UP));
    EXPECT_EQ(modem.mode, HayesMode::COMMAND);
    // No deadline remains once the modem is back in command mode.
    EXPECT_FALSE(hayesNextDeadline(modem));

    // S7=0 is raised to one second, so the deadline is now + 1000.
    type("ATS7=0DT host:23\r");
    EXPECT_EQ(hayesNextDeadline(modem), now + 1000) << "never less than a second";
}

TEST_F(HayesTest, AnyByteWhileDialingAbortsTheDial) {
    modem.echo = false;
    type("ATDT host:23\r");
    // Any byte, here x, cancels the dial: the modem asks for a hang-up and reports NO CARRIER.
    const HayesOutput out = type("x");
    EXPECT_EQ(out.toDte, "\r\nNO CARRIER\r\n");
    EXPECT_TRUE(asks(out, HayesRequestKind::HANG_UP));
    EXPECT_EQ(modem.mode, HayesMode::COMMAND);
    // A late report of the connection is ignored.
    HayesOutput late;
    hayesConnected(modem, now, late);
    EXPECT_EQ(late.toDte, "");
    EXPECT_FALSE(hayesCarrier(modem));
}

TEST_F(HayesTest, FailedDialAndRemoteCloseGiveNoCarrier) {
    modem.echo = false;
    type("ATDT host:23\r");
    HayesOutput out;
    // A failed dial is reported the same way as a lost carrier.
    hayesCarrierLost(modem, out);
    EXPECT_EQ(out.toDte, "\r\nNO CARRIER\r\n");
    EXPECT_EQ(modem.mode, HayesMode::COMMAND);

    // connect() works here because the failed dial already put the modem back in COMMAND mode.
    connect();
    out = HayesOutput{};
    hayesCarrierLost(modem, out);
    EXPECT_EQ(out.toDte, "\r\nNO CARRIER\r\n");
    EXPECT_FALSE(hayesCarrier(modem));
    EXPECT_EQ(type("AT\r").toDte, "\r\nOK\r\n");
}

TEST_F(HayesTest, OnlineDataPassesThroughBothWays) {
    connect();
    // Seven bytes, including a NUL, a return and an AT text; while online none of them is taken as
    // a command, and all pass unchanged in both directions.
    const std::string binary("AT\r\xff\x00+x", 7);
    const HayesOutput sent = type(binary);
    EXPECT_EQ(sent.toLine, binary);
    EXPECT_EQ(sent.toDte, "");
    EXPECT_EQ(fromLine(binary).toDte, binary);
}

// The escape: one guard time of silence, three escape characters close
// together, one guard time of silence. Times are milliseconds after the
// connection; the default guard time is one second.
TEST_F(HayesTest, EscapeNeedsItsGuardTimes) {
    struct Piece {
        HayesMillis at;
        const char* bytes;
    };
    // Up to four timed pieces per case, with unused slots left null. In "clean escape", +++ at
    // 1000 follows a full second of silence and the tick at 2000 ends the second guard time. In
    // "too soon after data", x at 500 leaves only 900 ms before the +++. In "after an aborted
    // try", the a at 1000 spoils the first try, but the new +++ at 2000 comes a full second after
    // it.
    struct Case {
        const char* name;
        Piece pieces[4];
        HayesMillis tick;
        bool escaped;
    } cases[] = {
        {"clean escape", {{1000, "+++"}}, 2000, true},
        {"one by one", {{1500, "+"}, {1900, "+"}, {2300, "+"}}, 3300, true},
        {"too soon after data", {{500, "x"}, {1400, "+++"}}, 5000, false},
        {"guard after not over", {{1000, "+++"}}, 1999, false},
        {"data right after", {{1000, "+++"}, {1200, "a"}}, 5000, false},
        {"four of them", {{1000, "++++"}}, 5000, false},
        {"too far apart", {{1000, "++"}, {2000, "+"}}, 5000, false},
        {"after an aborted try", {{1000, "++a"}, {2000, "+++"}}, 3000, true},
    };
    for (const Case& c : cases) {
        resetHayesModem(modem);
        // Time 0 is the moment of connection, because connect() reports the connection at now.
        now = 0;
        connect();
        std::string typed;
        std::string sent;
        for (const Piece& p : c.pieces) {
            if (!p.bytes) break;
            now = p.at;
            typed += p.bytes;
            sent += type(p.bytes).toLine;
        }
        const HayesOutput out = tickAt(c.tick);
        // Whether the escape worked or not, the plus signs also go to the line and the call stays
        // up.
        EXPECT_EQ(modem.mode == HayesMode::ONLINE_COMMAND, c.escaped) << c.name;
        EXPECT_EQ(out.toDte, c.escaped ? "\r\nOK\r\n" : "") << c.name;
        EXPECT_TRUE(hayesCarrier(modem)) << c.name << ": the call stays up";
        EXPECT_EQ(sent, typed) << c.name << ": every byte reaches the line";
    }
}

TEST_F(HayesTest, TheEscapeIsDueOneGuardTimeAfterItsLastCharacter) {
    now = 0;
    connect();
    // No deadline is pending until the third escape character arrives; then it falls one guard
    // time later, 1300 + 1000 = 2300.
    EXPECT_FALSE(hayesNextDeadline(modem));
    now = 1000;
    type("++");
    EXPECT_FALSE(hayesNextDeadline(modem));
    now = 1300;
    type("+");
    EXPECT_EQ(hayesNextDeadline(modem), 2300);
}

TEST_F(HayesTest, EscapeFollowsS2AndS12) {
    // S12 counts in steps of 20 ms: 10 × 20 = 200.
    modem.registers[S_ESCAPE_GUARD] = 10;  // 200 ms
    modem.registers[S_ESCAPE_CHAR] = '!';
    now = 0;
    connect();
    // With S2 set to '!', this +++ is ordinary data; the !!! comes 200 ms after it, and the tick
    // at 600 ends the last guard time.
    now = 200;
    type("+++");
    now = 400;
    type("!!!");
    EXPECT_EQ(tickAt(600).toDte, "\r\nOK\r\n");

    resetHayesModem(modem);
    modem.registers[S_ESCAPE_CHAR] = 200;  // above 127: no escape at all
    now = 0;
    connect();
    now = 1000;
    type("\xc8\xc8\xc8");
    EXPECT_EQ(tickAt(9000).toDte, "");

    resetHayesModem(modem);
    modem.registers[S_ESCAPE_GUARD] = 0;  // no timing: the third one escapes
    now = 0;
    connect();
    const HayesOutput out = type("ab+++AT\r");
    // Only the bytes up to the third + reach the line; the rest of the same call is read as a
    // command line, giving the escape's OK and then AT's OK.
    EXPECT_EQ(out.toLine, "ab+++");
    EXPECT_EQ(out.toDte, "\r\nOK\r\n\r\nOK\r\n");
}

TEST_F(HayesTest, CommandsAfterTheEscapeWithoutATickBetween) {
    now = 0;
    connect();
    now = 1000;
    type("+++");
    now = 2500;
    // No tick ran after the escape, so the line typed at 2500, past the guard time, yields the
    // escape's OK before its own; ATH then hangs up.
    const HayesOutput out = type("ATH\r");
    EXPECT_EQ(out.toLine, "");
    EXPECT_EQ(out.toDte, "\r\nOK\r\n\r\nOK\r\n");
    EXPECT_TRUE(asks(out, HayesRequestKind::HANG_UP));
    EXPECT_FALSE(hayesCarrier(modem));
}

TEST_F(HayesTest, CommandModeDuringACallDropsRemoteDataAndOGoesBack) {
    modem.connectSpeed = 9600;
    now = 0;
    connect();
    now = 1000;
    type("+++");
    tickAt(2000);
    // Once escaped, remote data is dropped rather than held back.
    EXPECT_EQ(fromLine("lost").toDte, "");
    EXPECT_EQ(type("ATS0?\r").toDte, "\r\n000\r\n\r\nOK\r\n");
    // Dialing and answering are refused while a call is up in online command mode.
    EXPECT_EQ(type("ATD other\r").toDte, "\r\nERROR\r\n");
    EXPECT_EQ(type("ATA\r").toDte, "\r\nERROR\r\n");
    // ATO returns to the call and repeats CONNECT with the speed.
    EXPECT_EQ(type("ATO\r").toDte, "\r\nCONNECT 9600\r\n");
    EXPECT_EQ(modem.mode, HayesMode::ONLINE);
    EXPECT_EQ(fromLine("kept").toDte, "kept");
    // A fresh guard time starts at ATO.
    type("+++");
    // This +++ comes at the same moment as ATO, with no silence before it, so even five seconds
    // later it does not escape.
    EXPECT_EQ(tickAt(now + 5000).toDte, "");
}

TEST_F(HayesTest, ResetDuringACallHangsUp) {
    now = 0;
    connect();
    type("ATE1");  // online: just data
    now = 2000;
    type("+++");
    tickAt(3000);
    // Z resets the settings after S0=2 took effect, so S0 is 0 again and echo is back on; during a
    // call it also asks for a hang-up.
    const HayesOutput out = type("ATS0=2Z\r");
    EXPECT_TRUE(asks(out, HayesRequestKind::HANG_UP));
    EXPECT_EQ(modem.mode, HayesMode::COMMAND);
    EXPECT_EQ(modem.registers[S_RINGS_TO_ANSWER], 0);
    EXPECT_TRUE(modem.echo);
}

TEST_F(HayesTest, IncomingCallRingsEveryTwoSecondsAndAnswersAfterS0Rings) {
    modem.echo = false;
    type("ATS0=3\r");
    HayesOutput out;
    // The first RING comes at once and the ring count starts at 1.
    ASSERT_TRUE(hayesIncomingCall(modem, now, out));
    EXPECT_EQ(out.toDte, "\r\nRING\r\n");
    EXPECT_EQ(modem.registers[S_RING_COUNT], 1);
    const HayesMillis first = now;
    // Rings repeat 2000 ms apart; at the third ring the count reaches S0=3 and an ANSWER is asked
    // for.
    EXPECT_EQ(tickAt(first + 1999).toDte, "");
    out = tickAt(first + 2000);
    EXPECT_EQ(out.toDte, "\r\nRING\r\n");
    EXPECT_FALSE(asks(out, HayesRequestKind::ANSWER));
    out = tickAt(first + 4000);
    EXPECT_EQ(modem.registers[S_RING_COUNT], 3);
    EXPECT_TRUE(asks(out, HayesRequestKind::ANSWER));
    out = HayesOutput{};
    hayesConnected(modem, now, out);
    // With the default connectSpeed, the CONNECT line carries no speed.
    EXPECT_EQ(out.toDte, "\r\nCONNECT\r\n");
    EXPECT_TRUE(hayesCarrier(modem));
}

TEST_F(HayesTest, WithS0ZeroOnlyATAAnswers) {
    modem.echo = false;
    HayesOutput out;
    ASSERT_TRUE(hayesIncomingCall(modem, now, out));
    // Five more rings, one HAYES_RING_INTERVAL apart, bring the count to 6 with no answer, because
    // S0 is 0.
    for (int ring = 1; ring <= 5; ++ring)
        EXPECT_FALSE(asks(tickAt(now + HAYES_RING_INTERVAL), HayesRequestKind::ANSWER));
    EXPECT_EQ(modem.registers[S_RING_COUNT], 6);
    out = type("ATA\r");
    EXPECT_TRUE(asks(out, HayesRequestKind::ANSWER));
    EXPECT_EQ(modem.mode, HayesMode::ANSWERING);
}

TEST_F(HayesTest, BusyModemTurnsCallersAway) {
    modem.echo = false;
    HayesOutput out;
    ASSERT_TRUE(hayesIncomingCall(modem, now, out));
    // A second caller is refused while the first one is ringing.
    EXPECT_FALSE(hayesIncomingCall(modem, now, out)) << "one caller rings at a time";
    // The caller leaving stops the ring timer and clears the ring count.
    hayesCallerLeft(modem);
    EXPECT_FALSE(hayesNextDeadline(modem)) << "no more rings";
    EXPECT_EQ(modem.registers[S_RING_COUNT], 0);

    type("ATDT host:23\r");
    EXPECT_FALSE(hayesIncomingCall(modem, now, out)) << "dialing";
    hayesConnected(modem, now, out);
    EXPECT_FALSE(hayesIncomingCall(modem, now, out)) << "in a call";
}

TEST_F(HayesTest, DialingOutDropsARingingCaller) {
    modem.echo = false;
    HayesOutput out;
    ASSERT_TRUE(hayesIncomingCall(modem, now, out));
    out = type("ATDT host:23\r");
    // The ringing caller is hung up before the dial is asked for, in that order.
    ASSERT_EQ(out.requests.size(), 2u);
    EXPECT_EQ(out.requests[0].kind, HayesRequestKind::HANG_UP);
    EXPECT_EQ(out.requests[1].kind, HayesRequestKind::DIAL);
    EXPECT_FALSE(modem.ringing);
}

TEST_F(HayesTest, AnswerWithoutACallerWaitsS7ForOne) {
    modem.echo = false;
    // ATA with nobody calling waits in ANSWERING with no request; a caller arriving during the
    // wait is answered at once, without a RING.
    HayesOutput out = type("ATS7=10A\r");
    EXPECT_TRUE(out.requests.empty());
    EXPECT_EQ(modem.mode, HayesMode::ANSWERING);
    out = HayesOutput{};
    ASSERT_TRUE(hayesIncomingCall(modem, now, out));
    EXPECT_TRUE(asks(out, HayesRequestKind::ANSWER));
    EXPECT_EQ(out.toDte, "") << "taken at once, without ringing";

    resetHayesModem(modem);
    modem.echo = false;
    type("ATS7=10A\r");
    const HayesMillis start = now;
    // With S7=10 the wait ends in NO CARRIER at exactly 10000 ms.
    EXPECT_EQ(tickAt(start + 9999).toDte, "");
    EXPECT_EQ(tickAt(start + 10000).toDte, "\r\nNO CARRIER\r\n");
}

TEST_F(HayesTest, DtrDropHangsUpACallAndNothingElse) {
    connect();
    HayesOutput out;
    // Dropping DTR during a call hangs up and reports NO CARRIER.
    hayesSetDtr(modem, false, out);
    EXPECT_TRUE(asks(out, HayesRequestKind::HANG_UP));
    EXPECT_EQ(out.toDte, "\r\nNO CARRIER\r\n");
    EXPECT_FALSE(hayesCarrier(modem));

    out = HayesOutput{};
    // Toggling DTR outside a call produces no output and keeps the settings.
    hayesSetDtr(modem, true, out);
    hayesSetDtr(modem, false, out);
    hayesSetDtr(modem, true, out);
    EXPECT_TRUE(out.requests.empty());
    EXPECT_EQ(out.toDte, "");
    EXPECT_EQ(type("ATS0?\r").toDte, "\r\n000\r\n\r\nOK\r\n") << "settings kept";
}

TEST_F(HayesTest, LowDtrKeepsTheModemFromAnswering) {
    modem.echo = false;
    type("ATS0=1\r");
    HayesOutput out;
    // With DTR low, the caller still rings but is not answered even though S0=1; raising DTR lets
    // the next ring answer.
    hayesSetDtr(modem, false, out);
    ASSERT_TRUE(hayesIncomingCall(modem, now, out));
    EXPECT_FALSE(asks(out, HayesRequestKind::ANSWER));
    hayesSetDtr(modem, true, out);
    EXPECT_TRUE(asks(tickAt(now + HAYES_RING_INTERVAL), HayesRequestKind::ANSWER));
}

}  // namespace
