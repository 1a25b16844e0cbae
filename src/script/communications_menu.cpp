#include "script/communications_menu.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "console/help.h"
#include "console/key_bar.h"
#include "console/keyboard.h"
#include "console/list_texts.h"
#include "console/prompts.h"
#include "console/screen.h"
#include "console/windows.h"
#include "records/ascii_case.h"
#include "records/startup_options.h"
#include "records/session_settings.h"
#include "console/call_status.h"
#include "script/script_runner.h"
#include "script/tel_file.h"
#include "serial/timer_slots.h"
#include "files/file_search.h"

namespace {

constexpr int CHOOSER_WIDTH = 32;
// The list of .TEL files starts below the chooser's window.
constexpr int FILE_LIST_ROW = 7;
constexpr std::uint16_t GOING_ONLINE_PAUSE = 100;
// F1, F8 and F10 end the chooser's field besides Enter and Esc.
constexpr std::string_view CHOOSER_EXIT_KEYS = "\xBB\xC2\xC4";

void announceGoingBackOnline() {
    pushCursor();
    const int index = firstFreeWindow();
    openMessageWindow(index, 1);
    printMessage("       Ready to go back online.  Continue with selection.");
    callState.goingBackOnline = true;
    delay(GOING_ONLINE_PAUSE);
    closeWindowAndBar(index);
    showStatus("\x03Going back online");
    popCursor();
}

// The chosen file is the script of this pass, run on a clean screen.
bool useScript(FileHandle file) {
    clearArea();
    moveCursor(screen.regionTop, 0);
    showTitle();
    loadScript(file);
    return true;
}

// Opens the .TEL file as spelled, else under its upper-case name, or creates
// it under that name and asks its questions. NO_FILE when it can be neither opened nor
// created; cancelled is set when the user gave up the questions or the file
// could not be written.
FileHandle openOrCreate(const std::string& spelled, const std::string& name, bool& cancelled) {
    settings.controlFilePath = spelled;
    FileHandle file = fileDevice().open(spelled, OpenMode::READ);
    if (file != NO_FILE) return file;
    settings.controlFilePath = name;
    if (spelled != name) {
        file = fileDevice().open(name, OpenMode::READ);
        if (file != NO_FILE) return file;
    }

    file = fileDevice().create(name, true);
    if (file == NO_FILE) return NO_FILE;
    if (!createTelFile(false, file) || !finishTelFile(file)) {
        cancelled = true;
        return NO_FILE;
    }
    return fileDevice().open(name, OpenMode::READ);
}

// Lists the .TEL files and asks which to use or what to call a new one.
bool runChooser() {
    clearArea();
    moveCursor(FILE_LIST_ROW, 0);
    std::string pattern = "*.TEL";
    if (startupOptions.hostLaunched) pattern.insert(0, startupOptions.hostDirectory);
    listMatchingFiles(pattern);

    for (;;) {
        const int index = firstFreeWindow();
        showList(index, CONTROL_FILE_LIST);
        setPosition(screen.row, screen.column + 1);
        std::string typed;
        const int key = readChooserAnswer(CHOOSER_WIDTH, typed);
        closeWindowAndBar(index);

        if (key == KEY_ESC) {
            showStatus("\x03" "Canceled");
            flushScreen();  // on the display before the title takes the line back
            callState.exitRequested = true;
            showTitle();
            return false;
        }
        std::string name = settings.controlFilePath.str();
        std::string spelled = name;
        if (key == 0) {
            FileHandle made = NO_FILE;
            if (!createTelFile(true, made) || !finishTelFile(made)) {
                showTitle();
                return false;
            }
            name = spelled = settings.controlFilePath.str();
        } else {
            if (!toTelFileName(name)) continue;
            // A name typed in full as the list shows it is that very file,
            // even when another spelling of it exists too (mci.tel, MCI.TEL).
            spelled = upperCased(typed) == name ? typed : name;
        }

        bool cancelled = false;
        const FileHandle file = openOrCreate(spelled, name, cancelled);
        if (cancelled) {
            showTitle();
            return false;
        }
        if (file != NO_FILE) return useScript(file);
    }
}

}  // namespace

int readChooserAnswer(int width, std::string& typed) {
    typed.clear();
    settings.controlFilePath.clear();
    for (;;) {
        drawGoOnlineBar();
        pushCursor();
        const int key = lineInput(typed, width, CHOOSER_EXIT_KEYS);
        popCursor();
        if (key == KEY_ESC || key == KEY_F10) return KEY_ESC;
        if (key == KEY_F1) {
            showHelp(0);
            typed = upperCased(typed);
        } else if (key == KEY_F8) {
            announceGoingBackOnline();
        } else {
            settings.controlFilePath = upperCased(typed);
            return key;
        }
    }
}

bool openControlFile() {
    FileHandle file = NO_FILE;
    if (startupOptions.hostLaunched) file = fileDevice().open(settings.controlFilePath.view(), OpenMode::READ);
    if (file == NO_FILE) {
        settings.controlFilePath = settings.controlFileName.view();
        file = openWithSearch(settings.controlFilePath.view(), OpenMode::READ);
    }
    if (file != NO_FILE) {
        loadScript(file);
        callState.proceed = true;
    } else {
        callState.proceed = runChooser();
    }
    return callState.proceed;
}

bool chooseTelFile() {
    settings.savedControlPath = settings.controlFilePath.view();
    return runChooser();
}
