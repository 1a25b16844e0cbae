/*
 * Presents a serial-port-like device whose far side is the Hayes interpreter plus TCP sockets.
 * writeSome feeds the program's bytes to hayesFromDte. apply then carries out the output: text for
 * the program is queued in toDte_, connection data goes to toSocket_ (through TelnetLink for
 * telnet calls), and requests become hangUp, answerCaller or a pendingDial_ that writeSome
 * resolves with the lock released. readSome does all the waiting. It ticks the interpreter and
 * hands out queued text; otherwise it polls the wake pipe, the call, the listener, a ringing
 * caller and a dial in progress, with its timeout set at the interpreter's next deadline. Shared
 * state is guarded by mutex_. Other threads nudge the poll through wake(). fdSerial_ changes
 * whenever a descriptor is opened or closed, so events from an outdated poll set are skipped.
 */
#include "host/builtin_modem.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "host/telnet_link.h"
#include "serial/flow_control.h"

namespace {

// Bytes waiting for the socket (the program's data and the telnet replies)
// beyond which the program is told to wait and the connection is not read:
// a far end that does not read holds itself back.
constexpr std::size_t BACKLOG_LIMIT = 64 * 1024;
constexpr std::size_t READ_BLOCK = 4096;
// Blocks of unread bytes taken away when a call is closed.
constexpr int CLOSE_DRAIN_READS = 16;

// steady_clock gives the monotonic milliseconds that HayesMillis expects.
HayesMillis monotonicMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Setting the descriptor to -1 makes repeated closes harmless, and poll ignores negative
// descriptors.
void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace

BuiltinModemConfig builtinModemConfigFromEnvironment(std::function<std::string()> readPhoneBook) {
    BuiltinModemConfig config;
    // An unset or empty LWLISTEN leaves the listen address at its default.
    if (const char* listen = std::getenv("LWLISTEN"); listen && *listen)
        config.listenAddress = listen;
    config.readPhoneBook = std::move(readPhoneBook);
    return config;
}

BuiltinModem::BuiltinModem(BuiltinModemConfig config) : config_(std::move(config)) {
    resetHayesModem(hayes_);
    int ends[2];
    // Non-blocking ends mean wake never blocks and the drain loop stops when the pipe is empty. If
    // pipe2 fails, wakeRead_ stays negative and open refuses to start.
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
        wakeRead_ = ends[0];
        wakeWrite_ = ends[1];
    }
}

BuiltinModem::~BuiltinModem() {
    std::lock_guard<std::mutex> guard(mutex_);
    hangUp();
    stopListening();
    closeFd(wakeRead_);
    closeFd(wakeWrite_);
}

std::string BuiltinModem::open(const LineFormat& format) {
    std::lock_guard<std::mutex> guard(mutex_);
    if (wakeRead_ < 0) return "The built-in modem cannot start (no pipe)";
    open_ = true;
    interrupted_ = false;
    heldByXoff_ = false;
    heldByRts_ = false;
    toDte_.clear();
    toDteStart_ = 0;
    // The baud rate is what appears after CONNECT.
    hayes_.connectSpeed = format.baud;
    HayesOutput out;
    hayesSetDtr(hayes_, true, out);
    apply(out, monotonicMillis());
    // Answer mode asks listenForCalls, and is told when this fails.
    (void)startListening();
    wake();
    return {};
}

void BuiltinModem::close(bool keepLineUp) {
    std::lock_guard<std::mutex> guard(mutex_);
    // Without keepLineUp, dropping DTR hangs up any call. The listener and a ringing caller are
    // closed either way.
    if (!keepLineUp) {
        HayesOutput out;
        hayesSetDtr(hayes_, false, out);
        apply(out, monotonicMillis());
    }
    stopListening();
    open_ = false;
    toDte_.clear();
    toDteStart_ = 0;
    // Bumping fdSerial_ and waking the reader makes it see open_ false and return -1. The notify
    // releases writers in waitWritable.
    ++fdSerial_;
    wake();
    drained_.notify_all();
}

void BuiltinModem::setFormat(const LineFormat&) {}

void BuiltinModem::setRts(bool raised) {
    std::lock_guard<std::mutex> guard(mutex_);
    // With RTS lowered, the reader stops asking poll for data from the call.
    heldByRts_ = !raised;
    wake();
}

