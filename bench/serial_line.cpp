// Measures the serial line on a pseudo-terminal: the CPU the process uses in
// 10 seconds with the port open on a silent line (the reader thread waiting),
// and how fast received bytes go from the line through the reader thread and
// the ring to readByte.
//
//     build/bench/serial_line_bench
#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

#include "pty_port.h"

namespace {

double cpuMilliseconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

void writeAll(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, bytes, size);
        if (n <= 0) return;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
}

// The remote floods `total` bytes; the program takes them one at a time
// (readByte) or in blocks (readBytes). Answers MB/s, or -1 on a lost byte.
double throughput(int master, std::size_t total, bool blocks) {
    std::thread remote([master, total] {
        char block[4096];
        for (std::size_t sent = 0; sent < total; sent += sizeof block) {
            for (std::size_t i = 0; i < sizeof block; ++i) block[i] = static_cast<char>((sent + i) % 251);
            writeAll(master, block, sizeof block);
        }
    });
    const auto start = std::chrono::steady_clock::now();
    std::size_t received = 0;
    bool inOrder = true;
    std::uint8_t buffer[4096];
    while (received < total) {
        std::size_t n;
        if (blocks) {
            n = readBytes(buffer, sizeof buffer);
            if (n == 0) {
                buffer[0] = readByte();
                n = 1;
            }
        } else {
            buffer[0] = readByte();
            n = 1;
        }
        for (std::size_t i = 0; i < n; ++i) inOrder = inOrder && buffer[i] == (received + i) % 251;
        received += n;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    remote.join();
    return inOrder ? total / seconds / 1e6 : -1;
}

}  // namespace

int main() {
    PtyPort port;
    if (!port.open(HandshakeMode::XON_XOFF)) return 1;

    constexpr int IDLE_SECONDS = 10;
    const double before = cpuMilliseconds();
    std::this_thread::sleep_for(std::chrono::seconds(IDLE_SECONDS));
    std::printf("idle, port open on a silent line: %.3f ms CPU in %d s\n", cpuMilliseconds() - before,
                IDLE_SECONDS);

    constexpr std::size_t TOTAL = 16u << 20;
    std::printf("line -> reader -> ring -> readByte: %.1f MB/s\n", throughput(port.master, TOTAL, false));
    std::printf("line -> reader -> ring -> readBytes: %.1f MB/s\n", throughput(port.master, TOTAL, true));
    return 0;
}
