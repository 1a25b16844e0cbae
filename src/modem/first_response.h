// The wait for the remote's first sign of life once a call is placed.
#pragma once

// A dialed call (AUTO) waits for a received byte or a keystroke, telling the
// user to press Enter if the remote stays silent; the key is left for the
// online loop. Then the call's status line and the online key bar.
void awaitFirstResponse();
