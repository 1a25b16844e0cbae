// The curses console on a real pseudo-terminal: key decoding, drawing,
// resizing, wake-ups, losing the terminal and giving it back on a signal.
#include "host/curses_console.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "console/screen.h"
#include "host/cp437.h"
#include "test_pty.h"

namespace {

using namespace std::chrono_literals;

// LC_ALL for the length of a test, so the console's locale does not depend
// on the environment the tests run in.
class ScopedLocale {
public:
    // Saves the old value only when LC_ALL is set; the destructor reads an empty saved string as
    // "was not set" and unsets the variable.
    explicit ScopedLocale(const char* name) {
        if (const char* old = std::getenv("LC_ALL")) previous_ = old;
        setenv("LC_ALL", name, 1);
    }
    ~ScopedLocale() {
        if (previous_.empty())
            unsetenv("LC_ALL");
        else
            setenv("LC_ALL", previous_.c_str(), 1);
    }

private:
    // Value of LC_ALL before the constructor ran, or empty if it had none.
    std::string previous_;
};

// Encodes a code point below U+10000 as UTF-8 in one to three bytes; example: U+250C gives 0xE2,
// 0x94, 0x8C.
std::string utf8(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

// Keys that arrive within a generous bound; stops once `count` have come.
std::vector<int> readKeys(CursesConsole& console, std::size_t count) {
    std::vector<int> keys;
    // At most 500 rounds of a wait with limit 1, draining every waiting key after each, so a key
    // that never comes costs a bounded time instead of a hang; more than count keys can come back
    // if they arrive together.
    for (int round = 0; round < 500 && keys.size() < count; ++round) {
        console.waitForActivity(1);
        while (console.keyWaiting()) keys.push_back(console.takeKey());
    }
    return keys;
}

// Cell holds the character in its low byte and the attribute in its high byte, so 0x0720 is a
// blank in attribute 0x07.
std::vector<Cell> frameWith(int row, int column, const std::string& text, std::uint8_t attribute = 0x07) {
    std::vector<Cell> cells(SCREEN_ROWS * SCREEN_COLUMNS, 0x0720);
    // Example: 'A' in attribute 0x17 becomes 0x1741; the cast to uint8_t first keeps bytes above
    // 0x7F from sign-extending into the attribute byte.
    for (std::size_t i = 0; i < text.size(); ++i)
        cells[row * SCREEN_COLUMNS + column + i] = static_cast<Cell>(static_cast<std::uint8_t>(text[i]) | attribute << 8);
    return cells;
}

TEST(CursesConsoleTest, DecodesTerminalKeysToPcKeyCodes) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<int> keys;
    } cases[] = {
        {"F1", "\033OP", {0xBB}},
        {"F5 and F10", "\033[15~\033[21~", {0xBF, 0xC4}},
        {"Alt-F1 as xterm sends it", "\033[1;3P", {0xE8}},
        {"Alt-F1 as Esc before F1", "\033\033OP", {0xE8}},
        {"Backspace as DEL and as ^H", "\x7f\x08", {0x08, 0x08}},
        {"Enter", "\r", {0x0D}},
        {"letters and controls", "aZ\x03", {'a', 'Z', 0x03}},
        {"Esc alone", "\033", {0x1B}},
        {"Alt with a letter comes as Esc before it", "\033x\033Q", {0xAD, 0x90}},
        {"Alt with a digit is that function key, Alt-V is Alt-F1", "\0331\0339\0330\033v\033V",
         {0xBB, 0xC3, 0xC4, 0xE8, 0xE8}},
        {"Alt with the space bar is a blank, as on the PC", "\033 ", {' '}},
        {"Alt-Backspace, Alt-Enter, Alt-Esc", "\033\x7f\033\x08\033\r\033\033", {0x8E, 0x8E, 0x9C, 0x81}},
        {"Alt with punctuation", "\033.\033;", {0xB4, 0xA7}},
        {"Alt chords the PC has no character for are dropped", "\033=\033\t\033!\033\xc3\xa9z", {'z'}},
        {"Alt with a function or cursor key", "\033\033[15~\033\033OAy", {0xEC, 'y'}},
        {"an unknown sequence is dropped whole", "\033[99;99qa\033O~b", {'a', 'b'}},
        {"a modified SS3 key is dropped whole", "\033O5Pc", {'c'}},
        {"a sequence cut short by a key leaves the key", "\033[1;2;3\033OP", {0xBB}},
        {"arrow keys carry PC scan codes", "\033OA\033OB", {0xC8, 0xD0}},
        {"arrow keys from a terminal in cursor mode", "\033[A\033[D", {0xC8, 0xCB}},
        {"F1 as rxvt and PuTTY send it", "\033[11~", {0xBB}},
    };
    // Pty(columns, rows), as the size messages in the resize tests show; every case below runs on
    // this one console.
    Pty pty(80, 25);
    ASSERT_GE(pty.master, 0);
    CursesConsole console(pty.slave, pty.slave);
    ASSERT_EQ(console.start("xterm", false), ConsoleStart::STARTED);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Bytes are typed as a user would type them, and the console decodes them as they arrive.
        pty.type(c.bytes);
        EXPECT_EQ(readKeys(console, c.keys.size()), c.keys);
        // No key may be left over, or it would be read as part of the next case.
        EXPECT_FALSE(console.keyWaiting());
    }
    console.stop();
}

