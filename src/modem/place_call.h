// Placing a call: the number, the serial port, the logfile and printer, the
// connection the modem kind asks for, and going online.
#pragma once

// Runs the whole call set-up while proceed stays on; answers proceed. A call
// that fails or is given up clears proceed (the port may be open: the end of
// the pass closes it).
bool placeCall();
