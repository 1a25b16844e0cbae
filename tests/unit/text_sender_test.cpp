// The text sender on a simulated line: what the remote receives, the line
// delay, pacing by XON and XOFF, stopping with F4, FILESE while online and
// a file that cannot be found.
#include "modem/text_sender.h"

#include <gtest/gtest.h>

#include <string>

#include "capture/capture.h"
#include "console/keyboard.h"
#include "fake_file_device.h"
#include "modem/call_preparation.h"
#include "modem_fixture.h"
#include "records/session_settings.h"
#include "serial/serial_port.h"
#include "terminal/terminal_emulation.h"
#include "transfer/text_send.h"

namespace {

// Runs the text sender over ModemLineTest's simulated line and clock, with a two-line file, the
// CIS service, no line delay, and a call already connected and online.
class TextSenderTest : public ModemLineTest {
protected:
    FakeFileDevice files;

    void SetUp() override {
        ModemLineTest::SetUp();
        setFileDevice(&files);
        files.files = {{"NOTES.TXT", "ONE\r\nTWO\r\n"}};
        settings.service = ServiceType::CIS;
        settings.lineDelay = 0;
        callState.callConnected = true;
        callState.online = true;
    }

    // The online loop's receive, file-send and keyboard steps, sleeping a
    // tenth of a second on a pass where nothing happened.
    void pass() {
        bool busy = false;
        if (pollReceive() != 0) {
            busy = true;
            const std::uint8_t received = receiveTerminalByte();
            // takePacingByte takes XON and XOFF for pacing; only other bytes are captured, which
            // is why XOFF never reaches the screen.
            if (takePacingByte(received) == OTHER_BYTE) captureChar(received);
        }
        // Characters go out only while a send is active and xonReady is set, so an XOFF holds the
        // sender here.
        if (callState.fileSendActive && callState.xonReady) {
            busy = true;
            sendNextChar();
        }
        if (keyWaiting()) {
            busy = true;
            // F4 stops an active send, and any other key is read and discarded.
            if (getKey() == KEY_F4 && callState.fileSendActive) stopSend();
        }
        if (!busy) idleWait(10);
    }
    bool onScreen(std::string_view text) {
        for (int row = 0; row < SCREEN_ROWS; ++row)
            if (rowNow(row).find(text) != std::string::npos) return true;
        return false;
    }
    void runPasses(int count) {
        // Stops early once the send ends, so `count` is only an upper bound.
        for (int i = 0; i < count && callState.fileSendActive; ++i) pass();
    }
    void sendNotes(int passes = 1000) {
        settings.sendFileName = "NOTES.TXT";
        ASSERT_EQ(startSend(), SEND_STARTED);
        runPasses(passes);
    }
};

// One line-ending case: a label for the trace, the service and duplex to set, and the exact bytes
// the remote must receive.
struct LineEndCase {
    const char* name;
    ServiceType service;
    bool halfDuplex;
    const char* received;
};

TEST_F(TextSenderTest, LineFeedsGoOnlyToTelexOrInHalfDuplex) {
    // Interactive full duplex sends each CR LF as a bare CR, half duplex keeps the LF, and telex
    // also gets a leading CR LF; every case ends with the extra final CR.
    const LineEndCase cases[] = {
        {"interactive, full duplex", ServiceType::CIS, false, "ONE\rTWO\r\r"},
        {"interactive, half duplex", ServiceType::CIS, true, "ONE\r\nTWO\r\n\r"},
        {"telex, full duplex", ServiceType::ITT, false, "\r\nONE\r\nTWO\r\n\r"},
    };
    for (const LineEndCase& c : cases) {
        SCOPED_TRACE(c.name);
        settings.service = c.service;
        settings.halfDuplex = c.halfDuplex;
        clearArea();
        startTimeline();
        sendNotes();
        // With no line delay, everything goes out at time 0.
        EXPECT_EQ(timeline(), std::string("@0:") + c.received);
        EXPECT_FALSE(callState.fileSendActive);
        EXPECT_EQ(files.openCount(), 0);
        EXPECT_EQ(onScreen("TWO"), c.halfDuplex) << "local echo only in half duplex";
    }
}

TEST_F(TextSenderTest, StartingOnlineShowsTheSendAndLetsItGo) {
    callState.xonReady = false;
    receive("\x13");
    ASSERT_TRUE(xoffReceived());
    settings.sendFileName = "NOTES.TXT";
    // Starting clears the XOFF received earlier and sets xonReady, so the send can begin at once.
    ASSERT_EQ(startSend(), SEND_STARTED);
    EXPECT_NE(rowNow(STATUS_ROW).find(" Sending: NOTES.TXT"), std::string::npos);
    EXPECT_NE(rowNow(KEY_BAR_ROW).find("Stop Send"), std::string::npos);
    EXPECT_TRUE(callState.xonReady);
    EXPECT_FALSE(xoffReceived());
}

TEST_F(TextSenderTest, LineDelayShowsTheEchoAndAKeyEndsOnlyTheWait) {
    settings.lineDelay = 50;
    // "one" arrives during the first line's delay and must be shown, so the delay keeps the
    // receive side running.
    deliverAt(20, "one");
    startTimeline();
    sendNotes();
    // Each line starts 51 timeline units after the previous one: ONE at 0, TWO at 51, and the
    // final CR at 102.
    EXPECT_EQ(timeline(), "@0:ONE\r@51:TWO\r@102:\r");
    EXPECT_TRUE(wasShown("one"));

    // A key at 10 cuts only the current wait short, so TWO goes at 10 and the next delay runs in
    // full, putting the final CR at 61.
    pressAt(now + 10, 'x');  // thrown away by the loop; the send goes on
    startTimeline();
    sendNotes();
    EXPECT_EQ(timeline(), "@0:ONE\r@10:TWO\r@61:\r");
}

// The characters of a pass go out in one run, but a byte waiting on the line
// ends the run after the character it would have followed: here the XOFF
// behind the text read on the first pass lets only "O" go.
TEST_F(TextSenderTest, XoffStopsTheFlowFromThePassThatReadsItAndXonResumes) {
    settings.sendFileName = "NOTES.TXT";
    ASSERT_EQ(startSend(), SEND_STARTED);
    // The text and the XOFF are both waiting before the first pass.
    receive("x\x13");
    runPasses(20);
    EXPECT_EQ(line.sent(), "O");
    EXPECT_TRUE(callState.fileSendActive);
    // XON lets the rest of the file and the final CR go out.
    receive("\x11");
    runPasses(100);
    EXPECT_EQ(line.sent(), "ONE\rTWO\r\r");
    EXPECT_FALSE(onScreen("\x13"));
}

TEST_F(TextSenderTest, WithNoLineDelayAFileGoesOutInRunsNotAWriteACharacter) {
    files.files["LONG.TXT"] = std::string(1000, 'a') + "\r\n";
    settings.sendFileName = "LONG.TXT";
    ASSERT_EQ(startSend(), SEND_STARTED);
    runPasses(100);
    EXPECT_FALSE(callState.fileSendActive);
    // The LF is dropped, leaving 1000 'a', the line's CR, and the final CR.
    EXPECT_EQ(line.sent(), std::string(1000, 'a') + "\r\r");
    EXPECT_LE(line.writes(), 5);  // runs of up to 256 characters, then the final CR
}

struct DelayPacingCase {
    const char* name;
    // Bytes arriving during the line delay, then the xonReady and xoffReceived values expected
    // once the delay ends.
    const char* duringDelay;
    bool xonReady;
    bool xoffMark;
};

TEST_F(TextSenderTest, XonAndXoffDuringTheLineDelayPaceTheSender) {
    const DelayPacingCase cases[] = {
        {"XOFF holds the sender", "ok\x13", false, true},
        {"XOFF then XON lets it go on", "ok\x13\x11", true, false},
    };
    settings.lineDelay = 50;
    for (const DelayPacingCase& c : cases) {
        SCOPED_TRACE(c.name);
        settings.sendFileName = "NOTES.TXT";
        ASSERT_EQ(startSend(), SEND_STARTED);
        deliverAt(now + 10, c.duringDelay);
        while (line.sent().find('\r') == std::string::npos) sendNextChar();  // ONE CR and its delay
        EXPECT_EQ(callState.xonReady, c.xonReady);
        EXPECT_EQ(xoffReceived(), c.xoffMark);
        EXPECT_TRUE(wasShown("ok"));
        stopSend();
        line.sent();
    }
}

TEST_F(TextSenderTest, AnXoffDuringTheLineDelayStopsTheNextLine) {
    settings.lineDelay = 50;
    deliverAt(10, "\x13");
    deliverAt(300, "\x11");
    startTimeline();
    sendNotes();
    // The XOFF at 10 holds TWO back until the XON at 300.
    EXPECT_EQ(timeline(), "@0:ONE\r@300:TWO\r@351:\r");
}

TEST_F(TextSenderTest, F4StopsTheSendAndStillSendsTheFinalCr) {
    settings.lineDelay = 50;
    callState.keySet = 1;
    pressAt(10, KEY_F4);
    startTimeline();
    sendNotes();
    // F4 at 10 ends the send during the first delay, but the final CR still goes out at that
    // moment.
    EXPECT_EQ(timeline(), "@0:ONE\r@10:\r");
    EXPECT_FALSE(callState.fileSendActive);
    EXPECT_EQ(files.openCount(), 0);
    EXPECT_NE(rowNow(KEY_BAR_ROW).find("XM Rec"), std::string::npos) << "the call's keys are back";
}

TEST_F(TextSenderTest, TheSendKeyAsksStartsAndStops) {
    settings.lineDelay = 50;
    pressWhenIdle({'N', 'O', 'T', 'E', 'S', '.', 'T', 'X', 'T', KEY_ENTER});
    // The first press asks for the file name and starts the send; the second press after one pass
    // stops it.
    sendFileKey();
    ASSERT_TRUE(callState.fileSendActive);
    runPasses(1);  // the first line and its delay
    sendFileKey();
    EXPECT_EQ(line.sent(), "ONE\r\r");
    EXPECT_FALSE(callState.fileSendActive);
    EXPECT_EQ(files.openCount(), 0);
}

struct NowKeyCase {
    std::uint8_t key;
    const char* received;
};

TEST_F(TextSenderTest, FileseOnlineSendsToTheEndUnlessF4) {
    const NowKeyCase cases[] = {
        {'x', "ONE\rTWO\r\r"},
        {KEY_F4, "ONE\r\r"},
    };
    settings.lineDelay = 50;
    for (const NowKeyCase& c : cases) {
        SCOPED_TRACE(c.key);
        settings.sendFileName = "NOTES.TXT";
        pressAt(now + 10, c.key);
        // The XOFF in these bytes does not hold sendFileNow back; 'x' is ignored, and F4 stops the
        // send after the first line.
        deliverAt(now + 20, "\x13seen");  // not held back: only CTS can
        line.sent();
        const std::size_t before = line.sent().size();
        sendFileNow();
        EXPECT_EQ(line.sent().substr(before), c.received);
        EXPECT_FALSE(callState.fileSendActive);
        // The key pressed during the send must have been consumed.
        EXPECT_FALSE(keyWaiting());
        EXPECT_EQ(files.openCount(), 0);
    }
}

TEST_F(TextSenderTest, AFileThatCannotBeFoundSendsNothing) {
    settings.sendFileName = "GONE.TXT";
    callState.keySet = 1;
    pressWhenIdle({KEY_ESC});
    sendFileNow();
    EXPECT_TRUE(wasShown("File not found: GONE.TXT"));
    EXPECT_EQ(line.sent(), "");
    EXPECT_FALSE(callState.fileSendActive);
    // After the missing-file notice, the call's key bar comes back.
    EXPECT_NE(rowNow(KEY_BAR_ROW).find("XM Rec"), std::string::npos);
}

TEST_F(TextSenderTest, APreparedSendStartsBeforeDialingAndGoesOutOnceOnline) {
    callState.callConnected = false;
    callState.online = false;
    settings.sendFileName = "NOTES.TXT";
    callState.fileSendActive = true;
    // A send marked before dialing is prepared here, but nothing goes out while the call is
    // offline.
    prepareForDialing();
    EXPECT_EQ(line.sent(), "") << "nothing before the call is online";
    ASSERT_TRUE(callState.fileSendActive);

    callState.callConnected = true;
    callState.online = true;
    callState.xonReady = false;
    deliverAt(50, "Welcome");
    startTimeline();
    // Once online, the prepared send starts even though xonReady was false; the welcome text is
    // shown first, and the whole file then goes out in one run.
    beginPreparedSend();
    EXPECT_TRUE(wasShown("Welcome"));
    runPasses(100);
    EXPECT_EQ(timeline(), "@201:ONE\rTWO\r\r");
}

TEST_F(TextSenderTest, APreparedSendWhoseFileIsGoneAsksAgain) {
    callState.callConnected = false;
    callState.online = false;
    settings.sendFileName = "GONE.TXT";
    callState.fileSendActive = true;
    // The first Esc dismisses the notice, and the second declines the prompt for another file,
    // which ends the prepared send.
    pressWhenIdle({KEY_ESC, KEY_ESC});  // the notice, then no other file
    prepareForDialing();
    EXPECT_TRUE(wasShown("File not found: GONE.TXT"));
    EXPECT_TRUE(wasShown("File to send: "));
    EXPECT_FALSE(callState.fileSendActive);
}

}  // namespace