TEST(CursesConsoleTest, AnUnfinishedSequenceEndsAtAPauseAndSparesTheNextKey) {
    Pty pty(80, 25);
    CursesConsole console(pty.slave, pty.slave);
    ASSERT_EQ(console.start("xterm", false), ConsoleStart::STARTED);
    // An escape sequence that has not ended yet, so nothing may come out of it.
    pty.type("\033[1;2;3");
    EXPECT_TRUE(readKeys(console, 1).empty());
    // The pause ends the unfinished sequence; typed at once, the d could be read as part of it and
    // lost.
    std::this_thread::sleep_for(100ms);
    pty.type("d");
    EXPECT_EQ(readKeys(console, 1), std::vector<int>{'d'});
}

// Keys that come while the program polls as its waits do, for `span`.
std::vector<int> keysWithin(CursesConsole& console, std::chrono::milliseconds span) {
    // Unlike readKeys this always runs for the whole span, so an empty result shows that nothing
    // came in that time.
    std::vector<int> keys;
    const auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end) {
        console.waitForActivity(1);
        while (console.keyWaiting()) keys.push_back(console.takeKey());
    }
    return keys;
}

TEST(CursesConsoleTest, AnEscTypedAloneWaitsForADigitOrV) {
    struct Case {
        const char* name;
        const char* after;
        std::vector<int> keys;
    } cases[] = {
        {"Esc then 1 is F1", "1", {0xBB}},
        {"Esc then 0 is F10", "0", {0xC4}},
        {"Esc then v is Alt-F1", "v", {0xE8}},
        {"Esc then a letter is Esc and the letter", "x", {0x1B, 'x'}},
        {"Esc then F5 is Esc and F5", "\033[15~", {0x1B, 0xBF}},
        {"Esc then Esc then 2 is Esc and F2", "\0332", {0x1B, 0xBC}},
    };
    Pty pty(80, 25);
    CursesConsole console(pty.slave, pty.slave);
    ASSERT_EQ(console.start("xterm", false), ConsoleStart::STARTED);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pty.type("\033");
        // 100 ms falls inside the hold, so the lone Esc must not have come out yet.
        EXPECT_TRUE(keysWithin(console, 100ms).empty()) << "the Esc is held";
        pty.type(c.after);
        EXPECT_EQ(readKeys(console, c.keys.size()), c.keys);
        // A further 400 ms of quiet shows that nothing was left behind, such as the held Esc
        // coming out a second time.
        EXPECT_TRUE(keysWithin(console, 400ms).empty());
    }
    console.stop();
}

TEST(CursesConsoleTest, AnEscWithNothingAfterItIsEscWhenTheHoldIsOver) {
    Pty pty(80, 25);
    CursesConsole console(pty.slave, pty.slave);
    ASSERT_EQ(console.start("xterm", false), ConsoleStart::STARTED);
    pty.type("\033");
    // 600 ms outlasts the hold, so the Esc comes out by itself with no key after it.
    EXPECT_EQ(keysWithin(console, 600ms), std::vector<int>{0x1B});
    // Typed after the hold, the 1 is a plain digit and not F1.
    pty.type("1");
    EXPECT_EQ(readKeys(console, 1), std::vector<int>{'1'}) << "a digit after the hold is a digit";

    // A wait without a limit ends when the hold is over, not at the next key
    // (here a "z" typed 3 seconds later).
    pty.type("\033");
    std::thread late([&] {
        std::this_thread::sleep_for(3s);
        pty.type("z");
    });
    // Must return when the hold ends; if it waited for the next byte it would return only after
    // the z, and first would then hold the z too.
    console.waitForActivity(-1);
    std::vector<int> first;
    while (console.keyWaiting()) first.push_back(console.takeKey());
    // Joined before the checks, so the z has been typed when readKeys looks for it.
    late.join();
    EXPECT_EQ(first, std::vector<int>{0x1B});
    EXPECT_EQ(readKeys(console, 1), std::vector<int>{'z'});
    console.stop();
}

