// The failing allocator of failing_heap.h: the C heap for small blocks,
// null for large ones, and for whatever else the test asked it to refuse.
#include "tests/stand_ins/failing_heap.h"

#include <cstdlib>
#include <limits>

#include "runtime/platform/seams.h"

namespace {
constexpr std::size_t kServeEvery = std::numeric_limits<std::size_t>::max();

std::size_t largestRequest = 0;
std::size_t requestCount = 0;
std::size_t servedBeforeRefusing = kServeEvery;
bool refuseResizes = false;

// Notes the request and tells whether it is to be served.
bool serves(std::size_t bytes, bool isResize) {
  if (bytes > largestRequest) largestRequest = bytes;
  ++requestCount;
  if (bytes > kFailingHeapLargestBlock || (isResize && refuseResizes)) return false;
  if (servedBeforeRefusing == 0) return false;
  if (servedBeforeRefusing != kServeEvery) --servedBeforeRefusing;
  return true;
}
}  // namespace

std::size_t failingHeapLargestRequest() { return largestRequest; }

std::size_t failingHeapRequestCount() { return requestCount; }

void failingHeapServeOnlyNext(std::size_t count) { servedBeforeRefusing = count; }

void failingHeapRefuseResizes() { refuseResizes = true; }

void failingHeapServeAsUsual() {
  servedBeforeRefusing = kServeEvery;
  refuseResizes = false;
}

void* platformAllocate(std::size_t bytes) {
  return serves(bytes, false) ? std::malloc(bytes) : nullptr;
}

void* platformResize(void* block, std::size_t bytes) {
  return serves(bytes, true) ? std::realloc(block, bytes) : nullptr;
}

void platformRelease(void* block) noexcept { std::free(block); }
