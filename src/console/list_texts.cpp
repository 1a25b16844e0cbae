/*
 * Holds the fixed texts of the program's list boxes as MessageList vectors. showList draws entry 0
 * as a centred title, skipping it when it is NO_TITLE, and draws each later entry on its own row
 * from row 2. It stops at the first empty entry, so an entry here is empty only where the list
 * should end. That is why lines meant to leave a blank row hold a single space instead.
 */
#include "console/list_texts.h"

// 0x02 toggles highlighting; it stands in a literal of its own wherever a hex
// digit follows. 0x11 0xC4 0xD9 draws the Enter key.

const MessageList DOS_COMMAND_LIST = {
    "DOS Command Prompt",
    "Enter a DOS command or the name of a program to run.             \x02" "Esc\x02" "ape",
    "For example, \x02" "dir/w *.qp\x02 or \x02type linkwell.sys\x02.",
    " ",
    "DOS command: ",
};

const MessageList SNAPSHOT_MENU_LIST = {
    "Snap Shot Menu",
    "\x02  1-5\x02  Save screen in one of 5 memory locations to recall later",
    "\x02  \x11\xc4\xd9\x02  Write screen to the logfile",
    "  \x02" "Esc\x02  Exit Snap Shot",
};

// Each highlighted span opens and closes with its own 0x02, so every line ends with highlighting
// off; printMessage also starts each line with it off.
const MessageList LOGFILE_ERROR_LIST = {
    "\x02Logfile Error\x02",
    "Error logging to disk, probably because disk is full.",
    "Press \x02" "Esc\x02 to exit to DOS with the phone still connected.",
    "Make room on the disk for the logfile and run Linkwell again.",
    "Press \x02" "F8\x02 to go back online.",
};

// The same, on a line whose call ends with the program.
const MessageList LOGFILE_ERROR_CALL_ENDS_LIST = {
    "\x02Logfile Error\x02",
    "Error logging to disk, probably because disk is full.",
    "Press \x02" "Esc\x02 to exit to DOS. The call ends when Linkwell exits.",
    "Make room on the disk for the logfile and run Linkwell again.",
};

// With NO_TITLE the title row stays blank. The tabs in the last line move to the next multiple of
// 8 each, which shifts the Esc prompt to the right.
const MessageList MISSING_NUMBER_LIST = {
    NO_TITLE,
    "That phone number is missing from the control file. To add it, quit",
    "Linkwell and edit LINKWELL.SYS. To dial the number now without quitting",
    "Linkwell, press \x02" "F5 (Other)\x02 and create a .TEL file. Later, you can",
    "add the .TEL file to LINKWELL.SYS. See the \"Linkwell\" tab section of",
    "your manual for more information.",
    " ",
    "\t\t\t     Press \x02" "Esc\x02 to continue",
};

const MessageList CONTROL_FILE_LIST = {
    "\x02" "Choose/Create Control File\x02",
    "Type the name of a control file to use for dialing, or press",
    "\x02\x11\xc4\xd9\x02 to create a new one.",
    "You don't need to include an extension. Linkwell adds the \".tel\"",
    "extension for you:",
};
