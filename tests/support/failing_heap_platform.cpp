// The failing allocator of failing_heap_platform.h: the C heap for small
// blocks, null for large ones. Whoever gets a block releases it with
// platformRelease.
#include "tests/support/failing_heap_platform.h"

#include <cstdlib>

#include "runtime/heap_platform.h"

void* platformAllocate(std::size_t bytes) {
  return bytes > kFailingHeapLargestBlock ? nullptr : std::malloc(bytes);
}

void* platformResize(void* block, std::size_t bytes) {
  return bytes > kFailingHeapLargestBlock ? nullptr : std::realloc(block, bytes);
}

void platformRelease(void* block) noexcept { std::free(block); }
