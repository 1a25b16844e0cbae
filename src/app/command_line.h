// The command line: the options of a Linux program, the control-file name,
// the /B and /M switches, and the host word processor's colour block and
// directory.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "records/startup_options.h"

enum class [[nodiscard]] CommandLineOption { NONE, HELP, VERSION, UNKNOWN };

// Looks for -h, --help, -V and --version among the arguments; any other word
// beginning with "--" is an unknown option and is copied into `unknown`. The
// first option found decides; NONE leaves the arguments to readCommandLine.
CommandLineOption findOption(const std::vector<std::string>& arguments, std::string& unknown);

// The --help text; dataDirectory holds the sample control file.
std::string usageText(std::string_view dataDirectory);

// Reads the arguments (without the program name) into the options and, when
// argument 1 is a valid file name, into settings.controlFileName.
void readCommandLine(const std::vector<std::string>& arguments, StartupOptions& options);
