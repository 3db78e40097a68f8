// The real allocator under heap.h: the process heap, from which every Text
// and ByteSet of the program comes; natively the C heap, which the
// sanitizers watch.
#if defined(_WIN32)
#include <windows.h>
#else
#include <cstdlib>
#endif

#include "runtime/platform/seams.h"

#if defined(_WIN32)

void* platformAllocate(std::size_t bytes) { return HeapAlloc(GetProcessHeap(), 0, bytes); }

void* platformResize(void* block, std::size_t bytes) {
  return HeapReAlloc(GetProcessHeap(), 0, block, bytes);
}

void platformRelease(void* block) noexcept { HeapFree(GetProcessHeap(), 0, block); }

#else

void* platformAllocate(std::size_t bytes) { return std::malloc(bytes); }
void* platformResize(void* block, std::size_t bytes) { return std::realloc(block, bytes); }
void platformRelease(void* block) noexcept { std::free(block); }

#endif
