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

// Opens the named .TEL file, or creates it and asks its questions. NO_FILE
// when it can be neither opened nor created; cancelled is set when the user
// gave up the questions.
FileHandle openOrCreate(bool& cancelled) {
    const std::string path = settings.controlFilePath.str();
    FileHandle file = fileDevice().open(path, OpenMode::READ);
    if (file != NO_FILE) return file;

    file = fileDevice().create(path, true);
    if (file == NO_FILE) return NO_FILE;
    if (!createTelFile(false, file)) {
        cancelled = true;
        return NO_FILE;
    }
    fileDevice().close(file);
    return fileDevice().open(path, OpenMode::READ);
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
        const int key = readChooserAnswer(CHOOSER_WIDTH);
        closeWindowAndBar(index);

        if (key == KEY_ESC) {
            showStatus("\x03" "Canceled");
            flushScreen();  // on the display before the title takes the line back
            callState.exitRequested = true;
            showTitle();
            return false;
        }
        if (key == 0) {
            FileHandle made = NO_FILE;
            if (!createTelFile(true, made)) {
                showTitle();
                return false;
            }
            fileDevice().close(made);
        } else {
            std::string name = settings.controlFilePath.str();
            if (!toTelFileName(name)) continue;
            settings.controlFilePath = name;
        }

        bool cancelled = false;
        const FileHandle file = openOrCreate(cancelled);
        if (cancelled) {
            showTitle();
            return false;
        }
        if (file != NO_FILE) return useScript(file);
    }
}

}  // namespace

int readChooserAnswer(int width) {
    std::string typed;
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
            typed = upperCased(typed);
            settings.controlFilePath = typed;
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
