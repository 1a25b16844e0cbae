/*
 * Checks every entry of several message lists against exact expected text, including highlight
 * toggles, blank entries and special bytes. Expected entries are written with braces for the
 * toggles and passed through marked before the comparison. Each list must also have exactly the
 * expected number of entries.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/list_texts.h"

namespace {

// Expected entries with braces standing for the highlight toggle (0x02), so
// that they are written without any hex escape next to a letter.
std::string marked(std::string text) {
    // Opening and closing braces map to the same byte, so a highlighted run has one toggle before
    // it and one after it.
    for (char& byte : text)
        if (byte == '{' || byte == '}') byte = '\x02';
    return text;
}

// Three bytes that several entries contain. Keeping them in a constant lets entries join them with
// + instead of placing escapes beside text.
const std::string ENTER = "\x11\xc4\xd9";

// A list under test, its trace name and its expected entries in brace form.
struct ListCase {
    const char* name;
    const MessageList* list;
    std::vector<std::string> entries;
};

TEST(ListTexts, EntriesAreExact) {
    const ListCase cases[] = {
        {"DOS command", &DOS_COMMAND_LIST,
         {"DOS Command Prompt",
          "Enter a DOS command or the name of a program to run.             {Esc}ape",
          "For example, {dir/w *.qp} or {type linkwell.sys}.", " ", "DOS command: "}},
        {"Snap Shot menu", &SNAPSHOT_MENU_LIST,
         {"Snap Shot Menu", "{  1-5}  Save screen in one of 5 memory locations to recall later",
          "{  " + ENTER + "}  Write screen to the logfile", "  {Esc}  Exit Snap Shot"}},
        {"logfile error", &LOGFILE_ERROR_LIST,
         {"{Logfile Error}", "Error logging to disk, probably because disk is full.",
          "Press {Esc} to exit to DOS with the phone still connected.",
          "Make room on the disk for the logfile and run Linkwell again.",
          "Press {F8} to go back online."}},
        {"logfile error, call ends with the program", &LOGFILE_ERROR_CALL_ENDS_LIST,
         {"{Logfile Error}", "Error logging to disk, probably because disk is full.",
          "Press {Esc} to exit to DOS. The call ends when Linkwell exits.",
          "Make room on the disk for the logfile and run Linkwell again."}},
        {"missing phone number", &MISSING_NUMBER_LIST,
         {"\x01", "That phone number is missing from the control file. To add it, quit",
          "Linkwell and edit LINKWELL.SYS. To dial the number now without quitting",
          "Linkwell, press {F5 (Other)} and create a .TEL file. Later, you can",
          "add the .TEL file to LINKWELL.SYS. See the \"Linkwell\" tab section of",
          "your manual for more information.", " ", "\t\t\t     Press {Esc} to continue"}},
        {"choose or create a control file", &CONTROL_FILE_LIST,
         {"{Choose/Create Control File}",
          "Type the name of a control file to use for dialing, or press",
          "{" + ENTER + "} to create a new one.",
          "You don't need to include an extension. Linkwell adds the \".tel\"",
          "extension for you:"}},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        // ASSERT_EQ leaves the test on a count mismatch, so the index loop below never goes past
        // the end of either side.
        ASSERT_EQ(c.list->size(), c.entries.size());
        // Entries such as the tabbed "Press Esc" line and the single blank must match byte for
        // byte, tabs and spaces included.
        for (std::size_t i = 0; i < c.entries.size(); ++i)
            EXPECT_EQ(std::string((*c.list)[i]), marked(c.entries[i])) << "entry " << i;
    }
}

}  // namespace
