// A pseudo-terminal pair with the serial port open on its slave end, as
// COM1; the benchmark plays the remote on `master`. The port is shut down
// before the line goes away.
#pragma once

#include <cstdio>
#include <memory>
#include <pty.h>
#include <unistd.h>

#include "host/termios_line.h"
#include "serial/serial_port.h"

class PtyPort {
public:
    // False (with the reason on stderr) when the pair or the port cannot be opened.
    bool open(HandshakeMode handshake) {
        char name[128];
        if (openpty(&master, &slave_, name, nullptr, nullptr) != 0) {
            std::perror("openpty");
            return false;
        }
        line_ = std::make_unique<TermiosLine>(name);
        setPortEntry(0, {line_.get(), {}});
        if (openPort(0, 9600, 8, 1, Parity::NONE, handshake) != OpenPortResult::OPENED) {
            std::fprintf(stderr, "cannot open %s: %s\n", name, portFailureText().c_str());
            return false;
        }
        return true;
    }

    ~PtyPort() {
        shutDownPort();
        setPortEntry(0, {});
        if (master >= 0) close(master);
        if (slave_ >= 0) close(slave_);
    }

    int master = -1;

private:
    int slave_ = -1;
    std::unique_ptr<TermiosLine> line_;
};
