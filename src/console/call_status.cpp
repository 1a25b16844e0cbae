#include "console/call_status.h"

#include "console/screen.h"
#include "records/session_settings.h"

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
