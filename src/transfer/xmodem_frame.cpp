/*
 * Builds an XMODEM frame for the line: a header byte chosen by block size, the block number and
 * its complement, the data, then a CRC-16 or an 8-bit sum.
 */
#include "transfer/xmodem_frame.h"

std::uint16_t crc16(std::span<const std::uint8_t> bytes, std::uint16_t initial) {
    std::uint16_t crc = initial;
    for (std::uint8_t byte : bytes) {
        for (int bit = 7; bit >= 0; --bit) {
            const bool dataBit = (byte >> bit) & 1;
            const bool topBit = (crc & 0x8000) != 0;
            crc = static_cast<std::uint16_t>(crc << 1);
            // Each data bit is compared with the CRC's top bit, most significant bit first; when
            // they differ, the shifted value is exclusive-ored with the polynomial 0x1021.
            if (dataBit != topBit) crc ^= 0x1021;
        }
    }
    return crc;
}

std::uint8_t blockChecksum(std::span<const std::uint8_t> bytes) {
    std::uint8_t sum = 0;
    for (std::uint8_t byte : bytes) sum = static_cast<std::uint8_t>(sum + byte);
    return sum;
}

std::string xmodemFrame(std::uint8_t number, std::span<const std::uint8_t> block, bool useCrc) {
    std::string frame;
    frame.reserve(3 + block.size() + 2);
    // Any size other than 1024, 128 included, gets SOH.
    frame.push_back(static_cast<char>(block.size() == XMODEM_1K_BLOCK_SIZE ? XMODEM_STX : XMODEM_SOH));
    frame.push_back(static_cast<char>(number));
    frame.push_back(static_cast<char>(255 - number));
    frame.append(block.begin(), block.end());
    if (useCrc) {
        const std::uint16_t crc = crc16(block, 0);
        frame.push_back(static_cast<char>(crc >> 8));
        frame.push_back(static_cast<char>(crc & 0xFF));
    } else {
        frame.push_back(static_cast<char>(blockChecksum(block)));
    }
    return frame;
}
