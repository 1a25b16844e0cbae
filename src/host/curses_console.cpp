#define NCURSES_WIDECHAR 1
#include "host/curses_console.h"

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <term.h>
#include <unistd.h>

#include "console/screen.h"
#include "host/cp437.h"
#include "host/curses_keys.h"
#include "terminal/utf8_codec.h"

namespace {

constexpr int ESCAPE_DELAY_MS = 25;
// An Esc that comes alone waits this long, from its press, for a digit or
// "v" that would make a function key of it.
constexpr auto ESCAPE_HOLD = std::chrono::milliseconds(300);
constexpr auto FRAME_INTERVAL = std::chrono::milliseconds(20);
// A frame that moves the cursor and changes at most this many cells is
// drawn without waiting for the frame interval.
constexpr int ECHO_CELLS = SCREEN_COLUMNS;
constexpr std::uint8_t KEY_CODE_ESC = 0x1B;
constexpr std::uint8_t KEY_CODE_F10 = 0xC4;
// PC colour numbers (blue is 1, red is 4) in curses numbering.
constexpr short CURSES_COLOUR[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
// The signals whose default action ends the process (SIGKILL cannot be
// caught); the real-time signals are added when the handlers are installed.
constexpr int ENDING_SIGNALS[] = {SIGHUP,  SIGINT,    SIGQUIT, SIGILL,  SIGTRAP,   SIGABRT, SIGBUS,  SIGFPE,
                                  SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM,   SIGTERM, SIGSTKFLT,
                                  SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,     SIGPWR,  SIGSYS};
// Of those, the ones a user or the system sends to end the program: the
// program ends the call first.
constexpr int CALL_ENDING_SIGNALS[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};

// What a signal handler needs to give the terminal back; filled by start().
struct SignalRestore {
    int fd = -1;
    termios mode{};
    bool haveMode = false;
    char sequence[256] = {};
    std::size_t length = 0;
    struct sigaction previous[NSIG] = {};
    bool caught[NSIG] = {};
    bool installed = false;
    int wakeFd = -1;                     // the console's wake pipe
    volatile sig_atomic_t ending = 0;    // a call-ending signal that came
};
SignalRestore signalRestore;

void appendCapability(const char* name) {
    char* value = tigetstr(const_cast<char*>(name));
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) return;
    const std::size_t length = std::strlen(value);
    if (signalRestore.length + length >= sizeof signalRestore.sequence) return;
    std::memcpy(signalRestore.sequence + signalRestore.length, value, length);
    signalRestore.length += length;
}

// Only async-signal-safe calls: the terminal mode and a prepared write.
void restoreOnSignal(int signal) {
    if (signalRestore.length > 0) {
        ssize_t ignored = write(signalRestore.fd, signalRestore.sequence, signalRestore.length);
        (void)ignored;
    }
    if (signalRestore.haveMode) tcsetattr(signalRestore.fd, TCSANOW, &signalRestore.mode);
    // The handler was installed with SA_RESETHAND: this ends the process as the
    // signal would have.
    raise(signal);
}

// Only records the signal and wakes the program's wait, where the program
// ends the call itself. A second one meanwhile ends the program at once.
void noteEndingSignal(int signal) {
    if (signalRestore.ending != 0) {
        struct sigaction defaults{};
        defaults.sa_handler = SIG_DFL;
        sigaction(signal, &defaults, nullptr);
        restoreOnSignal(signal);
        return;
    }
    signalRestore.ending = signal;
    const char byte = 1;
    ssize_t ignored = write(signalRestore.wakeFd, &byte, 1);
    (void)ignored;
}

bool endsTheCall(int number) {
    return std::find(std::begin(CALL_ENDING_SIGNALS), std::end(CALL_ENDING_SIGNALS), number) !=
           std::end(CALL_ENDING_SIGNALS);
}

void catchSignal(int number, const struct sigaction& action) {
    sigaction(number, nullptr, &signalRestore.previous[number]);
    // A signal the user chose to ignore (a hang-up under nohup) stays ignored.
    if (signalRestore.previous[number].sa_handler == SIG_IGN) return;
    signalRestore.caught[number] = sigaction(number, &action, nullptr) == 0;
}

void installSignalHandlers() {
    struct sigaction action{};
    action.sa_handler = restoreOnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    struct sigaction noting{};
    noting.sa_handler = noteEndingSignal;
    sigemptyset(&noting.sa_mask);
    noting.sa_flags = SA_RESTART;
    signalRestore.ending = 0;
    for (int number : ENDING_SIGNALS) catchSignal(number, endsTheCall(number) ? noting : action);
    for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) catchSignal(number, action);
    signalRestore.installed = true;
}

