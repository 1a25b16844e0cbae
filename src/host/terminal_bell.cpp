#include "host/terminal_bell.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

TerminalBell::TerminalBell() : descriptor_(::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC)), owned_(true) {
    if (descriptor_ < 0) {
        descriptor_ = STDOUT_FILENO;
        owned_ = false;
    }
}

TerminalBell::TerminalBell(int descriptor) : descriptor_(descriptor), owned_(false) {}

TerminalBell::~TerminalBell() {
    if (owned_)
        ::close(descriptor_);
}

// Written straight to the descriptor, unbuffered, so it sounds at once; the
// bell moves no cursor, so a curses screen is not disturbed by it.
void TerminalBell::beep() {
    const char bell = '\a';
    while (::write(descriptor_, &bell, 1) < 0 && errno == EINTR) {
    }
}
