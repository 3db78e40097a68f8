// The real movable memory behind the seam of seams.h.
#include "runtime/platform/seams.h"

namespace global_memory {

HGLOBAL allocate(UINT flags, SIZE_T bytes) { return GlobalAlloc(flags, bytes); }

}  // namespace global_memory
