#include "capture/logfile.h"

#include "capture/log_names.h"
#include "console/keyboard.h"
#include "console/list_texts.h"
#include "console/prompts.h"
#include "files/work_file.h"
#include "records/session_settings.h"
#include "serial/serial_port.h"

Logfile logfile;

namespace {

constexpr std::uint8_t BACKSPACE = 0x08;
constexpr std::uint8_t XOFF = 0x13;
constexpr std::size_t LOG_BUFFER_SIZE = 4096;

constexpr std::string_view COULD_NOT_OPEN = "    Couldn't open logfile ";
constexpr std::string_view CANNOT_RENAME = "       Cannot rename logfile--left as ";
constexpr std::string_view LEFTOVER_KEPT = "    Log of an unfinished call kept as ";

std::string_view untilNul(std::string_view text) {
    return text.substr(0, text.find('\0'));
}

// The held-back bytes to the disk; false when it did not take them all. What
// it refused is dropped: the log keeps what reached the disk. The bytes are
// taken out of the buffer first, because a device failure asks the user in a
// wait that flushes the log again.
bool writePending() {
    std::string bytes;
    bytes.swap(logfile.pending);
    if (bytes.empty()) return true;
    const long size = static_cast<long>(bytes.size());
    return fileDevice().write(logfile.logHandle, bytes.data(), size) == size;
}

bool putByte(std::uint8_t byte) {
    logfile.pending.push_back(static_cast<char>(byte));
    return logfile.pending.size() < LOG_BUFFER_SIZE || writePending();
}

// The disk is full: the remote is asked to stop, the user is told, and the
// session ends with the line left up so the call can be resumed later. On a
// line whose call ends with the program the remote is not sent XOFF (the
// call is hung up on the way out) and the user is told that instead.
void logWriteFailed() {
    const bool outlives = callOutlivesProgram();
    if (outlives) sendByte(XOFF);
    callState.loggingOn = false;
    logfile.logFailed = true;
    showListAndWait(outlives ? LOGFILE_ERROR_LIST : LOGFILE_ERROR_CALL_ENDS_LIST);
    callState.leaveLineUp = true;
    callState.proceed = false;
}

void startLog(FileHandle file) {
    if (file < 0) {
        logfile.logFailed = true;
        showNoticeWithName(COULD_NOT_OPEN, settings.logTempName);
        callState.proceed = false;
        return;
    }
    logfile.logHandle = file;
    setIdleFlush(flushLog);
}

// A work log that no program is writing was left by a call that never ended
// (the program was killed): it is moved to a free name, and the user told.
void keepUnfinishedLog() {
    FileDevice& files = fileDevice();
    const std::string name{settings.logTempName.view()};
    const FileHandle existing = files.open(name, OpenMode::READ);
    if (existing < 0) return;
    files.close(existing);
    std::string kept;
    if (!files.inUse(name) && moveToFreeWorkName(files, name, kept)) showNoticeWithName(LEFTOVER_KEPT, kept);
}

// Puts the held-back bytes on the disk and lets the file go.
void closeHandle() {
    flushLog();
    fileDevice().close(logfile.logHandle);
    logfile.logHandle = NO_FILE;
}

// The new log takes the log's name; the previous log becomes the saved copy.
void rotate() {
    FileDevice& files = fileDevice();
    files.remove(settings.logSaveName);
    // There may be no previous log to save.
    files.rename(settings.logFileName, settings.logSaveName);
    if (files.rename(settings.logTempName, settings.logFileName) < 0)
        showNoticeWithName(CANNOT_RENAME, settings.logTempName);
}

}  // namespace

void logChar(std::uint8_t byte) {
    if (!callState.loggingOn || logfile.logHandle == NO_FILE || byte == BACKSPACE) return;
    if (putByte(byte)) {
        logfile.logWritten = true;
    } else {
        logWriteFailed();
    }
}

LogTextResult logText(std::string_view text) {
    if (logfile.logHandle == NO_FILE) return LOG_NOT_WRITTEN;
    for (char byte : untilNul(text)) {
        if (!putByte(static_cast<std::uint8_t>(byte))) {
            logWriteFailed();
            return LOG_NOT_WRITTEN;
        }
    }
    return LOG_WRITTEN;
}

void openLogFile() {
    if (logfile.logHandle != NO_FILE) return;
    if (callState.goingBackOnline) settings.appendLog = true;
    logfile.logWritten = false;
    if (settings.appendLog) {
        settings.logTempName = settings.logFileName.view();
        reopenLogFile();
        return;
    }
    // The previous log must not be saved over itself.
    if (settings.logFileName.view() == settings.logSaveName.view())
        settings.logSaveName = logNameWithExtension(settings.logFileName, ".OLD");
    keepUnfinishedLog();
    // Another program's log may be open under the work name: this one takes a free one.
    std::string workName{settings.logTempName.view()};
    const FileHandle file = createWorkFile(fileDevice(), workName);
    settings.logTempName = workName;
    startLog(file);
}

void reopenLogFile() {
    if (logfile.logHandle != NO_FILE) return;
    startLog(fileDevice().append(settings.logTempName));
}

void closeLogFile() {
    if (logfile.logHandle == NO_FILE) return;
    callState.loggingOn = false;
    closeHandle();
    if (settings.appendLog) return;
    if (!logfile.logWritten) {
        // A call that logged nothing leaves the previous log alone.
        fileDevice().remove(settings.logTempName);
        return;
    }
    rotate();
}

void closeLogForReading() {
    if (logfile.logHandle != NO_FILE) closeHandle();
}

void flushLog() {
    if (logfile.logHandle == NO_FILE || logfile.pending.empty()) return;
    if (!writePending()) logWriteFailed();
}

void resetLogfile() {
    if (logfile.logHandle != NO_FILE) fileDevice().close(logfile.logHandle);
    logfile = Logfile{};
}
