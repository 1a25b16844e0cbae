// What goes into a CIS A machine and what comes out of it. The machine does
// no I/O: its caller owns the line, the keyboard, the clock and the files,
// carries out each step and answers with the next input.
//
// A step is a list of things to do, in order, followed by one need:
//   INPUT            wait as `wait` says and feed the first event it names
//   a file need      carry it out (cisAFileStep) and feed the answer
//   ASK_OVERWRITE    ask confirmOverwrite(fileName); feed ANSWER_DONE for yes
//   ASK_UPLOAD       ask whether fileName may go to the host; feed ANSWER_DONE for yes
//   FINISHED         the machine is done; `result` is its result
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

enum class CisADo : std::uint8_t {
    SEND,           // text: bytes for the line, as they are
    SEND_STRING,    // text: for the line through the string sender
    SHOW_LINE,      // text: printed at column 0 of a new screen line
    NEW_LINE,       // the screen goes to a new line
    NOTICE,         // text: a notice that waits for Esc
    CAPTURE,        // text: shown and copied to the logfile and printer
    RECORD_COUNT,   // number: the "Record" counter of the status line
    RESEND_COUNT,   // number: the "Re-sends" counter
    DISCARD_INPUT,  // number: hundredths during which received bytes are thrown away (a key ends it)
};

struct CisADoing {
    CisADo what = CisADo::SEND;
    std::string text;
    std::uint16_t number = 0;
};

enum class CisANeed : std::uint8_t {
    INPUT,
    OPEN_WORK_FILE,    // create workFileName (or a free name like it, the answer's data); tell whether fileName exists
    ASK_OVERWRITE,     // fileName
    ASK_UPLOAD,        // fileName
    WRITE_DATA,        // data to the work file
    CLOSE_WORK_FILE,   // close it; when that fails, delete it
    DELETE_WORK_FILE,  // close it if open, delete workFileName
    INSTALL_FILE,      // delete fileName, rename workFileName to fileName
    OPEN_TO_READ,      // fileName; ANSWER_FAILED_FILE_EXISTS when it is there but does not open
    READ_DATA,         // up to count bytes of the file open for reading; ANSWER_FAILED when it does not read
    CLOSE_FILE,        // the file open for reading
    FINISHED,
};

// The events one INPUT need listens for, tested in this order on each poll:
// cancelKey (cancelKeyPressed reports F10), carrier (the carrier is gone),
// then, when byte is false, nothing more (feed CHECKED); otherwise a received
// byte, then, in the same poll, anyKey (a key waiting, left for the caller),
// then the time-out.
struct CisAWait {
    bool cancelKey = false;
    bool carrier = false;
    bool byte = true;
    bool anyKey = false;
    std::uint16_t restartTimer = 0;  // not 0: (re)start the time-out with these hundredths now
};

struct CisAStep {
    std::vector<CisADoing> doings;
    CisANeed need = CisANeed::INPUT;
    CisAWait wait;
    std::string fileName;
    std::string workFileName;
    std::string data;        // WRITE_DATA
    std::size_t count = 0;   // READ_DATA
    int result = 0;          // FINISHED
};

enum class CisAEvent : std::uint8_t {
    BYTE,
    F10_PRESSED,
    CARRIER_LOST,
    KEY_WAITING,
    TIMEOUT,
    CHECKED,  // the checks of a wait without a byte found nothing
    ANSWER,   // to a need other than INPUT
};

enum CisAAnswer : int {
    ANSWER_FAILED = 0,              // also "no" to ASK_OVERWRITE
    ANSWER_DONE = 1,                // also "yes"
    ANSWER_DONE_FILE_EXISTS = 2,    // OPEN_WORK_FILE: a file named fileName exists
    ANSWER_FAILED_NOT_DELETED = 3,  // CLOSE_WORK_FILE: not closed, and not deleted either
    ANSWER_FAILED_FILE_EXISTS = 4,  // OPEN_TO_READ: the file is there but cannot be read
};

struct CisAInput {
    CisAEvent event = CisAEvent::BYTE;
    std::uint8_t byte = 0;
    CisAAnswer answer = ANSWER_FAILED;
    // READ_DATA: the bytes read (none at the end); OPEN_WORK_FILE:
    // the name the work file was made under (none: the name asked for).
    std::string data;
};

inline CisAInput cisAByte(std::uint8_t byte) {
    return {CisAEvent::BYTE, byte, ANSWER_FAILED, {}};
}
inline CisAInput cisAEvent(CisAEvent event) {
    return {event, 0, ANSWER_FAILED, {}};
}
inline CisAInput cisAAnswer(CisAAnswer answer, std::string data = {}) {
    return {CisAEvent::ANSWER, 0, answer, std::move(data)};
}
