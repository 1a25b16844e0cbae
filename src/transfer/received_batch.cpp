/*
 * Keeps a window of bytes peeked from a TransferLine. next counts those handed out, and only they
 * are taken off the line, on refill or release; the rest stay waiting.
 */
#include "transfer/received_batch.h"

bool nextBatchByte(ReceivedBatch& batch, std::uint8_t& byte) {
    if (batch.next == batch.count) return false;
    byte = batch.bytes[batch.next++];
    return true;
}

bool batchUsedUp(const ReceivedBatch& batch) {
    return batch.next == batch.count;
}

bool refillBatch(ReceivedBatch& batch, TransferLine& line) {
    releaseBatch(batch, line);
    batch.count = line.peek(batch.bytes.data(), batch.bytes.size());
    return batch.count > 0;
}

void discardBatch(ReceivedBatch& batch) {
    batch.next = batch.count;
}

void releaseBatch(ReceivedBatch& batch, TransferLine& line) {
    if (batch.next > 0) line.take(batch.next);
    batch.count = 0;
    batch.next = 0;
}
