// Filling the attribute table (the table itself is declared in screen.h).
#pragma once

#include <cstdint>
#include <string_view>

void loadMonochromeSet();
void loadColourSet();
// The colours a calling program hands over as the first command-line argument.
void loadColourBlock(std::string_view block);
// The byte of a slot; a number outside the table gives the current attribute.
std::uint8_t slotAttribute(int slot);
