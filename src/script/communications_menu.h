// Where each pass finds its script: the main control file, or a .TEL file
// chosen or made in the chooser behind F5 (Other).
#pragma once

#include <string>

// Opens the main control file (or, when there is none, a .TEL file through
// the chooser) and hands it to loadScript. Sets proceed to the result.
bool openControlFile();

// F5 (Other): the chooser. True when a .TEL file was opened and handed to
// loadScript; false when the user cancelled or no file was made. The main
// control file is opened again by the next pass.
bool chooseTelFile();

// The chooser's answer field at the cursor, up to width characters; F1 shows
// help and F8 notes that the next call goes back online, and the field is
// asked again. The text goes upper-cased into settings.controlFilePath, and
// as it was typed into typed. Returns KEY_ESC for Esc or F10, KEY_ENTER, or 0
// for Enter on an empty field.
int readChooserAnswer(int width, std::string& typed);
