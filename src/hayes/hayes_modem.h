// A Hayes-compatible modem with no line of its own: the command interpreter
// and the connection states. Bytes from the terminal program (the DTE) and a
// clock reading go in; bytes for the program, bytes for the connection and
// requests (dial, answer, hang up) come out. The caller owns the connection
// and reports back what happened to it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A monotonic clock reading in milliseconds.
using HayesMillis = std::int64_t;

constexpr std::size_t HAYES_REGISTER_COUNT = 32;
constexpr std::size_t HAYES_LINE_CAPACITY = 255;
constexpr HayesMillis HAYES_RING_INTERVAL = 2000;

// S-register numbers the interpreter itself reads.
enum HayesRegister : std::uint8_t {
    S_RINGS_TO_ANSWER = 0,
    S_RING_COUNT = 1,
    S_ESCAPE_CHAR = 2,
    S_CR_CHAR = 3,
    S_LF_CHAR = 4,
    S_BS_CHAR = 5,
    S_CARRIER_WAIT = 7,   // seconds
    S_ESCAPE_GUARD = 12,  // fiftieths of a second
};

enum class HayesMode : std::uint8_t {
    COMMAND,         // no call; reading commands
    DIALING,         // waiting for the connection a dial asked for
    ANSWERING,       // ATA given; waiting for a caller to take
    ONLINE,          // connected; data passes both ways
    ONLINE_COMMAND,  // connected, but reading commands after the escape
};

// The numbers are the numeric (V0) forms.
enum class HayesResult : std::uint8_t {
    OK = 0,
    CONNECT = 1,
    RING = 2,
    NO_CARRIER = 3,
    ERROR = 4,
};

enum class HayesRequestKind : std::uint8_t {
    DIAL,     // open a connection to number
    ANSWER,   // take the waiting caller
    HANG_UP,  // end the connection, the dial in progress and any waiting caller
};

struct HayesRequest {
    HayesRequestKind kind = HayesRequestKind::HANG_UP;
    std::string number;  // DIAL only, as typed
};

// What one step produced. Steps append, so one record can gather several.
struct HayesOutput {
    std::string toDte;   // echo, replies and received data for the program
    std::string toLine;  // data for the connection
    std::vector<HayesRequest> requests;
};

struct HayesModem {
    std::array<std::uint8_t, HAYES_REGISTER_COUNT> registers{};
    bool echo = true;
    bool quiet = false;
    bool verbose = true;
    bool dtr = true;
    HayesMode mode = HayesMode::COMMAND;
    std::uint32_t connectSpeed = 0;  // shown after CONNECT; 0 shows none

    // The command line: "A" seen, then "AT" seen and the text after it.
    bool sawA = false;
    bool inLine = false;
    std::string line;
    bool lineOverflow = false;
    std::string lastCommand;

    // A caller waiting to be answered.
    bool ringing = false;
    HayesMillis nextRingAt = 0;

    // The end of the wait for carrier (DIALING, ANSWERING).
    HayesMillis carrierDeadline = 0;

    // The escape: escape characters counted so far, the time of the last
    // one, and the time of the last byte sent online.
    int escapeCount = 0;
    HayesMillis lastEscapeAt = 0;
    HayesMillis lastDataAt = 0;
};

// Factory settings: echo on, verbal results, the usual register defaults.
void resetHayesModem(HayesModem& modem);

// Bytes typed or sent by the program.
void hayesFromDte(HayesModem& modem, const std::uint8_t* bytes, std::size_t size,
                  HayesMillis now, HayesOutput& out);
// Bytes received from the connection.
void hayesFromLine(HayesModem& modem, const std::uint8_t* bytes, std::size_t size,
                   HayesOutput& out);
// Lets time-driven things happen: the end of the escape guard time, rings,
// giving up on carrier.
void hayesTick(HayesModem& modem, HayesMillis now, HayesOutput& out);
// When hayesTick next has something to do, if ever.
[[nodiscard]] std::optional<HayesMillis> hayesNextDeadline(const HayesModem& modem);

// The connection asked for by DIAL or ANSWER is up.
void hayesConnected(HayesModem& modem, HayesMillis now, HayesOutput& out);
// The dial failed, or the connection ended from the far side.
void hayesCarrierLost(HayesModem& modem, HayesOutput& out);
// A caller arrived. False when the modem is busy and the caller is to be
// turned away.
[[nodiscard]] bool hayesIncomingCall(HayesModem& modem, HayesMillis now, HayesOutput& out);
// The waiting caller gave up before being answered.
void hayesCallerLeft(HayesModem& modem);
void hayesSetDtr(HayesModem& modem, bool raised, HayesOutput& out);

[[nodiscard]] bool hayesCarrier(const HayesModem& modem);

// Internal to the interpreter: runs one command line (the text after "AT").
void runHayesCommandLine(HayesModem& modem, const std::string& text, HayesMillis now,
                         HayesOutput& out);
void sendHayesResult(HayesModem& modem, HayesResult result, HayesOutput& out);
// Enters DIALING or ANSWERING with S7 seconds to wait for carrier.
void hayesAwaitCarrier(HayesModem& modem, HayesMode mode, HayesMillis now);
