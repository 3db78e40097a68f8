// The C heap, for the native build and its sanitizers.
#include <cstdlib>

#include "runtime/platform/heap_platform.h"

void* platformAllocate(std::size_t bytes) { return std::malloc(bytes); }
void* platformResize(void* block, std::size_t bytes) { return std::realloc(block, bytes); }
void platformRelease(void* block) noexcept { std::free(block); }