bool BuiltinModem::sendFlowByte(std::uint8_t byte) {
    std::lock_guard<std::mutex> guard(mutex_);
    // Any byte other than XOFF releases the hold.
    heldByXoff_ = byte == XOFF;
    wake();
    return true;
}

bool BuiltinModem::ctsPresent() {
    return true;
}

bool BuiltinModem::carrierPresent() {
    std::lock_guard<std::mutex> guard(mutex_);
    return hayesCarrier(hayes_);
}

std::uint16_t BuiltinModem::listeningPort() {
    std::lock_guard<std::mutex> guard(mutex_);
    return listener_ >= 0 ? tcpLocalPort(listener_) : 0;
}

AnswerPoint BuiltinModem::listenForCalls() {
    std::lock_guard<std::mutex> guard(mutex_);
    const std::string failure = startListening();
    wake();
    // The failure text names LWLISTEN and the configured address.
    if (!failure.empty()) return {{}, "LWLISTEN " + config_.listenAddress + ": " + failure};
    return {tcpLocalAddress(listener_), {}};
}

bool BuiltinModem::callOutlivesProgram() {
    return false;
}

void BuiltinModem::setDtr(bool raised) {
    std::lock_guard<std::mutex> guard(mutex_);
    HayesOutput out;
    hayesSetDtr(hayes_, raised, out);
    apply(out, monotonicMillis());
}

void BuiltinModem::sendBreak(int) {
    std::lock_guard<std::mutex> guard(mutex_);
    if (!telnet_ || socket_ < 0) return;
    telnetSendBreak(*telnet_);
    takeTelnetOutput();
    flushToCall();
}

void BuiltinModem::interruptRead() {
    std::lock_guard<std::mutex> guard(mutex_);
    interrupted_ = true;
    wake();
}

long BuiltinModem::writeSome(const std::uint8_t* bytes, std::size_t size) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Returns -1 when closed and 0 when the backlog is full. Otherwise the count is capped at the
    // room left below BACKLOG_LIMIT: with 62 KiB queued, at most 2048 bytes are taken. Only the
    // bytes taken reach the interpreter.
    if (!open_) return -1;
    if (backlogFull()) return 0;
    size = std::min(size, BACKLOG_LIMIT - toSocket_.size());
    HayesMillis now = monotonicMillis();
    const std::optional<HayesMillis> dueBefore = hayesNextDeadline(hayes_);
    HayesOutput out;
    hayesFromDte(hayes_, bytes, size, now, out);
    apply(out, now);
    // The reader's poll times out at the interpreter's next deadline (the
    // end of an escape, of a dial): a new one must reach it.
    if (hayesNextDeadline(hayes_) != dueBefore) wake();
    while (pendingDial_) {
        const std::string number = std::exchange(pendingDial_, std::nullopt).value();
        const std::uint64_t serial = ++dialSerial_;
        // The phone book is read without the lock: the reader thread goes on.
        lock.unlock();
        const std::string book = config_.readPhoneBook ? config_.readPhoneBook() : std::string();
        const std::optional<DialTarget> target = dialTargetFor(number, book);
        lock.lock();
        // hangUp and each new dial bump dialSerial_, so a hang-up or a newer dial while the lock
        // was released makes this lookup stale. The mode test drops it too if a key or the S7
        // deadline already gave up the dial.
        if (serial != dialSerial_ || hayes_.mode != HayesMode::DIALING) break;
        startDial(target, monotonicMillis());
    }
    return static_cast<long>(size);
}

bool BuiltinModem::waitWritable(int hundredths) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Flushing first may free room at once. The wait lasts hundredths times 10 ms, so 50 gives 500
    // ms, and negative values count as 0.
    flushToCall();
    drained_.wait_for(lock, std::chrono::milliseconds(std::max(0, hundredths) * 10),
                      [this] { return !open_ || !backlogFull(); });
    return open_ && !backlogFull();
}

