// The statements that steer the script: jumps, tests on the held value, the
// ends of the script, and the menu's SAY and CLS.
#pragma once

#include <string_view>

#include "script/statement.h"

// The test of IF and IFNOT: the value without one leading "=" matches an
// empty held value when empty, the same digits when all digits, and
// otherwise any held value that begins with it.
bool heldValueMatches(std::string_view held, std::string_view value);

void gotoStatement(const Statement& statement);
void holdStatement(const Statement& statement);
void ifStatement(const Statement& statement);
void ifNotStatement(const Statement& statement);
void elseStatement(const Statement& statement);
void endStatement(const Statement& statement);
void exitStatement(const Statement& statement);
void sayStatement(const Statement& statement);
void clsStatement(const Statement& statement);