TEST(CursesConsoleTest, KeyWaitingDoesNotConsume) {
    Pty pty(80, 25);
    CursesConsole console(pty.slave, pty.slave);
    ASSERT_EQ(console.start("xterm", false), ConsoleStart::STARTED);
    pty.type("q");
    // Waits until the typed key has been decoded before testing that looking at it does not
    // consume it.
    for (int round = 0; round < 500 && !console.keyWaiting(); ++round) console.waitForActivity(1);
    EXPECT_TRUE(console.keyWaiting());
    EXPECT_TRUE(console.keyWaiting());
    console.waitForActivity(-1);  // returns at once: a key waits
    EXPECT_EQ(console.takeKey(), 'q');
    EXPECT_FALSE(console.keyWaiting());
}

TEST(CursesConsoleTest, WakeEndsAWaitWithoutAKey) {
    Pty pty(80, 25);
    CursesConsole console(pty.slave, pty.slave);
    ASSERT_EQ(console.start("xterm", false), ConsoleStart::STARTED);
    // Should the wake-up be lost, a key typed much later ends the wait instead.
    std::atomic<bool> woken{false};
    std::thread watchdog([&] {
        for (auto until = std::chrono::steady_clock::now() + 3s; !woken && std::chrono::steady_clock::now() < until;)
            std::this_thread::sleep_for(5ms);
        // After 3 s with the wait still running, the k ends it, so a lost wake-up fails the
        // keyWaiting check instead of hanging the test.
        if (!woken) pty.type("k");
    });
    std::thread waker([&] {
        // The delay lets the main thread enter its wait before the wake-up is sent.
        std::this_thread::sleep_for(20ms);
        console.wake();
    });
    console.waitForActivity(-1);
    // Stops the watchdog from typing its key once the wait has ended.
    woken = true;
    EXPECT_FALSE(console.keyWaiting()) << "the wait ended by the wake-up, not by a key";
    waker.join();
    watchdog.join();
}

TEST(CursesConsoleTest, AWakeAfterAStormOfWakesStillEndsAWait) {
    Pty pty(80, 25);
    CursesConsole console(pty.slave, pty.slave);
    ASSERT_EQ(console.start("xterm", false), ConsoleStart::STARTED);
    // Wakes from another thread while the program takes them, over and over:
    // taking one must never leave the console believing a wake is still in
    // the pipe when none is, or it would not write the next.
    std::atomic<bool> stormOver{false};
    std::thread storm([&] {
        // Wakes sent from another thread as fast as the loop can go, while the main thread takes
        // them with waits that have no time to spare.
        for (int i = 0; i < 200000; ++i) console.wake();
        stormOver = true;
    });
    while (!stormOver) console.waitForLine(0);
    storm.join();
    // Two more zero-limit waits take any wake-ups still pending, so the wake below meets a console
    // with none outstanding.
    console.waitForLine(0);
    console.waitForLine(0);

    std::atomic<bool> woken{false};
    std::thread watchdog([&] {
        for (auto until = std::chrono::steady_clock::now() + 3s; !woken && std::chrono::steady_clock::now() < until;)
            std::this_thread::sleep_for(5ms);
        if (!woken) pty.type("k");
    });
    // The wake comes before the wait, so the console must keep it until the wait starts and then
    // end the wait at once.
    console.wake();
    console.waitForActivity(-1);
    woken = true;
    EXPECT_FALSE(console.keyWaiting()) << "the wait ended by the wake-up, not by a key";
    watchdog.join();
}

