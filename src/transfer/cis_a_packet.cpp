/*
 * Builds CIS A packets for the line and parses received ones byte by byte. cisAPacket lays out the
 * optional header prefix, SOH, sequence, body, ETX and checksum, folding each unmasked byte
 * through checksumStep as it goes. On the receiving side, the caller reads the SOH, resets a
 * PacketReader with startHeaderPacket or startDataPacket, then feeds each later byte to
 * readPacketByte until it returns something other than MORE. Both sides checksum the unmasked
 * bytes and leave out DLE prefixes, SOH and ETX, so their sums agree.
 */
#include "transfer/cis_a_packet.h"

namespace {

constexpr std::uint8_t DIRECTION_DOWNLOAD = 'D';
constexpr std::uint8_t FILE_TYPE_BINARY = 'B';
constexpr std::uint8_t MASK_BIT = 0x40;
constexpr std::uint8_t HEADER_NAME_END = '\r';

std::uint8_t unmasked(std::uint8_t byte) {
    // Undoes sendMasked for a byte sent as DLE plus the byte OR 0x40: 0x0D goes out as 0x10 0x4D,
    // and 0x4D - 0x40 gives back 0x0D.
    return static_cast<std::uint8_t>(byte - MASK_BIT);
}

void startPacket(PacketReader& reader, bool header, std::uint8_t expectedSequence) {
    // Resets every field, so body, overflow, endOfFile and repeat from the previous packet never
    // carry into the next one.
    reader = PacketReader{};
    reader.phase = PacketReader::SEQUENCE;
    reader.header = header;
    reader.expectedSequence = expectedSequence;
}

void addBodyByte(PacketReader& reader, std::uint8_t byte) {
    // Every body byte is checksummed, even those dropped past PACKET_DATA_SIZE. The sum still
    // matches the sender's, and only overflow records the excess.
    reader.checksum = checksumStep(reader.checksum, byte);
    if (reader.body.size() < PACKET_DATA_SIZE)
        reader.body.push_back(static_cast<char>(byte));
    else
        reader.overflow = true;
}

PacketProgress complete(PacketReader& reader, std::uint8_t received) {
    reader.phase = PacketReader::COMPLETE;
    // A header's name is judged by the header check, not here.
    const bool refused = reader.overflow && !reader.header;
    // A data packet that overflowed comes back BAD even when its checksum matches, so the caller
    // treats it like a corrupted packet.
    return received == reader.checksum && !refused ? PacketProgress::GOOD : PacketProgress::BAD;
}

}  // namespace

// Only bytes below 0x20 are escaped. For example, 0x03 goes out as 0x10 0x43, so a raw ETX on the
// line can only end the body.
void sendMasked(std::string& line, std::uint8_t byte) {
    if (byte < 0x20) {
        line.push_back(static_cast<char>(CIS_DLE));
        byte |= MASK_BIT;
    }
    line.push_back(static_cast<char>(byte));
}

std::string cisAPacket(PacketKind kind, std::uint8_t sequence, std::string_view body) {
    std::string line;
    // The SI ESC "A" prefix comes before the SOH and is not part of the checksum.
    if (kind == PacketKind::HEADER) {
        line += static_cast<char>(CIS_SI);
        line += static_cast<char>(CIS_ESC);
        line += 'A';
    }
    line += static_cast<char>(CIS_SOH);
    line += static_cast<char>(sequence);
    // The checksum starts from 0 with the sequence byte, as readPacketByte does in its SEQUENCE
    // phase. The sequence itself goes out unmasked.
    std::uint8_t checksum = checksumStep(0, sequence);
    // An end-of-file packet carries only a raw EOT, which is checksummed; the body argument is not
    // used.
    if (kind == PacketKind::END_OF_FILE) {
        line += static_cast<char>(CIS_EOT);
        checksum = checksumStep(checksum, CIS_EOT);
    } else {
        if (kind == PacketKind::HEADER) {
            // Direction and file type are written without masking and count in the checksum, as
            // the reader's DIRECTION and FILE_TYPE phases expect.
            for (std::uint8_t byte : {DIRECTION_DOWNLOAD, FILE_TYPE_BINARY}) {
                line += static_cast<char>(byte);
                checksum = checksumStep(checksum, byte);
            }
        }
        for (char c : body) {
            const auto byte = static_cast<std::uint8_t>(c);
            sendMasked(line, byte);
            checksum = checksumStep(checksum, byte);
        }
        if (kind == PacketKind::HEADER) {
            // The file name of a header ends with a masked carriage return, which counts in the
            // checksum.
            sendMasked(line, HEADER_NAME_END);
            checksum = checksumStep(checksum, HEADER_NAME_END);
        }
    }
    line += static_cast<char>(CIS_ETX);
    // The checksum can have any value, so it is masked too; a value below 0x20 becomes DLE plus
    // the value OR 0x40.
    sendMasked(line, checksum);
    return line;
}

