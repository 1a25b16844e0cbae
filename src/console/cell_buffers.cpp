/*
 * Keeps a running total of the cells held in buffers, checked against a limit. A limit of -1 means
 * there is none.
 */
#include "console/cell_buffers.h"

#include <new>

#include "console/windows.h"

namespace {

long allocationLimit = -1;
long allocatedCells = 0;

}  // namespace

void setAllocationLimit(long cells) {
    allocationLimit = cells;
}

bool allocateCells(std::vector<Cell>& buffer, int count) {
    // The old contents are released first, so any failure leaves the buffer empty and uncounted.
    releaseCells(buffer);
    if (count <= 0) return false;
    if (allocationLimit >= 0 && allocatedCells + count > allocationLimit) return false;
    try {
        buffer.assign(static_cast<std::size_t>(count), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    buffer.shrink_to_fit();
    allocatedCells += count;
    return true;
}

void releaseCells(std::vector<Cell>& buffer) {
    allocatedCells -= static_cast<long>(buffer.size());
    buffer.clear();
    buffer.shrink_to_fit();
}
