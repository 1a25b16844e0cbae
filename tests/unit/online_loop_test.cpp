// The online loop on a simulated line: the two key sets for a named service,
// CompuServe and the telex services, the received bytes that steer the
// session, half duplex and line feeds, typing during a text send, the user
// keys, the keys that end the loop, the keyboard within a burst and the
// status-line clock.
#include "app/online_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/typed_queue.h"
#include "capture/printer.h"
#include "platform/speaker.h"
#include "console/call_status.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "console/scrollback.h"
#include "console/windows.h"
#include "platform/speaker.h"
#include "capture_fixture.h"
#include "fake_clock.h"
#include "fake_devices.h"
#include "fake_file_device.h"
#include "fake_line.h"
#include "program_test.h"
#include "records/session_settings.h"
#include "serial/serial_port.h"
#include "serial/timer_slots.h"
#include "transfer/text_send.h"
#include "witness_keyboard.h"

namespace {

constexpr int TEXT_ROW = 5;

// Counts the looks at the keyboard and keeps the screen of each key read.
class CountingKeyboard : public WitnessKeyboard {
public:
    bool keyWaiting() override {
        ++looks;
        if (onLook) onLook();
        return WitnessKeyboard::keyWaiting();
    }
    int looks = 0;
    std::function<void()> onLook;
};

class CountingSpeaker : public SpeakerDevice {
public:
    void beep() override { ++beeps; }
    int beeps = 0;
};

// A connected CompuServe call on a simulated line, the terminal area from
// row 1 and the cursor on TEXT_ROW. A table of cases runs each case from
// here again (TearDown and SetUp), on a line of its own.
class OnlineLoopTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        line = std::make_unique<FakeLine>();
        keys = CountingKeyboard{};
        files = FakeFileDevice{};
        wakes = 0;
        setPortEntry(0, {line.get(), {}});
        setLineWake(countWake);
        setVideoDevice(&video);
        setKeyboardDevice(&keys);
        setClockDevice(&clock);
        setFileDevice(&files);
        setPrinterDevice(&printerDevice);
        setKeyHooks(::keyWaiting, ::delay);
        initScreen("", false);
        initWindows();
        ASSERT_EQ(openPort(0, 1200, 8, 1, Parity::NONE, HandshakeMode::XON_XOFF), OpenPortResult::OPENED);
        settings.service = ServiceType::CIS;
        settings.userId = "76543,210";
        settings.password = "SECRET";
        callState.online = true;
        callState.callConnected = true;
        callState.proceed = true;
        markCallStart();
        enterTerminalScreen();
        moveCursor(TEXT_ROW, 0);
    }

    // A case of a table starts on a call of its own.
    void freshCall(ServiceType service, bool halfDuplex) {
        TearDown();
        SetUp();
        settings.service = service;
        settings.halfDuplex = halfDuplex;
    }

    // The remote sends; returns once the line's reader has stored it all.
    void receive(const std::string& bytes) {
        line->deliver(bytes);
        ASSERT_TRUE(line->drained());
        std::unique_lock guard(wakeLock);
        ASSERT_TRUE(wakeSeen.wait_for(guard, std::chrono::seconds(5), [this] { return wakes >= line->blocksRead(); }));
    }

    // Types the keys, then F10, once the loop has first gone idle (after
    // what the remote sent), and runs the loop until it ends.
    void run(std::vector<std::uint8_t> typed) {
        for (std::uint8_t key : typed) keys.push(key);
        keys.push(KEY_F10);
        keys.keyWaitingAfter(1);
        runOnlineLoop();
    }
    void openThePrinter() {
        settings.printerEnabled = true;
        openPrinter();
        ASSERT_TRUE(printerOpen());
    }
    static std::string textRow(int row = TEXT_ROW) {
        std::string text;
        for (int column = 0; column < SCREEN_COLUMNS; ++column)
            text.push_back(static_cast<char>(cellAt(row, column) & 0xFF));
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }
    std::string sent() { return line->sent(); }

    FakeVideo video;
    CountingKeyboard keys;
    FakeClock clock;
    FakeFileDevice files;
    FakePrinter printerDevice;
    std::unique_ptr<FakeLine> line;

private:
    static void countWake() {
        std::lock_guard guard(wakeLock);
        ++wakes;
        wakeSeen.notify_all();
    }
    static inline std::mutex wakeLock;
    static inline std::condition_variable wakeSeen;
    static inline int wakes = 0;
};

