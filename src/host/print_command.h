// The printer device PRN on the host: each printout is piped into the print
// command named by LWPRINT (default "lp"), a program and its arguments
// separated by blanks. The command is started directly, never through a
// shell, and its own output is thrown away so it cannot disturb the screen.
// A command that cannot be started is a printer that cannot be opened; one
// that has ended (or closed its input) is a failed write, never a signal.
#pragma once

#include <sys/types.h>

#include <string_view>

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
    // Ends the input of the command and waits for it to finish.
    void close() override;

private:
    int pipe_ = -1;
    pid_t child_ = -1;
};
