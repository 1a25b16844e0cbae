// Received bytes taken from a transfer line a batch at a time. A transfer
// loop copies what is waiting in one go and hands its machine the bytes one
// by one from the batch, looking at the keyboard once per batch rather than
// once per byte. A byte leaves the line only once it has been handed out, so
// what a transfer leaves unread stays waiting for whoever reads the line next.
//     ReceivedBatch batch;
//     if (nextBatchByte(batch, byte)) ...          // the batch goes on
//     else if (refillBatch(batch, line)) ...       // a new batch: the keys, then its first byte
//     releaseBatch(batch, line);                   // before anyone else reads the line
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "transfer/transfer_line.h"

constexpr std::size_t RECEIVED_BATCH_SIZE = 1024;

struct ReceivedBatch {
    std::array<std::uint8_t, RECEIVED_BATCH_SIZE> bytes{};
    std::size_t count = 0;  // copied from the line
    std::size_t next = 0;   // the next to hand out; the ones before it are used
};

// The next byte of the batch; false when the batch is used up.
bool nextBatchByte(ReceivedBatch& batch, std::uint8_t& byte);
bool batchUsedUp(const ReceivedBatch& batch);
// Takes the used bytes off the line and copies what is waiting now into a
// fresh batch; false when nothing is waiting.
bool refillBatch(ReceivedBatch& batch, TransferLine& line);
// Counts the rest of the batch as used: thrown away.
void discardBatch(ReceivedBatch& batch);
// Takes the used bytes off the line and forgets the rest, which stay waiting.
void releaseBatch(ReceivedBatch& batch, TransferLine& line);
