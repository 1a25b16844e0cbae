// The terminal emulation: the filter every received byte passes through
// while connected, and the display of the bytes that survive it.
//
// The online loop takes a byte with receiveTerminalByte (which carries out
// any escape sequence that starts with it); the capture fan-out then asks
// isDisplayable and shows the byte with terminalTab or terminalPutChar.
#pragma once

#include <cstdint>

// Takes the next received byte from the line set with setTerminalLine
// (terminal_line.h; the caller has seen that one is waiting) and makes it a
// glyph: under CP437 the byte itself, with bit 7 cleared unless the graphics
// setting is on; under UTF8 the byte decodes and the character becomes its
// nearest CP437 glyph (nearestCp437), NUL while a sequence is unfinished and
// '?' for a malformed one (a byte that breaks a sequence off shows as
// itself, or '?' when it begins a new one). When the glyph is
// ESC under the VT52 or ANSI family it reads and carries out the rest of
// the sequence, waiting up to 5 seconds for each of its bytes and sending
// any reply; an ANSI sequence or control string it does not act on is read
// to its end and dropped whole. Returns the glyph it took first (ESC itself
// for a sequence).
std::uint8_t receiveTerminalByte();

// Backspace, tab, line feed, form feed and carriage return; the printable
// bytes (with the graphics setting on or under UTF8, 0x80..0xFF too, never
// 0x7F).
bool isDisplayable(std::uint8_t byte);

// Places one displayable byte other than tab at the cursor. Writing into the
// last column leaves the column at 80; the next printable byte wraps.
void terminalPutChar(std::uint8_t byte);

// A received tab: the next multiple of 8, or the start of the next row
// (scrolling the region at its bottom) when that passes the right margin.
void terminalTab();
