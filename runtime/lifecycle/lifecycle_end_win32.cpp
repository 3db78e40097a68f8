// The end of the run on Win32, normal or fatal, and the record it empties.
// Kept apart from the start, so that a program that only needs the heap
// (whose exhaustion is fatal) does not take in the start and the windows.
#include <ole2.h>
#include <windows.h>

#include "runtime/base/fatal_report.h"
#include "runtime/lifecycle/lifecycle.h"
#include "runtime/lifecycle/lifecycle_record_win32.h"

LifecycleRecord runtimeLifecycle;

// Reaching the end once more finds nothing left to do.
LifecycleRecord::~LifecycleRecord() { shutDownRuntime(0); }

void registerExitRoutine(ExitRoutine routine) { runtimeLifecycle.exitRoutines.add(routine); }

bool messageLoopStarted() { return runtimeLifecycle.loopStarted; }

void shutDownRuntime(int /*exitCode*/) {
  runtimeLifecycle.descriptions = nullptr;
  runtimeLifecycle.descriptionCount = 0;
  runtimeLifecycle.exitRoutines.runAndClear();
  if (runtimeLifecycle.oleInitialised) {
    runtimeLifecycle.oleInitialised = false;
    OleUninitialize();
  }
}

void reportFatalError(std::string_view message) {
  char report[1024];
  formatFatalReport(message, report, sizeof report);
  MessageBoxA(nullptr, report, kFatalReportCaption, MB_OK | MB_ICONERROR);
  runtimeLifecycle.exitRoutines.clear();
  shutDownRuntime(-1);
  ExitProcess(static_cast<UINT>(-1));
}