TEST(CursesConsoleTest, ColourDependsOnTheTerminal) {
    struct Case {
        const char* type;
        bool colour;
    } cases[] = {{"xterm", true}, {"xterm-256color", true}, {"vt100", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Pty pty(80, 25);
        CursesConsole console(pty.slave, pty.slave);
        ASSERT_EQ(console.start(c.type, false), ConsoleStart::STARTED);
        EXPECT_EQ(console.hasColour(), c.colour);
    }
}

TEST(CursesConsoleTest, DrawsCodePage437AsUnicode) {
    // A UTF-8 locale makes the console draw through Unicode rather than the terminal's
    // line-drawing set.
    ScopedLocale locale("C.UTF-8");
    Pty pty(80, 25);
    CursesConsole console(pty.slave, pty.slave);
    ASSERT_EQ(console.start("xterm", false), ConsoleStart::STARTED);
    const std::string text = "\xDA\xC4\xBF caf\x82 \x11\xC4\xD9";
    const auto frame = frameWith(3, 10, text, 0x17);
    // The last two arguments are the cursor position, row then column.
    console.present(frame.data(), 3, 10);
    std::string expected;
    // The expected bytes come from the same table the console uses, so this checks that every byte
    // goes through cp437ToUnicode; the check after it pins three glyphs by code point, apart from
    // that table.
    for (char c : text) expected += utf8(cp437ToUnicode(static_cast<std::uint8_t>(c)));
    EXPECT_TRUE(pty.received(expected)) << expected;
    EXPECT_TRUE(pty.received(utf8(U'\u250C') + utf8(U'\u2500') + utf8(U'\u2510')));
}

TEST(CursesConsoleTest, OutsideUtf8LinesUseTheTerminalsLineDrawingSet) {
    // With the C locale no UTF-8 can be sent, so the console must use the terminal's own
    // line-drawing set.
    ScopedLocale locale("C");
    Pty pty(80, 25);
    CursesConsole console(pty.slave, pty.slave);
    ASSERT_EQ(console.start("vt100", false), ConsoleStart::STARTED);
    // Byte 0x82 has no line-drawing letter (cp437ToLineDrawing gives 0 for it) and no character in
    // this locale, so it comes out as a question mark.
    const auto frame = frameWith(3, 10, "\xDA\xC4\xCD\xBF caf\x82 \xB3", 0x07);
    console.present(frame.data(), 3, 10);
    // vt100 shifts to its line-drawing set with SO and back with SI.
    EXPECT_TRUE(pty.received("\x0elqqk\x0f caf? "));
    EXPECT_TRUE(pty.received("\x0ex\x0f"));
    // Byte 0xE2 starts every three-byte UTF-8 sequence for the glyphs drawn here, so its absence
    // shows none was written.
    EXPECT_FALSE(pty.holds("\xE2")) << "no UTF-8 reaches the terminal";
}

TEST(CursesConsoleTest, AFrameHeldBackIsDrawnBeforeTheNextWait) {
    Pty pty(80, 25);
    CursesConsole console(pty.slave, pty.slave);
    ASSERT_EQ(console.start("xterm", false), ConsoleStart::STARTED);
    // Fifty frames in quick succession, each with the text one column further on; the console may
    // hold some back instead of drawing each.
    for (int i = 0; i < 50; ++i) {
        const auto frame = frameWith(5, i, "busy");
        console.present(frame.data(), 5, 0);
    }
    const auto last = frameWith(9, 0, "LAST-FRAME-TEXT");
    console.present(last.data(), 9, 0);
    // Even a wait with limit 0 must first draw the frame held back, so the screen never stays
    // behind while the program waits.
    console.waitForActivity(0);
    EXPECT_TRUE(pty.received("LAST-FRAME-TEXT"));
}

TEST(CursesConsoleTest, AScreenfulHeldBackIsDrawnDuringAWaitWithNothingToWakeIt) {
    Pty pty(80, 25);
    CursesConsole console(pty.slave, pty.slave);
    ASSERT_EQ(console.start("xterm", false), ConsoleStart::STARTED);
    console.present(frameWith(1, 0, "FIRST").data(), 1, 0);
    ASSERT_TRUE(pty.received("FIRST"));
    // Every row changes: too much to draw at each momentary pause of a flood.
    std::vector<Cell> full(SCREEN_ROWS * SCREEN_COLUMNS);
    for (std::size_t i = 0; i < full.size(); ++i) full[i] = static_cast<Cell>(0x0700 | ('a' + i % 26));
    const auto last = frameWith(9, 0, "SCREENFUL-END");
    // Copies the 13 cells of the marker text from row 9 of the marker frame into the full frame.
    std::copy(last.begin() + 9 * SCREEN_COLUMNS, last.begin() + 9 * SCREEN_COLUMNS + 13, full.begin() + 9 * SCREEN_COLUMNS);
    console.present(full.data(), 9, 0);
    // Nothing will wake this wait early, so the held screenful must be drawn while it runs, within
    // its limit of 50.
    console.waitForLine(50);
    EXPECT_TRUE(pty.received("SCREENFUL-END"));
}

TEST(CursesConsoleTest, AnEchoIsDrawnByAWaitThatAWakeEndsAtOnce) {
    Pty pty(80, 25);
    CursesConsole console(pty.slave, pty.slave);
    ASSERT_EQ(console.start("xterm", false), ConsoleStart::STARTED);
    // Cursor at row 3, column 7, right after the seven-character prompt.
    console.present(frameWith(3, 0, "PROMPT>").data(), 3, 7);
    ASSERT_TRUE(pty.received("PROMPT>"));
    // One cell and the cursor: drawn by the next wait, whatever the time
    // since the frame before.
    console.present(frameWith(3, 0, "PROMPT>@").data(), 3, 8);
    // The wake is queued first, so the wait below returns at once; the echo must still be drawn on
    // the way in.
    console.wake();
    console.waitForLine(-1);  // ends at once: the wake waits in the pipe
    EXPECT_TRUE(pty.received("@"));
    // Written into the last column, where the cursor stays put.
    auto last = frameWith(3, 0, "PROMPT>@");
    // Column 79 is the last; the cursor stays at column 8, so the drawing cannot depend on the
    // cursor following the written cell.
    last[3 * SCREEN_COLUMNS + 79] = static_cast<Cell>(0x0700 | '%');
    console.present(last.data(), 3, 8);
    console.wake();
    console.waitForLine(-1);
    EXPECT_TRUE(pty.received("%"));
}

TEST(CursesConsoleTest, SmallTerminalShowsAMessageUntilEnlarged) {
    Pty pty(79, 30);
    CursesConsole console(pty.slave, pty.slave);
    ASSERT_EQ(console.start("xterm", false), ConsoleStart::STARTED);
    const auto frame = frameWith(12, 5, "FRAME-CONTENT");
    // The frame is stored while the too-small message is shown, so it can be drawn once the
    // terminal is large enough.
    console.present(frame.data(), 0, 0);
    EXPECT_TRUE(pty.received("Linkwell needs a terminal of at least 80x25; this one is 79x30."));
    // Drops what was received so far, so the checks below see only output from after the resize.
    pty.forget();

    pty.resize(100, 30);
    // Announces the resize as a terminal would; the console notices it during the next wait.
    raise(SIGWINCH);
    console.waitForActivity(1);
    EXPECT_TRUE(pty.received("FRAME-CONTENT")) << "the last frame is drawn once there is room";
    EXPECT_FALSE(console.keyWaiting()) << "a resize is not a key";

    pty.forget();
    // Shrinking again brings the message back, with the new size in it.
    pty.resize(70, 25);
    raise(SIGWINCH);
    console.waitForActivity(1);
    EXPECT_TRUE(pty.received("this one is 70x25"));
}

TEST(CursesConsoleTest, TooSmallMessageKeepsWordsWholeAndKeysWaitForRoom) {
    Pty pty(30, 12);
    CursesConsole console(pty.slave, pty.slave);
    ASSERT_EQ(console.start("xterm", false), ConsoleStart::STARTED);
    const auto frame = frameWith(0, 0, "MENU");
    console.present(frame.data(), 0, 0);
    // At 30 columns the message wraps into these three lines, each break falling between words.
    for (const char* line : {"Linkwell needs a terminal of", "at least 80x25; this one is", "30x12. Please enlarge it."})
        EXPECT_TRUE(pty.received(line)) << line;

    pty.type("\033q\033OP5");  // Alt-Q, F1, a digit: none of them seen to act
    // While the terminal is too small, none of these keys is handed to the program.
    EXPECT_TRUE(readKeys(console, 1).empty());
    pty.resize(80, 25);
    raise(SIGWINCH);
    console.waitForActivity(1);
    ASSERT_TRUE(pty.received("MENU"));
    pty.type("r");
    // Only the r comes; none of the keys typed while the terminal was too small comes ahead of it.
    EXPECT_EQ(readKeys(console, 1), std::vector<int>{'r'});
}

TEST(CursesConsoleDeathTest, EscOrF10LeaveATerminalTooSmallForTheScreen) {
    // The threadsafe style runs the test binary afresh for each death check instead of forking the
    // running process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto pressOnSmallTerminal = [](const char* bytes) {
        Pty pty(60, 20);
        CursesConsole console(pty.slave, pty.slave);
        if (console.start("xterm", false) != ConsoleStart::STARTED) _exit(98);
        pty.type(bytes);
        for (int round = 0; round < 500; ++round) console.waitForActivity(1);
        // Exit code 97 would mean the 500 waits ran out with the program still going.
        _exit(97);  // still running
    };
    // Esc, F10 and Esc then 0, which the decoding cases read as F10; each must end the child with
    // status 0.
    for (const char* bytes : {"\033", "\033[21~", "\0330"}) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        EXPECT_EXIT(pressOnSmallTerminal(bytes), testing::ExitedWithCode(0), "");
    }
}

