// The counting allocator of counting_heap.h.
#include "tests/stand_ins/counting_heap.h"

#include <windows.h>

#include "runtime/platform/seams.h"

namespace {
// Each thread that allocates or releases through the seam touches this count, so it is changed and
// read only through interlocked calls.
volatile LONG blocksInUse = 0;
}  // namespace

// Swapping 0 in where the value is 0 changes nothing, so the exchange serves as an atomic read of
// the count.
long countingHeapBlocksInUse() { return InterlockedCompareExchange(&blocksInUse, 0, 0); }

void* platformAllocate(std::size_t bytes) {
  void* block = HeapAlloc(GetProcessHeap(), 0, bytes);
  if (block != nullptr) InterlockedIncrement(&blocksInUse);
  return block;
}

// A resize leaves the count as it is: one block in use stays one block.
void* platformResize(void* block, std::size_t bytes) {
  if (block == nullptr) return platformAllocate(bytes);
  return HeapReAlloc(GetProcessHeap(), 0, block, bytes);
}

void platformRelease(void* block) noexcept {
  if (block == nullptr) return;
  InterlockedDecrement(&blocksInUse);
  HeapFree(GetProcessHeap(), 0, block);
}
