// DUPLEX ADDLF EMUL GRAPH CHARSET FULLS LINEDE.
#include "records/session_settings.h"
#include "records/value_names.h"
#include "script/setting_statements.h"
#include "script/statement_values.h"

void duplexStatement(const Statement& statement) {
    // Only exactly HALF turns half duplex on; FULL, the empty value or anything else turns it off.
    if (statement.upper.view() == "HALF") {
        settings.halfDuplex = true;
        // Full duplex leaves addLineFeed as it was, so an ADDLF after DUPLEX HALF can turn it off
        // again.
        settings.addLineFeed = true;
    } else {
        settings.halfDuplex = false;
    }
}

void addLineFeedStatement(const Statement& statement) {
    settings.addLineFeed = switchValue(statement.upper.view());
}

void emulationStatement(const Statement& statement) {
    const std::string_view value = statement.upper.view();
    if (value == "VT52" || value == "VIDTEX") {
        settings.emulation = EmulationFamily::VIDTEX;
    } else if (value == "ANSI" || value == "VT100") {
        settings.emulation = EmulationFamily::VT100;
    } else {
        // An unrecognised or empty value turns emulation off instead of keeping the previous
        // family.
        settings.emulation = EmulationFamily::NONE;
    }
}

void graphicsStatement(const Statement& statement) {
    settings.graphics = switchValue(statement.upper.view());
}

// UTF8 or anything else: CP437.
void charsetStatement(const Statement& statement) {
    settings.charset = matchExact(valueNames.charsetWords, statement.upper.view()) == 1 ? Charset::UTF8
                                                                                        : Charset::CP437;
}

void fullScreenStatement(const Statement& statement) {
    settings.fullScreen = switchValue(statement.upper.view());
}

// The value is in tenths of a second.
void lineDelayStatement(const Statement& statement) {
    // LINEDE 5 stores 50; the product is cut to 16 bits, so -1 wraps to 65526.
    settings.lineDelay = static_cast<std::uint16_t>(statementNumber(statement.upper.view()) * 10);
}
