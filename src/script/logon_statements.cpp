// The service, the network and the log-on strings: SERVIC NETWOR HOST ATTEN
// TERM USER ANSW PASSW LOGON PROMPT FIRST AUTOLO.
#include "records/session_settings.h"
#include "records/value_names.h"
#include "script/setting_statements.h"
#include "script/statement_values.h"

namespace {

constexpr std::size_t LOGON_FIELD_LENGTH = 32;
constexpr std::size_t PASSWORD_LENGTH = 60;
// A CR or ^ item is still added at 31 characters, reaching 32; plain text is only added when the
// total stays within 31.
constexpr std::size_t ATTENTION_LIMIT = 31;  // longest attention that still takes more

}  // namespace

void serviceStatement(const Statement& statement) {
    const std::string_view value = statement.upper.view();
    if (value.empty()) {
        // An empty SERVIC resets the service and applies no profile.
        settings.service = ServiceType::UNKNOWN;
        return;
    }
    const int code = matchPrefix(valueNames.serviceWords, value);
    // A match at index 0 counts, like no match, as a service of its own.
    if (code > 0) {
        settings.service = static_cast<ServiceType>(code);
        applyServiceProfile();
        return;
    }
    // A service of its own: called as a plain remote system under its own name.
    settings.service = ServiceType::STD;
    // Only this path stores a service name, and it applies no service profile.
    settings.serviceName = value;
}

void networkStatement(const Statement& statement) {
    const std::string_view value = statement.upper.view();
    if (value.empty()) return;
    const int code = matchPrefix(valueNames.networkWords, value);
    // Unlike SERVIC, an unknown network word changes nothing, and index 0 is accepted.
    if (code < 0) return;
    settings.network = static_cast<NetworkType>(code);
    applyNetworkProfile();
}

void hostStatement(const Statement& statement) {
    if (statement.raw.empty()) return;
    // The host id keeps the case as written and is cut with a CR, as are TERM, USER and PASSW.
    settings.hostId = cutWith(statement.raw.view(), LOGON_FIELD_LENGTH, "\r");
}

// Each ATTEN line adds to the attention string; an empty one clears it.
void attentionStatement(const Statement& statement) {
    const std::string_view raw = statement.raw.view();
    const std::string_view upper = statement.upper.view();
    if (raw.empty()) {
        settings.attention.clear();
        return;
    }
    if (settings.attention.size() > ATTENTION_LIMIT) return;
    // The upper-cased value is compared, so "return" and "Cr" work too.
    if (upper == "RETURN" || upper == "CR") {
        settings.attention.append("\r");
    } else if (raw[0] == '^') {
        // Only a caret and one character are taken; "^" alone or "^AB" is ignored.
        if (raw.size() != 2) return;
        // "^^" adds a caret itself; "^M" and "^m" both add 0x0D, since 0x4D and 0x6D each keep
        // 0x0D under the 0x1F mask.
        const char added = raw[1] == '^' ? '^' : static_cast<char>(raw[1] & 0x1F);
        settings.attention.append(std::string_view(&added, 1));
    } else {
        if (settings.attention.size() + raw.size() > ATTENTION_LIMIT) return;
        settings.attention.append(raw);
    }
}

void terminalStatement(const Statement& statement) {
    settings.terminalId = cutWith(statement.raw.view(), LOGON_FIELD_LENGTH, "\r");
}

void userStatement(const Statement& statement) {
    settings.userId = cutWith(statement.raw.view(), LOGON_FIELD_LENGTH, "\r");
}

// The telex answer-back.
void answerBackStatement(const Statement& statement) {
    // ANSW writes the same field as USER, upper-cased and ending in CR LF, so the later of the two
    // statements wins.
    settings.userId = cutWith(statement.upper.view(), LOGON_FIELD_LENGTH, "\r\n");
}

void passwordStatement(const Statement& statement) {
    settings.password = cutWith(statement.raw.view(), PASSWORD_LENGTH, "\r");
}

void logonStatement(const Statement& statement) {
    settings.logonString = statement.raw.view();
}

void promptStatement(const Statement& statement) {
    const std::string_view raw = statement.raw.view();
    // Each PROMPT adds only its first character, and once the field is full further ones are
    // ignored.
    if (raw.empty() || settings.promptChars.size() >= settings.promptChars.capacity()) return;
    settings.promptChars.append(raw.substr(0, 1));
}

void firstStatement(const Statement& statement) {
    const std::string_view raw = statement.raw.view();
    // An empty FIRST stores 0.
    settings.firstChar = raw.empty() ? 0 : static_cast<std::uint8_t>(raw[0]);
}

void autoLogonStatement(const Statement& statement) {
    settings.autoLogon = switchValue(statement.upper.view());
}
