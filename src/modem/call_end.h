// The end of a call: the hang-up, the port let go, the end-of-call report,
// leaving with the line still up, and the program's last status line.
#pragma once

#include <string>
#include <string_view>

// What becomes of a call left with the line up on a line whose calls end
// with the program (the built-in modem's).
constexpr std::string_view CALL_ENDS_WITH_PROGRAM =
    "Call hung up: built-in modem calls end when Linkwell exits.";

// When the port was opened in this pass: the hang-up unless the line is left
// up or no connection was made, then the port closed (its modem lines kept
// up when leaving the line up); online is cleared. A line whose call cannot
// outlive the program is hung up even when the line is to be left up.
void closeLine();

// The modem's hang-up dialogue, for a modem that takes commands and has not
// been given up; the post-modem string; "Linkwell offline".
void sendHangup();

// The connect time (and with appendLog the service, date and time) written
// through the capture fan-out once the logfile has been written to, else on
// the screen only.
void reportEndOfCall();

// The program is to end. With the line left up, the remote is held with
// XOFF and the user is told how to come back to the call; otherwise the user
// is told that the call was hung up.
void leaveWithLineUp();

// "Leaving Linkwell" on the status line, with the logfile when the call
// wrote one; answers the text shown.
std::string showLeaving();
