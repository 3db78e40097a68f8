// See exit_routines.h.
#include "runtime/lifecycle/exit_routines.h"

bool ExitRoutineList::add(ExitRoutine routine) noexcept {
  for (int i = 0; i < count_; ++i) {
    if (routines_[i] == routine) return true;
  }
  if (routine == nullptr || count_ == kCapacity) return false;
  routines_[count_++] = routine;
  return true;
}

void ExitRoutineList::runAndClear() noexcept {
  // Taken out first, so that a routine that ends up here again finds the
  // list empty and nothing runs twice.
  ExitRoutine pending[kCapacity];
  int pendingCount = count_;
  for (int i = 0; i < pendingCount; ++i) pending[i] = routines_[i];
  count_ = 0;
  for (int i = 0; i < pendingCount; ++i) pending[i]();
}
