// The end of a call: the hang-up, the port let go, the end-of-call report,
// leaving with the line still up, and the program's last status line.
#pragma once

#include <string>

// When the port was opened in this pass: the hang-up unless the line is left
// up or no connection was made, then the port closed (its modem lines kept
// up when leaving the line up); online is cleared.
void closeLine();

// The modem's hang-up dialogue, for a modem that takes commands and has not
// been given up; the post-modem string; "Linkwell offline".
void sendHangup();

// The connect time (and with appendLog the service, date and time) written
// through the capture fan-out once the logfile has been written to, else on
// the screen only.
void reportEndOfCall();

// The remote is held with XOFF, the program is to end, and the user is told
// how to come back to the call.
void leaveWithLineUp();

// "Leaving Linkwell" on the status line, with the logfile when the call
// wrote one; answers the text shown.
std::string showLeaving();
