// Code page 437, the PC's character set, and Unicode: the glyph of each byte
// as a Unicode character, and the byte whose glyph best shows a character.
#pragma once

#include <cstdint>

// The Unicode character that shows the glyph (NUL shows as a blank).
char32_t cp437ToUnicode(std::uint8_t character);
// ASCII (controls included) as itself; above it the byte 0x80..0xFF with
// exactly that glyph, else a near one (an accented letter's base letter,
// typographic quotes and dashes as ASCII, heavy and rounded box lines as the
// light ones), else '?'.
std::uint8_t nearestCp437(char32_t character);
