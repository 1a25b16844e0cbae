// Start-up and the pass loop.
#pragma once

#include <string>
#include <vector>

// Runs the program on the given arguments (without the program name) until a
// pass ends with exitRequested; answers the exit status, 0.
int runLinkwell(const std::vector<std::string>& arguments);

// The leaving line the program ended with, without its indent; repeated on
// the terminal's own screen once the program has given the terminal back.
std::string leavingLine();

// One pass of the main loop, from the title to the end of pass.
void runPass();
// The end of a pass: the Restart/Exit question unless leaving, then the
// leaving line when the program ends.
void endOfPass();
