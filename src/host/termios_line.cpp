/*
 * Opens a serial device path as the program's line through termios. open checks the device in a
 * fixed order, locks it for this process, saves its settings and applies a raw format. It then
 * makes a wake pipe and raises DTR and RTS. readSome blocks in poll on both the device and the
 * pipe, and interruptRead, called from another thread, writes to the pipe to end that wait.
 * hungUp_ is set by the reader and read by lineUp, which is why it is atomic. close gives the
 * device back its original settings, with DTR either kept up or dropped.
 */
#include "host/termios_line.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "serial/flow_control.h"

namespace {

// Indexed by the LineError value; the static_assert below keeps the order and count matching the
// enum.
constexpr std::pair<LineError, const char*> LINE_ERROR_TEXTS[] = {
    {LineError::CANNOT_OPEN, "cannot open"},
    {LineError::NOT_A_TERMINAL, "not a serial device"},
    {LineError::OWN_TERMINAL, "the terminal this program runs on"},
    {LineError::IN_USE, "in use by another program"},
    {LineError::SPEED_NOT_SUPPORTED, "speed not supported"},
    {LineError::CANNOT_SET_UP, "cannot set speed and format"},
};

// Checked at compile time. It fails if an entry is out of order or has no text, or if the count
// differs from LineError::COUNT.
constexpr bool textsInOrder() {
    int index = 0;
    for (const auto& [error, text] : LINE_ERROR_TEXTS) {
        if (static_cast<int>(error) != index++ || text == nullptr) return false;
    }
    return index == static_cast<int>(LineError::COUNT);
}
static_assert(textsInOrder(), "LINE_ERROR_TEXTS must list every LineError once, in order");

// Only these eight rates are offered. Any other baud makes open fail with SPEED_NOT_SUPPORTED.
constexpr std::pair<std::uint32_t, speed_t> SPEEDS[] = {
    {110, B110},   {150, B150},   {300, B300},   {600, B600},
    {1200, B1200}, {2400, B2400}, {4800, B4800}, {9600, B9600},
};

bool speedFor(std::uint32_t baud, speed_t& speed) {
    for (const auto& [rate, code] : SPEEDS) {
        if (rate == baud) {
            speed = code;
            return true;
        }
    }
    return false;
}

// The program's controlling terminal (which /dev/tty always is), or the
// terminal its standard input, output or error is.
bool isOwnTerminal(int fd) {
    // tcgetsid succeeds only when fd is this process's controlling terminal. The st_rdev
    // comparison below also catches the same terminal reached under another path.
    if (tcgetsid(fd) >= 0) return true;
    struct stat line{};
    if (fstat(fd, &line) != 0) return false;
    for (int standard = STDIN_FILENO; standard <= STDERR_FILENO; ++standard) {
        struct stat own{};
        if (isatty(standard) && fstat(standard, &own) == 0 && own.st_rdev == line.st_rdev) return true;
    }
    return false;
}

// Resets fd to -1, so a second close of the same member does nothing.
void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace

// No range check here: the value must be below LineError::COUNT.
const char* lineErrorText(LineError error) {
    return LINE_ERROR_TEXTS[static_cast<int>(error)].second;
}

TermiosLine::TermiosLine(std::string path) : path_(std::move(path)) {}

TermiosLine::~TermiosLine() {
    close(true);
}

std::string TermiosLine::failure(LineError error, int savedErrno) const {
    std::string text = path_ + ": " + lineErrorText(error);
    if (savedErrno != 0) text += std::string(": ") + std::strerror(savedErrno);
    return text;
}

std::string TermiosLine::open(const LineFormat& format) {
    // Closes any earlier device first, keeping its line up.
    close(true);
    // O_NONBLOCK keeps open from waiting for carrier and keeps read and write from blocking;
    // readSome does its waiting in poll.
    fd_ = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) return failure(LineError::CANNOT_OPEN, errno);
    // COUNT stands for "no error yet" through the checks below.
    LineError error = LineError::COUNT;
    int savedErrno = 0;
    // Only checks that the rate is supported; applyFormat looks up the speed code again.
    speed_t unused;
    if (!isatty(fd_)) {
        error = LineError::NOT_A_TERMINAL;
    } else if (isOwnTerminal(fd_)) {
        error = LineError::OWN_TERMINAL;
    } else if (flock(fd_, LOCK_EX | LOCK_NB) != 0 || ioctl(fd_, TIOCEXCL) != 0) {
        error = LineError::IN_USE;
        // EWOULDBLOCK means another holder has the lock, and "in use" already says that, so no
        // errno text is added.
        savedErrno = errno == EWOULDBLOCK ? 0 : errno;
    } else if (tcgetattr(fd_, &original_) != 0) {
        error = LineError::CANNOT_SET_UP;
        savedErrno = errno;
    } else if (!speedFor(format.baud, unused)) {
        error = LineError::SPEED_NOT_SUPPORTED;
    } else {
        // current_ starts as original_, so fields that applyFormat leaves alone keep the device's
        // values.
        current_ = original_;
        if (!applyFormat(format)) {
            error = LineError::CANNOT_SET_UP;
            savedErrno = errno;
        }
    }
    int pipeFds[2];
    // The wake pipe is made only after the device is set up.
    if (error == LineError::COUNT && pipe2(pipeFds, O_NONBLOCK | O_CLOEXEC) != 0) {
        error = LineError::CANNOT_SET_UP;
        savedErrno = errno;
    }
    if (error != LineError::COUNT) {
        // On any failure the descriptor is closed straight away, which also frees the flock, and
        // the message reads path, error text, then strerror when an errno was kept.
        closeFd(fd_);
        return failure(error, savedErrno);
    }
    wakeRead_ = pipeFds[0];
    wakeWrite_ = pipeFds[1];
    hungUp_ = false;
    // DTR and RTS are raised as soon as the line is open.
    setModemLine(TIOCM_DTR | TIOCM_RTS, true);
    return {};
}

