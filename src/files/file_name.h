// Checking and normalising a DOS file name as typed or written in a statement.
#pragma once

#include <string>
#include <string_view>

// True when the name is usable; normalised then holds it upper-cased, with
// leading blanks and bytes above 0x7F dropped, cut at the first blank or LF
// after the name. Empty names, names over 64 characters and names with "*"
// or "?" are not usable.
bool isValidFileName(std::string_view name, std::string& normalised);
