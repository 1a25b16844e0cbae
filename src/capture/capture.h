// Session capture: every character of session text is shown in the terminal
// area and copied to the logfile and the printer while they are switched on.
#pragma once

#include <cstdint>
#include <string_view>

// Shows a byte (when the terminal emulation calls it displayable) and copies
// it to the logfile (callState.loggingOn; under UTF8 a glyph above ASCII as
// its UTF-8) and the printer (callState.printingOn).
// A tab goes to both as the spaces it stands for on the screen.
void captureChar(std::uint8_t byte);
// captureChar of each byte up to the first NUL.
void captureText(std::string_view text);

// Call set-up, after the serial port is opened and before dialing: the
// logfile, then the printer. A failure clears callState.proceed.
void openCaptureFiles();
// End of the call: the printer, then the logfile.
void closeCaptureFiles();

// Part of the pass reset: the capture state of the last call is forgotten.
void resetCapture();
