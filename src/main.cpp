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
#include "host/system_clock.h"
#include "host/terminal_bell.h"
#include "platform/speaker.h"
#include "serial/clock_device.h"
#include "files/file_device.h"

int main(int argc, char** argv) {
    PosixFiles files(programDataDirectory());
    setFileDevice(&files);
    SystemClock clock;
    setClockDevice(&clock);
    TerminalBell bell;
    setSpeakerDevice(&bell);
    PrintCommand printCommand;
    setPrinterDevice(&printCommand);

    CursesConsole console;
    if (!console.start()) {
        std::fputs("linkwell: this terminal cannot be driven (is TERM set?)\n", stderr);
        return 1;
    }
    setVideoDevice(&console);
    setKeyboardDevice(&console);

    const int status = runLinkwell(std::vector<std::string>(argv + 1, argv + argc));
    console.stop();
    return status;
}
