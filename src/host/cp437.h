// Code page 437, the PC's character set, as Unicode.
#pragma once

#include <cstdint>

// The Unicode character that shows the glyph (NUL shows as a blank).
char32_t cp437ToUnicode(std::uint8_t character);
// A plain ASCII stand-in for terminals that cannot show Unicode.
char cp437ToAscii(std::uint8_t character);
// For a line, corner, shade or symbol that the VT100's line-drawing set has,
// the letter that selects it there (curses' ACS letters: 'q' a horizontal
// line, 'l' an upper left corner); '\0' for any other character. Double
// lines are drawn single.
char cp437ToLineDrawing(std::uint8_t character);
