// A stand-in for the allocator seam (runtime/platform/seams.h): the process
// heap, as the program has it, with a count of the blocks the runtime holds,
// kept right whatever threads allocate and release.
#pragma once

// The blocks allocated through the seam and not yet released.
long countingHeapBlocksInUse();
