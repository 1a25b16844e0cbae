// The statements that set the fields of the session settings.
#pragma once

#include "script/statement.h"

// Serial line.
void baudStatement(const Statement& statement);
// BITS: "7" gives seven data bits and any other non-empty value eight.
void bitsStatement(const Statement& statement);
void stopsStatement(const Statement& statement);
void parityStatement(const Statement& statement);
// PORT ends on port 0 or 1 only, whatever the value.
void portStatement(const Statement& statement);
void handshakeStatement(const Statement& statement);

// Modem and dialing.
void modemStatement(const Statement& statement);
// NUMBER and INTERA keep their upper-cased value uncut; PREFIX and SUFFIX are upper-cased and cut
// to 32 characters.
void numberStatement(const Statement& statement);
void interactiveStatement(const Statement& statement);
void prefixStatement(const Statement& statement);
void suffixStatement(const Statement& statement);
// PREMOD, POSTMO, INIT, INIT2 and HANGCO keep the case as written, cut to 32; INIT NONE and INIT2
// NONE clear the string.
void preModemStatement(const Statement& statement);
void postModemStatement(const Statement& statement);
void initStatement(const Statement& statement);
void init2Statement(const Statement& statement);
void hangupCommandStatement(const Statement& statement);
void useDtrStatement(const Statement& statement);
// TRY keeps at least one try.
void tryStatement(const Statement& statement);
void atDelayStatement(const Statement& statement);

// Service and log-on.
void serviceStatement(const Statement& statement);
// NETWOR ignores an unknown word.
void networkStatement(const Statement& statement);
void hostStatement(const Statement& statement);
// ATTEN adds to the attention string on each statement, and an empty one clears it.
void attentionStatement(const Statement& statement);
void terminalStatement(const Statement& statement);
void userStatement(const Statement& statement);
// ANSW writes the user id, the same field as USER.
void answerBackStatement(const Statement& statement);
void passwordStatement(const Statement& statement);
void logonStatement(const Statement& statement);
// PROMPT adds one character per statement.
void promptStatement(const Statement& statement);
void firstStatement(const Statement& statement);
void autoLogonStatement(const Statement& statement);

// Terminal.
void duplexStatement(const Statement& statement);
void addLineFeedStatement(const Statement& statement);
void emulationStatement(const Statement& statement);
void graphicsStatement(const Statement& statement);
void charsetStatement(const Statement& statement);
void fullScreenStatement(const Statement& statement);
void lineDelayStatement(const Statement& statement);

// Capture and transfer.
void logFileStatement(const Statement& statement);
void appendStatement(const Statement& statement);
void loggingStatement(const Statement& statement);
void printStatement(const Statement& statement);  // PRINT and HARDC
void fileSendStatement(const Statement& statement);
void protocolStatement(const Statement& statement);

// FK1, FK2R, FK1,LABEL: the user keys of the second function-key set.
void functionKeyStatement(const Statement& statement);
