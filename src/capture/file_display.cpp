#include "capture/file_display.h"

#include <array>
#include <cstdint>
#include <string>

#include "capture/document_reader.h"
#include "capture/logfile.h"
#include "capture/snapshots_menu.h"
#include "console/attribute_table.h"
#include "console/call_status.h"
#include "console/key_bar.h"
#include "console/keyboard.h"
#include "console/prompts.h"
#include "console/screen.h"
#include "console/windows.h"
#include "files/file_prompt.h"
#include "files/file_search.h"
#include "records/session_settings.h"

namespace {

constexpr std::string_view DISPLAY_QUESTION = "       File to display (\x11\xc4\xd9=logfile): ";
constexpr std::string_view DISPLAYING = "\tDisplaying ";
constexpr std::string_view DISPLAYING_LOG = "\tDisplaying log of current call: ";
constexpr std::string_view NOTHING_LOGGED = "\tLog file hasn't been written to yet--use \x22Log\x22 function key";
constexpr std::string_view PRESS_ANY_KEY = "\x03Press any key to return to the online screen";

// The display's own reader: a text send may be paused in the middle of its
// document meanwhile.
DocumentReader displayReader;

void useSlot(int slot) {
    attributes.slot[ATTR_CURRENT] = slotAttribute(slot);
}

void drawRunningBar() {
    drawKeyBarFrame();
    setKeyLabel(1, " Pause");
    setKeyLabel(2, "Cancel");
}

enum [[nodiscard]] DisplayStep : int { DISPLAY_GOES_ON, DISPLAY_CANCELLED };

// A key pressed while the text scrolls: F1 pauses (and from the pause F5
// takes a Snap Shot), F2 cancels, anything else is thrown away.
DisplayStep answerKey(KeyCode key) {
    if (key == KEY_F2) return DISPLAY_CANCELLED;
    if (key != KEY_F1) return DISPLAY_GOES_ON;
    setKeyLabel(1, "Contin");
    setKeyLabel(5, "SnapSh");
    key = getKey();
    if (key == KEY_F5) {
        snapshotMenu();
        drawKeyBarFrame();
        setKeyLabel(1, "Contin");
        setKeyLabel(2, "Cancel");
        key = getKey();
    }
    if (key == KEY_F2) return DISPLAY_CANCELLED;
    drawRunningBar();
    return DISPLAY_GOES_ON;
}

}  // namespace

void fileDisplay() {
    showingLog = false;
    std::string name;
    const int answer = promptForFileName(DISPLAY_QUESTION, name, false);
    if (answer == KEY_ESC) return;
    // Enter alone: the logfile.
    if (answer == 0) showingLog = true;
    useSlot(ATTR_TEXT);
    DisplayResult shown = FILE_NOT_SHOWN;
    if (showingLog) {
        shown = displayLog();
        showingLog = false;
    } else if (checkFindable(name) == FILE_USABLE) {
        showStatusWithName(DISPLAYING, name);
        shown = displayFile(name);
    }
    if (shown == FILE_SHOWN) {
        showBarMessage(PRESS_ANY_KEY);
        (void)getKey();
        restoreArea();
    }
    useSlot(ATTR_TERMINAL);
    showCallStatus();
    drawOnlineKeyBar();
}

DisplayResult displayLog() {
    if (logfile.logHandle == NO_FILE || !logfile.logWritten || logfile.logFailed) {
        showNotice(NOTHING_LOGGED);
        return FILE_NOT_SHOWN;
    }
    closeLogForReading();
    showStatusWithName(DISPLAYING_LOG, settings.logFileName);
    // The work file of the call (the log itself when it is appended to).
    const DisplayResult shown = displayFile(settings.logTempName);
    // A log that cannot be reopened ends the session.
    reopenLogFile();
    return shown;
}

DisplayResult displayFile(std::string_view name) {
    const FileHandle file = openWithSearch(name, OpenMode::READ);
    if (file < 0) return FILE_NOT_SHOWN;
    saveArea();
    crLf();
    drawRunningBar();
    int rowBytes = 0;
    // Word-processor documents are shown as the plain text they hold.
    openDocument(displayReader, file);
    // The text scrolls as fast as the screen takes it: after each row the
    // screen is handed to the display (which draws at its own frame rate) and
    // the keyboard is looked at, so that F1 and F2 act on the next row.
    for (int c; (c = nextDocumentChar(displayReader)) != DOCUMENT_END;) {
        if (c == DOCUMENT_NOTHING) continue;
        echoChar(static_cast<std::uint8_t>(c), true);
        if (c != '\n' && ++rowBytes < SCREEN_COLUMNS) continue;
        rowBytes = 0;
        flushScreen();
        if (keyWaiting() && answerKey(getKey()) == DISPLAY_CANCELLED) break;
    }
    fileDevice().close(file);
    crLf();
    return FILE_SHOWN;
}
