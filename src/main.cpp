// Wires the host back ends into the program and starts it.
#include <cstdio>
#include <string>
#include <vector>

#include "capture/printer_device.h"
#include "console/keyboard_device.h"
#include "console/video_device.h"
#include "app/main_loop.h"
#include "host/curses_console.h"
#include "host/dos_names.h"
#include "host/posix_files.h"
#include "host/print_command.h"
#include "host/serial_lines.h"
#include "host/system_clock.h"
#include "host/terminal_bell.h"
#include "platform/speaker.h"
#include "serial/clock_device.h"
#include "serial/serial_port.h"
#include "files/file_device.h"

namespace {

CursesConsole* console = nullptr;

// From the line's reader thread: a byte came in, stop idling.
void wakeConsole() {
    console->wake();
}

}  // namespace

int main(int argc, char** argv) {
    PosixFiles files(programDataDirectory());
    setFileDevice(&files);
    SystemClock clock;
    setClockDevice(&clock);
    TerminalBell bell;
    setSpeakerDevice(&bell);
    PrintCommand printCommand;
    setPrinterDevice(&printCommand);

    CursesConsole cursesConsole;
    if (!cursesConsole.start()) {
        std::fputs("linkwell: this terminal cannot be driven (is TERM set?)\n", stderr);
        return 1;
    }
    setVideoDevice(&cursesConsole);
    setKeyboardDevice(&cursesConsole);
    console = &cursesConsole;
    setLineWake(wakeConsole);

    int status;
    {
        // The lines go (their reader stopped) before the console they wake.
        SerialLines lines;
        status = runLinkwell(std::vector<std::string>(argv + 1, argv + argc));
    }
    cursesConsole.stop();
    return status;
}
