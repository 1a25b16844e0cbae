// Typing a text file to the remote system: choosing the file, opening it for
// the document reader, closing it, and the remote's XON and XOFF that pace it.
// The steps that talk to the line are in modem/text_sender.h.
#pragma once

#include <cstdint>
#include <string_view>

#include "capture/document_reader.h"
#include "files/file_device.h"

struct TextSend {
    FileHandle file = NO_FILE;  // the file being sent, or the one prepared before the call
    DocumentReader reader;      // reads the file as plain text
};

extern TextSend textSend;

// Asks for a file name into settings.sendFileName until a file that can be
// found along the search path is named (1) or the user gives up (0).
int askSendFile(std::string_view prompt);

// Opens settings.sendFileName along the search path as the send file, starts
// the send's document reader on it and sets callState.fileSendActive; when it
// cannot be found or read, shows the notice, clears the flag and answers 0.
int openSendFile();

void closeSendFile();

enum [[nodiscard]] PacingByte : int {
    OTHER_BYTE = 0,
    PACING_TAKEN = 1,  // XON or XOFF, acted on and not to be shown
};
// A received byte that may pace the sender: XON lets it go on and clears the
// serial driver's XOFF mark, XOFF holds it back.
PacingByte takePacingByte(std::uint8_t byte);

// The start of a pass: the send file of the last call is closed and forgotten.
void resetTextSend();
