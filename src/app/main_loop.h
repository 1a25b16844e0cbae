// Start-up and the pass loop.
#pragma once

#include <string>
#include <vector>

// Runs the program on the given arguments (without the program name) until a
// pass ends with exitRequested; answers the exit status, 0.
int runLinkwell(const std::vector<std::string>& arguments);

// The leaving line the program ended with, without its indent (and, when the
// call was left connected, a second line on how to return to it); repeated
// on the terminal's own screen once the program has given the terminal back.
std::string leavingLine();

// One pass of the main loop, from the title to the end of pass.
void runPass();
// The end of a pass: the line closed, the end-of-call report, leaving with
// the line up, the Restart/Exit question unless leaving, the capture files
// closed, then the leaving line when the program ends.
void endOfPass();
// A signal ends the program wherever it waits: the pass ends as F10 would
// end it (the line hung up and let go, the report, the log closed and
// rotated) but without the Restart/Exit question, and the program is to end.
void endProgramOnSignal();
