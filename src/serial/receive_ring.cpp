/*
 * Keeps received bytes in a fixed ring of slots 1 to 4095 with a count, a head and a tail; slot 0
 * is never written. Bytes go in at head and come out at tail, singly or in blocks of at most two
 * copies. The count stays between 0 and RING_CAPACITY, and head and tail step past 4095 back to 1.
 */
#include "serial/receive_ring.h"

#include <algorithm>
#include <cstring>

ReceiveRing receiveRing;

void ringEmpty(ReceiveRing& ring) {
    ring.count = 0;
    ring.head = 1;
    ring.tail = 1;
}

bool ringPut(ReceiveRing& ring, std::uint8_t byte) {
    // A full ring refuses the byte and changes nothing.
    if (ring.count == RING_CAPACITY) return false;
    ring.slots[ring.head] = byte;
    ++ring.count;
    ring.head = ringNextSlot(ring.head);
    return true;
}

int ringTake(ReceiveRing& ring) {
    // A byte is returned as 0 to 255, so -1 cannot be mistaken for one.
    if (ring.count == 0) return -1;
    const std::uint8_t byte = ring.slots[ring.tail];
    --ring.count;
    ring.tail = ringNextSlot(ring.tail);
    return byte;
}

// At most two copies: from the tail to slot 4095, then on from slot 1.
std::size_t ringPeek(const ReceiveRing& ring, std::uint8_t* buffer, std::size_t size) {
    const std::size_t wanted = std::min<std::size_t>(size, ring.count);
    // With the tail at 4090 and 10 wanted, 6 bytes come from slots 4090 to 4095 and 4 from slots 1
    // to 4.
    const std::size_t first = std::min<std::size_t>(wanted, RING_CAPACITY + 1u - ring.tail);
    std::memcpy(buffer, &ring.slots[ring.tail], first);
    std::memcpy(buffer + first, &ring.slots[1], wanted - first);
    return wanted;
}

std::size_t ringDrop(ReceiveRing& ring, std::size_t count) {
    const std::size_t dropped = std::min<std::size_t>(count, ring.count);
    ring.count = static_cast<std::uint16_t>(ring.count - dropped);
    // With the tail at 4090, dropping 10 gives 4100, which becomes slot 5.
    std::size_t tail = ring.tail + dropped;
    if (tail > RING_CAPACITY) tail -= RING_CAPACITY;
    ring.tail = static_cast<std::uint16_t>(tail);
    return dropped;
}

std::size_t ringTakeSome(ReceiveRing& ring, std::uint8_t* buffer, std::size_t size) {
    // ringPeek copies no more than count, so exactly the copied bytes are dropped.
    return ringDrop(ring, ringPeek(ring, buffer, size));
}

// At most two copies: from the head to slot 4095, then on from slot 1.
std::size_t ringPutSome(ReceiveRing& ring, const std::uint8_t* bytes, std::size_t size) {
    std::size_t put = 0;
    while (put < size && ring.count < RING_CAPACITY) {
        // With head 4094, an empty ring and 5 bytes, a run of 2 fills slots 4094 and 4095, and
        // then 3 go to slots 1 to 3.
        const std::size_t run =
            std::min<std::size_t>({size - put, std::size_t{RING_CAPACITY} - ring.count, RING_CAPACITY + 1u - ring.head});
        std::memcpy(&ring.slots[ring.head], bytes + put, run);
        put += run;
        ring.count = static_cast<std::uint16_t>(ring.count + run);
        ring.head = static_cast<std::uint16_t>(ring.head + run);
        // The run stops at slot 4095, so head reaches at most 4096 here.
        if (ring.head > RING_CAPACITY) ring.head = 1;
    }
    return put;
}
