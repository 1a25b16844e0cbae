// The cancel key of a CIS A transfer.
#pragma once

enum [[nodiscard]] CancelKey : int {
    NO_CANCEL_KEY = 0,
    CANCEL_KEY_PRESSED = 1,
};

// Takes the waiting keys one by one, throwing the others away, until F10
// (CANCEL_KEY_PRESSED) or none is left (NO_CANCEL_KEY).
CancelKey cancelKeyPressed();
