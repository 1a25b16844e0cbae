// Where a dialed number leads: a host and port reached by telnet or by plain
// TCP. Numbers are looked up in the phone book first and are otherwise read
// as addresses.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class LinkKind : std::uint8_t { TELNET, RAW };

struct HostPort {
    std::string host;  // a name, an IPv4 address or an IPv6 address without brackets
    std::uint16_t port = 0;
};

struct DialTarget {
    HostPort address;
    LinkKind kind = LinkKind::TELNET;
};

constexpr std::uint16_t TELNET_PORT = 23;

// "host:port", "host port", "[v6addr]:port", or a host alone (the telnet
// port). A host is a name or address: a text of digits and dashes alone is a
// telephone number and reads as no address.
[[nodiscard]] std::optional<HostPort> parseDialAddress(std::string_view text);

// The phone book: lines "NUMBER  HOST:PORT  [telnet|raw]", ";" to the end of
// a line is a comment. Numbers match without regard to case; the first
// matching line wins, and a line that cannot be read is passed over.
[[nodiscard]] std::optional<DialTarget> findPhoneBookEntry(std::string_view book,
                                                           std::string_view number);

// The phone book entry for number, else the number read as an address.
[[nodiscard]] std::optional<DialTarget> dialTargetFor(std::string_view number,
                                                      std::string_view book);

// "[host:]port" of the answering side; the host defaults to the loopback
// address. Port 0 lets the system choose one.
[[nodiscard]] std::optional<HostPort> parseListenAddress(std::string_view text);