long BuiltinModem::readSome(std::uint8_t* buffer, std::size_t size) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // interruptRead makes exactly one pending or future read return 0.
        if (interrupted_) {
            interrupted_ = false;
            return 0;
        }
        if (!open_) return -1;

        // While inReader_ is set, wake() skips the pipe: this thread is not blocked in poll and
        // sees every change before it polls again.
        inReader_ = true;
        HayesMillis now = monotonicMillis();
        HayesOutput out;
        hayesTick(hayes_, now, out);
        apply(out, now);
        inReader_ = false;

        if (toDteStart_ < toDte_.size()) {
            const std::size_t n = std::min(size, toDte_.size() - toDteStart_);
            std::memcpy(buffer, toDte_.data() + toDteStart_, n);
            toDteStart_ += n;
            // Text is handed out from toDteStart_. The string is cleared once it has all been
            // read, so the offset does not grow without end.
            if (toDteStart_ == toDte_.size()) {
                toDte_.clear();
                toDteStart_ = 0;
            }
            return static_cast<long>(n);
        }

        enum Slot { WAKE, CALL, LISTENER, CALLER, DIAL, SLOTS };
        pollfd fds[SLOTS] = {};
        fds[WAKE] = {wakeRead_, POLLIN, 0};
        // Not reading while the backlog is full or the program holds data back lets TCP hold back
        // the far end. POLLOUT is asked for only while bytes are queued.
        fds[CALL] = {socket_,
                     static_cast<short>((backlogFull() || heldBack() ? 0 : POLLIN) |
                                        (toSocket_.empty() ? 0 : POLLOUT)),
                     0};
        fds[LISTENER] = {listener_, POLLIN, 0};
        // A ringing caller is watched only for hang-up. Its data is not read before it is
        // answered.
        fds[CALLER] = {caller_, POLLRDHUP, 0};
        fds[DIAL] = dialing_ ? tcpDialPollFd(dial_) : pollfd{-1, 0, 0};
        int timeout = -1;
        if (const std::optional<HayesMillis> due = hayesNextDeadline(hayes_))
            timeout = static_cast<int>(std::clamp<HayesMillis>(*due - now + 1, 0, 60'000));
        const std::uint64_t serial = fdSerial_;

        lock.unlock();
        const int ready = ::poll(fds, SLOTS, timeout);
        lock.lock();

        if (fds[WAKE].revents & POLLIN) {
            char drain[64];
            while (::read(wakeRead_, drain, sizeof drain) > 0) {
            }
            // The pipe is emptied completely. Clearing wakePending_ lets the next wake write
            // again.
            wakePending_ = false;
        }
        // On a timeout or a poll error the loop goes back to the tick.
        if (ready <= 0) continue;

        // One event at a time, and only while the descriptors are the ones
        // polled: a handler may close one and open another under its number.
        inReader_ = true;
        now = monotonicMillis();
        if (serial == fdSerial_ && (fds[CALL].revents & POLLOUT)) flushToCall();
        // A hold that came while poll waited counts as well.
        const short readable = heldBack() ? (POLLHUP | POLLERR) : (POLLIN | POLLHUP | POLLERR);
        if (serial == fdSerial_ && (fds[CALL].revents & readable)) readFromCall(now);
        if (serial == fdSerial_ && fds[DIAL].revents) dialProgressed(advanceTcpDial(dial_), now);
        // The caller hung up before being answered: it no longer rings.
        if (serial == fdSerial_ && fds[CALLER].revents) {
            closeFd(caller_);
            ++fdSerial_;
            hayesCallerLeft(hayes_);
        }
        if (serial == fdSerial_ && (fds[LISTENER].revents & POLLIN)) acceptCallers(now);
        inReader_ = false;
    }
}

// Carries out what the interpreter asked for. Caller holds the lock.
void BuiltinModem::apply(HayesOutput& out, HayesMillis now) {
    if (!out.toDte.empty()) {
        toDte_ += out.toDte;
        wake();
    }
    if (!out.toLine.empty()) sendToCall(out.toLine);
    for (HayesRequest& request : out.requests) {
        switch (request.kind) {
        case HayesRequestKind::HANG_UP:
            hangUp();
            break;
        case HayesRequestKind::ANSWER:
            answerCaller(now);
            break;
        case HayesRequestKind::DIAL:
            pendingDial_ = std::move(request.number);
            break;
        }
    }
}

// Only needed when the reader may be blocked in poll with an outdated view.
void BuiltinModem::wake() {
    // At most one byte sits in the pipe at a time, because wakePending_ stays set until the reader
    // drains it.
    if (inReader_ || wakePending_ || wakeWrite_ < 0) return;
    const char b = 1;
    if (::write(wakeWrite_, &b, 1) == 1) wakePending_ = true;
}

