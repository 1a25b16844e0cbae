// Opening a TCP connection without blocking the caller: a name is resolved
// on a helper thread, connects are non-blocking and each address is tried in
// turn. The owner polls the descriptor tcpDialPollFd names and calls
// advanceTcpDial when it is ready; the deadline is the owner's.
#pragma once

#include <poll.h>
#include <sys/socket.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hayes/dial_target.h"

struct TcpResolution;

struct ResolvedAddress {
    sockaddr_storage storage{};
    socklen_t length = 0;
};

struct TcpDial {
    std::shared_ptr<TcpResolution> resolution;  // while the name is being resolved
    std::vector<ResolvedAddress> addresses;
    std::size_t next = 0;  // the next address to try
    int fd = -1;           // the socket being connected
};

enum class TcpDialProgress : std::uint8_t { WAITING, CONNECTED, FAILED };

[[nodiscard]] TcpDialProgress startTcpDial(TcpDial& dial, const HostPort& address);
// What to poll while WAITING.
[[nodiscard]] pollfd tcpDialPollFd(const TcpDial& dial);
[[nodiscard]] TcpDialProgress advanceTcpDial(TcpDial& dial);
// After CONNECTED: the socket, now the caller's.
[[nodiscard]] int takeTcpDialSocket(TcpDial& dial);
// Closes the socket being connected and forgets a resolution in progress
// (its thread finishes on its own).
void abandonTcpDial(TcpDial& dial);

struct TcpListener {
    int fd = -1;          // a non-blocking listening socket
    std::string failure;  // why there is none
};

[[nodiscard]] TcpListener openTcpListener(const HostPort& address);
[[nodiscard]] std::uint16_t tcpLocalPort(int fd);
// "host:port" of a bound socket, "[host]:port" for IPv6.
[[nodiscard]] std::string tcpLocalAddress(int fd);
// The next waiting connection as a non-blocking socket, or -1 when none waits.
[[nodiscard]] int acceptTcpCaller(int listener);
