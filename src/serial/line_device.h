// What the serial driver needs from the host: one line to a modem or a remote,
// standing for the UART and its modem-control lines.
//
// Two threads use a line: the reader thread calls readSome, and to hold the
// remote back the moment the ring reaches its mark also ctsPresent,
// sendFlowByte and setRts, which must therefore be safe to call while the
// main program is in any other call; the main program calls everything.
// interruptRead may be called from either and ends a readSome in progress;
// one that comes while no readSome is running ends the next readSome's wait
// at once (a readSome that finds bytes waiting returns them without
// waiting), so that a reader about to read can always be stopped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Speed and format, from the settings.
struct LineFormat {
    std::uint32_t baud = 1200;
    std::uint8_t dataBits = 8;
    std::uint8_t stopBits = 1;
    char parity = 'N';  // N, O, E, M (mark) or S (space)
};

// Where an answering line takes its callers.
struct AnswerPoint {
    std::string address;  // where callers reach the line; empty when it does not say
    std::string failure;  // why it cannot take callers; empty when it can
};

class LineDevice {
public:
    virtual ~LineDevice() = default;

    // Opens the line with DTR and RTS raised. An empty text means it is open;
    // otherwise the text says why not (for the notice).
    virtual std::string open(const LineFormat& format) = 0;
    // Closes the line. keepLineUp leaves DTR raised, so a modem keeps the call.
    virtual void close(bool keepLineUp) = 0;
    virtual void setFormat(const LineFormat& format) = 0;

    // Reader thread only: blocks until bytes arrive and stores up to size of
    // them. Returns the count, 0 when interruptRead ended the wait, -1 when
    // the line has ended (the other end hung up, the device went away).
    virtual long readSome(std::uint8_t* buffer, std::size_t size) = 0;
    virtual void interruptRead() = 0;

    // Takes as many bytes as the line can take now without blocking: the
    // count, or -1 when the line has failed.
    virtual long writeSome(const std::uint8_t* bytes, std::size_t size) = 0;
    // Blocks until the line can take a byte or the hundredths have passed.
    virtual bool waitWritable(int hundredths) = 0;
    // XOFF (hold the remote back) or XON (let it go), without waiting: sent
    // ahead of whatever is still queued for the line, or, on a line that
    // holds its remote by other means, taken as that signal and never sent.
    // False when it cannot be done now.
    virtual bool sendFlowByte(std::uint8_t byte) = 0;

    virtual void setDtr(bool raised) = 0;
    virtual void setRts(bool raised) = 0;
    virtual bool ctsPresent() = 0;
    virtual bool carrierPresent() = 0;
    virtual void sendBreak(int hundredths) = 0;

    // Answer mode: a line that takes its callers itself (the built-in modem)
    // makes sure it listens; a modem on a serial line answers by itself.
    virtual AnswerPoint listenForCalls() { return {}; }
    // Whether a call stays up after the program ends with DTR left raised:
    // a modem on a serial line keeps it; a connection of the program's own
    // ends with the program.
    virtual bool callOutlivesProgram() { return true; }
};
