#define NCURSES_WIDECHAR 1
#include "host/curses_console.h"

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <term.h>
#include <unistd.h>

#include "host/cp437.h"
#include "host/curses_keys.h"

namespace {

constexpr int ESCAPE_DELAY_MS = 25;
constexpr auto FRAME_INTERVAL = std::chrono::milliseconds(20);
constexpr std::uint8_t KEY_CODE_ESC = 0x1B;
constexpr std::uint8_t KEY_CODE_ALT_F1 = 0xE8;
// PC colour numbers (blue is 1, red is 4) in curses numbering.
constexpr short CURSES_COLOUR[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
constexpr int FATAL_SIGNALS[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// What a signal handler needs to give the terminal back; filled by start().
struct SignalRestore {
    int fd = -1;
    termios mode{};
    bool haveMode = false;
    char sequence[256] = {};
    std::size_t length = 0;
    struct sigaction previous[sizeof FATAL_SIGNALS / sizeof FATAL_SIGNALS[0]] = {};
    bool installed = false;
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

void installSignalHandlers() {
    struct sigaction action{};
    action.sa_handler = restoreOnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    for (std::size_t i = 0; i < std::size(FATAL_SIGNALS); ++i) {
        sigaction(FATAL_SIGNALS[i], nullptr, &signalRestore.previous[i]);
        // A hang-up or interrupt the user chose to ignore (nohup) stays ignored.
        if (signalRestore.previous[i].sa_handler == SIG_IGN) continue;
        sigaction(FATAL_SIGNALS[i], &action, nullptr);
    }
    signalRestore.installed = true;
}

void removeSignalHandlers() {
    if (!signalRestore.installed) return;
    for (std::size_t i = 0; i < std::size(FATAL_SIGNALS); ++i)
        sigaction(FATAL_SIGNALS[i], &signalRestore.previous[i], nullptr);
    signalRestore.installed = false;
}

bool utf8Locale() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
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

bool CursesConsole::start(const char* terminalType, bool catchSignals) {
    if (started_) return true;
    std::setlocale(LC_CTYPE, "");
    if (!utf8Locale()) std::setlocale(LC_CTYPE, "C.UTF-8");
    unicode_ = utf8Locale();

    signalRestore.fd = outFd_;
    signalRestore.haveMode = tcgetattr(inFd_, &signalRestore.mode) == 0;

    FILE* in = fdopen(dup(inFd_), "r");
    FILE* out = fdopen(dup(outFd_), "w");
    if (in == nullptr || out == nullptr) {
        if (in != nullptr) std::fclose(in);
        if (out != nullptr) std::fclose(out);
        return false;
    }
    use_env(TRUE);
    use_tioctl(TRUE);
    SCREEN* term = newterm(terminalType, out, in);
    if (term == nullptr) {
        std::fclose(in);
        std::fclose(out);
        return false;
    }
    int pipeFds[2];
    if (pipe2(pipeFds, O_NONBLOCK | O_CLOEXEC) != 0) {
        endwin();
        delscreen(term);
        std::fclose(in);
        std::fclose(out);
        return false;
    }
    term_ = term;
    inFile_ = in;
    outFile_ = out;
    wakeRead_ = pipeFds[0];
    wakeWrite_ = pipeFds[1];

    set_term(term);
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    scrollok(stdscr, FALSE);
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
    return true;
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
    if (started_) endwin();
}

void CursesConsole::resume() {
    if (!started_) return;
    shownValid_ = false;
    redraw();
}

void CursesConsole::wake() {
    if (wakeWrite_ < 0) return;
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
    mvaddnstr(0, 0, message.c_str(), -1);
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
        const chtype ascii = static_cast<unsigned char>(hidden ? ' ' : cp437ToAscii(character));
        mvaddch(row, column, ascii | look | COLOR_PAIR(pair));
    }
}

void CursesConsole::redraw() {
    if (!fitsScreen()) {
        showTooSmall();
        shownValid_ = false;
        framePending_ = false;
        return;
    }
    if (!shownValid_) erase();
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        for (int column = 0; column < SCREEN_COLUMNS; ++column) {
            const int i = row * SCREEN_COLUMNS + column;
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
}

void CursesConsole::present(const Cell* cells, int cursorRow, int cursorColumn) {
    std::copy(cells, cells + frame_.size(), frame_.begin());
    cursorRow_ = cursorRow;
    cursorColumn_ = cursorColumn;
    if (!started_) return;
    if (std::chrono::steady_clock::now() - lastDrawn_ >= FRAME_INTERVAL)
        redraw();
    else
        framePending_ = true;
}

void CursesConsole::acceptKey(int result, unsigned code) {
    int key = -1;
    if (result == KEY_CODE_YES) {
        if (code == KEY_RESIZE) {
            shownValid_ = false;
            redraw();
            return;
        }
        key = pcKeyForCursesKey(static_cast<int>(code));
    } else if (code == KEY_CODE_ESC) {
        acceptEscape();
        return;
    } else {
        key = pcKeyForCharacter(code);
    }
    if (key >= 0) pending_.push_back(static_cast<std::uint8_t>(key));
}

// Esc alone is the Esc key. Arriving together with what follows it, it is
// Alt-F1 before F1, Alt with a letter or digit, or the start of a sequence
// the terminal description does not know, which is dropped whole.
void CursesConsole::acceptEscape() {
    wint_t next = 0;
    const int nextResult = get_wch(&next);
    if (nextResult == ERR) {
        pending_.push_back(KEY_CODE_ESC);
        return;
    }
    if (nextResult == KEY_CODE_YES && next == static_cast<wint_t>(KEY_F(1))) {
        pending_.push_back(KEY_CODE_ALT_F1);
        return;
    }
    if (nextResult == OK && (next == '[' || next == 'O')) {
        skipUnknownSequence(next == '[');
        return;
    }
    if (nextResult == OK) {
        const int alt = pcKeyForAltCharacter(next);
        if (alt >= 0) {
            pending_.push_back(static_cast<std::uint8_t>(alt));
            return;
        }
    }
    pending_.push_back(KEY_CODE_ESC);
    acceptKey(nextResult, next);
}

// After Esc [ come parameter bytes up to a final byte from 0x40 to 0x7E;
// after Esc O one more byte.
void CursesConsole::skipUnknownSequence(bool controlSequence) {
    wint_t byte = 0;
    while (get_wch(&byte) == OK) {
        if (!controlSequence || (byte >= 0x40 && byte <= 0x7E)) return;
    }
}

void CursesConsole::readKeys() {
    if (!started_) return;
    for (;;) {
        wint_t code = 0;
        const int result = get_wch(&code);
        if (result == ERR) return;
        acceptKey(result, code);
    }
}

bool CursesConsole::keyWaiting() {
    readKeys();
    return !pending_.empty();
}

std::uint8_t CursesConsole::takeKey() {
    while (!keyWaiting()) waitForActivity(-1);
    const std::uint8_t key = pending_.front();
    pending_.pop_front();
    return key;
}

void CursesConsole::waitForActivity(int hundredths) {
    if (framePending_) redraw();
    if (keyWaiting() || !started_) return;
    pollfd fds[2] = {{inFd_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    const int timeout = hundredths < 0 ? -1 : hundredths * 10;
    if (poll(fds, 2, timeout) <= 0) {
        readKeys();  // an interrupted wait may have been a resize
        return;
    }
    if ((fds[1].revents & POLLIN) != 0) {
        char drain[64];
        while (read(wakeRead_, drain, sizeof drain) > 0) {
        }
    }
    if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        handleLostTerminal();
        return;
    }
    if ((fds[0].revents & POLLIN) != 0) {
        // Readable with nothing to read is the end of the input.
        int available = 0;
        if (ioctl(inFd_, FIONREAD, &available) == 0 && available == 0) {
            handleLostTerminal();
            return;
        }
        readKeys();
    }
}

void CursesConsole::handleLostTerminal() {
    if (terminalLost_ != nullptr) {
        void (*handler)() = terminalLost_;
        terminalLost_ = nullptr;
        handler();
    }
    stop();
    std::exit(EXIT_FAILURE);
}

void CursesConsole::waitForLine(int hundredths) {
    if (framePending_) redraw();
    if (!started_) return;
    pollfd wakeFd = {wakeRead_, POLLIN, 0};
    if (poll(&wakeFd, 1, hundredths < 0 ? -1 : hundredths * 10) > 0) {
        char drain[64];
        while (read(wakeRead_, drain, sizeof drain) > 0) {
        }
    }
}
