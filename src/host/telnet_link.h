// The telnet protocol on a built-in modem connection, through libtelnet.
// Bytes from the socket go in; data for the modem and bytes for the socket
// (escaped data, negotiation replies) come out. Both ends ask for binary
// mode both ways and for suppress-go-ahead; the caller also answers the
// terminal type ("ANSI") and the window size (80x24) and lets the far end
// echo. Every other option is refused.
//
// Subnegotiations are framed here before libtelnet sees them: one that is
// malformed, longer than SUBNEGOTIATION_LIMIT or for an option the link has
// not agreed to is dropped whole at its IAC SE, so none of its bytes becomes
// data and libtelnet never starts anything (compression) on the far end's
// word alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct telnet_t;

enum class TelnetRole : std::uint8_t { CALLER, ANSWERER };

// Where the received stream stands between calls of telnetReceive.
enum class TelnetInput : std::uint8_t {
    DATA,
    IAC,        // after IAC
    OPTION,     // after IAC WILL, WONT, DO or DONT: the option byte comes
    SB_OPTION,  // after IAC SB
    SB_DATA,
    SB_IAC,     // after an IAC inside a subnegotiation
};

constexpr std::size_t SUBNEGOTIATION_LIMIT = 256;

struct TelnetLink {
    // Puts the opening negotiation into toRemote.
    explicit TelnetLink(TelnetRole role);
    ~TelnetLink();
    TelnetLink(const TelnetLink&) = delete;
    TelnetLink& operator=(const TelnetLink&) = delete;

    TelnetRole role;
    telnet_t* telnet = nullptr;
    std::string toRemote;  // for the socket
    std::string toLocal;   // received data for the modem
    bool failed = false;   // the protocol state is lost; the call should end
    bool receiveBinary = false;
    bool transmitBinary = false;
    bool terminalTypeAgreed = false;
    bool afterCr = false;  // the last data byte received was CR

    TelnetInput input = TelnetInput::DATA;
    // The subnegotiation being received, from its option byte on, IAC IAC
    // left doubled; kept to SUBNEGOTIATION_LIMIT bytes.
    std::string subnegotiation;
    bool subnegotiationDropped = false;  // malformed or too long
};

void telnetReceive(TelnetLink& link, const std::uint8_t* bytes, std::size_t size);
void telnetSend(TelnetLink& link, const std::uint8_t* bytes, std::size_t size);
void telnetSendBreak(TelnetLink& link);
