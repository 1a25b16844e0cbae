/*
 * Resets each subsystem in turn for a new pass: windows closed, then capture, text sending and the
 * pass records.
 */
#include "modem/pass_reset.h"

#include "capture/capture.h"
#include "console/windows.h"
#include "records/session_settings.h"
#include "transfer/text_send.h"

void resetPassDefaults() {
    closeAllWindows();
    resetCapture();
    resetTextSend();
    resetPassRecords();
}
