// The DOS command shell on an in-memory screen, keyboard and command
// interpreter: the prompt, the commands run, the notice, and the screen put
// aside and given back.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/keyboard.h"
#include "console/screen.h"
#include "platform/dos_shell.h"
#include "platform/process_device.h"
#include "program_test.h"
#include "scripted_user.h"

namespace {

const std::string BLANK_ROW(SCREEN_COLUMNS, ' ');
constexpr std::string_view NOTICE = "Can't find \"command.com\".";
constexpr std::string_view BAR = " Press Esc to return to Linkwell, any other key for another DOS command";

// Answers the scripted exit statuses in turn (0 once they run out) and keeps
// what the screen model showed when each command ran.
struct FakeProcess : ProcessDevice {
    std::vector<int> results;
    std::vector<std::string> lines;
    std::vector<std::vector<std::string>> screensAtRun;
    std::vector<std::string> events;
    bool lent = false;

    int run(std::string_view commandLine) override {
        const int result = lines.size() < results.size() ? results[lines.size()] : 0;
        lines.emplace_back(commandLine);
        std::vector<std::string> rows;
        for (int row = 0; row < SCREEN_ROWS; ++row) {
            std::string text;
            for (int column = 0; column < SCREEN_COLUMNS; ++column)
                text.push_back(static_cast<char>(cellAt(row, column) & 0xFF));
            rows.push_back(text);
        }
        screensAtRun.push_back(rows);
        events.push_back("run " + std::string(commandLine));
        lent = result != INTERPRETER_NOT_STARTED;
        return result;
    }
    void takeTerminalBack() override {
        if (lent) events.push_back("back");
        lent = false;
    }
};

class DosShellTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        user.install();
        setProcessDevice(&process);
        // Each wait for a key notes whether the terminal was lent meanwhile
        // and where the cursor stood.
        auto userWait = user.keys.onWait;
        user.keys.onWait = [this, userWait](int hundredths) {
            events().push_back(process.lent ? "key while lent" : "key");
            cursorAtWaits.emplace_back(user.video.cursorRow(), user.video.cursorColumn());
            userWait(hundredths);
        };
    }
    void TearDown() override {
        user.uninstall();
        ProgramTest::TearDown();
    }

    std::vector<std::string>& events() { return process.events; }
    // The events from the first command on, with repeated waits for keys
    // in the same state shown once.
    std::vector<std::string> eventsFromFirstRun() const {
        std::vector<std::string> seen;
        bool running = false;
        for (const std::string& event : process.events) {
            running = running || event.rfind("run ", 0) == 0;
            if (running && (seen.empty() || seen.back() != event)) seen.push_back(event);
        }
        return seen;
    }

    // A screen whose every cell is its own, a scroll region of rows 1..23
    // and the cursor inside it, as a call leaves them.
    void paintCallScreen() {
        for (int row = 0; row < SCREEN_ROWS; ++row)
            for (int column = 0; column < SCREEN_COLUMNS; ++column)
                screen.cells[row * SCREEN_COLUMNS + column] =
                    static_cast<Cell>(('A' + (row + column) % 26) | (((row * 7 + column) % 0x7F) << 8));
        screen.regionTop = 1;
        screen.regionBottom = 23;
        moveCursor(12, 34);
        before = screen;
    }
    void expectScreenAsBefore() {
        EXPECT_TRUE(screen.cells == before.cells) << "every cell is given back";
        EXPECT_EQ(screen.regionTop, before.regionTop);
        EXPECT_EQ(screen.regionBottom, before.regionBottom);
        EXPECT_EQ(screen.row, before.row);
        EXPECT_EQ(screen.column, before.column);
        for (int row = 0; row < SCREEN_ROWS; ++row) {
            std::string text;
            for (int column = 0; column < SCREEN_COLUMNS; ++column)
                text.push_back(static_cast<char>(before.cells[row * SCREEN_COLUMNS + column] & 0xFF));
            EXPECT_EQ(user.rowNow(row), text) << "the display shows row " << row << " again";
        }
    }

    ScriptedUser user;
    FakeProcess process;
    Screen before;
    std::vector<std::pair<int, int>> cursorAtWaits;
};

TEST_F(DosShellTest, EscAtThePromptRunsNothingAndGivesTheScreenBack) {
    paintCallScreen();
    user.press("dir");
    user.press({KEY_ESC});
    dosShell();

    EXPECT_TRUE(process.lines.empty()) << "the typed text is not run";
    EXPECT_TRUE(user.wasShown("DOS Command Prompt"));
    EXPECT_TRUE(user.wasShown("Enter a DOS command or the name of a program to run."));
    EXPECT_TRUE(user.wasShown("For example, dir/w *.qp or type linkwell.sys."));
    EXPECT_TRUE(user.wasShown("    DOS command: dir"));
    expectScreenAsBefore();
}

