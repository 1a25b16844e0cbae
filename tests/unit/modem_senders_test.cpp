// The senders: caret notation, pauses, the slow check string, typed tabs and
// the log-on string with its prompt points.
#include <gtest/gtest.h>

#include <string>

#include "modem/modem_layer.h"
#include "modem_fixture.h"
#include "records/session_settings.h"

namespace {

using SendersTest = ModemLineTest;

// One sender case: the text, whether it goes through sendCommand rather than sendString, the
// stamped bytes expected, and the value noCrAfterString must hold afterwards.
struct StringCase {
    const char* text;
    bool asCommand;
    const char* timeline;
    bool noCr;
};

// In "AT\\dDT" the \d pause shows as @101, because a pause of n hundredths ends at n + 1.
TEST_F(SendersTest, CaretBackslashAndCarriageReturn) {
    const StringCase cases[] = {
        {"ATZ^", true, "@0:ATZ", true},
        {"^^", false, "", true},
        {"a^^b", false, "@0:a^b", false},
        {"AT\\dDT", false, "@0:AT@101:DT", false},
        {"\\\\", false, "@0:\\", false},
        {"\\A1d", false, "@0:A1d", false},
        {"^M^[x^\\", false, "@0:\r\x1bx\x1c", false},
        {"ATDT555", true, "@0:ATDT555\r", false},
        {"a\\^Mb", true, "@0:a\rb\r", false},
    };
    for (const StringCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case stamps from zero and sees only its own bytes.
        startTimeline();
        // The flag starts opposite to what the case expects, so the check below proves the send
        // itself set or cleared it.
        modemLayer.noCrAfterString = !c.noCr;
        if (c.asCommand) {
            sendCommand(c.text);
        } else {
            sendString(c.text);
        }
        EXPECT_EQ(timeline(), c.timeline);
        EXPECT_EQ(modemLayer.noCrAfterString, c.noCr);
    }
}

TEST_F(SendersTest, RawSendsEveryByteAsItIs) {
    sendRaw("a^M\\d^");
    EXPECT_EQ(timeline(), "@0:a^M\\d^");
    EXPECT_EQ(now, 0);
}

// A pace of 8 stamps the bytes at 0, 9 and 18, and the clock ends at 27, so a pause follows the
// last byte too.
TEST_F(SendersTest, PaceDelayPacesOneStringOnly) {
    modemLayer.paceDelay = 8;
    sendString("abc");
    EXPECT_EQ(timeline(), "@0:a@9:b@18:c");
    EXPECT_EQ(now, 27);
    EXPECT_EQ(modemLayer.paceDelay, 0);
    sendString("de");
    EXPECT_EQ(timeline(), "@0:a@9:b@18:c@27:de");
    EXPECT_EQ(now, 27);

    // A lone caret at the end also ends the pacing.
    modemLayer.paceDelay = 8;
    sendString("^");
    EXPECT_EQ(modemLayer.paceDelay, 0);
}

// CTS is down, yet every byte goes out. The gaps are 16, 32 before '1', and 32 after it.
TEST_F(SendersTest, SlowStringTakesPausesAndIgnoresCts) {
    line.setCts(false);
    sendSlowly("ATQ0V1");
    EXPECT_EQ(timeline(), "@0:A@16:T@32:Q@48:0@64:V@96:1");
    EXPECT_EQ(now, 128);
}

// One typed key: duplex, service, the cursor column it is typed at, and the bytes expected on the
// line.
struct TabCase {
    bool halfDuplex;
    ServiceType service;
    int column;
    std::uint8_t typed;
    const char* sent;
};

// Half duplex fills blanks to the next multiple of 8: 3 gives five and 8 gives eight; column 79
// gives one.
TEST_F(SendersTest, TypedTabs) {
    const TabCase cases[] = {
        {true, ServiceType::UNKNOWN, 3, '\t', "     "},
        {true, ServiceType::RCA, 8, '\t', "        "},
        {true, ServiceType::UNKNOWN, 79, '\t', " "},
        {false, ServiceType::RCA, 3, '\t', " "},
        {false, ServiceType::CIS, 3, '\t', "\t"},
        {true, ServiceType::UNKNOWN, 3, 'x', "x"},
        {false, ServiceType::RCA, 3, 0xC1, "\xC1"},
    };
    for (const TabCase& c : cases) {
        SCOPED_TRACE(c.column);
        // The line keeps everything sent across cases, so only the part after this mark is
        // compared.
        const std::size_t before = line.sent().size();
        settings.halfDuplex = c.halfDuplex;
        settings.service = c.service;
        screen.column = static_cast<std::int16_t>(c.column);
        sendTyped(c.typed);
        EXPECT_EQ(line.sent().substr(before), c.sent);
    }
}

// The reply to "JOE\r" is the prompt the bar waits for; ^C goes out as 0x03 and a final CR
// follows.
TEST_F(SendersTest, LogonWaitsAtEachBarForThePrompt) {
    answer("JOE\r", "Password: ");
    sendLogon("JOE|^Csecret");
    EXPECT_EQ(timeline(), "@0:JOE\r@101:\x03secret\r");
}

// Nothing answers, so the unlimited wait gets the idle Esc; the logon stops and the key stays
// unread.
TEST_F(SendersTest, LogonStopsAtAKeyWithoutTheFinalReturn) {
    pressWhenIdle({KEY_ESC});
    sendLogon("JOE|secret");
    EXPECT_EQ(timeline(), "@0:JOE\r");
    EXPECT_TRUE(keyWaiting());
}

// The echo expands the tab to column 8; with the display off, row 6 stays blank.
TEST_F(SendersTest, LogonEchoesInHalfDuplexOnceTextIsShown) {
    settings.halfDuplex = true;
    callState.rxDisplayOn = true;
    moveCursor(5, 0);
    sendLogon("ab\tc");
    EXPECT_EQ(timeline(), "@0:ab      c\r");
    EXPECT_EQ(rowNow(5).substr(0, 9), "ab      c");

    callState.rxDisplayOn = false;
    moveCursor(6, 0);
    sendLogon("de");
    EXPECT_EQ(rowNow(6).substr(0, 2), "  ");
}

}  // namespace
