// The built-in modem against real loopback peers started by the tests.
#include "host/builtin_modem.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "loopback_peer.h"

namespace {

using namespace std::chrono_literals;

// Bounding every wait by it makes a failed exchange end a test instead of hanging it.
constexpr int LIMIT = 5000;  // ms: generous; every wait ends as soon as it can

// The bytes of a literal, NULs included.
template <std::size_t N>
std::string bytes(const char (&literal)[N]) {
    // N - 1 drops only the terminating NUL the array adds; constructing from a bare pointer would
    // stop at the first NUL inside the literal.
    return std::string(literal, N - 1);
}

// WILL BINARY, DO BINARY, WILL SGA, DO SGA; the far end's agreement to all four.
const std::string OPENING = bytes("\xff\xfb\x00\xff\xfd\x00\xff\xfb\x03\xff\xfd\x03");
// dialTelnetServer waits for OPENING from the modem, then writes AGREEMENT back.
const std::string AGREEMENT = bytes("\xff\xfd\x00\xff\xfb\x00\xff\xfd\x03\xff\xfb\x03");

// The program's reader thread in small: everything readSome delivers is kept.
class Reader {
public:
    // The thread starts in the initializer; thread_ is declared last, so every member run() uses
    // is already constructed.
    explicit Reader(LineDevice& line) : line_(line), thread_([this] { run(); }) {}
    ~Reader() { stop(); }

    // The flag is set before the read is interrupted, so a readSome blocked on the line returns
    // and the loop sees the flag; the joinable check makes the destructor's second stop do
    // nothing.
    void stop() {
        if (!thread_.joinable()) return;
        stopping_ = true;
        line_.interruptRead();
        thread_.join();
    }

    // Waits until want has arrived after what earlier expects consumed, and
    // consumes up to its end.
    bool expect(const std::string& want, int millis = LIMIT) {
        std::unique_lock<std::mutex> lock(mutex_);
        std::size_t found = std::string::npos;
        // The predicate searches from consumed_, so text matched by an earlier expect is never
        // matched again; on a timeout consumed_ is left alone, and a later expect can still find
        // the text.
        const bool seen = arrived_.wait_for(lock, std::chrono::milliseconds(millis), [&] {
            found = received_.find(want, consumed_);
            return found != std::string::npos;
        });
        if (seen) consumed_ = found + want.size();
        return seen;
    }

    // What came after the last match; an empty result shows nothing extra arrived.
    std::string unconsumed() {
        std::lock_guard<std::mutex> guard(mutex_);
        return received_.substr(consumed_);
    }

private:
    void run() {
        std::uint8_t buffer[256];
        while (!stopping_) {
            const long n = line_.readSome(buffer, sizeof buffer);
            // A negative count ends the thread; zero, as after interruptRead, goes back to check
            // stopping_.
            if (n < 0) return;
            if (n == 0) continue;
            std::lock_guard<std::mutex> guard(mutex_);
            received_.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n));
            arrived_.notify_all();
        }
    }

    LineDevice& line_;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::string received_;
    std::size_t consumed_ = 0;
    std::thread thread_;
};

// Writes all of text the way the program would: as much as the line takes,
// then a wait for room.
bool sendTo(LineDevice& line, const std::string& text) {
    std::size_t done = 0;
    // At most 1000 rounds; success only when every byte went out, and a negative writeSome fails
    // at once.
    for (int tries = 0; done < text.size() && tries < 1000; ++tries) {
        const long n = line.writeSome(reinterpret_cast<const std::uint8_t*>(text.data()) + done,
                                      text.size() - done);
        if (n < 0) return false;
        done += static_cast<std::size_t>(n);
        if (done < text.size()) line.waitWritable(10);
    }
    return done == text.size();
}

class BuiltinModemTest : public ::testing::Test {
protected:
    void SetUp() override {
        server = listenOnLoopback();
        ASSERT_GE(server, 0);
        // The dial strings use this port.
        serverPort = tcpLocalPort(server);
    }
    void TearDown() override {
        // The reader goes first so its thread no longer reads the modem; close(false) hangs up any
        // call before the sockets close.
        reader.reset();
        if (modem) modem->close(false);
        closePeer(peer);
        closePeer(server);
    }

