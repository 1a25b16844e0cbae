#include "script/tel_file.h"

#include <string_view>

#include "console/keyboard.h"
#include "console/prompts.h"
#include "console/screen.h"
#include "console/windows.h"
#include "records/startup_options.h"
#include "records/session_settings.h"
#include "script/communications_menu.h"
#include "files/file_name.h"

namespace {

constexpr std::string_view CREATING_STATUS = "\x03" "Creating a file to save dialing information";
// 0x11 0xC4 0xC4 0xD9 draws a long Enter key.
constexpr std::string_view SKIP_STATUS =
    "            Press \x02\x11\xC4\xC4\xD9\x02 to skip this question, \x02" "Esc\x02 to skip the rest";
constexpr std::string_view SERVICE_NAMES = "CIS, ESL, ITT, MCI, OAG, ONT, RCA, SOU, or create a name";
constexpr int SERVICE_NAMES_ROW = 6;
constexpr int SERVICE_NAMES_COLUMN = 5;

constexpr int NAME_WIDTH = 25;
constexpr int NUMBER_WIDTH = 39;
constexpr std::size_t KEYWORD_COLUMNS = 8;

struct TelQuestion {
    std::string_view prompt;
    std::string_view keyword;
    int width;
    std::string_view shown;   // the default, written when Enter leaves the field empty
};

// The questions after the phone number, in the order of the file's lines.
// The host identifier's question leaves room for fewer than its 45
// characters before the window's divider: its field scrolls.
constexpr TelQuestion LATER_QUESTIONS[] = {
    {"\tService name: ", "SERVIC", 39, ""},
    {"\tUser ID: ", "USER", 31, ""},
    {"\tPassword: ", "PASSW", 31, ""},
    {" Baud rate (300 1200 2400 4800 9600): ", "BAUD", 4, "1200"},
    {"\tSerial Port (Com1, Com2): ", "PORT", 4, "Com1"},
    {"\tNetwork (Tymnet, Telenet, Uninet, Enter=none): ", "NETWOR", 9, ""},
    {"\tHostID (tells network who to call): ", "HOST", 45, ""},
};

// The keyword, blanks up to column 9, the answer as typed, CR LF. False
// when the line did not go onto the disk whole (a full disk writes short).
bool writeLine(FileHandle file, std::string_view keyword, std::string_view answer) {
    std::string line(keyword);
    line.append(KEYWORD_COLUMNS - keyword.size(), ' ');
    line += answer;
    line += "\r\n";
    return fileDevice().write(file, line.data(), static_cast<long>(line.size())) == static_cast<long>(line.size());
}

// A file that could not be written whole is worth nothing: it is removed,
// as when no number was given, and the user is told.
void discardUnwritten() {
    fileDevice().remove(settings.controlFilePath.view());
    showNoticeWithName(UNABLE_TO_CREATE_FILE, settings.controlFilePath.view());
}

bool fileExists(std::string_view name) {
    const FileHandle file = fileDevice().open(name, OpenMode::READ);
    if (file == NO_FILE) return false;
    fileDevice().close(file);
    return true;
}

// Asks for the name until it is one that does not exist yet, and creates the
// file. NO_FILE when the user gave up or the file cannot be made.
FileHandle createNamedFile() {
    for (;;) {
        const int index = firstFreeWindow();
        openMessageWindow(index, 2);
        printMessage(" Filename (Linkwell adds .tel extension): ");
        std::string typed;
        const int key = readChooserAnswer(NAME_WIDTH, typed);
        closeWindowAndBar(index);
        if (key == KEY_ESC || key == 0) return NO_FILE;

        std::string name = settings.controlFilePath.str();
        const bool usable = toTelFileName(name);
        settings.controlFilePath = name;
        if (usable && fileExists(name)) {
            showNotice("\tAlready exists--use editor to modify");
            showStatus(CREATING_STATUS);
            continue;
        }
        const FileHandle file = usable ? fileDevice().create(name, true) : NO_FILE;
        if (file == NO_FILE) showNoticeWithName(COULD_NOT_FIND_FILE, name);
        return file;
    }
}

// The questions after the number; each answer given becomes a line. Esc
// skips the rest. False when a line could not be written.
bool askLaterQuestions(FileHandle file) {
    showStatus(SKIP_STATUS);
    pushCursor();
    printAt(SERVICE_NAMES_ROW, SERVICE_NAMES_COLUMN, SERVICE_NAMES);
    popCursor();

    bool first = true;
    for (const TelQuestion& question : LATER_QUESTIONS) {
        std::string answer(question.shown);
        const int key = promptInWindow(question.prompt, answer, question.width, "");
        if (first) clearRows(SERVICE_NAMES_ROW, SERVICE_NAMES_ROW, ATTR_CURRENT);
        first = false;
        if (key == KEY_ESC) return true;
        if (answer.empty()) answer = question.shown;
        if (!answer.empty() && !writeLine(file, question.keyword, answer)) return false;
    }
    return true;
}

}  // namespace

bool toTelFileName(std::string& name) {
    std::string normalised;
    if (!isValidFileName(name, normalised)) return false;
    const std::size_t slash = normalised.rfind('\\');
    const std::size_t dot = normalised.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) normalised.erase(dot);
    normalised += ".TEL";
    if (startupOptions.hostLaunched && normalised.find_first_of("\\:") == std::string::npos)
        normalised.insert(0, startupOptions.hostDirectory);
    name = normalised;
    return true;
}

bool createTelFile(bool askName, FileHandle& file) {
    showStatus(CREATING_STATUS);
    if (askName) {
        file = createNamedFile();
        if (file == NO_FILE) return false;
    }
    showStatus(CREATING_STATUS);

    std::string number;
    const int key = promptInWindow("\tPhone number to dial: ", number, NUMBER_WIDTH, "");
    if (key == KEY_ESC || key == 0) {
        fileDevice().close(file);
        fileDevice().remove(settings.controlFilePath.view());
        file = NO_FILE;
        return false;
    }
    if (!writeLine(file, "NUMBER", number) || !askLaterQuestions(file)) {
        fileDevice().close(file);
        file = NO_FILE;
        discardUnwritten();
        return false;
    }
    return true;
}

bool finishTelFile(FileHandle file) {
    // Some file systems report a failed write only when the file is closed.
    if (fileDevice().close(file) == 0) return true;
    discardUnwritten();
    return false;
}