void removeSignalHandlers() {
    if (!signalRestore.installed) return;
    for (int number = 1; number < NSIG; ++number) {
        if (!signalRestore.caught[number]) continue;
        sigaction(number, &signalRestore.previous[number], nullptr);
        signalRestore.caught[number] = false;
    }
    signalRestore.installed = false;
}

// Whether the terminal's description is known and can place the cursor;
// looked up without writing to the terminal.
bool addressesCursor(const char* terminalType, int fd) {
    int error = 0;
    if (setupterm(terminalType, fd, &error) != OK) return false;
    const char* move = tigetstr("cup");
    const bool addressable = move != nullptr && move != reinterpret_cast<char*>(-1);
    del_curterm(cur_term);
    return addressable;
}

bool utf8Locale() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

// The words of the text in lines of at most `width` columns; a word longer
// than a line is split.
std::vector<std::string> wrapWords(const std::string& text, int width) {
    const std::size_t limit = width < 1 ? 1 : static_cast<std::size_t>(width);
    std::vector<std::string> wrapped;
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        std::size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(at, end - at);
        at = end;
        if (!line.empty() && line.size() + 1 + word.size() > limit) {
            wrapped.push_back(line);
            line.clear();
        }
        while (word.size() > limit) {
            wrapped.push_back(word.substr(0, limit));
            word.erase(0, limit);
        }
        if (!line.empty()) line += ' ';
        line += word;
    }
    if (!line.empty()) wrapped.push_back(line);
    return wrapped;
}

// Curses pair for a PC attribute's colours. Pair 0 is white on black (set by
// assume_default_colors), the PC's normal text.
short pairFor(std::uint8_t attribute) {
    const int foreground = attribute & 0x07;
    const int background = (attribute >> 4) & 0x07;
    return static_cast<short>(background * 8 + (7 - foreground));
}

}  // namespace

CursesConsole::CursesConsole(int inFd, int outFd) : inFd_(inFd), outFd_(outFd) {
    frame_.fill(0x0720);
}

CursesConsole::~CursesConsole() {
    stop();
}

ConsoleStart CursesConsole::start(const char* terminalType, bool catchSignals) {
    if (started_) return ConsoleStart::STARTED;
    if (isatty(inFd_) == 0) return ConsoleStart::INPUT_NOT_TERMINAL;
    if (isatty(outFd_) == 0) return ConsoleStart::OUTPUT_NOT_TERMINAL;
    if (!addressesCursor(terminalType, outFd_)) return ConsoleStart::UNKNOWN_TERMINAL;
    std::setlocale(LC_CTYPE, "");
    unicode_ = utf8Locale();

    signalRestore.fd = outFd_;
    signalRestore.haveMode = tcgetattr(inFd_, &signalRestore.mode) == 0;

    FILE* in = fdopen(dup(inFd_), "r");
    FILE* out = fdopen(dup(outFd_), "w");
    if (in == nullptr || out == nullptr) {
        if (in != nullptr) std::fclose(in);
        if (out != nullptr) std::fclose(out);
        return ConsoleStart::UNKNOWN_TERMINAL;
    }
    // The window's real size: LINES and COLUMNS left behind by a shell would
    // win over it, at start and at every resize.
    unsetenv("LINES");
    unsetenv("COLUMNS");
    use_env(TRUE);
    use_tioctl(TRUE);
    SCREEN* term = newterm(terminalType, out, in);
    if (term == nullptr) {
        std::fclose(in);
        std::fclose(out);
        return ConsoleStart::UNKNOWN_TERMINAL;
    }
    int pipeFds[2];
    if (pipe2(pipeFds, O_NONBLOCK | O_CLOEXEC) != 0) {
        endwin();
        delscreen(term);
        std::fclose(in);
        std::fclose(out);
        return ConsoleStart::UNKNOWN_TERMINAL;
    }
    term_ = term;
    inFile_ = in;
    outFile_ = out;
    wakeRead_ = pipeFds[0];
    wakeWritten_.store(false);
    wakeWrite_ = pipeFds[1];
    signalRestore.wakeFd = wakeWrite_;

    set_term(term);
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    scrollok(stdscr, FALSE);
    // Curses would otherwise look for typed-ahead keys line by line during
    // an update, writing each line out on its own to do so: a frame of the
    // full screen would cost two dozen writes and as many polls.
    typeahead(-1);
    set_escdelay(ESCAPE_DELAY_MS);
    defineExtraKeySequences();
    setUpColours();

    signalRestore.length = 0;
    appendCapability("sgr0");
    appendCapability("cnorm");
    appendCapability("rmkx");
    appendCapability("rmcup");
    if (catchSignals) installSignalHandlers();

    started_ = true;
    shownValid_ = false;
    return ConsoleStart::STARTED;
}

