#include "transfer/cis_a_packet.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace {

std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out.push_back(static_cast<char>(v));
    return out;
}

// Feeds everything after the SOH; answers the last progress.
PacketProgress readAll(PacketReader& reader, const std::string& afterSoh) {
    PacketProgress progress = PacketProgress::MORE;
    for (char c : afterSoh) progress = readPacketByte(reader, static_cast<std::uint8_t>(c));
    return progress;
}

TEST(CisAChecksum, RotatesAddsAndFoldsTheCarry) {
    EXPECT_EQ(checksumStep(0x80, 0x80), 0x81);  // 0x80 rotates to 0x01; no carry
    EXPECT_EQ(checksumStep(0xFF, 0xFF), 0xFF);  // 0xFF + 0xFF = 0x1FE, plus the carry
    EXPECT_EQ(checksumStep(0x00, 0x31), 0x31);
    EXPECT_EQ(checksumStep(0xEE, 0x42), 0x20);  // 0xDD + 0x42 = 0x11F, folded
}

TEST(CisAChecksum, SequenceCharactersRunRound) {
    EXPECT_EQ(nextSequence('0'), '1');
    EXPECT_EQ(nextSequence('8'), '9');
    EXPECT_EQ(nextSequence('9'), '0');
}

TEST(CisAMasking, ControlBytesGoAsDleAndTheByteOr0x40) {
    struct Case {
        int byte;
        std::string line;
    } cases[] = {
        {0x0D, "\x10M"}, {0x10, "\x10P"}, {0x00, "\x10@"}, {0x1F, "\x10_"},
        {0x8D, "\x8D"},  {0x20, " "},     {0x03, "\x10\x43"}, {0xFF, "\xFF"},
    };
    for (const Case& c : cases) {
        std::string line;
        sendMasked(line, static_cast<std::uint8_t>(c.byte));
        EXPECT_EQ(line, c.line) << c.byte;
    }
}

TEST(CisAPacket, HostHeaderForAnameIsFramedAsItGoesOnTheLine) {
    // checksum over 1 D B A . B CR, worked by hand: 31 A6 8F 60 EE 20 4D
    EXPECT_EQ(cisAPacket(PacketKind::HEADER, '1', "A.B"),
              bytes({0x0F, 0x1B, 0x41, 0x01, 0x31, 0x44, 0x42, 0x41, 0x2E, 0x42, 0x10, 0x4D, 0x03, 0x4D}));
}

TEST(CisAPacket, DataAndEndOfFilePacketsMaskBodyAndChecksumOnly) {
    // "2" gives 0x32; rotated 0x64 + 0x0D = 0x71; rotated 0xE2 + 0x8D = 0x16F, folded 0x70.
    EXPECT_EQ(cisAPacket(PacketKind::DATA, '2', bytes({0x0D, 0x8D})),
              bytes({0x01, '2', 0x10, 'M', 0x8D, 0x03, 0x70}));
    // "3" gives 0x33; rotated 0x66 + 0x04 = 0x6A.
    EXPECT_EQ(cisAPacket(PacketKind::END_OF_FILE, '3', {}), bytes({0x01, '3', 0x04, 0x03, 0x6A}));
    // "0" gives 0x30; rotated 0x60 + 0xAB = 0x10B, folded 0x0C: a masked checksum.
    EXPECT_EQ(cisAPacket(PacketKind::DATA, '0', "\xAB"), bytes({0x01, '0', 0xAB, 0x03, 0x10, 0x4C}));
}

TEST(CisAPacketReader, EveryByteValueSurvivesMaskingAndUnmasking) {
    std::string data;
    for (int v = 0; v < 256; ++v) data.push_back(static_cast<char>(v));
    const std::string line = cisAPacket(PacketKind::DATA, '7', data);
    ASSERT_EQ(line[0], CIS_SOH);

    PacketReader reader;
    startDataPacket(reader, '7');
    EXPECT_EQ(readAll(reader, line.substr(1)), PacketProgress::GOOD);
    EXPECT_EQ(reader.body, data);
    EXPECT_FALSE(reader.endOfFile);
}

TEST(CisAPacketReader, EndOfFileDamageSequenceAndNak) {
    PacketReader reader;
    startDataPacket(reader, '3');
    EXPECT_EQ(readAll(reader, cisAPacket(PacketKind::END_OF_FILE, '3', {}).substr(1)), PacketProgress::GOOD);
    EXPECT_TRUE(reader.endOfFile);
    EXPECT_TRUE(reader.body.empty());

    std::string damaged = cisAPacket(PacketKind::DATA, '4', "hello");
    damaged[3] = 'E';
    startDataPacket(reader, '4');
    EXPECT_EQ(readAll(reader, damaged.substr(1)), PacketProgress::BAD);

    // The packet before the expected one is a repeat; any other is out of turn.
    for (const auto& [expected, repeat, wrong] : {std::tuple{'5', '4', '6'}, std::tuple{'0', '9', '8'}}) {
        startDataPacket(reader, expected);
        EXPECT_EQ(readAll(reader, cisAPacket(PacketKind::DATA, repeat, "again").substr(1)), PacketProgress::GOOD);
        EXPECT_TRUE(reader.repeat);
        startDataPacket(reader, expected);
        EXPECT_EQ(readPacketByte(reader, wrong), PacketProgress::WRONG_SEQUENCE);
    }

    startDataPacket(reader, '5');
    EXPECT_EQ(readAll(reader, "5ab\x15"), PacketProgress::NAK_RECEIVED);
}

TEST(CisAPacketReader, TooMuchDataIsRefusedEvenWithTheRightChecksum) {
    const std::string line = cisAPacket(PacketKind::DATA, '1', std::string(PACKET_DATA_SIZE + 1, 'x'));
    PacketReader reader;
    startDataPacket(reader, '1');
    EXPECT_EQ(readAll(reader, line.substr(1)), PacketProgress::BAD);
    EXPECT_EQ(reader.body.size(), PACKET_DATA_SIZE);

    const std::string full = cisAPacket(PacketKind::DATA, '1', std::string(PACKET_DATA_SIZE, 'x'));
    startDataPacket(reader, '1');
    EXPECT_EQ(readAll(reader, full.substr(1)), PacketProgress::GOOD);
}

TEST(CisAPacketReader, HeaderTakesDirectionAndTypeAsTheyComeAndIgnoresEotAndNak) {
    // Body: "A", EOT, NAK, DLE "B" (0x02): in the checksum, kept in the body.
    std::string afterSoh = bytes({'5', 'U', 0x10, 'A', 0x04, 0x15, 0x10, 'B', 0x03});
    std::uint8_t c = 0;
    for (int b : {0x35, 0x55, 0x10, 0x41, 0x04, 0x15, 0x02}) c = checksumStep(c, static_cast<std::uint8_t>(b));
    std::string checksum;
    sendMasked(checksum, c);
    PacketReader reader;
    startHeaderPacket(reader);
    EXPECT_EQ(readAll(reader, afterSoh + checksum), PacketProgress::GOOD);
    EXPECT_EQ(reader.sequence, '5');
    EXPECT_EQ(reader.direction, 'U');
    EXPECT_EQ(reader.fileType, 0x10);
    EXPECT_EQ(reader.body, bytes({'A', 0x04, 0x15, 0x02}));
}

}  // namespace
