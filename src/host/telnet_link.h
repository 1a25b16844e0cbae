// The telnet protocol on a built-in modem connection, through libtelnet.
// Bytes from the socket go in; data for the modem and bytes for the socket
// (escaped data, negotiation replies) come out. Both ends ask for binary
// mode both ways and for suppress-go-ahead; the caller also answers the
// terminal type ("ANSI") and the window size (80x24) and lets the far end
// echo. Every other option is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct telnet_t;

enum class TelnetRole : std::uint8_t { CALLER, ANSWERER };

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
};

void telnetReceive(TelnetLink& link, const std::uint8_t* bytes, std::size_t size);
void telnetSend(TelnetLink& link, const std::uint8_t* bytes, std::size_t size);
void telnetSendBreak(TelnetLink& link);
