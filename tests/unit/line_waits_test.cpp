// The response buffer and the waits on the line and the clock.
#include <gtest/gtest.h>

#include <string>

#include "modem/modem_layer.h"
#include "modem_fixture.h"
#include "records/session_settings.h"
#include "serial/serial_port.h"

namespace {

using LineWaitsTest = ModemLineTest;

TEST_F(LineWaitsTest, ReceivedLettersAreFoldedAndShown) {
    moveCursor(3, 0);
    // deliverAt puts bytes on the line at a given clock time. The wait stops at time 20 on the T
    // that completes the match, with the rest still unread.
    deliverAt(20, "connect 1200\r\n");
    EXPECT_EQ(waitForText("CONNECT", 1), TEXT_FOUND);
    EXPECT_EQ(now, 20);
    // The buffer holds the letters upper-cased, while the screen shows them as received.
    EXPECT_STREQ(responseBuffer.text, "CONNECT");
    EXPECT_EQ(rowNow(3).substr(0, 7), "connect");
    // The rest stays on the line for the next wait, which adds to the buffer.
    EXPECT_EQ(waitForText("1200", 1), TEXT_FOUND);
    EXPECT_STREQ(responseBuffer.text, "CONNECT 1200");
}

TEST_F(LineWaitsTest, TextWaitEndsAtTheTimeOrAKey) {
    deliverAt(50, "NO CARRIER\r\n");
    // A limit of 2 ends the wait at 201, one tick past 200 from the start. What arrived meanwhile
    // stays in the buffer.
    EXPECT_EQ(waitForText("CONNECT", 2), WAIT_ENDED);
    EXPECT_EQ(now, 201);
    EXPECT_EQ(containsText("NO CARRIER", responseBuffer), TEXT_PRESENT);

    keys.queue.push_back('x');
    deliverAt(now, "CONNECT");
    // A waiting key ends the wait before the CONNECT on the line is read.
    EXPECT_EQ(waitForText("CONNECT", 2), WAIT_ENDED);
    EXPECT_EQ(keys.queue.size(), 1u) << "the key is left for the caller";
}

TEST_F(LineWaitsTest, ContainsText) {
    clearResponses();
    for (char c : std::string("ABC OK")) appendResponse(static_cast<std::uint8_t>(c));
    // An empty text counts as present in any buffer, even an empty one. A longer text must lie
    // wholly inside the stored text.
    EXPECT_EQ(containsText("", responseBuffer), TEXT_PRESENT);
    EXPECT_EQ(containsText("C O", responseBuffer), TEXT_PRESENT);
    EXPECT_EQ(containsText("ABC OK", responseBuffer), TEXT_PRESENT);
    EXPECT_EQ(containsText("ABC OK ", responseBuffer), TEXT_ABSENT);
    EXPECT_EQ(containsText("OKAY", responseBuffer), TEXT_ABSENT);
    clearResponses();
    EXPECT_EQ(containsText("", responseBuffer), TEXT_PRESENT);
    EXPECT_EQ(containsText("A", responseBuffer), TEXT_ABSENT);
}

TEST_F(LineWaitsTest, BufferKeepsItsLastHalfWhenFull) {
    clearResponses();
    std::string fed;
    for (int i = 0; i < 71; ++i) fed += static_cast<char>('a' + i % 26);
    for (char c : fed) appendResponse(static_cast<std::uint8_t>(c));
    EXPECT_EQ(responseBuffer.length, 71);
    // 71 characters fit. The 72nd makes the buffer drop all but the last 35 of them and then add
    // the new one, giving a length of 36.
    appendResponse('!');
    EXPECT_EQ(responseBuffer.length, 36);
    std::string kept = fed.substr(36) + "!";
    for (char& c : kept) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_STREQ(responseBuffer.text, kept.c_str());
}

struct LongTextCase {
    int filler;      // received before the wanted text
    int textLength;  // of the wanted text
    bool found;
};

TEST_F(LineWaitsTest, LongTextsAcrossTheHalving) {
    // The wanted text goes out in lower case and matches after folding. For 100 + 36, the 72nd
    // character cuts the buffer to 36 and the 108th does so again, keeping received characters 73
    // to 108. Those include the first eight of the text, and the last 28 follow, so the whole text
    // is present.
    const LongTextCase cases[] = {
        {0, 71, true},    // the longest that fits
        {0, 72, false},   // never found
        {1, 71, false},   // its last character halves the buffer
        {50, 40, true},   // the halving keeps 14 of the filler and all of the text so far
        {20, 60, false},  // the halving cuts off its start
        {100, 36, true},
    };
    for (const LongTextCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.filler << " + " << c.textLength);
        clearResponses();
        std::string wanted;
        for (int i = 0; i < c.textLength; ++i) wanted += static_cast<char>('A' + i % 10);
        std::string received(static_cast<std::size_t>(c.filler), '.');
        for (char w : wanted) received += static_cast<char>(std::tolower(static_cast<unsigned char>(w)));
        deliverAt(now, received);
        EXPECT_EQ(waitForText(wanted, 1), c.found ? TEXT_FOUND : WAIT_ENDED);
    }
}