TEST(CursesConsoleTest, StartRefusesWhatItCannotDrive) {
    Pty pty(80, 25);
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    struct Case {
        const char* name;
        int in;
        int out;
        const char* type;
        ConsoleStart result;
    } cases[] = {
        {"input from a pipe", pipeFds[0], pty.slave, "xterm", ConsoleStart::INPUT_NOT_TERMINAL},
        {"output into a pipe", pty.slave, pipeFds[1], "xterm", ConsoleStart::OUTPUT_NOT_TERMINAL},
        {"no cursor addressing", pty.slave, pty.slave, "dumb", ConsoleStart::UNKNOWN_TERMINAL},
        {"no description", pty.slave, pty.slave, "no-such-terminal", ConsoleStart::UNKNOWN_TERMINAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CursesConsole console(c.in, c.out);
        EXPECT_EQ(console.start(c.type, false), c.result);
        // After each refusal the terminal must still be in canonical mode, as it was before the
        // start.
        termios mode{};
        ASSERT_EQ(tcgetattr(pty.slave, &mode), 0);
        EXPECT_NE(mode.c_lflag & ICANON, 0u) << "the terminal is left as it was";
    }
    // Non-blocking, so an empty pipe makes read fail with -1 instead of hanging.
    fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
    char byte;
    EXPECT_EQ(read(pipeFds[0], &byte, 1), -1) << "nothing was drawn into the pipe";
    close(pipeFds[0]);
    close(pipeFds[1]);
    // Leaves time for any stray output to reach the master before checking that no escape byte
    // arrived.
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(pty.holds("\033")) << "nothing was drawn on the terminal";
}

TEST(CursesConsoleTest, SuspendGivesTheTerminalToAChildAndResumeRedraws) {
    Pty pty(80, 25);
    CursesConsole console(pty.slave, pty.slave);
    ASSERT_EQ(console.start("xterm", false), ConsoleStart::STARTED);
    const auto frame = frameWith(7, 3, "BEFORE-SHELL");
    console.present(frame.data(), 0, 0);
    ASSERT_TRUE(pty.received("BEFORE-SHELL"));
    termios mode{};
    tcgetattr(pty.slave, &mode);
    // Canonical mode off while the console runs shows that curses has taken the terminal.
    EXPECT_EQ(mode.c_lflag & ICANON, 0u);

    console.suspend();
    tcgetattr(pty.slave, &mode);
    EXPECT_NE(mode.c_lflag & ICANON, 0u) << "the child gets a normal terminal";
    // Forgets the first drawing, so the check after resume sees only the redraw.
    pty.forget();
    console.resume();
    tcgetattr(pty.slave, &mode);
    EXPECT_EQ(mode.c_lflag & ICANON, 0u);
    EXPECT_TRUE(pty.received("BEFORE-SHELL")) << "the whole frame is drawn again";
}

TEST(CursesConsoleTest, HeldOutputStaysOnViewWithTheKeyBarBelowIt) {
    Pty pty(80, 25);
    CursesConsole console(pty.slave, pty.slave);
    ASSERT_EQ(console.start("xterm", false), ConsoleStart::STARTED);
    auto frame = frameWith(7, 3, "BEFORE-SHELL");
    console.present(frame.data(), 0, 0);
    ASSERT_TRUE(pty.received("BEFORE-SHELL"));

    console.suspend();
    const std::string childOutput = "CHILD-OUTPUT\r\n";
    // Written as a child process would write to the terminal while it holds it.
    ASSERT_EQ(write(pty.slave, childOutput.data(), childOutput.size()), static_cast<ssize_t>(childOutput.size()));
    console.holdOutput();
    termios mode{};
    tcgetattr(pty.slave, &mode);
    // Holding the output keeps the terminal for the console without canonical mode or echo, so
    // single keys can be read and nothing typed appears over the output.
    EXPECT_EQ(mode.c_lflag & (ICANON | ECHO), 0u) << "keys are read one by one, unechoed";
    pty.forget();

    const std::string bar = " Press Esc to return";
    for (std::size_t i = 0; i < bar.size(); ++i) frame[KEY_BAR_ROW * SCREEN_COLUMNS + i] = static_cast<Cell>(0x0700 | bar[i]);
    console.present(frame.data(), KEY_BAR_ROW, 0);
    // The bar goes on a new line below the child's output rather than at its own screen row.
    EXPECT_TRUE(pty.received("\r\n" + bar));
    console.present(frame.data(), KEY_BAR_ROW, 0);  // the same bar is not written twice
    pty.type("x");
    pty.type("\033OP");  // F1
    EXPECT_EQ(readKeys(console, 2), (std::vector<int>{'x', 0xBB}));
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(pty.holds("BEFORE-SHELL")) << "the screen is not drawn over the output";
    // The console must not switch the terminal's screen, which would hide the output being held.
    EXPECT_FALSE(pty.holds("\033[?1049h")) << "the terminal stays on its own screen";
    // The bar written twice in a row would show as bar, line break, bar.
    EXPECT_FALSE(pty.holds(bar + "\r\n" + bar));

    console.resume();
    EXPECT_TRUE(pty.received("BEFORE-SHELL")) << "the whole frame is drawn again";
}

TEST(CursesConsoleTest, AResizeWhileOutputIsHeldDrawsTheWholeFrame) {
    Pty pty(80, 25);
    CursesConsole console(pty.slave, pty.slave);
    ASSERT_EQ(console.start("xterm", false), ConsoleStart::STARTED);
    console.present(frameWith(7, 3, "BEFORE-SHELL").data(), 0, 0);
    ASSERT_TRUE(pty.received("BEFORE-SHELL"));
    console.suspend();
    console.holdOutput();
    console.present(frameWith(KEY_BAR_ROW, 1, "BAR-MESSAGE").data(), KEY_BAR_ROW, 0);
    ASSERT_TRUE(pty.received("BAR-MESSAGE"));
    pty.forget();

    pty.resize(100, 30);
    raise(SIGWINCH);
    console.waitForActivity(1);
    // After a resize the whole frame as it now stands, bar included, is drawn again.
    EXPECT_TRUE(pty.received("BAR-MESSAGE")) << "the frame of now, bar included, not a stale one";
    pty.forget();
    console.present(frameWith(3, 3, "NEXT-FRAME").data(), 0, 0);
    // Once the resize has been handled, a new frame is drawn as in the other tests.
    console.waitForActivity(1);  // a frame right after another is drawn before the wait
    EXPECT_TRUE(pty.received("NEXT-FRAME")) << "frames are drawn as usual again";
}

// Exits with 7 so the death test can tell that the ending handler ran; it never returns.
int terminalLostExit() {
    _exit(7);
}

TEST(CursesConsoleDeathTest, ClosedTerminalEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto waitOnClosedTerminal = [](bool withHandler) {
        int master = -1, slave = -1;
        if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) _exit(99);
        CursesConsole console(slave, slave);
        if (console.start("xterm", false) != ConsoleStart::STARTED) _exit(98);
        if (withHandler) console.setEndingHandler([] { terminalLostExit(); });
        // Closing the master takes the terminal away from the console while it still waits on the
        // slave.
        close(master);
        for (;;) console.waitForActivity(-1);
    };
    // Without a handler the console ends the program with status 1; with one, exit code 7 shows
    // that the handler was called.
    EXPECT_EXIT(waitOnClosedTerminal(false), testing::ExitedWithCode(1), "");
    EXPECT_EXIT(waitOnClosedTerminal(true), testing::ExitedWithCode(7), "");
}

