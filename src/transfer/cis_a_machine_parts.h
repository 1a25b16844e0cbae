// Inside the CIS A machine: the steps both roles build, and each role's
// handling of an input.
#pragma once

#include <string>
#include <string_view>

#include "transfer/cis_a_machine.h"

void doText(CisAStep& step, CisADo what, std::string_view text);
void doNumber(CisAStep& step, CisADo what, std::uint16_t number);
void doSendByte(CisAStep& step, std::uint8_t byte);
void awaitBytes(CisAStep& step, bool cancelKey);
void needFile(CisAStep& step, CisANeed need, std::string_view fileName, std::string_view workFileName = {});
void needRead(CisAMachine& machine, CisAStep& step, std::size_t count);
// Closes the file open for reading, then ends with result.
void closeThenEnd(CisAMachine& machine, CisAStep& step, int result);
void finish(CisAMachine& machine, CisAStep& step, int result);
// Hands the step out, keeping its need for inputs the need does not listen for.
CisAStep handOut(CisAMachine& machine, CisAStep step);

void personalInput(CisAMachine& machine, const CisAInput& input, CisAStep& step);
void hostInput(CisAMachine& machine, const CisAInput& input, CisAStep& step);
// The end of a transfer of either side, with its result.
void endPersonal(CisAMachine& machine, CisAStep& step, int result);
void endHost(CisAMachine& machine, CisAStep& step, int result);
