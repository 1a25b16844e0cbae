// The receive ring: bytes from the line wait here until the program reads
// them. Slots are numbered 1 to 4095; head and tail step from 4095 back to 1.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

constexpr std::uint16_t RING_CAPACITY = 4095;
constexpr std::uint16_t RING_HIGH_WATER = 3700;
constexpr std::uint16_t RING_LOW_WATER = 500;

struct ReceiveRing {
    std::uint16_t count = 0;  // bytes waiting
    std::uint16_t head = 1;   // slot the next received byte goes to
    std::uint16_t tail = 1;   // slot the next byte is taken from
    std::array<std::uint8_t, RING_CAPACITY + 1> slots{};  // slot 0 is never used
};

extern ReceiveRing receiveRing;

void ringEmpty(ReceiveRing& ring);
// False when the ring is full: the byte is refused.
bool ringPut(ReceiveRing& ring, std::uint8_t byte);
// The oldest byte, or -1 when nothing waits.
int ringTake(ReceiveRing& ring);
// Up to size of the oldest bytes; answers how many were taken.
std::size_t ringTakeSome(ReceiveRing& ring, std::uint8_t* buffer, std::size_t size);
// Copies up to size of the oldest bytes and leaves them waiting; answers how many.
std::size_t ringPeek(const ReceiveRing& ring, std::uint8_t* buffer, std::size_t size);
// Takes up to count of the oldest bytes without copying them (the caller has
// read them, or reads them from their slots itself); answers how many.
std::size_t ringDrop(ReceiveRing& ring, std::size_t count);
// As many of the bytes as there is room for, in order; answers how many.
std::size_t ringPutSome(ReceiveRing& ring, const std::uint8_t* bytes, std::size_t size);
// The slot after the given one: 4095 is followed by 1.
inline std::uint16_t ringNextSlot(std::uint16_t slot) {
    return slot == RING_CAPACITY ? 1 : static_cast<std::uint16_t>(slot + 1);
}
