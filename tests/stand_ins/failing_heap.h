// A stand-in for the allocator seam (runtime/platform/seams.h): it refuses
// every request larger than kFailingHeapLargestBlock and serves the others
// from the C heap, so a test can make exactly the large allocation it
// chooses fail. A test can also have it refuse more, until it calls
// failingHeapServeAsUsual().
#pragma once

#include <cstddef>

inline constexpr std::size_t kFailingHeapLargestBlock = 64 * 1024;

// The largest block asked for since the program started, refused or not.
std::size_t failingHeapLargestRequest();

// How many blocks have been asked for or resized since the program started.
std::size_t failingHeapRequestCount();

// Serves only the next `count` requests (allocations and resizes alike),
// then refuses every one.
void failingHeapServeOnlyNext(std::size_t count);

// Refuses every resize, whatever its size.
void failingHeapRefuseResizes();

// Back to refusing only the blocks larger than kFailingHeapLargestBlock.
void failingHeapServeAsUsual();
