// The terminal emulation: the filter every received byte passes through
// while connected, and the display of the bytes that survive it.
//
// The online loop takes a byte with receiveTerminalByte (which carries out
// any escape sequence that starts with it); the capture fan-out then asks
// isDisplayable and shows the byte with terminalTab or terminalPutChar.
#pragma once

#include <cstdint>

// Takes the next received byte from the line set with setTerminalLine
// (terminal_line.h; the caller has seen that one is waiting), clears bit 7 unless the graphics setting is on, and when it is
// ESC under the VT52 or ANSI family reads and carries out the rest of the
// sequence, waiting up to 5 seconds for each of its bytes and sending any
// reply; an ANSI sequence or control string it does not act on is read to
// its end and dropped whole. Returns the byte it took first (ESC itself for
// a sequence).
std::uint8_t receiveTerminalByte();

// Backspace, tab, line feed, form feed and carriage return; the printable
// bytes (with the graphics setting on, 0x80..0xFF too, never 0x7F).
bool isDisplayable(std::uint8_t byte);

// Places one displayable byte other than tab at the cursor. Writing into the
// last column leaves the column at 80; the next printable byte wraps.
void terminalPutChar(std::uint8_t byte);

// A received tab: the next multiple of 8, or the start of the next row
// (scrolling the region at its bottom) when that passes the right margin.
void terminalTab();
