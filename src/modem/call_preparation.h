// The settings made ready for dialing: the file a telex call sends, line
// feeds after the log-on answers in half duplex, the attention string.
#pragma once

// The dialer, at the start of every attempt to place a call.
void prepareForDialing();