// What one function key does, for one service.
TEST_F(OnlineLoopTest, FunctionKeysOfBothSets) {
    struct Case {
        const char* name;
        ServiceType service;
        bool halfDuplex;
        std::vector<std::uint8_t> keys;  // F10 follows
        std::string sent;
        bool loggingOn;
        int keySet;
    } cases[] = {
        {"UserID", ServiceType::CIS, false, {KEY_F3}, "76543,210", false, 0},
        {"UserID echoed in half duplex", ServiceType::CIS, true, {KEY_F3}, "76543,210", false, 0},
        {"HereIs starts a new line", ServiceType::ITT, false, {KEY_F3}, "\r\n76543,210", false, 0},
        {"PassWd never echoed", ServiceType::MCI, true, {KEY_F4}, "SECRET", false, 0},
        {"Log switches logging", ServiceType::CIS, false, {KEY_F7}, "", true, 0},
        {"Log twice", ServiceType::CIS, false, {KEY_F7, KEY_F7}, "", false, 0},
        {"WRU for ITT", ServiceType::ITT, false, {KEY_F7}, "\x05", false, 0},
        {"WRU for RCA", ServiceType::RCA, false, {KEY_F7}, "\x05", false, 0},
        {"F2 goes to Set 2", ServiceType::CIS, false, {KEY_F2}, "", false, 1},
        {"and back to Set 1", ServiceType::CIS, false, {KEY_F2, KEY_F2, KEY_F3}, "76543,210", false, 0},
        {"Set 2 F7 and F8 without user strings", ServiceType::CIS, false, {KEY_F2, KEY_F7, KEY_F8}, "", false, 1},
        {"keys other than F1..F10 are ignored", ServiceType::CIS, false, {0xE8, 0xC5, 0x85}, "", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshCall(c.service, c.halfDuplex);
        run(c.keys);
        EXPECT_EQ(sent(), c.sent);
        EXPECT_EQ(callState.loggingOn, c.loggingOn);
        EXPECT_EQ(callState.keySet, c.keySet);
        EXPECT_FALSE(callState.proceed);
        EXPECT_FALSE(callState.leaveLineUp);
    }
}

TEST_F(OnlineLoopTest, HalfDuplexShowsTheUserIdOnANewLine) {
    settings.halfDuplex = true;
    printMessage("so far");
    run({KEY_F3});
    EXPECT_EQ(textRow(TEXT_ROW), "so far");
    EXPECT_EQ(textRow(TEXT_ROW + 1), "76543,210");
    EXPECT_EQ(sent(), "76543,210");
}

TEST_F(OnlineLoopTest, MailKeyOfIttSendsAndShowsTheMailStringThenThePassword) {
    settings.service = ServiceType::ITT;
    settings.halfDuplex = true;
    settings.mailString = "\r\n:SEND MESSAGES\r\n";
    run({KEY_F4});
    EXPECT_EQ(sent(), "\r\n:SEND MESSAGES\r\nSECRET");
    EXPECT_EQ(textRow(TEXT_ROW + 1), ":SEND MESSAGES");
    EXPECT_EQ(textRow(TEXT_ROW + 2), "");
}

// A service without a profile (its own name, or no SERVIC at all) has no
// mail string: PassWd sends the password alone, from the program's start on.
TEST_F(OnlineLoopTest, PasswordKeyOfAServiceWithoutProfileSendsThePasswordAlone) {
    settings.service = ServiceType::STD;
    settings.halfDuplex = true;
    run({KEY_F4});
    EXPECT_EQ(sent(), "SECRET");
    EXPECT_EQ(textRow(TEXT_ROW), "");
}

// The far end hangs up mid-call: the modem says NO CARRIER and the carrier
// goes. The status line says the line has dropped and its clock stops at the
// drop; characters typed then go nowhere, and the bell rings once for them.
TEST_F(OnlineLoopTest, ALineThatDropsSaysSoStopsTheClockAndRingsForTypedKeys) {
    CountingSpeaker speaker;
    setSpeakerDevice(&speaker);
    settings.serviceName = "CompuServe";
    clock.set(12, 0, 0);
    markCallStart();
    bool dropped = false;
    keys.onWait = [&](int) {
        if (dropped) return;
        dropped = true;
        clock.advance(500);
        line->carrier = false;
        receive("\r\nNO CARRIER\r\n");
    };
    run({'a', 'b', KEY_ENTER});
    clock.advance(1000);

    EXPECT_TRUE(callState.carrierLost);
    EXPECT_EQ(sent(), "");
    EXPECT_EQ(speaker.beeps, 1);
    EXPECT_EQ(textRow(0).substr(6, 26), "Line to CompuServe dropped");
    EXPECT_EQ(textRow(0).substr(48, 8), "00:00:05");
    EXPECT_EQ(formatConnectTime(), "00:00:05") << "the report's connect time runs to the drop";
}

// Function keys still act on a dropped line, and a line that never showed a
// carrier (no carrier detect wired) is not taken for a dropped one.
TEST_F(OnlineLoopTest, ALineWithoutCarrierFromTheStartIsNotWatched) {
    line->carrier = false;
    run({'a', KEY_F7});
    EXPECT_FALSE(callState.carrierLost);
    EXPECT_EQ(sent(), "a");
    EXPECT_TRUE(callState.loggingOn);
}

TEST_F(OnlineLoopTest, PrintKeyWorksOnlyWithThePrinterOpen) {
    run({KEY_F8});
    EXPECT_FALSE(callState.printingOn) << "no printer: nothing happens";

    TearDown();
    SetUp();
    openThePrinter();
    run({KEY_F8});
    EXPECT_TRUE(callState.printingOn);
}

TEST_F(OnlineLoopTest, EditLeavesWithTheLineUpAndHangUpEndsInEitherSet) {
    keys.push(KEY_F9);
    keys.push('x');
    runOnlineLoop();
    EXPECT_FALSE(callState.proceed);
    EXPECT_TRUE(callState.leaveLineUp);
    EXPECT_EQ(keys.remaining(), 1u) << "the loop ends with the iteration of the key";

    TearDown();
    SetUp();
    keys.push(KEY_F2);
    keys.push(KEY_F10);
    keys.push('x');
    runOnlineLoop();
    EXPECT_FALSE(callState.proceed);
    EXPECT_FALSE(callState.leaveLineUp);
    EXPECT_EQ(keys.remaining(), 1u);
    EXPECT_EQ(sent(), "");
}

TEST_F(OnlineLoopTest, LoopDoesNotStartWithoutProceed) {
    callState.proceed = false;
    keys.push('x');
    runOnlineLoop();
    EXPECT_EQ(keys.remaining(), 1u);
}

TEST_F(OnlineLoopTest, Set2BreakSendsABreak) {
    run({KEY_F2, KEY_F9});
    EXPECT_EQ(line->breaks.size(), 1u);
}

TEST_F(OnlineLoopTest, UserKeys) {
    struct Case {
        const char* name;
        std::string fk1;
        std::string fk2;
        bool halfDuplex;
        std::uint8_t key;
        std::string sent;  // before the '*' typed after the key
        std::string row;
        std::string nextRow;
    } cases[] = {
        {"User1 in caret notation, no CR added", "ATDT^M", "other", false, KEY_F7, "ATDT\r", "", ""},
        {"User2", "one", "two", false, KEY_F8, "two", "", ""},
        {"empty string sends nothing", "", "two", false, KEY_F7, "", "", ""},
        {"half duplex echoes the text", "GO MAIL", "", true, KEY_F7, "GO MAIL", "GO MAIL*", ""},
        {"and a final CR as CR LF", "GO MAIL\r", "", true, KEY_F7, "GO MAIL\r", "GO MAIL", "*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        settings.fk1String = c.fk1;
        settings.fk2String = c.fk2;
        settings.halfDuplex = c.halfDuplex;
        run({KEY_F2, c.key, '*'});
        EXPECT_EQ(sent(), c.sent + "*");
        EXPECT_EQ(textRow(), c.row);
        EXPECT_EQ(textRow(TEXT_ROW + 1), c.nextRow);
    }
}

TEST_F(OnlineLoopTest, EnterWithHalfDuplexAndLineFeeds) {
    struct Case {
        const char* name;
        ServiceType service;
        bool halfDuplex;
        bool addLineFeed;
        std::string sent;
        bool shown;  // "ab" on the text row and the cursor on the next
    } cases[] = {
        {"half duplex shows CR LF, sends CR", ServiceType::CIS, true, false, "ab\r", true},
        {"half duplex with line feeds", ServiceType::CIS, true, true, "ab\r\n", true},
        {"full duplex sends CR only", ServiceType::CIS, false, true, "ab\r", false},
        {"telex in full duplex sends CR LF", ServiceType::ITT, false, false, "ab\r\n", false},
        {"telex in half duplex without line feeds", ServiceType::RCA, true, false, "ab\r", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshCall(c.service, c.halfDuplex);
        settings.addLineFeed = c.addLineFeed;
        run({'a', 'b', KEY_ENTER});
        EXPECT_EQ(sent(), c.sent);
        EXPECT_EQ(textRow(), c.shown ? "ab" : "");
        EXPECT_EQ(screen.row, c.shown ? TEXT_ROW + 1 : TEXT_ROW);
        EXPECT_EQ(screen.column, 0);
    }
}

// A typed tab goes out as the blanks from the column it was typed at in half
// duplex, where the echo then moves the cursor to the next tab stop.
TEST_F(OnlineLoopTest, TypedTab) {
    struct Case {
        const char* name;
        ServiceType service;
        bool halfDuplex;
        std::string typed;  // then a tab
        std::string sent;
        int column;  // the cursor after the keys
    } cases[] = {
        {"half duplex from column 3 sends five blanks", ServiceType::CIS, true, "abc", "abc     ", 8},
        {"half duplex from a tab stop sends eight", ServiceType::CIS, true, "abcdefgh", "abcdefgh        ", 16},
        {"full duplex sends the tab", ServiceType::CIS, false, "abc", "abc\t", 0},
        {"RCA in full duplex sends a blank", ServiceType::RCA, false, "abc", "abc ", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshCall(c.service, c.halfDuplex);
        std::vector<std::uint8_t> typed(c.typed.begin(), c.typed.end());
        typed.push_back('\t');
        run(typed);
        EXPECT_EQ(sent(), c.sent);
        EXPECT_EQ(screen.column, c.column);
    }
}

TEST_F(OnlineLoopTest, ReceivedBytes) {
    struct Case {
        const char* name;
        std::string bytes;
        ServiceType service;
        bool printer;
        std::string shown;
        std::string sent;
        bool printingOn;
    } cases[] = {
        {"text is shown", "Hello", ServiceType::CIS, false, "Hello", "", false},
        {"NUL and DEL are dropped", std::string("a\0b\x7F" "c", 5), ServiceType::CIS, false, "abc", "", false},
        {"ENQ from a telex service is answered", "a\x05" "b", ServiceType::ITT, false, "ab", "\r\n76543,210", false},
        {"ENQ from another service is ignored", "a\x05" "b", ServiceType::CIS, false, "ab", "", false},
        {"SI from a service without CIS A is ignored", "a\x0F" "b", ServiceType::MCI, false, "ab", "", false},
        {"DC2 from CompuServe starts printing", "a\x12" "b", ServiceType::CIS, true, "ab", "", true},
        {"DC2 then DC4 from CompuServe", "a\x12" "b\x14", ServiceType::CIS, true, "ab", "", false},
        {"DC2 without a printer", "a\x12" "b", ServiceType::CIS, false, "ab", "", false},
        {"DC2 from another service", "a\x12" "b", ServiceType::MCI, true, "ab", "", false},
        {"bit 7 is cleared", "\xC1\x85", ServiceType::ITT, false, "A", "\r\n76543,210", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        settings.service = c.service;
        if (c.printer) openThePrinter();
        receive(c.bytes);
        run({});
        EXPECT_EQ(textRow(), c.shown);
        EXPECT_EQ(sent(), c.sent);
        EXPECT_EQ(callState.printingOn, c.printingOn);
    }
}

TEST_F(OnlineLoopTest, XonAndXoffPaceTheSenderAndAreNotShown) {
    receive("a\x13" "b");
    run({});
    EXPECT_FALSE(callState.xonReady);
    EXPECT_EQ(textRow(), "ab");

    TearDown();
    SetUp();
    receive("\x13");
    ASSERT_TRUE(xoffReceived());
    receive("a\x11" "b");
    run({});
    EXPECT_TRUE(callState.xonReady);
    EXPECT_FALSE(xoffReceived());
    EXPECT_EQ(textRow(), "ab");
}

TEST_F(OnlineLoopTest, HalfDuplexAnswerbackShowsTheUserIdUnlogged) {
    settings.service = ServiceType::ITT;
    settings.halfDuplex = true;
    printMessage("WRU?");
    receive("\x05");
    run({});
    EXPECT_EQ(textRow(TEXT_ROW + 1), "76543,210");
    EXPECT_EQ(sent(), "\r\n76543,210");
}

TEST_F(OnlineLoopTest, TypingWhileAFileIsSentIsLostAndF4StopsTheSendInEitherSet) {
    for (bool set2 : {false, true}) {
        SCOPED_TRACE(set2 ? "Set 2" : "Set 1");
        TearDown();
        SetUp();
        files.files["NOTES.TXT"] = "line\r\n";
        settings.sendFileName = "NOTES.TXT";
        ASSERT_EQ(openSendFile(), 1);
        callState.xonReady = false;  // the remote has said XOFF
        if (set2) keys.push(KEY_F2);
        run({'a', 'b', KEY_ENTER, KEY_F4, 'c'});
        EXPECT_EQ(sent(), "\rc") << "F4 ends the send with its final CR";
        EXPECT_FALSE(callState.fileSendActive);
        EXPECT_EQ(files.openCount(), 0) << "the send file is closed";
    }
}

// While the line takes nothing, typed keys wait in order and go out once it
// frees; the loop looks at the line again soon rather than sleeping long.
TEST_F(OnlineLoopTest, TypedKeysWaitWhileTheLineTakesNothingAndGoOutInOrder) {
    enum class Hold { FAR_END_NOT_READING, CTS_DOWN, XOFF_RECEIVED };
    struct Case {
        const char* name;
        Hold hold;
    } cases[] = {
        {"far end not reading", Hold::FAR_END_NOT_READING},
        {"CTS down", Hold::CTS_DOWN},
        {"XOFF received", Hold::XOFF_RECEIVED},
    };
    auto setHeld = [this](Hold hold, bool held) {
        switch (hold) {
        case Hold::FAR_END_NOT_READING:
            line->setRoom(held ? 0 : -1);
            break;
        case Hold::CTS_DOWN:
            line->setCts(!held);
            break;
        case Hold::XOFF_RECEIVED:
            receive(held ? "\x13" : "\x11");
            break;
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        setHeld(c.hold, true);
        for (char key : std::string("ab\rc")) keys.push(static_cast<std::uint8_t>(key));
        std::string sentWhileHeld;
        int longestWaitWhileHeld = 0;
        int waits = 0;
        keys.onWait = [&](int hundredths) {
            if (++waits < 3) {
                sentWhileHeld = sent();
                longestWaitWhileHeld = std::max(longestWaitWhileHeld, hundredths);
            }
            if (waits == 3) setHeld(c.hold, false);
            if (sent() == "ab\rc" || waits == 1000) keys.push(KEY_F10);
        };
        runOnlineLoop();
        EXPECT_EQ(sentWhileHeld, "");
        EXPECT_GT(longestWaitWhileHeld, 0);
        EXPECT_LE(longestWaitWhileHeld, 5);
        EXPECT_EQ(sent(), "ab\rc");
    }
}

// A full queue refuses keys with the bell and says so on the status line;
// function keys still act; nothing the queue took is lost.
TEST_F(OnlineLoopTest, AFullTypedQueueRefusesKeysWithTheBellAndLosesNoneItTook) {
    CountingSpeaker speaker;
    setSpeakerDevice(&speaker);
    line->setRoom(0);
    std::string typed;
    for (std::size_t i = 0; i < TYPED_QUEUE_CAPACITY + 2; ++i) typed += static_cast<char>('a' + i % 26);
    keys.script(typed);
    keys.push(KEY_F2);
    std::string statusWhenFull;
    int beepsWhenFull = 0;
    int keySetWhenFull = -1;
    int waits = 0;
    keys.onWait = [&](int) {
        if (++waits == 1) {
            statusWhenFull = textRow(STATUS_ROW);
            beepsWhenFull = speaker.beeps;
            keySetWhenFull = callState.keySet;
            line->setRoom(-1);
        }
        if (sent().size() == TYPED_QUEUE_CAPACITY || waits == 1000) keys.push(KEY_F10);
    };
    runOnlineLoop();
    setSpeakerDevice(nullptr);
    EXPECT_NE(statusWhenFull.find("Typing held"), std::string::npos) << statusWhenFull;
    EXPECT_EQ(beepsWhenFull, 2);
    EXPECT_EQ(keySetWhenFull, 1) << "F2 acted while the queue was full";
    EXPECT_TRUE(sent() == typed.substr(0, TYPED_QUEUE_CAPACITY)) << sent().size();
    EXPECT_EQ(textRow(STATUS_ROW).find("Typing held"), std::string::npos) << "gone once the queue has gone out";
}

// SI from a service that speaks CIS A hands the line to the protocol until
// the host's SO; a key ends the session's watch with NAK and stays typed.
TEST_F(OnlineLoopTest, SiStartsACisASession) {
    struct Case {
        const char* name;
        ServiceType service;
        std::string received;
        std::string sent;  // before the typed 'x'
        std::string shown;
    } cases[] = {
        {"CompuServe, ended by SO", ServiceType::CIS, "a\x0F\x0E" "b", "", "ab"},
        {"Unix, ended by a key", ServiceType::UNIX, "a\x0F", "\x15", "a"},
        {"Linkwell, ended by a key", ServiceType::LNKW, "a\x0F", "\x15", "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        settings.service = c.service;
        settings.halfDuplex = false;
        receive(c.received);
        std::string statusAtWait;
        keys.onWait = [&](int) {
            if (statusAtWait.empty()) statusAtWait = textRow(0);
        };
        run({'x'});
        EXPECT_EQ(sent(), c.sent + "x");
        EXPECT_EQ(textRow(), c.shown);
        const bool inSession = c.sent == "\x15";
        EXPECT_EQ(statusAtWait.find("File Transfer (CIS A Protocol)") != std::string::npos, inSession)
            << statusAtWait;
        EXPECT_EQ(textRow(0).find("File Transfer"), std::string::npos) << "the call's status line is back";
    }
}

// Each key opens its dialogue; Esc there gives the session back.
TEST_F(OnlineLoopTest, KeysThatOpenADialogue) {
    struct Case {
        const char* name;
        ServiceType service;
        std::vector<std::uint8_t> keys;
        std::string shown;  // on the screen when Esc is read
    } cases[] = {
        {"Help", ServiceType::CIS, {KEY_F1}, "Online Function Keys (Set 1)"},
        {"SnapSh", ServiceType::CIS, {KEY_F5}, "Snap Shot Menu"},
        {"Recall", ServiceType::CIS, {KEY_F6}, "Snap Shot # (1-5): "},
        {"ShoFil", ServiceType::CIS, {KEY_F2, KEY_F1}, "File to display ("},
        {"DOS", ServiceType::CIS, {KEY_F2, KEY_F3}, "DOS command: "},
        {"Send", ServiceType::CIS, {KEY_F2, KEY_F4}, "       File to send: "},
        {"Send to a remote Linkwell", ServiceType::LNKW, {KEY_F2, KEY_F4}, "File to send (wild cards accepted): "},
        {"XM Rec", ServiceType::CIS, {KEY_F2, KEY_F5}, "File to receive: "},
        {"XM Snd", ServiceType::CIS, {KEY_F2, KEY_F6}, "File to send: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        settings.service = c.service;
        settings.halfDuplex = false;
        std::vector<std::uint8_t> typed = c.keys;
        typed.push_back(KEY_ESC);
        typed.push_back('x');
        run(typed);
        const ScreenCopy& atEsc = keys.seen.at(c.keys.size());
        bool shown = false;
        for (int row = 0; row < SCREEN_ROWS; ++row) shown = shown || atEsc.text(row).find(c.shown) != std::string::npos;
        EXPECT_TRUE(shown);
        EXPECT_EQ(sent(), "x") << "the key after Esc goes to the line";
    }
}

TEST_F(OnlineLoopTest, AFileGoesOutACharacterAnIterationWhileTheRemoteAllowsIt) {
    files.files["NOTES.TXT"] = "ONE\r\nTWO\r\n";
    settings.sendFileName = "NOTES.TXT";
    settings.lineDelay = 0;
    ASSERT_EQ(openSendFile(), 1);
    callState.xonReady = true;
    receive("\x13");  // XOFF, read before the first character goes
    std::vector<std::string> sentAtWait;
    keys.onWait = [&](int) {
        sentAtWait.push_back(sent());
        if (sentAtWait.size() == 1) receive("\x11");  // XON
        if (sentAtWait.size() == 2) keys.push(KEY_F10);
    };
    runOnlineLoop();
    ASSERT_EQ(sentAtWait.size(), 2u);
    EXPECT_EQ(sentAtWait[0], "") << "held back by XOFF";
    EXPECT_EQ(sentAtWait[1], "ONE\rTWO\r\r") << "line feeds dropped, the final CR of the end";
    EXPECT_FALSE(callState.fileSendActive);
    EXPECT_EQ(files.openCount(), 0);
    EXPECT_EQ(textRow(), "") << "XON and XOFF are not shown";
}

// The file display reads its file while a send is paused behind it; the send
// then goes on where it stood.
TEST_F(OnlineLoopTest, ShowingAFileDuringASendKeepsTheSendsPlace) {
    files.files["NOTES.TXT"] = "ONE\r\nTWO\r\n";
    files.files["OTHER.TXT"] = "other text\r\n";
    settings.sendFileName = "NOTES.TXT";
    settings.lineDelay = 0;
    ASSERT_EQ(openSendFile(), 1);
    callState.xonReady = true;
    keys.push(KEY_F2);
    keys.push(KEY_F1);
    for (char c : std::string("OTHER.TXT\r")) keys.push(static_cast<std::uint8_t>(c));
    bool displayed = false;
    keys.onWait = [&](int) {
        if (textRow(KEY_BAR_ROW).find("Press any key to return") != std::string::npos) {
            for (int row = 1; row < KEY_BAR_ROW; ++row) displayed = displayed || textRow(row) == "other text";
            keys.push('x');
        } else if (!callState.fileSendActive) {
            keys.push(KEY_F10);
        }
    };
    runOnlineLoop();
    EXPECT_TRUE(displayed);
    EXPECT_EQ(sent(), "ONE\rTWO\r\r");
    EXPECT_EQ(files.openCount(), 0);
}

TEST_F(OnlineLoopTest, ABurstLooksAtTheKeyboardEverySoManyBytesAndKeepsKeysInOrder) {
    receive(std::string(1000, 'x'));
    keys.push('a');
    keys.push('b');
    keys.onWait = [this](int) { keys.push(KEY_F10); };
    runOnlineLoop();
    EXPECT_EQ(sent(), "ab");
    EXPECT_LT(keys.looks, 40) << "a look per received byte would be 1000";
    int shown = 0;
    for (int row = screen.regionTop; row <= screen.regionBottom; ++row)
        for (int column = 0; column < SCREEN_COLUMNS; ++column) shown += (cellAt(row, column) & 0xFF) == 'x';
    EXPECT_EQ(shown, 1000);
}

// The connect time on the status line (HH:MM:SS from column 48).
std::string clockShown() {
    std::string text;
    for (int column = 48; column < 56; ++column) text.push_back(static_cast<char>(cellAt(0, column) & 0xFF));
    return text;
}

TEST_F(OnlineLoopTest, AnIdleSessionSleepsUntilTheClockIsDueAndRedrawsItEveryThreeSeconds) {
    clock.set(12, 0, 0, 40);  // 0.4 s into the call's first second
    markCallStart();
    struct Wake {
        long at;  // hundredths since the call started
        std::string clock;
    };
    std::vector<int> waits;
    std::vector<Wake> wakes;
    long now = 40;
    keys.onWait = [&](int hundredths) {
        waits.push_back(hundredths);
        ASSERT_GT(hundredths, 0);
        clock.advance(hundredths);
        now += hundredths;
        wakes.push_back({now, clockShown()});
        if (now >= 1000) keys.push(KEY_F10);
    };
    runOnlineLoop();
    ASSERT_FALSE(waits.empty());
    EXPECT_EQ(waits[0], 260) << "until the connect time reaches 3 seconds";
    EXPECT_LE(waits.size(), 5u) << "10 s of silence, woken only for the clock";
    // What each wake-up finds drawn is what the previous one's clock step
    // left: the connect time reaches the screen every three seconds.
    std::vector<std::string> shown;
    for (const Wake& wake : wakes)
        if (shown.empty() || shown.back() != wake.clock) shown.push_back(wake.clock);
    const std::vector<std::string> expected = {"        ", "00:00:03", "00:00:06", "00:00:09"};
    EXPECT_EQ(shown, expected);
}

TEST_F(OnlineLoopTest, ABusySessionRefreshesTheClockAtMostEveryThreeSeconds) {
    // A long burst, with half a second passing at each look at the keyboard:
    // the remote sends a little less than the loop takes between two looks,
    // more than the ring holds in all. The call ends once all of it is read.
    receive(std::string(3000, 'x'));
    int chunksToSend = 20;
    std::vector<std::string> shown;
    keys.onLook = [&] {
        clock.advance(50);
        if (shown.empty() || shown.back() != clockShown()) shown.push_back(clockShown());
        if (chunksToSend > 0) {
            --chunksToSend;
            line->deliver(std::string(1000, 'x'));
        }
    };
    keys.onWait = [&](int) {
        if (chunksToSend == 0 && line->drained() && pollReceive() == 0) keys.push(KEY_F10);
    };
    runOnlineLoop();
    ASSERT_GE(shown.size(), 4u) << "the clock runs during the burst";
    for (std::size_t i = 2; i < shown.size(); ++i) {
        const int before = std::stoi(shown[i - 1].substr(6));
        const int after = std::stoi(shown[i].substr(6));
        EXPECT_GE(after - before, 3) << shown[i - 1] << " then " << shown[i];
    }
}

TEST_F(OnlineLoopTest, WithTheFullScreenThereIsNoClockAndTheLoopSleepsUntilAKeyOrAByte) {
    settings.fullScreen = true;
    enterTerminalScreen();
    moveCursor(TEXT_ROW, 0);
    std::vector<int> waits;
    keys.onWait = [&](int hundredths) {
        waits.push_back(hundredths);
        clock.advance(500);
    };
    keys.push(KEY_F10);
    keys.keyWaitingAfter(3);
    runOnlineLoop();
    EXPECT_EQ(waits, (std::vector<int>{-1, -1, -1}));
    EXPECT_EQ(textRow(0), "") << "15 s went by and no clock was drawn";
}

// A form feed, then "line 1" .. "line count" on rows of their own from the
// top of the terminal area; the numbers given are shown in red.
std::string numberedLines(int count, std::initializer_list<int> red = {}) {
    std::string bytes = "\x0C";
    for (int number = 1; number <= count; ++number) {
        const bool isRed = std::find(red.begin(), red.end(), number) != red.end();
        bytes += isRed ? "\x1B[31m" : "";
        bytes += "line " + std::to_string(number);
        bytes += isRed ? "\x1B[0m\r\n" : "\r\n";
    }
    return bytes;
}

std::string trimmedText(const ScreenCopy& copy, int row) {
    std::string text = copy.text(row);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// 40 lines: 1..18 have gone off the top, 19..40 stand on rows 1..22.
TEST_F(OnlineLoopTest, PgUpShowsTheLinesThatWentOffTheTopInTheirColoursAndEscReturnsUnsent) {
    showCallStatus();
    receive(numberedLines(40, {3, 39}));
    run({KEY_PAGE_UP, KEY_ESC});
    ASSERT_EQ(keys.seen.size(), 3U);
    const ScreenCopy& live = keys.seen[0];
    const ScreenCopy& view = keys.seen[1];
    ASSERT_EQ(trimmedText(live, 1), "line 19");
    for (int row = 1; row <= 23; ++row) EXPECT_EQ(trimmedText(view, row), "line " + std::to_string(row));
    const int red = live.attribute(21, 0);
    const int plain = live.attribute(20, 0);
    ASSERT_NE(red, plain);
    EXPECT_EQ(view.attribute(3, 5), red);
    EXPECT_EQ(view.attribute(4, 5), plain);
    EXPECT_NE(view.text(0).find("Scrollback: 18 of 18 lines back"), std::string::npos) << view.text(0);
    EXPECT_EQ(view.text(KEY_BAR_ROW), live.text(KEY_BAR_ROW));
    EXPECT_EQ(keys.seen[2].cells, live.cells) << "Esc brings back the live screen and status line";
    EXPECT_EQ(sent(), "");
}

// 100 lines: 78 kept, 79..100 live on rows 1..22. PgUp opens the view a
// page back, at 23.
TEST_F(OnlineLoopTest, TheScrollbackViewMovesByPageLineAndToEitherEnd) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> keys;  // after PgUp
        int back;
        std::string firstRow;
    } cases[] = {
        {"PgUp opens a page back", {}, 23, "line 56"},
        {"PgUp again", {KEY_PAGE_UP}, 46, "line 33"},
        {"up a line", {KEY_ARROW_UP}, 24, "line 55"},
        {"down a line", {KEY_ARROW_DOWN}, 22, "line 57"},
        {"Home to the oldest", {KEY_PC_HOME}, 78, "line 1"},
        {"no further than the oldest", {KEY_PC_HOME, KEY_ARROW_UP, KEY_PAGE_UP}, 78, "line 1"},
        {"a page down from the oldest", {KEY_PC_HOME, KEY_PAGE_DOWN}, 55, "line 24"},
        {"End to the live screen", {KEY_PC_END}, 0, "line 79"},
        {"no further than the live screen", {KEY_PAGE_DOWN, KEY_ARROW_DOWN}, 0, "line 79"},
        {"function keys are ignored", {KEY_F3, KEY_F10}, 23, "line 56"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        showCallStatus();
        receive(numberedLines(100));
        std::vector<std::uint8_t> typed{KEY_PAGE_UP};
        typed.insert(typed.end(), c.keys.begin(), c.keys.end());
        typed.push_back(KEY_ESC);
        run(typed);
        ASSERT_EQ(keys.seen.size(), typed.size() + 1);
        const ScreenCopy& view = keys.seen[typed.size() - 1];
        EXPECT_EQ(trimmedText(view, 1), c.firstRow);
        EXPECT_NE(view.text(0).find("Scrollback: " + std::to_string(c.back) + " of 78 "), std::string::npos)
            << view.text(0);
        EXPECT_EQ(keys.seen.back().cells, keys.seen[0].cells);
        EXPECT_EQ(sent(), "");
    }
}

TEST_F(OnlineLoopTest, AKeyThatTypesClosesTheScrollbackViewAndIsSent) {
    showCallStatus();
    receive(numberedLines(40));
    run({KEY_PAGE_UP, KEY_ARROW_UP, 'x'});
    ASSERT_EQ(keys.seen.size(), 4U);
    EXPECT_EQ(trimmedText(keys.seen[2], 1), "line 1");
    EXPECT_EQ(keys.seen[3].cells, keys.seen[0].cells);
    EXPECT_EQ(sent(), "x");
}

// What arrives while the view is open waits in the ring, unshown, and all of
// it is shown in order once the view closes.
TEST_F(OnlineLoopTest, BytesReceivedWhileTheScrollbackIsViewedWaitAndAreAllShownAfter) {
    receive(numberedLines(30));
    std::string later;
    constexpr int LATER_LINES = 300;
    for (int number = 1; number <= LATER_LINES; ++number) later += "more " + std::to_string(number) + "\r\n";
    std::size_t waitingInView = 0;
    bool shownInView = false;
    bool delivered = false;
    keys.push(KEY_PAGE_UP);
    keys.keyWaitingAfter(1);
    keys.onWait = [&](int) {
        if (!delivered && textRow(0).find("Scrollback") != std::string::npos) {
            delivered = true;
            receive(later);
            std::vector<std::uint8_t> buffer(later.size() + 1);
            waitingInView = peekBytes(buffer.data(), buffer.size());
            for (int row = 1; row <= 23; ++row) shownInView |= textRow(row).find("more") != std::string::npos;
            keys.push(KEY_ESC);
        } else if (delivered && keys.remaining() == 0) {
            keys.push(KEY_F10);
        }
    };
    runOnlineLoop();
    ASSERT_TRUE(delivered);
    EXPECT_EQ(waitingInView, later.size());
    EXPECT_FALSE(shownInView);
    std::vector<std::string> lines;
    for (int index = 0; index < scrollbackLineCount(); ++index) {
        std::string text;
        for (int column = 0; column < SCREEN_COLUMNS; ++column)
            text.push_back(static_cast<char>(scrollbackLine(index)[column] & 0xFF));
        lines.push_back(text);
    }
    for (int row = 1; row <= 23; ++row) lines.push_back(textRow(row));
    std::vector<std::string> more;
    for (std::string& text : lines) {
        text.erase(text.find_last_not_of(' ') + 1);
        if (text.starts_with("more ")) more.push_back(text);
    }
    ASSERT_EQ(more.size(), static_cast<std::size_t>(LATER_LINES));
    for (int number = 1; number <= LATER_LINES; ++number)
        EXPECT_EQ(more[number - 1], "more " + std::to_string(number));
    EXPECT_EQ(sent(), "");
}

}  // namespace
