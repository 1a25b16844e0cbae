// The DOS command shell: commands and programs run on the terminal without
// ending the call, until the user presses Esc.
#pragma once

// The whole action of the DOS key: the screen is put aside, command lines are
// read and run one after another, and the screen is given back as it was.
void dosShell();
