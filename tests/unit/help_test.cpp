/*
 * Tests the paged help screen. showHelp opens a window over the current screen, shows a page,
 * reads keys until Esc, and must then give back the screen, the cursor and the window slot. The
 * fixture's key hook copies the video at every key read and feeds the next scripted key, so each
 * test gives its keys up front and checks the recorded frames afterwards. Pages are recognised by
 * their headings and compared row by row against expected text in which braces mark highlighted
 * stretches. Further tests call writeHelpLines directly and check that help does not open when no
 * window is free.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "console/help.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "console/windows.h"
#include "records/session_settings.h"
#include "console_fixture.h"
#include "fake_clock.h"

namespace {

// Three raw bytes spliced between highlight braces into the expected text of page 0.
constexpr char ENTER_GLYPH[] = "\x11\xc4\xd9";

// Expected help lines: braces mark the highlighted stretches.
const std::vector<std::string> USING_LINKWELL = {
    "                          {Using Linkwell",
    " ",
    "To dial a remote service with Linkwell, type a 3-letter name from ",
    std::string("the Communications Menu and press {") + ENTER_GLYPH + "}. Linkwell gets the phone ",
    "number and other information from its control file (LINKWELL.SYS) ",
    "and logs on to the service for you. ",
    " ",
    "If you haven't added this information to LINKWELL.SYS, you can still ",
    "call it now. Press {F5 (Other)} at the Communications Menu. ",
    "Linkwell prompts you for the information, stores it in a file with a ",
    ".TEL extension, and calls the service. Next time you use Linkwell, ",
    "you can press {F5} to see a list of .TEL files from past sessions. ",
    "If you select one, Linkwell calls that service using the information ",
    "you provided. To add a frequently used service to the menu (or to ",
    "delete services you don't use), you must change the LINKWELL.SYS ",
    "file. Quit Linkwell and use Quillpen to open LINKWELL.SYS as a ",
    "nondocument. Then edit the file according to the instructions there. ",
    "Finally, save the file and restart Linkwell. Your changes are now in ",
    "effect. Once you have added a service's log-on information to ",
    "LINKWELL.SYS, you can delete its .TEL file (if any). For more ",
    "information, see the \"Linkwell\" tab section of the manual. ",
};

// Page 1, which has no next page. Its heading opens a highlight that is never closed, so the rest
// of the heading is highlighted, and three blank rows come before the key list.
const std::vector<std::string> MENU_KEYS = {
    "                    {Communications Menu Function Keys",
    " ",
    " ",
    " ",
    "F1  Help      Show this help",
    "F5  Other     Create or use a .TEL file for dialing--use this if the",
    "              service to call is not on the menu",
    "F8  Go online Return to the service after going offline temporarily",
    "F10 Exit      Quit Linkwell",
};

// Page 2 lists both key sets, each heading fully enclosed in braces.
const std::vector<std::string> ONLINE_KEYS = {
    "                       {Online Function Keys (Set 1)}",
    "F1 Help       Show this screen",
    "F2 Set2       Change to Set 2 function keys",
    "F3 UserID/HereIs    Send user ID to remote service",
    "F4 PasWrd/Mail      Send password (in Telex service: Get messages)",
    "F5 SnapSh     Save current screen in logfile or memory (up to 5 screens)",
    "F6 Recall     Display the screens saved with {F5}",
    "F7 Log/WRU    Turn logging on or off (Telex: issue WHO ARE YOU command)",
    "F8 Print      Turn printing on or off",
    "F9 Edit       Exit Linkwell but leave phone connected--return with {F8}",
    "F10 HangUp    Hang up the phone and exit Linkwell",
    "                       {Online Function Keys (Set 2)}",
    "F1 ShoFil     Display any file, including current logfile",
    "F2 Set1       Change to Set 1 function keys",
    "F3 DOS        Run a DOS command while connected (type {exit} to return)",
    "F4 Send       Send a Quillpen or ASCII file",
    "F5 XM Rec     Receive a file using XMODEM protocol (checksum or CRC)",
    "F6 XM Snd     Send a file using XMODEM protocol",
    "F7 User1      Can be programmed with your own command (use keyword FK1)",
    "F8 User2      Can be programmed with your own command (use keyword FK2)",
    "F9 Break      Send an RS-232C break signal (interrupts remote system)",
    "F10 HangUp    Hang up the phone and exit Linkwell",
};

// Footer for pages that have a next page, expected at column 15; LAST_FOOTER is expected at column
// 32.
const std::string MORE_FOOTER = "Press {Spacebar} for more help or {Esc}ape to leave help.";
const std::string LAST_FOOTER = "Press {Esc}ape";

// Compares a whole row of a frame with a marked text placed at a column:
// marked characters must be highlighted, the rest of the row blank text.
testing::AssertionResult rowShows(const FakeVideo& frame, int row, int column,
                                  const std::string& marked) {
    // A cell holds the character in its low byte and the attribute in its high byte; every cell
    // the text does not cover must be a space in the text attribute.
    const std::uint8_t text = attributes.slot[ATTR_TEXT];
    const std::uint8_t highlight = attributes.slot[ATTR_HIGHLIGHT];
    std::vector<Cell> expected(SCREEN_COLUMNS, static_cast<Cell>(' ' | text << 8));
    bool on = false;
    int c = column;
    for (char byte : marked) {
        if (byte == '{' || byte == '}') {
            // Braces only switch highlighting and take no column, so {F5} fills two cells.
            on = byte == '{';
            continue;
        }
        // The byte goes through uint8_t first, so characters above 127 do not sign-extend into the
        // attribute byte.
        expected[c++] = static_cast<Cell>(static_cast<std::uint8_t>(byte) | (on ? highlight : text) << 8);
    }
    for (int i = 0; i < SCREEN_COLUMNS; ++i) {
        // The first differing cell fails with its position, both values in hex and the row's text.
        if (frame.cell(row, i) != expected[i])
            return testing::AssertionFailure()
                   << "row " << row << " column " << i << ": cell " << std::hex << frame.cell(row, i)
                   << ", expected " << expected[i] << "; row reads [" << frame.text(row) << "]";
    }
    return testing::AssertionSuccess();
}

// Which help page a frame shows, by its heading; -1 for none.
int pageShown(const FakeVideo& frame) {
    // Pages 0 to 2 carry their heading on row 0; the settings page is recognised by row 1.
    if (frame.text(0).find("Using Linkwell") != std::string::npos) return 0;
    if (frame.text(0).find("Communications Menu Function Keys") != std::string::npos) return 1;
    if (frame.text(0).find("Online Function Keys (Set 1)") != std::string::npos) return 2;
    if (frame.text(1).find("Current Linkwell Settings") != std::string::npos) return 3;
    return -1;
}

class HelpTest : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        // The clock is pinned to one reading and installed before anything is drawn.
        clock.reading = {1990, 6, 1, 9, 30, 0, 0};
        setClockDevice(&clock);
        // Something under the help window that must come back afterwards.
        clearRows(1, 23, ATTR_TEXT);
        printAt(5, 10, "Communications Menu \x02underneath\x02");
        // The bottom row gets a different attribute, so restoring it checks attributes as well as
        // text.
        clearRows(24, 24, ATTR_FIELD);
        printAt(24, 0, "F1 Help");
        // The cursor position is compared after help closes.
        moveCursor(7, 33);
        // Each time the program waits for a key, keep the frame it shows and
        // hand it the next key of the script.
        keys.onWait = [this](int) {
            // The frame is copied before the key is pushed, so frame i shows the page the program
            // was waiting on for key i; once the script is used up, no key is pushed.
            frames.push_back(video);
            if (!pending.empty()) {
                keys.push(pending.front());
                pending.pop_front();
            }
        };
    }

    // The screen is flushed first so the video holds everything drawn; the cells come back row by
    // row for direct comparison.
    std::vector<Cell> cellsNow() {
        flushScreen();
        std::vector<Cell> cells;
        for (int row = 0; row < SCREEN_ROWS; ++row)
            for (int column = 0; column < SCREEN_COLUMNS; ++column)
                cells.push_back(video.cell(row, column));
        return cells;
    }

    FakeClock clock;
    // Scripted keys not yet handed over.
    std::deque<KeyCode> pending;
    // One copy of the video for each key read.
    std::vector<FakeVideo> frames;
};

struct PagingCase {
    const char* name;
    int firstPage;
    std::vector<KeyCode> keys;
    std::vector<int> pagesSeen;  // the page on the screen at each key read
};

TEST_F(HelpTest, PagesFollowSpacebarAndEscLeaves) {
    const PagingCase cases[] = {
        {"esc on the first page leaves at once", 0, {KEY_ESC}, {0}},
        {"spacebar to the menu keys, then esc", 0, {KEY_SPACE, KEY_ESC}, {0, 1}},
        {"other keys do nothing on a page with a successor", 0,
         {'x', KEY_F1, KEY_ENTER, KEY_F10, KEY_SPACE, KEY_ESC}, {0, 0, 0, 0, 0, 1}},
        {"only esc leaves the last page", 0,
         {KEY_SPACE, KEY_SPACE, KEY_ENTER, 'q', KEY_ESC}, {0, 1, 1, 1, 1}},
        {"menu keys page alone", 1, {KEY_SPACE, KEY_ESC}, {1, 1}},
        {"online keys lead to the settings page", 2, {KEY_SPACE, KEY_F7, KEY_ESC}, {2, 3, 3}},
        {"esc on the online keys page", 2, {KEY_ESC}, {2}},
        {"settings page alone", 3, {KEY_SPACE, KEY_ESC}, {3, 3}},
    };
    for (const PagingCase& c : cases) {
        SCOPED_TRACE(c.name);
        frames.clear();
        // Keys wait in pending rather than in the keyboard, so they are fed only when help
        // actually waits.
        pending.assign(c.keys.begin(), c.keys.end());
        std::vector<Cell> before = cellsNow();
        int cursorRow = video.cursorRow();
        int cursorColumn = video.cursorColumn();

        showHelp(c.firstPage);

        // Every scripted key must be used, and the keyboard must not have run dry.
        EXPECT_TRUE(pending.empty()) << "help left before reading all its keys";
        EXPECT_FALSE(keys.ranDry());
        ASSERT_EQ(frames.size(), c.pagesSeen.size());
        for (std::size_t i = 0; i < frames.size(); ++i) {
            int page = c.pagesSeen[i];
            EXPECT_EQ(pageShown(frames[i]), page) << "at key " << i;
            // Pages 1 and 3 have no next page, so they show LAST_FOOTER. In "online keys lead to
            // the settings page", Space moves 2 to 3, F7 is ignored on 3 and Esc leaves, giving
            // {2, 3, 3}.
            bool last = page == 1 || page == 3;
            EXPECT_TRUE(rowShows(frames[i], 24, last ? 32 : 15, last ? LAST_FOOTER : MORE_FOOTER));
            // An ignored key leaves the page exactly as it was.
            if (i > 0 && c.pagesSeen[i - 1] == page) {
                for (int row = 0; row < SCREEN_ROWS; ++row)
                    EXPECT_EQ(frames[i].text(row), frames[i - 1].text(row)) << "row " << row;
            }
        }
        // Cells, cursor and window slot must all match their state before help.
        EXPECT_EQ(cellsNow(), before) << "the screen under the help was not given back";
        EXPECT_EQ(video.cursorRow(), cursorRow);
        EXPECT_EQ(video.cursorColumn(), cursorColumn);
        // A result of 0 means window slot 0 is free again.
        EXPECT_EQ(firstFreeWindow(), 0) << "the help window was left open";
    }
}

TEST_F(HelpTest, PagesShowTheirTextsLineByLine) {
    struct PageCase {
        int page;
        const std::vector<std::string>* lines;
        bool hasNext;
    };
    const PageCase cases[] = {
        {0, &USING_LINKWELL, true},
        {1, &MENU_KEYS, false},
        {2, &ONLINE_KEYS, true},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.page);
        frames.clear();
        // A single Esc gives exactly one frame, showing the first page.
        pending = {KEY_ESC};
        showHelp(c.page);
        ASSERT_EQ(frames.size(), 1u);
        const FakeVideo& frame = frames[0];
        int row = 0;
        for (const std::string& line : *c.lines) {
            // Each text line starts at column 4, from row 0; rows after the text, up to row 22,
            // must be blank.
            EXPECT_TRUE(rowShows(frame, row, 4, line));
            ++row;
        }
        for (; row < 23; ++row) EXPECT_TRUE(rowShows(frame, row, 0, ""));
        // Row 23 is a full-width rule of one repeated byte.
        EXPECT_TRUE(rowShows(frame, 23, 0, std::string(80, '\xC4')));
        EXPECT_TRUE(rowShows(frame, 24, c.hasNext ? 15 : 32, c.hasNext ? MORE_FOOTER : LAST_FOOTER));
    }
}

TEST_F(HelpTest, LinesBelowRow22AreNotWritten) {
    std::vector<std::string> texts;
    for (int i = 1; i <= 30; ++i) texts.push_back("Line " + std::to_string(i));
    std::vector<std::string_view> lines(texts.begin(), texts.end());

    // The window is opened and made current through windowCursor.window before writing, then shown
    // and flushed so that video holds the result.
    ASSERT_EQ(openWindow(0, 0, 24, ATTR_TEXT, 0, false), 1);
    windowCursor.window = 0;
    writeHelpLines(lines);
    showWindow(0);
    flushScreen();

    for (int row = 0; row <= 22; ++row)
        EXPECT_TRUE(rowShows(video, row, 4, texts[row]));
    EXPECT_TRUE(rowShows(video, 23, 0, ""));
    EXPECT_TRUE(rowShows(video, 24, 0, ""));
    closeWindow(0, true);
}

TEST_F(HelpTest, NoHelpWhenEveryWindowIsInUse) {
    // Every window slot is taken, so showHelp has nowhere to open.
    for (int index = 0; index < WINDOW_COUNT; ++index)
        ASSERT_EQ(openWindow(index, 10, 10, ATTR_TEXT, 0, false), 1);
    std::vector<Cell> before = cellsNow();

    showHelp(0);

    // No frame means help returned without waiting for a key.
    EXPECT_TRUE(frames.empty()) << "help waited for a key";
    EXPECT_EQ(cellsNow(), before);
    // Windows are closed from the last one opened down to the first, the reverse of the order they
    // were opened in.
    for (int index = WINDOW_COUNT - 1; index >= 0; --index) closeWindow(index, true);
}

}  // namespace
