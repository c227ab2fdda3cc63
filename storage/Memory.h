#pragma once

namespace sorimo {

// Keeps freed large blocks in the heap for reuse. Every question scans the
// enabled set into buffers of up to a few megabytes (the id list, the scored
// items, their weights); by default the C library maps each of them afresh
// and unmaps it when freed, so every question paid for hundreds of page
// faults, a cost that rose and fell with the allocator's history. Call once,
// first thing in main.
void keepLargeBlocksInHeap();

}  // namespace sorimo
