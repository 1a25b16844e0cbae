/*
 * Maps keywords to handlers through a constexpr array indexed by the keyword's numeric value, and
 * runs statements through it. executeStatement reports an unknown keyword on the screen. For any
 * other keyword it calls the handler found by statementHandler, and does nothing when that entry
 * is nullptr.
 */
#include <array>
#include <string>

#include "console/screen.h"
#include "records/keyed_table.h"
#include "script/control_file.h"
#include "script/dialogue_statements.h"
#include "script/flow_statements.h"
#include "script/setting_statements.h"
#include "script/statement_handlers.h"

namespace {

// One line per keyword, in table order. nullptr: the statement does nothing
// by its definition (LABEL, ENDIF, FILETY).
constexpr std::array<KeyedEntry<Keyword, StatementHandler>, KEYWORD_COUNT> handlers = {{
    {Keyword::ADDLF, addLineFeedStatement},
    {Keyword::ANSW, answerBackStatement},
    {Keyword::APPEND, appendStatement},
    {Keyword::ATDELA, atDelayStatement},
    {Keyword::ATTEN, attentionStatement},
    {Keyword::AUTOLO, autoLogonStatement},
    {Keyword::BAUD, baudStatement},
    {Keyword::BITS, bitsStatement},
    {Keyword::CALL, callStatement},
    {Keyword::CHARSE, charsetStatement},
    {Keyword::CLS, clsStatement},
    {Keyword::DUPLEX, duplexStatement},
    {Keyword::ELSE, elseStatement},
    {Keyword::EMUL, emulationStatement},
    {Keyword::ENDIF, nullptr},  // nothing to do
    {Keyword::END, endStatement},
    {Keyword::EXIT, exitStatement},
    {Keyword::FILESE, fileSendStatement},
    {Keyword::FILETY, nullptr},  // accepted; it changes nothing
    {Keyword::FIRST, firstStatement},
    {Keyword::FK, functionKeyStatement},
    {Keyword::FULLS, fullScreenStatement},
    {Keyword::GOTO, gotoStatement},
    {Keyword::GRAPH, graphicsStatement},
    {Keyword::HANDSH, handshakeStatement},
    {Keyword::HANGCO, hangupCommandStatement},
    {Keyword::HANGUP, hangupStatement},
    {Keyword::HARDC, printStatement},
    {Keyword::HOLD, holdStatement},
    {Keyword::HOST, hostStatement},
    {Keyword::IFNOT, ifNotStatement},
    {Keyword::IF, ifStatement},
    {Keyword::INCLUD, includeStatement},
    {Keyword::INIT2, init2Statement},
    {Keyword::INIT, initStatement},
    {Keyword::INTERA, interactiveStatement},
    {Keyword::LABEL, nullptr},  // a jump target; nothing to do
    {Keyword::LINEDE, lineDelayStatement},
    {Keyword::LOGFIL, logFileStatement},
    {Keyword::LOGGIN, loggingStatement},
    {Keyword::LOGON, logonStatement},
    {Keyword::MODEM, modemStatement},
    {Keyword::NETWOR, networkStatement},
    {Keyword::NUMBER, numberStatement},
    {Keyword::PARITY, parityStatement},
    {Keyword::PASSW, passwordStatement},
    {Keyword::PAUSE, pauseStatement},
    {Keyword::PORT, portStatement},
    {Keyword::POSTMO, postModemStatement},
    {Keyword::PREFIX, prefixStatement},
    {Keyword::PREMOD, preModemStatement},
    {Keyword::PRINT, printStatement},
    {Keyword::PROMPT, promptStatement},
    {Keyword::PROTOC, protocolStatement},
    {Keyword::QUIET, quietStatement},
    {Keyword::SAY, sayStatement},
    {Keyword::SEND, sendStatement},
    {Keyword::SERVIC, serviceStatement},
    {Keyword::STOPS, stopsStatement},
    {Keyword::SUFFIX, suffixStatement},
    {Keyword::TERM, terminalStatement},
    {Keyword::TRY, tryStatement},
    {Keyword::USEDTR, useDtrStatement},
    {Keyword::USER, userStatement},
    {Keyword::WAIT, waitStatement},
}};
// statementHandler indexes the array by the keyword's value, so it finds the right handler only if
// entry i holds keyword i; this compile-time check is there for that order.
static_assert(isKeyedInOrder(handlers));

}  // namespace

StatementHandler statementHandler(Keyword keyword) {
    const int index = static_cast<int>(keyword);
    // A value outside the table's range yields nullptr instead of reading past the array.
    if (index < 0 || index >= KEYWORD_COUNT) return nullptr;
    // HARDC and PRINT share printStatement, so both keywords act the same.
    return handlers[index].value;
}

void executeStatement(const Statement& statement) {
    // This is checked before the lookup, so an unknown keyword is reported, while a known keyword
    // without a handler passes silently.
    if (statement.keyword == Keyword::UNKNOWN) {
        printOnNextLine(0, "Keyword " + std::string(statement.token.view()) + " is not valid--ignored");
        return;
    }
    // Entries holding nullptr (LABEL, ENDIF, FILETY) and out-of-range keywords fall through with
    // nothing done.
    if (const StatementHandler handler = statementHandler(statement.keyword)) handler(statement);
}