TEST(CursesConsoleTest, FatalSignalGivesTheTerminalBack) {
    for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGABRT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
                    SIGPROF, SIGXCPU, SIGXFSZ, SIGPIPE, SIGIO, SIGSYS, SIGRTMIN, SIGRTMAX}) {
        SCOPED_TRACE(strsignal(sig));
        Pty pty(80, 25);
        termios before{};
        ASSERT_EQ(tcgetattr(pty.slave, &before), 0);
        ASSERT_NE(before.c_lflag & ICANON, 0u);
        const pid_t child = fork();
        if (child == 0) {
            const rlimit noCore{0, 0};
            // No core file, so signals such as SIGSEGV and SIGABRT leave no dumps behind.
            setrlimit(RLIMIT_CORE, &noCore);
            signal(sig, SIG_DFL);  // whatever the test runner ignores
            CursesConsole console(pty.slave, pty.slave);
            if (console.start("xterm", true) != ConsoleStart::STARTED) _exit(98);
            termios during{};
            tcgetattr(pty.slave, &during);
            if ((during.c_lflag & ICANON) != 0) _exit(97);  // curses did not take the terminal
            raise(sig);
            // HUP, INT, QUIT and TERM are only noted; without a handler for
            // them the next wait lets the signal end the program.
            console.waitForActivity(-1);
            // Exit code 96 would mean the signal did not end the child.
            _exit(96);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // The child must die of the very signal raised, not exit, so the console gives the
        // terminal back without changing how the program ends.
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), sig);
        termios after{};
        ASSERT_EQ(tcgetattr(pty.slave, &after), 0);
        // Canonical mode and echo must both be back on after the child is gone.
        EXPECT_NE(after.c_lflag & ICANON, 0u);
        EXPECT_NE(after.c_lflag & ECHO, 0u);
    }
}