TEST_F(DosShellTest, ACommandRunsOnTheBlankedScreenAndItsOutputStaysOnViewUntilAKey) {
    paintCallScreen();
    user.press("dir/w *.qp");
    user.press({KEY_ENTER, KEY_ESC});
    dosShell();

    ASSERT_EQ(process.lines, std::vector<std::string>{"dir/w *.qp"});
    for (int row = 0; row < SCREEN_ROWS; ++row)
        EXPECT_EQ(process.screensAtRun[0][row], BLANK_ROW) << "row " << row << " is blank for the command";
    // The key that ends the shell is read with the terminal still lent (the
    // command's output on view), under the bar, and only then is the screen
    // taken back.
    EXPECT_EQ(eventsFromFirstRun(), (std::vector<std::string>{"run dir/w *.qp", "key while lent", "back"}));
    EXPECT_EQ(user.shownRows.back().substr(0, BAR.size()), BAR);
    EXPECT_EQ(cursorAtWaits.back(), std::make_pair(KEY_BAR_ROW, 0));
    expectScreenAsBefore();
}

TEST_F(DosShellTest, AnyOtherKeyAsksForAnotherCommandOnAFreshlyBlankedScreen) {
    paintCallScreen();
    user.press("one");
    user.press({KEY_ENTER, KEY_SPACE});
    user.press("two");
    user.press({KEY_ENTER, KEY_F3});
    user.press({KEY_ENTER, KEY_ESC});
    dosShell();

    EXPECT_EQ(process.lines, (std::vector<std::string>{"one", "two", ""}));
    for (std::size_t run = 1; run < process.screensAtRun.size(); ++run)
        for (int row = 0; row < SCREEN_ROWS; ++row)
            EXPECT_EQ(process.screensAtRun[run][row], BLANK_ROW) << "run " << run << ", row " << row;
    EXPECT_EQ(eventsFromFirstRun(),
              (std::vector<std::string>{"run one", "key while lent", "back", "key", "run two", "key while lent",
                                        "back", "key", "run ", "key while lent", "back"}));
    expectScreenAsBefore();
}

TEST_F(DosShellTest, OnlyAnInterpreterThatCouldNotStartGivesTheNotice) {
    struct Case {
        const char* what;
        int status;
        bool notice;
    } cases[] = {
        {"the command did its work", 0, false},
        {"a command answering a status of its own (grep finding nothing)", 1, false},
        {"the interpreter ran but found no such command", 127, false},
        {"the command was interrupted", 130, false},
        {"the interpreter could not be started", INTERPRETER_NOT_STARTED, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetProgramState();
        user.shownRows.clear();
        process = FakeProcess{};
        process.results = {c.status};
        user.install();
        paintCallScreen();
        user.press("grep x y");
        user.press({KEY_ENTER});
        if (c.notice) user.press({KEY_ESC});
        user.press({KEY_ESC});
        dosShell();

        EXPECT_EQ(user.wasShown(NOTICE), c.notice);
        // With or without the notice, the bar of the choice comes next.
        EXPECT_EQ(user.shownRows.back().substr(0, BAR.size()), BAR);
        EXPECT_FALSE(process.lent);
        expectScreenAsBefore();
    }
}

TEST_F(DosShellTest, WithoutAnInterpreterEveryCommandGivesTheNotice) {
    setProcessDevice(nullptr);
    paintCallScreen();
    user.press("dir");
    user.press({KEY_ENTER, KEY_ESC, KEY_ESC});
    dosShell();

    EXPECT_TRUE(user.wasShown(NOTICE));
    expectScreenAsBefore();
}

TEST_F(DosShellTest, TheCommandLineEndsBeforeColumn69) {
    // The field starts after "DOS command: " at column 18, so it holds 51
    // characters; further keys replace the last one.
    std::string typed;
    for (int i = 0; i < 60; ++i) typed.push_back(static_cast<char>('a' + i % 26));
    user.press(typed);
    user.press({KEY_ENTER, KEY_ESC});
    dosShell();

    ASSERT_EQ(process.lines.size(), 1u);
    EXPECT_EQ(process.lines[0], typed.substr(0, 50) + typed.back());
}

}  // namespace
