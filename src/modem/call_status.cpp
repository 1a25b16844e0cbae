#include "modem/call_status.h"

#include "console/screen.h"
#include "core/session_settings.h"

void showCallStatus() {
    showStatus(callState.goingBackOnline ? "\x03Going back online" : "\x03Linkwell");
}
