/*
 * Checks the console prompts (notices, yes/no questions, text and file-name fields, framed lists,
 * snapshot numbers and the menu entry field) by driving them with scripted keys against fake
 * video, keyboard, clock and file devices. PromptsTest fills rows 1 to 23 with numbered text and
 * parks the cursor at row 15, column 7, so that each test can compare the screen and cursor
 * afterwards with a snapshot taken in set-up. Every keyboard wait moves the fake clock on and runs
 * duringWait, so a test can read the screen while a prompt is up and queue the keys that answer
 * it.
 */
#include "console/prompts.h"
#include "files/file_prompt.h"
#include "script/menu_entry_field.h"

#include <gtest/gtest.h>

#include "program_test.h"

#include <functional>
#include <string>
#include <vector>

#include "console/screen.h"
#include "console/windows.h"
#include "records/session_settings.h"
#include "fake_clock.h"
#include "fake_devices.h"
#include "fake_file_device.h"
#include "files/file_device.h"

namespace {

using Keys = std::vector<std::uint8_t>;

// Installs the fakes and draws the reference screen; the derived fixtures take the before snapshot
// once their own text is on the screen.
class PromptsTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        // The video device is attached before initScreen, so the screen starts out on the fake.
        setVideoDevice(&video);
        initScreen("", false);
        setKeyboardDevice(&keys);
        setClockDevice(&clock);
        setFileDevice(&files);
        // Waits move the clock on, so timed pauses end; a test may look at the
        // screen (as shown at that moment) and script more keys.
        keys.onWait = [this](int hundredths) {
            // A wait of zero or fewer hundredths still moves the clock by one.
            clock.advance(hundredths > 0 ? hundredths : 1);
            if (duringWait) duringWait();
        };
        // Row 0 and the key bar on row 24 are left as initScreen made them, so any cell a prompt
        // draws over in rows 1 to 23 and fails to put back shows up as a difference.
        for (int row = 1; row < 24; ++row) printAt(row, 0, "row " + std::to_string(row) + " text");
        setPosition(15, 7);
    }

    // Keys are queued behind any still waiting, so a reply scripted inside duringWait follows the
    // keys the test queued first.
    void script(const Keys& codes) {
        for (std::uint8_t code : codes) keys.push(code);
    }
    // Flushes first so the fake video holds what the program has drawn so far; reading it without
    // the flush could show an older screen.
    std::string row(int r) {
        flushScreen();
        return video.text(r);
    }
    // Copies rows top to bottom inclusive from the program's own cell buffer, not from the fake
    // video; rows(0, 23) is 24 * SCREEN_COLUMNS cells.
    std::vector<Cell> rows(int top, int bottom) {
        return std::vector<Cell>(screen.cells.begin() + top * SCREEN_COLUMNS,
                                 screen.cells.begin() + (bottom + 1) * SCREEN_COLUMNS);
    }
    // The screen above the key bar and the cursor are as they were at the start.
    void expectScreenRestored() {
        // Row 24 is left out because several prompts leave their own key bar there.
        EXPECT_EQ(rows(0, 23), before);
        EXPECT_EQ(screen.row, 15);
        EXPECT_EQ(screen.column, 7);
    }
    // Both checks are needed: a prompt that ended early leaves keys queued, and the fake reports
    // running dry when the script was too short.
    void expectAllKeysUsed() {
        EXPECT_EQ(keys.remaining(), 0u);
        EXPECT_FALSE(keys.ranDry());
    }

    FakeVideo video;
    FakeKeyboard keys;
    FakeClock clock;
    FakeFileDevice files;
    // Runs on every wait and keeps the lambda a test gave it until that test ends, so loops that
    // set it once see it again on each case.
    std::function<void()> duringWait;
    std::vector<Cell> before;
};

// Fixtures whose screen is captured after the set-up text is written.
class PromptScreenTest : public PromptsTest {
protected:
    // The snapshot is taken only after the base set-up has drawn the numbered rows and placed the
    // cursor.
    void SetUp() override {
        PromptsTest::SetUp();
        before = rows(0, 23);
    }
};