    // listen: LWLISTEN's value ("" for none).
    void start(const std::string& listen = "", std::uint32_t baud = 9600) {
        BuiltinModemConfig config;
        config.listenAddress = listen;
        // The lambda reads phoneBook when the modem asks, so a test sets it before calling start.
        config.readPhoneBook = [this] { return phoneBook; };
        modem = std::make_unique<BuiltinModem>(config);
        LineFormat format;
        format.baud = baud;
        // open answers an empty string when the line opened.
        ASSERT_EQ(modem->open(format), "");
        reader = std::make_unique<Reader>(*modem);
    }

    void type(const std::string& text) { ASSERT_TRUE(sendTo(*modem, text)); }

    // Dials the test's telnet server and agrees to binary mode.
    void dialTelnetServer() {
        // Echo off first, so the responses that follow carry no copy of the command.
        type("ATE0\r");
        ASSERT_TRUE(reader->expect("OK\r\n"));
        type("ATDT 127.0.0.1:" + std::to_string(serverPort) + "\r");
        ASSERT_TRUE(reader->expect("\r\nCONNECT 9600\r\n"));
        peer = acceptWithin(server, LIMIT);
        ASSERT_GE(peer, 0);
        std::string got;
        // The modem opens every telnet call with OPENING; data is tested only after the agreement
        // goes back.
        ASSERT_TRUE(readUntil(peer, got, OPENING, LIMIT));
        writeAll(peer, AGREEMENT);
    }

    std::string phoneBook;
    int server = -1;
    unsigned short serverPort = 0;
    int peer = -1;
    std::unique_ptr<BuiltinModem> modem;
    std::unique_ptr<Reader> reader;
};

TEST_F(BuiltinModemTest, AnswersCommandsWithEchoAndResults) {
    start();
    type("ATQ0V1\r");
    // Echo is on at first: the command comes back before its result.
    EXPECT_TRUE(reader->expect("ATQ0V1\r\r\nOK\r\n"));
    type("ATE1S0=1\r");
    EXPECT_TRUE(reader->expect("\r\nOK\r\n"));
    type("ATX9Y\r");
    // An unknown command gives ERROR, and with no call there is no carrier, though CTS is present.
    EXPECT_TRUE(reader->expect("\r\nERROR\r\n"));
    EXPECT_FALSE(modem->carrierPresent());
    EXPECT_TRUE(modem->ctsPresent());
}

TEST_F(BuiltinModemTest, TelnetCallCarriesFFBothWaysInBinaryMode) {
    start();
    ASSERT_NO_FATAL_FAILURE(dialTelnetServer());
    EXPECT_TRUE(modem->carrierPresent());
    // Once this arrives, the modem has read the agreement sent before it.
    writeAll(peer, "\xff\xff" "B");
    // The doubled byte from the far end arrives as a single one.
    EXPECT_TRUE(reader->expect("\xff" "B"));
    type("\xff\r" "A");
    std::string got;
    EXPECT_TRUE(readUntil(peer, got, "A", LIMIT));
    EXPECT_EQ(got, "\xff\xff\r" "A") << "IAC doubled, CR sent bare in binary mode";
}

TEST_F(BuiltinModemTest, TelnetCallAnswersTerminalTypeAndWindowSize) {
    start();
    ASSERT_NO_FATAL_FAILURE(dialTelnetServer());
    // Several requests at once; readUntil stops at the reply to the last one, and the other
    // replies, sent before it, are searched for in what arrived.
    writeAll(peer, bytes("\xff\xfd\x18\xff\xfa\x18\x01\xff\xf0\xff\xfd\x1f\xff\xfd\x05"));
    std::string got;
    EXPECT_TRUE(readUntil(peer, got, "\xff\xfc\x05", LIMIT)) << "status refused";
    EXPECT_NE(got.find(bytes("\xff\xfa\x18\x00" "ANSI\xff\xf0")), std::string::npos);
    EXPECT_NE(got.find(bytes("\xff\xfa\x1f\x00\x50\x00\x18\xff\xf0")), std::string::npos);
}