void CursesConsole::setUpColours() {
    colour_ = false;
    if (!has_colors() || start_color() != OK) return;
    if (COLORS < 8 || COLOR_PAIRS < 64) return;
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    for (int attribute = 0; attribute < 0x80; ++attribute) {
        const short pair = pairFor(static_cast<std::uint8_t>(attribute));
        if (pair != 0) init_pair(pair, CURSES_COLOUR[attribute & 0x07], CURSES_COLOUR[(attribute >> 4) & 0x07]);
    }
    colour_ = true;
}

void CursesConsole::stop() {
    if (!started_) return;
    removeSignalHandlers();
    endwin();
    delscreen(static_cast<SCREEN*>(term_));
    std::fclose(static_cast<FILE*>(inFile_));
    std::fclose(static_cast<FILE*>(outFile_));
    close(wakeRead_);
    close(wakeWrite_);
    term_ = inFile_ = outFile_ = nullptr;
    wakeRead_ = wakeWrite_ = -1;
    started_ = false;
}

void CursesConsole::suspend() {
    if (!started_ || handover_ != Handover::NONE) return;
    endwin();
    handover_ = Handover::CHILD;
    framePending_ = false;
    heldKeyBar_ = keyBarText();
}

// Only the terminal's modes change: its screen keeps what the child left.
void CursesConsole::holdOutput() {
    if (handover_ != Handover::CHILD) return;
    handover_ = Handover::HELD;
    reset_prog_mode();
}

void CursesConsole::resume() {
    if (!started_) return;
    handover_ = Handover::NONE;
    shownValid_ = false;
    redraw();
}

// The key-bar row of the last frame, without trailing blanks, as the
// terminal shows characters.
std::string CursesConsole::keyBarText() const {
    const Cell* row = frame_.data() + KEY_BAR_ROW * SCREEN_COLUMNS;
    int length = SCREEN_COLUMNS;
    while (length > 0 && (row[length - 1] & 0xFF) == ' ') --length;
    std::string text;
    for (int column = 0; column < length; ++column) {
        const auto character = static_cast<std::uint8_t>(row[column] & 0xFF);
        if (unicode_)
            appendUtf8(text, cp437ToUnicode(character));
        else
            text += cp437ToAscii(character);
    }
    return text;
}

void CursesConsole::writeHeldKeyBar() {
    std::string text = keyBarText();
    if (text == heldKeyBar_) return;
    heldKeyBar_ = text;
    if (text.empty()) return;
    text.insert(0, "\r\n");
    ssize_t ignored = write(outFd_, text.data(), text.size());
    (void)ignored;
}

// One byte in the pipe ends the next wait; while it is there, no more are
// written (a flood would otherwise cost a system call per block received).
void CursesConsole::wake() {
    if (wakeWrite_ < 0) return;
    if (wakeWritten_.exchange(true)) return;
    const char byte = 1;
    ssize_t ignored = write(wakeWrite_, &byte, 1);  // a full pipe already wakes
    (void)ignored;
}

bool CursesConsole::fitsScreen() const {
    return LINES >= SCREEN_ROWS && COLS >= SCREEN_COLUMNS;
}

void CursesConsole::showTooSmall() {
    const std::string message = "Linkwell needs a terminal of at least 80x25; this one is " + std::to_string(COLS) +
                                "x" + std::to_string(LINES) + ". Please enlarge it.";
    attrset(A_NORMAL);
    erase();
    int row = 0;
    for (const std::string& line : wrapWords(message, COLS)) {
        if (row >= LINES) break;
        mvaddnstr(row++, 0, line.c_str(), -1);
    }
    move(0, 0);
    refresh();
}

