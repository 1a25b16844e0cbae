// Figures for the built-in modem: CPU used while a call sits idle, and the
// throughput of a telnet call over loopback in each direction, with the
// average size of the blocks readSome hands over.
//
//     scripts/bench && build/bench/modem_bench
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "host/builtin_modem.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t VOLUME = 32u << 20;  // bytes each way

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

int listenOnLoopback() {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 1) != 0) return -1;
    return fd;
}

void sendAll(LineDevice& line, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const long n = line.writeSome(reinterpret_cast<const std::uint8_t*>(text.data()) + done,
                                      text.size() - done);
        if (n < 0) return;
        done += static_cast<std::size_t>(n);
        if (done < text.size()) line.waitWritable(100);
    }
}

// Reads from the line until want bytes came or the line ends.
struct Drain {
    std::size_t bytes = 0;
    std::size_t calls = 0;
};

Drain drain(LineDevice& line, std::size_t want) {
    Drain d;
    std::uint8_t buffer[4096];
    while (d.bytes < want) {
        const long n = line.readSome(buffer, sizeof buffer);
        if (n < 0) break;
        d.bytes += static_cast<std::size_t>(n);
        ++d.calls;
    }
    return d;
}

}  // namespace

int main() {
    const int server = listenOnLoopback();
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    getsockname(server, reinterpret_cast<sockaddr*>(&bound), &length);
    const unsigned port = ntohs(bound.sin_port);

    BuiltinModemConfig config;
    config.listenAddress = "";
    BuiltinModem modem(config);
    LineFormat format;
    format.baud = 115200;
    if (!modem.open(format).empty()) return 1;

    sendAll(modem, "ATE0DT 127.0.0.1:" + std::to_string(port) + "\r");
    const int peer = accept(server, nullptr, nullptr);
    // Agree to binary mode both ways, then skip the replies and the modem's
    // opening requests.
    const char agreement[] = "\xff\xfd\x00\xff\xfb\x00\xff\xfd\x03\xff\xfb\x03";
    send(peer, agreement, sizeof agreement - 1, MSG_NOSIGNAL);
    drain(modem, std::string("\r\nCONNECT 115200\r\n").size());

    // Idle: the reader thread waits in readSome while nothing happens.
    std::atomic<bool> stop{false};
    std::thread idleReader([&] {
        std::uint8_t buffer[64];
        while (!stop) modem.readSome(buffer, sizeof buffer);
    });
    const double idleCpuStart = cpuSeconds();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const double idleCpu = cpuSeconds() - idleCpuStart;
    stop = true;
    modem.interruptRead();
    idleReader.join();
    std::printf("idle call, 3 s: %.3f ms CPU\n", idleCpu * 1000);

    // Far end to program: every byte value, so IAC is doubled on the wire.
    std::string block;
    for (int i = 0; i < 65536; ++i) block.push_back(static_cast<char>(i & 0xFF));
    std::string wire;
    for (char c : block) {
        wire.push_back(c);
        if (c == '\xff') wire.push_back(c);
    }
    {
        std::thread writer([&] {
            for (std::size_t sent = 0; sent < VOLUME; sent += block.size())
                send(peer, wire.data(), wire.size(), MSG_NOSIGNAL);
        });
        const auto start = Clock::now();
        const double cpuStart = cpuSeconds();
        const Drain d = drain(modem, VOLUME);
        const double seconds = secondsSince(start);
        const double cpu = cpuSeconds() - cpuStart;
        writer.join();
        std::printf("far end -> program: %zu bytes in %.3f s (%.1f MB/s), %.1f bytes per readSome, "
                    "%.3f s CPU (both ends)\n",
                    d.bytes, seconds, d.bytes / seconds / 1e6,
                    static_cast<double>(d.bytes) / d.calls, cpu);
    }

    // Program to far end.
    {
        // The modem's opening requests are still unread ahead of the data.
        const std::size_t expected = 12 + VOLUME / block.size() * wire.size();
        std::atomic<std::size_t> received{0};
        std::thread reader([&] {
            char buffer[65536];
            while (received < expected) {
                const ssize_t n = recv(peer, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                received += static_cast<std::size_t>(n);
            }
        });
        std::thread lineReader([&] {
            std::uint8_t buffer[256];
            while (!stop) modem.readSome(buffer, sizeof buffer);
        });
        stop = false;
        const auto start = Clock::now();
        const double cpuStart = cpuSeconds();
        for (std::size_t sent = 0; sent < VOLUME; sent += block.size()) sendAll(modem, block);
        reader.join();
        const double seconds = secondsSince(start);
        const double cpu = cpuSeconds() - cpuStart;
        stop = true;
        modem.interruptRead();
        lineReader.join();
        std::printf("program -> far end: %zu bytes (%zu on the wire) in %.3f s (%.1f MB/s), "
                    "%.3f s CPU (both ends)\n",
                    VOLUME, received.load(), seconds, VOLUME / seconds / 1e6, cpu);
    }

    modem.close(false);
    close(peer);
    close(server);
    return 0;
}