TEST_F(BuiltinModemTest, RemoteCloseGivesNoCarrierAndCarrierLoss) {
    start();
    ASSERT_NO_FATAL_FAILURE(dialTelnetServer());
    // The far end leaving gives NO CARRIER, and the modem takes commands again.
    closePeer(peer);
    EXPECT_TRUE(reader->expect("\r\nNO CARRIER\r\n"));
    EXPECT_FALSE(modem->carrierPresent());
    type("AT\r");
    EXPECT_TRUE(reader->expect("\r\nOK\r\n"));
}

TEST_F(BuiltinModemTest, RefusedPortAndNonAddressGiveNoCarrier) {
    start();
    // A port nothing listens on and a number that is not an address both give NO CARRIER.
    type("ATE0DT 127.0.0.1:" + std::to_string(unusedLoopbackPort()) + "\r");
    EXPECT_TRUE(reader->expect("\r\nNO CARRIER\r\n"));
    type("ATDT 5551234\r");
    EXPECT_TRUE(reader->expect("\r\nNO CARRIER\r\n"));
    EXPECT_FALSE(modem->carrierPresent());
}

TEST_F(BuiltinModemTest, NamesAreResolvedAndEveryAddressTried) {
    // localhost may list ::1 first, where nothing listens: the next address
    // is tried.
    start();
    // Host and port separated by a space rather than a colon.
    type("ATE0DT localhost " + std::to_string(serverPort) + "\r");
    EXPECT_TRUE(reader->expect("\r\nCONNECT 9600\r\n"));
    peer = acceptWithin(server, LIMIT);
    EXPECT_GE(peer, 0);
}

// A listener whose queue is full drops further connection attempts, so a
// dial to it hangs until the modem gives up.
class SilentServer {
public:
    SilentServer() {
        listener = listenOnLoopback(0);
        port = tcpLocalPort(listener);
        // Three connections started to the listener fill its queue, so the modem's attempt gets no
        // answer.
        for (int& fd : fillers) fd = startConnectToLoopback(port);
    }
    ~SilentServer() {
        for (int& fd : fillers) closePeer(fd);
        closePeer(listener);
    }
    int listener = -1;
    unsigned short port = 0;
    int fillers[3] = {-1, -1, -1};
};

TEST_F(BuiltinModemTest, UnansweredConnectGivesNoCarrierAfterS7) {
    SilentServer silent;
    start();
    const auto begin = std::chrono::steady_clock::now();
    // begin is taken before the command; NO CARRIER must not come before 900 ms, just under the
    // one second S7=1 asks for.
    type("ATE0S7=1DT 127.0.0.1:" + std::to_string(silent.port) + "\r");
    EXPECT_TRUE(reader->expect("\r\nNO CARRIER\r\n"));
    EXPECT_GE(std::chrono::steady_clock::now() - begin, 900ms) << "not before S7 ran out";
}

TEST_F(BuiltinModemTest, AByteWhileDialingAbortsTheDial) {
    SilentServer silent;
    start();
    type("ATE0DT 127.0.0.1:" + std::to_string(silent.port) + "\r");
    // Any byte during the dial ends it, well within the default wait, and the modem then takes
    // commands again.
    type("x");
    EXPECT_TRUE(reader->expect("\r\nNO CARRIER\r\n", 2000));
    type("AT\r");
    EXPECT_TRUE(reader->expect("\r\nOK\r\n"));
}

TEST_F(BuiltinModemTest, PhoneBookRawEntrySendsNoTelnetBytes) {
    phoneBook = "; test book\nBOARD  127.0.0.1:" + std::to_string(serverPort) + "  raw\n";
    start();
    // The lower-case name finds the upper-case entry; no OPENING is awaited, since a raw entry
    // sends none.
    type("ATE0DT board\r");
    ASSERT_TRUE(reader->expect("\r\nCONNECT 9600\r\n"));
    peer = acceptWithin(server, LIMIT);
    ASSERT_GE(peer, 0);
    // Bytes a telnet call would change, such as the \xff and CR NUL, travel unchanged both ways.
    type(bytes("\xff\r\0" "A"));
    std::string got;
    EXPECT_TRUE(readUntil(peer, got, "A", LIMIT));
    EXPECT_EQ(got, bytes("\xff\r\0" "A"));
    writeAll(peer, "\xff\xfb\x01" "B");
    EXPECT_TRUE(reader->expect("\xff\xfb\x01" "B"));
}

