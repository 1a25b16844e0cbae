// The heap blocks of cells held by windows and Snap Shot slots.
#pragma once

#include <string_view>
#include <vector>

#include "console/video_device.h"

inline constexpr std::string_view NOT_ENOUGH_MEMORY =
    "\tNot enough memory to save screen.  Press \x02" "Esc\x02" "ape.";

// Gives the buffer room for count cells; false when memory (or the limit set
// by setAllocationLimit) does not allow it, and the buffer is left empty.
bool allocateCells(std::vector<Cell>& buffer, int count);
void releaseCells(std::vector<Cell>& buffer);
