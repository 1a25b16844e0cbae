// The logfile, the printer, the file to send and the XMODEM variant:
// LOGFIL APPEND LOGGIN PRINT/HARDC FILESE PROTOC.
#include <string>

#include "capture/log_names.h"
#include "console/prompts.h"
#include "records/session_settings.h"
#include "files/file_name.h"
#include "modem/text_sender.h"
#include "script/setting_statements.h"
#include "script/statement_values.h"

namespace {

// Send file names are cut to this length before being stored.
constexpr std::size_t SEND_FILE_NAME_LENGTH = 60;

}  // namespace

void logFileStatement(const Statement& statement) {
    // An empty value, or one met while online, leaves the log file name as it was.
    if (statement.upper.empty() || callState.online) return;
    setLogFileName(statement.upper.view());
}

void appendStatement(const Statement& statement) {
    settings.appendLog = switchValue(statement.upper.view());
}

// Before the script has dialed, the switch waits for the call to connect;
// afterwards it takes effect at once.
void loggingStatement(const Statement& statement) {
    const std::string_view value = statement.upper.view();
    // Any value but OFF or NO turns logging on, an empty value included.
    const bool on = value != "OFF" && value != "NO";
    if (settings.scriptDialed) {
        callState.loggingOn = on;
    } else {
        settings.logAtConnect = on;
    }
}

void printStatement(const Statement& statement) {
    const std::string_view value = statement.upper.view();
    // ON and OFF switch printing for this call and are heeded even online; ON has no effect unless
    // the printer is already enabled.
    if (value == "ON") {
        if (settings.printerEnabled) callState.printingOn = true;
        return;
    }
    if (value == "OFF") {
        callState.printingOn = false;
        return;
    }
    // Online, a value other than ON or OFF is ignored, so the printer cannot be enabled or renamed
    // mid-call.
    if (callState.online) return;
    if (value.empty() || value == "YES") {
        settings.printerEnabled = true;
        return;
    }
    if (value == "NO") {
        settings.printerEnabled = false;
        return;
    }
    // Any other value is taken as a printer or file name; an invalid one disables the printer
    // altogether.
    std::string name;
    if (isValidFileName(value, name)) {
        settings.printerEnabled = true;
        settings.printerName = name;
    } else {
        showNoticeWithName("       Invalid printer or print filename: ", value);
        settings.printerEnabled = false;
    }
}

void fileSendStatement(const Statement& statement) {
    const std::string_view value = statement.upper.view();
    if (value.empty()) return;
    std::string name;
    // An invalid name leaves the previous send file and its pending flag as they were.
    if (!isValidFileName(value, name)) {
        showNoticeWithName("               Invalid filename: ", value);
        return;
    }
    settings.sendFileName = cutWith(name, SEND_FILE_NAME_LENGTH);
    if (callState.online) {
        sendFileNow();
    } else {
        callState.fileSendActive = true;  // it goes out when the call starts
    }
}

void protocolStatement(const Statement& statement) {
    const std::string_view value = statement.upper.view();
    // A value beginning XMCRC or CRC selects CRC; anything else, empty included, selects checksum.
    settings.xmodemCrc = value.starts_with("XMCRC") || value.starts_with("CRC");
}
