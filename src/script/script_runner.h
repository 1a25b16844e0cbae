// Running a control-file script from its top.
#pragma once

#include "files/file_device.h"

// Makes an open file the script the next runScript runs, as the only file on
// the stack.
void loadScript(FileHandle file);

// Runs the loaded script until it stops or its main file ends. The results
// are the settings and the callState flags; every file is closed on return.
void runScript();
