// The platform's allocator under heap.h: the process heap on Windows, malloc
// natively, or a failing stand-in that a test links in its place. These give
// null when memory runs out; heap.cpp decides what that means.
#pragma once

#include <cstddef>

void* platformAllocate(std::size_t bytes);
void* platformResize(void* block, std::size_t bytes);
void platformRelease(void* block) noexcept;
