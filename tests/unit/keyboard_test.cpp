/*
 * Checks the console's key reading against a scripted fake keyboard and a fake video. keys.script
 * queues keys, and keyWaitingAfter holds them back for a number of sleeps. onWait sees each sleep
 * along with its limit in hundredths. waitCalls, remaining and ranDry report the sleeps, the
 * unread keys and any read past the script. Together the tests pin down which calls sleep, which
 * consume keys and which leave them queued.
 */
#include "console/keyboard.h"

#include <gtest/gtest.h>

#include "console/screen.h"
#include "console_fixture.h"

namespace {

class KeyboardTest : public ConsoleTest {};

TEST_F(KeyboardTest, GetKeySleepsUntilAKeyArrivesAndShowsTheScreenFirst) {
    keys.script({KEY_F10});
    // The F10 shows up only after three sleeps, so getKey has to keep waiting. The hook records
    // how many presents happened before the first sleep.
    keys.keyWaitingAfter(3);
    printAt(5, 0, "before the wait");

    int presentsAtFirstWait = -1;
    keys.onWait = [&](int hundredths) {
        EXPECT_LT(hundredths, 0) << "getKey waits without a time limit";
        if (presentsAtFirstWait < 0) presentsAtFirstWait = video.presentCount();
    };

    EXPECT_EQ(getKey(), KEY_F10);
    EXPECT_EQ(keys.waitCalls(), 3);
    // A nonzero count means the screen was presented before getKey first slept, which is how the
    // printed text reached the video.
    EXPECT_GT(presentsAtFirstWait, 0);
    EXPECT_EQ(video.text(5).substr(0, 15), "before the wait");
}

TEST_F(KeyboardTest, GetKeyTakesAWaitingKeyWithoutSleeping) {
    keys.script({'a', KEY_ALT_F1});
    EXPECT_EQ(getKey(), 'a');
    EXPECT_EQ(getKey(), KEY_ALT_F1);
    EXPECT_EQ(keys.waitCalls(), 0);
}

TEST_F(KeyboardTest, KeyWaitingConsumesNothing) {
    EXPECT_FALSE(keyWaiting());
    keys.script({'q'});
    EXPECT_TRUE(keyWaiting());
    EXPECT_TRUE(keyWaiting());
    EXPECT_EQ(keys.remaining(), 1u);
}

TEST_F(KeyboardTest, WaitForKeyThrowsAwayOtherKeys) {
    keys.script({'a', KEY_ENTER, KEY_F6, KEY_ESC, 'b'});
    // The keys before the Esc are read and thrown away. The Esc itself is consumed, and the 'b'
    // after it is left.
    waitForKey(KEY_ESC);
    EXPECT_EQ(keys.remaining(), 1u);
    EXPECT_EQ(getKey(), 'b');
}

TEST_F(KeyboardTest, WaitEnterOrEscReturnsWhicheverComesFirst) {
    keys.script({'x', KEY_F1, KEY_ENTER, KEY_ESC});
    EXPECT_EQ(waitEnterOrEsc(), KEY_ENTER);
    EXPECT_EQ(waitEnterOrEsc(), KEY_ESC);
    // ranDry stays false because the second call found the Esc in the script and read no further.
    EXPECT_FALSE(keys.ranDry());
}

TEST_F(KeyboardTest, PollKeyConsumesAnyWaitingKey) {
    // With nothing queued, pollKey returns false at once.
    EXPECT_FALSE(pollKey(KEY_ESC));

    keys.script({'z', KEY_ESC});
    EXPECT_FALSE(pollKey(KEY_ESC));
    EXPECT_EQ(keys.remaining(), 1u) << "the key that did not match is gone";
    EXPECT_TRUE(pollKey(KEY_ESC));
    EXPECT_EQ(keys.remaining(), 0u);
    EXPECT_EQ(keys.waitCalls(), 0) << "pollKey never waits";
}

TEST_F(KeyboardTest, TakeTypedAheadFindsAKeyAndKeepsTheOthersInOrder) {
    keys.script({'a', 'b'});
    // With no Esc typed ahead, nothing is taken and both keys stay in their order.
    EXPECT_FALSE(takeTypedAhead(KEY_ESC));
    EXPECT_TRUE(keyWaiting());
    idleWait(-1);  // keys are waiting: no sleep
    EXPECT_EQ(getKey(), 'a');
    EXPECT_EQ(getKey(), 'b');

    keys.script({'x', KEY_ESC, KEY_F1, 'y'});
    EXPECT_TRUE(takeTypedAhead(KEY_ESC)) << "the Esc and what was typed before it are taken";
    // Only what followed the Esc remains.
    EXPECT_EQ(getKey(), KEY_F1);
    EXPECT_EQ(getKey(), 'y');
    EXPECT_FALSE(keyWaiting());
    EXPECT_FALSE(takeTypedAhead(KEY_ESC));
    EXPECT_EQ(keys.waitCalls(), 0);
}

// Enter and Esc exit even with an empty list. Other keys exit only if found in the list, and
// MENU_EXIT_KEYS holds F5 and Alt-F1 but not F2.
TEST(IsExitKey, EnterAndEscAlwaysEndOthersByTheList) {
    struct Case {
        KeyCode key;
        std::string_view list;
        bool exits;
    } cases[] = {
        {KEY_ENTER, "", true},
        {KEY_ESC, "", true},
        {'1', "12345", true},
        {'5', "12345", true},
        {'6', "12345", false},
        {KEY_F1, "12345", false},
        {'y', "YN", true},
        {'Y', "YN", true},
        {'q', "YN", false},
        {'y', "y", false},  // the key is upper-cased before the lookup
        {KEY_F5, MENU_EXIT_KEYS, true},
        {KEY_ALT_F1, MENU_EXIT_KEYS, true},
        {KEY_F2, MENU_EXIT_KEYS, false},
        {'a', MENU_EXIT_KEYS, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isExitKey(c.key, c.list), c.exits) << "key 0x" << std::hex << int(c.key);
}

TEST_F(KeyboardTest, IdleWaitShowsTheScreenAndSleepsForTheLimit) {
    printAt(7, 3, "idle");
    // The limit of 37 hundredths is passed straight to the sleep, after the screen has been shown.
    idleWait(37);
    EXPECT_EQ(keys.waitedHundredths(), 37);
    EXPECT_EQ(video.text(7).substr(3, 4), "idle");
}

}  // namespace