// The call-ending signals reach their handler from the next wait; from then
// on every key read is Esc.
TEST(CursesConsoleTest, CallEndingSignalsGoToTheirHandlerFromTheNextWait) {
    for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
        SCOPED_TRACE(strsignal(sig));
        Pty pty(80, 25);
        const pid_t child = fork();
        if (child == 0) {
            signal(sig, SIG_DFL);
            // Static, so the lambda below can use the console without capturing it.
            static CursesConsole console(pty.slave, pty.slave);
            if (console.start("xterm", true) != ConsoleStart::STARTED) _exit(98);
            console.setEndingSignalHandler([](int number) {
                // The handler reads two keys and expects both to be Esc, as the comment above the
                // test says every key read is from then on.
                const bool answersEsc = console.keyWaiting() && console.takeKey() == 0x1B && console.takeKey() == 0x1B;
                // 95 marks a handler that found no Esc keys; 96 below, a wait that returned
                // without calling the handler.
                _exit(answersEsc ? 100 + number : 95);
            });
            raise(sig);
            console.waitForActivity(-1);
            _exit(96);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 100 + sig);
    }
}

TEST(Cp437Test, LineDrawingLetters) {
    struct Case {
        std::uint8_t character;
        char letter;
    } cases[] = {{0xC4, 'q'}, {0xCD, 'q'}, {0xB3, 'x'}, {0xBA, 'x'}, {0xDA, 'l'}, {0xC9, 'l'}, {0xBF, 'k'},
                 {0xD9, 'j'}, {0xC0, 'm'}, {0xC5, 'n'}, {0xB1, 'a'}, {0xDB, '0'}, {0xF8, 'f'}, {0x11, ','},
                 {'A', '\0'}, {0x82, '\0'}, {0x00, '\0'}, {' ', '\0'}};
    // Single and double lines share a letter (0xC4 and 0xCD both give q); bytes outside the
    // line-drawing set give 0.
    for (const Case& c : cases) EXPECT_EQ(cp437ToLineDrawing(c.character), c.letter) << int{c.character};
}

