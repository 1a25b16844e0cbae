// Every program-wide record back to its start-up value.
#pragma once

// Settings, call state, start-up options, screen and attributes, windows and
// Snap Shots, timer slots, the serial port, the modem layer, the control-file
// stack, the text sender and the file search. Files still open are closed
// through their devices, so call it while the devices are attached. Start-up
// runs it first; so does every test.
void resetProgramState();
