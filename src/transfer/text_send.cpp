/*
 * Keeps the single text send's file handle and reader in the global textSend, asks for and opens
 * the file named in settings.sendFileName, and sorts XON and XOFF out of the received bytes.
 * askSendFile only checks that the name can be opened and closes it again. openSendFile opens it
 * once more for the reader and sets callState.fileSendActive. closeSendFile or resetTextSend lets
 * it go.
 */
#include "transfer/text_send.h"

#include <string>

#include "capture/document_reader.h"
#include "console/key_bar.h"
#include "console/keyboard.h"
#include "console/prompts.h"
#include "files/file_prompt.h"
#include "console/screen.h"
#include "records/session_settings.h"
#include "console/call_status.h"
#include "files/file_search.h"
#include "serial/flow_control.h"
#include "serial/serial_port.h"

TextSend textSend;

namespace {

constexpr std::string_view FILE_NOT_FOUND = "    File not found: \x02";

}  // namespace

void closeSendFile() {
    // Only a non-negative handle is closed, and it is then set to NO_FILE, so a second call does
    // not close it again.
    if (textSend.file >= 0) fileDevice().close(textSend.file);
    textSend.file = NO_FILE;
}

int askSendFile(std::string_view prompt) {
    for (;;) {
        std::string name{settings.sendFileName.view()};
        const int result = promptForFileName(prompt, name, false);
        // The typed name is stored even when the user gives up, so the next prompt starts from it.
        settings.sendFileName = name;
        if (result == KEY_ESC || result == 0) {
            if (callState.callConnected) {
                showCallStatus();
                drawOnlineKeyBar();
            }
            return 0;
        }
        const FileHandle file = openWithSearch(settings.sendFileName, OpenMode::READ);
        if (file >= 0) {
            // This only proves that the name opens; openSendFile opens the file again when the
            // send starts.
            fileDevice().close(file);
            return 1;
        }
        showNotOpened(settings.sendFileName, NameLookup::ALONG_SEARCH, FILE_NOT_FOUND);
    }
}

int openSendFile() {
    // A send prepared earlier in the pass gives way to this one.
    closeSendFile();
    const FileHandle file = openWithSearch(settings.sendFileName, OpenMode::READ);
    if (file < 0) {
        showNotOpened(settings.sendFileName, NameLookup::ALONG_SEARCH, FILE_NOT_FOUND);
        callState.fileSendActive = false;
        return 0;
    }
    textSend.file = file;
    callState.fileSendActive = true;
    openDocument(textSend.reader, file);
    return 1;
}

PacingByte takePacingByte(std::uint8_t byte) {
    // XON also clears the serial driver's XOFF mark; any other byte is left for the caller.
    if (byte == XON) {
        callState.xonReady = true;
        clearXoffReceived();
    } else if (byte == XOFF) {
        callState.xonReady = false;
    } else {
        return OTHER_BYTE;
    }
    return PACING_TAKEN;
}

void resetTextSend() {
    closeSendFile();
}
