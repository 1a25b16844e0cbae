// A pseudo-terminal for tests of what the program does on a real terminal:
//     Pty pty(80, 25);                    // columns, rows
//     CursesConsole console(pty.slave, pty.slave);
//     pty.type("\x1b");                    // as the user types it
//     EXPECT_TRUE(pty.received("text"));  // written to the terminal (waits)
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

// A pseudo-terminal whose far end is read continuously into `output`.
class Pty {
public:
    Pty(int columns, int rows) {
        winsize size{};
        size.ws_col = static_cast<unsigned short>(columns);
        size.ws_row = static_cast<unsigned short>(rows);
        if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) master = slave = -1;
        reader = std::thread([this] { drain(); });
    }
    ~Pty() {
        stopping = true;
        reader.join();
        if (master >= 0) close(master);
        if (slave >= 0) close(slave);
    }

    void type(const std::string& bytes) const {
        ssize_t written = write(master, bytes.data(), bytes.size());
        (void)written;
    }
    void resize(int columns, int rows) const {
        winsize size{};
        size.ws_col = static_cast<unsigned short>(columns);
        size.ws_row = static_cast<unsigned short>(rows);
        ioctl(master, TIOCSWINSZ, &size);
    }
    // Waits (up to a generous bound) until the terminal has been sent the text.
    bool received(const std::string& text) {
        for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5); std::chrono::steady_clock::now() < until;) {
            {
                std::lock_guard lock(mutex);
                if (output.find(text) != std::string::npos) return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    // Whether the terminal has been sent the text so far, without waiting.
    bool holds(const std::string& text) {
        std::lock_guard lock(mutex);
        return output.find(text) != std::string::npos;
    }
    void forget() {
        std::lock_guard lock(mutex);
        output.clear();
    }

    int master = -1;
    int slave = -1;

private:
    void drain() {
        char buffer[4096];
        while (!stopping) {
            pollfd fd{master, POLLIN, 0};
            if (poll(&fd, 1, 10) <= 0 || (fd.revents & POLLIN) == 0) continue;
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n <= 0) continue;
            std::lock_guard lock(mutex);
            output.append(buffer, static_cast<std::size_t>(n));
        }
    }

    std::atomic<bool> stopping{false};
    std::mutex mutex;
    std::string output;
    std::thread reader;
};
