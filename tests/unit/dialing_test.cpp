// Placing a call against a simulated modem: the dial loop with its results
// and keys, the ways each modem kind connects, and the stops before the
// modem is spoken to.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "call_fixture.h"
#include "modem/first_response.h"
#include "modem/place_call.h"
#include "records/session_settings.h"

namespace {

// The dial command every dial-loop test expects; counting how often this exact string appears in
// the bytes sent to the line gives the number of dial attempts.
const std::string DIAL = "ATDT5551234\r";

// Every call here goes to the CIS service under the name the status texts use ("Dialing
// CompuServe", "Redialing CompuServe"). Automatic log-on is off, so a connected call is not
// followed by the log-on; F10TypedDuringTheLogOnEndsTheCallOnline switches it back on.
class DialingTest : public CallTest {
protected:
    void SetUp() override {
        CallTest::SetUp();
        settings.service = ServiceType::CIS;
        settings.serviceName = "CompuServe";
        settings.autoLogon = false;
    }

    // Scripts the modem check that comes before every dial, with an OK to the result-mode command
    // and then to the echo-on command. Tests call it before scripting the dial, in the order the
    // modem is spoken to.
    void modemAnswersCheck() {
        remote("ATQ0V1\r", "OK\r\n");
        remote("ATE1\r", "OK\r\n");
    }
};

// caseName turns each case's name field into the test name, so within one suite the names must be
// unique and use only letters, digits and underscores.
template <typename Case>
class DialingCases : public DialingTest, public ::testing::WithParamInterface<Case> {};

template <typename Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

// The dial loop: what the modem answers and the keys pressed while it dials.
struct DialCase {
    // Also the test's name, through caseName.
    const char* name;
    // Written to settings.dialTries before the call.
    int tries;
    // Scripts the remote's replies and the key presses in the order the call meets them.
    std::function<void(DialingTest&)> script;
    // How many times DIAL must appear in what was sent.
    int dials;
    bool connected;
    std::vector<std::string> shownTexts;  // on some screen the program waited on
    // Text expected on row 0 after the call; empty skips the check.
    std::string finalStatus;
    // settings.dialTries after the call; F6 raises it from 1 to 2, so the extra attempt changes
    // the setting itself.
    int triesAfter;
    // Empty skips the check.
    std::string neverShown = {};
};
// gtest prints the parameter in failure messages; printing only the name keeps it from trying to
// print the std::function.
void PrintTo(const DialCase& c, std::ostream* os) { *os << c.name; }

using DialLoop = DialingCases<DialCase>;

TEST_P(DialLoop, FollowsTheModemsResultsAndTheKeys) {
    const DialCase& c = GetParam();
    // The setting is 16 bits wide.
    settings.dialTries = static_cast<std::int16_t>(c.tries);
    modemAnswersCheck();
    c.script(*this);

    // The return value and callState.callConnected must agree with the case.
    EXPECT_EQ(placeCall(), c.connected);

    EXPECT_TRUE(scriptDone());
    const std::string sent = line.sent();
    // For example, BusyThenConnectedOnTheRedial dials twice: once into BUSY, once into CONNECT
    // 2400.
    EXPECT_EQ(count(sent, DIAL), c.dials) << sent;
    EXPECT_EQ(callState.callConnected, c.connected);
    EXPECT_EQ(settings.dialTries, c.triesAfter);
    for (const std::string& text : c.shownTexts) EXPECT_TRUE(shown(text)) << text;
    if (!c.neverShown.empty()) {
        EXPECT_FALSE(shown(c.neverShown)) << c.neverShown;
    }
    if (!c.finalStatus.empty()) {
        // The status text only has to appear somewhere on row 0.
        EXPECT_NE(rowNow(0).find(c.finalStatus), std::string::npos) << rowNow(0);
    }
    // A failed call must also leave proceed false.
    if (!c.connected) {
        EXPECT_FALSE(callState.proceed);
        EXPECT_EQ(callState.portOpenStatus, 0) << "the end of the pass closes the port";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Dialing, DialLoop,
    ::testing::Values(
        DialCase{"BusyThenConnectedOnTheRedial", 2,
                 [](DialingTest& t) {
                     // The first attempt meets BUSY, which shows "Line busy" and leads to
                     // "Redialing CompuServe" because a second try is left.
                     t.remote(DIAL, "BUSY\r\n");
                     t.remote(DIAL, "CONNECT 2400\r\n");
                 },
                 2, true, {"Line busy", "Redialing CompuServe"}, "", 2},
        DialCase{"BusyAtEveryAttemptEndsOffline", 2,
                 [](DialingTest& t) {
                     // With two tries and BUSY both times the loop runs out, ends "Linkwell
                     // offline", and leaves dialTries at 2.
                     t.remote(DIAL, "BUSY\r\n");
                     t.remote(DIAL, "BUSY\r\n");
                 },
                 2, false, {"Line busy"}, "Linkwell offline", 2},
        DialCase{"RingCountsAsAFailedAttempt", 2,
                 [](DialingTest& t) {
                     // RING uses up an attempt and brings a redial, but it is not reported as busy
                     // (neverShown).
                     t.remote(DIAL, "RING\r\n");
                     // A lower-case result word still counts as a connection.
                     t.remote(DIAL, "connect 1200\r\n");
                 },
                 2, true, {"Redialing CompuServe"}, "", 2, "Line busy"},
        DialCase{"NoCarrierFailsTheOnlyAttempt", 1, [](DialingTest& t) { t.remote(DIAL, "NO CARRIER\r\n"); }, 1,
                 false, {}, "Linkwell offline", 1},
        DialCase{"F6HangsUpAndGrantsOneMoreAttempt", 1,
                 [](DialingTest& t) {
                     // F6 while dialing sends ATH to hang up. Then one more dial follows, even
                     // though only one try was set, and dialTries becomes 2.
                     t.press(DIAL, {KEY_F6});
                     t.remote("ATH\r", "OK\r\n");
                     t.remote(DIAL, "CONNECT\r\n");
                 },
                 2, true, {"Redialing CompuServe"}, "", 2},
        DialCase{"F5ThenAnotherKeyGoesOnWaitingAndF5TwiceLeavesTheLineToTheHandset", 2,
                 [](DialingTest& t) {
                     // The first F5 asks a question. 'x' answers it by going on waiting, and after
                     // the F5 pressed later, the F5 at the handset prompt leaves the line
                     // unconnected after a single dial.
                     t.press(DIAL, {KEY_F5, 'x'});
                     t.pressAfter(2, {KEY_F5});
                     t.pressWhenShown("pick up receiver", {KEY_F5});
                 },
                 1, false, {"To talk on modem line, pick up receiver and press F5"}, "", 2},
        DialCase{"F3RunsTheDosShellAndTheWaitGoesOn", 1,
                 [](DialingTest& t) {
                     // F3 opens the DOS command prompt. Esc at its "DOS command:" line returns to
                     // the dial wait.
                     t.press(DIAL, {KEY_F3});
                     t.pressWhenShown("DOS command:", {KEY_ESC});
                     // The CONNECT is scripted with an empty trigger, so it comes while the
                     // resumed wait is running. This shows the wait survived the shell.
                     t.remote("", "CONNECT\r\n");
                 },
                 1, true, {"DOS Command Prompt"}, "", 1},
        DialCase{"F10GivesUp", 2, [](DialingTest& t) { t.press(DIAL, {KEY_F10}); }, 1, false, {}, "", 2},
        DialCase{"F8GoesOnlineWithoutConnect", 2, [](DialingTest& t) { t.press(DIAL, {KEY_F8}); }, 1, true, {},
                 "Going online", 2}),
    caseName<DialCase>);

// A number that holds a result word (a host, a phone-book name): what the
// modem echoes of the dial command is no result; only what it says after the
// echoed line counts, and with a modem that does not echo, all it says.
struct EchoCase {
    const char* name;
    // Becomes settings.phoneNumber, so the dial command is "ATDT" followed by this text.
    const char* number;
    const char* reply;  // to the dial command
    // What placeCall must return.
    bool connected;
    // Whether "Line busy" must be shown.
    bool busy;
};
void PrintTo(const EchoCase& c, std::ostream* os) { *os << c.name; }

using EchoedDial = DialingCases<EchoCase>;

TEST_P(EchoedDial, ResultWordsCountOnlyAfterTheEchoedCommandLine) {
    const EchoCase& c = GetParam();
    settings.dialTries = 1;
    settings.phoneNumber = c.number;
    modemAnswersCheck();
    // The reply comes to the exact dial command built from the number.
    remote("ATDT" + std::string(c.number) + "\r", c.reply);

    EXPECT_EQ(placeCall(), c.connected);

    EXPECT_TRUE(scriptDone());
    EXPECT_EQ(shown("Line busy"), c.busy);
}

// In ConnectInAHostIsNoConnection, CONNECT appears only inside the echoed "ATDTCONNECT.ORG" line,
// and the BUSY after the echo's line end is the result, so the call fails as busy.
// RingInANameEchoedInLowerCase shows the echo is recognised even when its case differs from the
// number. AModemThatDoesNotEcho starts with CR LF, so the BUSY there counts.
INSTANTIATE_TEST_SUITE_P(
    Dialing, EchoedDial,
    ::testing::Values(
        EchoCase{"RingInAHost", "SPRING.EXAMPLE.ORG", "ATDTSPRING.EXAMPLE.ORG\r\r\nCONNECT 2400\r\n", true, false},
        EchoCase{"RingInANameEchoedInLowerCase", "BRING", "ATDTbring\r\r\nCONNECT\r\n", true, false},
        EchoCase{"NoCarrierInAHost", "NO CARRIER.ORG", "ATDTNO CARRIER.ORG\r\r\nCONNECT\r\n", true, false},
        EchoCase{"BusyInAHost", "BUSY.EXAMPLE.ORG:23", "ATDTBUSY.EXAMPLE.ORG:23\r\r\nCONNECT\r\n", true, false},
        EchoCase{"ErrorAsAName", "ERROR", "ATDTERROR\r\r\nCONNECT\r\n", true, false},
        EchoCase{"ConnectInAHostIsNoConnection", "CONNECT.ORG", "ATDTCONNECT.ORG\r\r\nBUSY\r\n", false, true},
        EchoCase{"AResultAfterTheEchoCounts", "BRING", "ATDTBRING\r\r\nNO CARRIER\r\n", false, false},
        EchoCase{"AModemThatDoesNotEcho", "BRING", "\r\nBUSY\r\n", false, true},
        EchoCase{"AModemThatDoesNotEchoConnects", "SPRING", "\r\nCONNECT\r\n", true, false}),
    caseName<EchoCase>);

// Keys typed while the call is placed (during the modem check, during the
// dial) neither end a wait nor are lost: they wait, in order, for the session
// or for a script's dialogue, which hands them to the remote.
TEST_F(DialingTest, KeysTypedWhileTheCallIsPlacedWaitForTheSession) {
    // 'k' is pressed once "A", the first byte of "ATQ0V1\r", has gone out, and the rest of that
    // command gets the OK. So the key falls inside the modem check.
    press("A", {'k'});
    remote("0V1\r", "OK\r\n");
    remote("ATE1\r", "OK\r\n");
    press(DIAL, {'x'});
    // An empty trigger, so CONNECT comes after 'x' was pressed during the dial.
    remote("", "CONNECT\r\n");

    ASSERT_TRUE(placeCall());

    // The key typed during the check must not end the check as a failed modem.
    EXPECT_FALSE(shown("Modem off"));
    EXPECT_EQ(count(line.sent(), DIAL), 1);
    ASSERT_TRUE(keyWaiting());
    // Both keys come back in the order they were typed.
    EXPECT_EQ(getKey(), 'k');
    EXPECT_EQ(getKey(), 'x');
    EXPECT_TRUE(scriptDone());
}

// F10 typed during the automatic log-on stops it and ends the call as soon
// as it goes online; a key typed after it stays.
TEST_F(DialingTest, F10TypedDuringTheLogOnEndsTheCallOnline) {
    // With log-on on, a connected call shows "Press any key to interrupt".
    settings.autoLogon = true;
    modemAnswersCheck();
    remote(DIAL, "CONNECT\r\n");
    // 'k' and F10 are used by the log-on; only 'x', typed after F10, must still be waiting.
    pressWhenShown("Press any key to interrupt", {'k', KEY_F10, 'x'});

    EXPECT_FALSE(placeCall());

    // placeCall returns false, yet the call stays marked connected, so a hang-up still has to be
    // sent.
    EXPECT_TRUE(callState.callConnected) << "a hang-up is owed";
    ASSERT_TRUE(keyWaiting());
    EXPECT_EQ(getKey(), 'x');
    EXPECT_TRUE(scriptDone());
}

TEST_F(DialingTest, GivingUpPutsTheModemOnHookAtOnce) {
    modemAnswersCheck();
    press(DIAL, {KEY_F10});
    EXPECT_FALSE(placeCall());
    // The hang-up is the only thing sent after the dial command.
    EXPECT_EQ(sentAfter(DIAL), "ATH\r");
}

TEST_F(DialingTest, ASilentModemIsGivenSixtyOneSecondTurns) {
    settings.dialTries = 1;
    modemAnswersCheck();
    // No keys: this only records the moment the dial command went out, as stepTimes[2].
    press(DIAL, {});  // marks the moment of the dial command

    EXPECT_FALSE(placeCall());

    ASSERT_EQ(stepTimes.size(), 3u);
    // Times here are in hundredths. 100 for the first second plus 60 turns of 100 gives the 6100
    // lower bound, and the 6200 bound leaves room for less than one more turn.
    const long waited = now() - stepTimes[2];
    EXPECT_GE(waited, 6100) << "one second after the command, then 60 turns of one second";
    EXPECT_LT(waited, 6200);
    // The counter on the status row reaches 60 and never 61.
    EXPECT_TRUE(shownOnRow(0, "\xB3 60"));
    EXPECT_FALSE(shownOnRow(0, "\xB3 61"));
    // The status row while dialing names the service, the log file and the printer.
    EXPECT_TRUE(shownOnRow(0, " Dialing CompuServe \xB3 Logfile LINKWELL.LOG \xB3 Printer NONE"));
    // The key bar on row 24 offers the voice and redial keys during the dial.
    EXPECT_TRUE(shownOnRow(24, "Voice "));
    EXPECT_TRUE(shownOnRow(24, "ReDial"));
    EXPECT_NE(rowNow(0).find("Linkwell offline"), std::string::npos);
}

// How each modem kind connects, and the first response it does not wait for.
struct KindCase {
    const char* name;
    ModemKind kind;
    std::function<void(DialingTest&)> script;
    // The exact bytes sent to the line.
    std::string sent;
    // Empty skips the check.
    std::string onScreen;
    // Text expected on row 0 once online.
    std::string status;
};
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

using ModemKinds = DialingCases<KindCase>;

TEST_P(ModemKinds, ConnectEachTheirOwnWay) {
    const KindCase& c = GetParam();
    settings.modemKind = c.kind;
    // With no carrier on the line, only the program's own forcing can make carrierPresent true for
    // the non-acoustic kinds.
    line.carrier = false;
    c.script(*this);

    EXPECT_TRUE(placeCall());
    // Called for every kind, yet none of them may show the "If no response" prompt.
    awaitFirstResponse();

    EXPECT_TRUE(scriptDone());
    EXPECT_EQ(line.sent(), c.sent);
    if (!c.onScreen.empty()) {
        // The text may already have been replaced on screen, so having been shown at any point is
        // enough.
        EXPECT_TRUE(showsNow(c.onScreen) || shown(c.onScreen)) << c.onScreen;
    }
    EXPECT_FALSE(shown("If no response")) << "only a dialed call waits for the first response";
    EXPECT_TRUE(callState.callConnected);
    EXPECT_TRUE(callState.online);
    EXPECT_NE(rowNow(0).find(c.status), std::string::npos) << rowNow(0);
    if (c.kind != ModemKind::ACOUSTIC) {
        EXPECT_TRUE(carrierPresent()) << "the carrier is forced";
    }
}

// Answer mode checks the modem, then sends S0=1, the Hayes register setting that answers on the
// first ring. An acoustic coupler sends nothing and waits for a key after the user dials by hand.
// A direct line sends nothing and waits for nothing.
INSTANTIATE_TEST_SUITE_P(
    Dialing, ModemKinds,
    ::testing::Values(KindCase{"AnswerModeChecksTheModemAndSetsItToAnswer", ModemKind::ANSWER,
                               [](DialingTest& t) {
                                   t.remote("ATQ0V1\r", "OK\r\n");
                                   t.remote("ATE1S0=1\r", "OK\r\n");
                               },
                               "ATQ0V1\rATE1S0=1\r", "Ready to answer calls...", "Answer Mode"},
                      KindCase{"AnAcousticCouplerWaitsForTheUserToDial", ModemKind::ACOUSTIC,
                               [](DialingTest& t) { t.pressWhenShown("and press ANY KEY when ready", {'x'}); }, "",
                               "Dial 5551234 and press ANY KEY when ready", "Connected to CompuServe"},
                      KindCase{"ADirectLineSendsNothing", ModemKind::DIRECT, [](DialingTest&) {}, "", "",
                               "Direct Connect to CompuServe"}),
    caseName<KindCase>);

// A line that takes its callers itself says where they reach it; one that
// cannot listen stops the call before the modem is spoken to, and says
// which address failed and why.
TEST_F(DialingTest, AnswerModeShowsWhereCallersReachTheLine) {
    settings.modemKind = ModemKind::ANSWER;
    // This address must appear in the ready message.
    line.answerPoint.address = "127.0.0.1:2323";
    remote("ATQ0V1\r", "OK\r\n");
    remote("ATE1S0=1\r", "OK\r\n");

    ASSERT_TRUE(placeCall());

    EXPECT_TRUE(scriptDone());
    EXPECT_TRUE(showsNow("Ready to answer calls...  Listening on 127.0.0.1:2323"));
}

TEST_F(DialingTest, AnswerModeThatCannotListenSaysWhereAndWhy) {
    settings.modemKind = ModemKind::ANSWER;
    // The failure text the line reports; row 4 of the notice must show it whole.
    line.answerPoint.failure = "LWLISTEN 127.0.0.1:2323: cannot listen: Address already in use";
    // Esc closes the notice, so placeCall can return.
    pressWhenShown("Cannot answer calls on COM1", {KEY_ESC});

    EXPECT_FALSE(placeCall());

    EXPECT_TRUE(scriptDone());
    EXPECT_TRUE(shownOnRow(4, line.answerPoint.failure));
    // Nothing reaches the modem, not even the check.
    EXPECT_EQ(line.sent(), "");
    EXPECT_FALSE(callState.callConnected);
    EXPECT_FALSE(showsNow("Ready to answer calls"));
}

TEST_F(DialingTest, ADialedCallWaitsForTheRemoteOrAKey) {
    modemAnswersCheck();
    // CONNECT with no line end.
    remote(DIAL, "CONNECT");
    pressWhenShown("If no response from CompuServe, press \x11\xC4\xD9", {KEY_ENTER});

    ASSERT_TRUE(placeCall());
    awaitFirstResponse();

    // The Enter that answered the prompt is not used up by it.
    ASSERT_TRUE(keyWaiting()) << "the key is left for the online loop";
    EXPECT_EQ(getKey(), KEY_ENTER);
    EXPECT_TRUE(scriptDone());
    EXPECT_NE(rowNow(0).find("Connected to CompuServe"), std::string::npos);
    // The key bar has switched to the online keys.
    EXPECT_NE(rowNow(24).find("HangUp"), std::string::npos) << "the online key bar";
}

// The modem's result line is shown whole before the terminal screen starts
// on a new line; its LF and what the remote sends after it are left for the
// session.
TEST_F(DialingTest, TheConnectResultStaysOnOneLine) {
    modemAnswersCheck();
    // The result line is framed by CR LF, and "Welcome" follows it in the same delivery.
    remote(DIAL, "\r\nCONNECT 1200\r\nWelcome");

    ASSERT_TRUE(placeCall());

    EXPECT_TRUE(scriptDone());
    // The result text is on screen, but what followed it is not yet.
    EXPECT_TRUE(showsNow("CONNECT 1200"));
    EXPECT_FALSE(showsNow("Welcome"));
    ASSERT_EQ(pollReceive(), 1);
    // The first byte left for the session is the LF that ended the result line.
    EXPECT_EQ(readByte(), '\n');
}

// The call stops before anything is sent to the modem.
struct StopCase {
    const char* name;
    // Runs before the call and breaks the settings or the port table.
    std::function<void()> setUp;
    // The notice Esc is pressed on.
    std::string notice;
    std::string detail;  // the line under the notice's text
};
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

using CallNotPlaced = DialingCases<StopCase>;

TEST_P(CallNotPlaced, NothingReachesTheModem) {
    const StopCase& c = GetParam();
    c.setUp();
    pressWhenShown(c.notice, {KEY_ESC});

    EXPECT_FALSE(placeCall());

    EXPECT_TRUE(scriptDone());
    EXPECT_FALSE(callState.proceed);
    // The port is never opened, so the line records no open.
    EXPECT_EQ(line.opens, 0);
    EXPECT_EQ(line.sent(), "");
    EXPECT_NE(callState.portOpenStatus, 0);
    if (!c.detail.empty()) {
        EXPECT_TRUE(shownOnRow(4, c.detail));
    }
    // The dialing status never appears.
    EXPECT_FALSE(shown("Dialing"));
}

INSTANTIATE_TEST_SUITE_P(
    Dialing, CallNotPlaced,
    ::testing::Values(
        StopCase{"NoNumber", [] { settings.phoneNumber.clear(); },
                 "That phone number is missing from the control file. To add it, quit", ""},
        StopCase{"ASpeedThePortDoesNotTake",
                 [] {
                     // The rate and its text are set together, and the notice shows the text.
                     settings.baud = 1234;
                     settings.baudText = "1234";
                 },
                 "Invalid baud rate in control file: 1234", ""},
        StopCase{"NoSerialPortBehindCom1",
                 [] { setPortEntry(0, {nullptr, "/dev/ttyS9: cannot open: No such file or directory"}); },
                 "wrong port name in control file (use COM1 or",  // the row above "COM2): COM1"
                 "/dev/ttyS9: cannot open: No such file or directory"}),
    caseName<StopCase>);

TEST_F(DialingTest, AnUnusableModemEndsThePassAfterOneHangUpAndOneRetry) {
    // A control file holding only the service and the number.
    files.files["LINKWELL.SYS"] = "SERVIC CIS\r\nNUMBER 5551234\r\n";
    // The check gets a reply that is not OK, both times it is sent.
    remote("ATQ0V1\r", "GARBAGE\r\n");
    remote("ATQ0V1\r", "GARBAGE\r\n");
    // F10 at the restart prompt ends the pass.
    pressWhenShown("Restart Linkwell", {KEY_F10});

    runPass();

    EXPECT_TRUE(scriptDone());
    const std::string sent = line.sent();
    EXPECT_EQ(count(sent, "ATQ0V1\r"), 2) << sent;
    // At least one "+++" escape is sent before the second check.
    EXPECT_GE(count(sent.substr(0, sent.rfind("ATQ0V1")), "+++"), 1) << "a hang-up between the two checks";
    // The unusable modem is never dialed.
    EXPECT_EQ(sent.find("ATDT"), std::string::npos);
    EXPECT_FALSE(callState.callConnected);
    EXPECT_FALSE(callState.running);
    EXPECT_EQ(line.closes, std::vector<bool>{false}) << "the port is closed at the end of the pass";
    // The control file was closed again.
    EXPECT_EQ(files.openCount(), 0);
}

TEST_F(DialingTest, ATelexServiceIsGreetedWithTheAnswerback) {
    settings.service = ServiceType::ITT;
    settings.serviceName = "ITT";
    // The user id is sent as the answerback.
    settings.userId = "123456 LINK UW";
    // Scripted before the modem check; Enter answers the file prompt that comes up once the call
    // connects.
    pressWhenShown("Name of file to send", {KEY_ENTER});
    modemAnswersCheck();
    // The byte after CONNECT is what the answerback is sent in reply to.
    remote(DIAL, "CONNECT\r\n\x05");

    ASSERT_TRUE(placeCall());

    EXPECT_TRUE(scriptDone());
    // Exactly CR LF and the user id follow the dial.
    EXPECT_EQ(sentAfter(DIAL), "\r\n123456 LINK UW");
    EXPECT_TRUE(callState.xonReady);
    EXPECT_TRUE(callState.loggingOn) << "a telex call is always logged";
}

}  // namespace
