// The list boxes that the program puts up with showList.
#pragma once

#include "console/prompts.h"

// The DOS command is read at the end of the last line.
extern const MessageList DOS_COMMAND_LIST;
// Chosen from with the keys "12345".
extern const MessageList SNAPSHOT_MENU_LIST;
extern const MessageList LOGFILE_ERROR_LIST;
// The logfile error on a line whose call ends with the program.
extern const MessageList LOGFILE_ERROR_CALL_ENDS_LIST;
// Shown when the number to dial is empty; waits for Esc.
extern const MessageList MISSING_NUMBER_LIST;
// The name of the .TEL file is read at the end of the last line.
extern const MessageList CONTROL_FILE_LIST;
