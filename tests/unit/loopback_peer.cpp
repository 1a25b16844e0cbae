#include "loopback_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace {

// Port 0 lets bind pick a free ephemeral port.
sockaddr_in loopback(unsigned short port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// Clamped at 0 because poll waits without end for a negative timeout; a passed deadline makes poll
// return at once instead.
int millisLeft(std::chrono::steady_clock::time_point end) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// One read with a time limit: the count, 0 at end of stream, -1 on time-out.
long readWithin(int fd, char* buffer, std::size_t size, int millis) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, millis) <= 0) return -1;
    const ssize_t n = ::read(fd, buffer, size);
    // A read error is reported as 0, like end of stream, so the callers stop reading.
    return n < 0 ? 0 : n;
}

}  // namespace

int listenOnLoopback(int backlog) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in a = loopback(0);
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(fd, backlog) != 0) {
        if (fd >= 0) ::close(fd);
        return -1;
    }
    return fd;
}

// Binds to port 0, reads back the port it was given, then closes the listener, leaving that port
// with nothing listening.
unsigned short unusedLoopbackPort() {
    int fd = listenOnLoopback();
    sockaddr_in a{};
    socklen_t length = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
    closePeer(fd);
    return ntohs(a.sin_port);
}

int acceptWithin(int listener, int millis) {
    pollfd p{listener, POLLIN, 0};
    if (::poll(&p, 1, millis) <= 0) return -1;
    // The poll keeps accept from blocking past millis; -1 means time-out or a poll error.
    return ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
}

int connectToLoopback(unsigned short port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in a = loopback(port);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0) return fd;
    if (fd >= 0) ::close(fd);
    return -1;
}

int startConnectToLoopback(unsigned short port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const sockaddr_in a = loopback(port);
    // The connect result is not checked; the caller observes the outcome on the socket.
    if (fd >= 0) ::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a);
    return fd;
}

void closePeer(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

void writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of SIGPIPE; any
        // error or zero-byte send ends the loop with bytes left unsent.
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

bool readUntil(int fd, std::string& got, std::string_view want, int millis) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(millis);
    char buffer[1024];
    // Searches all of got, including text from earlier calls; if want is already there, nothing is
    // read.
    while (got.find(want) == std::string::npos) {
        const long n = readWithin(fd, buffer, sizeof buffer, millisLeft(end));
        if (n <= 0) return false;
        got.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

bool readUntilClosed(int fd, std::string& got, int millis) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(millis);
    char buffer[1024];
    for (;;) {
        const long n = readWithin(fd, buffer, sizeof buffer, millisLeft(end));
        // 0 covers both end of stream and a read error.
        if (n == 0) return true;
        if (n < 0) return false;
        got.append(buffer, static_cast<std::size_t>(n));
    }
}
