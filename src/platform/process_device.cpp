/*
 * Keeps the host's process device, given by setProcessDevice, and forwards to it; with none set,
 * commands never run and takeTerminalBack does nothing.
 */
#include "platform/process_device.h"

#include "console/screen.h"

namespace {
ProcessDevice* process = nullptr;
}

void setProcessDevice(ProcessDevice* device) {
    process = device;
}

int runCommand(std::string_view commandLine) {
    if (process == nullptr) return INTERPRETER_NOT_STARTED;
    // The screen is flushed first so that what was drawn is on the display before the terminal is
    // lent.
    flushScreen();
    return process->run(commandLine);
}

void takeTerminalBack() {
    if (process != nullptr) process->takeTerminalBack();
}
