// The pass loop: the end of a pass with its Restart/Exit question, and whole
// passes run on in-memory control files.
#include "app/main_loop.h"

#include <gtest/gtest.h>

#include "program_test.h"

#include <algorithm>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/screen.h"
#include "console/windows.h"
#include "records/session_settings.h"
#include "fake_clock.h"
#include "fake_devices.h"
#include "fake_file_device.h"
#include "script/control_file.h"
#include "files/file_search.h"
#include "witness_keyboard.h"

namespace {

// The exact question row, compared from column 2 of row 3.
const std::string QUESTION = "       F1 Restart Linkwell                 F10 Exit Linkwell";

// Installs the fake devices before initScreen; TearDown checks that each test leaves no file and
// no control file open.
class MainLoopTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        setVideoDevice(&video);
        setKeyboardDevice(&keys);
        setClockDevice(&clock);
        setFileDevice(&files);
        initScreen("", false);
    }
    void TearDown() override {
        EXPECT_EQ(files.openCount(), 0);
        EXPECT_EQ(controlFile.fileCount, 0);
        ProgramTest::TearDown();
    }

    // Whether the Restart/Exit question stood on the screen when some key was read.
    bool questionAsked() const {
        // keys.seen holds one copy of the screen for every key read, so this tells whether the
        // question was visible at any key.
        for (const ScreenCopy& screenAtKey : keys.seen)
            if (screenAtKey.text(3).substr(2, QUESTION.size()) == QUESTION) return true;
        return false;
    }
    // The state after leaving: the leaving line on row 0, the cursor and hardware cursor at row
    // 24, column 0, and every window released.
    void expectLeaving() {
        EXPECT_FALSE(callState.running);
        EXPECT_EQ(screenNow().text(0).substr(0, 21), "    Leaving Linkwell ");
        EXPECT_EQ(screen.row, 24);
        EXPECT_EQ(screen.column, 0);
        EXPECT_EQ(screen.hardwareRow, 24);
        EXPECT_EQ(firstFreeWindow(), 0) << "the windows are released";
    }
    // Copies all SCREEN_ROWS × SCREEN_COLUMNS cells as they are now.
    static ScreenCopy screenNow() {
        ScreenCopy copy;
        readScreen(0, 0, copy.cells.data(), SCREEN_ROWS * SCREEN_COLUMNS);
        return copy;
    }

    FakeVideo video;
    WitnessKeyboard keys;
    FakeClock clock;
    FakeFileDevice files;
};

