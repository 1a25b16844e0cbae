// The automatic log-on through a packet network, against a scripted remote:
// where each answer goes, what ends the log-on, and what it never shows.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "call_fixture.h"
#include "capture/capture.h"
#include "modem/call_end.h"
#include "modem/place_call.h"
#include "records/session_settings.h"

namespace {

// The dial command the script answers with CONNECT; sentAfter(DIAL) keeps only what the program
// sent after it, so each test compares the log-on traffic alone.
const std::string DIAL = "ATDT5551234\r";

class AutoLogonTest : public CallTest {
protected:
    void SetUp() override {
        CallTest::SetUp();
        settings.service = ServiceType::CIS;
        settings.serviceName = "CompuServe";
        settings.network = NetworkType::TYMNET;
        // The profile is applied after the service and network are chosen, and the host, user and
        // password are set after it, so these values stand whatever the profile sets.
        applyNetworkProfile();
        settings.hostId = "CIS02\r";
        settings.userId = "70000,1\r";
        settings.password = "SECRET\r";
        // One dial try matches the single scripted DIAL exchange in connects().
        settings.dialTries = 1;
    }

    // The two set-up commands and the dial, each with the remote's answer; every test begins with
    // these three scripted steps.
    void connects() {
        remote("ATQ0V1\r", "OK\r\n");
        remote("ATE1\r", "OK\r\n");
        remote(DIAL, "CONNECT 2400\r\n");
    }
};

TEST_F(AutoLogonTest, TymnetGetsItsAttentionThenEachAnswerAtTheNextPrompt) {
    settings.halfDuplex = true;
    settings.logAtConnect = true;
    connects();
    remote("A", "please log in: ");
    remote("CIS02\r", "\r\nUser ID: ");
    remote("70000,1\r\n", "\r\nPassword: ");

    ASSERT_TRUE(placeCall());

    EXPECT_TRUE(scriptDone());
    EXPECT_EQ(sentAfter(DIAL), "ACIS02\r70000,1\r\nSECRET\r\n") << "half duplex ends each answer with CR LF";
    // Times are in hundredths: index 2 is the dial, 3 the attention "A", 4 the host name, 5 the
    // user ID; 250 is the 2.5 seconds the message names.
    ASSERT_EQ(stepTimes.size(), 6u);
    EXPECT_GE(stepTimes[3] - stepTimes[2], 250) << "the attention waits the network's 2.5 seconds";
    EXPECT_GE(stepTimes[4] - stepTimes[3], 100) << "the host waits for a prompt and a quiet second";
    EXPECT_GE(stepTimes[5] - stepTimes[4], 100);
    // The password follows the last scripted step, so its wait is measured up to the end of
    // placeCall.
    EXPECT_GE(now() - stepTimes[5], 100) << "the password too";
    EXPECT_TRUE(shown("please log in:"));
    EXPECT_TRUE(shown("70000,1")) << "half duplex shows what is sent";
    // Half duplex shows the other answers, yet the password is neither in what was shown nor on
    // the screen now.
    EXPECT_FALSE(shown("SECRET"));
    EXPECT_FALSE(showsNow("SECRET"));
    captureText("after the log-on\r\n");
    closeCaptureFiles();
    // Capture works after the log-on, but the password sent during it never reaches the log.
    EXPECT_NE(files.files["LINKWELL.LOG"].find("after the log-on"), std::string::npos);
    EXPECT_EQ(files.files["LINKWELL.LOG"].find("SECRET"), std::string::npos);
}

// A keystroke ends the log-on, never the call.
struct InterruptCase {
    const char* name;
    std::function<void(AutoLogonTest&)> script;
    std::string sent;
};
// Lets gtest print a failing case by its name.
void PrintTo(const InterruptCase& c, std::ostream* os) { *os << c.name; }

class LogonInterrupted : public AutoLogonTest, public ::testing::WithParamInterface<InterruptCase> {};

TEST_P(LogonInterrupted, AKeyEndsTheLogonButNotTheCall) {
    const InterruptCase& c = GetParam();
    connects();
    c.script(*this);

    EXPECT_TRUE(placeCall());

    EXPECT_TRUE(scriptDone()) << "the key was read when the call went online";
    EXPECT_EQ(sentAfter(DIAL), c.sent);
    EXPECT_TRUE(callState.callConnected);
    EXPECT_TRUE(callState.online);
}

// Each case scripts what follows the connect; sent is everything expected after the dial, and the
// last argument names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    AutoLogon, LogonInterrupted,
    ::testing::Values(InterruptCase{"DuringTheNetworksDelay", [](AutoLogonTest& t) { t.pressWhenShown("awaiting next prompt", {'x'}); }, ""},
                      InterruptCase{"AHostThatNeverSendsItsPrompt",
                                    [](AutoLogonTest& t) { t.press("A", {'x'}); }, "A"},
                      InterruptCase{"ARemoteThatDropsTheLine",
                                    [](AutoLogonTest& t) {
                                        // The remote drops the line after the host name; the later
                                        // Enter ends the log-on wait, and the call still counts as
                                        // connected and online.
                                        t.remote("A", "please log in: ");
                                        t.remote("CIS02\r", "\r\nNO CARRIER\r\n");
                                        t.remoteHangsUp();
                                        t.pressAfter(10, {KEY_ENTER});
                                    },
                                    "ACIS02\r"}),
    [](const ::testing::TestParamInfo<InterruptCase>& info) { return std::string(info.param.name); });

TEST_F(AutoLogonTest, F10DuringTheLogonHangsUpAtOnce) {
    connects();
    press("A", {KEY_F10});
    remote("+++", "OK\r\n");
    remote("ATH\r", "OK\r\n");

    // callConnected stays true until closeLine, after the +++ and ATH exchange.
    EXPECT_FALSE(placeCall()) << "no online session follows";
    EXPECT_TRUE(callState.callConnected);
    closeLine();

    EXPECT_TRUE(scriptDone());
    EXPECT_EQ(sentAfter(DIAL), "A+++ATH\r");
}

}  // namespace