void CursesConsole::drawCell(int row, int column, Cell cell) {
    const auto character = static_cast<std::uint8_t>(cell & 0xFF);
    const auto attribute = static_cast<std::uint8_t>(cell >> 8);
    attr_t look = A_NORMAL;
    short pair = 0;
    bool hidden = false;
    if ((attribute & 0x08) != 0) look |= A_BOLD;
    if ((attribute & 0x80) != 0) look |= A_BLINK;
    if (colour_) {
        pair = pairFor(attribute);
    } else {
        // The monochrome adapter's reading of the attribute byte.
        const int foreground = attribute & 0x07;
        const int background = (attribute >> 4) & 0x07;
        if (foreground == 0 && background != 0)
            look |= A_REVERSE;
        else if (foreground == 0)
            hidden = true;
        else if (foreground == 1 && background == 0)
            look |= A_UNDERLINE;
    }
    if (unicode_) {
        const wchar_t text[2] = {hidden ? L' ' : static_cast<wchar_t>(cp437ToUnicode(character)), L'\0'};
        cchar_t glyph;
        setcchar(&glyph, text, look, pair, nullptr);
        mvadd_wch(row, column, &glyph);
    } else {
        const char line = hidden ? '\0' : cp437ToLineDrawing(character);
        const chtype glyph = line != '\0' ? NCURSES_ACS(line)
                                          : static_cast<unsigned char>(hidden ? ' ' : cp437ToAscii(character));
        mvaddch(row, column, glyph | look | COLOR_PAIR(pair));
    }
}

void CursesConsole::redraw() {
    if (handover_ != Handover::NONE) return;
    if (!fitsScreen()) {
        showTooSmall();
        shownValid_ = false;
        framePending_ = false;
        return;
    }
    if (!shownValid_) erase();
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        const int start = row * SCREEN_COLUMNS;
        // Most redraws change a row or two (an echo, the clock): whole rows
        // are compared first.
        if (shownValid_ && std::equal(frame_.begin() + start, frame_.begin() + start + SCREEN_COLUMNS,
                                      shown_.begin() + start))
            continue;
        for (int column = 0; column < SCREEN_COLUMNS; ++column) {
            const int i = start + column;
            if (shownValid_ && shown_[i] == frame_[i]) continue;
            drawCell(row, column, frame_[i]);
            shown_[i] = frame_[i];
        }
    }
    shownValid_ = true;
    framePending_ = false;
    lastDrawn_ = std::chrono::steady_clock::now();
    const int row = cursorRow_ < 0 ? 0 : (cursorRow_ >= SCREEN_ROWS ? SCREEN_ROWS - 1 : cursorRow_);
    const int column = cursorColumn_ < 0 ? 0 : (cursorColumn_ >= SCREEN_COLUMNS ? SCREEN_COLUMNS - 1 : cursorColumn_);
    move(row, column);
    refresh();
    shownCursorRow_ = cursorRow_;
    shownCursorColumn_ = cursorColumn_;
}

void CursesConsole::present(const Cell* cells, int cursorRow, int cursorColumn) {
    std::copy(cells, cells + frame_.size(), frame_.begin());
    cursorRow_ = cursorRow;
    cursorColumn_ = cursorColumn;
    if (!started_) return;
    if (handover_ != Handover::NONE) {
        if (handover_ == Handover::HELD) writeHeldKeyBar();
        return;
    }
    if (std::chrono::steady_clock::now() - lastDrawn_ >= FRAME_INTERVAL)
        redraw();
    else
        framePending_ = true;
}

CursesConsole::Read CursesConsole::nextRead() {
    wint_t code = 0;
    const int result = get_wch(&code);
    return {result, static_cast<unsigned>(code)};
}

// Keys typed while the terminal is too small to show the screen are not seen
// to act, so they do not; but Esc and F10 leave the program from there.
void CursesConsole::queueKey(int key) {
    if (key < 0) return;
    if (fitsScreen())
        pending_.push_back(static_cast<std::uint8_t>(key));
    else if (key == KEY_CODE_ESC || key == KEY_CODE_F10)
        endProgram(EXIT_SUCCESS);
}

