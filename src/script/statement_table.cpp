#include <array>
#include <string>

#include "console/screen.h"
#include "script/control_file.h"
#include "script/flow_statements.h"
#include "script/setting_statements.h"
#include "script/statement_handlers.h"

namespace {

// One line per keyword, in table order. nullptr: the statement does nothing,
// either by its definition (LABEL, ENDIF) or because its handler has not been
// written yet.
constexpr std::array<StatementHandler, KEYWORD_COUNT> handlers = {
    addLineFeedStatement,  // ADDLF
    answerBackStatement,  // ANSW
    appendStatement,   // APPEND
    atDelayStatement,  // ATDELA
    attentionStatement,  // ATTEN
    autoLogonStatement,  // AUTOLO
    baudStatement,     // BAUD
    bitsStatement,     // BITS
    nullptr,           // CALL
    clsStatement,      // CLS
    duplexStatement,   // DUPLEX
    elseStatement,     // ELSE
    emulationStatement,  // EMUL
    nullptr,           // ENDIF: nothing to do
    endStatement,      // END
    exitStatement,     // EXIT
    fileSendStatement,  // FILESE
    nullptr,           // FILETY: accepted; it changes nothing
    firstStatement,    // FIRST
    functionKeyStatement,  // FK
    fullScreenStatement,  // FULLS
    gotoStatement,     // GOTO
    graphicsStatement,  // GRAPH
    handshakeStatement,  // HANDSH
    hangupCommandStatement,  // HANGCO
    nullptr,           // HANGUP
    printStatement,    // HARDC
    holdStatement,     // HOLD
    hostStatement,     // HOST
    ifNotStatement,    // IFNOT
    ifStatement,       // IF
    includeStatement,  // INCLUD
    init2Statement,    // INIT2
    initStatement,     // INIT
    interactiveStatement,  // INTERA
    nullptr,           // LABEL: a jump target; nothing to do
    lineDelayStatement,  // LINEDE
    logFileStatement,  // LOGFIL
    loggingStatement,  // LOGGIN
    logonStatement,    // LOGON
    modemStatement,    // MODEM
    networkStatement,  // NETWOR
    numberStatement,   // NUMBER
    parityStatement,   // PARITY
    passwordStatement,  // PASSW
    nullptr,           // PAUSE
    portStatement,     // PORT
    postModemStatement,  // POSTMO
    prefixStatement,   // PREFIX
    preModemStatement,  // PREMOD
    printStatement,    // PRINT
    promptStatement,   // PROMPT
    protocolStatement,  // PROTOC
    nullptr,           // QUIET
    sayStatement,      // SAY
    nullptr,           // SEND
    serviceStatement,  // SERVIC
    stopsStatement,    // STOPS
    suffixStatement,   // SUFFIX
    terminalStatement,  // TERM
    tryStatement,      // TRY
    useDtrStatement,   // USEDTR
    userStatement,     // USER
    nullptr,           // WAIT
};

}  // namespace

StatementHandler statementHandler(Keyword keyword) {
    const int index = static_cast<int>(keyword);
    if (index < 0 || index >= KEYWORD_COUNT) return nullptr;
    return handlers[index];
}

void executeStatement(const Statement& statement) {
    if (statement.keyword == Keyword::UNKNOWN) {
        printOnNextLine(0, "Keyword " + std::string(statement.token.view()) + " is not valid--ignored");
        return;
    }
    if (const StatementHandler handler = statementHandler(statement.keyword)) handler(statement);
}
