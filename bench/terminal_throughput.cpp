// How fast received text goes through the terminal emulation onto the
// screen: a 20 MB stream of text with ANSI colour, cursor and erase
// sequences passes through receiveTerminalByte and the display path, as the
// online loop and the capture fan-out drive them, onto the in-memory cell
// screen. Prints MB/s and how often the clock, the display and the idle wait
// were reached (none of them should be per byte).
//
//     build/bench/terminal_throughput [megabytes]
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/keyboard_device.h"
#include "console/screen.h"
#include "records/session_settings.h"
#include "serial/clock_device.h"
#include "terminal/terminal_emulation.h"
#include "terminal/terminal_line.h"

namespace {

struct Counts {
    long presents = 0;
    long clockReads = 0;
    long idleWaits = 0;
    long replyBytes = 0;
};
Counts counts;

class CountingVideo : public VideoDevice {
public:
    bool hasColour() const override { return true; }
    void present(const Cell* cells, int, int) override {
        ++counts.presents;
        std::copy(cells, cells + SCREEN_ROWS * SCREEN_COLUMNS, frame);
    }
    Cell frame[SCREEN_ROWS * SCREEN_COLUMNS];
};

// Moves on a hundredth at every reading, so that a wait, should one happen,
// ends.
class CountingClock : public ClockDevice {
public:
    ClockReading now() override {
        ++counts.clockReads;
        ++hundredths;
        return {1988, 3, 5, 12, static_cast<int>(hundredths / 6000 % 60), static_cast<int>(hundredths / 100 % 60),
                static_cast<int>(hundredths % 100)};
    }
    long hundredths = 0;
};

class IdleKeyboard : public KeyboardDevice {
public:
    bool keyWaiting() override { return false; }
    std::uint8_t takeKey() override { return 0; }
    void waitForActivity(int) override { ++counts.idleWaits; }
};

// The received bytes, all waiting in the line from the start.
struct Stream {
    std::vector<std::uint8_t> bytes;
    std::size_t next = 0;
};
Stream stream;

std::uint32_t randomState = 0x2545F491;
std::uint32_t nextRandom() {
    randomState ^= randomState << 13;
    randomState ^= randomState >> 17;
    randomState ^= randomState << 5;
    return randomState;
}

void append(std::string& out, const char* text) {
    out += text;
}

// Text in lines of 20 to 100 characters (some wrap), with a colour change
// every few words, a cursor address and erase now and then, and a clear
// screen and a cursor position query rarely.
std::string makeStream(std::size_t size, std::size_t& sequenceBytes) {
    static const char* const words[] = {"the", "modem", "carrier", "login:", "password", "CompuServe", "mail",
                                        "forum", "message", "download", "XMODEM", "bulletin", "board", "sysop"};
    static const char* const colours[] = {"\x1b[1;33;44m", "\x1b[0m", "\x1b[32m", "\x1b[1;37m",
                                          "\x1b[m", "\x1b[7m", "\x1b[31;40m", "\x1b[5;36m"};
    std::string out;
    out.reserve(size + 256);
    sequenceBytes = 0;
    int lineLength = 0;
    int target = 60;
    while (out.size() < size) {
        const std::uint32_t r = nextRandom();
        const std::size_t before = out.size();
        bool sequence = true;
        switch (r % 16) {
        case 0:
            append(out, colours[(r >> 4) % 8]);
            break;
        case 1:
            if ((r >> 4) % 8 == 0) {
                char address[24];
                std::snprintf(address, sizeof address, "\x1b[%u;%uH\x1b[K", (r >> 8) % 23 + 1, (r >> 16) % 80 + 1);
                append(out, address);
            } else if ((r >> 4) % 512 == 1) {
                append(out, "\x1b[2J");
            } else if ((r >> 4) % 512 == 2) {
                append(out, "\x1b[6n");
            } else {
                sequence = false;
                append(out, "\t");
            }
            break;
        default:
            sequence = false;
            append(out, words[(r >> 4) % 14]);
            out += ' ';
            break;
        }
        if (sequence) sequenceBytes += out.size() - before;
        lineLength += static_cast<int>(out.size() - before);
        if (lineLength >= target) {
            out += "\r\n";
            lineLength = 0;
            target = 20 + static_cast<int>(nextRandom() % 81);
        }
    }
    out.resize(size);
    // Never end inside a sequence: the emulation would wait for the rest.
    const std::size_t lastEsc = out.rfind('\x1b');
    if (lastEsc != std::string::npos && out.size() - lastEsc < 16) out.resize(lastEsc);
    return out;
}

void goOnline() {
    initScreen({}, false);
    settings.emulation = EmulationFamily::VT100;
    settings.graphics = false;
    enterTerminalScreen();
    clearArea();
    homeCursor();
}

// The online loop's part and the capture fan-out's display part.
void receiveAll() {
    while (stream.next < stream.bytes.size()) {
        const std::uint8_t byte = receiveTerminalByte();
        if (!isDisplayable(byte)) continue;
        if (byte == '\t')
            terminalTab();
        else
            terminalPutChar(byte);
    }
}

double seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

}  // namespace

