// Dialing with redials: the dial command, the wait for the modem's result
// with the dialing keys, and the attempts a call is given.
#pragma once

#include <string>
#include <string_view>

// The outcome of one dial attempt.
enum class [[nodiscard]] DialResult : int {
    CONNECTED = 0,   // "CONNECT" seen, or F8 (go online) pressed
    BUSY = 1,        // "BUSY" seen
    FAILED = 2,      // RING, NO CARRIER, ERROR or NO DIALTONE seen, or no result in time
    REDIAL = 4,      // F6 pressed
    ABANDONED = -3,  // F10, F5 answered with F5 (voice), or the modem check failed
};

// The outcome of all the attempts of a call.
enum class [[nodiscard]] DialOutcome : int {
    CONNECTED = 0,
    ALL_TRIES_USED = 1,  // "Linkwell offline" is on the status line
    ABANDONED = -3,
};

// The status line shown while the modem dials: the service, the logfile and
// the printer.
std::string dialingStatusText();

// The pre-modem string, the modem check, then up to settings.dialTries dial
// commands (F6 grants one more, for the rest of the run). ABANDONED clears
// proceed; after ALL_TRIES_USED the caller does.
DialOutcome dialAttempts(std::string_view number, std::string_view statusText);

// Up to 60 one-second turns looking for the modem's result, with the dialing
// key bar and the turn count on the status line. The result words count only
// after the modem's echo of the command line.
DialResult awaitDialResult(std::string_view statusText, std::string_view commandLine);