std::string BuiltinModem::startListening() {
    // Listening already counts as success.
    if (listener_ >= 0) return {};
    const std::optional<HostPort> address = parseListenAddress(config_.listenAddress);
    if (!address) return "not an address ([host:]port)";
    TcpListener listener = openTcpListener(*address);
    if (listener.fd < 0) return "cannot listen: " + listener.failure;
    listener_ = listener.fd;
    ++fdSerial_;
    return {};
}

void BuiltinModem::stopListening() {
    closeFd(listener_);
    if (caller_ >= 0) {
        closeFd(caller_);
        hayesCallerLeft(hayes_);
    }
    ++fdSerial_;
}

void BuiltinModem::startDial(const std::optional<DialTarget>& target, HayesMillis now) {
    // A number that resolves to no target gives NO CARRIER.
    if (!target) {
        HayesOutput out;
        hayesCarrierLost(hayes_, out);
        apply(out, now);
        return;
    }
    dialKind_ = target->kind;
    dialing_ = true;
    // The dial may connect or fail at once, in which case dialProgressed ends it before this
    // returns.
    dialProgressed(startTcpDial(dial_, target->address), now);
    ++fdSerial_;
    wake();
}

void BuiltinModem::dialProgressed(TcpDialProgress progress, HayesMillis now) {
    // Every step of the dial may change its descriptor, so fdSerial_ is bumped each time.
    ++fdSerial_;
    switch (progress) {
    case TcpDialProgress::WAITING:
        return;
    case TcpDialProgress::CONNECTED:
        dialing_ = false;
        beginCall(takeTcpDialSocket(dial_), dialKind_, now);
        return;
    case TcpDialProgress::FAILED: {
        dialing_ = false;
        abandonTcpDial(dial_);
        HayesOutput out;
        hayesCarrierLost(hayes_, out);
        apply(out, now);
        return;
    }
    }
}

void BuiltinModem::beginCall(int fd, LinkKind kind, HayesMillis now) {
    // Any earlier call is closed first. The telnet role follows whether the modem was answering,
    // and the telnet greeting is queued and sent at once, before CONNECT.
    closeCall();
    socket_ = fd;
    ++fdSerial_;
    if (kind == LinkKind::TELNET) {
        const TelnetRole role =
            hayes_.mode == HayesMode::ANSWERING ? TelnetRole::ANSWERER : TelnetRole::CALLER;
        telnet_ = std::make_unique<TelnetLink>(role);
        takeTelnetOutput();
        flushToCall();
    }
    HayesOutput out;
    hayesConnected(hayes_, now, out);
    apply(out, now);
}

void BuiltinModem::answerCaller(HayesMillis now) {
    // With no caller left, ANSWERING ends with NO CARRIER.
    if (caller_ < 0) {
        HayesOutput out;
        hayesCarrierLost(hayes_, out);
        apply(out, now);
        return;
    }
    // The caller's socket becomes the call, and caller_ becomes -1.
    beginCall(std::exchange(caller_, -1), LinkKind::TELNET, now);
}

void BuiltinModem::acceptCallers(HayesMillis now) {
    for (;;) {
        const int fd = acceptTcpCaller(listener_);
        // Accepts until acceptTcpCaller returns no more sockets.
        if (fd < 0) return;
        ++fdSerial_;
        // Only one caller at a time, and none during a call or a dial. Extra callers are closed at
        // once.
        if (caller_ >= 0 || socket_ >= 0 || dialing_) {
            ::close(fd);  // busy
            continue;
        }
        caller_ = fd;
        HayesOutput out;
        // The caller is also closed when the interpreter refuses it, for example while not in
        // COMMAND mode.
        if (!hayesIncomingCall(hayes_, now, out)) closeFd(caller_);
        apply(out, now);
    }
}

