// CIS A packets: the control bytes, the checksum, masking, building the
// packets a sender puts on the line and reading a received one byte by byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

constexpr std::uint8_t CIS_SOH = 0x01;
constexpr std::uint8_t CIS_ETX = 0x03;
constexpr std::uint8_t CIS_EOT = 0x04;
constexpr std::uint8_t CIS_SO = 0x0E;
constexpr std::uint8_t CIS_SI = 0x0F;
constexpr std::uint8_t CIS_DLE = 0x10;
constexpr std::uint8_t CIS_NAK = 0x15;
constexpr std::uint8_t CIS_ESC = 0x1B;
constexpr std::uint8_t PACKET_ACCEPTED = '.';
constexpr std::uint8_t PACKET_REFUSED = '/';

// The data of one received packet; a packet with more is refused.
constexpr std::size_t PACKET_DATA_SIZE = 512;

// The checksum rotated left by one bit, plus the byte, with the carry added back in.
constexpr std::uint8_t checksumStep(std::uint8_t checksum, std::uint8_t byte) {
    const unsigned rotated = ((checksum << 1) | (checksum >> 7)) & 0xFF;
    const unsigned sum = rotated + byte;
    return static_cast<std::uint8_t>((sum + (sum >> 8)) & 0xFF);
}

// "0" to "9" and round again.
constexpr std::uint8_t nextSequence(std::uint8_t sequence) {
    return sequence == '9' ? '0' : static_cast<std::uint8_t>(sequence + 1);
}
constexpr std::uint8_t previousSequence(std::uint8_t sequence) {
    return sequence == '0' ? '9' : static_cast<std::uint8_t>(sequence - 1);
}

// Appends the byte as it goes on the line: below 0x20 as DLE and the byte OR 0x40.
void sendMasked(std::string& line, std::uint8_t byte);

enum class PacketKind : std::uint8_t {
    HEADER,       // SI ESC "A", then a download header naming the file, as the host sends it
    DATA,
    END_OF_FILE,
};
// The bytes of one packet on the line; body is the file name or the file data.
std::string cisAPacket(PacketKind kind, std::uint8_t sequence, std::string_view body);

// One packet being received, from the byte after its SOH to its checksum.
// A header packet carries a direction and a file type, taken as they come,
// before its body; in a data packet an unmasked EOT marks the end of the file
// and a NAK abandons the transfer.
struct PacketReader {
    enum Phase : std::uint8_t {
        SEQUENCE,
        DIRECTION,
        FILE_TYPE,
        BODY,
        BODY_AFTER_DLE,
        CHECKSUM,
        CHECKSUM_AFTER_DLE,
        COMPLETE,
    };
    Phase phase = COMPLETE;
    bool header = false;
    std::uint8_t expectedSequence = 0;  // data packets only
    bool repeat = false;                // a data packet that carries the sequence before the expected one
    std::uint8_t sequence = 0;
    std::uint8_t direction = 0;
    std::uint8_t fileType = 0;
    std::uint8_t checksum = 0;
    bool endOfFile = false;
    bool overflow = false;  // the body held more than PACKET_DATA_SIZE bytes
    std::string body;       // unmasked, without the EOT
};

enum class PacketProgress : std::uint8_t {
    MORE,            // the packet goes on
    GOOD,            // complete, checksum right
    BAD,             // complete, checksum wrong (or too much data)
    WRONG_SEQUENCE,  // a data packet out of turn (neither the expected one nor a repeat of the one before)
    NAK_RECEIVED,    // a data packet interrupted by NAK
};

// The SOH has been read.
void startHeaderPacket(PacketReader& reader);
void startDataPacket(PacketReader& reader, std::uint8_t expectedSequence);
[[nodiscard]] PacketProgress readPacketByte(PacketReader& reader, std::uint8_t byte);
