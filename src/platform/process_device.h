// What the DOS shell needs from the host: the command interpreter, run on
// the program's own terminal while the program waits for it.
#pragma once

#include <string_view>

// runCommand's answer when the interpreter could not be started at all; any
// other answer is the interpreter's exit status (0 when it did its work).
constexpr int INTERPRETER_NOT_STARTED = -1;

class ProcessDevice {
public:
    virtual ~ProcessDevice() = default;
    // Lends the terminal to the command interpreter running commandLine (the
    // interpreter alone, interactive, for a blank line) and waits for it to
    // end. Once the interpreter has run, the terminal stays lent so that what
    // it wrote stays on view: the screen is not drawn, except that a changed
    // key-bar row is written as a line below that output, and keys are read
    // as ever, until takeTerminalBack. When the interpreter could not be
    // started the screen is back already.
    [[nodiscard]] virtual int run(std::string_view commandLine) = 0;
    // The screen comes back as the program last drew it; nothing happens
    // when the terminal is not lent.
    virtual void takeTerminalBack() = 0;
};

void setProcessDevice(ProcessDevice* device);

// The screen as drawn so far is handed over and the command line run through
// the interpreter: its exit status, or INTERPRETER_NOT_STARTED (always so
// without a process device).
[[nodiscard]] int runCommand(std::string_view commandLine);
void takeTerminalBack();