struct PromptCase {
    const char* name;
    const char* prompts;
    std::vector<std::pair<long, std::string>> remote;
    PromptWait result;
    long endsAt;
};

TEST_F(LineWaitsTest, PromptIsACharacterAndThenAQuietSecond) {
    // The default prompt characters are expected to include ':' and '>'.
    const std::string defaults(settings.promptChars);
    // The quiet second ends 101 ticks after the prompt character. A letter inside it cancels the
    // prompt, so in the second case the wait goes on to the colon at 300 and ends at 401. CR LF, a
    // blank or a further prompt character do not restart it.
    const PromptCase cases[] = {
        {"colon and blank", defaults.c_str(), {{0, "Host Name: "}}, PROMPT_SEEN, 101},
        {"letter within the second", defaults.c_str(), {{0, "Password:"}, {50, "x"}, {300, "\r\nlogin:"}}, PROMPT_SEEN, 401},
        {"CR LF within the second", defaults.c_str(), {{0, "login:"}, {30, "\r\n"}}, PROMPT_SEEN, 101},
        {"more prompt characters", defaults.c_str(), {{0, "Go ahead >"}, {60, ">"}}, PROMPT_SEEN, 101},
        {"empty set", "", {{0, "Host: "}}, PROMPT_KEY, 0},
    };
    for (const PromptCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The clock carries over between cases, so times are measured from this case's start.
        const long start = now;
        for (const auto& [at, bytes] : c.remote) deliverAt(start + at, bytes);
        // With an empty set no prompt can be seen. The key from pressWhenIdle ends the wait with
        // no time passing, as the endsAt of 0 shows.
        if (c.result == PROMPT_KEY) pressWhenIdle({'k'});
        EXPECT_EQ(waitForPrompt(c.prompts), c.result);
        EXPECT_EQ(now - start, c.endsAt);
        // Clearing the keys and the line keeps one case's leftovers out of the next.
        keys.queue.clear();
        discardIncoming();
    }
}

TEST_F(LineWaitsTest, KeyDuringTheQuietSecondEndsThePromptWait) {
    deliverAt(0, "Name?");
    pressAt(40, 'k');
    // The '?' starts the quiet second, and the key at 40 ends it early. The key stays queued.
    EXPECT_EQ(waitForPrompt("?"), PROMPT_KEY);
    EXPECT_EQ(now, 40);
    EXPECT_EQ(keys.queue.size(), 1u);
}

TEST_F(LineWaitsTest, FirstCharacterStartsTheDisplay) {
    settings.firstChar = '#';
    moveCursor(4, 0);
    // Bytes before the first character '#' are not shown. From the '#' on, the display is switched
    // on and the rest appears.
    deliverAt(0, "noise#Name: ");
    EXPECT_EQ(waitForPrompt(settings.promptChars), PROMPT_SEEN);
    EXPECT_TRUE(callState.rxDisplayOn);
    EXPECT_EQ(rowNow(4).substr(0, 13), "#Name:       ");
}