int main(int argc, char** argv) {
    const long megabytes = argc > 1 ? std::max(1L, std::atol(argv[1])) : 20;
    const std::size_t size = static_cast<std::size_t>(megabytes) * 1000 * 1000;

    CountingVideo video;
    CountingClock clock;
    IdleKeyboard keyboard;
    setVideoDevice(&video);
    setClockDevice(&clock);
    setKeyboardDevice(&keyboard);
    setTerminalLine({[] { return stream.next < stream.bytes.size() ? 1 : 0; },
                     [] { return stream.bytes[stream.next++]; },
                     [](std::uint8_t) { ++counts.replyBytes; }});

    std::size_t sequenceBytes = 0;
    const std::string text = makeStream(size, sequenceBytes);
    stream.bytes.assign(text.begin(), text.end());
    std::printf("stream: %.1f MB, %.1f%% of it in escape sequences\n", stream.bytes.size() / 1e6,
                100.0 * static_cast<double>(sequenceBytes) / static_cast<double>(stream.bytes.size()));

    // The machine may be shared: the figure per CPU second is the code's own
    // cost, the one per wall-clock second what this run happened to get.
    constexpr int RUNS = 5;
    std::vector<double> cpuRates;
    std::vector<double> wallRates;
    const double megabytesIn = static_cast<double>(stream.bytes.size()) / 1e6;
    for (int run = 0; run < RUNS; ++run) {
        goOnline();
        counts = Counts{};
        stream.next = 0;
        const std::clock_t cpuStart = std::clock();
        const auto wallStart = std::chrono::steady_clock::now();
        receiveAll();
        const double wall = seconds(std::chrono::steady_clock::now() - wallStart);
        const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        cpuRates.push_back(megabytesIn / cpu);
        wallRates.push_back(megabytesIn / wall);
    }
    std::sort(cpuRates.begin(), cpuRates.end());
    std::sort(wallRates.begin(), wallRates.end());
    std::printf("emulation onto the cell screen (goal: 100 MB/s), median and best of %d runs:\n", RUNS);
    std::printf("  %.0f and %.0f MB per CPU second\n", cpuRates[RUNS / 2], cpuRates[RUNS - 1]);
    std::printf("  %.0f and %.0f MB per wall-clock second\n", wallRates[RUNS / 2], wallRates[RUNS - 1]);
    std::printf("per run: %ld display presents, %ld clock readings, %ld idle waits, %ld reply bytes\n",
                counts.presents, counts.clockReads, counts.idleWaits, counts.replyBytes);

    // What one hand-over of the cell model to the display costs in this
    // process (the curses back end then diffs and coalesces it): why the
    // online loop shows the screen when it idles, not after every byte.
    constexpr int PRESENTS = 200000;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < PRESENTS; ++i) flushScreen();
    const double perPresent = seconds(std::chrono::steady_clock::now() - start) / PRESENTS;
    std::printf("one present of the cell model: %.0f ns (were it per byte: %.0f MB/s at most)\n", perPresent * 1e9,
                1e-6 / perPresent);
    return 0;
}
