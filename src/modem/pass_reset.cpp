#include "modem/pass_reset.h"

#include "console/windows.h"
#include "records/session_settings.h"
#include "transfer/text_send.h"

void resetPassDefaults() {
    closeAllWindows();
    resetTextSend();
    resetPassRecords();
}
