/*
 * Drives the program from start-up to exit. runLinkwell resets all state, reads the command line,
 * sets up the screen and the search variables, then repeats runPass while callState.running stays
 * true. Each pass runs the control file, places the call, waits for the first response and runs
 * the online loop; endOfPass then closes the line, and leaveOrGoOn decides whether another pass
 * follows. firstPass, passEnding, leavingText and leftCallNote persist across passes. passEnding
 * lets a signal that arrives during endOfPass finish only what remains of it.
 */
#include "app/main_loop.h"

#include "console/key_bar.h"
#include "console/keyboard.h"
#include "console/prompts.h"
#include "console/screen.h"
#include "console/windows.h"
#include "app/command_line.h"
#include "app/online_loop.h"
#include "app/program_state.h"
#include "capture/capture.h"
#include "modem/call_end.h"
#include "modem/first_response.h"
#include "modem/place_call.h"
#include "records/session_settings.h"
#include "modem/pass_reset.h"
#include "console/call_status.h"
#include "platform/critical_error.h"
#include "script/communications_menu.h"
#include "script/script_runner.h"
#include "files/file_device.h"
#include "files/file_search.h"
#include "records/startup_options.h"
#include "serial/serial_port.h"

namespace {

// Only the first pass keeps what is already on the screen; startPassScreen clears this flag after
// its first use.
bool firstPass = true;
bool passEnding = false;  // endOfPass is under way
std::string leavingText;  // the status line the program ended with
constexpr std::string_view STILL_CONNECTED =
    "Still connected to service. To get back online, press F8 from Linkwell Communications Menu.";
std::string leftCallNote;  // what became of the call the user left with the line up

// The title; the first pass keeps what the screen shows, later ones clear
// the text area for the menus.
void startPassScreen() {
    showTitle();
    if (firstPass) {
        moveCursor(screen.regionTop, 0);
    } else {
        enterMenuScreen();
    }
    firstPass = false;
}

void askRestartOrExit() {
    blankKeyBar();
    const int index = firstFreeWindow();
    openMessageWindow(index, 1);
    printMessage("       \x02" "F1\x02 Restart Linkwell                 \x02" "F10\x02 Exit Linkwell");
    // Waits until F1 or F10 and ignores every other key. F1 leaves exitRequested unset, so
    // leaveOrGoOn then starts another pass.
    for (;;) {
        const KeyCode key = getKey();
        if (key == KEY_F1) break;
        if (key == KEY_F10) {
            callState.exitRequested = true;
            break;
        }
    }
    closeWindowAndBar(index);
}

// A control file named on the command line that cannot be used is reported
// before the first pass goes on without it.
void reportUnusableControlFile() {
    if (!startupOptions.rejectedControlFile.empty()) {
        showTitle();
        showNoticeWithName(INVALID_FILE_NAME, startupOptions.rejectedControlFile);
        return;
    }
    // A named file that opens is closed again at once; the open only decides whether the
    // could-not-open notice is shown.
    if (!startupOptions.controlFileNamed) return;
    const FileHandle file = openWithSearch(settings.controlFileName.view(), OpenMode::READ);
    if (file != NO_FILE) {
        fileDevice().close(file);
        return;
    }
    showTitle();
    showNotOpened(settings.controlFileName.view(), NameLookup::ALONG_SEARCH);
}

}  // namespace

std::string leavingLine() {
    const std::size_t start = leavingText.find_first_not_of(' ');
    // An empty or all-blank status line answers empty, dropping the call note as well.
    if (start == std::string::npos) return {};
    std::string line = leavingText.substr(start);
    if (!leftCallNote.empty()) line += "\n" + leftCallNote;
    return line;
}

namespace {

void leaveOrGoOn() {
    // Capture files are closed at every pass end, whether or not the program leaves.
    closeCaptureFiles();
    if (callState.exitRequested) {
        leavingText = showLeaving();
        // No note unless the line was to be left up; then the still-connected text if lineLeftUp
        // answers true, otherwise CALL_ENDS_WITH_PROGRAM.
        leftCallNote = !callState.leaveLineUp ? std::string()
                       : lineLeftUp()         ? std::string(STILL_CONNECTED)
                                              : std::string(CALL_ENDS_WITH_PROGRAM);
        closeAllWindows();
        moveCursor(KEY_BAR_ROW, 0);
        // Clearing running is what stops the loop in runLinkwell; every other pass end sets it
        // true.
        callState.running = false;
    } else {
        callState.running = true;
    }
}

}  // namespace

void endOfPass() {
    passEnding = true;
    closeLine();
    if (callState.callConnected) reportEndOfCall();
    // A menu request without a connected call skips the Restart/Exit question, so the next pass
    // begins at once.
    const bool quiet = callState.menuAsked && !callState.callConnected;
    if (callState.leaveLineUp) leaveWithLineUp();
    if (!callState.exitRequested && !quiet) askRestartOrExit();
    leaveOrGoOn();
    passEnding = false;
}

void endProgramOnSignal() {
    callState.exitRequested = true;
    callState.proceed = false;
    // exitRequested is already set, so either branch ends in leaveOrGoOn stopping the program. The
    // full branch clears leaveLineUp so the line is hung up rather than left connected.
    if (passEnding) {
        // The call is over already: only the Restart question was left.
        leaveOrGoOn();
    } else {
        callState.leaveLineUp = false;
        endOfPass();
    }
    passEnding = false;
    flushScreen();
}

void runPass() {
    resetPassDefaults();
    startPassScreen();
    if (openControlFile()) {
        runScript();
        if (callState.proceed && callState.otherRequested) {
            // Returning here skips endOfPass; running is still true, so runLinkwell starts the
            // next pass.
            if (!chooseTelFile()) return;  // straight to the next pass
            runScript();
        }
    }
    // Each stage runs only while proceed holds. An already connected call skips placeCall, and an
    // active file send skips waiting for the first response.
    if (callState.proceed && !callState.callConnected) placeCall();
    if (callState.proceed && !callState.fileSendActive) awaitFirstResponse();
    callState.idleCount = 0;
    if (callState.proceed) runOnlineLoop();
    // endOfPass runs even when an earlier stage cleared proceed, so every pass that gets this far
    // closes the line.
    endOfPass();
}

int runLinkwell(const std::vector<std::string>& arguments) {
    resetProgramState();
    installCriticalErrorHandler();
    setKeyHooks(keyWaiting, delay);
    // The command line must be read before initScreen, which takes the colour block and /M from
    // it. The host-launch flag then decides whether LWPATH is searched before PATH.
    readCommandLine(arguments, startupOptions);
    initScreen(startupOptions.colourBlock, startupOptions.forceMono);
    if (startupOptions.hostLaunched) {
        setFileSearchVariables({"LWPATH", "PATH"}, true);
    } else {
        setFileSearchVariables({"PATH"}, false);
    }
    // Runs after the search variables are set, because it opens the named control file through the
    // search.
    reportUnusableControlFile();
    callState.running = true;
    while (callState.running) runPass();
    flushScreen();
    return 0;
}
