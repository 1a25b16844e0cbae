// An in-memory line with a scripted remote, for the serial port's tests.
//     FakeLine line;
//     setPortEntry(0, {&line, {}});
//     line.deliver("CONNECT\r\n");     // the remote sends; the reader thread takes it
//     line.setCts(false);               // the modem holds the program back
//     line.setRoom(0);                  // the transmitter has no room
//     line.sent()                        // everything the program wrote, in order
//     line.writes()                      // in how many writes
// readSome hands out everything delivered so far (up to its size) in one
// block; hangUp() ends the line once the delivered bytes are taken.
// ctsAfter(n) / carrierAfter(n) make CTS or DCD appear on the nth look.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "serial/line_device.h"

class FakeLine : public LineDevice {
public:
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
    AnswerPoint listenForCalls() override { return answerPoint; }
    bool callOutlivesProgram() override { return callOutlives; }

    // The remote.
    void deliver(const std::string& bytes);
    void deliver(std::size_t count, std::uint8_t byte);
    void hangUp();
    // Waits (bounded) until the reader has taken every delivered byte.
    bool drained();
    // Blocks handed to the reader so far.
    int blocksRead();

    // Scripting the line's state.
    std::string openFailure;
    AnswerPoint answerPoint;
    bool callOutlives = true;
    void setCts(bool present);
    void ctsAfter(int looks);
    void setRoom(long bytes);  // what writeSome still takes; -1 for no limit
    bool carrier = true;
    int carrierAfter = -1;     // DCD appears on this look (counted from 1)

    // What the program did.
    std::string sent();  // XON and XOFF included, in their place
    int writes();  // the writes that took at least one byte, and each XON or XOFF
    int opens = 0;
    std::vector<bool> closes;  // the keepLineUp of each close
    LineFormat format{};
    std::vector<LineFormat> formatsSet;
    std::vector<bool> dtrLevels;
    std::vector<bool> rtsLevels;
    std::vector<int> breaks;
    int carrierLooks = 0;
    int ctsLooks = 0;

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<std::uint8_t> incoming_;
    bool interrupted_ = false;
    bool hungUp_ = false;
    int blocks_ = 0;
    bool cts_ = true;
    int ctsAfter_ = -1;
    long room_ = -1;
    std::string sent_;
    int writes_ = 0;
};
