// Measures the online loop of a connected call, in this process: the serial
// port on a pseudo-terminal whose other end stays silent, the real curses
// console on a second pseudo-terminal (80x25, drained by a child process),
// the system clock. Prints, for 10 seconds of an idle session with the
// status-line clock and 10 seconds with the full screen (no clock): the CPU
// the process used, the loop's sleeps per second (each sleep ends in one
// wake-up), how often the loop's thread gave up the processor (its wake-ups
// as the kernel counts them) and the context switches of all the process's
// threads (the line's reader, and the one that presses F10 at the end). Then a flood of
// received bytes through the loop: its speed and how often it looked at the
// keyboard.
//
//     build/bench/online_idle_bench
#include <chrono>
#include <csignal>
#include <cstdio>
#include <pty.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "app/online_loop.h"
#include "app/program_state.h"
#include "console/call_status.h"
#include "console/key_bar.h"
#include "console/keyboard.h"
#include "console/keyboard_device.h"
#include "console/screen.h"
#include "console/video_device.h"
#include "console/windows.h"
#include "bench_console.h"
#include "host/curses_console.h"
#include "host/system_clock.h"
#include "host/termios_line.h"
#include "records/session_settings.h"
#include "serial/clock_device.h"
#include "serial/serial_port.h"
#include "serial/timer_slots.h"

namespace {

constexpr int IDLE_SECONDS = 10;
constexpr const char* F10_SEQUENCE = "\x1b[21~";  // xterm

struct Usage {
    double cpuMs;        // the whole process
    long switches;       // the whole process, voluntary (wake-ups from sleep)
    long loopSleeps;     // the loop's thread giving up the processor
};

Usage usageNow() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    rusage loop{};
    getrusage(RUSAGE_THREAD, &loop);
    return {(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3,
            usage.ru_nvcsw, loop.ru_nvcsw};
}

void writeAll(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, bytes, size);
        if (n <= 0) return;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
}

CursesConsole* console = nullptr;
void wakeConsole() {
    console->wake();
}

// A call just gone online, as the dialer leaves it.
void goOnline(bool fullScreen) {
    settings.service = ServiceType::CIS;
    settings.serviceName = "CompuServe";
    settings.fullScreen = fullScreen;
    callState.online = true;
    callState.callConnected = true;
    callState.proceed = true;
    callState.keySet = 0;
    markCallStart();
    enterTerminalScreen();
    showCallStatus();
    drawOnlineKeyBar();
}

// The user presses F10 after the given time.
std::thread pressF10After(int consoleMaster, std::chrono::milliseconds wait) {
    return std::thread([consoleMaster, wait] {
        std::this_thread::sleep_for(wait);
        writeAll(consoleMaster, F10_SEQUENCE, 5);
    });
}

void idleSession(int consoleMaster, CountedConsole& keys, bool fullScreen) {
    goOnline(fullScreen);
    idleWait(0);  // the online screen goes to the terminal before the measurement
    keys.sleeps = 0;
    std::thread user = pressF10After(consoleMaster, std::chrono::seconds(IDLE_SECONDS));
    const Usage before = usageNow();
    const auto start = std::chrono::steady_clock::now();
    runOnlineLoop();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const Usage after = usageNow();
    user.join();
    std::printf("idle online, %s: %.3f ms CPU in %.1f s; %.2f loop sleeps/s, the loop's thread woken %.2f/s, "
                "%.2f wake-ups/s of all the process's threads\n",
                fullScreen ? "full screen (no clock)" : "status-line clock", after.cpuMs - before.cpuMs, seconds,
                keys.sleeps / seconds, (after.loopSleeps - before.loopSleeps) / seconds,
                (after.switches - before.switches) / seconds);
}

void flood(int lineMaster, int consoleMaster, CountedConsole& keys) {
    constexpr std::size_t TOTAL = 4u << 20;
    goOnline(false);
    keys.looks = 0;
    keys.sleeps = 0;
    std::thread remote([lineMaster] {
        std::string block(4096, 'x');
        for (std::size_t i = 0; i < block.size(); i += 64) block[i] = '\n';
        for (std::size_t sent = 0; sent < TOTAL; sent += block.size()) writeAll(lineMaster, block.data(), block.size());
    });
    const Usage before = usageNow();
    const auto start = std::chrono::steady_clock::now();
    // F10 goes in once the whole flood is on its way; the loop takes it at
    // its next look at the keyboard, so a few bytes may still be waiting.
    std::thread user([&remote, consoleMaster] {
        remote.join();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        writeAll(consoleMaster, F10_SEQUENCE, 5);
    });
    runOnlineLoop();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const Usage after = usageNow();
    user.join();
    std::printf("flood of %zu bytes through the loop: %.2f MB/s (%.0f ms CPU), %ld keyboard looks, %ld sleeps\n",
                TOTAL, TOTAL / seconds / 1e6, after.cpuMs - before.cpuMs, keys.looks, keys.sleeps);
}

}  // namespace

int main() {
    int lineMaster = -1;
    int lineSlave = -1;
    char lineName[128];
    int consoleMaster = -1;
    int consoleSlave = -1;
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    if (openpty(&lineMaster, &lineSlave, lineName, nullptr, nullptr) != 0 ||
        openpty(&consoleMaster, &consoleSlave, nullptr, nullptr, &size) != 0) {
        std::perror("openpty");
        return 1;
    }
    // The terminal's side: read and thrown away, outside this process's figures.
    const pid_t drain = fork();
    if (drain == 0) {
        char buffer[4096];
        while (read(consoleMaster, buffer, sizeof buffer) > 0) {
        }
        _exit(0);
    }

    resetProgramState();
    SystemClock clock;
    setClockDevice(&clock);
    CursesConsole cursesConsole(consoleSlave, consoleSlave);
    if (cursesConsole.start("xterm", false) != ConsoleStart::STARTED) {
        std::fprintf(stderr, "the console would not start on the pseudo-terminal\n");
        kill(drain, SIGTERM);
        return 1;
    }
    console = &cursesConsole;
    CountedConsole keys(cursesConsole);
    setVideoDevice(&cursesConsole);
    setKeyboardDevice(&keys);
    setKeyHooks(keyWaiting, delay);
    setLineWake(wakeConsole);
    initScreen("", false);
    initWindows();

    TermiosLine line(lineName);
    setPortEntry(0, {&line, {}});
    if (openPort(0, 9600, 8, 1, Parity::NONE, HandshakeMode::XON_XOFF) != OpenPortResult::OPENED) {
        std::fprintf(stderr, "cannot open %s: %s\n", lineName, portFailureText().c_str());
        kill(drain, SIGTERM);
        return 1;
    }

    idleSession(consoleMaster, keys, false);
    idleSession(consoleMaster, keys, true);
    flood(lineMaster, consoleMaster, keys);

    shutDownPort();
    setPortEntry(0, {});
    stopBenchConsole(cursesConsole, consoleMaster, consoleSlave, drain);
    close(lineMaster);
    close(lineSlave);
    return 0;
}
