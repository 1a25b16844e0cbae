// The printer device PRN on the host: each printout is piped into the print
// command named by LWPRINT (default "lp"), a program and its arguments
// separated by blanks. The command is started directly, never through a
// shell, and its own output is thrown away so it cannot disturb the screen.
// A command that cannot be started is a printer that cannot be opened; one
// that has ended (or closed its input) is a failed write, never a signal, and
// so is one that takes nothing for 5 seconds. The end of a printout closes
// the command's input and waits at most 2 seconds for it to finish.
#pragma once

#include <sys/types.h>

#include <string_view>
#include <vector>

#include "capture/printer_device.h"

class PrintCommand : public PrinterDevice {
public:
    PrintCommand() = default;
    ~PrintCommand() override;
    PrintCommand(const PrintCommand&) = delete;
    PrintCommand& operator=(const PrintCommand&) = delete;

    // Reads LWPRINT afresh at every printout.
    bool open() override;
    long write(std::string_view bytes) override;
    // Ends the input of the command and waits a little for it to finish.
    void close() override;

private:
    // The child has ended (and is collected), or is gone.
    static bool finished(pid_t child);

    int pipe_ = -1;
    pid_t child_ = -1;
    std::vector<pid_t> unfinished_;  // commands left to finish on their own
};
