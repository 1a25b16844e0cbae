// Whole passes with a call, from the Communications Menu to the end of the
// pass: the typical road to CompuServe, and the return to a call left
// connected.
#include <gtest/gtest.h>

#include <string>

#include "app/main_loop.h"
#include "call_fixture.h"
#include "records/session_settings.h"

namespace {

// The menu script placed on the fake file device. Typing CIS at the prompt its SAY line shows
// leads to the entry with the number, user ID, password and logging switch.
const std::string MENU =
    "SAY Pick a service\r\n"
    "GOTO ?3\r\n"
    "LABEL CIS\r\n"
    "SERVIC CIS\r\n"
    "NUMBER 5551234\r\n"
    "USER 70000,1\r\n"
    "PASSW SECRET\r\n"
    "LOGGIN ON\r\n"
    "END\r\n";

class CallPassTest : public CallTest {
protected:
    void SetUp() override {
        CallTest::SetUp();
        // The number is cleared so the only number dialed is the one from the menu entry.
        settings.phoneNumber.clear();
        files.files["LINKWELL.SYS"] = MENU;
    }
    // CIS from the menu: dialed, logged on, welcomed.
    void callUntilWelcome() {
        // The steps fire in order: the menu choice, two modem setup commands each answered with
        // OK, the dial answered with CONNECT, then the log-on exchange up to the welcome text.
        pressWhenShown("Pick a service", {'C', 'I', 'S', KEY_ENTER});
        remote("ATQ0V1\r", "OK\r\n");
        remote("ATE1\r", "OK\r\n");
        remote("ATDT5551234\r", "CONNECT 2400\r\n");
        remote("\x03", "\r\nUser ID: ");
        remote("70000,1\r", "\r\nPassword: ");
        remote("SECRET\r", "\r\nWelcome to CompuServe\r\n");
    }
};

TEST_F(CallPassTest, ACallToCompuServeFromTheMenuToTheReport) {
    callUntilWelcome();
    pressWhenShown("Welcome to CompuServe", {KEY_F10});
    remote("+++", "OK\r\n");
    remote("ATH\r", "OK\r\n");
    pressWhenShown("Restart Linkwell", {KEY_F10});

    runPass();

    EXPECT_TRUE(scriptDone());
    // Everything after the dial string: the log-on bytes, the user ID, the password, then the
    // escape and ATH of the hang-up.
    EXPECT_EQ(sentAfter("ATDT5551234\r"), "\x03" "70000,1\rSECRET\r+++ATH\r");
    EXPECT_TRUE(shownOnRow(0, "Connected to CompuServe"));
    EXPECT_FALSE(callState.running);
    const std::string& log = files.files["LINKWELL.LOG"];
    EXPECT_NE(log.find("Welcome to CompuServe\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\r\n\r\nConnect time: 00:0"), std::string::npos) << log;
    // The password is sent to the line but must never appear in the log.
    EXPECT_EQ(log.find("SECRET"), std::string::npos);
    EXPECT_EQ(leavingLine(), "Leaving Linkwell.  Session saved in logfile LINKWELL.LOG");
    EXPECT_EQ(line.closes, std::vector<bool>{false});
}

TEST_F(CallPassTest, F8AtTheMenuReturnsToTheCallWithoutDialing) {
    files.files["LINKWELL.LOG"] = "FIRST PART\r\n";
    pressWhenShown("Pick a service", {KEY_F8});
    pressWhenShown("Ready to go back online.  Continue with selection.", {'C', 'I', 'S', KEY_ENTER});
    // The first byte sent on return gets the remote's reply, and the reply's text is the cue for
    // the user's F10.
    remote("\x11", "where were we?\r\n");
    pressWhenShown("where were we?", {KEY_F10});
    remote("+++", "OK\r\n");
    remote("ATH\r", "OK\r\n");
    pressWhenShown("Restart Linkwell", {KEY_F10});

    runPass();

    EXPECT_TRUE(scriptDone());
    EXPECT_EQ(line.sent(), "\x11+++ATH\r") << "XON first; no modem check, no dialing";
    const std::string& log = files.files["LINKWELL.LOG"];
    // rfind anchored at 0 requires the log to start with the earlier part, followed directly by
    // the new text and the report.
    EXPECT_EQ(log.rfind("FIRST PART\r\nwhere were we?\r\n\r\n\r\nEnd of call to CompuServe: ", 0), 0u) << log;
}

// A signal noticed in a wait ends the program there; the test leaves the
// pass the same way.
struct ProgramEnded {};
// Runs the program's signal ending at the wait where it fires, then throws so that runPass is left
// at that very point.
void endBySignal() {
    endProgramOnSignal();
    throw ProgramEnded{};
}

TEST_F(CallPassTest, ASignalEndsTheCallAsF10WouldWithoutTheQuestion) {
    files.files["LINKWELL.LOG"] = "old log";
    callUntilWelcome();
    actWhenShown("Welcome to CompuServe", endBySignal);
    remote("+++", "OK\r\n");
    remote("ATH\r", "OK\r\n");

    // The hang-up still happens and the log gets its report, but the restart question is never
    // shown. The earlier log content ends up in the .SAV file and no .$$$ file is left.
    EXPECT_THROW(runPass(), ProgramEnded);

    EXPECT_TRUE(scriptDone());
    EXPECT_FALSE(shown("Restart Linkwell"));
    EXPECT_EQ(line.closes, std::vector<bool>{false}) << "DTR dropped";
    const std::string& log = files.files["LINKWELL.LOG"];
    EXPECT_NE(log.find("Welcome to CompuServe\r\n\r\n\r\nConnect time: 00:0"), std::string::npos) << log;
    EXPECT_EQ(files.files["LINKWELL.SAV"], "old log");
    EXPECT_EQ(files.files.count("LINKWELL.$$$"), 0u);
    EXPECT_EQ(leavingLine(), "Leaving Linkwell.  Session saved in logfile LINKWELL.LOG");
}

TEST_F(CallPassTest, ASignalAtTheRestartQuestionOnlyClosesTheLog) {
    callUntilWelcome();
    pressWhenShown("Welcome to CompuServe", {KEY_F10});
    remote("+++", "OK\r\n");
    remote("ATH\r", "OK\r\n");
    actWhenShown("Restart Linkwell", endBySignal);

    EXPECT_THROW(runPass(), ProgramEnded);

    EXPECT_TRUE(scriptDone());
    // A signal at the restart question adds no second hang-up and no second report to those
    // already made.
    EXPECT_EQ(count(line.sent(), "ATH"), 1);
    const std::string& log = files.files["LINKWELL.LOG"];
    EXPECT_EQ(count(log, "Connect time: "), 1) << log;
    EXPECT_EQ(files.files.count("LINKWELL.$$$"), 0u);
    EXPECT_FALSE(callState.running);
}

}  // namespace
