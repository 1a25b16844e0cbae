/*
 * Turns a dialed number, or a listen specification, into a host and port. dialTargetFor tries the
 * phone book first; each book line's address field goes through the same parseDialAddress as a
 * number typed directly. readDialAddress splits the host from the port, checks the host with
 * isV6Address or isHostName, and leaves the port to parsePort. The listen side accepts port 0 and
 * defaults the host to loopback.
 */
#include "hayes/dial_target.h"

#include <vector>

namespace {

bool isBlank(char c) {
    // Carriage return counts as blank, so phone-book lines ending in CR LF read the same as lines
    // ending in LF.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

std::optional<std::uint16_t> parsePort(std::string_view text, bool zeroAllowed) {
    // At most five digits are taken, so the running value stays far below overflow before the
    // 65535 check; "99999" is read and then refused.
    if (text.empty() || text.size() > 5) return std::nullopt;
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value > 65535 || (value == 0 && !zeroAllowed)) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

bool isAlphanumeric(char c) {
    return (c >= '0' && c <= '9') || (upper(c) >= 'A' && upper(c) <= 'Z');
}

// Hex digits, colons and dots (an embedded IPv4 tail), and after "%" an
// interface name.
bool isV6Address(std::string_view host) {
    // A colon is required, so a plain digit string or host name is never taken for IPv6, and "[]"
    // fails here.
    if (host.find(':') == std::string_view::npos) return false;
    const std::size_t percent = host.find('%');
    for (char c : host.substr(0, percent)) {
        const bool hex = (c >= '0' && c <= '9') || (upper(c) >= 'A' && upper(c) <= 'F');
        if (!hex && c != ':' && c != '.') return false;
    }
    if (percent == std::string_view::npos) return true;
    const std::string_view zone = host.substr(percent + 1);
    if (zone.empty()) return false;
    for (char c : zone)
        if (!isAlphanumeric(c) && c != '_' && c != '.' && c != '-') return false;
    return true;
}

// A host name or IPv4 address: letters, digits, dots, dashes and
// underscores, with at least one letter or dot (so that 555-1234 is not one).
bool isHostName(std::string_view host) {
    if (host.empty() || host.size() > 253) return false;
    bool letterOrDot = false;
    for (char c : host) {
        const bool letter = upper(c) >= 'A' && upper(c) <= 'Z';
        if (!isAlphanumeric(c) && c != '.' && c != '-' && c != '_') return false;
        letterOrDot = letterOrDot || letter || c == '.';
    }
    return letterOrDot;
}

// "host:port", "host port", "[v6]:port", "[v6] port", a bare IPv6 address
// or a host alone.
std::optional<HostPort> readDialAddress(std::string_view text) {
    std::string_view host = text;
    std::string_view rest;
    bool portFollows = false;  // a separator was written, so a port must follow
    if (!text.empty() && text.front() == '[') {
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        // close is at least 1 because the text starts with "[", so close - 1 never wraps.
        host = text.substr(1, close - 1);
        if (!isV6Address(host)) return std::nullopt;
        rest = text.substr(close + 1);
        // Anything after "]" means a port must follow: "[::1]:80" and "[::1] 80" give port 80,
        // while "[::1]x" fails in parsePort.
        portFollows = !rest.empty();
        if (!rest.empty() && rest.front() == ':') rest.remove_prefix(1);
    } else if (const std::size_t blank = text.find_first_of(" \t"); blank != std::string_view::npos) {
        host = text.substr(0, blank);
        rest = text.substr(blank);
        portFollows = true;
    } else if (const std::size_t colon = text.find(':');
               colon != std::string_view::npos && colon == text.rfind(':')) {
        host = text.substr(0, colon);
        rest = text.substr(colon + 1);
        portFollows = true;
    }
    // Anything else is a host alone, or a bare IPv6 address.
    if (!isV6Address(host) && !isHostName(host)) return std::nullopt;
    HostPort address{std::string(host), TELNET_PORT};
    if (portFollows) {
        // Port 0 is refused on the dialing side.
        const std::optional<std::uint16_t> port = parsePort(trimmed(rest), false);
        if (!port) return std::nullopt;
        address.port = *port;
    }
    return address;
}

std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> result;
    std::size_t pos = 0;
    // Splits on blanks and drops empty runs, so "A  B" yields two fields.
    while (pos < line.size()) {
        while (pos < line.size() && isBlank(line[pos])) ++pos;
        const std::size_t start = pos;
        while (pos < line.size() && !isBlank(line[pos])) ++pos;
        if (pos > start) result.push_back(line.substr(start, pos - start));
    }
    return result;
}

}  // namespace

std::optional<HostPort> parseDialAddress(std::string_view text) {
    text = trimmed(text);
    if (text.empty()) return std::nullopt;
    return readDialAddress(text);
}

std::optional<DialTarget> findPhoneBookEntry(std::string_view book, std::string_view number) {
    number = trimmed(number);
    while (!book.empty()) {
        const std::size_t end = book.find('\n');
        std::string_view line = book.substr(0, end);
        // A last line without a newline is still read, and the book is then left empty, which ends
        // the loop.
        book = end == std::string_view::npos ? std::string_view() : book.substr(end + 1);
        line = line.substr(0, line.find(';'));
        const std::vector<std::string_view> words = fields(line);
        if (words.size() < 2 || words.size() > 3 || !equalIgnoringCase(words[0], number))
            continue;
        // Fields are split on blanks, so an address in the book must be written without blanks, as
        // host:port or [v6]:port.
        const std::optional<HostPort> address = parseDialAddress(words[1]);
        if (!address) continue;
        DialTarget target{*address, LinkKind::TELNET};
        // An unknown third field passes the line over, and later lines may still match.
        if (words.size() == 3) {
            if (equalIgnoringCase(words[2], "raw"))
                target.kind = LinkKind::RAW;
            else if (!equalIgnoringCase(words[2], "telnet"))
                continue;
        }
        return target;
    }
    return std::nullopt;
}

std::optional<DialTarget> dialTargetFor(std::string_view number, std::string_view book) {
    // A phone-book entry wins even when the number would also read as an address.
    if (std::optional<DialTarget> entry = findPhoneBookEntry(book, number)) return entry;
    if (std::optional<HostPort> address = parseDialAddress(number))
        return DialTarget{*address, LinkKind::TELNET};
    return std::nullopt;
}

std::optional<HostPort> parseListenAddress(std::string_view text) {
    text = trimmed(text);
    // A bare port, 0 included, listens on the IPv4 loopback address.
    if (std::optional<std::uint16_t> port = parsePort(text, true))
        return HostPort{"127.0.0.1", *port};
    // The last colon splits, so "[::1]:80" keeps its brackets for the check below, and an
    // unbracketed IPv6 host fails isHostName on its colons.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos) return std::nullopt;
    std::string_view host = text.substr(0, colon);
    const std::optional<std::uint16_t> port = parsePort(text.substr(colon + 1), true);
    if (!port) return std::nullopt;
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
        if (!isV6Address(host)) return std::nullopt;
    } else if (!isHostName(host)) {
        return std::nullopt;
    }
    return HostPort{std::string(host), *port};
}
