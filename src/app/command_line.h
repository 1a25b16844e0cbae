// The command line: the control-file name, the /B and /M switches, and the
// host word processor's colour block and directory.
#pragma once

#include <string>
#include <vector>

#include "records/startup_options.h"

// Reads the arguments (without the program name) into the options and, when
// argument 1 is a valid file name, into settings.controlFileName.
void readCommandLine(const std::vector<std::string>& arguments, StartupOptions& options);
