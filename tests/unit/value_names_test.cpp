/*
 * Tests the value word tables and their lookups. matchPrefix and matchExact turn an upper-cased
 * word into a table index, or -1 when nothing matches. wordFor turns a code back into a display
 * name, and switchWord picks one of two words by a flag.
 */
#include "records/value_names.h"

#include <gtest/gtest.h>

#include "records/session_settings.h"

namespace {

struct MatchCase {
    std::string_view value;
    int code;
};

// matchPrefix accepts a value that begins with a table entry, so CISX and ITTDIRECT match. A value
// shorter than its entry, with a leading space, or in lower case gets -1.
TEST(ValueNamesTest, ServiceWordsMatchByPrefixInTableOrder) {
    const MatchCase cases[] = {
        {"CIS", static_cast<int>(ServiceType::CIS)},
        {"CISX", static_cast<int>(ServiceType::CIS)},
        {"UNIX", static_cast<int>(ServiceType::UNIX)},
        {"UNKNOWN", static_cast<int>(ServiceType::UNKNOWN)},
        {"ITTDIRECT", static_cast<int>(ServiceType::ITT)},
        {"STD", static_cast<int>(ServiceType::STD)},
        {"LNKW", static_cast<int>(ServiceType::LNKW)},
        {"ESL", static_cast<int>(ServiceType::ESL)},
        {"LNK", -1},  // shorter than the word
        {"COMPUSERVE", -1},
        {" CIS", -1},
        {"cis", -1},  // values arrive upper-cased
        {"", -1},
    };
    for (const MatchCase& c : cases) {
        EXPECT_EQ(matchPrefix(valueNames.serviceWords, c.value), c.code) << c.value;
    }
}

// TEL matching TELENET means that entry is no longer than three letters, while TY failing means
// the TYMNET entry is longer than two.
TEST(ValueNamesTest, NetworkWordsMatchTheFullNetworkNames) {
    const MatchCase cases[] = {
        {"TYMNET", static_cast<int>(NetworkType::TYMNET)},
        {"TELENET", static_cast<int>(NetworkType::TELENET)},
        {"UNINET", static_cast<int>(NetworkType::UNINET)},
        {"TEL", static_cast<int>(NetworkType::TELENET)},
        {"UNKNOWN", static_cast<int>(NetworkType::UNKNOWN)},
        {"NONE", -1},
        {"TY", -1},
    };
    for (const MatchCase& c : cases) {
        EXPECT_EQ(matchPrefix(valueNames.networkWords, c.value), c.code) << c.value;
    }
}

// The search runs in table order and stops at the first entry that fits: ABCD takes AB at index 0
// before ABC is tried, and AX takes A at 1. Only the exact lookup reaches ABC at 2.
TEST(ValueNamesTest, FirstMatchingEntryWins) {
    const std::string_view words[] = {"AB", "A", "ABC"};
    EXPECT_EQ(matchPrefix(words, "ABCD"), 0);
    EXPECT_EQ(matchPrefix(words, "AX"), 1);
    EXPECT_EQ(matchExact(words, "ABC"), 2);
}

// matchExact needs the whole word, so neither ON nor ONES finds ONE, and the returned code is the
// word's index.
TEST(ValueNamesTest, ParityWordsMatchOnlyExactly) {
    const MatchCase cases[] = {
        {"NONE", 0}, {"ODD", 1}, {"EVEN", 2}, {"ONE", 3}, {"ZERO", 4},
        {"ON", -1}, {"ONES", -1}, {"EVE", -1}, {"", -1},
    };
    for (const MatchCase& c : cases) {
        EXPECT_EQ(matchExact(valueNames.parityWords, c.value), c.code) << c.value;
    }
}

// Some codes map to an empty or placeholder name: the UNKNOWN service gives an empty string, while
// the UNKNOWN network gives NONE.
TEST(ValueNamesTest, DisplayNamesByCode) {
    EXPECT_EQ(wordFor(valueNames.serviceNames, static_cast<int>(ServiceType::CIS)), "CompuServe");
    EXPECT_EQ(wordFor(valueNames.serviceNames, static_cast<int>(ServiceType::STD)), "Remote System");
    EXPECT_EQ(wordFor(valueNames.serviceNames, static_cast<int>(ServiceType::UNKNOWN)), "");
    EXPECT_EQ(wordFor(valueNames.networkNames, static_cast<int>(NetworkType::UNKNOWN)), "NONE");
    EXPECT_EQ(wordFor(valueNames.networkNames, static_cast<int>(NetworkType::TYMNET)), "TYMNET");
    EXPECT_EQ(wordFor(valueNames.emulationNames, static_cast<int>(EmulationFamily::VIDTEX)), "VIDTEX");
    EXPECT_EQ(wordFor(valueNames.emulationNames, static_cast<int>(EmulationFamily::VT100)), "VT100");
    EXPECT_EQ(wordFor(valueNames.parityWords, static_cast<int>(Parity::ZERO)), "ZERO");
    // A code outside the list has no name rather than someone else's.
    EXPECT_EQ(wordFor(valueNames.emulationNames, 3), "");
    EXPECT_EQ(wordFor(valueNames.parityWords, -1), "");
}

// switchWord gives the first word of a pair for false and the second for true, as offOn gives OFF
// and then ON.
TEST(ValueNamesTest, SwitchWordsByState) {
    EXPECT_EQ(switchWord(valueNames.offOn, true), "ON");
    EXPECT_EQ(switchWord(valueNames.offOn, false), "OFF");
    EXPECT_EQ(switchWord(valueNames.noYes, false), "NO");
    EXPECT_EQ(switchWord(valueNames.duplex, true), "HALF");
    EXPECT_EQ(switchWord(valueNames.protocol, false), "Xmodem Checksum");
    EXPECT_EQ(switchWord(valueNames.protocol, true), "Xmodem CRC");
    EXPECT_EQ(switchWord(valueNames.handshake, true), "CTS");
    EXPECT_EQ(switchWord(valueNames.ports, true), "COM2");
}

}  // namespace
