// The full-screen help pages.
#pragma once

#include <span>
#include <string_view>

// Shows the help pages from the given one (0..3) in a window over the whole
// screen: Spacebar goes on to the next page, Esc leaves.
void showHelp(int page);

// Writes the lines one per row of the current window from row 0, column 4;
// lines that would fall below row 22 are not written.
void writeHelpLines(std::span<const std::string_view> lines);