TEST_F(LineWaitsTest, QuietWaitStartsAgainAtEveryByte) {
    moveCursor(5, 0);
    deliverAt(0, "a");
    deliverAt(50, "b");
    // The 'b' at 50 restarts the second, so the line counts as quiet at 50 + 101 = 151. Both bytes
    // are shown.
    EXPECT_EQ(waitForQuiet(1), LINE_QUIET);
    EXPECT_EQ(now, 151);
    EXPECT_EQ(rowNow(5).substr(0, 2), "ab");

    const long start = now;
    deliverAt(start + 20, "c");
    // The 'c' at 20 restarts the timer, and the key at 90 ends the wait before it runs out.
    pressAt(start + 90, 'k');
    EXPECT_EQ(waitForQuiet(1), QUIET_KEY);
    EXPECT_EQ(now - start, 90);
}

TEST_F(LineWaitsTest, ShowingAndDiscarding) {
    moveCursor(6, 0);
    deliverAt(10, "shown");
    // showIncomingFor shows arrivals until its limit, ending at 51 from a start of 0.
    EXPECT_EQ(showIncomingFor(50), SHOW_TIME_OVER);
    EXPECT_EQ(now, 51);
    EXPECT_EQ(rowNow(6).substr(0, 5), "shown");

    moveCursor(7, 0);
    deliverAt(now + 10, "dropped");
    // discardIncomingFor reads and drops what arrives for another 51 ticks, up to 102, leaving
    // nothing on the line or on the screen.
    EXPECT_EQ(discardIncomingFor(50), DISCARD_TIME_OVER);
    EXPECT_EQ(now, 102);
    EXPECT_EQ(pollReceive(), 0);
    EXPECT_EQ(rowNow(7).substr(0, 7), std::string(7, ' '));

    receive("left over");
    // discardIncoming empties the line without moving the clock.
    discardIncoming();
    EXPECT_EQ(pollReceive(), 0);
    EXPECT_EQ(now, 102);

    keys.queue.push_back('k');
    // A waiting key ends both calls at once. The first call leaves it queued, so the second sees
    // it too.
    EXPECT_EQ(showIncomingFor(50), SHOW_KEY);
    EXPECT_EQ(discardIncomingFor(50), DISCARD_KEY);
    EXPECT_EQ(now, 102);
}

TEST_F(LineWaitsTest, CharWaitShowsWithoutLogging) {
    moveCursor(8, 0);
    deliverAt(30, "ab\x05" "cd");
    // The wait stops on the 0x05 at time 30. The letters before it are shown, but the 0x05 takes
    // no cell, so cd later lands right after ab.
    EXPECT_EQ(waitForChar(0x05, 1), TEXT_FOUND);
    EXPECT_EQ(now, 30);
    EXPECT_EQ(rowNow(8).substr(0, 3), "ab ");
    // No z arrives, so the wait ends 101 ticks later, after showing cd.
    EXPECT_EQ(waitForChar('z', 1), WAIT_ENDED);
    EXPECT_EQ(now, 30 + 101);
    EXPECT_EQ(rowNow(8).substr(0, 4), "abcd");
}

TEST_F(LineWaitsTest, TimedReadTakesEightBitsAndIgnoresKeys) {
    keys.queue.push_back('k');
    deliverAt(40, "\xC1");
    // All eight bits come back: 0xC1 is returned as is, and the queued key does not end the read.
    EXPECT_EQ(readByteTimed(1), 0xC1);
    EXPECT_EQ(now, 40);
    // Nothing more arrives, so after 201 ticks the read returns 0 and the key is still queued.
    EXPECT_EQ(readByteTimed(2), 0);
    EXPECT_EQ(now, 40 + 201);
    EXPECT_EQ(keys.queue.size(), 1u);
}

}  // namespace
