// The dialogue around an XMODEM transfer: the file name, opening or
// creating the file, the key bar and status line while it runs, and the
// notice that tells the outcome.
#include "transfer/xmodem_transfer.h"

#include <string>

#include "console/call_status.h"
#include "console/key_bar.h"
#include "console/keyboard.h"
#include "console/prompts.h"
#include "console/screen.h"
#include "files/file_prompt.h"
#include "files/file_search.h"
#include "platform/speaker.h"
#include "records/ascii_case.h"
#include "records/session_settings.h"

namespace {

constexpr std::string_view WORK_EXTENSION = ".$$$";

// The received file is written under its base name with the extension
// ".$$$", in its own directory.
std::string workNameFor(std::string_view name) {
    const DirectorySplit split = splitDirectory(name);
    std::string work = split.directory;
    work += std::string_view(split.file).substr(0, split.file.find('.'));
    work += WORK_EXTENSION;
    return work;
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upperAscii(a[i]) != upperAscii(b[i])) return false;
    return true;
}

// A completed transfer replaces the old file (the user agreed to that when
// the file was opened); should the rename fail, the data stays under the work name.
void keepReceivedFile(const std::string& workName, std::string_view name) {
    if (sameName(workName, name)) return;
    fileDevice().remove(name);
    if (fileDevice().rename(workName, name) < 0)
        showNotice("Error renaming file " + workName + " to filename " + std::string(name) + ".");
}

std::string_view outcomeNotice(XmodemResult result) {
    switch (result) {
    case TRANSFER_COMPLETED:
        return "\x03Transfer completed";
    case TRANSFER_END_NOT_CONFIRMED:
        return "\x03" "File sent, but its end was not confirmed";
    case TRANSFER_NOT_COMPLETED:
        break;
    }
    return "\x03" "File Transfer NOT completed";
}

}  // namespace

void xmodemTransfer(XmodemDirection direction, TransferLine& line) {
    const bool sending = direction == XmodemDirection::SEND;
    pushCursor();
    std::string name{settings.sendFileName.view()};
    const int answer = promptForFileName(sending ? "       File to send: " : "       File to receive: ", name, false);
    settings.sendFileName = name;
    if (answer == KEY_ESC || answer == 0) {
        popCursor();
        return;
    }
    std::string workName = sending ? std::string() : workNameFor(name);
    const FileHandle file = sending ? openToSend(name) : createToReceive(name, workName);
    if (file < 0) {
        popCursor();
        return;
    }

    drawExitBar();
    showStatusWithName(sending ? " Sending: " : " Receiving: ", name);
    const XmodemResult result = sending ? xmodemSend(file, line) : xmodemReceive(file, line);
    fileDevice().close(file);
    beep();
    if (!sending) {
        if (result == TRANSFER_COMPLETED)
            keepReceivedFile(workName, name);
        else
            fileDevice().remove(workName);
    }

    drawOnlineKeyBar();
    showCallStatus();
    popCursor();
    showNotice(outcomeNotice(result));
}
