/*
 * Carries out the Snap Shot menu's choices. A digit copies the scrolling region into a memory
 * slot, and Enter writes the screen's text into the logfile between two marker lines. recallMenu
 * asks for a slot number and shows that copy under its own key bar. Both menus save the cursor
 * first and restore it last, so the terminal's position survives them.
 */
#include "capture/snapshots_menu.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "capture/logfile.h"
#include "console/call_status.h"
#include "console/key_bar.h"
#include "console/list_texts.h"
#include "console/prompts.h"
#include "console/screen.h"
#include "console/windows.h"
#include "records/session_settings.h"

// Checked before Enter may log a Snap Shot, since the log cannot be written while it is being
// shown.
bool showingLog = false;

namespace {

constexpr std::string_view SNAPSHOT_START = "\r\n.................Screen SnapShot..................";
constexpr std::string_view SNAPSHOT_END = "..............End of Screen SnapShot..............\r\n";
constexpr std::string_view CANNOT_WRITE_LOG = "  Can't write to log file while showing it";
constexpr std::string_view RECALL_QUESTION = "   Recall a screen from memory.  Snap Shot # (1-5): ";
constexpr std::string_view RECALL_STATUS = "                       Snap Shot # ";

// Room for captureScreenText's longest answer and the NUL after it.
constexpr std::size_t SCREEN_TEXT_SIZE = 2052;

}  // namespace

void snapshotMenu() {
    pushCursor();
    // The menu's window is closed before anything is copied.
    const KeyCode choice = chooseFromList(SNAPSHOT_MENU_LIST, "12345");
    // The digit keys map to zero-based slots: '3' saves into slot 2, covering rows regionTop to
    // regionBottom.
    if (choice >= '1' && choice <= '5') {
        // Out of memory has been reported on the status line.
        (void)saveSnapshot(choice - '1', screen.regionTop, screen.regionBottom);
    } else if (choice == KEY_ENTER) {
        if (showingLog)
            showNotice(CANNOT_WRITE_LOG);
        else
            (void)snapshotToLog();
    }
    popCursor();
}

SnapshotLogResult snapshotToLog() {
    std::array<std::uint8_t, SCREEN_TEXT_SIZE> text{};
    const int length = captureScreenText(text.data());
    // Only the length bytes that captureScreenText reported are handed on; the buffer was
    // zero-filled, so a NUL follows them.
    const std::string_view screenText(reinterpret_cast<const char*>(text.data()), static_cast<std::size_t>(length));
    // A failed write has already brought up the Logfile Error screen.
    const bool written = logText(SNAPSHOT_START) == LOG_WRITTEN && logText(screenText) == LOG_WRITTEN &&
                         logText(SNAPSHOT_END) == LOG_WRITTEN;
    // logText leaves logWritten to its caller, and it is set here whether or not the three writes
    // went through; a failed write skips the ones after it.
    logfile.logWritten = true;
    return written ? SNAPSHOT_LOGGED : SNAPSHOT_NOT_LOGGED;
}

void recallMenu() {
    pushCursor();
    const int number = askSnapshotNumber(RECALL_QUESTION);
    if (number != SNAPSHOT_CANCELLED) {
        moveCursor(0, 0);
        if (!settings.fullScreen) {
            // A one-character string for the status line: number 4 gives "4".
            const char digit[] = {static_cast<char>('0' + number), '\0'};
            showStatusWithName(RECALL_STATUS, digit);
        }
        drawRecallBar();
        // The slots are zero-based, so Snap Shot # 1 is slot 0, the slot that key '1' saves into.
        recallSnapshot(number - 1);
    }
    // Whatever the answer, the online key bar and the call status are redrawn, because the recall
    // bar and the recall status replaced them.
    drawOnlineKeyBar();
    showCallStatus();
    popCursor();
}