TEST_F(PromptScreenTest, NoticeShowsTextWaitsForEscAndPutsTheScreenBack) {
    // 'x' and Enter are keys the notice ignores; only the Esc queued in duringWait ends it, and
    // expectAllKeysUsed proves all three were read.
    script({'x', KEY_ENTER});
    std::string shownRow2, shownRow3;
    duringWait = [&] {
        shownRow2 = row(2);
        shownRow3 = row(3);
        script({KEY_ESC});
    };

    // The text read back from row 3 has no \x02 bytes in it, so the notice drops those markers
    // when it shows the text.
    showNotice("\x02Linkwell\x02 needs a number");

    // The key label stays at columns 70 to 77 of rows 2 and 3, to the right of the text.
    EXPECT_EQ(shownRow2.substr(72, 5), "Press");
    EXPECT_EQ(shownRow3.substr(2, 24), "Linkwell needs a number ");
    EXPECT_EQ(shownRow3.substr(70, 8), "\xB3 Escape");
    expectAllKeysUsed();
    expectScreenRestored();
}

// The text is longer than the 68-column text part (columns 2 to 69), so it must break onto row 3,
// and the detail follows on row 4.
TEST_F(PromptScreenTest, ANoticeTooWideForItsTextPartWrapsAtAWordAndKeepsTheEscapeLabel) {
    const std::string text = " No serial port, or wrong port name in control file (use COM1 or COM2): COM1";
    std::string shownRow2, shownRow3, shownRow4;
    duringWait = [&] {
        shownRow2 = row(2);
        shownRow3 = row(3);
        shownRow4 = row(4);
        script({KEY_ESC});
    };

    showNoticeWithDetail(text, "/dev/ttyS9: no such device");

    EXPECT_EQ(shownRow2.substr(70, 7), "\xB3 Press");
    EXPECT_EQ(shownRow3.substr(70, 8), "\xB3 Escape");
    // Trims trailing blanks; for an all-blank part find_last_not_of gives npos, and npos + 1 wraps
    // to 0, giving an empty string.
    auto textPart = [](const std::string& shown) {
        const std::string part = shown.substr(2, 68);
        return part.substr(0, part.find_last_not_of(' ') + 1);
    };
    EXPECT_EQ(textPart(shownRow3).substr(0, 2), " C") << "under the first word, as the text starts with a blank";
    // Joining the two trimmed rows gives back the text unchanged only if the break fell just
    // before a blank, which then opens row 3.
    EXPECT_EQ(textPart(shownRow2) + textPart(shownRow3), text)
        << "every word, the first row broken at a blank";
    EXPECT_EQ(shownRow4.substr(2, 27), "/dev/ttyS9: no such device ");
    expectAllKeysUsed();
    expectScreenRestored();
}

TEST_F(PromptScreenTest, NoticeOnlineRedrawsTheOnlineKeyBar) {
    // With callState.online set, the bar put back after the notice is the online one, labelled
    // HangUp at column 74.
    callState.online = true;
    script({KEY_ESC});
    showNotice("Text");
    EXPECT_EQ(row(24).substr(74, 6), "HangUp");
    expectScreenRestored();
}

