// The logfile of a call. While the call runs the log is written into a work
// file (logTempName); when it closes, the work file takes the log's name and
// the previous log moves to the saved name, so two generations exist. With
// appendLog the log is written in place instead.
//
// Logged bytes are held in memory and reach the disk when the buffer fills,
// before the program sleeps, and when the log closes. So a flood costs one
// write per buffer, and the log on disk is complete whenever the line goes
// quiet. The sleep is the keyboard layer's: once a log is open, getKey and
// idleWait call flushLog before they block. A loop that waits must sleep
// through them (every wait of the program does); one that blocks any other
// way calls flushLog first.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "files/file_device.h"

struct Logfile {
    FileHandle logHandle = NO_FILE;
    bool logWritten = false;  // a byte has gone into the log since it was opened
    bool logFailed = false;   // opening or writing the log has failed in this call
    std::string pending;      // logged bytes not yet on the disk
};

extern Logfile logfile;

// A byte of session text, while callState.loggingOn; backspace never goes in.
void logChar(std::uint8_t byte);
enum [[nodiscard]] LogTextResult : int {
    LOG_NOT_WRITTEN = 0,  // no log is open, or the disk refused the bytes
    LOG_WRITTEN = 1,
};
// Bytes up to the first NUL, whatever loggingOn says and unfiltered (a Snap
// Shot). The caller sets logWritten.
LogTextResult logText(std::string_view text);

// Call set-up: the work file is made new (createWorkFile; a work log left by
// a call that never ended is first moved to a free name, and the user told);
// with appendLog, or when going back online, the log itself is opened for
// appending. A failure shows a notice and clears callState.proceed.
void openLogFile();
// Opens logTempName for appending (created when missing), after
// closeLogForReading or from openLogFile; fails like openLogFile.
void reopenLogFile();
// End of the call: closes the log and keeps it under logFileName (the
// previous log becomes logSaveName); a call that logged nothing leaves no file.
void closeLogFile();
// Puts everything logged so far on the disk and closes the file without
// renaming anything, so it can be read; reopenLogFile goes on after it.
void closeLogForReading();
// Writes the held-back bytes. A disk that does not take them all (a full
// disk) brings up the "Logfile Error" screen, which ends the session with
// the line left up.
void flushLog();

// The start of a pass: the log of the last call is forgotten.
void resetLogfile();
