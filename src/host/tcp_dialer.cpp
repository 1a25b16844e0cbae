/*
 * Drives a non-blocking TCP dial kept in TcpDial. startTcpDial first tries the host as a numeric
 * address; otherwise a detached thread resolves the name and signals through a pipe, which the
 * owner polls. advanceTcpDial takes the thread's addresses and starts a non-blocking connect to
 * each in turn, moving on whenever SO_ERROR reports a failure. The listener binds the first
 * address that works, and accepted callers are non-blocking with TCP_NODELAY set.
 */
#include "host/tcp_dialer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

// Shared by the dial and its helper thread; whichever lets go last closes
// the pipe, so the thread never writes into a closed one.
struct TcpResolution {
    // The thread writes one byte to writeEnd after setting done, and the dial polls readEnd.
    int readEnd = -1;
    int writeEnd = -1;
    // Guards done and addresses, which the thread sets and advanceTcpDial reads.
    std::mutex lock;
    bool done = false;
    std::vector<ResolvedAddress> addresses;

    // This may run on the helper thread when the dial was abandoned first.
    ~TcpResolution() {
        if (readEnd >= 0) ::close(readEnd);
        if (writeEnd >= 0) ::close(writeEnd);
    }
};

namespace {

// failure, when given, gets why nothing was found.
std::vector<ResolvedAddress> resolve(const std::string& host, std::uint16_t port, int flags,
                                     std::string* failure = nullptr) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = flags | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    std::vector<ResolvedAddress> addresses;
    // With AI_NUMERICSERV the port is given as digits, so no service lookup is made.
    if (const int error = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found)) {
        if (failure) *failure = gai_strerror(error);
        return addresses;
    }
    for (const addrinfo* a = found; a; a = a->ai_next) {
        // An address too big for the fixed storage is skipped, not truncated.
        if (a->ai_addrlen > sizeof(sockaddr_storage)) continue;
        ResolvedAddress r;
        std::memcpy(&r.storage, a->ai_addr, a->ai_addrlen);
        r.length = a->ai_addrlen;
        addresses.push_back(r);
    }
    freeaddrinfo(found);
    return addresses;
}