CursesConsole::Read CursesConsole::acceptKey(Read read) {
    if (read.result == KEY_CODE_YES && read.code == KEY_RESIZE) {
        // Curses takes the terminal back to fit its screen to the new size,
        // so a child's output held on view is lost: the whole frame is
        // drawn instead.
        if (handover_ == Handover::HELD) handover_ = Handover::NONE;
        shownValid_ = false;
        redraw();
    } else if (read.result == KEY_CODE_YES) {
        queueKey(pcKeyForCursesKey(static_cast<int>(read.code)));
    } else if (read.code == KEY_CODE_ESC) {
        return acceptEscape();
    } else {
        queueKey(pcKeyForCharacter(read.code));
    }
    return nextRead();
}

// Arriving together with what follows it, Esc is Alt held with that key
// (the PC's code for the chord, or nothing when the PC has none), or the
// start of a sequence the terminal description does not know, which is
// dropped whole. Esc alone is held until a key follows or the hold is over.
CursesConsole::Read CursesConsole::acceptEscape() {
    const Read next = nextRead();
    if (next.result == ERR) {
        escapeHeld_ = true;
        // Curses has already waited its escape delay for the rest of a sequence.
        escapeDue_ = std::chrono::steady_clock::now() + ESCAPE_HOLD - std::chrono::milliseconds(ESCAPE_DELAY_MS);
        return next;
    }
    if (next.result == KEY_CODE_YES && next.code == KEY_RESIZE) {
        queueKey(KEY_CODE_ESC);
        return next;
    }
    if (next.result == KEY_CODE_YES) {
        queueKey(pcKeyForAltCursesKey(static_cast<int>(next.code)));
    } else if (next.code == '[' || next.code == 'O') {
        return skipUnknownSequence();
    } else {
        queueKey(pcKeyForAltCharacter(next.code));
    }
    return nextRead();
}

// After Esc [ or Esc O come parameter and intermediate bytes (0x20 to 0x3F)
// and a final byte from 0x40 to 0x7E. A pause, or anything else, ends the
// sequence; what ended it counts as typed.
CursesConsole::Read CursesConsole::skipUnknownSequence() {
    wtimeout(stdscr, ESCAPE_DELAY_MS);
    Read read = nextRead();
    while (read.result == OK && read.code >= 0x20 && read.code <= 0x3F) read = nextRead();
    nodelay(stdscr, TRUE);
    if (read.result == OK && read.code >= 0x40 && read.code <= 0x7E) return nextRead();
    return read;
}

// A held Esc followed in time by a digit or "v" is that key's stand-in; by
// anything else, or by nothing until the hold is over, it is the Esc key.
CursesConsole::Read CursesConsole::acceptAfterHeldEscape(Read read) {
    const bool late = std::chrono::steady_clock::now() >= escapeDue_;
    if (read.result == ERR && !late) return read;
    escapeHeld_ = false;
    if (read.result == OK && !late) {
        if (const int standIn = pcKeyForEscapeStandIn(read.code); standIn >= 0) {
            queueKey(standIn);
            return nextRead();
        }
    }
    queueKey(KEY_CODE_ESC);
    return read.result == ERR ? read : acceptKey(read);
}

int CursesConsole::escapeHoldLeft(int hundredths) const {
    if (!escapeHeld_) return hundredths;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(escapeDue_ - std::chrono::steady_clock::now());
    const int due = std::max(1, static_cast<int>((left.count() + 9) / 10));
    return hundredths < 0 ? due : std::min(hundredths, due);
}

void CursesConsole::readKeys() {
    if (!started_ || handover_ == Handover::CHILD) return;
    Read read = nextRead();
    if (escapeHeld_) read = acceptAfterHeldEscape(read);
    while (read.result != ERR) read = acceptKey(read);
}

bool CursesConsole::keyWaiting() {
    noticeEndingSignal();
    if (endingNoticed_) return true;
    readKeys();
    return !pending_.empty();
}

std::uint8_t CursesConsole::takeKey() {
    while (!keyWaiting()) waitForActivity(-1);
    if (endingNoticed_) return KEY_CODE_ESC;
    const std::uint8_t key = pending_.front();
    pending_.pop_front();
    return key;
}

// A frame held back is drawn once the interval has passed since the last
// drawing (at once when `now`), and also when it looks like the echo of a
// typed key (at most a row of cells changed), so that an echo is not kept
// waiting behind the frame before it.
int CursesConsole::drawHeldFrame(bool now) {
    if (!framePending_ || handover_ != Handover::NONE) return -1;
    const auto since = std::chrono::steady_clock::now() - lastDrawn_;
    if (now || since >= FRAME_INTERVAL || looksLikeAnEcho()) {
        redraw();
        return -1;
    }
    const auto due = std::chrono::ceil<std::chrono::milliseconds>(FRAME_INTERVAL - since);
    return static_cast<int>(due.count());
}

