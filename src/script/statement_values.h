// Reading statement values: numbers, NO switches and cut strings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A signed decimal number: leading blanks skipped, an optional sign, digits
// up to the first non-digit; no digits gives 0. Kept in 16 bits.
std::int16_t statementNumber(std::string_view value);

// Off for exactly NO, on for anything else, the empty value included.
bool switchValue(std::string_view upper);

// At most the first `length` characters of the value, then `ending`.
std::string cutWith(std::string_view value, std::size_t length, std::string_view ending = {});
