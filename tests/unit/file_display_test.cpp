// The file display of the online screen: a file's text as it stands, the
// keys that pause and cancel it, the logfile of the call read and written on,
// and the names that lead nowhere.
#include "capture/file_display.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "capture/logfile.h"
#include "capture/snapshots_menu.h"
#include "console/attribute_table.h"
#include "console/windows.h"
#include "online_screen_fixture.h"

namespace {

constexpr std::string_view PRESS_ANY_KEY = "Press any key to return to the online screen";

// "line 01" .. "line NN", each ended by CR LF.
std::string numberedLines(int count) {
    std::string text;
    for (int n = 1; n <= count; ++n) text += (n < 10 ? "line 0" : "line ") + std::to_string(n) + "\r\n";
    return text;
}

class FileDisplayTest : public OnlineScreenTest {
protected:
    void SetUp() override {
        OnlineScreenTest::SetUp();
        // Key set 1 is chosen before drawing, so the key bar saved in before is the one the
        // display must restore; the first test checks its ShoFil label on row 24.
        callState.keySet = 1;
        drawOnlineKeyBar();
        // Tests that fill the call area or capture text take this copy again, so the comparison
        // covers what they drew.
        before = screen.cells;
    }

    // The online screen as it was before the display, status line aside.
    void expectOnlineScreenBack() {
        // Row 0, the status line, is skipped in the cell comparison; instead the check asserts
        // only that it no longer says Displaying.
        for (int row = 1; row < SCREEN_ROWS; ++row)
            for (int column = 0; column < SCREEN_COLUMNS; ++column)
                ASSERT_EQ(screen.cells[row * SCREEN_COLUMNS + column], before[row * SCREEN_COLUMNS + column])
                    << "row " << row << " column " << column;
        EXPECT_EQ(user.rowNow(0).find("Displaying"), std::string::npos);
        // The current attribute slot must be back at the terminal colour, so later text is drawn
        // as it was before the display.
        EXPECT_EQ(attributes.slot[ATTR_CURRENT], slotAttribute(ATTR_TERMINAL));
    }

    void askFor(std::string_view name) {
        // The name and Enter are queued before fileDisplay runs, and they answer its file-name
        // question.
        user.press(name);
        user.press({KEY_ENTER});
    }

