/*
 * Shows "Going back online" on the status line while returning to a call, else the title.
 */
#include "modem/call_status.h"

#include "console/screen.h"
#include "core/session_settings.h"

void showTitle() {
    showStatus("\x03Linkwell");
}

void showCallStatus() {
    if (callState.goingBackOnline) {
        showStatus("\x03Going back online");
    } else {
        showTitle();
    }
}
