// Code page 437, the PC's character set, on terminals that may lack Unicode
// (the Unicode glyphs themselves are in terminal/cp437_unicode.h).
#pragma once

#include <cstdint>

#include "terminal/cp437_unicode.h"

// A plain ASCII stand-in for terminals that cannot show Unicode.
char cp437ToAscii(std::uint8_t character);
// For a line, corner, shade or symbol that the VT100's line-drawing set has,
// the letter that selects it there (curses' ACS letters: 'q' a horizontal
// line, 'l' an upper left corner); '\0' for any other character. Double
// lines are drawn single.
char cp437ToLineDrawing(std::uint8_t character);