// Typing shows where the cursor is: an echo moves the cursor, or (written
// into the last column, where the cursor stays) changes a cell between the
// status line and the key bar. A counter on the status line does neither.
bool CursesConsole::looksLikeAnEcho() const {
    if (!shownValid_) return false;
    bool typing = cursorRow_ != shownCursorRow_ || cursorColumn_ != shownCursorColumn_;
    int changed = 0;
    for (std::size_t i = 0; i < frame_.size(); ++i) {
        if (frame_[i] == shown_[i]) continue;
        if (++changed > ECHO_CELLS) return false;
        const auto row = static_cast<int>(i) / SCREEN_COLUMNS;
        if (row > STATUS_ROW && row < KEY_BAR_ROW) typing = true;
    }
    return typing;
}

// A program that sleeps between the bytes of a busy line (a file transfer,
// a flood that only now and then empties the ring) would otherwise draw the
// screen at every sleep: frames come no closer together than the interval,
// as they do while it is busy. A wait that runs out its time leaves nothing
// held back.
int CursesConsole::pollDrawingFrames(pollfd* fds, int count, int hundredths) {
    if (drawHeldFrame(hundredths == 0) < 0) return poll(fds, static_cast<nfds_t>(count), hundredths < 0 ? -1 : hundredths * 10);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(hundredths * 10);
    for (;;) {
        int timeout = -1;
        if (hundredths >= 0) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            timeout = static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
        }
        const int due = drawHeldFrame(timeout == 0);
        const bool frameFirst = due >= 0 && (timeout < 0 || due < timeout);
        const int ready = poll(fds, static_cast<nfds_t>(count), frameFirst ? due : timeout);
        if (ready == 0 && frameFirst) continue;
        if (ready == 0) (void)drawHeldFrame(true);
        return ready;
    }
}

void CursesConsole::waitForActivity(int hundredths) {
    (void)drawHeldFrame(hundredths == 0);
    if (keyWaiting() || !started_) return;
    pollfd fds[2] = {{inFd_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    const int ready = pollDrawingFrames(fds, 2, escapeHoldLeft(hundredths));
    noticeEndingSignal();
    if (endingNoticed_) return;
    if (ready < 0) readKeys();  // an interrupted wait may have been a resize
    if (ready <= 0) return;
    if ((fds[1].revents & POLLIN) != 0) drainWake();
    if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        endProgram(EXIT_FAILURE);
        return;
    }
    if ((fds[0].revents & POLLIN) != 0) {
        // Readable with nothing to read is the end of the input.
        int available = 0;
        if (ioctl(inFd_, FIONREAD, &available) == 0 && available == 0) {
            endProgram(EXIT_FAILURE);
            return;
        }
        readKeys();
    }
}

void CursesConsole::endProgram(int status) {
    if (ending_ != nullptr) {
        void (*handler)() = ending_;
        ending_ = nullptr;
        endingNoticed_ = true;
        handler();
    }
    stop();
    std::exit(status);
}

void CursesConsole::waitForLine(int hundredths) {
    if (!started_) return;
    pollfd wakeFd = {wakeRead_, POLLIN, 0};
    if (pollDrawingFrames(&wakeFd, 1, hundredths) > 0) drainWake();
    noticeEndingSignal();
}

void CursesConsole::noticeEndingSignal() {
    const int number = signalRestore.ending;
    if (number == 0 || endingNoticed_ || !started_) return;
    endingNoticed_ = true;
    if (endingSignal_ != nullptr) endingSignal_(number);
    stop();
    std::signal(number, SIG_DFL);
    std::raise(number);
}

// Only a wake that finds the mark clear writes, so while the mark is set one
// byte is in the pipe or on its way. The mark is cleared before that byte is
// read: a wake in between writes a byte of its own, which stays for the next
// wait. Reading more here could take that byte and leave the mark set over
// an empty pipe, and the program would sleep through the next wake.
void CursesConsole::drainWake() {
    wakeWritten_.store(false);
    char byte;
    ssize_t ignored = read(wakeRead_, &byte, 1);
    (void)ignored;
}
