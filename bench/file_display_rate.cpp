// How fast the file display (Set 2 F1) shows a plain text file: the real
// curses console on a pseudo-terminal (80x25, its output drained by a child
// process), the file on disk through the program's own file layer, the
// system clock. A 30,000-line file is shown from its first line to its end
// five times; prints lines per second (median and best, per wall-clock and
// per CPU second), how often the keyboard was looked at and the screen
// handed to the console per run, and the bytes the console wrote to the
// terminal.
//
//     build/bench/file_display_rate [lines]
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "app/program_state.h"
#include "capture/file_display.h"
#include "console/keyboard.h"
#include "console/keyboard_device.h"
#include "console/screen.h"
#include "console/video_device.h"
#include "console/windows.h"
#include "files/file_device.h"
#include "bench_console.h"
#include "host/curses_console.h"
#include "host/posix_files.h"
#include "host/system_clock.h"
#include "serial/clock_device.h"
#include "serial/serial_port.h"

namespace {

constexpr int RUNS = 5;
constexpr const char* FILE_NAME = "PLAIN.TXT";

// Lines of 20 to 78 characters of words, ended by CR LF, as a log holds them.
std::string plainText(int lines) {
    static const char* const words[] = {"the", "modem", "carrier", "login:", "password", "CompuServe", "mail",
                                        "forum", "message", "download", "XMODEM", "bulletin", "board", "sysop"};
    std::uint32_t state = 0x2545F491;
    std::string text;
    for (int line = 0; line < lines; ++line) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const std::size_t length = 20 + state % 59;
        std::string row;
        for (std::uint32_t w = state; row.size() < length; w = w * 1103515245u + 12345u) {
            row += words[(w >> 8) % 14];
            row += ' ';
        }
        row.resize(length);
        text += row + "\r\n";
    }
    return text;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The bytes the terminal's side has read, kept by the drain in a pipe.
long drainedBytes(int countPipe) {
    long total = 0;
    long n = 0;
    while (read(countPipe, &n, sizeof n) == sizeof n) total = n;
    return total;
}

}  // namespace

int main(int argc, char** argv) {
    const int lines = argc > 1 ? std::max(100, std::atoi(argv[1])) : 30000;

    char directory[] = "/tmp/lw_display_XXXXXX";
    if (mkdtemp(directory) == nullptr || chdir(directory) != 0) {
        std::perror("temporary directory");
        return 1;
    }
    const std::string text = plainText(lines);
    std::ofstream(FILE_NAME, std::ios::binary) << text;

    int consoleMaster = -1;
    int consoleSlave = -1;
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    int counts[2];
    if (openpty(&consoleMaster, &consoleSlave, nullptr, nullptr, &size) != 0 || pipe(counts) != 0) {
        std::perror("openpty");
        return 1;
    }
    // The terminal's side: read and thrown away, outside this process's
    // figures; it reports how much it read after every read.
    const pid_t drain = fork();
    if (drain == 0) {
        close(counts[0]);
        char buffer[65536];
        long total = 0;
        for (ssize_t n; (n = read(consoleMaster, buffer, sizeof buffer)) > 0;) {
            total += n;
            (void)!write(counts[1], &total, sizeof total);
        }
        _exit(0);
    }
    close(counts[1]);
    fcntl(counts[0], F_SETFL, O_NONBLOCK);

    resetProgramState();
    SystemClock clock;
    setClockDevice(&clock);
    PosixFiles files(directory);
    setFileDevice(&files);
    CursesConsole cursesConsole(consoleSlave, consoleSlave);
    if (cursesConsole.start("xterm", false) != ConsoleStart::STARTED) {
        std::fprintf(stderr, "the console would not start on the pseudo-terminal\n");
        kill(drain, SIGTERM);
        return 1;
    }
    CountedConsole console(cursesConsole);
    setVideoDevice(&console);
    setKeyboardDevice(&console);
    setKeyHooks(keyWaiting, delay);
    initScreen("", false);
    initWindows();
    enterTerminalScreen();

    std::vector<double> wallRates;
    std::vector<double> cpuRates;
    for (int run = 0; run < RUNS; ++run) {
        console.presents = console.looks = console.sleeps = 0;
        idleWait(0);  // the screen as it stands goes to the terminal first
        const long bytesBefore = drainedBytes(counts[0]);
        const std::clock_t cpuStart = std::clock();
        const auto wallStart = std::chrono::steady_clock::now();
        const DisplayResult shown = displayFile(FILE_NAME);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        if (shown != FILE_SHOWN) {
            std::fprintf(stderr, "the file was not shown\n");
            break;
        }
        idleWait(0);
        usleep(200000);
        const long written = drainedBytes(counts[0]) - bytesBefore;
        wallRates.push_back(lines / wall);
        cpuRates.push_back(lines / cpu);
        std::printf("run %d: %d lines in %.3f s (%.3f s CPU): %ld keyboard looks, %ld frames handed over, "
                    "%ld sleeps, %ld bytes to the terminal\n",
                    run + 1, lines, wall, cpu, console.looks, console.presents, console.sleeps, written);
        restoreArea();
    }
    if (!wallRates.empty()) {
        std::printf("file display of a plain file (goal: 10,000 lines/s), median and best of %zu runs:\n",
                    wallRates.size());
        std::printf("  %.0f and %.0f lines per wall-clock second\n", median(wallRates),
                    *std::max_element(wallRates.begin(), wallRates.end()));
        std::printf("  %.0f and %.0f lines per CPU second\n", median(cpuRates),
                    *std::max_element(cpuRates.begin(), cpuRates.end()));
    }

    stopBenchConsole(cursesConsole, consoleMaster, consoleSlave, drain);
    std::remove(FILE_NAME);
    rmdir(directory);
    return 0;
}