TEST_F(BuiltinModemTest, EscapeThenHangUpEndsTheCall) {
    start();
    type("ATS12=5\r");  // a guard time of 0.1 s keeps the test short
    ASSERT_TRUE(reader->expect("OK\r\n"));
    ASSERT_NO_FATAL_FAILURE(dialTelnetServer());
    // Silence before +++ longer than the guard time set by S12, so the modem treats the three plus
    // signs as the escape.
    std::this_thread::sleep_for(200ms);
    type("+++");
    EXPECT_TRUE(reader->expect("\r\nOK\r\n"));
    EXPECT_TRUE(modem->carrierPresent()) << "the call stays up in command mode";
    type("ATH\r");
    EXPECT_TRUE(reader->expect("\r\nOK\r\n"));
    EXPECT_FALSE(modem->carrierPresent());
    std::string got;
    EXPECT_TRUE(readUntilClosed(peer, got, LIMIT));
    // The +++ reaches the far end, but the ATH given in command mode does not.
    EXPECT_NE(got.find("+++"), std::string::npos);
    EXPECT_EQ(got.find("ATH"), std::string::npos);
}

TEST_F(BuiltinModemTest, DtrDropHangsUp) {
    start();
    ASSERT_NO_FATAL_FAILURE(dialTelnetServer());
    // Dropping DTR hangs up and closes the socket; raising it again brings back command mode.
    modem->setDtr(false);
    EXPECT_FALSE(modem->carrierPresent());
    std::string got;
    EXPECT_TRUE(readUntilClosed(peer, got, LIMIT));
    modem->setDtr(true);
    type("AT\r");
    EXPECT_TRUE(reader->expect("\r\nOK\r\n"));
}

// What the far end sent and nobody read does not turn the hang-up into a
// reset: the far end reads the end of the stream.
TEST_F(BuiltinModemTest, HangingUpWithBytesUnreadEndsTheStreamInOrder) {
    start();
    ASSERT_NO_FATAL_FAILURE(dialTelnetServer());
    // With the reader stopped, the 1000 bytes stay unread inside the modem when DTR drops.
    reader->stop();
    writeAll(peer, std::string(1000, 'u'));
    modem->setDtr(false);
    char buffer[4096];
    long got = 1;
    // Reads until read gives 0 (end of stream) or an error; a reset would show as a negative
    // count, and 100 reads with a LIMIT each bound the loop.
    for (int reads = 0; reads < 100 && got > 0; ++reads) {
        pollfd p{peer, POLLIN, 0};
        ASSERT_GT(::poll(&p, 1, LIMIT), 0);
        got = ::read(peer, buffer, sizeof buffer);
    }
    EXPECT_EQ(got, 0) << (got < 0 ? std::strerror(errno) : "no end of stream");
}

TEST_F(BuiltinModemTest, BreakTravelsAsTelnetBreak) {
    start();
    ASSERT_NO_FATAL_FAILURE(dialTelnetServer());
    // The break must arrive as the telnet break command.
    modem->sendBreak(25);
    std::string got;
    EXPECT_TRUE(readUntil(peer, got, "\xff\xf3", LIMIT));
}

// The program's XOFF and XON, and RTS, tell the modem to stop and start
// reading from the call, as a modem with hardware flow control holds its
// far end back; they never travel. DC3 and DC1 the user types do.
TEST_F(BuiltinModemTest, XoffAndRtsHoldTheFarEndBackByNotReading) {
    start();
    ASSERT_NO_FATAL_FAILURE(dialTelnetServer());
    struct Hold {
        const char* name;
        void (*hold)(BuiltinModem&);
        void (*release)(BuiltinModem&);
    };
    const Hold holds[] = {
        {"XOFF", [](BuiltinModem& m) { EXPECT_TRUE(m.sendFlowByte(0x13)); },
         [](BuiltinModem& m) { EXPECT_TRUE(m.sendFlowByte(0x11)); }},
        {"RTS", [](BuiltinModem& m) { m.setRts(false); }, [](BuiltinModem& m) { m.setRts(true); }},
    };
    for (const Hold& h : holds) {
        SCOPED_TRACE(h.name);
        h.hold(*modem);
        const std::string text = std::string("sent while held by ") + h.name;
        writeAll(peer, text);
        // Held, the text must not arrive within 300 ms; that failed expect consumes nothing, so
        // the expect after the release finds the same text.
        EXPECT_FALSE(reader->expect(text, 300)) << "read while held";
        h.release(*modem);
        EXPECT_TRUE(reader->expect(text));
    }
    // Written through the line as data, DC3 and DC1 reach the far end unchanged.
    type("\x13\x11typed");
    std::string got;
    EXPECT_TRUE(readUntil(peer, got, "typed", LIMIT));
    EXPECT_EQ(got, "\x13\x11typed");
}

