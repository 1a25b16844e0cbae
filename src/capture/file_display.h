// Showing a text file in the terminal area during a call: any file found
// along the search path, or the logfile of the call as written so far.
#pragma once

#include <string_view>

// F1 of Set 2: asks for a name (Enter alone for the logfile), shows the file
// scrolling through the terminal area (F1 pauses, F5 in the pause takes a Snap
// Shot, F2 cancels), waits for a key and gives the online screen back.
// Received bytes wait in the receive ring meanwhile.
void fileDisplay();

enum [[nodiscard]] DisplayResult : int {
    FILE_NOT_SHOWN = 0,  // not found, or no log to show (the user has been told)
    FILE_SHOWN = 1,      // to its end or until cancelled; the terminal area is saved in a window
};
// The log is closed while it is shown, so that everything logged so far is
// on the disk, and reopened for appending afterwards.
DisplayResult displayLog();
DisplayResult displayFile(std::string_view name);