TEST(Cp437Test, GlyphTable) {
    struct Case {
        std::uint8_t character;
        char32_t unicode;
    } cases[] = {{0x00, U' '}, {0x01, U'\u263A'}, {0x11, U'\u25C4'}, {0x41, U'A'},   {0x7F, U'\u2302'},
                 {0x82, U'\u00E9'}, {0xB3, U'\u2502'}, {0xC4, U'\u2500'}, {0xD9, U'\u2518'}, {0xDA, U'\u250C'},
                 {0xE1, U'\u00DF'}, {0xFE, U'\u25A0'}, {0xFF, U'\u00A0'}};
    for (const Case& c : cases) EXPECT_EQ(cp437ToUnicode(c.character), c.unicode) << int{c.character};
    // Bytes 1 to 255 must each map to a printable glyph and no two may share one; byte 0 is left
    // out and maps to a blank, per the table above.
    std::vector<char32_t> seen;
    for (int character = 1; character < 256; ++character) {
        const char32_t glyph = cp437ToUnicode(static_cast<std::uint8_t>(character));
        EXPECT_GE(glyph, U' ') << "no control characters reach the terminal: " << character;
        for (char32_t other : seen) ASSERT_NE(glyph, other) << "two bytes share a glyph: " << character;
        seen.push_back(glyph);
    }
}

}  // namespace