TEST_F(BuiltinModemTest, ClosingWithTheLineUpKeepsTheCall) {
    start();
    ASSERT_NO_FATAL_FAILURE(dialTelnetServer());
    reader->stop();
    modem->close(true);
    EXPECT_TRUE(modem->carrierPresent());
    ASSERT_EQ(modem->open(LineFormat{}), "");
    reader = std::make_unique<Reader>(*modem);
    writeAll(peer, "still here");
    EXPECT_TRUE(reader->expect("still here"));
}

TEST_F(BuiltinModemTest, ReadSomeEndsOnInterruptAndAfterClose) {
    start();
    reader->stop();
    std::uint8_t buffer[16];
    modem->interruptRead();
    EXPECT_EQ(modem->readSome(buffer, sizeof buffer), 0) << "an interrupt is kept until read";
    std::thread closer([this] {
        std::this_thread::sleep_for(50ms);
        modem->close(false);
    });
    EXPECT_EQ(modem->readSome(buffer, sizeof buffer), -1);
    closer.join();
    EXPECT_EQ(modem->writeSome(buffer, 1), -1);
}

// Sends copies of unit without blocking until limit bytes went out or the
// socket took nothing for stallMillis; answers how many bytes went out (the
// last copy may be cut short).
std::size_t sendUntilStalled(int fd, const std::string& unit, std::size_t limit, int stallMillis) {
    std::string block;
    while (block.size() < 64 * 1024) block += unit;
    std::size_t total = 0;
    while (total < limit) {
        // Restarts inside a copy where the last send stopped, keeping the stream whole copies:
        // with a 3-byte unit and 7 bytes sent, from is 1.
        const std::size_t from = total % unit.size();
        // MSG_NOSIGNAL makes a closed peer give an error instead of SIGPIPE.
        const ssize_t n = ::send(fd, block.data() + from, block.size() - from, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) {
            total += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) break;
        pollfd p{fd, POLLOUT, 0};
        // No room within stallMillis counts as stalled and ends the loop.
        if (::poll(&p, 1, stallMillis) <= 0) break;
    }
    return total;
}

