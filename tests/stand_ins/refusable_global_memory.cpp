// See refusable_global_memory.h.
#include "tests/stand_ins/refusable_global_memory.h"

#include "runtime/platform/seams.h"

namespace {
// Read by every allocate call; while it is true, each call returns null without reaching
// GlobalAlloc.
bool refusing = false;
}  // namespace

void refuseGlobalMemory(bool refuse) { refusing = refuse; }

namespace global_memory {

HGLOBAL allocate(UINT flags, SIZE_T bytes) {
  return refusing ? nullptr : GlobalAlloc(flags, bytes);
}

}  // namespace global_memory
