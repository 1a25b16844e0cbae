// The serial port: one line to a modem or a remote, opened once per call.
// Received bytes reach the receive ring through a reader thread that stands
// for the UART's receive interrupt, and like the interrupt it holds the remote
// back (XOFF or RTS) the moment the ring reaches its mark; "interrupts
// disabled" is one lock shared by that thread and the main program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "records/session_settings.h"
#include "serial/line_device.h"

enum class [[nodiscard]] OpenPortResult : std::uint8_t {
    OPENED = 0,
    BAUD_NOT_SUPPORTED = 2,
    NO_SERIAL_PORT = 3,
};

// What stands behind COM1 (index 0) and COM2 (index 1), set at start-up.
// An entry with neither a line nor a reason is an empty slot: COM2 then falls
// back to COM1. An entry with a reason and no line is a port that cannot be
// used; opening it answers NO_SERIAL_PORT with that reason.
struct PortEntry {
    LineDevice* line = nullptr;
    std::string unavailable;
};

constexpr int PORT_COUNT = 2;

void setPortEntry(int index, PortEntry entry);

// The keyboard test (a waiting keystroke, not consumed) and the
// key-interruptible delay of the program above, handed down at start-up.
void setKeyHooks(bool (*keyWaiting)(), int (*delay)(std::uint16_t hundredths));
// Called by the reader thread after it stored bytes or found the line ended,
// to end the main program's idle wait. Must be callable from any thread.
void setLineWake(void (*wake)());

bool isSupportedBaud(std::uint32_t baud);

OpenPortResult openPort(int portIndex, std::uint32_t baud, int dataBits, int stopBits, Parity parity,
                        HandshakeMode handshake);
// Why the last openPort answered NO_SERIAL_PORT (the line's own words: the
// device and the reason), empty when the slot was simply empty.
const std::string& portFailureText();
// Answer mode on the open port: where callers reach its line, or why they
// cannot (the line's own words).
AnswerPoint listenForCalls();
// Whether a call on the open port would stay up after the program ends.
bool callOutlivesProgram();
// Whether the last closePort left its line up, the call going on without
// the program.
bool lineLeftUp();
// Stops the reader. keepLineUp leaves DTR and RTS as they are, and the line
// still takes sendByteNow until the next open or the end of the program.
void closePort(bool keepLineUp);
// At the end of the program, whatever state the port is in: the reader is
// stopped and every line let go with its DTR as it is.
void shutDownPort();
// Back to the start of the program: the port shut down, the ring empty, no
// XOFF marked. The port table and the hooks stay.
void resetSerialPort();

// Waits for the line (transmitter room and CTS). A waiting keystroke gives
// the byte up, but only while the line cannot take it.
void sendByte(std::uint8_t byte);
// The bytes in order, by the same rule, in as few writes as the line takes
// them: a waiting keystroke gives up the ones the line cannot take when it
// is looked at, never the ones it can.
void sendBytes(std::string_view bytes);
// Bytes the remote is owed (the terminal emulation's replies): they wait for
// the line as sendByte does, but a keystroke never gives them up; only a line
// that stays unable to take them for 5 seconds does.
void sendReply(std::string_view bytes);
// As many of the bytes as the line takes now (room and CTS), without waiting:
// answers how many. A line that has ended takes them all, to nowhere.
std::size_t sendWhatFits(std::string_view bytes);
// Writes at once, without looking at CTS.
void sendByteNow(std::uint8_t byte);

// 1 when a received byte waits, else 0. Settles flow control first.
int pollReceive();
// The next received byte, waiting for one (without spinning) when none is
// there; 0 when the port is closed or the line has ended with nothing left.
std::uint8_t readByte();
// Up to size of the waiting bytes, without waiting; answers how many.
std::size_t readBytes(std::uint8_t* buffer, std::size_t size);
// Copies up to size of the waiting bytes without taking them; answers how
// many. Settles flow control first, as pollReceive does.
std::size_t peekBytes(std::uint8_t* buffer, std::size_t size);
// Takes count of the waiting bytes (ones peekBytes has shown) unread.
void skipBytes(std::size_t count);

bool carrierPresent();
void pulseDtr();
void sendBreak();
void forceCarrier();
bool xoffReceived();
void clearXoffReceived();
