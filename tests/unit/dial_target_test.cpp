/*
 * Tests how a dialled number becomes a network target. parseDialAddress reads host and port forms,
 * and findPhoneBookEntry looks a name up in phone-book text. dialTargetFor tries the book before
 * reading the number as an address, and parseListenAddress reads the address to listen on. Each
 * test is a table of input and expected result, in which a null host marks input that must be
 * refused.
 */
#include "hayes/dial_target.h"

#include <gtest/gtest.h>

namespace {

TEST(DialTarget, AddressForms) {
    struct Case {
        const char* number;
        const char* host;  // nullptr: not an address
        std::uint16_t port;
    } cases[] = {
        {"bbs.example.org:2323", "bbs.example.org", 2323},
        {"bbs.example.org 2323", "bbs.example.org", 2323},
        {"  BBS.EXAMPLE.ORG   23 ", "BBS.EXAMPLE.ORG", 23},
        {"bbs.example.org", "bbs.example.org", 23},
        {"127.0.0.1:6400", "127.0.0.1", 6400},
        {"localhost", "localhost", 23},
        {"[::1]:2323", "::1", 2323},
        {"[::1] 2323", "::1", 2323},
        {"[fe80::1%eth0]:23", "fe80::1%eth0", 23},
        {"[::1]", "::1", 23},
        {"[::1]:", nullptr, 0},
        {"::1", "::1", 23},
        {"5551234", nullptr, 0},
        {"555-1234", nullptr, 0},
        {"1 800 555 1234", nullptr, 0},
        {"host:0", nullptr, 0},
        {"host:65536", nullptr, 0},
        {"host:23x", nullptr, 0},
        {"host:", nullptr, 0},
        {"[::1", nullptr, 0},
        {"[bbs.example.org]:23", nullptr, 0},
        {"bad/host:23", nullptr, 0},
        {"", nullptr, 0},
    };
    // A missing port becomes 23, and unbracketed ::1 is taken as a host; ports 0 and 65536,
    // trailing junk, an empty port, an unclosed bracket, a name in brackets, a slash in the host
    // and phone-number digits are all refused.
    for (const Case& c : cases) {
        const std::optional<HostPort> address = parseDialAddress(c.number);
        if (!c.host) {
            EXPECT_FALSE(address) << c.number;
            continue;
        }
        ASSERT_TRUE(address) << c.number;
        EXPECT_EQ(address->host, c.host) << c.number;
        EXPECT_EQ(address->port, c.port) << c.number;
    }
}

// As the cases read it: a semicolon starts a comment, each entry is a name, an address and an
// optional link kind, lines end in CRLF or LF and may start with blanks; the first ODD line names
// an unknown kind and BROKEN has a bad port.
constexpr const char* BOOK =
    "; Linkwell phone book\r\n"
    "HOME      127.0.0.1:2323        ; the other copy\r\n"
    "board     bbs.example.org:23    telnet\n"
    "\n"
    "   plain  [::1]:7000  RAW\n"
    "BROKEN    no-port-here:x\n"
    "ODD       127.0.0.1:1  ssh\n"
    "ODD       127.0.0.1:2\n"
    "home      10.0.0.1:23\n";

// HOME and home both match the first line, so on duplicates the earlier readable entry wins; words
// from the comment line never match.
TEST(DialTarget, PhoneBookMatchesWithoutRegardToCase) {
    struct Case {
        const char* number;
        const char* host;  // nullptr: not listed
        std::uint16_t port;
        LinkKind kind;
    } cases[] = {
        {"HOME", "127.0.0.1", 2323, LinkKind::TELNET},
        {"home", "127.0.0.1", 2323, LinkKind::TELNET},
        {"BOARD", "bbs.example.org", 23, LinkKind::TELNET},
        {" PLAIN ", "::1", 7000, LinkKind::RAW},
        // A line that cannot be read is passed over.
        {"ODD", "127.0.0.1", 2, LinkKind::TELNET},
        {"BROKEN", nullptr, 0, LinkKind::TELNET},
        {"LINKWELL", nullptr, 0, LinkKind::TELNET},
        {"the", nullptr, 0, LinkKind::TELNET},
    };
    for (const Case& c : cases) {
        const std::optional<DialTarget> entry = findPhoneBookEntry(BOOK, c.number);
        if (!c.host) {
            EXPECT_FALSE(entry) << c.number;
            continue;
        }
        ASSERT_TRUE(entry) << c.number;
        EXPECT_EQ(entry->address.host, c.host) << c.number;
        EXPECT_EQ(entry->address.port, c.port) << c.number;
        EXPECT_EQ(entry->kind, c.kind) << c.number;
    }
}

TEST(DialTarget, PhoneBookFirstThenTheNumberAsAnAddress) {
    // Listed in the book with kind RAW, so the book entry is used instead of reading the name as
    // an address.
    const std::optional<DialTarget> listed = dialTargetFor("plain", BOOK);
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->kind, LinkKind::RAW);

    // Not listed, so the number is read as an address, and the kind is TELNET, as for an entry
    // with none given.
    const std::optional<DialTarget> direct = dialTargetFor("bbs.example.org 2323", BOOK);
    ASSERT_TRUE(direct);
    EXPECT_EQ(direct->address.host, "bbs.example.org");
    EXPECT_EQ(direct->address.port, 2323);
    EXPECT_EQ(direct->kind, LinkKind::TELNET);

    // A number that is neither listed nor an address gives nothing, with a book or without one.
    EXPECT_FALSE(dialTargetFor("5551234", BOOK));
    EXPECT_FALSE(dialTargetFor("5551234", ""));
}

TEST(DialTarget, ListenAddressForms) {
    struct Case {
        const char* text;
        const char* host;  // nullptr: invalid
        std::uint16_t port;
    } cases[] = {
        {"2323", "127.0.0.1", 2323},
        {"0", "127.0.0.1", 0},
        {"127.0.0.1:2323", "127.0.0.1", 2323},
        {"0.0.0.0:2323", "0.0.0.0", 2323},
        {"localhost:6400", "localhost", 6400},
        {"[::1]:2323", "::1", 2323},
        {"[::]:2323", "::", 2323},
        {"", nullptr, 0},
        {"localhost", nullptr, 0},
        {"host:port", nullptr, 0},
        {"70000", nullptr, 0},
        {"::1:2323", nullptr, 0},
        {"[host]:2323", nullptr, 0},
    };
    for (const Case& c : cases) {
        const std::optional<HostPort> address = parseListenAddress(c.text);
        if (!c.host) {
            EXPECT_FALSE(address) << c.text;
            continue;
        }
        ASSERT_TRUE(address) << c.text;
        EXPECT_EQ(address->host, c.host) << c.text;
        EXPECT_EQ(address->port, c.port) << c.text;
    }
}

}  // namespace
