/*
 * Turns a statement's keyword token into a Keyword by testing stored prefixes in table order. The
 * first prefix the token begins with decides, so a keyword that starts with a shorter one must
 * stand before it: ENDIF before END, IFNOT before IF, INIT2 before INIT.
 */
#include "script/keyword_table.h"

#include <array>

#include "records/keyed_table.h"

namespace {

// The stored prefixes, in table order: a word is the first keyword it begins with.
constexpr std::array<KeyedEntry<Keyword, std::string_view>, KEYWORD_COUNT> prefixes = {{
    {Keyword::ADDLF, "ADDLF"}, {Keyword::ANSW, "ANSW"}, {Keyword::APPEND, "APPEND"},
    {Keyword::ATDELA, "ATDELA"}, {Keyword::ATTEN, "ATTEN"}, {Keyword::AUTOLO, "AUTOLO"},
    {Keyword::BAUD, "BAUD"}, {Keyword::BITS, "BITS"}, {Keyword::CALL, "CALL"},
    {Keyword::CHARSE, "CHARSE"},
    {Keyword::CLS, "CLS"}, {Keyword::DUPLEX, "DUPLEX"}, {Keyword::ELSE, "ELSE"},
    {Keyword::EMUL, "EMUL"}, {Keyword::ENDIF, "ENDIF"}, {Keyword::END, "END"},
    {Keyword::EXIT, "EXIT"}, {Keyword::FILESE, "FILESE"}, {Keyword::FILETY, "FILETY"},
    {Keyword::FIRST, "FIRST"}, {Keyword::FK, "FK"}, {Keyword::FULLS, "FULLS"},
    {Keyword::GOTO, "GOTO"}, {Keyword::GRAPH, "GRAPH"}, {Keyword::HANDSH, "HANDSH"},
    {Keyword::HANGCO, "HANGCO"}, {Keyword::HANGUP, "HANGUP"}, {Keyword::HARDC, "HARDC"},
    {Keyword::HOLD, "HOLD"}, {Keyword::HOST, "HOST"}, {Keyword::IFNOT, "IFNOT"},
    {Keyword::IF, "IF"}, {Keyword::INCLUD, "INCLUD"}, {Keyword::INIT2, "INIT2"},
    {Keyword::INIT, "INIT"}, {Keyword::INTERA, "INTERA"}, {Keyword::LABEL, "LABEL"},
    {Keyword::LINEDE, "LINEDE"}, {Keyword::LOGFIL, "LOGFIL"}, {Keyword::LOGGIN, "LOGGIN"},
    {Keyword::LOGON, "LOGON"}, {Keyword::MODEM, "MODEM"}, {Keyword::NETWOR, "NETWOR"},
    {Keyword::NUMBER, "NUMBER"}, {Keyword::PARITY, "PARITY"}, {Keyword::PASSW, "PASSW"},
    {Keyword::PAUSE, "PAUSE"}, {Keyword::PORT, "PORT"}, {Keyword::POSTMO, "POSTMO"},
    {Keyword::PREFIX, "PREFIX"}, {Keyword::PREMOD, "PREMOD"}, {Keyword::PRINT, "PRINT"},
    {Keyword::PROMPT, "PROMPT"}, {Keyword::PROTOC, "PROTOC"}, {Keyword::QUIET, "QUIET"},
    {Keyword::SAY, "SAY"}, {Keyword::SEND, "SEND"}, {Keyword::SERVIC, "SERVIC"},
    {Keyword::STOPS, "STOPS"}, {Keyword::SUFFIX, "SUFFIX"}, {Keyword::TERM, "TERM"},
    {Keyword::TRY, "TRY"}, {Keyword::USEDTR, "USEDTR"}, {Keyword::USER, "USER"},
    {Keyword::WAIT, "WAIT"},
}};
// lookUpKeyword returns the position cast to Keyword, not the stored key, so each entry must sit
// at its enumerator's value; this is checked when building.
static_assert(isKeyedInOrder(prefixes));

}  // namespace

// A token only has to begin with a prefix: "INCLUDE" gives INCLUD and "WAITING" gives WAIT, while
// "ENDX" fails ENDIF and falls through to END. An empty token begins with no prefix, so it gives
// UNKNOWN.
Keyword lookUpKeyword(std::string_view token) {
    for (int index = 0; index < KEYWORD_COUNT; ++index) {
        if (token.starts_with(prefixes[index].value)) return static_cast<Keyword>(index);
    }
    return Keyword::UNKNOWN;
}
