// The program's terminal, driven through ncursesw: shows the 25x80 cell model
// and turns the terminal's key sequences into PC key codes.
//
// One instance for the program's life:
//     CursesConsole console;               // stdin and stdout
//     if (console.start() != ConsoleStart::STARTED) ...   // not a usable terminal
//     setVideoDevice(&console);
//     setKeyboardDevice(&console);
//     ... initScreen(...) ...
//     console.stop();                      // also done by the destructor
// start() also installs handlers that give the terminal back before the
// process dies of any signal whose default action ends it. HUP, INT, QUIT
// and TERM are only noted (and the wait woken): the next key wait hands them
// to the ending-signal handler, from then on every key read is Esc, so that
// no question holds the ending up; without a handler, or when it returns,
// the terminal is given back and the process dies by the signal. A second
// such signal meanwhile ends the process at once.
// The screen follows the terminal's real size, whatever LINES and COLUMNS
// say; while it is smaller than 80x25 a message asks for more room, keys
// typed meanwhile are thrown away, and Esc or F10 ends the program. Outside
// a UTF-8 locale lines and corners are drawn with the terminal's
// line-drawing set and other glyphs as ASCII.
// An Esc typed alone is held for up to 0.3 s: a digit after it is the
// function key of that number (Esc 0 is F10) and "v" is Alt-F1, as they
// are with Alt held; anything else, or nothing, makes it the Esc key.
// suspend()/resume() hand the terminal to a child program and take it back.
// In between, holdOutput() (once the child has ended) keeps what the child
// wrote on view: keys are read again, but the screen is not drawn; only a
// changed key-bar row is written, as a line of its own, below the output.
// wake() may be called from any thread; it ends a waitForActivity at once.
// A flood of frames (one per received byte) is coalesced: present() draws at
// most every 20 ms, and a frame held back is drawn by the next wait once its
// 20 ms are up, or when that wait runs out of time first; a frame that
// changes at most a row and moves the cursor or changes the terminal area
// (an echoed key, not a counter on the status line) is drawn by the next
// wait at once.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <string>

#include "console/keyboard_device.h"
#include "console/video_device.h"

struct pollfd;

// What start() found; anything but STARTED leaves the terminal untouched.
enum class [[nodiscard]] ConsoleStart {
    STARTED,
    INPUT_NOT_TERMINAL,
    OUTPUT_NOT_TERMINAL,
    UNKNOWN_TERMINAL,  // no description, or one without cursor addressing
};

class CursesConsole : public VideoDevice, public KeyboardDevice {
public:
    // Keys are read from inFd and the screen is drawn on outFd.
    explicit CursesConsole(int inFd = 0, int outFd = 1);
    ~CursesConsole() override;
    CursesConsole(const CursesConsole&) = delete;
    CursesConsole& operator=(const CursesConsole&) = delete;

    // Takes over the terminal unless it cannot be driven. terminalType null
    // means $TERM.
    ConsoleStart start(const char* terminalType = nullptr, bool catchSignals = true);
    void stop();
    void suspend();
    void holdOutput();
    void resume();
    int inputFd() const { return inFd_; }
    int outputFd() const { return outFd_; }
    void wake();
    // Called once when the console ends the program: the terminal went away
    // (end of file or hang-up on the input), or Esc or F10 was pressed while
    // the terminal was too small for the screen. When it is not set, or
    // returns, the console gives the terminal back and ends the program, with
    // exit status 1 for a lost terminal and 0 for the keys. While it runs,
    // every key read is Esc, so that no question holds the ending up.
    void setEndingHandler(void (*handler)()) { ending_ = handler; }
    // Called once with the signal, from a key wait of the program's thread.
    void setEndingSignalHandler(void (*handler)(int)) { endingSignal_ = handler; }

    bool hasColour() const override { return colour_; }
    void present(const Cell* cells, int cursorRow, int cursorColumn) override;

    bool keyWaiting() override;
    std::uint8_t takeKey() override;
    void waitForActivity(int hundredths) override;
    void waitForLine(int hundredths) override;

private:
    void setUpColours();
    void redraw();
    // Draws a frame held back once its interval has passed since the last
    // drawing (at once when `now`, or when it looks like an echo); answers
    // the milliseconds until a frame still held back is due, -1 when none is.
    int drawHeldFrame(bool now);
    bool looksLikeAnEcho() const;
    // Sleeps in poll on the fds for up to hundredths (negative: no limit),
    // waking to draw a held-back frame when it falls due; poll's answer.
    int pollDrawingFrames(pollfd* fds, int count, int hundredths);
    void drawCell(int row, int column, Cell cell);
    bool fitsScreen() const;
    void showTooSmall();
    // One get_wch: its result (OK, KEY_CODE_YES or ERR) and what it read.
    struct Read {
        int result;
        unsigned code;
    };
    Read nextRead();
    void readKeys();
    // Each takes what it was given and answers the next read still to take.
    Read acceptKey(Read read);
    Read acceptEscape();
    Read acceptAfterHeldEscape(Read read);
    // The wait's limit cut to the end of a held Esc's hold.
    int escapeHoldLeft(int hundredths) const;
    Read skipUnknownSequence();
    void queueKey(int key);
    [[noreturn]] void endProgram(int status);
    void noticeEndingSignal();
    void drainWake();
    std::string keyBarText() const;
    void writeHeldKeyBar();

    int inFd_;
    int outFd_;
    void* term_ = nullptr;
    void* inFile_ = nullptr;
    void* outFile_ = nullptr;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    std::atomic<bool> wakeWritten_{false};  // a byte waits in the wake pipe
    bool started_ = false;
    bool colour_ = false;
    bool unicode_ = false;
    void (*ending_)() = nullptr;
    void (*endingSignal_)(int) = nullptr;
    bool endingNoticed_ = false;  // the program is ending: every key read is Esc
    // Who has the terminal: this console, a child program, or the console
    // again but with the child's output left on view.
    enum class Handover { NONE, CHILD, HELD };
    Handover handover_ = Handover::NONE;
    std::string heldKeyBar_;  // the key-bar text last written while held

    std::array<Cell, SCREEN_ROWS * SCREEN_COLUMNS> frame_{};  // the last frame handed over
    std::array<Cell, SCREEN_ROWS * SCREEN_COLUMNS> shown_{};  // what the terminal shows
    bool shownValid_ = false;
    // Frames handed over in quick succession are drawn at most every few
    // milliseconds; a frame held back is drawn before the next wait.
    bool framePending_ = false;
    std::chrono::steady_clock::time_point lastDrawn_{};
    int cursorRow_ = 0;
    int cursorColumn_ = 0;
    int shownCursorRow_ = -1;  // where the last drawing left the cursor
    int shownCursorColumn_ = -1;
    std::deque<std::uint8_t> pending_;
    bool escapeHeld_ = false;  // an Esc came alone; a digit or "v" may follow
    std::chrono::steady_clock::time_point escapeDue_{};
};
