// The runtime's one record of the lifecycle: the exit-routine list, the
// loop-started flag, whether OLE is to be uninitialised and the window
// descriptions read at start. The start (lifecycle_win32.cpp) fills it; the
// end and the fatal report (lifecycle_end_win32.cpp) empty it. It is
// destroyed with the other process-wide records after a normal end; the
// fatal report ends the process without destroying it.
#pragma once

#include "runtime/lifecycle/exit_routines.h"
#include "runtime/window/window_description.h"

struct LifecycleRecord {
  ExitRoutineList exitRoutines;
  bool loopStarted = false;
  bool oleInitialised = false;
  const WindowDescription* descriptions = nullptr;
  int descriptionCount = 0;

  ~LifecycleRecord();
};

extern LifecycleRecord runtimeLifecycle;
