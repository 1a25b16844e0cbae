// A serial device or pseudo-terminal as the program's line, through termios.
// The terminal the program itself runs on is refused: as the line it would
// hand the user's own keys to the program as the remote's text.
// The device is opened for this program alone (TIOCEXCL and an flock), set
// raw with the speed and format asked for, and given back with its original
// settings at close. A device without modem-control lines (a pseudo-terminal)
// shows CTS and carrier present while it is open, until the other end hangs up.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <termios.h>

#include "serial/line_device.h"

enum class LineError : std::uint8_t {
    CANNOT_OPEN,
    NOT_A_TERMINAL,
    OWN_TERMINAL,
    IN_USE,
    SPEED_NOT_SUPPORTED,
    CANNOT_SET_UP,
    COUNT,
};

const char* lineErrorText(LineError error);

class TermiosLine final : public LineDevice {
public:
    explicit TermiosLine(std::string path);
    ~TermiosLine() override;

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

private:
    std::string failure(LineError error, int savedErrno) const;
    bool applyFormat(const LineFormat& format);
    void setModemLine(int bit, bool raised);
    // The modem-status bits, or -1 for a device without modem-control lines.
    int modemStatus() const;
    bool lineUp() const;

    std::string path_;
    int fd_ = -1;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    termios original_{};
    termios current_{};
    std::atomic<bool> hungUp_{false};
};
