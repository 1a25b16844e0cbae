/*
 * Drives lineInput and commandLineInput with scripted keys and checks the returned key, the edited
 * buffer and the field as drawn on the fake video. A field starts at the current position and
 * spans the given width, stopping at column 68 when the width is 0 or larger than the room. For
 * lineInput, the buffer passed in is a default that the first printable key replaces. Tests that
 * look at the field mid-edit use the keyboard's onWait hook, which runs once the script is used
 * up, to read the screen and script further keys.
 */
#include <gtest/gtest.h>

#include <string>

#include "console/keyboard.h"
#include "console/prompts.h"
#include "console/screen.h"
#include "console_fixture.h"

namespace {

class LineInputTest : public ConsoleTest {
protected:
    // Drawing reaches the fake video only when flushed, so this flushes before reading count cells
    // of a row.
    std::string shown(int row, int column, int count) {
        flushScreen();
        return video.text(row).substr(column, count);
    }
};

// In the lower-case case, 'y' ends the field because it matches "YN" once upper-cased. The key
// returned is 'y' itself, and it is not added to the buffer. A backspace on an untouched default
// does nothing.
TEST_F(LineInputTest, ResultAndBufferByKeys) {
    struct Case {
        const char* what;
        std::string initial;
        std::string keys;
        std::string_view exitKeys;
        // 0 for Enter on an empty field, KEY_ENTER for Enter with text, and otherwise the key that
        // ended the field.
        int result;
        std::string buffer;
    } cases[] = {
        {"Enter on an empty field", "", "\r", "", 0, ""},
        {"Enter keeps the default", "1200", "\r", "", KEY_ENTER, "1200"},
        {"the default cannot be backspaced", "1200", "\b\r", "", KEY_ENTER, "1200"},
        {"typed then erased", "", "ab\b\b\r", "", 0, ""},
        {"control and function keys ignored", "",
         std::string("a\x01\x7f") + char(KEY_F3) + "b\tc\r", "", KEY_ENTER, "abc"},
        {"Esc keeps what was typed", "x", "yz\x1b", "", KEY_ESC, "yz"},
        {"a listed key ends the field", "", std::string("cis") + char(KEY_F5), MENU_EXIT_KEYS,
         KEY_F5, "cis"},
        {"a lower-case letter matches the list", "", "qy", "YN", 'y', "q"},
        {"an unlisted function key is ignored", "", std::string(1, char(KEY_F5)) + "\r", "", 0, ""},
    };
    for (const Case& c : cases) {
        // Each case gets its own keyboard, so keys left over or missing in one case cannot spill
        // into the next.
        FakeKeyboard caseKeys;
        setKeyboardDevice(&caseKeys);
        caseKeys.script(c.keys);
        std::string buffer = c.initial;
        setPosition(10, 20);

        EXPECT_EQ(lineInput(buffer, 10, c.exitKeys), c.result) << c.what;
        EXPECT_EQ(buffer, c.buffer) << c.what;
        // No key is left and nothing was read past the script, so the input stopped on exactly the
        // key that ended it.
        EXPECT_EQ(caseKeys.remaining(), 0u) << c.what;
        EXPECT_FALSE(caseKeys.ranDry()) << c.what;
    }
}

TEST_F(LineInputTest, TypingOverADefaultStartsAFreshValue) {
    std::string buffer = "1200";
    setPosition(10, 20);
    keys.script("3\r");

    // The first printable key empties the buffer before it is added, so "1200" becomes "3" rather
    // than "12003".
    EXPECT_EQ(lineInput(buffer, 6, ""), KEY_ENTER);
    EXPECT_EQ(buffer, "3");
    // The rest of the old value stays on the screen.
    EXPECT_EQ(shown(10, 20, 5), "3200 ");
}

TEST_F(LineInputTest, ShowsTheDefaultAndPaintsTheFieldBeforeReading) {
    std::string buffer = "CIS";
    setPosition(6, 30);
    keys.script("\r");
    // Holding the Enter back for one sleep lets the hook see the field as it is before the first
    // key is read.
    keys.keyWaitingAfter(1);
    std::string seen;
    int cursorColumn = -1;
    keys.onWait = [&](int) {
        seen = video.text(6).substr(30, 4);
        cursorColumn = video.cursorColumn();
    };

    EXPECT_EQ(lineInput(buffer, 4, ""), KEY_ENTER);
    EXPECT_EQ(seen, "CIS ");
    // Width 4 from column 30 paints columns 30 to 33 and neither neighbour.
    EXPECT_EQ(cursorColumn, 30) << "the cursor waits on the field's first cell";
    for (int column = 30; column < 34; ++column)
        EXPECT_EQ(attributeAt(6, column), attributes.slot[ATTR_FIELD]) << column;
    EXPECT_NE(attributeAt(6, 34), attributes.slot[ATTR_FIELD]);
    EXPECT_NE(attributeAt(6, 29), attributes.slot[ATTR_FIELD]);
}

TEST_F(LineInputTest, WidthZeroRunsToColumn69) {
    std::string buffer;
    setPosition(3, 50);
    keys.script("\r");
    // With width 0 the field runs from the cursor to column 68, here columns 50 to 68, which is 19
    // cells.
    EXPECT_EQ(lineInput(buffer, 0, ""), 0) << "Enter on an empty field";
    for (int column = 50; column < 69; ++column)
        EXPECT_EQ(attributeAt(3, column), attributes.slot[ATTR_FIELD]) << column;
    EXPECT_NE(attributeAt(3, 69), attributes.slot[ATTR_FIELD]);
}

TEST_F(LineInputTest, WidthOneReturnsTheFirstPrintableKey) {
    std::string buffer = "N";
    setPosition(4, 40);
    // The 0x01 and the F2 are skipped. The y is taken without waiting for Enter, and the z stays
    // unread.
    keys.script(std::string("\x01") + char(KEY_F2) + "yz");

    EXPECT_EQ(lineInput(buffer, 1, ""), 'y');
    EXPECT_EQ(buffer, "y");
    EXPECT_EQ(keys.remaining(), 1u) << "nothing after the answer is read";
    EXPECT_EQ(shown(4, 40, 2), "y ");
}

TEST_F(LineInputTest, WidthOneStillAcceptsTheDefaultWithEnter) {
    std::string buffer = "N";
    setPosition(4, 40);
    keys.script("\r");
    EXPECT_EQ(lineInput(buffer, 1, ""), KEY_ENTER);
    EXPECT_EQ(buffer, "N");
}

TEST_F(LineInputTest, AFullFieldOverwritesItsLastCellAndBackspaceThenTakesTwo) {
    std::string buffer;
    setPosition(12, 10);
    // Width 5: a to e fill the field, then f and g each overwrite the last cell, so the buffer is
    // "abcdg" when the script runs out.
    keys.script("abcdefg");
    std::string whenFull;
    std::string afterBackspace;
    keys.onWait = [&](int) {
        if (whenFull.empty()) {
            whenFull = video.text(12).substr(10, 6);
            EXPECT_EQ(buffer, "abcdg");
            // Backspacing a full field removes two characters, turning "abcdg" into "abc". It
            // leaves the cursor at column 13, three past the start.
            keys.script("\b");
        } else if (afterBackspace.empty()) {
            afterBackspace = video.text(12).substr(10, 6);
            EXPECT_EQ(buffer, "abc");
            EXPECT_EQ(video.cursorColumn(), 13);
            // x and y fill the field again, and z overwrites the y, giving "abcxz".
            keys.script("xyz\r");
        }
    };

    EXPECT_EQ(lineInput(buffer, 5, ""), KEY_ENTER);
    EXPECT_EQ(whenFull, "abcdg ");
    EXPECT_EQ(afterBackspace, "abc   ");
    EXPECT_EQ(buffer, "abcxz");
    EXPECT_EQ(shown(12, 10, 6), "abcxz ");
}

TEST_F(LineInputTest, BackspaceBeforeTheFieldIsFullTakesOne) {
    std::string buffer;
    setPosition(12, 10);
    // Only four of the five cells are used, so the backspace removes just the d.
    keys.script("abcd\b");
    std::string seen;
    keys.onWait = [&](int) {
        if (seen.empty()) {
            seen = video.text(12).substr(10, 5);
            keys.script("\r");
        }
    };
    EXPECT_EQ(lineInput(buffer, 5, ""), KEY_ENTER);
    EXPECT_EQ(seen, "abc  ");
    EXPECT_EQ(buffer, "abc");
}

TEST_F(LineInputTest, CommandLineInputStartsEmptyAndKeepsToTheLimit) {
    std::string buffer = "old command";
    setPosition(20, 10);
    keys.script(std::string("dirx") + char(KEY_F5) + "\r");
    // The old buffer is ignored. With a limit of 3, the x overwrites the r and the F5 is skipped,
    // giving "dix".
    EXPECT_EQ(commandLineInput(buffer, 3), KEY_ENTER);
    EXPECT_EQ(buffer, "dix");

    setPosition(20, 60);
    keys.script("\r");
    buffer = "old";
    // A limit of 40 from column 60 paints only the nine cells up to column 68. Enter on the
    // emptied field returns 0.
    EXPECT_EQ(commandLineInput(buffer, 40), 0);
    EXPECT_EQ(buffer, "");
    for (int column = 60; column < 69; ++column)
        EXPECT_EQ(attributeAt(20, column), attributes.slot[ATTR_FIELD]) << column;
    EXPECT_NE(attributeAt(20, 69), attributes.slot[ATTR_FIELD]);
}

// A field that holds more than the room before column 69 shows the end of
// what is typed, and never paints past that column.
TEST_F(LineInputTest, AFieldWiderThanItsRoomScrolls) {
    // Width 16 from column 60 leaves nine cells, 60 to 68. While typing, the last cell is kept for
    // the cursor, so 12 letters show their last eight, "efghijkl", with the cursor on 68. Once all
    // 16 are used, the cursor sits on the last character instead, so 26 letters show characters 7
    // to 15, "hijklmnoz".
    struct Case {
        const char* what;
        std::string initial;
        std::string keys;
        std::string buffer;
        std::string field;  // columns 60..68 afterwards
        int cursor;         // column of the cursor afterwards
    } cases[] = {
        {"short text stays put", "", "abc", "abc", "abc      ", 63},
        {"longer text scrolls", "", "abcdefghijkl", "abcdefghijkl", "efghijkl ", 68},
        {"backspace scrolls back", "", "abcdefghijkl\b\b\b\b", "abcdefgh", "abcdefgh ", 68},
        {"a full field overwrites its last character", "", "abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnoz",
         "hijklmnoz", 68},
        {"a long default shows its start until a key is typed", "0123456789AB", "", "0123456789AB",
         "012345678", 60},
        {"the first key replaces the default", "0123456789AB", "x", "x", "x        ", 61},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart(true);
        keys.script(c.keys + "\r");
        std::string buffer = c.initial;
        setPosition(10, 60);

        EXPECT_EQ(lineInput(buffer, 16, ""), KEY_ENTER);
        EXPECT_EQ(buffer, c.buffer);
        EXPECT_EQ(shown(10, 60, 9), c.field);
        // hardwareColumn is where the visible cursor ends up after the final Enter.
        EXPECT_EQ(screen.hardwareColumn, c.cursor);
        EXPECT_EQ(attributeAt(10, 68), attributes.slot[ATTR_FIELD]);
        EXPECT_NE(attributeAt(10, 69), attributes.slot[ATTR_FIELD]) << "nothing painted past column 68";
    }
}

TEST_F(LineInputTest, AFieldThatFitsItsRoomDoesNotScroll) {
    keys.script("abcdefghijkl\r");
    std::string buffer;
    setPosition(10, 60);
    // Width 9 equals the nine cells before column 69, so nothing scrolls. The i fills the last
    // cell, and j, k and l each overwrite it, leaving "abcdefghl".
    EXPECT_EQ(lineInput(buffer, 9, ""), KEY_ENTER);
    EXPECT_EQ(buffer, "abcdefghl");
    EXPECT_EQ(shown(10, 60, 9), "abcdefghl");
}

}  // namespace
