// The built-in modem: a line that answers the Hayes command set and "dials"
// by opening a TCP connection (telnet, or plain TCP for raw phone-book
// entries), and that rings and answers when a caller connects to its
// listening port.
//
// Held back by the program (an XOFF from it, or RTS dropped), the modem stops
// reading from the call, as a modem with hardware flow control would; the
// far end is held by the connection's own flow control, and no XON or XOFF
// of the program's goes into the connection.
//
// The reader thread's readSome waits in poll() on the call's socket, the
// listening socket, a dial in progress and a wake-up pipe that interruptRead
// and the main thread's writes use. Everything else runs on the main thread;
// one lock covers the modem's state, and no call holds it while it waits.
// The reader thread must have been stopped before the modem is destroyed.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "hayes/dial_target.h"
#include "hayes/hayes_modem.h"
#include "host/tcp_dialer.h"
#include "serial/line_device.h"

struct TelnetLink;

struct BuiltinModemConfig {
    // "[host:]port" to answer calls on; callers are taken whenever the line
    // is open and the address can be listened on.
    std::string listenAddress = "127.0.0.1:2323";
    // The text of the phone book, empty when there is none. Called on the
    // main thread at every dial, without the modem's lock held.
    std::function<std::string()> readPhoneBook;
};

// The listening address from LWLISTEN when it is set.
[[nodiscard]] BuiltinModemConfig builtinModemConfigFromEnvironment(
    std::function<std::string()> readPhoneBook);

class BuiltinModem : public LineDevice {
public:
    explicit BuiltinModem(BuiltinModemConfig config);
    ~BuiltinModem() override;
    BuiltinModem(const BuiltinModem&) = delete;
    BuiltinModem& operator=(const BuiltinModem&) = delete;

    std::string open(const LineFormat& format) override;
    void close(bool keepLineUp) override;
    void setFormat(const LineFormat& format) override;
    long readSome(std::uint8_t* buffer, std::size_t size) override;
    void interruptRead() override;
    long writeSome(const std::uint8_t* bytes, std::size_t size) override;
    bool waitWritable(int hundredths) override;
    bool sendFlowByte(std::uint8_t byte) override;
    void setDtr(bool raised) override;
    void setRts(bool raised) override;
    bool ctsPresent() override;
    bool carrierPresent() override;
    void sendBreak(int hundredths) override;
    AnswerPoint listenForCalls() override;
    // The connection belongs to this process.
    bool callOutlivesProgram() override;

    // The port callers reach, or 0 while not listening.
    [[nodiscard]] std::uint16_t listeningPort();

private:
    void apply(HayesOutput& out, HayesMillis now);
    void wake();
    // Why the modem cannot listen; empty when it does.
    std::string startListening();
    void stopListening();
    void startDial(const std::optional<DialTarget>& target, HayesMillis now);
    void dialProgressed(TcpDialProgress progress, HayesMillis now);
    void beginCall(int fd, LinkKind kind, HayesMillis now);
    void answerCaller(HayesMillis now);
    void acceptCallers(HayesMillis now);
    void readFromCall(HayesMillis now);
    void sendToCall(const std::string& bytes);
    void takeTelnetOutput();
    void flushToCall();
    void callEnded();
    void closeCall();
    void hangUp();
    [[nodiscard]] bool backlogFull() const;
    [[nodiscard]] bool heldBack() const;

    BuiltinModemConfig config_;
    std::mutex mutex_;
    std::condition_variable drained_;  // the backlog for the socket went down
    HayesModem hayes_;
    bool open_ = false;
    bool interrupted_ = false;
    // The program holds the far end back: by XOFF, by RTS down.
    bool heldByXoff_ = false;
    bool heldByRts_ = false;
    bool inReader_ = false;     // the reader thread is handling events
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    bool wakePending_ = false;  // a byte waits in the wake-up pipe
    std::uint64_t fdSerial_ = 0;  // changes whenever a descriptor is opened or closed
    std::string toDte_;
    std::size_t toDteStart_ = 0;
    std::optional<std::string> pendingDial_;
    std::uint64_t dialSerial_ = 0;
    TcpDial dial_;
    bool dialing_ = false;
    LinkKind dialKind_ = LinkKind::TELNET;
    int listener_ = -1;
    int caller_ = -1;  // a caller ringing, not yet answered
    int socket_ = -1;  // the call
    std::unique_ptr<TelnetLink> telnet_;  // none on a raw call
    std::string toSocket_;
};
