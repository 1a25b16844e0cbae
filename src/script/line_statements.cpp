// BAUD, BITS, STOPS, PARITY, PORT, HANDSH.
#include "records/session_settings.h"
#include "records/value_names.h"
#include "script/setting_statements.h"
#include "script/statement_values.h"

void baudStatement(const Statement& statement) {
    const std::string_view value = statement.upper.view();
    // An empty BAUD keeps the previous speed and its text.
    if (value.empty()) return;
    // The port checks the speed when it is opened.
    settings.baud = static_cast<std::uint16_t>(statementNumber(value));
    // The value is also stored as written, next to its number.
    settings.baudText = value;
}

void bitsStatement(const Statement& statement) {
    const std::string_view value = statement.upper.view();
    if (value.empty()) return;
    // Any value but "7" gives eight bits, so "9" becomes 8.
    settings.dataBits = value == "7" ? 7 : 8;
}

void stopsStatement(const Statement& statement) {
    // Empty or any value but "2" gives one stop bit.
    settings.stopBits = statement.upper.view() == "2" ? 2 : 1;
}

void parityStatement(const Statement& statement) {
    const int code = matchExact(valueNames.parityWords, statement.upper.view());
    // A word not in the list leaves the parity unchanged.
    if (code >= 0) settings.parity = static_cast<Parity>(code);
}

void portStatement(const Statement& statement) {
    const std::string_view value = statement.upper.view();
    if (value.empty()) return;
    int port = settings.port;
    if (value == "COM1") {
        port = 0;
    } else if (value == "COM2") {
        port = 1;
    } else if (value[0] >= '0' && value[0] <= '9') {
        // A digit counts from 1: "1" gives 0 and "2" gives 1.
        port = value[0] - '1';
    }
    // Every other result folds to 0: "3" becomes 2 and then port 0, and other text keeps the old
    // port, folded the same way.
    settings.port = port == 1 ? 1 : 0;
}

void handshakeStatement(const Statement& statement) {
    // Anything not starting with XON, empty included, selects RTS/CTS.
    settings.handshake = statement.upper.view().starts_with("XON") ? HandshakeMode::XON_XOFF
                                                                    : HandshakeMode::RTS_CTS;
}