TEST_F(MainLoopTest, EndOfPassAsksRestartOrExitUnlessQuietOrLeaving) {
    struct Case {
        const char* name;
        bool menuAsked;
        bool callConnected;
        bool exitRequested;
        std::vector<std::uint8_t> keys;
        bool asked;
        bool running;
    } cases[] = {
        {"other keys are ignored, F1 restarts", false, false, false, {'x', KEY_ENTER, KEY_ESC, KEY_F1}, true, true},
        {"F10 exits", false, false, false, {KEY_F5, KEY_F10}, true, false},
        {"a menu answered without a call is quiet", true, false, false, {}, false, true},
        {"a call made after the menu asks", true, true, false, {KEY_F1}, true, true},
        {"leaving asks nothing", false, true, true, {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        keys = WitnessKeyboard();
        for (std::uint8_t key : c.keys) keys.push(key);
        callState.menuAsked = c.menuAsked;
        callState.callConnected = c.callConnected;
        callState.exitRequested = c.exitRequested;
        // Starts running opposite to the expected result, so each case shows endOfPass setting it.
        callState.running = !c.running;
        clearArea();
        // Row 3 holds marker text and the cursor sits at 10,4, so the test can see that the
        // question's window restores row 3 and that the cursor comes back; after a call the report
        // moves it to 14,0.
        printAt(3, 0, "menu text");
        moveCursor(10, 4);

        endOfPass();

        EXPECT_EQ(questionAsked(), c.asked);
        // Every queued key was used, and no key was asked for after the queue ran out.
        EXPECT_EQ(keys.remaining(), 0u);
        EXPECT_FALSE(keys.ranDry());
        EXPECT_EQ(callState.running, c.running);
        EXPECT_EQ(callState.exitRequested, !c.running);
        if (c.callConnected) {
            EXPECT_EQ(screenNow().text(12).substr(0, 14), "Connect time: ") << "the end-of-call report";
        }
        if (c.running) {
            EXPECT_EQ(screenNow().text(3).substr(0, 9), "menu text") << "the question's window is closed";
            EXPECT_EQ(screen.row, c.callConnected ? 14 : 10) << "below the report, if any";
            EXPECT_EQ(screen.column, c.callConnected ? 0 : 4);
        } else {
            expectLeaving();
        }
    }
}

// A short call leaves the cursor near the top of the terminal area, where the
// question's window would cover the report.
TEST_F(MainLoopTest, TheReportOfAShortCallStaysInSightWhileTheQuestionIsAsked) {
    // The report lands on row max(startRow + 2, 6): from row 1 it goes to 6, from row 5 to 7, so
    // it always stays below the question's window.
    for (int startRow = 1; startRow <= 6; ++startRow) {
        SCOPED_TRACE("cursor on row " + std::to_string(startRow));
        keys = WitnessKeyboard();
        keys.push(KEY_F1);
        callState.callConnected = true;
        clearArea();
        moveCursor(startRow, 0);
        endOfPass();
        ASSERT_EQ(keys.seen.size(), 1u);
        int reportRow = 0;
        for (int row = 1; row <= 23; ++row)
            if (keys.seen[0].text(row).starts_with("Connect time: ")) reportRow = row;
        EXPECT_GT(reportRow, 5) << "below the question's window";
        EXPECT_EQ(reportRow, std::max(startRow + 2, 6));
        EXPECT_TRUE(questionAsked());
    }
}

// In QUESTION, F1 is at index 7 and F10 at index 43; plus the offset of 2 they fall in columns 9
// and 45. Column 11 is the space after F1, in the plain text attribute. Row 24, the key bar, is
// blanked.
TEST_F(MainLoopTest, TheQuestionBlanksTheKeyBarAndHighlightsTheKeys) {
    keys.push(KEY_F1);
    endOfPass();
    ASSERT_EQ(keys.seen.size(), 1u);
    const ScreenCopy& shown = keys.seen[0];
    EXPECT_EQ(shown.text(24), std::string(80, ' '));
    EXPECT_EQ(shown.attribute(3, 9), attributes.slot[ATTR_HIGHLIGHT]) << "F1";
    EXPECT_EQ(shown.attribute(3, 11), attributes.slot[ATTR_TEXT]);
    EXPECT_EQ(shown.attribute(3, 45), attributes.slot[ATTR_HIGHLIGHT]) << "F10";
}

TEST_F(MainLoopTest, PassesFromTheTitleToTheirEnd) {
    const std::string menu = "SAY Pick a service\r\nGOTO ?3\r\n";
    struct Case {
        const char* name;
        std::string controlFile;
        std::vector<std::uint8_t> keys;
        bool asked;
        bool running;
    } cases[] = {
        {"Esc at the menu ends the program without the question", menu, {KEY_ESC}, false, false},
        {"F10 at the menu ends it the same way", menu, {KEY_F10}, false, false},
        {"F5 Other then Esc at the chooser starts the next pass at once", menu, {KEY_F5, KEY_ESC}, false, true},
        {"a script without a question or number: the missing-number list, then the question", "SAY hello\r\n",
         {KEY_ESC, KEY_F1}, true, true},
        {"no control file: Esc at the chooser ends the program", "", {KEY_ESC}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        files.files.clear();
        // Runs with no control file when the case gives none.
        if (!c.controlFile.empty()) files.files["LINKWELL.SYS"] = c.controlFile;
        keys = WitnessKeyboard();
        for (std::uint8_t key : c.keys) keys.push(key);
        callState.running = true;

        runPass();

        EXPECT_EQ(questionAsked(), c.asked);
        EXPECT_EQ(keys.remaining(), 0u);
        EXPECT_FALSE(keys.ranDry());
        EXPECT_EQ(callState.running, c.running);
        ASSERT_FALSE(keys.seen.empty());
        if (!c.controlFile.empty()) {  // without one the chooser's window covers the status line
            bool titled = false;
            // The title is centred on row 0 in columns 36 to 43; any key's screen will do.
            for (const ScreenCopy& atKey : keys.seen) titled = titled || atKey.text(0).substr(36, 8) == "Linkwell";
            EXPECT_TRUE(titled) << "the title is centred on the status line";
        }
        if (c.running) {
            EXPECT_EQ(screenNow().text(0).find("Leaving"), std::string::npos);
        } else {
            expectLeaving();
        }
    }
}

// The notice for a bad command-line name comes before anything else, and a second Esc dismisses
// it. A missing file falls back to the chooser; a name with wildcards or a path too long falls
// back to LINKWELL.SYS and its menu.
TEST_F(MainLoopTest, AControlFileNamedOnTheCommandLineThatCannotBeUsedIsReportedFirst) {
    const std::string menu = "SAY Pick a service\r\nGOTO ?3\r\n";
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        const char* notice;  // nullptr: none
        const char* then;    // row 1 once the notice is gone
    } cases[] = {
        {"a file that is there", {"MY.SYS"}, nullptr, "    Pick a service"},
        {"a file that is not", {"NOSUCH.SYS"}, "       Couldn't find file: NOSUCH.SYS", "Choose/Create Control File"},
        {"a name with wildcards", {"*.SYS", "/M"}, "               Invalid filename: *.SYS", "    Pick a service"},
        {"a path too long", {"/" + std::string(70, 'x')}, "               Invalid filename: /xxxxx", "    Pick a service"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        files.files.clear();
        files.files["LINKWELL.SYS"] = menu;
        files.files["MY.SYS"] = menu;
        keys = WitnessKeyboard();
        keys.push(KEY_ESC);
        if (c.notice != nullptr) keys.push(KEY_ESC);

        EXPECT_EQ(runLinkwell(c.arguments), 0);

        EXPECT_EQ(keys.remaining(), 0u);
        EXPECT_FALSE(keys.ranDry());
        // One screen per key read: the notice, if any, and then the screen that follows it.
        ASSERT_EQ(keys.seen.size(), c.notice != nullptr ? 2u : 1u);
        if (c.notice != nullptr) {
            const std::string row = keys.seen[0].text(3);
            EXPECT_EQ(row.substr(2, std::string(c.notice).size()), c.notice) << row;
            EXPECT_EQ(keys.seen[0].text(0).substr(36, 8), "Linkwell") << "the title is shown";
        }
        std::string shown;
        // Joins every row so the expected text is found wherever it lands.
        for (int row = 0; row < SCREEN_ROWS; ++row) shown += keys.seen.back().text(row);
        EXPECT_NE(shown.find(c.then), std::string::npos);
        EXPECT_EQ(leavingLine(), "Leaving Linkwell");
    }
}

}  // namespace