// Raw eight-bit bytes both ways; the program does its own flow control and
// reads DCD itself, so the device ignores the modem lines (CLOCAL) and keeps
// DTR up when it is closed (no HUPCL): closing with the line dropped lowers
// DTR explicitly.
bool TermiosLine::applyFormat(const LineFormat& format) {
    speed_t speed;
    if (!speedFor(format.baud, speed)) return false;
    termios next = current_;
    cfmakeraw(&next);
    // cfmakeraw does not clear every input check, so software flow and parity checking or
    // stripping are cleared here.
    next.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK | ISTRIP);
    next.c_cflag &= ~static_cast<tcflag_t>(CSIZE | CSTOPB | PARENB | PARODD | CMSPAR | CRTSCTS | HUPCL);
    // dataBits 7 gives CS7; every other value gives CS8.
    next.c_cflag |= CREAD | CLOCAL | (format.dataBits == 7 ? CS7 : CS8);
    if (format.stopBits == 2) next.c_cflag |= CSTOPB;
    // O is odd and E is even. M is mark, built as CMSPAR with PARODD, and S is space, CMSPAR
    // alone. Any other letter means no parity.
    switch (format.parity) {
    case 'O':
        next.c_cflag |= PARENB | PARODD;
        break;
    case 'E':
        next.c_cflag |= PARENB;
        break;
    case 'M':
        next.c_cflag |= PARENB | CMSPAR | PARODD;
        break;
    case 'S':
        next.c_cflag |= PARENB | CMSPAR;
        break;
    default:
        break;
    }
    // With VMIN 1 and VTIME 0 a blocking read waits for one byte. The descriptor is non-blocking,
    // though, so read returns at once and poll does the waiting.
    next.c_cc[VMIN] = 1;
    next.c_cc[VTIME] = 0;
    // These are the characters tcflow sends for TCIOFF and TCION in sendFlowByte.
    next.c_cc[VSTART] = XON;
    next.c_cc[VSTOP] = XOFF;
    if (cfsetispeed(&next, speed) != 0 || cfsetospeed(&next, speed) != 0) return false;
    if (tcsetattr(fd_, TCSANOW, &next) != 0) return false;
    // current_ changes only on success, so after a failed setFormat the earlier settings stay the
    // base for the next one.
    current_ = next;
    return true;
}

void TermiosLine::setFormat(const LineFormat& format) {
    // Errors are ignored here; the line keeps its previous format.
    if (fd_ >= 0) (void)applyFormat(format);
}

void TermiosLine::close(bool keepLineUp) {
    if (fd_ < 0) return;
    // With keepLineUp, HUPCL is cleared from the restored settings so that closing does not drop
    // DTR even if the original settings had it. Otherwise DTR and RTS are lowered first.
    termios restore = original_;
    if (keepLineUp) {
        restore.c_cflag &= ~static_cast<tcflag_t>(HUPCL);
    } else {
        setModemLine(TIOCM_DTR | TIOCM_RTS, false);
    }
    tcsetattr(fd_, TCSANOW, &restore);
    // Clears TIOCEXCL so other programs can open the device again.
    ioctl(fd_, TIOCNXCL);
    closeFd(fd_);  // also lets go of the flock
    closeFd(wakeRead_);
    closeFd(wakeWrite_);
}

