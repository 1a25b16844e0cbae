#include "script/keyword_table.h"

#include <array>

namespace {

constexpr std::array<std::string_view, KEYWORD_COUNT> prefixes = {
    "ADDLF",  "ANSW",   "APPEND", "ATDELA", "ATTEN",  "AUTOLO", "BAUD",   "BITS",
    "CALL",   "CLS",    "DUPLEX", "ELSE",   "EMUL",   "ENDIF",  "END",    "EXIT",
    "FILESE", "FILETY", "FIRST",  "FK",     "FULLS",  "GOTO",   "GRAPH",  "HANDSH",
    "HANGCO", "HANGUP", "HARDC",  "HOLD",   "HOST",   "IFNOT",  "IF",     "INCLUD",
    "INIT2",  "INIT",   "INTERA", "LABEL",  "LINEDE", "LOGFIL", "LOGGIN", "LOGON",
    "MODEM",  "NETWOR", "NUMBER", "PARITY", "PASSW",  "PAUSE",  "PORT",   "POSTMO",
    "PREFIX", "PREMOD", "PRINT",  "PROMPT", "PROTOC", "QUIET",  "SAY",    "SEND",
    "SERVIC", "STOPS",  "SUFFIX", "TERM",   "TRY",    "USEDTR", "USER",   "WAIT",
};

static_assert(prefixes[static_cast<int>(Keyword::INCLUD)] == "INCLUD");
static_assert(prefixes[static_cast<int>(Keyword::WAIT)] == "WAIT");

}  // namespace

Keyword lookUpKeyword(std::string_view token) {
    for (int index = 0; index < KEYWORD_COUNT; ++index) {
        if (token.starts_with(prefixes[index])) return static_cast<Keyword>(index);
    }
    return Keyword::UNKNOWN;
}
