// What the command line asked for; written once by start-up (app/), read by
// the file search and the menus.
#pragma once

#include <string>

struct StartupOptions {
    bool biosScreen = false;  // read for the command line's sake; this display has no BIOS path
    bool forceMono = false;
    bool hostLaunched = false;
    std::string hostDirectory;  // ends in "\" or ":" when set
    std::string colourBlock;    // argument 1 when it begins with a byte above 0x7F
    bool hostDirectoryGiven = false;
    bool controlFileNamed = false;    // argument 1 gave settings.controlFileName
    std::string rejectedControlFile;  // argument 1 when it named no usable file
};

extern StartupOptions startupOptions;
