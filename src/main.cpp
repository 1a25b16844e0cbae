// Wires the host back ends into the program and starts it.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "capture/printer_device.h"
#include "console/keyboard_device.h"
#include "console/video_device.h"
#include "app/command_line.h"
#include "app/main_loop.h"
#include "host/curses_console.h"
#include "host/dos_names.h"
#include "host/posix_files.h"
#include "host/print_command.h"
#include "host/serial_lines.h"
#include "host/shell_process.h"
#include "host/system_clock.h"
#include "host/terminal_bell.h"
#include "modem/version.h"
#include "platform/process_device.h"
#include "platform/speaker.h"
#include "serial/clock_device.h"
#include "serial/serial_port.h"
#include "files/file_device.h"

namespace {

// The options of a Linux program, answered before any screen; -1 to go on.
int answerOption(const std::vector<std::string>& arguments) {
    std::string unknown;
    switch (findOption(arguments, unknown)) {
    case CommandLineOption::HELP:
        std::fputs(usageText(programDataDirectory()).c_str(), stdout);
        return 0;
    case CommandLineOption::VERSION:
        std::printf("%s\n", releaseLine().c_str());
        return 0;
    case CommandLineOption::UNKNOWN:
        std::fprintf(stderr, "linkwell: unknown option %s (linkwell --help lists the options)\n", unknown.c_str());
        return 2;
    case CommandLineOption::NONE:
        break;
    }
    return -1;
}

const char* startProblem(ConsoleStart start) {
    switch (start) {
    case ConsoleStart::INPUT_NOT_TERMINAL:
        return "linkwell: standard input is not a terminal\n";
    case ConsoleStart::OUTPUT_NOT_TERMINAL:
        return "linkwell: standard output is not a terminal\n";
    case ConsoleStart::UNKNOWN_TERMINAL:
        return "linkwell: this terminal cannot be driven (is TERM set?)\n";
    case ConsoleStart::STARTED:
        break;
    }
    return nullptr;
}

CursesConsole* console = nullptr;

// From the line's reader thread: a byte came in, stop idling.
void wakeConsole() {
    console->wake();
}

// The call is ended as F10 would end it; then the program ends as the
// signal asked, with the exit status a shell gives a process it ended.
[[noreturn]] void endOnSignal(int number) {
    endProgramOnSignal();
    console->stop();
    if (const std::string leaving = leavingLine(); !leaving.empty()) std::printf("%s\n", leaving.c_str());
    std::exit(128 + number);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (const int status = answerOption(arguments); status >= 0) return status;

    PosixFiles files(programDataDirectory());
    setFileDevice(&files);
    SystemClock clock;
    setClockDevice(&clock);
    TerminalBell bell;
    setSpeakerDevice(&bell);
    PrintCommand printCommand;
    setPrinterDevice(&printCommand);

    CursesConsole cursesConsole;
    if (const char* problem = startProblem(cursesConsole.start())) {
        std::fputs(problem, stderr);
        return 1;
    }
    setVideoDevice(&cursesConsole);
    setKeyboardDevice(&cursesConsole);
    ShellProcess shellProcess(&cursesConsole);
    setProcessDevice(&shellProcess);
    console = &cursesConsole;
    setLineWake(wakeConsole);
    cursesConsole.setEndingSignalHandler(endOnSignal);
    cursesConsole.setEndingHandler(endProgramOnSignal);

    int status;
    {
        // The lines go (their reader stopped) before the console they wake.
        SerialLines lines;
        status = runLinkwell(arguments);
    }
    cursesConsole.stop();
    if (const std::string leaving = leavingLine(); !leaving.empty()) std::printf("%s\n", leaving.c_str());
    return status;
}