void startHeaderPacket(PacketReader& reader) {
    // The header's SEQUENCE phase skips the sequence test, so the 0 given here is never compared.
    startPacket(reader, true, 0);
}

void startDataPacket(PacketReader& reader, std::uint8_t expectedSequence) {
    startPacket(reader, false, expectedSequence);
}

// Takes one byte per call and returns MORE while the packet goes on. After any other result the
// phase is COMPLETE, and later bytes return MORE without effect until the reader is started again.
PacketProgress readPacketByte(PacketReader& reader, std::uint8_t byte) {
    switch (reader.phase) {
    case PacketReader::SEQUENCE:
        reader.sequence = byte;
        reader.checksum = checksumStep(0, byte);
        if (reader.header) {
            reader.phase = PacketReader::DIRECTION;
            return PacketProgress::MORE;
        }
        // With expected '3', a '2' sets repeat and reads on, while '5' ends at once with
        // WRONG_SEQUENCE. previousSequence wraps '0' to '9'.
        reader.repeat = byte == previousSequence(reader.expectedSequence);
        if (byte != reader.expectedSequence && !reader.repeat) {
            reader.phase = PacketReader::COMPLETE;
            return PacketProgress::WRONG_SEQUENCE;
        }
        reader.phase = PacketReader::BODY;
        return PacketProgress::MORE;

    case PacketReader::DIRECTION:
        reader.direction = byte;
        reader.checksum = checksumStep(reader.checksum, byte);
        reader.phase = PacketReader::FILE_TYPE;
        return PacketProgress::MORE;

    case PacketReader::FILE_TYPE:
        reader.fileType = byte;
        reader.checksum = checksumStep(reader.checksum, byte);
        reader.phase = PacketReader::BODY;
        return PacketProgress::MORE;

    case PacketReader::BODY:
        // A body byte 0x15 is always sent masked, so a raw NAK here is taken as the other side
        // abandoning the packet.
        if (!reader.header && byte == CIS_NAK) {
            reader.phase = PacketReader::COMPLETE;
            return PacketProgress::NAK_RECEIVED;
        }
        if (byte == CIS_DLE) {
            reader.phase = PacketReader::BODY_AFTER_DLE;
        } else if (byte == CIS_ETX) {
            reader.phase = PacketReader::CHECKSUM;
        } else if (!reader.header && byte == CIS_EOT) {
            reader.endOfFile = true;
            reader.checksum = checksumStep(reader.checksum, byte);
        } else {
            addBodyByte(reader, byte);
        }
        return PacketProgress::MORE;

    case PacketReader::BODY_AFTER_DLE:
        addBodyByte(reader, unmasked(byte));
        reader.phase = PacketReader::BODY;
        return PacketProgress::MORE;

    case PacketReader::CHECKSUM:
        if (!reader.header && byte == CIS_NAK) {
            reader.phase = PacketReader::COMPLETE;
            return PacketProgress::NAK_RECEIVED;
        }
        // DLE here means the checksum itself was masked, since its value was below 0x20.
        if (byte == CIS_DLE) {
            reader.phase = PacketReader::CHECKSUM_AFTER_DLE;
            return PacketProgress::MORE;
        }
        return complete(reader, byte);

    case PacketReader::CHECKSUM_AFTER_DLE:
        return complete(reader, unmasked(byte));

    case PacketReader::COMPLETE:
        break;
    }
    return PacketProgress::MORE;
}
