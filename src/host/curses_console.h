// The program's terminal, driven through ncursesw: shows the 25x80 cell model
// and turns the terminal's key sequences into PC key codes.
//
// One instance for the program's life:
//     CursesConsole console;               // stdin and stdout
//     if (!console.start()) ...            // not a usable terminal
//     setVideoDevice(&console);
//     setKeyboardDevice(&console);
//     ... initScreen(...) ...
//     console.stop();                      // also done by the destructor
// start() also installs handlers that give the terminal back on SIGTERM,
// SIGHUP, SIGINT, SIGQUIT and the fatal signals before the process dies.
// suspend()/resume() hand the terminal to a child program and take it back.
// wake() may be called from any thread; it ends a waitForActivity at once.
// A flood of frames (one per received byte) is coalesced: present() draws at
// most every 20 ms, and a frame held back is drawn before the next wait.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>

#include "console/keyboard_device.h"
#include "console/video_device.h"

class CursesConsole : public VideoDevice, public KeyboardDevice {
public:
    // Keys are read from inFd and the screen is drawn on outFd.
    explicit CursesConsole(int inFd = 0, int outFd = 1);
    ~CursesConsole() override;
    CursesConsole(const CursesConsole&) = delete;
    CursesConsole& operator=(const CursesConsole&) = delete;

    // Takes over the terminal; false when curses cannot drive it. terminalType
    // null means $TERM.
    bool start(const char* terminalType = nullptr, bool catchSignals = true);
    void stop();
    void suspend();
    void resume();
    void wake();
    // Called once when the terminal goes away (end of file or hang-up on the
    // input). When it is not set, or returns, the console gives the terminal
    // back and ends the program with exit status 1.
    void setTerminalLostHandler(void (*handler)()) { terminalLost_ = handler; }

    bool hasColour() const override { return colour_; }
    void present(const Cell* cells, int cursorRow, int cursorColumn) override;

    bool keyWaiting() override;
    std::uint8_t takeKey() override;
    void waitForActivity(int hundredths) override;
    void waitForLine(int hundredths) override;

private:
    void setUpColours();
    void redraw();
    void drawCell(int row, int column, Cell cell);
    bool fitsScreen() const;
    void showTooSmall();
    void readKeys();
    void acceptKey(int result, unsigned code);
    void acceptEscape();
    void skipUnknownSequence(bool controlSequence);
    void handleLostTerminal();

    int inFd_;
    int outFd_;
    void* term_ = nullptr;
    void* inFile_ = nullptr;
    void* outFile_ = nullptr;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    bool started_ = false;
    bool colour_ = false;
    bool unicode_ = false;
    void (*terminalLost_)() = nullptr;

    std::array<Cell, SCREEN_ROWS * SCREEN_COLUMNS> frame_{};  // the last frame handed over
    std::array<Cell, SCREEN_ROWS * SCREEN_COLUMNS> shown_{};  // what the terminal shows
    bool shownValid_ = false;
    // Frames handed over in quick succession are drawn at most every few
    // milliseconds; a frame held back is drawn before the next wait.
    bool framePending_ = false;
    std::chrono::steady_clock::time_point lastDrawn_{};
    int cursorRow_ = 0;
    int cursorColumn_ = 0;
    std::deque<std::uint8_t> pending_;
};