TEST_F(PromptScreenTest, NoticeWithNameShowsOnlyThirtyCharactersOfTheName) {
    std::string shown;
    duringWait = [&] {
        shown = row(3);
        script({KEY_ESC});
    };
    // The name is 36 characters long; after the 20-character label only its first 30 are shown,
    // through "0123", followed by a blank at column 52.
    showNoticeWithName("Couldn't find file: ", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    EXPECT_EQ(shown.substr(2, 51), "Couldn't find file: ABCDEFGHIJKLMNOPQRSTUVWXYZ0123 ");
}

TEST_F(PromptScreenTest, AskYesNoAcceptsOnlyYOrNInEitherCase) {
    struct Case {
        Keys keys;
        int answer;
    } cases[] = {
        {{'y'}, 1},
        {{'Y'}, 1},
        {{'n'}, 0},
        {{'x', KEY_ENTER, KEY_ESC, KEY_F1, 'N'}, 0},
    };
    // Within one test the scripts run back to back, so each case must consume exactly its own keys
    // or the next case would start wrong.
    for (const Case& c : cases) {
        script(c.keys);
        // Streaming the last key names the failing case, since that is the key that gave the
        // answer.
        EXPECT_EQ(askYesNo("Proceed?"), c.answer) << c.keys.back();
        expectAllKeysUsed();
        expectScreenRestored();
        // The yes/no question leaves the Exit key bar in place, which is why expectScreenRestored
        // does not check row 24.
        EXPECT_EQ(row(24).substr(72, 8), "10 Exit ") << "the Exit bar is left on the screen";
        EXPECT_EQ(row(24).substr(0, 8), "F1      ");
    }
}

TEST_F(PromptScreenTest, AskYesNoEchoesTheAnswerAndPausesBeforeClosing) {
    script({'y'});
    std::string shown;
    duringWait = [&] {
        // Only the first wait is captured; it happens while the echoed Y is still shown, before
        // the question closes.
        if (shown.empty()) shown = row(3);
    };
    EXPECT_EQ(askYesNo("Proceed?"), 1);
    EXPECT_EQ(shown.substr(2, 21), "Proceed? (Y or N) Y  ");
    // The pause after the answer is 16 hundredths of a second on the fake clock.
    EXPECT_EQ(keys.waitedHundredths(), 16);
}

TEST_F(PromptScreenTest, AskYesNoLeavesAKeyTypedAheadForTheCaller) {
    // The pause after 'n' sees 'q' already queued, ends without one wait call, and leaves 'q' for
    // whoever reads keys next.
    script({'n', 'q'});
    EXPECT_EQ(askYesNo("Proceed?"), 0);
    EXPECT_EQ(keys.waitCalls(), 0) << "the pause ends at once on a waiting key";
    EXPECT_EQ(keys.remaining(), 1u);
}

TEST_F(PromptScreenTest, ConfirmOverwriteNamesTheFile) {
    std::string shown;
    duringWait = [&] {
        // Later waits return at once, so the 'n' is scripted once and only the first screen is
        // kept.
        if (!shown.empty()) return;
        shown = row(3);
        script({'n'});
    };
    EXPECT_EQ(confirmOverwrite("FOO.TXT"), 0);
    EXPECT_EQ(shown.substr(8, 46), "FOO.TXT already exists.  Overwrite?  (Y or N) ");
}

TEST_F(PromptScreenTest, PromptForTextStartsEmptyAndRunsTheFieldToColumn69) {
    // The "old" in the buffer is not offered as a default; the result is only what was typed.
    std::string buffer = "old";
    std::string shown;
    std::vector<std::uint8_t> fieldAttributes;
    duringWait = [&] {
        if (!shown.empty()) return;
        shown = row(3);
        for (int column = 7; column <= 70; ++column)
            fieldAttributes.push_back(static_cast<std::uint8_t>(cellAt(3, column) >> 8));
        script({'a', 'b', 'c', KEY_ENTER});
    };

    EXPECT_EQ(promptForText("Name: ", buffer), KEY_ENTER);
    EXPECT_EQ(buffer, "abc");
    EXPECT_EQ(shown.substr(2, 10), "Name:     ");
    const std::uint8_t field = attributes.slot[ATTR_FIELD];
    // Together these checks show the field attribute runs from column 8 through 68, with columns 7
    // and 69 outside it.
    EXPECT_NE(fieldAttributes.front(), field);           // column 7
    EXPECT_EQ(fieldAttributes[1], field);                // column 8
    EXPECT_EQ(fieldAttributes[68 - 7], field);           // column 68
    EXPECT_NE(fieldAttributes[69 - 7], field);           // column 69
    expectScreenRestored();
}

TEST_F(PromptScreenTest, PromptInWindowPassesWidthAndExitKeys) {
    std::string buffer = "1200";
    // With a width of 4 the fifth digit is refused, so "24000" leaves "2400"; F5 is one of
    // MENU_EXIT_KEYS and is returned as the way the field ended.
    script({'2', '4', '0', '0', '0', KEY_F5});
    EXPECT_EQ(promptInWindow("Baud: ", buffer, 4, MENU_EXIT_KEYS), KEY_F5);
    EXPECT_EQ(buffer, "2400");
    expectScreenRestored();
}

TEST_F(PromptScreenTest, FileNameAnswersThatEndAtOnce) {
    struct Case {
        Keys keys;
        bool wildcards;
        int result;
        std::string buffer;
    } cases[] = {
        {{'c', 'i', 's', '.', 't', 'e', 'l', KEY_ENTER}, false, KEY_ENTER, "CIS.TEL"},
        {{' ', 'l', 'o', 'g', ' ', 'x', KEY_ENTER}, false, KEY_ENTER, "LOG"},
        {{KEY_ENTER}, true, 0, ""},
        {{'a', KEY_ESC}, false, KEY_ESC, "a"},
        {{'*', '.', 'T', 'E', 'L', KEY_ENTER}, true, KEY_ENTER, "*.TEL"},
    };
    // Gives the fake file device files for "*.TEL", so the pattern case is accepted; a pattern
    // with no entry, such as "*.zzz" below, has no matches.
    files.matches["*.TEL"] = {"CIS.TEL", "MCI.TEL"};
    for (const Case& c : cases) {
        std::string buffer = "default";
        script(c.keys);
        EXPECT_EQ(promptForFileName("File: ", buffer, c.wildcards), c.result) << c.buffer;
        EXPECT_EQ(buffer, c.buffer);
        expectAllKeysUsed();
        expectScreenRestored();
    }
}

TEST_F(PromptScreenTest, FileNameAskedAgainAfterANotice) {
    struct Case {
        Keys first;
        bool wildcards;
        std::string notice;
    } cases[] = {
        {{'a', '?', 'b', KEY_ENTER}, true, "               Invalid filename: a?b"},
        {{'*', '.', 't', 'e', 'l', KEY_ENTER}, false, "               Invalid filename: *.tel"},
        {{'*', '.', 'z', 'z', 'z', KEY_ENTER}, true, "       Couldn't find file: *.zzz"},
    };
    for (const Case& c : cases) {
        std::string buffer;
        std::string shown;
        script(c.first);
        // Each failed answer shows a notice; Esc closes it and the prompt asks again, and "ok"
        // then ends it, upper-cased to "OK".
        duringWait = [&] {
            shown = row(3);
            script({KEY_ESC, 'o', 'k', KEY_ENTER});
        };
        EXPECT_EQ(promptForFileName("File: ", buffer, c.wildcards), KEY_ENTER);
        EXPECT_EQ(buffer, "OK");
        EXPECT_EQ(shown.substr(2, c.notice.size() + 1), c.notice + " ");
        expectAllKeysUsed();
        expectScreenRestored();
    }
}

TEST_F(PromptScreenTest, ShowListDrawsTitleAndLinesInAFramedWindow) {
    const MessageList list = {"Title", "line one", "line two", ""};
    // With -1 the list goes into window 0; the title, two lines and the closing empty entry give a
    // frame from row 0 to row 5, the lines at rows 2 and 3, column 5, and row 24 blanked.
    showList(-1, list);

    EXPECT_TRUE(windows[0].inUse);
    EXPECT_EQ(windows[0].top, 0);
    EXPECT_EQ(windows[0].bottom, 5);
    std::string top = row(0);
    EXPECT_EQ(top.substr(35, 7), "\xC4Title\xC4");
    EXPECT_EQ(row(2).substr(0, 14), "\xB3    line one ");
    EXPECT_EQ(row(3).substr(5, 9), "line two ");
    EXPECT_EQ(static_cast<std::uint8_t>(row(5)[0]), 0xC0);
    EXPECT_EQ(row(6).substr(0, 10), "row 6 text");
    EXPECT_EQ(row(24), std::string(80, ' '));

    // Closing the window and bar must bring back rows 0 to 23 and the cursor exactly as they were.
    closeWindowAndBar(0);
    expectScreenRestored();
}

TEST_F(PromptScreenTest, ShowListWithoutTitleAndPastTheRegionBottom) {
    // NO_TITLE as the first entry gives a top border with no title in it, as the check on row 0
    // shows.
    std::vector<std::string> lines = {std::string(NO_TITLE)};
    for (int i = 1; i <= 30; ++i) lines.push_back("entry " + std::to_string(i));
    const MessageList list(lines.begin(), lines.end());

    showList(2, list);
    EXPECT_TRUE(windows[2].inUse);
    EXPECT_EQ(row(0).substr(1, 78), std::string(78, '\xC4'));
    // Entry n lands on row n + 1, so entry 22 sits on row 23 and entries 23 to 30 are cut off at
    // the region bottom.
    EXPECT_EQ(row(23).substr(5, 9), "entry 22 ");
    EXPECT_EQ(row(24).substr(0, 10), std::string(10, ' '));

    closeWindowAndBar(2);
    expectScreenRestored();
}

TEST_F(PromptScreenTest, ShowListAndWaitWaitsForEsc) {
    // '1' and Enter are ignored; only Esc ends the wait.
    script({'1', KEY_ENTER, KEY_ESC});
    showListAndWait({"Missing number", "No number to dial.", ""});
    expectAllKeysUsed();
    expectScreenRestored();
}

TEST_F(PromptScreenTest, ChooseFromListReturnsTheFirstListedKey) {
    struct Case {
        Keys keys;
        KeyCode chosen;
    } cases[] = {
        {{KEY_F1, '9', '3'}, '3'},
        {{'6', '5'}, '5'},
        {{'x', KEY_ESC}, KEY_ESC},
        {{KEY_ENTER}, KEY_ENTER},
    };
    const MessageList menu = {"Snap Shot Menu", "1  first", "2  second", ""};
    for (const Case& c : cases) {
        script(c.keys);
        EXPECT_EQ(chooseFromList(menu, "12345"), c.chosen);
        expectAllKeysUsed();
        expectScreenRestored();
    }
}

TEST_F(PromptScreenTest, SnapshotNumberTakesDigitsOneToFiveF6OrEsc) {
    struct Case {
        Keys keys;
        int number;
    } cases[] = {
        {{KEY_F6}, 1},
        {{'6', KEY_F5, 'x', '0', '4'}, 4},
        {{'5'}, 5},
        {{KEY_ESC}, 0xFF},
    };
    for (const Case& c : cases) {
        script(c.keys);
        EXPECT_EQ(askSnapshotNumber("Recall which Snap Shot? "), c.number);
        expectAllKeysUsed();
        expectScreenRestored();
    }
}

TEST_F(PromptScreenTest, SnapshotNumberLabelsF6) {
    std::string bar, question;
    duringWait = [&] {
        bar = row(24);
        question = row(3);
        script({'2'});
    };
    EXPECT_EQ(askSnapshotNumber("Which? "), 2);
    // Row 24 is read while the question is up, so these columns show the bar the question puts up
    // with its F6 label.
    EXPECT_EQ(bar.substr(32, 16), " 5       6Num 1 ");
    EXPECT_EQ(question.substr(2, 7), "Which? ");
}

class MenuEntryFieldTest : public PromptsTest {
protected:
    void SetUp() override {
        PromptsTest::SetUp();
        // "Selection: " takes columns 10 to 20, so the field begins at column 21, where ask places
        // the cursor.
        printAt(20, 10, "Selection: ");
        before = rows(0, 23);
    }
    void expectCursorAtTheField() {
        EXPECT_EQ(screen.row, 20);
        EXPECT_EQ(screen.column, 21);
    }
    int ask() {
        setPosition(20, 21);
        // Width 3; buffer keeps what was typed between calls, and destination changes only when
        // Enter accepts the answer.
        return menuEntryField(buffer, destination, 3);
    }

    std::string buffer;
    std::string destination = "before";
};

TEST_F(MenuEntryFieldTest, EscF10AndF5EndWithoutTouchingTheDestination) {
    struct Case {
        Keys keys;
        int result;
    } cases[] = {
        {{KEY_ESC}, MENU_CANCELLED},
        {{KEY_F10}, MENU_CANCELLED},
        {{'c', KEY_F5}, MENU_OTHER},
    };
    for (const Case& c : cases) {
        // menuAsked is cleared before each case so that each ending key must set it again.
        callState.menuAsked = false;
        buffer.clear();
        script(c.keys);
        EXPECT_EQ(ask(), c.result);
        EXPECT_EQ(destination, "before");
        EXPECT_TRUE(callState.menuAsked);
        expectCursorAtTheField();
        expectAllKeysUsed();
    }
}

TEST_F(MenuEntryFieldTest, EnterCopiesTheAnswerUpperCased) {
    struct Case {
        Keys keys;
        int result;
        std::string destination;
    } cases[] = {
        {{'c', 'i', 's', KEY_ENTER}, KEY_ENTER, "CIS"},
        {{'m', '-', '2', KEY_ENTER}, KEY_ENTER, "M-2"},
        {{KEY_ENTER}, 0, ""},
    };
    for (const Case& c : cases) {
        buffer.clear();
        script(c.keys);
        EXPECT_EQ(ask(), c.result);
        EXPECT_EQ(destination, c.destination);
        expectCursorAtTheField();
        expectAllKeysUsed();
    }
    // The bar read after the loop shows the menu keys: Help, Other, Go online and Exit.
    std::string bar = row(24);
    EXPECT_EQ(bar.substr(0, 8), "F1 Help ");
    EXPECT_EQ(bar.substr(32, 8), " 5Other ");
    EXPECT_EQ(bar.substr(56, 16), " 8 Go online    ");
    EXPECT_EQ(bar.substr(72, 8), "10 Exit ");
}

TEST_F(MenuEntryFieldTest, F8AnnouncesGoingBackOnlineAndTheNextKeyStartsTheAnswer) {
    script({KEY_F8});
    std::string note;
    duringWait = [&] {
        note = row(1);
        script({'m', 'c', 'i', KEY_ENTER});
    };

    EXPECT_EQ(ask(), KEY_ENTER);
    EXPECT_TRUE(callState.goingBackOnline);
    // The note appears on row 1 while the field waits; rows 0 to 2 are compared afterwards to show
    // it was removed again.
    EXPECT_EQ(note.substr(8, 60), "       Ready to go back online.  Continue with selection.   ");
    EXPECT_EQ(destination, "MCI");
    EXPECT_EQ(rows(0, 2), std::vector<Cell>(before.begin(), before.begin() + 3 * SCREEN_COLUMNS));
    expectCursorAtTheField();
    expectAllKeysUsed();
}

TEST_F(MenuEntryFieldTest, F1ShowsHelpThenAsksAgainWithWhatWasTyped) {
    // Esc leaves the help; Enter then accepts "ab", kept as the field's default.
    script({'a', 'b', KEY_F1, KEY_ESC, KEY_ENTER});
    EXPECT_EQ(ask(), KEY_ENTER);
    EXPECT_EQ(destination, "AB");
    // buffer keeps the typed case; only destination is upper-cased.
    EXPECT_EQ(buffer, "ab");
    expectCursorAtTheField();
    expectAllKeysUsed();
}

TEST_F(MenuEntryFieldTest, AltF1ShowsTheVersionUntilAKeyIsPressed) {
    script({'x', KEY_ALT_F1});
    std::string status;
    duringWait = [&] {
        if (!status.empty()) return;
        status = row(0);
        // Only the 'x' typed before Alt-F1 makes up the answer, because 'z' is spent putting the
        // version away.
        script({'z', KEY_ENTER});  // the first key only puts the version away
    };
    EXPECT_EQ(ask(), KEY_ENTER);
    EXPECT_EQ(status.substr(0, 9), " Version ");
    EXPECT_EQ(destination, "X");
    expectCursorAtTheField();
    expectAllKeysUsed();
}

}  // namespace