void closeSocket(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Starts a connect to each remaining address until one is under way.
TcpDialProgress connectNext(TcpDial& dial) {
    while (dial.next < dial.addresses.size()) {
        // next advances before the attempt, so a failed address is never tried twice.
        const ResolvedAddress& a = dial.addresses[dial.next++];
        dial.fd = ::socket(a.storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (dial.fd < 0) continue;
        if (::connect(dial.fd, reinterpret_cast<const sockaddr*>(&a.storage), a.length) == 0)
            return TcpDialProgress::CONNECTED;
        // EINPROGRESS is the usual answer of a non-blocking connect; advanceTcpDial sees how it
        // ends.
        if (errno == EINPROGRESS) return TcpDialProgress::WAITING;
        closeSocket(dial.fd);
    }
    return TcpDialProgress::FAILED;
}

void tuneSocket(int fd) {
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

}  // namespace

TcpDialProgress startTcpDial(TcpDial& dial, const HostPort& address) {
    abandonTcpDial(dial);
    // With AI_NUMERICHOST an IP literal resolves at once with no thread; a name yields nothing
    // here.
    dial.addresses = resolve(address.host, address.port, AI_NUMERICHOST);
    if (!dial.addresses.empty()) return connectNext(dial);

    auto resolution = std::make_shared<TcpResolution>();
    int ends[2];
    // Both ends are non-blocking, so the thread's single write cannot hang.
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return TcpDialProgress::FAILED;
    resolution->readEnd = ends[0];
    resolution->writeEnd = ends[1];
    try {
        // host and port are copied, since address may be gone when the thread runs.
        std::thread([resolution, host = address.host, port = address.port] {
            std::vector<ResolvedAddress> found = resolve(host, port, 0);
            std::lock_guard<std::mutex> guard(resolution->lock);
            resolution->addresses = std::move(found);
            resolution->done = true;
            const char ready = 1;
            [[maybe_unused]] const ssize_t written = ::write(resolution->writeEnd, &ready, 1);
        }).detach();
    } catch (const std::system_error&) {
        // The resolution's destructor closes both pipe ends here.
        return TcpDialProgress::FAILED;
    }
    dial.resolution = std::move(resolution);
    return TcpDialProgress::WAITING;
}

pollfd tcpDialPollFd(const TcpDial& dial) {
    if (dial.fd >= 0) return {dial.fd, POLLOUT, 0};
    if (dial.resolution) return {dial.resolution->readEnd, POLLIN, 0};
    return {-1, 0, 0};
}

TcpDialProgress advanceTcpDial(TcpDial& dial) {
    if (dial.fd < 0 && dial.resolution) {
        {
            std::lock_guard<std::mutex> guard(dial.resolution->lock);
            // If the pipe woke the owner before done was set, nothing changes and the owner polls
            // again.
            if (!dial.resolution->done) return TcpDialProgress::WAITING;
            dial.addresses = std::move(dial.resolution->addresses);
        }
        dial.resolution.reset();
        dial.next = 0;
        return connectNext(dial);
    }
    if (dial.fd < 0) return TcpDialProgress::FAILED;
    int error = 0;
    socklen_t length = sizeof error;
    // An error from getsockopt itself counts as the connect's outcome.
    if (getsockopt(dial.fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
    if (error == 0) return TcpDialProgress::CONNECTED;
    if (error == EINPROGRESS || error == EALREADY) return TcpDialProgress::WAITING;
    closeSocket(dial.fd);
    // A refused address moves on to the next; for example, a failed IPv6 connect then tries IPv4.
    return connectNext(dial);
}

int takeTcpDialSocket(TcpDial& dial) {
    // fd is cleared first so that abandonTcpDial cannot close the socket now given to the caller.
    const int fd = std::exchange(dial.fd, -1);
    if (fd >= 0) tuneSocket(fd);
    abandonTcpDial(dial);
    return fd;
}

void abandonTcpDial(TcpDial& dial) {
    closeSocket(dial.fd);
    dial.resolution.reset();
    dial.addresses.clear();
    // Leaves the dial as new, ready for another startTcpDial.
    dial.next = 0;
}

TcpListener openTcpListener(const HostPort& address) {
    TcpListener listener;
    const std::vector<ResolvedAddress> addresses =
        resolve(address.host, address.port, AI_PASSIVE, &listener.failure);
    for (const ResolvedAddress& a : addresses) {
        const int fd = ::socket(a.storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        const int on = 1;
        if (fd >= 0 && setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0 &&
            ::bind(fd, reinterpret_cast<const sockaddr*>(&a.storage), a.length) == 0 &&
            ::listen(fd, 4) == 0) {
            listener.fd = fd;
            listener.failure.clear();
            return listener;
        }
        // failure ends up describing the last address tried.
        listener.failure = std::strerror(errno);
        if (fd >= 0) ::close(fd);
    }
    return listener;
}

std::uint16_t tcpLocalPort(int fd) {
    sockaddr_storage local{};
    socklen_t length = sizeof local;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0) return 0;
    if (local.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in*>(&local)->sin_port);
    if (local.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6*>(&local)->sin6_port);
    return 0;
}

std::string tcpLocalAddress(int fd) {
    sockaddr_storage local{};
    socklen_t length = sizeof local;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0) return {};
    char host[INET6_ADDRSTRLEN] = {};
    // The port comes from a second getsockname inside tcpLocalPort.
    const std::string port = ":" + std::to_string(tcpLocalPort(fd));
    if (local.ss_family == AF_INET &&
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&local)->sin_addr, host, sizeof host))
        return host + port;
    if (local.ss_family == AF_INET6 &&
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(&local)->sin6_addr, host, sizeof host))
        return "[" + std::string(host) + "]" + port;
    return {};
}

int acceptTcpCaller(int listener) {
    const int fd = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd >= 0) tuneSocket(fd);
    return fd;
}
