// The XMODEM block on the line: 128 data bytes framed by SOH (or 1024 framed
// by STX, XMODEM-1K), the block number and its complement, and a checksum or
// a CRC-16.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

constexpr std::uint8_t XMODEM_SOH = 0x01;
constexpr std::uint8_t XMODEM_STX = 0x02;
constexpr std::uint8_t XMODEM_EOT = 0x04;
constexpr std::uint8_t XMODEM_ACK = 0x06;
constexpr std::uint8_t XMODEM_NAK = 0x15;
constexpr std::uint8_t XMODEM_CAN = 0x18;
constexpr std::uint8_t XMODEM_CRC_REQUEST = 'C';
constexpr std::uint8_t XMODEM_PAD = 0x1A;

constexpr std::size_t XMODEM_BLOCK_SIZE = 128;
constexpr std::size_t XMODEM_1K_BLOCK_SIZE = 1024;
using XmodemBlock = std::array<std::uint8_t, XMODEM_BLOCK_SIZE>;

// CRC-16/XMODEM: polynomial 0x1021, most significant bit first, no
// reflection, no final exclusive-or; `initial` carries a CRC across calls.
std::uint16_t crc16(std::span<const std::uint8_t> bytes, std::uint16_t initial);

// The sum of the bytes modulo 256.
std::uint8_t blockChecksum(std::span<const std::uint8_t> bytes);

// SOH (STX for a block of 1024 bytes), number, 255 - number, the block, then
// the CRC high byte first or the checksum.
std::string xmodemFrame(std::uint8_t number, std::span<const std::uint8_t> block, bool useCrc);