    Cells before{};
};

TEST_F(FileDisplayTest, ShowsTheTextAsItStandsAndGivesTheScreenBack) {
    // The content covers a tab, a BEL, a 100-character line that must wrap, and CR LF endings.
    files.files["NOTES.TXT"] = "one\r\ntwo\tx\a\r\n" + std::string(100, 'a') + "\r\nend\r\n";
    askFor("NOTES.TXT");
    std::vector<std::string> shown;
    pressWhenShown(std::string(PRESS_ANY_KEY), {KEY_ESC});
    // The earlier onWait is kept as handOut and called after the capture, so its key hand-out
    // still happens. Rows 0 to 7 are copied at each wait where the final prompt is on row 24,
    // which is the last screen of text before the user answers.
    user.keys.onWait = [this, &shown, handOut = user.keys.onWait](int hundredths) {
        if (user.video.text(24).find(PRESS_ANY_KEY) != std::string::npos)
            for (int row = 0; row < 8; ++row) shown.push_back(trimmed(user.video.text(row)));
        handOut(hundredths);
    };
    fileDisplay();
    // Eight rows mean the prompt was seen at exactly one wait.
    ASSERT_EQ(shown.size(), 8u);
    EXPECT_EQ(shown[0], "        Displaying NOTES.TXT");
    EXPECT_EQ(shown[1], "one");
    EXPECT_EQ(shown[2], "two     x") << "a tab to the next multiple of 8; BEL not shown";
    // The 100 characters split into 80 on this row and 20 on the next.
    EXPECT_EQ(shown[3], std::string(80, 'a')) << "a long line wraps after column 79";
    EXPECT_EQ(shown[4], std::string(20, 'a'));
    EXPECT_EQ(shown[5], "end");
    EXPECT_EQ(shown[6], "");
    // The displayed file must have been closed again.
    EXPECT_EQ(files.openCount(), 0);
    expectOnlineScreenBack();
    EXPECT_NE(user.rowNow(24).find("ShoFil"), std::string::npos);
}

TEST_F(FileDisplayTest, ALongFileIsReadInBlocks) {
    std::string text;
    for (int n = 0; n < 250; ++n) text += std::string(78, static_cast<char>('A' + n % 26)) + "\r\n";
    files.files["LONG.TXT"] = text;
    askFor("LONG.TXT");
    pressWhenShown(std::string(PRESS_ANY_KEY), {KEY_ESC});
    fileDisplay();
    EXPECT_TRUE(user.wasShown(std::string(78, 'P')));  // the last line, 250th
    // Fewer than ten reads for 20000 bytes shows the file is read in large blocks, not line by
    // line.
    EXPECT_LT(files.readCalls, 10) << text.size() << " bytes";
}

TEST_F(FileDisplayTest, TheTextScrollsWithoutPausesBetweenRows) {
    files.files["LOG.TXT"] = numberedLines(3000);
    askFor("LOG.TXT");
    pressWhenShown(std::string(PRESS_ANY_KEY), {KEY_ESC});
    fileDisplay();
    EXPECT_TRUE(user.wasShown("line 3000"));
    // No wait asked for any time while 3000 lines scrolled.
    EXPECT_EQ(user.keys.waitedHundredths(), 0) << "the display never sleeps between rows";
}

struct KeyCase {
    const char* title;
    std::vector<std::uint8_t> atLine10;  // keys pressed once line 10 is on the display
    bool toTheEnd;                       // the display reaches line 60
    int slot;                            // a Snap Shot taken in the pause, 1..5, or 0
    bool logged;                         // a Snap Shot written into the logfile
};

// Lets gtest name the case by its title in failure messages.
void PrintTo(const KeyCase& keyCase, std::ostream* out) {
    *out << keyCase.title;
}

class DisplayKeyTest : public FileDisplayTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(DisplayKeyTest, F1PausesF2CancelsOtherKeysAreThrownAway) {
    const KeyCase& c = GetParam();
    // A log is opened in every case so that the case which sends the Snap Shot to the log can be
    // checked in its work file.
    openLogFile();
    files.files["NOTES.TXT"] = numberedLines(60);
    askFor("NOTES.TXT");
    pressWhenShown("line 10", c.atLine10);
    pressWhenShown(std::string(PRESS_ANY_KEY), {KEY_ESC});
    fileDisplay();
    EXPECT_EQ(user.wasShown("line 11"), c.toTheEnd);
    EXPECT_EQ(user.wasShown("line 60"), c.toTheEnd);
    // Only cases that begin with F1 pause, and only a pause shows the Contin prompt.
    const bool paused = c.atLine10.front() == KEY_F1;
    EXPECT_EQ(user.wasShown("Contin"), paused);
    // Every slot other than the chosen one must stay empty; a slot of 0 in the table means all
    // slots stay empty.
    for (int slot = 1; slot <= SNAPSHOT_COUNT; ++slot) {
        if (slot != c.slot) {
            EXPECT_TRUE(snapshots[slot - 1].copy.empty());
            continue;
        }
        const std::vector<Cell>& copy = snapshots[slot - 1].copy;
        // The copy holds 23 rows of 80 cells.
        ASSERT_EQ(copy.size(), 23u * SCREEN_COLUMNS);
        std::string row10;
        for (int column = 0; column < SCREEN_COLUMNS; ++column)
            row10.push_back(static_cast<char>(copy[9 * SCREEN_COLUMNS + column] & 0xFF));
        EXPECT_EQ(trimmed(row10), "line 10") << "the copy holds the text on display";
    }
    // The work file's content is checked only after this call, since captured log text can still
    // be held in memory, as the next test shows.
    closeLogForReading();
    const std::string log = files.files["LINKWELL.$$$"];
    EXPECT_EQ(log.find("Screen SnapShot..") != std::string::npos, c.logged);
    EXPECT_EQ(log.find("\r\nline 10\r\n") != std::string::npos, c.logged);
    expectOnlineScreenBack();
}

// In SnapShotFromThePause, F5 asks for the Snap Shot's place, '2' picks slot 2 and 'x' ends the
// pause. In the log case, Enter sends the copy to the log and F2 then cancels. The last argument
// names each instance by its title.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayKeyTest,
    ::testing::Values(KeyCase{"OtherKeysAreThrownAway", {KEY_ESC, 'q', KEY_F5}, true, 0, false},
                      KeyCase{"F2Cancels", {KEY_F2}, false, 0, false},
                      KeyCase{"AnyKeyEndsThePause", {KEY_F1, KEY_ESC}, true, 0, false},
                      KeyCase{"F2InThePauseCancels", {KEY_F1, KEY_F2}, false, 0, false},
                      KeyCase{"SnapShotFromThePause", {KEY_F1, KEY_F5, '2', 'x'}, true, 2, false},
                      KeyCase{"SnapShotIntoTheLogThenCancel", {KEY_F1, KEY_F5, KEY_ENTER, KEY_F2}, false, 0, true}),
    [](const auto& info) { return std::string(info.param.title); });

// ---- the logfile of the call ----

