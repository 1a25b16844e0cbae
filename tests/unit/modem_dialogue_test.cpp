// The modem dialogue against scripted modems: replies, the start-up check,
// the escape and the hang-up.
#include <gtest/gtest.h>

#include <string>

#include "modem/modem_layer.h"
#include "modem_fixture.h"
#include "records/session_settings.h"
#include "serial/serial_port.h"

namespace {

using ModemDialogueTest = ModemLineTest;

struct ReplyCase {
    const char* reply;
    ModemReply result;
    long endsAt;  // the 0.5 s pause after every reply included
};

TEST_F(ModemDialogueTest, RepliesThatCount) {
    const ReplyCase cases[] = {
        {"AT\r\r\nOK\r\n", MODEM_ANSWERED, 51},
        {"\r\nCONNECT 2400\r\n", MODEM_ANSWERED, 201 + 51},
        {"\r\nerror\r\n", MODEM_ANSWERED, 201 + 51},
        {"\r\nNO CARRIER\r\n", MODEM_NO_REPLY, 201 + 51},
        {"\r\nOK", MODEM_NO_REPLY, 201 + 51},
        {"", MODEM_NO_REPLY, 201 + 51},
    };
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.reply);
        const long start = now;
        deliverAt(now, c.reply);
        EXPECT_EQ(awaitModemReply(), c.result);
        EXPECT_EQ(now - start, c.endsAt);
    }
}

TEST_F(ModemDialogueTest, CommandIsSentAndItsReplyAwaited) {
    answer("ATS0=0\r", "ATS0=0\r\r\nOK\r\n");
    EXPECT_EQ(modemCommand("ATS0=0"), MODEM_ANSWERED);
    EXPECT_EQ(timeline(), "@0:ATS0=0\r");
    EXPECT_EQ(modemCommand("ATX"), MODEM_NO_REPLY);
}

TEST_F(ModemDialogueTest, CheckAgainstAModemThatAnswers) {
    modemLayer.modemAbsent = true;
    settings.init2String = "ATM0";
    answer("ATQ0V1\r", "ATQ0V1\r\r\nOK\r\n");
    answer("ATE1\r", "ATE1\r\r\nOK\r\n");
    answer("ATM0\r", "ATM0\r\r\nOK\r\n");
    receive("stale");
    moveCursor(10, 0);

    EXPECT_EQ(modemCheck(), MODEM_READY);
    EXPECT_FALSE(modemLayer.modemAbsent);
    // The check string slowly and at once, CR at once, then the set-up strings.
    EXPECT_EQ(timeline(), "@0:A@16:T@32:Q@48:0@64:V@96:1@128:\r@179:ATE1\r@230:ATM0\r");
    EXPECT_EQ(now, 281);
    EXPECT_EQ(rowNow(12), "Commands to modem" + std::string(63, ' '));
    EXPECT_EQ(rowNow(13).substr(0, 18), "   and responses: ");
    EXPECT_EQ(rowNow(14).substr(0, 6), "ATQ0V1");
    EXPECT_EQ(rowNow(15).substr(0, 2), "OK");
    EXPECT_EQ(rowNow(16).substr(0, 4), "ATE1");
    EXPECT_FALSE(wasShown("stale"));
}

TEST_F(ModemDialogueTest, CheckWithoutSetUpStrings) {
    settings.initString = "";
    answer("ATQ0V1\r", "OK\r\n");
    EXPECT_EQ(modemCheck(), MODEM_READY);
    EXPECT_EQ(line.sent(), "ATQ0V1\r");
}

TEST_F(ModemDialogueTest, CheckAgainstAModemThatAnswersGarbage) {
    answer("\r", "\r\n?#!\r\n");
    EXPECT_EQ(modemCheck(), MODEM_NOT_READY);
    // One hang-up (three escapes, then the DTR pulse) and one more try.
    EXPECT_EQ(line.sent(), "ATQ0V1\r+++ATH\r+++ATH\r+++ATH\rATQ0V1\r");
    EXPECT_EQ(dtrPulses(), 1);
    EXPECT_FALSE(modemLayer.modemAbsent);
}

