// A stand-in for the movable-memory seam (runtime/platform/seams.h): it
// serves every request from GlobalAlloc until a test has it refuse them.
#pragma once

// Refuses every request from now on, or serves them again.
void refuseGlobalMemory(bool refuse);
