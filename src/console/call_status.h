// The status line: the title at the menus, and the call's own line with its
// connect-time clock while online.
#pragma once

#include <cstdint>

// callSeconds at the last redraw of the clock; cleared when a call goes online.
extern std::uint32_t clockLastShown;

// "Linkwell" centred on the status line.
void showTitle();

// Online: the call's line (service, connect time, Log and Print; while typed
// keys fill their queue, a word that typing is held in place of the service). Otherwise
// the title, or "Going back online" once the user has asked to return to a
// call left connected.
void showCallStatus();

// Redraws the connect time; unless forced only when at least three seconds
// have passed since the last redraw.
void refreshCallClock(bool forced);