// Esc or F10 gives the check up, even during the hang-up between its tries;
// the key is taken.
class CheckGivenUp : public ModemLineTest, public ::testing::WithParamInterface<KeyCode> {};

TEST_P(CheckGivenUp, DuringTheHangUpBetweenTheTries) {
    const KeyCode key = GetParam();
    answer("\r", "\r\n?#!\r\n");
    pressAt(600, key);  // while the escape waits for its OK
    EXPECT_EQ(modemCheck(), MODEM_NOT_READY);
    EXPECT_EQ(line.sent().find("ATQ0V1", 1), std::string::npos) << "no second try";
    EXPECT_EQ(dtrPulses(), 1);
    EXPECT_FALSE(keyWaiting());
}

// A key typed while the modem is checked does not end a wait: the check
// string keeps its pace, the modem's OK is seen, the set-up string goes out,
// and the key stays queued for what comes next.
TEST_F(ModemDialogueTest, ATypedKeyWaitsUntilTheCheckIsOver) {
    pressAt(10, 'k');
    deliverAt(150, "ATQ0V1\r\r\nOK\r\n");
    answer("ATE1\r", "ATE1\r\r\nOK\r\n");
    EXPECT_EQ(modemCheck(), MODEM_READY);
    EXPECT_EQ(timeline(), "@0:A@16:T@32:Q@48:0@64:V@96:1@128:\r@201:ATE1\r") << "the check's pace kept";
    EXPECT_FALSE(wasShown("Modem off"));
    ASSERT_TRUE(keyWaiting());
    EXPECT_EQ(getKey(), 'k');
}

TEST_P(CheckGivenUp, EvenWhenTheModemWouldAnswer) {
    const KeyCode key = GetParam();
    pressAt(10, 'k');
    pressAt(20, key);
    answer("ATQ0V1\r", "OK\r\n");
    answer("ATE1\r", "OK\r\n");
    EXPECT_EQ(modemCheck(), MODEM_NOT_READY);
    EXPECT_FALSE(modemLayer.modemAbsent) << "the modem was not found missing";
    EXPECT_FALSE(wasShown("Modem off"));
    ASSERT_TRUE(keyWaiting());
    EXPECT_EQ(getKey(), 'k');
    EXPECT_FALSE(keyWaiting());
}

INSTANTIATE_TEST_SUITE_P(ModemDialogue, CheckGivenUp, ::testing::Values(KEY_ESC, KEY_F10));

// The "Modem off" window answers only to Enter and Esc; a key typed before
// it stays queued.
TEST_F(ModemDialogueTest, TheModemOffWindowLeavesTypedKeysQueued) {
    pressAt(10, 'k');
    pressWhenIdle({'x', KEY_ESC});
    EXPECT_EQ(modemCheck(), MODEM_NOT_READY);
    EXPECT_TRUE(wasShown(" Modem off or using wrong port."));
    EXPECT_TRUE(modemLayer.modemAbsent);
    ASSERT_TRUE(keyWaiting());
    EXPECT_EQ(getKey(), 'k');
    EXPECT_EQ(getKey(), 'x');
}

TEST_F(ModemDialogueTest, SilentModemShowsTheWindowUntilEsc) {
    pressWhenIdle({KEY_ENTER, KEY_ESC});
    EXPECT_EQ(modemCheck(), MODEM_NOT_READY);
    EXPECT_TRUE(wasShown(" Modem off or using wrong port.  Correct and press \x11\xc4\xd9, or Esc to quit."));
    EXPECT_EQ(line.sent(), "ATQ0V1\rATQ0V1\r") << "Enter tries again";
    EXPECT_TRUE(modemLayer.modemAbsent);
    for (int row = 0; row < SCREEN_ROWS; ++row)
        EXPECT_EQ(rowNow(row).find("Modem off"), std::string::npos) << "the window is closed";

    // Given up on: a hang-up sends nothing and leaves DTR alone.
    callState.online = true;
    hangUpModem();
    EXPECT_EQ(line.sent(), "ATQ0V1\rATQ0V1\r");
    EXPECT_EQ(dtrPulses(), 0);
    EXPECT_TRUE(callState.online);
}

