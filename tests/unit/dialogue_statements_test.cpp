// The statements that talk to the remote: WAIT with its second chance and
// its way out past HANGUP, SEND, PAUSE, QUIET, HANGUP and CALL, and the key
// with which the user takes over a dialogue.
#include <algorithm>

#include "capture/capture.h"
#include "dialogue_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// A wait of so many hundredths ends once the clock has passed them: its
// timer slot runs while the elapsed time does not exceed its length.
constexpr long after(long hundredths) {
    // after(4000) is 4001: a 40-second wait ends when the fake clock reaches 4001 hundredths,
    // because its slot still runs at exactly 4000.
    return hundredths + 1;
}

// Matches a whole said line, not part of one.
bool saysLine(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class DialogueTest : public DialogueFixture {
protected:
    // A modem that answers the escape and the hang-up command.
    void modemAnswersHangUp() {
        // Because replies fire on every occurrence of their trigger, each "+++" and each ATH gets
        // its own OK.
        remote.after("+++", "OK\r\n");
        remote.after("ATH\r", "OK\r\n");
    }

    // The call was ended from the script: the modem told to hang up, the
    // port let go, the pass's settings back to their defaults and the
    // program set to end after the script.
    void expectHungUp() {
        const std::string sent = line.sent();
        EXPECT_NE(sent.find("+++"), std::string::npos) << sent;
        EXPECT_NE(sent.find("ATH\r"), std::string::npos) << sent;
        // The port is closed exactly once.
        EXPECT_EQ(line.closes, std::vector<bool>{false});
        EXPECT_FALSE(callState.online);
        EXPECT_FALSE(callState.callConnected);
        EXPECT_TRUE(callState.exitRequested);
        EXPECT_FALSE(callState.proceed);
        // SERVIC CIS in the script set the service, so UNKNOWN shows the reset.
        EXPECT_EQ(settings.service, ServiceType::UNKNOWN) << "the pass's settings were reset";
    }
};

// WAIT: the text at once, in the second 40 seconds after a CR, in any case.

struct FoundCase {
    const char* name;
    long sendsAt;     // when the remote sends its text; -1: only after a CR
    const char* text;
    // Whether a single CR, and nothing else, must have been sent.
    bool crSent;
    // The fake-clock time at which the wait finds its text.
    long foundAt;
};

class WaitFoundTest : public DialogueFixture, public ::testing::WithParamInterface<FoundCase> {};

TEST_P(WaitFoundTest, GoesOnWithTheNextStatement) {
    const FoundCase& c = GetParam();
    callUp();
    if (c.sendsAt < 0) {
        // The remote answers only when the program's CR goes out.
        remote.after("\r", c.text);
    } else {
        remote.at(c.sendsAt, c.text);
    }
    files.files["MAIN.SYS"] = "WAIT Password:\nSAY next\n";
    run("MAIN.SYS");
    EXPECT_TRUE(saysLine(said(), "next"));
    // SAY does not sleep, so the clock still shows the moment of the match.
    EXPECT_EQ(now(), c.foundAt);
    EXPECT_EQ(line.sent(), c.crSent ? "\r" : "");
    if (c.crSent) {
        // The CR goes out at 4001, when the first wait has run out.
        EXPECT_EQ(sentAt(0), after(4000)) << "the CR follows 40 quiet seconds";
    }
    EXPECT_TRUE(callState.online);
    EXPECT_TRUE(callState.proceed);
    EXPECT_FALSE(callState.exitRequested);
}

// AtTheLastMoment arrives at 4000, still inside the first wait, so no CR goes out. AnsweringTheCr
// is found at 4001, the same moment as the CR it answers. AfterFiftySeconds comes at 5000, during
// the second 40 seconds after the CR at 4001.
INSTANTIATE_TEST_SUITE_P(
    Cases, WaitFoundTest,
    ::testing::Values(FoundCase{"AtOnce", 300, "Password:", false, 300},
                      FoundCase{"InAnyCase", 300, "\r\npassWORD: ", false, 300},
                      FoundCase{"AtTheLastMoment", 4000, "PASSWORD:", false, 4000},
                      FoundCase{"AnsweringTheCr", -1, "Password:", true, after(4000)},
                      FoundCase{"AfterFiftySeconds", 5000, "Password:", true, 5000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogueTest, WaitSpanningBothWaitsFindsTextSplitAcrossThem) {
    callUp();
    // "Pass" arrives at 3900 in the first wait, and "word:" only comes in answer to the CR, so the
    // match spans both waits.
    remote.at(3900, "Pass");
    remote.after("\r", "word:");
    files.files["MAIN.SYS"] = "WAIT password:\nSAY next\n";
    run("MAIN.SYS");
    EXPECT_TRUE(saysLine(said(), "next")) << "the buffer is not cleared before the second wait";
}

TEST_F(DialogueTest, EachWaitLooksOnlyAtTextThatArrivesDuringIt) {
    callUp();
    remote.at(100, "login:");
    remote.at(1000, "\r\n");
    remote.at(2000, "login:");
    files.files["MAIN.SYS"] = "WAIT login:\nWAIT login:\n";
    run("MAIN.SYS");
    // The first WAIT ends at 100. The second ignores that earlier "login:" and ends at 2000.
    EXPECT_EQ(now(), 2000);
}

TEST_F(DialogueTest, WaitThatFailsHangsUpAndGoesOnPastTheNextHangup) {
    callUp();
    modemAnswersHangUp();
    remote.at(1000, "something else\r\n");
    files.files["MAIN.SYS"] =
        "SERVIC CIS\n"
        "WAIT login:\n"
        "SAY not after a failed wait\n"
        "SEND never\n"
        "HANGUP\n"
        "SAY failure handling\n"
        "HANGUP\n"
        "SAY end\n";
    run("MAIN.SYS");
    const std::string sent = line.sent();
    ASSERT_GE(sent.size(), 1u);
    EXPECT_EQ(sent[0], '\r');
    // The first wait runs out at 4001 and sends the CR.
    EXPECT_EQ(sentAt(0), after(4000));
    // 2 × 4001 = 8002, the end of the second wait.
    EXPECT_GE(sentAt(sent.find("+++")), 2 * after(4000)) << "the hang-up comes after the second 40 seconds";
    // The script skips forward to the first HANGUP, so SEND never runs.
    EXPECT_EQ(sent.find("never"), std::string::npos);
    expectHungUp();
    const Lines shown = said();
    EXPECT_FALSE(saysLine(shown, "not after a failed wait"));
    EXPECT_TRUE(saysLine(shown, "failure handling"));
    // The first HANGUP after the failed wait is where the script resumes; the next one finds no
    // call.
    EXPECT_TRUE(saysLine(shown, "end")) << "the second HANGUP finds no call and is ignored";
}

TEST_F(DialogueTest, WaitWithoutACallWaitsAndSkipsButHangsNothingUp) {
    files.files["MAIN.SYS"] = "WAIT login:\nSAY skipped\nHANGUP\nSAY after\n";
    run("MAIN.SYS");
    // Both waits run in full, 8002 hundredths, even without a call.
    EXPECT_EQ(now(), 2 * after(4000));
    // "skipped" is passed over and the HANGUP is ignored, so only "after" is said.
    EXPECT_EQ(said(), (Lines{"after"}));
    EXPECT_EQ(line.opens, 0);
    EXPECT_TRUE(callState.proceed);
    EXPECT_FALSE(callState.exitRequested);
}

TEST_F(DialogueTest, WaitWithoutAHangupAfterItEndsOnlyTheCurrentFile) {
    files.files["MAIN.SYS"] = "INCLUD LOGON.SYS\nSAY main goes on\n";
    files.files["LOGON.SYS"] = "WAIT login:\nSAY skipped\n";
    run("MAIN.SYS");
    // The rest of LOGON.SYS is skipped and MAIN.SYS goes on after the INCLUD.
    EXPECT_EQ(said(), (Lines{"main goes on"}));
}

TEST_F(DialogueTest, WaitForAQuestionMarkAsksNothing) {
    callUp();
    remote.at(100, "Continue?");
    files.files["MAIN.SYS"] = "WAIT ?\nSAY next\n";
    run("MAIN.SYS");
    EXPECT_FALSE(callState.menuAsked);
    // "?" is text to wait for here, found when it arrives at 100.
    EXPECT_EQ(now(), 100);
    EXPECT_TRUE(saysLine(said(), "next"));
}

TEST_F(DialogueTest, WaitShowsWhatItWaitsForAndWhatArrives) {
    callUp();
    remote.at(100, "Welcome\r\nlogin: ");
    files.files["MAIN.SYS"] = "WAIT login:\n";
    run("MAIN.SYS");
    // The status row shows the awaited text in upper case.
    EXPECT_EQ(status(), "Waiting for LOGIN:");
    // Lines from the remote are shown while the wait runs.
    EXPECT_TRUE(saysLine(said(), "Welcome"));
}

// HANGUP.

TEST_F(DialogueTest, HangupEndsTheCallAndTheScriptGoesOnWithDefaults) {
    callUp();
    modemAnswersHangUp();
    files.files["MAIN.SYS"] = "SERVIC CIS\nHANGUP\nNUMBER 555-1212\n";
    run("MAIN.SYS");
    expectHungUp();
    // The settings reset by HANGUP can be set again by the statements after it.
    EXPECT_EQ(settings.phoneNumber.str(), "555-1212") << "the statements after HANGUP still run";
}

TEST_F(DialogueTest, StatementsThatNeedACallDoNothingWithoutOne) {
    keys.push('x');  // not even a waiting key makes them stop the script
    files.files["MAIN.SYS"] = "SEND hello\nPAUSE 5\nQUIET 2\nHANGUP\nSAY done\n";
    run("MAIN.SYS");
    EXPECT_EQ(said(), (Lines{"done"}));
    // Without a call, none of them let time pass.
    EXPECT_EQ(now(), 0);
    EXPECT_EQ(line.opens, 0);
    EXPECT_TRUE(callState.proceed);
    EXPECT_FALSE(callState.exitRequested);
    // The key is neither used nor taken as a reason to stop.
    EXPECT_EQ(keys.remaining(), 1u);
}

// SEND: the raw value with caret notation, then CR unless it ends in a caret.

struct SendCase {
    const char* value;
    const char* sent;
    // Fake-clock time the SEND takes.
    long takes;
};

class SendTest : public DialogueFixture, public ::testing::WithParamInterface<SendCase> {};

TEST_P(SendTest, SendsTheRawValue) {
    callUp();
    files.files["MAIN.SYS"] = std::string("SEND ") + GetParam().value + "\n";
    run("MAIN.SYS");
    EXPECT_EQ(line.sent(), GetParam().sent);
    EXPECT_EQ(now(), GetParam().takes);
}

// A trailing caret suppresses the CR. "^C" becomes byte 3, "^^" a literal caret and "^[" byte 27.
// "\d" is not sent and costs after(100) = 101 hundredths. An empty value still sends a CR.
INSTANTIATE_TEST_SUITE_P(Cases, SendTest,
                         ::testing::Values(SendCase{"Joe User", "Joe User\r", 0},
                                           SendCase{"ATZ^", "ATZ", 0},
                                           SendCase{"^C", "\x03\r", 0},
                                           SendCase{"a^^b^[x", "a^b\x1bx\r", 0},
                                           SendCase{"AT\\dDT", "ATDT\r", after(100)},
                                           SendCase{"", "\r", 0}));

TEST_F(DialogueTest, SendShowsWhatItSends) {
    callUp();
    // 33 characters; the status keeps the first 30, "go Help 1234567890123456789012".
    const std::string value = "go Help 1234567890123456789012345";
    files.files["MAIN.SYS"] = "SEND " + value + "\n";
    run("MAIN.SYS");
    EXPECT_EQ(status(), "Sending " + value.substr(0, 30));
}

// PAUSE and QUIET.

struct TimingCase {
    const char* name;
    const char* script;
    // When the remote sends a "text N" line.
    std::vector<long> remoteSendsAt;
    // Fake-clock time the script takes.
    long takes;
    // Status row text at the end.
    const char* status;
};

class TimingTest : public DialogueFixture, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(TimingTest, Takes) {
    const TimingCase& c = GetParam();
    callUp();
    // Each line names its own send time, so the check below can find it.
    for (long at : c.remoteSendsAt) remote.at(at, "text " + std::to_string(at) + "\r\n");
    files.files["MAIN.SYS"] = c.script;
    run("MAIN.SYS");
    EXPECT_EQ(now(), c.takes);
    EXPECT_EQ(status(), c.status);
    const Lines shown = said();
    for (long at : c.remoteSendsAt) EXPECT_TRUE(saysLine(shown, "text " + std::to_string(at))) << at;
}

// PAUSE 5 takes 501 hundredths whatever arrives. QUIET 3 on a silent line takes 301. When the last
// byte comes at 250, QUIET 3 restarts there and ends at 250 + 301 = 551.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimingTest,
    ::testing::Values(TimingCase{"PauseOnASilentLine", "PAUSE 5\n", {}, after(500), "Pausing 5"},
                      TimingCase{"PauseShowsWhatArrives", "PAUSE 5\n", {100, 450}, after(500), "Pausing 5"},
                      TimingCase{"PauseOfNothing", "PAUSE 0\n", {}, after(0), "Pausing 0"},
                      TimingCase{"QuietLine", "QUIET 3\n", {}, after(300), "Waiting for quiet line 3"},
                      TimingCase{"EachByteRestartsTheQuiet", "QUIET 3\n", {100, 250}, 250 + after(300),
                                 "Waiting for quiet line 3"}),
    [](const auto& info) { return std::string(info.param.name); });

// A key pressed during a dialogue: the user takes over the call.

struct KeyCase {
    const char* name;
    const char* script;
    long pressedAt;  // 0: waiting before the script starts
    // Exactly what went out.
    const char* sent;
    Lines shown;
    // The time at which the script stopped.
    long stoppedAt;
};

class TakeOverTest : public DialogueFixture, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(TakeOverTest, StopsTheScriptAndLeavesTheCallAndTheKey) {
    const KeyCase& c = GetParam();
    callUp();
    if (c.pressedAt == 0) {
        keys.push('x');
    } else {
        remote.keyAt(c.pressedAt, 'x');
    }
    files.files["MAIN.SYS"] = c.script;
    run("MAIN.SYS");
    EXPECT_EQ(line.sent(), c.sent);
    EXPECT_EQ(said(), c.shown);
    EXPECT_EQ(now(), c.stoppedAt);
    // The key is not read, whatever statement it stopped.
    EXPECT_EQ(keys.remaining(), 1u) << "the key is left for the online session";
    EXPECT_TRUE(callState.online);
    EXPECT_TRUE(callState.proceed);
    EXPECT_FALSE(callState.exitRequested);
}

// BeforeWait says "a" before the WAIT sees the key. DuringSecondWait stops after the CR at 4001,
// so the HANGUP is never reached. In DuringPauseEndsOnlyThePause, the unread key then stops the
// script at the SEND, so nothing is sent and "c" is not said.
INSTANTIATE_TEST_SUITE_P(
    Cases, TakeOverTest,
    ::testing::Values(KeyCase{"BeforeWait", "SAY a\nWAIT login:\nSAY b\n", 0, "", {"a"}, 0},
                      KeyCase{"BeforeSend", "SEND hello\nSAY b\n", 0, "", {}, 0},
                      KeyCase{"BeforeQuiet", "QUIET 2\nSAY b\n", 0, "", {}, 0},
                      KeyCase{"DuringFirstWait", "WAIT login:\nSAY b\n", 1000, "", {}, 1000},
                      KeyCase{"DuringSecondWait", "WAIT login:\nSAY b\nHANGUP\nSAY c\n", 5000, "\r", {}, 5000},
                      KeyCase{"DuringPauseEndsOnlyThePause", "PAUSE 5\nSAY b\nSEND hello\nSAY c\n", 100, "", {"b"},
                              100},
                      KeyCase{"DuringQuietEndsOnlyTheQuiet", "QUIET 5\nSAY b\nWAIT login:\nSAY c\n", 100, "",
                              {"b"}, 100}),
    [](const auto& info) { return std::string(info.param.name); });

// CALL.

TEST_F(DialogueTest, CallPlacesTheCallAndTheScriptGoesOnOnline) {
    // A direct line, so the call exchanges nothing with a modem.
    files.files["MAIN.SYS"] = "MODEM DIRECT\nCALL\nSEND hello\n";
    run("MAIN.SYS");
    EXPECT_EQ(line.opens, 1);
    EXPECT_TRUE(callState.online);
    EXPECT_TRUE(callState.proceed);
    EXPECT_TRUE(settings.scriptDialed);
    EXPECT_TRUE(settings.logAtConnect);
    // The call turned logging on.
    EXPECT_TRUE(callState.loggingOn);
    EXPECT_EQ(line.sent(), "hello\r");
    // Closes the capture files.
    closeCaptureFiles();
}

TEST_F(DialogueTest, CallWhileACallIsUpLeavesItAsItIs) {
    remote.after("ATQ0V1\r", "OK\r\n");
    remote.after("ATE1\r", "OK\r\n");
    // One scripted dial; a second dial would not get this reply again.
    remote.after("ATDT555-1212\r", "CONNECT 1200\r\n");
    files.files["MAIN.SYS"] = "NUMBER 555-1212\nCALL\nCALL\nSEND hello\n";
    run("MAIN.SYS");
    const std::string sent = line.sent();
    // A single occurrence has the same first and last position.
    EXPECT_EQ(sent.find("ATQ0V1"), sent.rfind("ATQ0V1")) << "the modem is checked once: " << sent;
    EXPECT_EQ(sent.find("ATDT"), sent.rfind("ATDT")) << "and dialled once: " << sent;
    EXPECT_TRUE(sent.ends_with("hello\r")) << sent;
    EXPECT_EQ(line.opens, 1);
    // The call placed first is never let go.
    EXPECT_TRUE(line.closes.empty());
    EXPECT_TRUE(callState.online);
    EXPECT_TRUE(callState.proceed);
    closeCaptureFiles();
}

TEST_F(DialogueTest, CallThatFailsStopsTheScript) {
    // COM1 has no port behind it, so CALL fails.
    setPortEntry(0, {nullptr, "/dev/ttyS9: no such device"});
    // Esc dismisses the port notice.
    keys.script({KEY_ESC});  // for the "No serial port" notice
    files.files["MAIN.SYS"] = "MODEM DIRECT\nCALL\nSAY not reached\n";
    run("MAIN.SYS");
    EXPECT_FALSE(callState.proceed);
    EXPECT_FALSE(callState.exitRequested);
    EXPECT_FALSE(callState.online);
    EXPECT_FALSE(saysLine(said(), "not reached"));
    // The Esc was used by the notice.
    EXPECT_EQ(keys.remaining(), 0u);
}

}  // namespace
