// Out-of-memory policy over the platform allocator: see heap.h.
#include "runtime/base/heap.h"

#include "runtime/base/fatal_report.h"
#include "runtime/platform/seams.h"

void* heapAllocate(std::size_t bytes) {
  void* block = platformAllocate(bytes == 0 ? 1 : bytes);
  if (block == nullptr) reportOutOfMemory(bytes);
  return block;
}

void* heapTryAllocate(std::size_t bytes) { return platformAllocate(bytes == 0 ? 1 : bytes); }

void* heapTryResize(void* block, std::size_t bytes) {
  if (block == nullptr) return heapTryAllocate(bytes);
  return platformResize(block, bytes == 0 ? 1 : bytes);
}

void heapRelease(void* block) noexcept {
  if (block != nullptr) platformRelease(block);
}

void reportOutOfMemory(std::size_t bytes) {
  // Built in a fixed buffer: there is no memory to build it in.
  char message[64];
  formatOutOfMemoryMessage(bytes, message, sizeof message);
  reportFatalError(message);
}
