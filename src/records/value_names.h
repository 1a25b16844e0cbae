// The word lists that statement values are matched against and that the
// settings page prints. An entry's index is the code it stands for.
#pragma once

#include <array>
#include <span>
#include <string_view>

using WordList = std::span<const std::string_view>;
using SwitchWords = std::array<std::string_view, 2>;  // off word, on word

struct ValueNames {
    // Matched by prefix against SERVIC; UNKNOWN first.
    std::array<std::string_view, 12> serviceWords{
        "UNKNOWN", "ITT", "RCA", "MCI", "CIS", "UNIX", "STD", "OAG", "ESL", "SOU", "ONT", "LNKW"};
    // What serviceName receives from the service profile; none for UNKNOWN.
    std::array<std::string_view, 12> serviceNames{
        "", "ITT", "RCA", "MCI", "CompuServe", "Unix", "Remote System",
        "OAG", "EasyLink", "Source", "Ontyme", "Linkwell"};
    // Matched by prefix against NETWOR, so TYMNET, TELENET and UNINET match.
    std::array<std::string_view, 4> networkWords{"UNKNOWN", "TYM", "TEL", "UNI"};
    std::array<std::string_view, 4> networkNames{"NONE", "TYMNET", "TELENET", "UNINET"};
    std::array<std::string_view, 3> emulationNames{"NONE", "VIDTEX", "VT100"};
    // Matched exactly against CHARSE, and displayed by the same words.
    std::array<std::string_view, 2> charsetWords{"CP437", "UTF8"};
    // Matched exactly, and displayed by the same words.
    std::array<std::string_view, 5> parityWords{"NONE", "ODD", "EVEN", "ONE", "ZERO"};

    SwitchWords offOn{"OFF", "ON"};
    SwitchWords noYes{"NO", "YES"};
    SwitchWords duplex{"FULL", "HALF"};
    SwitchWords protocol{"Xmodem Checksum", "Xmodem CRC"};
    SwitchWords handshake{"XON", "CTS"};
    SwitchWords ports{"COM1", "COM2"};
};

extern const ValueNames valueNames;

// The index of the first entry that the value begins with, or -1.
int matchPrefix(WordList words, std::string_view value);
// The index of the first entry equal to the value, or -1.
int matchExact(WordList words, std::string_view value);
// The entry for a code; empty for a code outside the list.
std::string_view wordFor(WordList words, int code);
std::string_view switchWord(const SwitchWords& words, bool on);
