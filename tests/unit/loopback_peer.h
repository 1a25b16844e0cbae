// Loopback TCP peers for the built-in modem's tests: a listening server on
// 127.0.0.1 with an ephemeral port, clients, and reads with time limits.
// Every wait ends at its limit; nothing here talks beyond the loopback.
#pragma once

#include <string>
#include <string_view>

// A listening socket on 127.0.0.1, port chosen by the system; -1 on failure.
int listenOnLoopback(int backlog = 4);
// A port on 127.0.0.1 where nothing listens (bound once, then closed).
unsigned short unusedLoopbackPort();
int acceptWithin(int listener, int millis);
int connectToLoopback(unsigned short port);
// A non-blocking connect, left to complete (or not) on its own.
int startConnectToLoopback(unsigned short port);
void closePeer(int& fd);

void writeAll(int fd, std::string_view bytes);
// Reads into got until it holds want (anywhere); false at the time limit or
// when the other end closes first.
bool readUntil(int fd, std::string& got, std::string_view want, int millis);
// Reads until the other end closes; false at the time limit.
bool readUntilClosed(int fd, std::string& got, int millis);
