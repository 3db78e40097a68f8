// The failing allocator of failing_heap.h: the C heap for small blocks,
// null for large ones.
#include "tests/stand_ins/failing_heap.h"

#include <cstdlib>

#include "runtime/platform/seams.h"

namespace {
std::size_t largestRequest = 0;
std::size_t requestCount = 0;

void noteRequest(std::size_t bytes) {
  if (bytes > largestRequest) largestRequest = bytes;
  ++requestCount;
}
}  // namespace

std::size_t failingHeapLargestRequest() { return largestRequest; }

std::size_t failingHeapRequestCount() { return requestCount; }

void* platformAllocate(std::size_t bytes) {
  noteRequest(bytes);
  return bytes > kFailingHeapLargestBlock ? nullptr : std::malloc(bytes);
}

void* platformResize(void* block, std::size_t bytes) {
  noteRequest(bytes);
  return bytes > kFailingHeapLargestBlock ? nullptr : std::realloc(block, bytes);
}

void platformRelease(void* block) noexcept { std::free(block); }