TEST_F(ModemDialogueTest, ModemThatWakesAfterEnter) {
    pressWhenIdle({KEY_ENTER});
    answer("ATQ0V1\rATQ0V1\r", "OK\r\n");
    EXPECT_EQ(modemCheck(), MODEM_READY);
    EXPECT_EQ(line.sent(), "ATQ0V1\rATQ0V1\rATE1\r");
}

TEST_F(ModemDialogueTest, EscapeIsTriedThreeTimes) {
    EXPECT_EQ(escapeAndHangUp("ATH0"), MODEM_NO_REPLY);
    // 1.1 s of silence, "+++", 2 s for its OK and 0.5 s, the command, 2.5 s again.
    EXPECT_EQ(timeline(), "@111:+++@363:ATH0\r@726:+++@978:ATH0\r@1341:+++@1593:ATH0\r");
}

TEST_F(ModemDialogueTest, EscapeStopsAtTheFirstOk) {
    answer("+++", "OK\r\n");
    deliverAt(600, "OK\r\n");  // in the second try's wait for the command's reply
    EXPECT_EQ(escapeAndHangUp("ATH"), MODEM_ANSWERED);
    EXPECT_EQ(timeline(), "@111:+++@162:ATH\r@525:+++@576:ATH\r");
    EXPECT_EQ(now, 651);
}

// After the carrier has gone the modem reads commands: the hang-up command
// goes at once, with no guard time and no escape.
TEST_F(ModemDialogueTest, AModemThatLostTheCarrierIsHungUpWithoutTheEscape) {
    callState.online = true;
    callState.carrierLost = true;
    answer("ATH\r", "ATH\r\r\nOK\r\n");
    hangUpModem();
    EXPECT_EQ(timeline(), "@0:ATH\r");
    EXPECT_EQ(dtrPulses(), 1);
    EXPECT_FALSE(callState.online);
}

struct HangUpCase {
    const char* name;
    bool byDtr;
    bool takesCommands;
    const char* sent;
};

TEST_F(ModemDialogueTest, HangUp) {
    const HangUpCase cases[] = {
        {"commands", false, true, "+++ATH\r"},
        {"by DTR", true, true, ""},
        {"modem takes no commands", false, false, ""},
    };
    answer("+++", "OK\r\n");
    answer("ATH\r", "OK\r\n");
    for (const HangUpCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = line.sent().size();
        const int pulses = dtrPulses();
        settings.hangupByDtr = c.byDtr;
        settings.modemTakesCommands = c.takesCommands;
        callState.online = true;
        callState.loggingOn = false;
        callState.printingOn = true;
        hangUpModem();
        EXPECT_EQ(line.sent().substr(before), c.sent);
        EXPECT_EQ(dtrPulses(), pulses + 1);
        EXPECT_FALSE(callState.online);
        EXPECT_FALSE(callState.loggingOn);
        EXPECT_TRUE(callState.printingOn);
    }
}

TEST_F(ModemDialogueTest, QuickHangUpDropsTheReply) {
    settings.hangupCommand = "ATH0";
    answer("ATH0\r", "ATH0\r\r\nOK\r\n");
    moveCursor(9, 0);
    quickHangUp();
    EXPECT_EQ(line.sent(), "ATH0\r");
    EXPECT_EQ(now, 101);
    EXPECT_EQ(pollReceive(), 0);
    EXPECT_EQ(rowNow(9), std::string(80, ' '));
}

}  // namespace
