// Typing a text file to the remote system: choosing the file and opening it.
#pragma once

#include <string_view>

#include "files/file_device.h"

struct TextSend {
    FileHandle file = NO_FILE;  // the file being sent, or the one prepared before the call
};

extern TextSend textSend;

// Asks for a file name into settings.sendFileName until a file that can be
// found along the search path is named (1) or the user gives up (0).
int askSendFile(std::string_view prompt);

// Opens settings.sendFileName along the search path as the send file and sets
// callState.fileSendActive; when it cannot be found, shows the notice, clears
// the flag and answers 0.
int openSendFile();

// The start of a pass: the send file of the last call is closed and forgotten.
void resetTextSend();
