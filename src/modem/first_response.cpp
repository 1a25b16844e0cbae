/*
 * Waits on a dialed call for the remote's first byte or a key, then restores the call's status
 * line and key bar, pausing in full-screen mode.
 */
#include "modem/first_response.h"

#include <string>

#include "console/call_status.h"
#include "console/key_bar.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "records/session_settings.h"
#include "serial/serial_port.h"

namespace {

constexpr std::uint16_t FULL_SCREEN_PAUSE = 50;

}  // namespace

void awaitFirstResponse() {
    // Other modem kinds skip the wait.
    if (settings.modemKind == ModemKind::AUTO) {
        std::string status = "\tIf no response from ";
        status += settings.serviceName.view();
        status += ", press \x11\xC4\xD9";
        showStatus(status);
        while (pollReceive() == 0 && !keyWaiting()) idleWait(-1);
    }
    showCallStatus();
    drawOnlineKeyBar();
    if (settings.fullScreen) delay(FULL_SCREEN_PAUSE);
}
