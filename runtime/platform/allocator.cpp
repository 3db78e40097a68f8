// The process heap, from which every Text and ByteSet of the program comes.
#include <windows.h>

#include "runtime/platform/heap_platform.h"

void* platformAllocate(std::size_t bytes) { return HeapAlloc(GetProcessHeap(), 0, bytes); }

void* platformResize(void* block, std::size_t bytes) {
  return HeapReAlloc(GetProcessHeap(), 0, block, bytes);
}

void platformRelease(void* block) noexcept { HeapFree(GetProcessHeap(), 0, block); }