TEST_F(FileDisplayTest, TheLogIsShownAndLoggingGoesOnAfterIt) {
    openLogFile();
    callState.loggingOn = true;
    captureText("first line\r\nsecond line\r\n");
    // Held back in memory so far.
    EXPECT_EQ(files.files["LINKWELL.$$$"], "");
    // The call area is filled and before is taken again, so the check that the screen comes back
    // covers more than the key bar.
    fillArea("call row");
    before = screen.cells;
    // Enter alone at the name question asks for the log of the call.
    user.press({KEY_ENTER});
    // In the pause the Snap Shot may not go into the log being shown.
    pressWhenShown("Displaying log of current call", {KEY_F1, KEY_F5, KEY_ENTER, KEY_ESC, 'x'});
    pressWhenShown(std::string(PRESS_ANY_KEY), {KEY_ESC});
    fileDisplay();
    // The log is shown under the .LOG name, while its text sits in the .$$$ work file until the
    // log is closed.
    EXPECT_TRUE(user.wasShown("        Displaying log of current call: LINKWELL.LOG"));
    EXPECT_TRUE(user.wasShown("first line"));
    EXPECT_TRUE(user.wasShown("second line"));
    EXPECT_TRUE(user.wasShown("  Can't write to log file while showing it"));
    // showingLog is cleared when the display ends, so the Snap Shot ban no longer applies.
    EXPECT_FALSE(showingLog);
    expectOnlineScreenBack();
    ASSERT_NE(logfile.logHandle, NO_FILE);
    EXPECT_TRUE(callState.loggingOn);
    // Text captured after the display must follow the earlier lines in the final log, so logging
    // carries on after the display.
    captureText("third line\r\n");
    closeLogFile();
    EXPECT_EQ(files.files["LINKWELL.LOG"], "first line\r\nsecond line\r\nthird line\r\n");
}

TEST_F(FileDisplayTest, AnAppendedLogIsShownInPlace) {
    // With appendLog set, the earlier content stays and this call's text follows it, both in the
    // display and in the final file.
    files.files["LINKWELL.LOG"] = "earlier part\r\n";
    settings.appendLog = true;
    openLogFile();
    callState.loggingOn = true;
    captureText("this part\r\n");
    fillArea("call row");
    before = screen.cells;
    user.press({KEY_ENTER});
    pressWhenShown(std::string(PRESS_ANY_KEY), {KEY_ESC});
    fileDisplay();
    EXPECT_TRUE(user.wasShown("earlier part"));
    EXPECT_TRUE(user.wasShown("this part"));
    captureText("more\r\n");
    closeLogFile();
    EXPECT_EQ(files.files["LINKWELL.LOG"], "earlier part\r\nthis part\r\nmore\r\n");
}

TEST_F(FileDisplayTest, ALogThatCannotBeReopenedEndsTheSession) {
    openLogFile();
    callState.loggingOn = true;
    captureText("logged\r\n");
    before = screen.cells;
    // refused blocks create, append and rename to this name but not open, so the log can still be
    // shown but not reopened for writing afterwards.
    files.refused.insert("LINKWELL.$$$");
    user.press({KEY_ENTER});
    pressWhenShown("Couldn't open logfile", {KEY_ESC});
    pressWhenShown(std::string(PRESS_ANY_KEY), {KEY_ESC});
    fileDisplay();
    EXPECT_TRUE(user.wasShown("    Couldn't open logfile LINKWELL.$$$"));
    // The failure ends the session: proceed is cleared and logFailed set, while the bytes already
    // logged stay in the work file.
    EXPECT_FALSE(callState.proceed);
    EXPECT_TRUE(logfile.logFailed);
    EXPECT_EQ(files.files["LINKWELL.$$$"], "logged\r\n");
}

struct NoticeCase {
    const char* title;
    bool logOpen;
    bool logging;
    const char* answer;  // the name typed, or "" for Enter alone
    const char* notice;
};

void PrintTo(const NoticeCase& noticeCase, std::ostream* out) {
    *out << noticeCase.title;
}

class DisplayNoticeTest : public FileDisplayTest, public ::testing::WithParamInterface<NoticeCase> {};

// Each case must show its notice and never reach the final prompt. The log stays open exactly when
// it was open before.
TEST_P(DisplayNoticeTest, NothingIsShown) {
    const NoticeCase& c = GetParam();
    if (c.logOpen) openLogFile();
    if (c.logging) {
        callState.loggingOn = true;
        captureText("logged");
        before = screen.cells;
    }
    askFor(c.answer);
    user.press({KEY_ESC});
    fileDisplay();
    EXPECT_TRUE(user.wasShown(c.notice)) << c.notice;
    EXPECT_FALSE(user.wasShown(std::string(PRESS_ANY_KEY)));
    EXPECT_EQ(logfile.logHandle != NO_FILE, c.logOpen);
    expectOnlineScreenBack();
}

// NothingLoggedYet has a log open with nothing captured, and NoLogOpen has no log at all; both
// give the same notice.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayNoticeTest,
    ::testing::Values(
        NoticeCase{"FileNotFound", true, true, "NOSUCH.TXT", "Couldn't find file: NOSUCH.TXT"},
        NoticeCase{"NothingLoggedYet", true, false, "", "Log file hasn't been written to yet--use \"Log\" function key"},
        NoticeCase{"NoLogOpen", false, false, "", "Log file hasn't been written to yet--use \"Log\" function key"}),
    [](const auto& info) { return std::string(info.param.title); });

TEST_F(FileDisplayTest, EscAtTheQuestionShowsNothing) {
    files.files["NOTES.TXT"] = "text";
    user.press("NOTES");
    // Esc while the name is still being typed ends the question, so no file is shown and the
    // screen is restored.
    user.press({KEY_ESC});
    fileDisplay();
    EXPECT_FALSE(user.wasShown("Displaying"));
    expectOnlineScreenBack();
}

}  // namespace