// Reads and drops everything that arrives until stopped.
class Drain {
public:
    explicit Drain(int fd) : thread_([this, fd] {
        char buffer[65536];
        while (!stopping_) {
            pollfd p{fd, POLLIN, 0};
            // The 50 ms poll makes the loop check stopping_ often; a read of 0 or an error ends
            // the thread.
            if (::poll(&p, 1, 50) > 0 && ::read(fd, buffer, sizeof buffer) <= 0) return;
        }
    }) {}
    ~Drain() {
        stopping_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

// A far end that keeps asking for options and never reads its refusals: the
// modem stops reading from it once the refusals back up (its memory stays
// put), and goes on when the far end reads again.
TEST_F(BuiltinModemTest, AFarEndThatNeverReadsIsHeldBack) {
    start();
    ASSERT_NO_FATAL_FAILURE(dialTelnetServer());
    const int small = 64 * 1024;
    // Small socket buffers make the backlog fill after fewer bytes.
    setsockopt(peer, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    setsockopt(peer, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    constexpr std::size_t FLOOD = 64u << 20;
    const std::string request = bytes("\xff\xfd\x63");
    const std::size_t sent = sendUntilStalled(peer, request, FLOOD, 1500);
    // The far end must have stalled before a quarter of the 64 MiB went out.
    EXPECT_LT(sent, FLOOD / 4) << "the far end sent " << sent << " bytes";
    {
        Drain drain(peer);
        // substr completes any request cut short by the stall, so "hello" is not read as part of
        // one; the Drain reads the refusals so the modem can go on.
        writeAll(peer, request.substr(sent % request.size()) + "hello");
        EXPECT_TRUE(reader->expect("hello", 20000));
    }
    EXPECT_TRUE(modem->carrierPresent());
}

// The program's own sends stop at the same bound, however much one write offers.
TEST_F(BuiltinModemTest, AWriteIsTakenOnlyAsFarAsTheBacklogAllows) {
    start();
    ASSERT_NO_FATAL_FAILURE(dialTelnetServer());
    const int small = 64 * 1024;
    setsockopt(peer, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    const std::string big(16u << 20, 'a');
    std::size_t taken = 0;
    // writeSome answering 0 means the backlog is full; the loop stops there or after 100 writes.
    for (int tries = 0; tries < 100; ++tries) {
        const long n = modem->writeSome(reinterpret_cast<const std::uint8_t*>(big.data()) + taken,
                                        big.size() - taken);
        ASSERT_GE(n, 0);
        if (n == 0) break;
        taken += static_cast<std::size_t>(n);
    }
    // Less than half of the 16 MiB may be taken while nothing is read.
    EXPECT_LT(taken, big.size() / 2) << "the far end reads nothing, yet " << taken << " bytes were taken";
}

TEST_F(BuiltinModemTest, AnsweringTellsWhereCallersReachItOrWhyNot) {
    // The fixture's server already listens here, so listening on it must fail.
    const std::string taken = "127.0.0.1:" + std::to_string(serverPort);  // the test's server has it
    struct Case {
        std::string listen;
        std::string address;
        std::string failure;
    } cases[] = {
        {"127.0.0.1:0", "127.0.0.1:", ""},
        {taken, "", "LWLISTEN " + taken + ": cannot listen: Address already in use"},
        {"127.0.0.1:99999", "", "LWLISTEN 127.0.0.1:99999: not an address ([host:]port)"},
    };
    for (const Case& c : cases) {
        BuiltinModemConfig config;
        config.listenAddress = c.listen;
        BuiltinModem answering(config);
        // The line opens even when listening fails.
        ASSERT_EQ(answering.open(LineFormat{}), "") << "the line opens all the same";
        const AnswerPoint point = answering.listenForCalls();
        EXPECT_EQ(point.failure, c.failure) << c.listen;
        if (c.failure.empty()) {
            // Port 0 lets the system choose one, and the address reported carries the port
            // actually used.
            EXPECT_EQ(point.address, c.address + std::to_string(answering.listeningPort()));
        } else {
            EXPECT_EQ(point.address, "");
        }
        answering.close(false);
    }
}

TEST_F(BuiltinModemTest, AnswersACallerAfterS0Rings) {
    start("127.0.0.1:0");
    const unsigned short port = modem->listeningPort();
    ASSERT_NE(port, 0);
    // S0=1 answers on the first ring.
    type("ATE0S0=1\r");
    ASSERT_TRUE(reader->expect("OK\r\n"));
    peer = connectToLoopback(port);
    ASSERT_GE(peer, 0);
    EXPECT_TRUE(reader->expect("\r\nRING\r\n"));
    EXPECT_TRUE(reader->expect("\r\nCONNECT 9600\r\n"));
    EXPECT_TRUE(modem->carrierPresent());
    std::string got;
    // An answered call opens with the same OPENING a dialled one does.
    EXPECT_TRUE(readUntil(peer, got, OPENING, LIMIT));
    writeAll(peer, AGREEMENT + "hello");
    EXPECT_TRUE(reader->expect("hello"));
    type("\xff" "back");
    // The \xff typed reaches the caller doubled.
    EXPECT_TRUE(readUntil(peer, got, "\xff\xff" "back", LIMIT));
}

TEST_F(BuiltinModemTest, WithS0ZeroTheCallerRingsUntilATA) {
    start("127.0.0.1:0");
    type("ATE0\r");
    ASSERT_TRUE(reader->expect("OK\r\n"));
    peer = connectToLoopback(modem->listeningPort());
    EXPECT_TRUE(reader->expect("\r\nRING\r\n"));
    // Until ATA the caller only rings: no carrier.
    EXPECT_FALSE(modem->carrierPresent());
    type("ATA\r");
    EXPECT_TRUE(reader->expect("\r\nCONNECT 9600\r\n"));
    std::string got;
    EXPECT_TRUE(readUntil(peer, got, OPENING, LIMIT));
}

TEST_F(BuiltinModemTest, BusyModemRefusesASecondCaller) {
    start("127.0.0.1:0");
    type("ATE0S0=1\r");
    ASSERT_TRUE(reader->expect("OK\r\n"));
    peer = connectToLoopback(modem->listeningPort());
    ASSERT_TRUE(reader->expect("CONNECT"));
    int second = connectToLoopback(modem->listeningPort());
    std::string got;
    // The second caller's socket is closed with nothing sent on it, and the first call stays up.
    EXPECT_TRUE(readUntilClosed(second, got, LIMIT));
    EXPECT_EQ(got, "");
    closePeer(second);
    EXPECT_TRUE(modem->carrierPresent()) << "the first call goes on";
}

TEST_F(BuiltinModemTest, ACallerWhoLeavesWhileRingingFreesTheLine) {
    start("127.0.0.1:0");
    type("ATE0\r");
    ASSERT_TRUE(reader->expect("OK\r\n"));
    int first = connectToLoopback(modem->listeningPort());
    ASSERT_TRUE(reader->expect("\r\nRING\r\n"));
    // The first caller leaving while it rings must not leave the modem busy.
    closePeer(first);
    // The next caller is not turned away as busy: it rings and is answered.
    peer = connectToLoopback(modem->listeningPort());
    EXPECT_TRUE(reader->expect("\r\nRING\r\n"));
    type("ATA\r");
    EXPECT_TRUE(reader->expect("CONNECT"));
    std::string got;
    EXPECT_TRUE(readUntil(peer, got, OPENING, LIMIT));
}

TEST_F(BuiltinModemTest, TwoModemsCallEachOther) {
    start("127.0.0.1:0");
    type("ATE0S0=1\r");
    ASSERT_TRUE(reader->expect("OK\r\n"));

    BuiltinModemConfig config;
    config.listenAddress = "";
    BuiltinModem caller(config);
    ASSERT_EQ(caller.open(LineFormat{}), "");
    // A second modem with its own reader, calling the first one.
    Reader callerReader(caller);
    // Nothing answers on [::1]:1 (or there is no IPv6): NO CARRIER, then
    // the real call.
    ASSERT_TRUE(sendTo(caller, "ATE0DT [::1]:1\r"));
    EXPECT_TRUE(callerReader.expect("\r\nNO CARRIER\r\n"));
    ASSERT_TRUE(sendTo(caller, "ATDT 127.0.0.1:" + std::to_string(modem->listeningPort()) + "\r"));
    // Each side reports its own line's baud: the caller opened with a default LineFormat and
    // reports 1200, the answerer reports the 9600 of start.
    EXPECT_TRUE(callerReader.expect("\r\nCONNECT 1200\r\n"));
    EXPECT_TRUE(reader->expect("\r\nCONNECT 9600\r\n"));

    // One exchange each way settles the negotiation: each side's requests
    // travel ahead of its data.
    ASSERT_TRUE(sendTo(caller, "1"));
    ASSERT_TRUE(reader->expect("1"));
    type("2");
    ASSERT_TRUE(callerReader.expect("2"));

    // Bytes telnet treats specially — \xff, NUL, CR pairs and a bare CR — must cross unchanged,
    // with nothing extra left unconsumed.
    const std::string data = bytes("\xff\x00\r\n\r\x00\xff\xfa\r.");
    ASSERT_TRUE(sendTo(caller, data));
    EXPECT_TRUE(reader->expect(data));
    EXPECT_EQ(reader->unconsumed(), "");
    type(data);
    EXPECT_TRUE(callerReader.expect(data));
    EXPECT_EQ(callerReader.unconsumed(), "");

    // Stopping the caller's reader before closing it; the hang-up reaches the answering modem as
    // NO CARRIER.
    callerReader.stop();
    caller.close(false);
    EXPECT_TRUE(reader->expect("\r\nNO CARRIER\r\n"));
}

}  // namespace
