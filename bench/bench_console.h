// The curses console of a benchmark, on a pseudo-terminal whose other end a
// child process drains: counted (keyboard looks, sleeps, frames), and given
// back at the end.
#pragma once

#include <csignal>
#include <cstdint>
#include <sys/wait.h>
#include <unistd.h>

#include "console/keyboard_device.h"
#include "console/video_device.h"
#include "host/curses_console.h"

class CountedConsole : public VideoDevice, public KeyboardDevice {
public:
    explicit CountedConsole(CursesConsole& console) : console_(console) {}
    bool hasColour() const override { return console_.hasColour(); }
    void present(const Cell* cells, int row, int column) override {
        ++presents;
        console_.present(cells, row, column);
    }
    bool keyWaiting() override {
        ++looks;
        return console_.keyWaiting();
    }
    std::uint8_t takeKey() override { return console_.takeKey(); }
    void waitForActivity(int hundredths) override {
        ++sleeps;
        console_.waitForActivity(hundredths);
    }
    void waitForLine(int hundredths) override { console_.waitForLine(hundredths); }

    long presents = 0;
    long looks = 0;
    long sleeps = 0;

private:
    CursesConsole& console_;
};

// Gives the terminal back, closes the pseudo-terminal and ends the drain.
inline void stopBenchConsole(CursesConsole& console, int master, int slave, pid_t drain) {
    console.stop();
    setKeyboardDevice(nullptr);
    setVideoDevice(nullptr);
    close(slave);
    close(master);
    kill(drain, SIGTERM);
    waitpid(drain, nullptr, 0);
}
