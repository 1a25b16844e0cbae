// The file named by a CIS A header, and whether this side will take part.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "transfer/cis_a_packet.h"

constexpr std::size_t HOST_FILE_NAME_SIZE = 95;

struct CisAHeader {
    std::uint8_t sequence = 0;
    std::uint8_t direction = 0;  // "D" download, "U" upload
    std::uint8_t fileType = 0;   // "A" or "B"
    std::string hostFileName;    // upper case, without directory or drive
    std::string workFileName;    // hostFileName up to its first "." and ".$$$"
    bool nameTooLong = false;
};

// The last part of a name: what follows its last "\", "/" or ":". Names from
// the other side never reach beyond the current directory.
std::string_view withoutDirectory(std::string_view name);

// The header as read: the name keeps only letters, digits, punctuation and
// blanks, upper-cased, and loses its directory and drive before the work
// name is made from it.
CisAHeader cisAHeaderFrom(const PacketReader& reader);

enum [[nodiscard]] HeaderCheck : int {
    HEADER_REFUSED = -1,  // the message says why
    HEADER_ACCEPTED = 0,
};
// Settles the file type ("B" unless "A") and answers whether the transfer can
// go on; a refusal gives the message to show on a new line.
HeaderCheck cisACheckHeader(CisAHeader& header, std::string& message);
