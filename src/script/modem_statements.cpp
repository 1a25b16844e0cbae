// MODEM and the dialing statements: NUMBER INTERA PREFIX SUFFIX PREMOD POSTMO
// INIT INIT2 HANGCO USEDTR TRY ATDELA.
#include "records/session_settings.h"
#include "script/setting_statements.h"
#include "script/statement_values.h"

namespace {

constexpr std::size_t MODEM_STRING_LENGTH = 32;

// INIT and INIT2: NONE sends no set-up string at all.
template <typename Field>
void setInitString(Field& field, const Statement& statement) {
    // The upper-cased value is compared, so "none" also clears the string; any other value keeps
    // its case as written.
    if (statement.upper.view() == "NONE") {
        field.clear();
    } else {
        field = cutWith(statement.raw.view(), MODEM_STRING_LENGTH);
    }
}

}  // namespace

void modemStatement(const Statement& statement) {
    const std::string_view value = statement.upper.view();
    // HAYES2 is tested before HAYE, which it also begins with, and only sets the flag, leaving the
    // modem kind as it was.
    if (value.starts_with("HAYES2")) {
        settings.hayes2400 = true;
    } else if (value.starts_with("HAYE") || value.starts_with("AUTO")) {
        settings.modemKind = ModemKind::AUTO;
    } else if (value.starts_with("ANSW")) {
        settings.modemKind = ModemKind::ANSWER;
    } else if (value.starts_with("ACOU")) {
        settings.modemKind = ModemKind::ACOUSTIC;
    } else if (value.starts_with("DIRE")) {
        settings.modemKind = ModemKind::DIRECT;
        // DIRECT also forces RTS/CTS, over an earlier HANDSH; a later HANDSH changes it again.
        settings.handshake = HandshakeMode::RTS_CTS;
    } else {
        // Unknown or empty words fall back to AUTO, and the 2400 profile is applied after every
        // MODEM.
        settings.modemKind = ModemKind::AUTO;
    }
    applyHayes2400Profile();
}

void numberStatement(const Statement& statement) {
    // NUMBER and INTERA store the whole upper-cased value, uncut.
    settings.phoneNumber = statement.upper.view();
}

void interactiveStatement(const Statement& statement) {
    settings.interactiveNumber = statement.upper.view();
}

void prefixStatement(const Statement& statement) {
    settings.dialPrefix = cutWith(statement.upper.view(), MODEM_STRING_LENGTH);
}

void suffixStatement(const Statement& statement) {
    // The suffix gets a CR after it, the prefix does not; both are upper-cased.
    settings.dialSuffix = cutWith(statement.upper.view(), MODEM_STRING_LENGTH, "\r");
}

void preModemStatement(const Statement& statement) {
    settings.preModem = cutWith(statement.raw.view(), MODEM_STRING_LENGTH);
}

void postModemStatement(const Statement& statement) {
    settings.postModem = cutWith(statement.raw.view(), MODEM_STRING_LENGTH);
}

void initStatement(const Statement& statement) {
    setInitString(settings.initString, statement);
}

void init2Statement(const Statement& statement) {
    setInitString(settings.init2String, statement);
}

void hangupCommandStatement(const Statement& statement) {
    settings.hangupCommand = cutWith(statement.raw.view(), MODEM_STRING_LENGTH, "\r");
}

void useDtrStatement(const Statement& statement) {
    settings.hangupByDtr = switchValue(statement.upper.view());
}

void tryStatement(const Statement& statement) {
    const std::string_view value = statement.upper.view();
    if (value.empty()) return;
    const std::int16_t tries = statementNumber(value);
    // Zero or a negative count becomes 1; an empty value keeps the old count.
    settings.dialTries = tries < 1 ? std::int16_t{1} : tries;
}

// The value is in tenths of a second.
void atDelayStatement(const Statement& statement) {
    // Example: "5" gives atDelay 50.
    settings.atDelay = static_cast<std::int16_t>(statementNumber(statement.upper.view()) * 10);
}
