#include "transfer/cancel_key.h"

#include "console/keyboard.h"

// Keys behind an F10 stay waiting for the next call.
CancelKey cancelKeyPressed() {
    while (keyWaiting()) {
        if (getKey() == KEY_F10) return CANCEL_KEY_PRESSED;
    }
    return NO_CANCEL_KEY;
}
