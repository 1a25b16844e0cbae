// The statements that talk to the remote system: placing the call, waiting
// for its texts, answering them, pauses, and hanging up.
//
// A key pressed during a dialogue is the user taking over the call: WAIT,
// SEND and QUIET find it waiting and stop the script, leaving the key for
// the online session; PAUSE ends early on it and leaves it waiting.
#pragma once

#include "script/statement.h"

void callStatement(const Statement& statement);
void hangupStatement(const Statement& statement);
void waitStatement(const Statement& statement);
void sendStatement(const Statement& statement);
void pauseStatement(const Statement& statement);
void quietStatement(const Statement& statement);