long TermiosLine::readSome(std::uint8_t* buffer, std::size_t size) {
    if (fd_ < 0 || hungUp_) return -1;
    // While bytes keep coming they are read without a wait before each block.
    const ssize_t ready = read(fd_, buffer, size);
    if (ready > 0) return ready;
    // poll waits with no timeout. It ends on device data, a hang-up or error, or a byte in the
    // wake pipe.
    pollfd fds[2] = {{fd_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    for (;;) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            // A poll failure other than EINTR is reported as no data, not as a hang-up.
            return 0;
        }
        break;
    }
    // The wake pipe is checked first and drained completely, so several interruptRead calls give a
    // single wake. Device data that arrived too is read on the next call.
    if (fds[1].revents != 0) {
        char drain[64];
        while (read(wakeRead_, drain, sizeof drain) > 0) {
        }
        return 0;
    }
    if ((fds[0].revents & POLLIN) != 0) {
        const ssize_t got = read(fd_, buffer, size);
        if (got > 0) return got;
        // Any other outcome with POLLIN, such as a read of 0 (end of file) or another error, falls
        // through to a hang-up.
        if (got < 0 && (errno == EAGAIN || errno == EINTR)) return 0;
    } else if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) == 0) {
        return 0;
    }
    hungUp_ = true;
    return -1;
}

void TermiosLine::interruptRead() {
    if (wakeWrite_ < 0) return;
    const char byte = 1;
    ssize_t ignored = write(wakeWrite_, &byte, 1);  // a full pipe already wakes
    (void)ignored;
}

long TermiosLine::writeSome(const std::uint8_t* bytes, std::size_t size) {
    if (fd_ < 0) return -1;
    for (;;) {
        const ssize_t written = write(fd_, bytes, size);
        // Returns 0 when the output queue is full (EAGAIN); waitWritable can then wait for room.
        if (written >= 0) return written;
        if (errno == EINTR) continue;
        if (errno == EAGAIN) return 0;
        return -1;
    }
}

bool TermiosLine::waitWritable(int hundredths) {
    if (fd_ < 0) return false;
    pollfd fd{fd_, POLLOUT, 0};
    // The timeout is in hundredths of a second, turned into milliseconds: 50 gives 500 ms.
    return poll(&fd, 1, hundredths * 10) > 0 && (fd.revents & POLLOUT) != 0;
}

// The driver sends the STOP or START character ahead of its output queue
// (a UART's driver puts it out next, between two queued bytes).
bool TermiosLine::sendFlowByte(std::uint8_t byte) {
    if (fd_ < 0) return true;  // a line that has gone owes nothing
    // XOFF sends the STOP character (TCIOFF); any other byte sends START (TCION). EINTR is
    // retried.
    while (tcflow(fd_, byte == XOFF ? TCIOFF : TCION) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

void TermiosLine::setModemLine(int bits, bool raised) {
    // TIOCMBIS sets the bits and TIOCMBIC clears them. Nothing happens once the device is closed.
    if (fd_ >= 0) ioctl(fd_, raised ? TIOCMBIS : TIOCMBIC, &bits);
}

void TermiosLine::setDtr(bool raised) {
    setModemLine(TIOCM_DTR, raised);
}

void TermiosLine::setRts(bool raised) {
    setModemLine(TIOCM_RTS, raised);
}

int TermiosLine::modemStatus() const {
    int bits = 0;
    // Gives -1 when TIOCMGET fails, which ctsPresent and carrierPresent read as the signal being
    // present.
    if (ioctl(fd_, TIOCMGET, &bits) != 0) return -1;
    return bits;
}

// Open and not hung up. The reader notices a hang-up when it reads; a line
// whose reader is held back (full ring) is asked directly.
bool TermiosLine::lineUp() const {
    if (fd_ < 0 || hungUp_) return false;
    pollfd fd{fd_, 0, 0};
    // With no events asked for, poll reports only hang-up or error bits, so a result of 0 means
    // the line is still up.
    return poll(&fd, 1, 0) == 0 || (fd.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0;
}

bool TermiosLine::ctsPresent() {
    if (!lineUp()) return false;
    const int status = modemStatus();
    // A device without modem status, such as a pseudo-terminal, shows CTS present while lineUp
    // holds.
    return status < 0 || (status & TIOCM_CTS) != 0;
}

bool TermiosLine::carrierPresent() {
    if (!lineUp()) return false;
    const int status = modemStatus();
    return status < 0 || (status & TIOCM_CAR) != 0;
}

void TermiosLine::sendBreak(int hundredths) {
    // Holds a break for hundredths times 10 ms, using poll with no descriptors as the sleep. No
    // break is held if TIOCSBRK fails.
    if (fd_ < 0 || ioctl(fd_, TIOCSBRK) != 0) return;
    poll(nullptr, 0, hundredths * 10);
    ioctl(fd_, TIOCCBRK);
}
