/*
 * Tests a termios-backed serial line against a pseudo-terminal: the line opens the slave by its
 * path, and the test plays the far end through the master descriptor. The checks cover every byte
 * value passing both ways, speed and raw-mode flags being applied on open and the saved settings
 * coming back on close, and a hangup of the master showing as lost carrier and CTS. They also
 * cover interruptRead waking a blocked read, a second opener being refused, and the "path: reason"
 * text for a non-terminal or an unsupported speed. A fixture then runs the program's serial port
 * layer over the same pseudo-terminal and floods it to exercise the receive ring and XON/XOFF flow
 * control.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>

#include "host/termios_line.h"
#include "program_test.h"
#include "serial/serial_port.h"

namespace {

// A pseudo-terminal pair: the line under test opens the slave by its path;
// the test plays the remote on the master.
class PtyPair {
public:
    PtyPair() {
        char name[128];
        // If openpty fails, master and slave keep -1 and path stays empty, which the tests assert
        // against before using the pair.
        if (openpty(&master, &slave, name, nullptr, nullptr) == 0) path = name;
    }
    // Closes only the ends still open; tests that close the slave themselves set it to -1 so it is
    // not closed a second time here.
    ~PtyPair() {
        closeMaster();
        if (slave >= 0) close(slave);
    }
    // Resetting to -1 keeps the destructor from closing it again; closing the master is how the
    // tests make the remote hang up.
    void closeMaster() {
        if (master >= 0) close(master);
        master = -1;
    }
    // What the master has received within the time limit (stops early once
    // `want` bytes are in).
    std::string readMaster(std::size_t want, int milliseconds = 2000) {
        std::string got;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        // Ends when `want` bytes are in or the deadline passes; each poll waits at most 50 ms, so
        // the deadline is checked at least that often.
        while (got.size() < want && std::chrono::steady_clock::now() < end) {
            pollfd fd{master, POLLIN, 0};
            if (poll(&fd, 1, 50) <= 0) continue;
            char buffer[256];
            const ssize_t n = read(master, buffer, sizeof buffer);
            // A read of 0 or an error, as after a hangup, ends the loop and returns whatever was
            // collected.
            if (n <= 0) break;
            got.append(buffer, static_cast<std::size_t>(n));
        }
        return got;
    }

    int master = -1;
    int slave = -1;
    std::string path;
};

// Builds 256 bytes holding 0 through 255 in order, NUL and control characters included, so any
// translation by the line shows as a mismatch.
std::string allByteValues() {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    return bytes;
}

// Speed 9600, 8 data bits, 1 stop bit, no parity, in the field order that the format test also
// uses.
const LineFormat FORMAT_8N1{9600, 8, 1, 'N'};

// Calls readSome up to 1000 times until `want` bytes arrive; a 0 result adds nothing but still
// counts, so an idle line ends the loop rather than hanging, and a negative result stops at once.
std::string readLine(TermiosLine& line, std::size_t want) {
    std::string got;
    std::uint8_t buffer[512];
    for (int reads = 0; got.size() < want && reads < 1000; ++reads) {
        const long n = line.readSome(buffer, sizeof buffer);
        if (n < 0) break;
        got.append(buffer, buffer + n);
    }
    return got;
}

TEST(TermiosLine, EveryByteValueCrossesBothWays) {
    PtyPair pty;
    ASSERT_FALSE(pty.path.empty());
    TermiosLine line(pty.path);
    ASSERT_EQ(line.open(FORMAT_8N1), "");
    const std::string bytes = allByteValues();

    // Bytes written to the master arrive as input on the slave that the line holds open.
    ASSERT_EQ(write(pty.master, bytes.data(), bytes.size()), 256);
    EXPECT_EQ(readLine(line, 256), bytes);

    std::size_t written = 0;
    // writeSome may take fewer bytes than offered; a 0 result means the line is full, so the test
    // waits up to 100 ms for room before retrying.
    while (written < bytes.size()) {
        const long n = line.writeSome(reinterpret_cast<const std::uint8_t*>(bytes.data()) + written,
                                      bytes.size() - written);
        ASSERT_GE(n, 0);
        if (n == 0) {
            ASSERT_TRUE(line.waitWritable(100));
        }
        written += static_cast<std::size_t>(n);
    }
    EXPECT_EQ(pty.readMaster(256), bytes);
}

// A pseudo-terminal always reports eight bits without parity, so of the
// format only the speed and the stop bits show here.
TEST(TermiosLine, SpeedAndFormatAreSetAndTheOriginalComesBackAtClose) {
    PtyPair pty;
    termios before{};
    ASSERT_EQ(tcgetattr(pty.slave, &before), 0);
    TermiosLine line(pty.path);
    // Speed 300, 7 data bits, 2 stop bits, even parity; as the comment above notes, only the speed
    // and CSTOPB can be checked on a pseudo-terminal.
    ASSERT_EQ(line.open({300, 7, 2, 'E'}), "");
    termios during{};
    ASSERT_EQ(tcgetattr(pty.slave, &during), 0);
    EXPECT_EQ(cfgetospeed(&during), static_cast<speed_t>(B300));
    EXPECT_NE(during.c_cflag & CSTOPB, 0u);
    // CLOCAL set and HUPCL clear mean modem control lines are ignored and closing does not hang
    // up; ICANON and IXON clear mean raw input with no driver-level XON/XOFF.
    EXPECT_NE(during.c_cflag & CLOCAL, 0u);
    EXPECT_EQ(during.c_cflag & HUPCL, 0u);
    EXPECT_EQ(during.c_lflag & ICANON, 0u);
    EXPECT_EQ(during.c_iflag & IXON, 0u);

    // After close, the three flag words must equal the ones read before open, showing that open
    // saved the settings and close put them back.
    line.close(false);
    termios after{};
    ASSERT_EQ(tcgetattr(pty.slave, &after), 0);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
}

TEST(TermiosLine, TheOtherEndHangingUpReadsAsCarrierLost) {
    PtyPair pty;
    TermiosLine line(pty.path);
    ASSERT_EQ(line.open(FORMAT_8N1), "");
    EXPECT_TRUE(line.carrierPresent());
    EXPECT_TRUE(line.ctsPresent());
    // With the test's own slave descriptor closed, closing the master hangs up the only remaining
    // opener, the line.
    close(pty.slave);  // only the line keeps the slave open
    pty.slave = -1;

    ASSERT_EQ(write(pty.master, "bye", 3), 3);
    // Data written before the hangup must still be readable.
    EXPECT_EQ(readLine(line, 3), "bye");
    pty.closeMaster();
    std::uint8_t buffer[16];
    // After the hangup, readSome returns -1, and both carrier and CTS read as absent.
    EXPECT_EQ(line.readSome(buffer, sizeof buffer), -1);
    EXPECT_FALSE(line.carrierPresent());
    EXPECT_FALSE(line.ctsPresent());
}

TEST(TermiosLine, CarrierIsLostEvenBeforeTheReaderNotices) {
    PtyPair pty;
    TermiosLine line(pty.path);
    ASSERT_EQ(line.open(FORMAT_8N1), "");
    close(pty.slave);
    pty.slave = -1;
    pty.closeMaster();
    // Carrier loss must show with no readSome call made after the hangup.
    EXPECT_FALSE(line.carrierPresent());
}

TEST(TermiosLine, InterruptReadEndsAWaitingRead) {
    PtyPair pty;
    TermiosLine line(pty.path);
    ASSERT_EQ(line.open(FORMAT_8N1), "");
    // The main thread blocks in readSome with no data; after 20 ms the other thread calls
    // interruptRead, and the read must return 0, unlike the -1 that a hangup gives.
    std::thread stopper([&line] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        line.interruptRead();
    });
    std::uint8_t buffer[16];
    EXPECT_EQ(line.readSome(buffer, sizeof buffer), 0);
    stopper.join();
}

TEST(TermiosLine, ASecondOpenerIsRefusedUntilTheFirstLetsGo) {
    PtyPair pty;
    TermiosLine first(pty.path);
    TermiosLine second(pty.path);
    ASSERT_EQ(first.open(FORMAT_8N1), "");
    // While the first line holds the path open, the refusal text must name the path and give
    // either "in use" or the EBUSY message.
    const std::string refusal = second.open(FORMAT_8N1);
    EXPECT_NE(refusal.find(pty.path), std::string::npos) << refusal;
    EXPECT_TRUE(refusal.find("in use") != std::string::npos || refusal.find(std::strerror(EBUSY)) != std::string::npos)
        << refusal;
    first.close(true);
    // Once the first line closes, the same path opens again.
    EXPECT_EQ(second.open(FORMAT_8N1), "");
}

TEST(TermiosLine, NotATerminalAndBadSpeedAreNamed) {
    TermiosLine file("/dev/null");
    // Errors come as "path: reason", using lineErrorText for the reason.
    EXPECT_EQ(file.open(FORMAT_8N1), std::string("/dev/null: ") + lineErrorText(LineError::NOT_A_TERMINAL));
    PtyPair pty;
    TermiosLine line(pty.path);
    EXPECT_EQ(line.open({19200, 8, 1, 'N'}), pty.path + ": " + lineErrorText(LineError::SPEED_NOT_SUPPORTED));
}

// The serial port over a real pseudo-terminal.
class SerialOverPty : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_FALSE(pty.path.empty());
        // Registers the line as port 0, so openPort(0, ...) goes through the pseudo-terminal.
        setPortEntry(0, {&line, {}});
    }
    PtyPair pty;
    // Members are built in declaration order, so pty exists and its path is set before line is
    // built from it.
    TermiosLine line{pty.path};
};

TEST_F(SerialOverPty, APathThatCannotBeOpenedIsNoSerialPortWithTheReason) {
    TermiosLine missing("/dev/linkwell-no-such-port");
    setPortEntry(0, {&missing, {}});
    // A missing path yields NO_SERIAL_PORT, and portFailureText carries both the path and the
    // ENOENT message.
    EXPECT_EQ(openPort(0, 1200, 8, 1, Parity::NONE, HandshakeMode::XON_XOFF), OpenPortResult::NO_SERIAL_PORT);
    EXPECT_NE(portFailureText().find("/dev/linkwell-no-such-port"), std::string::npos) << portFailureText();
    EXPECT_NE(portFailureText().find(std::strerror(ENOENT)), std::string::npos) << portFailureText();
}

TEST_F(SerialOverPty, AFloodHeldBackByAFullRingArrivesWholeAndInOrder) {
    // 2 MiB, which is 512 blocks of 4096 bytes.
    constexpr std::size_t FLOOD = 2 * 1024 * 1024;
    ASSERT_EQ(openPort(0, 9600, 8, 1, Parity::NONE, HandshakeMode::XON_XOFF), OpenPortResult::OPENED);
    std::thread remote([this] {
        std::string block(4096, '\0');
        std::size_t sent = 0;
        while (sent < FLOOD) {
            // Each byte is its absolute offset mod 251, so the reader can detect any lost, doubled
            // or reordered byte from its count alone.
            for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>((sent + i) % 251);
            const ssize_t n = write(pty.master, block.data(), block.size());
            // A failed write ends the remote early; received then falls short, and the count check
            // fails.
            if (n <= 0) return;
            sent += static_cast<std::size_t>(n);
            // On a short write, the rest of the same block is finished before the next block is
            // built, so the stream stays in offset order.
            if (static_cast<std::size_t>(n) < block.size()) {
                // A short write: the rest of this block goes out first.
                std::string rest = block.substr(static_cast<std::size_t>(n));
                block.assign(4096, '\0');
                std::size_t off = 0;
                while (off < rest.size()) {
                    const ssize_t m = write(pty.master, rest.data() + off, rest.size() - off);
                    if (m <= 0) return;
                    off += static_cast<std::size_t>(m);
                    sent += static_cast<std::size_t>(m);
                }
            }
        }
    });
    // Reading starts only after a pause so that the port's receive ring is full and flow control
    // has to engage.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the ring fills and stays full

    std::size_t received = 0;
    std::size_t wrong = 0;
    std::uint8_t buffer[4096];
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (received < FLOOD && std::chrono::steady_clock::now() < end) {
        // readBytes returns 0 when nothing is buffered; the 1 ms sleep keeps the loop from
        // spinning while the line refills.
        const std::size_t n = readBytes(buffer, sizeof buffer);
        if (n == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        for (std::size_t i = 0; i < n; ++i) {
            // Compares each byte with its expected offset value, e.g. the byte at offset 300 must
            // be 49.
            if (buffer[i] != (received + i) % 251) ++wrong;
        }
        received += n;
    }
    remote.join();
    EXPECT_EQ(received, FLOOD);
    EXPECT_EQ(wrong, 0u);
    // The remote was asked to hold off at the high mark and let go below the low one.
    const std::string flow = pty.readMaster(2, 500);
    // The first two bytes the master received must be XOFF followed by XON.
    EXPECT_EQ(flow.substr(0, 2), "\x13\x11");
}

}  // namespace
