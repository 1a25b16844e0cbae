#include "transfer/xmodem_frame.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

XmodemBlock counting() {
    XmodemBlock block;
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i);
    return block;
}

TEST(XmodemFrame, Crc16MatchesKnownValues) {
    // The catalogue's check value, and values from Python's binascii.crc_hqx.
    EXPECT_EQ(crc16(bytesOf("123456789"), 0), 0x31C3);
    EXPECT_EQ(crc16(bytesOf("A"), 0), 0x58E5);
    EXPECT_EQ(crc16(counting(), 0), 0xE80A);
    XmodemBlock ones;
    ones.fill(0xFF);
    EXPECT_EQ(crc16(ones, 0), 0xEDA9);
    EXPECT_EQ(crc16({}, 0), 0);
    // Carried across calls, it is the CRC of the whole.
    EXPECT_EQ(crc16(bytesOf("6789"), crc16(bytesOf("12345"), 0)), 0x31C3);
}

TEST(XmodemFrame, ChecksumIsTheSumModulo256) {
    EXPECT_EQ(blockChecksum(counting()), 0xC0);  // 0 + 1 + ... + 127 = 8128
    XmodemBlock ones;
    ones.fill(0xFF);
    EXPECT_EQ(blockChecksum(ones), 0x80);
}

TEST(XmodemFrame, FrameCarriesNumberComplementDataAndCheck) {
    const XmodemBlock block = counting();
    const std::string crcFrame = xmodemFrame(255, block, true);
    ASSERT_EQ(crcFrame.size(), 133u);
    EXPECT_EQ(crcFrame.substr(0, 3), std::string("\x01\xFF\x00", 3));
    EXPECT_EQ(crcFrame.substr(3, 128), std::string(block.begin(), block.end()));
    EXPECT_EQ(crcFrame.substr(131), "\xE8\x0A");  // high byte first
    // Over the data and the two CRC bytes the CRC comes out 0: the receiver's check.
    EXPECT_EQ(crc16(bytesOf(std::string_view(crcFrame).substr(3)), 0), 0);

    const std::string sumFrame = xmodemFrame(1, block, false);
    ASSERT_EQ(sumFrame.size(), 132u);
    EXPECT_EQ(sumFrame.substr(0, 3), "\x01\x01\xFE");
    EXPECT_EQ(static_cast<std::uint8_t>(sumFrame.back()), 0xC0);
}

}  // namespace
