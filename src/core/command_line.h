// The command line: the control-file name, the /B and /M switches, and the
// host word processor's colour block and directory.
#pragma once

#include <string>
#include <vector>

struct StartupOptions {
    bool biosScreen = false;  // read for the command line's sake; this display has no BIOS path
    bool forceMono = false;
    bool hostLaunched = false;
    std::string hostDirectory;  // ends in "\" or ":" when set
    std::string colourBlock;    // argument 1 when it begins with a byte above 0x7F
    bool hostDirectoryGiven = false;
};

extern StartupOptions startupOptions;

// Reads the arguments (without the program name) into the options and, when
// argument 1 is a valid file name, into settings.controlFileName.
void readCommandLine(const std::vector<std::string>& arguments, StartupOptions& options);
