// The heap of every Text and ByteSet: the process heap on Windows, the C
// heap in the native build. heapAllocate never returns null: running out of
// memory ends the program through the fatal report, so no caller checks.
// Whoever receives a block releases it once with heapRelease.
#pragma once

#include <cstddef>

// A block of at least `bytes` bytes (a request of 0 still gives a block).
void* heapAllocate(std::size_t bytes);

// Like heapAllocate, but gives null instead of ending the program. For the
// few callers that can go on without the memory (a growing download stops
// growing; a text made from an answer gives way to the failure message).
void* heapTryAllocate(std::size_t bytes);

// Resizes a block from heapAllocate or heapTryAllocate, keeping its bytes.
// Gives null and leaves the block as it was when memory runs out.
void* heapTryResize(void* block, std::size_t bytes);

// Releases a block; null is ignored.
void heapRelease(void* block) noexcept;

// Ends the program with the report "分配 %d 字节内存失败!", %d being `bytes`.
[[noreturn]] void reportOutOfMemory(std::size_t bytes);
