// The online loop: received bytes to the screen and capture, typed keys to the
// line, the two sets of function keys, the status-line clock.
#pragma once

// Runs while the call is online, until proceed is cleared.
void runOnlineLoop();
