// The keyword table: 65 stored prefixes, searched in order, so that the first
// prefix a word begins with selects it (ENDIF before END, IFNOT before IF).
#pragma once

#include <cstdint>
#include <string_view>

// A keyword's value is its position in the table.
enum class Keyword : std::int16_t {
    UNKNOWN = -2,  // the word begins with no stored prefix
    NONE = -1,     // nothing to execute
    ADDLF = 0, ANSW, APPEND, ATDELA, ATTEN, AUTOLO, BAUD, BITS,
    CALL, CHARSE, CLS, DUPLEX, ELSE, EMUL, ENDIF, END, EXIT,
    FILESE, FILETY, FIRST, FK, FULLS, GOTO, GRAPH, HANDSH,
    HANGCO, HANGUP, HARDC, HOLD, HOST, IFNOT, IF, INCLUD,
    INIT2, INIT, INTERA, LABEL, LINEDE, LOGFIL, LOGGIN, LOGON,
    MODEM, NETWOR, NUMBER, PARITY, PASSW, PAUSE, PORT, POSTMO,
    PREFIX, PREMOD, PRINT, PROMPT, PROTOC, QUIET, SAY, SEND,
    SERVIC, STOPS, SUFFIX, TERM, TRY, USEDTR, USER, WAIT,
};

constexpr int KEYWORD_COUNT = 65;

// The token must already be in upper case with bit 7 cleared.
Keyword lookUpKeyword(std::string_view token);
