// How soon the remote is held back and let go on a serial line (a
// pseudo-terminal, XON/XOFF): from the byte that takes the ring past its mark
// to the XOFF at the remote, while the program does not look at the line (as
// in a help page or the shell); and from the program's first look at the
// line with the ring below its low mark to the XON at the remote.
//
//     build/bench/xoff_latency_bench
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "pty_port.h"
#include "serial/flow_control.h"
#include "serial/receive_ring.h"

namespace {

using Clock = std::chrono::steady_clock;

void writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

// Waits (at most a second) for the byte at the remote; answers when it came.
bool awaitByte(int master, std::uint8_t wanted, Clock::time_point& when) {
    const auto end = Clock::now() + std::chrono::seconds(1);
    while (Clock::now() < end) {
        pollfd fd{master, POLLIN, 0};
        if (poll(&fd, 1, 100) <= 0) continue;
        std::uint8_t buffer[64];
        const ssize_t n = read(master, buffer, sizeof buffer);
        when = Clock::now();
        for (ssize_t i = 0; i < n; ++i)
            if (buffer[i] == wanted) return true;
    }
    return false;
}

double micros(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

void report(const char* what, std::vector<double> figures) {
    std::sort(figures.begin(), figures.end());
    std::printf("%s: median %.0f us, worst %.0f us over %zu runs\n", what, figures[figures.size() / 2],
                figures.back(), figures.size());
}

}  // namespace

int main() {
    PtyPort port;
    if (!port.open(HandshakeMode::XON_XOFF)) return 1;
    const int master = port.master;

    constexpr int RUNS = 30;
    std::vector<double> holds;
    std::vector<double> releases;
    std::vector<std::uint8_t> drained(RING_CAPACITY);
    for (int run = 0; run < RUNS; ++run) {
        writeAll(master, std::string(RING_HIGH_WATER, 'a'));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // all in the ring
        const auto crossing = Clock::now();
        writeAll(master, "b");
        Clock::time_point held;
        if (!awaitByte(master, XOFF, held)) {
            std::fprintf(stderr, "no XOFF in run %d\n", run);
            return 1;
        }
        holds.push_back(micros(held - crossing));

        (void)readBytes(drained.data(), RING_HIGH_WATER + 1 - RING_LOW_WATER);  // 500 left
        const auto belowLowMark = Clock::now();
        (void)readByte();
        (void)pollReceive();  // the program's next look at the line
        Clock::time_point released;
        if (!awaitByte(master, XON, released)) {
            std::fprintf(stderr, "no XON in run %d\n", run);
            return 1;
        }
        releases.push_back(micros(released - belowLowMark));
        while (readBytes(drained.data(), drained.size()) > 0) {
        }
    }
    report("XOFF at the remote after the byte past the mark (program away)", holds);
    report("XON at the remote after the first look below the low mark", releases);
    return 0;
}
