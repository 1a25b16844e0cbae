// The answer to device failures: a band across the top three rows asks the
// user to retry the failed request or give it up, and the rows are put back
// afterwards.
#pragma once

// DOS critical-error codes (the low byte of DI when DOS calls the handler).
constexpr int CRITICAL_WRITE_PROTECTED = 0;
constexpr int CRITICAL_UNKNOWN_UNIT = 1;
constexpr int CRITICAL_NOT_READY = 2;
constexpr int CRITICAL_DATA_ERROR = 4;  // one of the plain disk errors, 3..8
constexpr int CRITICAL_OUT_OF_PAPER = 9;
constexpr int CRITICAL_GENERAL_FAILURE = 12;
constexpr int CRITICAL_PRINTER_OFF_LINE = 13;

// Start-up: from now on device failures are put to the user.
void installCriticalErrorHandler();

// Shows the band for the error code and reads keys until Enter or Esc;
// 1 means retry the request, 0 fail it.
int criticalError(int dosCode);

// What a device layer calls when a request meets a device failure: the
// handler's answer once it is installed, before that 0 (the request fails).
int callCriticalErrorHandler(int dosCode);