void BuiltinModem::readFromCall(HayesMillis now) {
    std::uint8_t block[READ_BLOCK];
    const ssize_t n = ::recv(socket_, block, sizeof block, MSG_DONTWAIT);
    // Nothing available yet, or an interrupted call: wait for the next poll. A zero read (the far
    // end closed) or any other error ends the call.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
    if (n <= 0) {
        callEnded();
        return;
    }
    HayesOutput out;
    if (telnet_) {
        telnetReceive(*telnet_, block, static_cast<std::size_t>(n));
        // Only the decoded data goes to the interpreter, which keeps it only while ONLINE. Telnet
        // replies are queued for the far end.
        const std::string data = std::exchange(telnet_->toLocal, {});
        hayesFromLine(hayes_, reinterpret_cast<const std::uint8_t*>(data.data()), data.size(), out);
        takeTelnetOutput();
        flushToCall();
        // The telnet_ test is needed because flushToCall may already have ended the call and reset
        // telnet_.
        if (telnet_ && telnet_->failed) {
            apply(out, now);
            callEnded();
            return;
        }
    } else {
        hayesFromLine(hayes_, block, static_cast<std::size_t>(n), out);
    }
    apply(out, now);
}

void BuiltinModem::sendToCall(const std::string& bytes) {
    // With no call, the bytes are dropped.
    if (socket_ < 0) return;
    if (telnet_) {
        telnetSend(*telnet_, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        takeTelnetOutput();
    } else {
        toSocket_ += bytes;
    }
    flushToCall();
}

void BuiltinModem::takeTelnetOutput() {
    // Swapping avoids a copy when nothing is queued. Appending otherwise keeps the bytes in order.
    if (toSocket_.empty())
        toSocket_.swap(telnet_->toRemote);
    else
        toSocket_ += std::exchange(telnet_->toRemote, {});
}

// Sends what the socket takes now; the reader's poll waits for room for the
// rest.
void BuiltinModem::flushToCall() {
    if (socket_ < 0 || toSocket_.empty()) return;
    // If this flush takes the backlog below the limit, the reader is woken to read the call again
    // and writers in waitWritable are released.
    const bool wasFull = backlogFull();
    std::size_t sent = 0;
    while (sent < toSocket_.size()) {
        const ssize_t n = ::send(socket_, toSocket_.data() + sent, toSocket_.size() - sent,
                                 MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // A full socket stops the flush. A zero send or any other error ends the call.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        callEnded();
        return;
    }
    toSocket_.erase(0, sent);
    // Bytes left over need the reader's poll to ask for POLLOUT.
    if (!toSocket_.empty()) wake();
    if (wasFull && !backlogFull()) {
        wake();  // the reader reads from the connection again
        drained_.notify_all();
    }
}

// The far end went away.
void BuiltinModem::callEnded() {
    closeCall();
    HayesOutput out;
    hayesCarrierLost(hayes_, out);
    apply(out, monotonicMillis());
}

// An orderly end: what waits for the far end goes if the socket takes it at
// once, the far end is told that no more comes, and what it sent unread is
// taken away first, so that closing does not reset the connection.
void BuiltinModem::closeCall() {
    if (socket_ < 0) return;
    // This one attempt is all the queued bytes get. Whatever the socket does not take now is lost
    // when toSocket_ is cleared below.
    if (!toSocket_.empty())
        (void)::send(socket_, toSocket_.data(), toSocket_.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    ::shutdown(socket_, SHUT_WR);
    char unread[READ_BLOCK];
    // At most 16 reads of 4096 bytes, 64 KiB in all, are taken before closing.
    for (int reads = 0; reads < CLOSE_DRAIN_READS; ++reads) {
        if (::recv(socket_, unread, sizeof unread, MSG_DONTWAIT) <= 0) break;
    }
    closeFd(socket_);
    // The telnet state and the queue belong to this call only, so the next call starts empty.
    telnet_.reset();
    toSocket_.clear();
    ++fdSerial_;
    wake();
    drained_.notify_all();
}

// The call, a dial in progress and a ringing caller all end.
void BuiltinModem::hangUp() {
    closeCall();
    // Bumping dialSerial_ makes a dial being looked up in writeSome stale, even before it has
    // started.
    ++dialSerial_;
    if (dialing_) {
        dialing_ = false;
        abandonTcpDial(dial_);
        ++fdSerial_;
    }
    if (caller_ >= 0) {
        closeFd(caller_);
        hayesCallerLeft(hayes_);
        ++fdSerial_;
    }
    wake();
}

bool BuiltinModem::heldBack() const {
    return heldByXoff_ || heldByRts_;
}

bool BuiltinModem::backlogFull() const {
    return toSocket_.size() >= BACKLOG_LIMIT;
}
