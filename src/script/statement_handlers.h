// Executing a statement: each keyword has a handler in the table of
// statement_table.cpp, or none. A keyword without a handler is still a valid
// keyword: its statement is read and does nothing.
//
// To add statements: write the handlers in a file of their own, declare them
// in its header, and put each one on its keyword's line of the table.
// A handler sees the statement after any question or "!" has been answered;
// it works on the program-wide records (settings, callState, controlFile).
// A handler that ends the script calls stop(controlFile) (script/control_file.h).
#pragma once

#include "script/statement.h"

using StatementHandler = void (*)(const Statement& statement);

// nullptr when the keyword has no handler (and for UNKNOWN and NONE).
StatementHandler statementHandler(Keyword keyword);

// Runs the statement's handler; an unknown keyword shows
// "Keyword <token> is not valid--ignored".
void executeStatement(const Statement& statement);
