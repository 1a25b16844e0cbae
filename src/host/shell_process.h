// The command interpreter of the DOS shell on the host: COMSPEC when it names
// an existing program, else $SHELL when it does, else /bin/sh, started with
// "-c" and the command line (the interpreter alone, interactive, for a blank
// line). The command runs on the console's terminal, handed to it for the
// time being; the program ignores the terminal's interrupt and quit keys
// until it ends, so those reach only the command. Nothing of the program's
// own (the line, its files) is open in the command.
#pragma once

#include <string>
#include <string_view>

#include "platform/process_device.h"

class CursesConsole;

// The interpreter's path, looked up afresh from the environment.
std::string commandInterpreter();

class ShellProcess : public ProcessDevice {
public:
    // Without a console the command runs on the program's own standard input
    // and output, and nothing is handed over.
    explicit ShellProcess(CursesConsole* console = nullptr) : console_(console) {}

    int run(std::string_view commandLine) override;
    void takeTerminalBack() override;

private:
    CursesConsole* console_;
    bool lent_ = false;
};
